/*
 * Converts between message bytes and plain records, driven by a MessageLayout table instead of
 * code per message. UnpackLayout clears the record, checks size and kind, then reads the fields
 * element by element and stops at the first fault, which it logs and returns. PackLayout does the
 * reverse into a zeroed buffer, but applies no bounds to the values. When a layout has a selector
 * field, its value picks the variant, and with it the size and the fields that take part. A
 * MessageCheck tests false when it carries a fault.
 */
#include "net/message_layout.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/debug_log.h"
#include "platform/os/byte_stream.h"

namespace {

uint32_t ElementOffset(const MessageField& f, int e) { return f.offset + (uint32_t)e * f.offsetStep; }

// Elements can share a word: with bitLow 0, bitStep 4 and offsetStep 0, element 2 starts at bit 8
// of the same bytes as element 0.
uint32_t ElementLowBit(const MessageField& f, int e) { return f.bitLow + (uint32_t)e * f.bitStep; }

// A shift by 32 is undefined for a 32-bit value, so full width is a case of its own. A bitCount of
// 3 gives 7.
uint32_t BitMask(const MessageField& f) { return f.bitCount >= 32 ? 0xFFFFFFFFu : (1u << f.bitCount) - 1; }

uint8_t* MemberAt(void* record, const MessageField& f, int e) {
    return static_cast<uint8_t*>(record) + f.member.offset + (size_t)e * f.member.step;
}

const uint8_t* MemberAt(const void* record, const MessageField& f, int e) {
    return static_cast<const uint8_t*>(record) + f.member.offset + (size_t)e * f.member.step;
}

// int64_t holds both a negative short and the largest uint32_t unchanged. The copies through
// memcpy make no demand on the member's alignment.
int64_t LoadNumber(const uint8_t* p, MemberType type) {
    switch (type) {
    case MEMBER_U8:
        return *p;
    case MEMBER_I16: {
        short v;
        memcpy(&v, p, sizeof v);
        return v;
    }
    case MEMBER_U16: {
        uint16_t v;
        memcpy(&v, p, sizeof v);
        return v;
    }
    case MEMBER_U32: {
        uint32_t v;
        memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        return 0;
    }
}

// The value is narrowed to the member's type without a check, so the table must pair a field with
// a member wide enough for it.
void StoreNumber(uint8_t* p, MemberType type, int64_t value) {
    switch (type) {
    case MEMBER_U8:
        *p = (uint8_t)value;
        break;
    case MEMBER_I16: {
        const short v = (short)value;
        memcpy(p, &v, sizeof v);
        break;
    }
    case MEMBER_U16: {
        const uint16_t v = (uint16_t)value;
        memcpy(p, &v, sizeof v);
        break;
    }
    case MEMBER_U32: {
        const uint32_t v = (uint32_t)value;
        memcpy(p, &v, sizeof v);
        break;
    }
    default:
        break;
    }
}

// Lowest byte first, whatever the machine's own order: 34 12 gives 0x1234. Being bytewise, it also
// serves three-byte fields; four is the most that fits.
uint32_t ReadWord(ByteReader& r, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= (uint32_t)r.U8() << (8 * i);
    return v;
}

void WriteWord(ByteWriter& w, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; ++i) w.U8((uint8_t)(v >> (8 * i)));
}

// The value of a numeric element as the bytes hold it.
int64_t ReadNumber(ByteReader& r, const MessageField& f, int e) {
    const uint32_t word = ReadWord(r, f.width);
    if (f.form == FORM_SIGNED) {
        if (f.width == 1) return (int8_t)word;
        if (f.width == 2) return (int16_t)word;
        if (f.width == 4) return (int32_t)word;
        // Sign extension for a width without a C type of its own. Three bytes holding 0xFFFFFE:
        // the xor with 0x800000 gives 0x7FFFFE, and subtracting 0x800000 leaves -2.
        const uint32_t sign = 1u << (8 * f.width - 1);
        return (int64_t)(word ^ sign) - (int64_t)sign;
    }
    const uint32_t low = ElementLowBit(f, e);
    // Flags stay at their place in the word, while other bit fields are shifted down. From 0x35
    // with low 4 and two bits, flags give 0x30 and a plain field gives 3.
    if (f.form == FORM_FLAGS) return word & (BitMask(f) << low);
    return (word >> low) & BitMask(f);
}

MessageCheck Fault(const MessageField& f, int e, MessageFault fault) {
    MessageCheck c;
    c.fault = fault;
    c.field = f.name;
    // -1 marks a field that is no array, and the log then prints its name without an index.
    c.element = f.member.count > 1 ? e : -1;
    return c;
}

MessageCheck SizeFault() {
    MessageCheck c;
    c.fault = MESSAGE_WRONG_SIZE;
    c.field = "size";
    return c;
}

MessageCheck CheckNumber(const MessageField& f, int e, int64_t v, uint32_t playerCount) {
    // allowed is a set of bits: 0x0B admits 0, 1 and 3. The range is tested first, because
    // shifting by 32 or more is undefined.
    if (f.bound == BOUND_VALUES && !(v >= 0 && v < 32 && (f.allowed >> v & 1))) return Fault(f, e, MESSAGE_OUT_OF_RANGE);
    if (f.bound == BOUND_PLAYER && !(v >= 0 && v < (int64_t)playerCount)) return Fault(f, e, MESSAGE_NOT_A_PLAYER);
    return {};
}

// Reads element e of the field from the bytes, checks it against its bound and stores it.
MessageCheck TakeElement(const MessageField& f, int e, const uint8_t* data, size_t size, uint32_t playerCount,
                         void* record) {
    const uint32_t at = ElementOffset(f, e);
    ByteReader r(data, size);
    r.Skip(at);
    uint8_t* member = MemberAt(record, f, e);
    switch (f.form) {
    case FORM_BITS:
    case FORM_FLAGS:
    case FORM_SIGNED: {
        const int64_t v = ReadNumber(r, f, e);
        // The reader is asked after the read, so a value taken past the end is reported as a size
        // fault and never judged or stored.
        if (!r.Ok()) return SizeFault();
        if (MessageCheck c = CheckNumber(f, e, v, playerCount); !c) return c;
        StoreNumber(member, f.member.type, v);
        return {};
    }
    case FORM_FLOAT: {
        const float v = r.F32();
        if (!r.Ok()) return SizeFault();
        if (f.bound == BOUND_FINITE && !std::isfinite(v)) return Fault(f, e, MESSAGE_NOT_FINITE);
        memcpy(member, &v, sizeof v);
        return {};
    }
    case FORM_BYTES:
    case FORM_TEXT:
        // These bytes land in the record before they are checked. After a fault the record may be
        // partly filled and must not be used.
        r.Bytes(member, f.width);
        if (!r.Ok()) return SizeFault();
        if (f.bound == BOUND_TERMINATED && !memchr(member, 0, f.width)) return Fault(f, e, MESSAGE_UNTERMINATED);
        if (f.bound == BOUND_EQUALS && memcmp(member, f.expected, f.width) != 0) return Fault(f, e, MESSAGE_MISMATCH);
        return {};
    case FORM_PLAYER_SLOTS: {
        // Must come before size - at, which would wrap to a huge length.
        if (at > size) return SizeFault();
        PlayerSlot slots[PLAYER_SLOT_COUNT];
        const char* reason = "size";
        // Parsed into a local array, so the record's slots stay cleared when the parser refuses
        // them.
        if (!ParsePlayerSlots(data + at, size - at, slots, &reason)) {
            MessageCheck c = Fault(f, e, MESSAGE_BAD_SLOTS);
            c.detail = reason;
            return c;
        }
        memcpy(member, slots, sizeof slots);
        return {};
    }
    }
    return SizeFault();
}

// Has no bounds check of its own: PackLayout has compared the capacity with the variant's size,
// and the table's offsets must lie within that size.
void PutElement(const MessageField& f, int e, const void* record, uint8_t* out, size_t size) {
    const uint32_t at = ElementOffset(f, e);
    const uint8_t* member = MemberAt(record, f, e);
    ByteWriter w(out + at, size - at);
    switch (f.form) {
    case FORM_BITS:
    case FORM_FLAGS: {
        // The word is read back and added to, so that elements sharing it keep one another's bits.
        // This needs the buffer zeroed beforehand. A value of 5 in three bits at low 4 adds 0x50.
        ByteReader r(out + at, size - at);
        uint32_t word = ReadWord(r, f.width);
        const uint32_t v = (uint32_t)LoadNumber(member, f.member.type);
        const uint32_t low = ElementLowBit(f, e);
        word |= f.form == FORM_FLAGS ? v & (BitMask(f) << low) : (v & BitMask(f)) << low;
        WriteWord(w, f.width, word);
        break;
    }
    case FORM_SIGNED:
        WriteWord(w, f.width, (uint32_t)LoadNumber(member, f.member.type));
        break;
    case FORM_FLOAT: {
        float v;
        memcpy(&v, member, sizeof v);
        w.F32(v);
        break;
    }
    case FORM_BYTES:
    case FORM_TEXT:
        w.Bytes(member, f.width);
        break;
    case FORM_PLAYER_SLOTS: {
        PlayerSlot slots[PLAYER_SLOT_COUNT];
        memcpy(slots, member, sizeof slots);
        WritePlayerSlots(slots, out + at);
        break;
    }
    }
}

// One bit per variant, with 0 meaning the field is in all of them: 5 puts it in variants 0 and 2.
bool InVariant(const MessageField& f, int variant) { return f.variants == 0 || (f.variants >> variant & 1); }

MessageCheck Unpack(const MessageLayout& layout, const uint8_t* data, size_t size, uint32_t playerCount,
                    void* record) {
    // A null pointer counts as an empty message, whatever size came with it.
    if (!data) size = 0;
    // A first filter: any variant's size will do until the selector has been read.
    bool sizeKnown = false;
    for (int v = 0; v < layout.variantCount; ++v)
        if (layout.longerAllowed ? size >= layout.sizes[v] : size == layout.sizes[v]) sizeKnown = true;
    if (!sizeKnown) return SizeFault();
    // The kind takes the low four bits of the first byte; the upper four are left for fields.
    if (layout.kind >= 0 && (data[0] & 15) != layout.kind) {
        MessageCheck c;
        c.fault = MESSAGE_WRONG_KIND;
        c.field = "kind";
        return c;
    }

    int variant = 0;
    if (layout.selector >= 0) {
        const MessageField& s = layout.fields[layout.selector];
        if (MessageCheck c = TakeElement(s, 0, data, size, playerCount, record); !c) return c;
        // The selector is read ahead of the other fields, since the variant decides which of them
        // exist.
        variant = (int)LoadNumber(MemberAt(record, s, 0), s.member.type);
        if (variant < 0 || variant >= layout.variantCount) return Fault(s, 0, MESSAGE_OUT_OF_RANGE);
        // With a selector the size must be exactly the variant's, even where longerAllowed let a
        // longer message through above.
        if (size != layout.sizes[variant]) return SizeFault();
    }
    for (int i = 0; i < layout.fieldCount; ++i) {
        const MessageField& f = layout.fields[i];
        if (i == layout.selector || !InVariant(f, variant)) continue;
        for (int e = 0; e < f.member.count; ++e)
            if (MessageCheck c = TakeElement(f, e, data, size, playerCount, record); !c) return c;
    }
    // Runs after the single fields have passed, so it can compare members that are each within
    // their bounds.
    if (layout.recordCheck) return layout.recordCheck(record);
    return {};
}

}  // namespace

