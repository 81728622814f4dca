// A replay test in its own program folder: the recorder installed, the game state, the slots, the
// session values and the robots' replayed fields kept and put back, the log written to debug.txt
// there, and helpers that build header and record bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "frontend/replay_file.h"
#include "game/battle_drivers.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "robot/net_interp.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "tests/support/test_support.h"

// A game state the validation accepts: single play in arena 3, local slot 0.
inline GameState SampleGameState() {
    GameState s{};
    s.gameMode = GAME_MODE_SINGLE;
    s.gameLevel = 2;
    s.arenaIndex = 3;
    s.arenaChoice = 3;
    s.localSlot = 0;
    s.watchedSlot = WATCH_OWN_ROBOT;
    s.farDistance = 800.0f;
    s.replayRecording = 1;
    s.effectLevel = 2;
    s.sparkCount = 3;
    s.languageId = 1041;
    snprintf(s.fontName, sizeof s.fontName, "%s", "IPAGothic");
    snprintf(s.quickMessages[2], sizeof s.quickMessages[2], "%s", "了解!");
    snprintf(s.machineIdentity, sizeof s.machineIdentity, "%s", "00-11-22-33-44-55");
    return s;
}

inline void AppendU16(std::string* b, uint16_t v) {
    b->push_back((char)(v & 0xff));
    b->push_back((char)(v >> 8));
}
inline void AppendU32(std::string* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back((char)((v >> (8 * i)) & 0xff));
}
inline void AppendF32(std::string* b, float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    AppendU32(b, v);
}
inline uint32_t U32At(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= (uint32_t)(uint8_t)b[at + i] << (8 * i);
    return v;
}
inline uint16_t U16At(const std::string& b, size_t at) {
    return (uint16_t)((uint8_t)b[at] | ((uint8_t)b[at + 1] << 8));
}

// One record as the file holds it: length, value, payload.
inline std::string Record(uint32_t value, const std::string& payload) {
    std::string b;
    AppendU16(&b, (uint16_t)payload.size());
    AppendU32(&b, value);
    return b + payload;
}

// A state-frame payload: first word, lock word, sub-target slots, and the position.
inline std::string FramePayload(uint32_t word0, uint32_t lock, uint32_t subSlots, float x, float y, float z) {
    std::string b;
    AppendU32(&b, word0);
    AppendU32(&b, lock);
    AppendU32(&b, subSlots);
    AppendU32(&b, 0);
    AppendF32(&b, x);
    AppendF32(&b, y);
    AppendF32(&b, z);
    return b;
}
// A robot frame (sub-kind 0) of the given input bits, no lock, at (x, 0, 0).
inline std::string RobotFrame(uint32_t slot, uint32_t input, float x) {
    return Record(slot, FramePayload((input & ~15u) | 14u, 7, 0, x, 0.0f, 0.0f));
}
inline std::string MarkerFrame(uint32_t slot, uint32_t input) {
    return Record(slot, FramePayload((input & ~15u) | 14u | (1u << 18), 7, 0, 0.0f, 0.0f, 0.0f));
}
// The marker closing a frame in which the recording machine ran no robot.
inline std::string EmptyFrame(uint32_t slot) {
    return Record(slot, FramePayload(14u | (3u << 18), 7, 0, 0.0f, 0.0f, 0.0f));
}
inline std::string DestroyedRecord(uint32_t slot) {
    std::string p;
    AppendU32(&p, REPLAY_DESTROYED_WORD);
    return Record(slot, p);
}
// A game message of the given kind: its first byte and a few more.
inline std::string MessageRecord(uint32_t sender, uint8_t kind, size_t size = 5) {
    std::string p(size, '\x33');
    p[0] = (char)kind;
    return Record(sender, p);
}

