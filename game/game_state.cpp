/*
 * Holds the shared game records and converts the game state and the player slots to and from their
 * byte images. One template per record lists the fields in image order; run with Out it writes
 * them, run with In it reads them. The readers fill a local record, check that the image was long
 * enough, validate the values and only then copy the record to the caller, so a refused image
 * changes nothing there.
 */
#include "game/game_state.h"

#include <cstring>

#include "engine/debug_log.h"
#include "platform/os/byte_stream.h"
#include "platform/os/charset.h"

GameState g_GameState;
GameState g_SavedGameState;
PlayerSlot g_PlayerSlots[PLAYER_SLOT_COUNT];
short g_TeamPotential[2];

namespace {

// One field list for both directions, so the writer and the reader cannot drift apart.
struct Out {
    ByteWriter& w;
    // The parameters are non-const references only to match In, so that one field list compiles
    // for both; Out does not change the values.
    void U8(uint8_t& v) { w.U8(v); }
    void I16(short& v) { w.I16(v); }
    void I32(int32_t& v) { w.I32(v); }
    void U32(uint32_t& v) { w.U32(v); }
    void F32(float& v) { w.F32(v); }
    void Bytes(void* p, size_t n) { w.Bytes(p, n); }
    void Reserved(size_t n) { w.Zeros(n); }
};

struct In {
    // Held by reference, so the caller can ask the same reader after the transfer whether the data
    // sufficed.
    ByteReader& r;
    void U8(uint8_t& v) { v = r.U8(); }
    void I16(short& v) { v = r.I16(); }
    void I32(int32_t& v) { v = r.I32(); }
    void U32(uint32_t& v) { v = r.U32(); }
    void F32(float& v) { v = r.F32(); }
    void Bytes(void* p, size_t n) { r.Bytes(p, n); }
    void Reserved(size_t n) { r.Skip(n); }
};

// The order and widths of these calls are the format itself: moving, adding or resizing a field
// shifts all that follow and breaks stored replays and exchange with peers. The fields go one by
// one because the compiler's padding in GameState need not match the image.
template <class IO>
void TransferGameState(IO& io, GameState& s) {
    io.U8(s.inBattle);                                              // 0
    // Puts the following two-byte value at the even offset 2.
    io.Reserved(1);                                                 // 1
    io.I16(s.spaceArena);                                           // 2
    io.U8(s.lobbyRegistered);                                       // 4
    io.U8(s.skipDraw);                                              // 5
    io.U8(s.frameToggle);                                           // 6
    io.U8(s.keyReverse);                                            // 7
    io.U8(s.yawReverse);                                            // 8
    io.Reserved(1);                                                 // 9
    io.I16(s.frameCounter);                                         // 10
    io.I16(s.localSlot);                                            // 12
    io.I16(s.gameMode);                                             // 14
    io.I16(s.battleRule);                                           // 16
    io.I16(s.arenaIndex);                                           // 18
    io.I16(s.arenaChoice);                                          // 20
    io.Reserved(2);                                                 // 22
    io.F32(s.farDistance);                                          // 24
    io.U8(s.replayPlaying);                                         // 28
    io.U8(s.replayRecording);                                       // 29
    io.I16(s.watchedSlot);                                          // 30
    io.I16(s.languageId);                                           // 32
    io.Bytes(s.fontName, sizeof s.fontName);                        // 34
    io.U8(s.soundOn);                                               // 66
    io.U8(s.musicOn);                                               // 67
    io.U8(s.radarOn);                                               // 68
    io.Reserved(1);                                                 // 69
    io.I16(s.effectLevel);                                          // 70
    io.I32(s.sparkCount);                                           // 72
    io.I16(s.gameLevel);                                            // 76
    io.U8(s.ownColoursOn);                                          // 78
    io.Bytes(s.ownColours, sizeof s.ownColours);                    // 79
    io.Bytes(s.keyboardKeys, sizeof s.keyboardKeys);                // 88
    io.Bytes(s.joystickKeys, sizeof s.joystickKeys);                // 100
    // 9 messages of 51 bytes take 459, which ends at 571. Changing either constant moves all later
    // offsets.
    io.Bytes(s.quickMessages, sizeof s.quickMessages);              // 112
    io.U8(s.privilegeLevel);                                        // 571
    io.Bytes(s.playerPrivilege, sizeof s.playerPrivilege);          // 572
    io.Bytes(s.machineIdentity, sizeof s.machineIdentity);          // 578
    io.Bytes(s.playerIdentity, sizeof s.playerIdentity);            // 598
    io.Bytes(s.playerOwnColoursOn, sizeof s.playerOwnColoursOn);    // 718
    // The array is ordered by colour first, then slot: colour 1 of slot 2 starts at 724 + 18 + 6 =
    // 748.
    io.Bytes(s.playerColours, sizeof s.playerColours);              // 724: colour c, slot s at 18c + 3s
    // Here the slot comes first: message 2 of slot 1 starts at 778 + 459 + 102 = 1339.
    io.Bytes(s.playerQuickMessages, sizeof s.playerQuickMessages);  // 778: slot s, message m at 459s + 51m
    io.U32(s.battleSeed);                                           // 3532
    // Fills the image up to GAME_STATE_SIZE: 3536 + 56 = 3592.
    io.Reserved(56);                                                // 3536
}

// Five two-byte values make the 10 bytes of PLAYER_SLOT_SIZE, so the kind of slot 2 lies at 20 + 4
// = 24.
template <class IO>
void TransferPlayerSlots(IO& io, PlayerSlot* slots) {
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
        io.I16(slots[i].state);
        io.I16(slots[i].team);
        io.I16(slots[i].kind);
        io.I16(slots[i].kindChoice);
        io.I16(slots[i].leader);
    }
}

