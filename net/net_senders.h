// The senders of the game messages: each fills the one send buffer and hands it to the session
// with its delivery class. The battle senders fill the simulation's NetSenders seam; none sends
// while a replay plays, without a session or while the session has one player.
#pragma once

#include <cstdint>

#include "game/game_state.h"

#define NET_SEND_BUFFER_SIZE 16384
// The MotionSync interval's base by round trip, and the most frames its time-outs can add.
#define MOTION_SYNC_MIN_INTERVAL 4
#define MOTION_SYNC_MAX_TIMEOUT_FRAMES 30
// The time-out of the battle messages that go stale; the others wait as long as it takes.
#define NET_STALE_TIMEOUT_MS 1000

// Lifetime: program; every sender overwrites its start (main thread only).
extern uint8_t g_NetSendBuffer[NET_SEND_BUFFER_SIZE];

// The MotionSync timing of one robot: how often its state has been arriving, and how often it
// goes to each destination slot.
struct NetSyncTiming {
    short framesSinceReceive;  // counted up by the battle to at most 30
    short receiveInterval;     // 5-15
    short sendInterval[PLAYER_SLOT_COUNT];
    short sendCounter[PLAYER_SLOT_COUNT];
    uint32_t timedOutBaseline[PLAYER_SLOT_COUNT];  // timed-out messages toward the slot at battle start
};

// Lifetime: battle (reset by the battle setup).
extern NetSyncTiming g_NetSyncTiming[PLAYER_SLOT_COUNT];

// What the checks dropped and the relay forwarded since start-up, for the battle's figures and the
// runner's report.
struct NetTraffic {
    uint32_t dropped;
    uint32_t relayed;  // copies sent on by the relay
};

// Lifetime: program.
extern NetTraffic g_NetTraffic;

// The MotionSync interval toward a player: 4 frames below 100 ms of round trip, one more per 20 ms
// up to 10 at 200 ms or more, plus one per 10 messages timed out since the battle began (at most 30).
short MotionSyncInterval(uint32_t roundTripMs, uint32_t timedOut, uint32_t timedOutBaseline);

// Clears the six records and staggers their first sends; with readBaselines, each destination's
// timed-out count is read from its connection.
void ResetNetSyncTiming(bool readBaselines);

// The local player's settings to all (the match room on entry).
void SendPlayerInfo(short slot);
// A chat line to all: the stamp is the room's clock, 0 in battle; the text is cut to 75 bytes.
void SendChatLine(uint32_t stamp, const char* text);
// IntroReady of the local player: to the host alone, or with toAll to everybody.
void SendIntroReady(short slot, bool toAll);

// The server forwards where a client's robot fell, from the client's last report, ahead of the
// kill it forwards, so that the wreck lies there on the other clients too.
void RelayWreckState(short slot, uint32_t senderId);

// The server of a client/server session of more than two players forwards a message it accepted
// to every client but the one it came from. False when this machine relays nothing.
bool RelayToClients(uint32_t senderId, const void* data, uint32_t size, bool guaranteed, uint8_t priority,
                    uint32_t timeoutMs);

// The battle senders of the seam (robot/net_seam.h) become these.
void InstallNetSenders();
void RemoveNetSenders();