// What a replay test changes beyond itself, kept and put back: the game state, the slots, the
// session values, the slot drivers and the robots' replayed fields. While it lives the recorder
// is installed and the log goes to debug.txt of its program folder.
class ReplayEnvironment {
public:
    ReplayEnvironment() {
        savedState = g_GameState;
        savedSaved = g_SavedGameState;
        memcpy(savedSlots, g_PlayerSlots, sizeof savedSlots);
        savedSession = g_NetPlayState;
        memcpy(savedDrivers, g_SlotDrivers, sizeof savedDrivers);
        for (int i = 0; i < ROBOT_COUNT; ++i) SaveRobot(i);
        snprintf(g_DebugLogPath, sizeof g_DebugLogPath, "%s/debug.txt", folder.Path().c_str());
        InstallReplayRecorder();
    }
    ~ReplayEnvironment() {
        CloseReplay();
        g_ReplayBufferUsed = 0;
        g_ReplayReadFailed = false;
        RemoveReplayRecorder();
        g_DebugLogPath[0] = 0;
        g_GameState = savedState;
        g_SavedGameState = savedSaved;
        memcpy(g_PlayerSlots, savedSlots, sizeof savedSlots);
        g_NetPlayState = savedSession;
        memcpy(g_SlotDrivers, savedDrivers, sizeof savedDrivers);
        for (int i = 0; i < ROBOT_COUNT; ++i) RestoreRobot(i);
    }
    ReplayEnvironment(const ReplayEnvironment&) = delete;
    ReplayEnvironment& operator=(const ReplayEnvironment&) = delete;

    // The log as written: CP932 bytes, like the literals of the tests.
    std::string Log() { return folder.Exists("debug.txt") ? folder.Read("debug.txt") : std::string(); }
    size_t LogCount(const std::string& line) {
        std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    }
    // Writes replay/name in the program folder and returns its path.
    std::string WriteReplay(const std::string& name, const std::string& bytes) {
        folder.Write("replay/" + name, bytes);
        return folder.Path() + "/replay/" + name;
    }

    TempProgramFolder folder;

private:
    struct RobotFields {
        short state, armour, wreckFrames, lockTarget, subTargetKind[8], subTargetSlot[8];
        uint8_t lockOnSubTargets, lockHeld;
        D3DXMATRIX heading, body;
    };
    void SaveRobot(int i) {
        const Robot& r = g_Robots[i];
        RobotFields& f = savedRobots[i];
        f.state = r.state;
        f.armour = r.armour;
        f.wreckFrames = r.wreckFrames;
        f.lockTarget = r.lockTarget;
        memcpy(f.subTargetKind, r.subTargetKind, sizeof f.subTargetKind);
        memcpy(f.subTargetSlot, r.subTargetSlot, sizeof f.subTargetSlot);
        f.lockOnSubTargets = r.lockOnSubTargets;
        f.lockHeld = r.lockHeld;
        f.heading = r.headingNode.local;
        f.body = r.bodyNode.local;
    }
    void RestoreRobot(int i) {
        Robot& r = g_Robots[i];
        const RobotFields& f = savedRobots[i];
        r.state = f.state;
        r.armour = f.armour;
        r.wreckFrames = f.wreckFrames;
        r.lockTarget = f.lockTarget;
        memcpy(r.subTargetKind, f.subTargetKind, sizeof f.subTargetKind);
        memcpy(r.subTargetSlot, f.subTargetSlot, sizeof f.subTargetSlot);
        r.lockOnSubTargets = f.lockOnSubTargets;
        r.lockHeld = f.lockHeld;
        r.headingNode.local = f.heading;
        r.bodyNode.local = f.body;
    }

    GameState savedState, savedSaved;
    PlayerSlot savedSlots[PLAYER_SLOT_COUNT];
    NetPlayState savedSession;
    SlotDriver savedDrivers[PLAYER_SLOT_COUNT];
    RobotFields savedRobots[ROBOT_COUNT];
};

// A header of the current game state, slots and session.
inline std::string HeaderBytes() {
    uint8_t h[REPLAY_HEADER_SIZE];
    WriteReplayHeader(h);
    return std::string((const char*)h, sizeof h);
}

// The recorder's tests: a sample single-play battle of a human and a computer player.
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GameState = SampleGameState();
        memset(g_PlayerSlots, 0, sizeof g_PlayerSlots);
        g_PlayerSlots[0] = {SLOT_HUMAN, 0, 6, 6, 0};
        g_PlayerSlots[1] = {SLOT_COMPUTER, 1, 2, ROBOT_KIND_RANDOM, 0};
        g_NetPlayState = NetPlayState{};
    }

    std::string Log() { return env.Log(); }
    size_t LogCount(const std::string& line) { return env.LogCount(line); }
    std::string WriteReplay(const std::string& name, const std::string& bytes) { return env.WriteReplay(name, bytes); }
    // Opens a replay of the current header followed by the records.
    void OpenWithRecords(const std::string& records) {
        std::string path = WriteReplay("t.rep", HeaderBytes() + records);
        ASSERT_TRUE(OpenReplayFile(path.c_str()));
    }

public:
    ReplayEnvironment env;
    TempProgramFolder& folder = env.folder;
};