// Cutting to size - 1 leaves room for the terminator inside the field, even when the text fills it
// completely.
void TerminateText(char* text, size_t size) { text[Cp932CutLength(text, size - 1)] = 0; }

// Both bounds are inclusive.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

void WriteGameState(const GameState& state, uint8_t* out) {
    ByteWriter w(out, GAME_STATE_SIZE);
    Out io{w};
    // The cast is needed because the shared field list takes a mutable record; through Out the
    // state is only read.
    TransferGameState(io, const_cast<GameState&>(state));
}

void WritePlayerSlots(const PlayerSlot* slots, uint8_t* out) {
    ByteWriter w(out, PLAYER_SLOTS_SIZE);
    Out io{w};
    TransferPlayerSlots(io, const_cast<PlayerSlot*>(slots));
}

// The record is not const because its texts are terminated in place. This happens after all range
// checks have passed, so a refused record keeps its texts as they came.
bool ValidateGameState(GameState* s, const char** reason) {
    struct Check {
        const char* name;
        int value, lo, hi;
    } checks[] = {
        {"localSlot", s->localSlot, 0, PLAYER_SLOT_COUNT - 1},
        {"watchedSlot", s->watchedSlot, WATCH_OWN_ROBOT, WATCH_FREE_CAMERA},
        {"gameMode", s->gameMode, 0, GAME_MODE_OPTIONS},
        {"battleRule", s->battleRule, 0, BATTLE_RULE_COUNT - 1},
        {"arenaIndex", s->arenaIndex, 0, ARENA_CHOICE_RANDOM},
        {"arenaChoice", s->arenaChoice, 0, ARENA_CHOICE_RANDOM},
        {"effectLevel", s->effectLevel, 0, 2},
        {"gameLevel", s->gameLevel, 1, 3},
        {"sparkCount", s->sparkCount, 0, 5},
    };
    // The first failing entry decides the reported name, so the table's order matters when several
    // fields are bad. A gameLevel of 0 fails here, since its range starts at 1.
    for (const Check& c : checks) {
        if (!InRange(c.value, c.lo, c.hi)) {
            if (reason) *reason = c.name;
            return false;
        }
    }
    // Checked apart from the table because each of the 12 controls has its own item, from 0 to 13.
    for (uint8_t item : s->joystickKeys) {
        if (item > 13) {
            if (reason) *reason = "joystickKeys";
            return false;
        }
    }
    // Text from a file or a peer may fill its field without a terminator, and later string calls
    // would run on into the next field.
    TerminateText(s->fontName, sizeof s->fontName);
    for (auto& m : s->quickMessages) TerminateText(m, sizeof m);
    TerminateText(s->machineIdentity, sizeof s->machineIdentity);
    for (auto& id : s->playerIdentity) TerminateText(id, sizeof id);
    for (auto& slot : s->playerQuickMessages)
        for (auto& m : slot) TerminateText(m, sizeof m);
    return true;
}

bool ValidatePlayerSlots(PlayerSlot* slots, const char** reason) {
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
        const PlayerSlot& p = slots[i];
        const char* bad = nullptr;
        if (!InRange(p.state, SLOT_EMPTY, SLOT_COMPUTER))
            bad = "state";
        else if (!InRange(p.team, 0, 1))
            bad = "team";
        else if (!InRange(p.kind, 0, ROBOT_KIND_RANDOM))
            bad = "kind";
        else if (!InRange(p.kindChoice, 0, ROBOT_KIND_RANDOM))
            bad = "kindChoice";
        else if (!InRange(p.leader, 0, 1))
            bad = "leader";
        // The first bad slot ends the check; the reason names the field but not the slot.
        if (bad) {
            if (reason) *reason = bad;
            return false;
        }
    }
    return true;
}

bool ReadGameState(const uint8_t* data, size_t size, GameState* out) {
    ByteReader r(data, size);
    GameState s{};
    In io{r};
    TransferGameState(io, s);
    // Stands when the image is too short, as the validation is then not run; otherwise the
    // validation replaces it with the refused field's name.
    const char* reason = "size";
    if (!r.Ok() || !ValidateGameState(&s, &reason)) {
        DebugLog("不正なゲーム状態を破棄しました (%s, %d bytes).\n", reason, (int)size);
        return false;
    }
    *out = s;
    return true;
}

bool ParsePlayerSlots(const uint8_t* data, size_t size, PlayerSlot* out, const char** reason) {
    ByteReader r(data, size);
    PlayerSlot slots[PLAYER_SLOT_COUNT];
    In io{r};
    TransferPlayerSlots(io, slots);
    // Tested before the values, so that a short image is reported as "size" and not as some field
    // whose bytes were absent.
    if (!r.Ok()) {
        if (reason) *reason = "size";
        return false;
    }
    if (!ValidatePlayerSlots(slots, reason)) return false;
    // Reached only when all six slots have passed, so the caller's table is never replaced in
    // part.
    memcpy(out, slots, sizeof slots);
    return true;
}

bool ReadPlayerSlots(const uint8_t* data, size_t size, PlayerSlot* out) {
    // ParsePlayerSlots sets this on each failure, so the log line names the actual cause.
    const char* reason = "size";
    if (!ParsePlayerSlots(data, size, out, &reason)) {
        DebugLog("不正なプレイヤー枠を破棄しました (%s, %d bytes).\n", reason, (int)size);
        return false;
    }
    return true;
}
