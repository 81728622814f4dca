// One description per message layout: its kind, its size (or the size of each variant) and every
// field with its offset, width, bit range and what a received value must meet. Packing, unpacking and
// the check all walk that one description, so they cannot disagree on a byte, and a peer's bytes are
// read only through the bounds-checked ByteReader.
//
// A field is marked either drop (a value outside its bound would crash or corrupt the receiver: the
// whole message is dropped, nothing of it applied, relayed or recorded) or game rule (any value
// passes and reaches the dispatcher untouched, which applies the game's own rule for that field).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/game_state.h"

// How a field sits in the bytes.
enum FieldForm : uint8_t {
    FORM_BITS,          // unsigned bit range of a little-endian word, shifted down to bit 0
    FORM_FLAGS,         // bit range of a little-endian word kept in place (bit masks such as InputBits)
    FORM_SIGNED,        // a whole signed little-endian word
    FORM_FLOAT,         // IEEE single precision
    FORM_BYTES,         // bytes as they are
    FORM_TEXT,          // zero-terminated text inside its bytes
    FORM_PLAYER_SLOTS,  // the 60-byte image of the six player slots (WritePlayerSlots)
};

enum FieldRule : uint8_t {
    FIELD_GAME_RULE,
    FIELD_DROP,
};

// What a received value of a drop field must meet.
enum FieldBound : uint8_t {
    BOUND_NONE,
    BOUND_VALUES,        // one of the values set in `allowed` (0-31)
    BOUND_PLAYER,        // a player slot: below the session's player count
    BOUND_FINITE,        // neither NaN nor infinite
    BOUND_TERMINATED,    // a zero byte inside the field
    BOUND_EQUALS,        // exactly the bytes of `expected`
    BOUND_PLAYER_SLOTS,  // the six slots pass ValidatePlayerSlots
    BOUND_RECORD,        // checked against the other fields by the layout's record check
};

// Which rule a refused message broke.
enum MessageFault : uint8_t {
    MESSAGE_OK,
    MESSAGE_WRONG_KIND,    // not the layout's kind, or a kind without layout (the replay's own 13 and 14)
    MESSAGE_WRONG_SIZE,
    MESSAGE_OUT_OF_RANGE,  // a value outside its field's values
    MESSAGE_NOT_A_PLAYER,  // a player slot not below the player count
    MESSAGE_NOT_FINITE,
    MESSAGE_UNTERMINATED,
    MESSAGE_MISMATCH,      // bytes other than the expected ones
    MESSAGE_BAD_SLOTS,     // player slots refused by their own validation
    MESSAGE_BAD_RECORD,    // a rule across fields (the layout's record check)
};

struct MessageCheck {
    MessageFault fault = MESSAGE_OK;
    const char* field = nullptr;   // the field that failed ("size" for a wrong size, "kind")
    int element = -1;              // the element of a repeated field, -1 for a single one
    const char* detail = nullptr;  // what inside the field failed, where it says more (slots: "kind")

    bool Ok() const { return fault == MESSAGE_OK; }
    explicit operator bool() const { return Ok(); }
};

// The type of the record member a field is unpacked into.
enum MemberType : uint8_t {
    MEMBER_U8,
    MEMBER_I16,
    MEMBER_U16,
    MEMBER_U32,
    MEMBER_F32,
    MEMBER_BYTES,
    MEMBER_PLAYER_SLOTS,
};

template <class T>
constexpr MemberType MemberTypeOf() {
    if constexpr (std::is_same_v<T, uint8_t>) return MEMBER_U8;
    else if constexpr (std::is_same_v<T, short>) return MEMBER_I16;
    else if constexpr (std::is_same_v<T, uint16_t>) return MEMBER_U16;
    else if constexpr (std::is_same_v<T, uint32_t>) return MEMBER_U32;
    else if constexpr (std::is_same_v<T, float>) return MEMBER_F32;
    else if constexpr (std::is_same_v<std::remove_all_extents_t<T>, PlayerSlot>) return MEMBER_PLAYER_SLOTS;
    else {
        static_assert(std::is_array_v<T>, "a record member is a number, an array of bytes or the slots");
        return MEMBER_BYTES;
    }
}

// Where a field lands in its record: one member, or each element of an array member.
struct MemberRef {
    MemberType type;
    uint32_t offset;
    uint32_t size;  // of one element
    uint32_t step;  // from one element to the next
    uint8_t count;
};

#define MESSAGE_MEMBER(Record, member) \
    MemberRef{MemberTypeOf<decltype(Record::member)>(), offsetof(Record, member), sizeof(Record::member), 0, 1}
#define MESSAGE_EACH(Record, member)                                                               \
    MemberRef{MemberTypeOf<std::remove_extent_t<decltype(Record::member)>>(), offsetof(Record, member), \
              sizeof(Record::member[0]), sizeof(Record::member[0]),                               \
              (uint8_t)std::extent_v<decltype(Record::member)>}

// The set of small values a BOUND_VALUES field allows.
constexpr uint32_t ValueRange(int lo, int hi) {
    uint32_t mask = 0;
    for (int v = lo; v <= hi; ++v) mask |= 1u << v;
    return mask;
}

