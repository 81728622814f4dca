// The checks the game-message fuzz target makes and its kept findings are replayed through: the
// bytes as the message of their kind (the low four bits of the first byte) and as connect data,
// under every player count. A crash, a read past a buffer, an accepted record that breaks a drop
// rule, a pack that does not give the bytes back, or a count that refuses what a smaller one
// accepted aborts.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "net/game_messages.h"
#include "net/session_messages.h"
#include "tests/fuzz/fuzz_support.h"

namespace game_message_checks {

// The record member of element e as a number.
inline int64_t MemberNumber(const uint8_t* record, const MessageField& f, int e) {
    const uint8_t* p = record + f.member.offset + (size_t)e * f.member.step;
    switch (f.member.type) {
    case MEMBER_U8: return *p;
    case MEMBER_I16: { short v; memcpy(&v, p, 2); return v; }
    case MEMBER_U16: { uint16_t v; memcpy(&v, p, 2); return v; }
    case MEMBER_U32: { uint32_t v; memcpy(&v, p, 4); return v; }
    default: abort();
    }
}

// What the receiver may rely on in an accepted record: every drop field of its variant in bounds.
inline void CheckAcceptedRecord(const MessageLayout& layout, const uint8_t* record, uint32_t players) {
    int variant = 0;
    if (layout.selector >= 0) variant = (int)MemberNumber(record, layout.fields[layout.selector], 0);
    if (variant < 0 || variant >= layout.variantCount) abort();
    for (int i = 0; i < layout.fieldCount; ++i) {
        const MessageField& f = layout.fields[i];
        if (f.variants && !(f.variants >> variant & 1)) continue;
        for (int e = 0; e < f.member.count; ++e) {
            const uint8_t* p = record + f.member.offset + (size_t)e * f.member.step;
            if (f.bound == BOUND_VALUES) {
                const int64_t v = MemberNumber(record, f, e);
                if (v < 0 || v > 31 || !(f.allowed >> v & 1)) abort();
            } else if (f.bound == BOUND_PLAYER) {
                const int64_t v = MemberNumber(record, f, e);
                if (v < 0 || v >= (int64_t)players) abort();
            } else if (f.bound == BOUND_FINITE) {
                float v;
                memcpy(&v, p, sizeof v);
                if (!std::isfinite(v)) abort();
            } else if (f.bound == BOUND_TERMINATED) {
                if (!memchr(p, 0, f.width)) abort();
            }
        }
    }
}

}  // namespace game_message_checks

inline void CheckLayoutBytes(const MessageLayout& layout, const uint8_t* data, size_t size, bool byKind) {
    using namespace game_message_checks;
    alignas(16) static uint8_t record[sizeof(EmblemMessage) + 64];
    alignas(16) static uint8_t again[sizeof(EmblemMessage) + 64];
    static uint8_t packed[GAME_MESSAGE_MAX_SIZE];
    if (layout.recordSize > sizeof record) abort();
    bool acceptedBefore = false;
    for (uint32_t players = 1; players <= PLAYER_SLOT_COUNT; ++players) {
        const MessageCheck c = UnpackLayout(layout, data, size, players, record);
        if (byKind && CheckGameMessage(data, size, players).fault != c.fault) abort();
        if (!c) {
            if (!c.field || acceptedBefore) abort();
            continue;
        }
        acceptedBefore = true;
        CheckAcceptedRecord(layout, record, players);
        // Packing the record gives the message back, less any bits no field covers.
        const size_t n = PackLayout(layout, record, packed, sizeof packed);
        if (n == 0 || n > size || (!layout.longerAllowed && n != size)) abort();
        for (size_t i = 0; i < n; ++i)
            if (packed[i] & ~data[i]) abort();
        if (!UnpackLayout(layout, packed, n, players, again) || memcmp(record, again, layout.recordSize) != 0) abort();
    }
}

inline void CheckGameMessageBytes(const uint8_t* data, size_t size) {
    if (size > 0)
        if (const MessageLayout* layout = GameMessageLayout(data[0] & 15)) CheckLayoutBytes(*layout, data, size, true);
    CheckLayoutBytes(LayoutOf<NetConnectData>(), data, size, false);
    if (size > 0 && !GameMessageLayout(data[0] & 15) && CheckGameMessage(data, size, PLAYER_SLOT_COUNT)) abort();
}
