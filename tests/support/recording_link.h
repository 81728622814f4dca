// A session link that keeps what the game sends instead of sending it, with the connection figures
// and the session's role set by the test; installed for the test's lifetime, the game's own link
// (or none) put back after. And the session's table the tests play in.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <cstdio>

#include "game/game_state.h"
#include "net/net_link.h"
#include "robot/net_interp.h"

// The session's table as the game sees it: players 0..count-1 with ids 100, 101, ... and names
// "pilot0" ...; the host is slot 0, this machine the local slot.
inline void SetSessionTable(uint32_t count, short local) {
    NetPlayState& n = g_NetPlayState;
    n = NetPlayState{};
    n.playerCount = count;
    for (uint32_t i = 0; i < count && i < PLAYER_SLOT_COUNT; ++i) {
        n.playerIds[i] = 100 + i;
        snprintf(n.playerNames[i], sizeof n.playerNames[i], "pilot%u", i);
    }
    n.localSlot = local;
    n.localId = 100u + (uint32_t)local;
    n.hostSlot = 0;
    n.hostId = 100;
    n.isHost = local == 0;
    g_GameState.localSlot = local;
}

struct SentMessage {
    bool toAll;
    uint32_t playerId;  // SendTo's
    std::vector<uint8_t> bytes;
    uint32_t timeoutMs;
    bool guaranteed;
    uint8_t priority;
    int Kind() const { return bytes.empty() ? -1 : bytes[0] & 15; }
};

class RecordingLink : public NetLink {
public:
    RecordingLink() : previous_(GetNetLink()) { SetNetLink(this); }
    ~RecordingLink() override { SetNetLink(previous_); }
    RecordingLink(const RecordingLink&) = delete;
    RecordingLink& operator=(const RecordingLink&) = delete;

    bool open = true;
    uint8_t mode = 2;  // ConnectionType
    NetConnectionInfo figures{};
    bool figuresFail = false;
    std::vector<SentMessage> sent;
    int figureReads = 0;

    bool SessionOpen() override { return open; }
    uint8_t ConnectionType() override { return mode; }
    bool SendTo(uint32_t playerId, const void* data, uint32_t size, bool guaranteed, uint8_t priority,
                uint32_t timeoutMs) override {
        Keep(false, playerId, data, size, guaranteed, priority, timeoutMs);
        return true;
    }
    bool SendToAll(const void* data, uint32_t size, bool guaranteed, uint8_t priority, uint32_t timeoutMs) override {
        Keep(true, 0, data, size, guaranteed, priority, timeoutMs);
        return true;
    }
    bool GetConnectionInfo(uint32_t, NetConnectionInfo* out) override {
        ++figureReads;
        memset(out, 0, sizeof *out);
        if (figuresFail) return false;
        *out = figures;
        return true;
    }

    // The messages of one kind, in the order sent.
    std::vector<SentMessage> OfKind(int kind) const {
        std::vector<SentMessage> out;
        for (const SentMessage& m : sent)
            if (m.Kind() == kind) out.push_back(m);
        return out;
    }

private:
    void Keep(bool all, uint32_t id, const void* data, uint32_t size, bool g, uint8_t p, uint32_t t) {
        const uint8_t* b = static_cast<const uint8_t*>(data);
        sent.push_back({all, id, std::vector<uint8_t>(b, b + size), t, g, p});
    }
    NetLink* previous_;
};