void LogRefusedMessage(const char* layoutName, const MessageCheck& check, size_t size) {
    char field[64];
    if (check.element >= 0)
        snprintf(field, sizeof field, "%s[%d]", check.field, check.element);
    else
        snprintf(field, sizeof field, "%s", check.field ? check.field : "?");
    if (check.detail)
        DebugLog("不正なメッセージを破棄しました (%s, %s: %s, %u bytes).\n", layoutName, field, check.detail,
                 (unsigned)size);
    else
        DebugLog("不正なメッセージを破棄しました (%s, %s, %u bytes).\n", layoutName, field, (unsigned)size);
}

// Returns the bytes written, or 0 when the selector's value names no variant or the buffer is
// missing or too small; nothing is written then.
size_t PackLayout(const MessageLayout& layout, const void* record, uint8_t* out, size_t capacity) {
    int variant = 0;
    if (layout.selector >= 0) {
        const MessageField& s = layout.fields[layout.selector];
        const int64_t v = LoadNumber(MemberAt(record, s, 0), s.member.type);
        if (v < 0 || v >= layout.variantCount) return 0;
        variant = (int)v;
    }
    const size_t size = layout.sizes[variant];
    if (!out || capacity < size) return 0;
    // PutElement adds bits to what is there, so leftovers would mix into the message. Bytes that
    // no field covers go out as zero.
    memset(out, 0, size);
    if (layout.kind >= 0) out[0] = (uint8_t)(layout.kind & 15);
    for (int i = 0; i < layout.fieldCount; ++i) {
        const MessageField& f = layout.fields[i];
        // The selector is not skipped here as it is in Unpack, because its value has to be written
        // too.
        if (!InVariant(f, variant)) continue;
        for (int e = 0; e < f.member.count; ++e) PutElement(f, e, record, out, size);
    }
    return size;
}

MessageCheck UnpackLayout(const MessageLayout& layout, const uint8_t* data, size_t size, uint32_t playerCount,
                          void* record) {
    // Members of fields outside the message's variant thus read as zero. The record must be plain
    // data that may be cleared bytewise.
    memset(record, 0, layout.recordSize);
    const MessageCheck c = Unpack(layout, data, size, playerCount, record);
    if (!c) LogRefusedMessage(layout.name, c, size);
    return c;
}