struct MessageField {
    const char* name;
    FieldForm form;
    uint16_t offset;        // first byte of the field's word or bytes
    uint16_t width;         // bytes of the word (bit forms, signed: 1-4), of the float or of the field
    uint8_t bitLow;         // bit forms: the range inside the word
    uint8_t bitCount;
    MemberRef member;
    uint16_t offsetStep = 0;  // repeated fields: from one element to the next in the bytes
    uint8_t bitStep = 0;      //   and in the bits of the word
    FieldRule rule = FIELD_GAME_RULE;
    FieldBound bound = BOUND_NONE;
    uint32_t allowed = 0;
    const char* expected = nullptr;
    uint8_t variants = 0;  // bit v: part of variant v; 0: of every variant

    // The elements of an array member follow each other by these steps.
    constexpr MessageField Every(uint16_t bytes, uint8_t bits) const {
        MessageField f = *this;
        f.offsetStep = bytes;
        f.bitStep = bits;
        return f;
    }
    constexpr MessageField Values(uint32_t mask) const { return Drop(BOUND_VALUES, mask); }
    constexpr MessageField Player() const { return Drop(BOUND_PLAYER); }
    constexpr MessageField Finite() const { return Drop(BOUND_FINITE); }
    constexpr MessageField Terminated() const { return Drop(BOUND_TERMINATED); }
    constexpr MessageField Equals(const char* bytes) const {
        MessageField f = Drop(BOUND_EQUALS);
        f.expected = bytes;
        return f;
    }
    constexpr MessageField ByRecord() const { return Drop(BOUND_RECORD); }
    constexpr MessageField In(int variant) const {
        MessageField f = *this;
        f.variants = (uint8_t)(f.variants | 1u << variant);
        return f;
    }

    constexpr MessageField Drop(FieldBound b, uint32_t mask = 0) const {
        MessageField f = *this;
        f.rule = FIELD_DROP;
        f.bound = b;
        f.allowed = mask;
        return f;
    }
};

constexpr MessageField BitsField(const char* name, uint16_t offset, uint16_t wordBytes, uint8_t low, uint8_t count,
                                 MemberRef m) {
    return MessageField{name, FORM_BITS, offset, wordBytes, low, count, m};
}
constexpr MessageField FlagsField(const char* name, uint16_t offset, uint16_t wordBytes, uint8_t low, uint8_t count,
                                  MemberRef m) {
    return MessageField{name, FORM_FLAGS, offset, wordBytes, low, count, m};
}
constexpr MessageField SignedField(const char* name, uint16_t offset, uint16_t wordBytes, MemberRef m) {
    return MessageField{name, FORM_SIGNED, offset, wordBytes, 0, (uint8_t)(8 * wordBytes), m};
}
constexpr MessageField FloatField(const char* name, uint16_t offset, MemberRef m) {
    return MessageField{name, FORM_FLOAT, offset, 4, 0, 32, m};
}
constexpr MessageField BytesField(const char* name, uint16_t offset, uint16_t bytes, MemberRef m) {
    return MessageField{name, FORM_BYTES, offset, bytes, 0, 0, m};
}
constexpr MessageField TextField(const char* name, uint16_t offset, uint16_t bytes, MemberRef m) {
    return MessageField{name, FORM_TEXT, offset, bytes, 0, 0, m};
}
constexpr MessageField SlotsField(const char* name, uint16_t offset, MemberRef m) {
    return MessageField{name, FORM_PLAYER_SLOTS, offset, PLAYER_SLOTS_SIZE, 0, 0, m}.Drop(BOUND_PLAYER_SLOTS);
}

#define MESSAGE_MAX_VARIANTS 3

struct MessageLayout {
    const char* name;
    int8_t kind;              // written into the low four bits of byte 0; -1: a layout without a kind
    uint16_t sizes[MESSAGE_MAX_VARIANTS];  // the size of each variant
    uint8_t variantCount;
    int8_t selector;          // the field whose value is the variant, -1 for a layout of one size
    bool longerAllowed;       // sizes[0] is the least size; longer input is read as far as that
    const MessageField* fields;
    uint8_t fieldCount;
    uint32_t recordSize;
    // The rules across fields, run once every field passed its own; null when there are none.
    MessageCheck (*recordCheck)(const void* record);
};

// The bytes of a record: its size (0 when the record names no variant or out is too small). Bytes
// no field covers are zero.
size_t PackLayout(const MessageLayout& layout, const void* record, uint8_t* out, size_t capacity);
// Unpacks and checks received bytes into the record (zeroed first). A message failing a drop rule
// writes one log line naming its layout and field and gives the rule it broke; what the record then
// holds is not to be used.
MessageCheck UnpackLayout(const MessageLayout& layout, const uint8_t* data, size_t size, uint32_t playerCount,
                          void* record);

// The one line a refused message writes to the log: the layout's name, the field and the size.
void LogRefusedMessage(const char* layoutName, const MessageCheck& check, size_t size);

