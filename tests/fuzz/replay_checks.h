// The checks the replay fuzz target makes and its kept findings are replayed through: the header
// reader on the raw bytes, then the bytes as a replay file opened and played the way the battle
// plays it, every record walked to the end. A crash, a read past a buffer, a refused header that
// changed the game state, or a record of the replay's own kinds taken with a length not its own
// aborts.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/replay_file.h"
#include "frontend/replay_playback.h"
#include "game/battle_drivers.h"
#include "game/game_state.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "tests/fuzz/fuzz_support.h"

inline void CheckReplayCurrentRecord() {
    const ReplayRecordView r = CurrentReplayRecord();
    if (!r.payload) return;
    if (r.length == 0 || r.length > REPLAY_BUFFER_SIZE) abort();
    const int kind = r.payload[0] & 15;
    if (kind == REPLAY_KIND_SHOT_VALUES && r.length != REPLAY_SHOT_VALUES_SIZE) abort();
    if (kind == REPLAY_KIND_STATE_FRAME && r.length != REPLAY_STATE_FRAME_SIZE && r.length != REPLAY_DESTROYED_SIZE)
        abort();
}

inline void CheckReplayBytes(const std::string& folder, const uint8_t* data, size_t size) {
    ReplayHeader header;
    if (ReadReplayHeader(data, size, &header)) {
        const GameState& s = header.gameState;
        if (s.arenaIndex < 0 || s.arenaIndex >= ARENA_COUNT || (s.gameMode != GAME_MODE_SINGLE && s.gameMode != GAME_MODE_NETWORK)) abort();
        if (header.playerCount > 6 || header.localSlot > 5 || header.hostSlot > 5) abort();
        for (const PlayerSlot& p : header.slots)
            if (p.state != SLOT_EMPTY && (p.kind < 0 || p.kind > 12)) abort();
        for (const auto& name : header.playerNames)
            if (!memchr(name, 0, sizeof name)) abort();
    }

    const std::string path = folder + "fuzz.rep";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);

    uint8_t before[GAME_STATE_SIZE], after[GAME_STATE_SIZE];
    WriteGameState(g_GameState, before);
    if (!OpenReplayFile(path.c_str())) {
        WriteGameState(g_GameState, after);
        if (memcmp(before, after, sizeof before) != 0 || g_ReplayFile) abort();
        return;
    }
    g_GameState.replayPlaying = 1;
    g_GameState.replayRecording = 0;
    AssignSlotDrivers();
    for (Robot& r : g_Robots) r.state = ROBOT_STATE_ACTIVE;
    ReadReplayItem();
    // Frames as the battle runs them; the walk ends with the data (every frame consumes records
    // or ends it, so the cap only guards the check itself).
    for (int frame = 0; frame < 100000; ++frame) {
        FeedReplayMessages();
        for (short slot = 0; slot < ROBOT_COUNT; ++slot) {
            CheckReplayCurrentRecord();
            if (!ReplayDrivesSlot(slot)) continue;
            ReplaySlotInput(slot);
            uint8_t values[8];
            if (g_PlayerSlots[slot].kind == 9) TakeShotValues(slot, values);
            ReplayAfterController(slot);
            const Robot& r = g_Robots[slot];
            if (r.lockTarget < -1 || r.lockTarget > 5) abort();
            for (short k : r.subTargetKind)
                if (k < 0 || k > 3) abort();
        }
        if (!ReplayFrameAlive()) break;
        // A frame in which every robot is destroyed consumes nothing more: bring them back.
        for (Robot& r : g_Robots) r.state = ROBOT_STATE_ACTIVE;
    }
    CloseReplay();
}
