// What the kits' update tests share: finding frames in a run's trace, the network battles in
// which slot 0 is played on the other machine or on this one, and the weapon states a kit sends.
#pragma once

#include <vector>

#include "game/game_state.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"

typedef std::vector<int> Frames;

// Frames at which pick holds: a flag or a sound was raised.
template <typename Trace, typename F>
Frames FramesWhere(const Trace& t, F pick) {
    Frames frames;
    for (int i = 0; i < (int)t.size(); ++i)
        if (pick(t[i])) frames.push_back(i);
    return frames;
}

// The frame at which channel c first runs motion m, -1 never.
template <typename Trace>
int FirstFrameOf(const Trace& t, int c, short m) {
    for (int i = 0; i < (int)t.size(); ++i)
        if (t[i].motion[c] == m) return i;
    return -1;
}

// The motions channel c ran, each once, in the order they ran.
template <typename Trace>
std::vector<short> MotionRuns(const Trace& t, int c) {
    std::vector<short> runs;
    for (const auto& f : t)
        if (runs.empty() || runs.back() != f.motion[c]) runs.push_back(f.motion[c]);
    return runs;
}

// Slot 0 becomes a human player on another machine of a two-player network battle.
inline void BecomeRemoteHuman() {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 1;
    g_NetPlayState.playerCount = 2;
    g_PlayerSlots[0].state = SLOT_HUMAN;
}

// The weapon states a kit sent, as (slot, attack slot, operation); the other messages are dropped.
struct WeaponStateLog : NetSenders {
    std::vector<std::vector<short>> sent;
    void SendWeaponState(short slot, short attackSlot, short operation) override {
        sent.push_back({slot, attackSlot, operation});
    }
    void SendHitEvent(short, short, short, short, short, short, uint8_t, uint8_t, uint8_t) override {}
    void SendKillEvent(short, short) override {}
    void SendMotionSync(short, uint8_t, uint8_t) override {}
    void SendActionState(short) override {}
    void SendMeleeCombo(short, short, short) override {}
    void SendQuickMessageEvent(short, uint8_t) override {}
    void SendMatchEnd(short, uint8_t) override {}
};

// The weapon states sent, as (frame, slot, attack slot, operation).
struct Sent {
    int frame;
    short slot, attackSlot, operation;
    bool operator==(const Sent& o) const {
        return frame == o.frame && slot == o.slot && attackSlot == o.attackSlot && operation == o.operation;
    }
};

// Slot 0 becomes this machine's player in a two-player network battle, its weapon states logged
// afresh in log.
inline void BecomeLocalNetworkPlayer(WeaponStateLog& log) {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
    g_PlayerSlots[0].state = SLOT_HUMAN;
    log.sent.clear();
    SetNetSenders(&log);
}

// The same with the frame each was sent in; the test sets frame before each update.
struct RecordingSenders : WeaponStateLog {
    int frame = 0;
    std::vector<Sent> weaponStates;
    void SendWeaponState(short slot, short attackSlot, short operation) override {
        WeaponStateLog::SendWeaponState(slot, attackSlot, operation);
        weaponStates.push_back({frame, slot, attackSlot, operation});
    }
};