// The layout of a record type (each layout's unit names its records).
template <class Record>
const MessageLayout& LayoutOf();

template <class Record>
size_t PackMessage(const Record& record, uint8_t* out, size_t capacity) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return PackLayout(LayoutOf<Record>(), &record, out, capacity);
}

template <class Record>
MessageCheck UnpackMessage(const uint8_t* data, size_t size, uint32_t playerCount, Record* out) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return UnpackLayout(LayoutOf<Record>(), data, size, playerCount, out);
}

// The layout is consistent: every field inside the size of each variant it is part of, bits inside
// their word, byte fields as wide as their members, no two fields of a variant on the same bit and
// none on the kind bits. Evaluated at compile time beside each table.
constexpr bool LayoutIsSound(const MessageLayout& layout);

namespace message_layout_detail {

struct BitSpan {
    uint32_t first, last;  // bit numbers from the start of the message
};

constexpr BitSpan ElementSpan(const MessageField& f, int e) {
    const uint32_t byte = f.offset + (uint32_t)e * f.offsetStep;
    if (f.form == FORM_BITS || f.form == FORM_FLAGS) {
        const uint32_t low = 8 * byte + f.bitLow + (uint32_t)e * f.bitStep;
        return {low, low + f.bitCount - 1};
    }
    return {8 * byte, 8 * (byte + f.width) - 1};
}

constexpr bool SharesVariant(const MessageField& a, const MessageField& b) {
    return a.variants == 0 || b.variants == 0 || (a.variants & b.variants) != 0;
}

constexpr bool InVariant(const MessageField& f, int v) { return f.variants == 0 || (f.variants >> v & 1); }

constexpr bool BoundFits(const MessageField& f) {
    const bool number = f.form == FORM_BITS || f.form == FORM_FLAGS || f.form == FORM_SIGNED;
    switch (f.bound) {
    case BOUND_VALUES:
    case BOUND_PLAYER:
        return number;
    case BOUND_FINITE:
        return f.form == FORM_FLOAT;
    case BOUND_TERMINATED:
        return f.form == FORM_TEXT;
    case BOUND_EQUALS:
        return f.form == FORM_BYTES && f.expected != nullptr;
    case BOUND_PLAYER_SLOTS:
        return f.form == FORM_PLAYER_SLOTS;
    case BOUND_NONE:
        return f.form != FORM_PLAYER_SLOTS;
    case BOUND_RECORD:
        return true;
    }
    return false;
}

constexpr bool MemberFits(const MessageField& f) {
    switch (f.form) {
    case FORM_BITS:
    case FORM_FLAGS:
    case FORM_SIGNED:
        return f.member.type == MEMBER_U8 || f.member.type == MEMBER_I16 || f.member.type == MEMBER_U16 ||
               f.member.type == MEMBER_U32;
    case FORM_FLOAT:
        return f.member.type == MEMBER_F32;
    case FORM_BYTES:
    case FORM_TEXT:
        return f.member.type == MEMBER_BYTES && f.member.size == f.width;
    case FORM_PLAYER_SLOTS:
        return f.member.type == MEMBER_PLAYER_SLOTS && f.member.size == sizeof(PlayerSlot) * PLAYER_SLOT_COUNT;
    }
    return false;
}

}  // namespace message_layout_detail

constexpr bool LayoutIsSound(const MessageLayout& layout) {
    using namespace message_layout_detail;
    if (layout.variantCount < 1 || layout.variantCount > MESSAGE_MAX_VARIANTS) return false;
    if ((layout.selector >= 0) != (layout.variantCount > 1)) return false;
    if (layout.selector >= layout.fieldCount) return false;
    if (layout.selector >= 0) {
        const MessageField& s = layout.fields[layout.selector];
        if (s.form != FORM_BITS || s.variants != 0 || s.member.count != 1) return false;
    }
    for (int i = 0; i < layout.fieldCount; ++i) {
        const MessageField& f = layout.fields[i];
        if (!MemberFits(f) || !BoundFits(f) || f.member.count < 1) return false;
        if ((f.rule == FIELD_DROP) != (f.bound != BOUND_NONE)) return false;
        if ((f.form == FORM_BITS || f.form == FORM_FLAGS) &&
            (f.width < 1 || f.width > 4 || f.bitCount < 1 ||
             f.bitLow + (f.member.count - 1) * f.bitStep + f.bitCount > 8 * f.width))
            return false;
        for (int e = 0; e < f.member.count; ++e) {
            const BitSpan s = ElementSpan(f, e);
            if (layout.kind >= 0 && s.first < 4) return false;
            for (int v = 0; v < layout.variantCount; ++v)
                if (InVariant(f, v) && s.last >= 8u * layout.sizes[v]) return false;
            for (int j = 0; j <= i; ++j) {
                const MessageField& g = layout.fields[j];
                if (!SharesVariant(f, g)) continue;
                for (int k = 0; k < (j == i ? e : g.member.count); ++k) {
                    const BitSpan t = ElementSpan(g, k);
                    if (s.first <= t.last && t.first <= s.last) return false;
                }
            }
        }
    }
    return true;
}
