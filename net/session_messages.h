// What the session itself sends: the connect data a joining machine offers the host, and the host's
// system message that hands the player table to everybody. Layout tables as for the game messages
// (message_layout.h), in session_messages.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/game_state.h"
#include "net/message_layout.h"

#define NET_PLAYER_NAME_SIZE 16
#define NET_PLAYER_ENTRY_SIZE 20
#define NET_CONNECT_DATA_SIZE 18
#define NET_CONNECT_IDENTITY_SIZE 12
#define NET_CONNECT_VERSION_SIZE 5
#define NET_SYSTEM_MESSAGE_SIZE 136

enum SessionChange : uint8_t {
    SESSION_CHANGE_JOINED = 1,
    SESSION_CHANGE_LEFT = 2,
    SESSION_CHANGE_HOST_MIGRATED = 3,  // only ever an argument of the session-change handler
    SESSION_CHANGE_TERMINATED = 4,
};

// One entry of the session's player table; the table's index is the player slot.
struct NetPlayerEntry {
    uint32_t id;
    char name[NET_PLAYER_NAME_SIZE];
};

// The user connect data of a join: at least 18 bytes, the version must be this game's.
struct NetConnectData {
    char identity[NET_CONNECT_IDENTITY_SIZE];  // the first 12 characters of the machine identity, no terminator
    char version[NET_CONNECT_VERSION_SIZE];    // NET_VERSION, no terminator
};

// The host's player table, sent to each other player on every join and leave.
struct NetSystemMessage {
    uint8_t change;          // SessionChange: 1 joined; anything else is taken as left
    uint32_t playerId;       // who joined or left
    uint32_t playerCount;    // 1-6
    uint32_t hostId;         // one of the ids of the table
    short recipientSlot;     // the recipient's own index in the table, below the count
    NetPlayerEntry players[PLAYER_SLOT_COUNT];  // the ids below the count non-zero and distinct
};

template <> const MessageLayout& LayoutOf<NetConnectData>();
template <> const MessageLayout& LayoutOf<NetSystemMessage>();

// The connect data of this machine: its identity's first 12 characters (zero-filled when shorter)
// and NET_VERSION.
NetConnectData ConnectDataFor(const char* machineIdentity);

// Checks the connect data of a joining machine (missing, shorter than 18 bytes or of another version:
// refused with a log line). The identity is for the ban list to judge.
MessageCheck UnpackConnectData(const uint8_t* data, size_t size, NetConnectData* out);
