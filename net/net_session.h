// The network session's player table and who is who in it. Plain zero-initialised data: it stays
// zero until a session runs, a replay header stores it as it stands, and playing a replay puts the
// recorded values back, so the battle counts the same robots as run here or remote.
#pragma once

#include <cstdint>

#define NET_VERSION "0.05D"
#define NET_PLAYER_COUNT 6
#define NET_PLAYER_NAME_SIZE 16

struct NetPlayerEntry {
    uint32_t id;  // the session's player id
    char name[NET_PLAYER_NAME_SIZE];
};

struct NetSession {
    uint32_t playerCount;  // entries used in players
    NetPlayerEntry players[NET_PLAYER_COUNT];  // the index is the player slot
    uint32_t localId;
    short localSlot;
    uint32_t isHost;  // 1 on the machine that hosts the session
    uint32_t hostId;
    short hostSlot;
};

// Lifetime: program.
extern NetSession g_NetSession;
