// The plain values of the session layer, shared by its interface and its wire format.
#pragma once

#include <cstddef>
#include <cstdint>

// The roles of a session; the values are the game's connection types.
enum SessionRole : uint8_t {
    SESSION_ROLE_SERVER = 1,  // hosts a client/server session: never forwards, the game relays
    SESSION_ROLE_PEER = 2,    // hosts or joins a peer-to-peer session: the host forwards
    SESSION_ROLE_CLIENT = 3,  // joins a client/server session: every send goes to the server
};

// Send priorities as the game names them.
enum SessionPriority : uint8_t {
    SESSION_PRIORITY_NORMAL = 0,
    SESSION_PRIORITY_HIGH = 1,
    SESSION_PRIORITY_LOW = 2,
};

// Why a host turned a joiner away.
enum SessionRefusal : uint8_t {
    SESSION_REFUSED_NONE = 0,
    SESSION_REFUSED_FULL = 1,
    SESSION_REFUSED_WRONG_MODE = 2,  // a client at a peer host, or a peer at a server
    SESSION_REFUSED_BY_HOST = 3,     // the host's connect check; its own code travels beside
};

constexpr uint16_t SESSION_DEFAULT_PORT = 2302;
// Received messages longer than this are cut here.
constexpr uint32_t SESSION_MESSAGE_MAX = 16384;
// A send above this is refused, and a peer's packet above it never reassembled.
constexpr uint32_t SESSION_SEND_MAX = 65536;
constexpr size_t SESSION_PLAYER_NAME_MAX = 31;
constexpr size_t SESSION_NAME_MAX = 63;
constexpr size_t SESSION_CONNECT_DATA_MAX = 256;
constexpr int SESSION_PLAYERS_MAX = 64;

struct SessionGuid {
    uint8_t bytes[16];
};

// What a host's answer to a query says of its session.
struct SessionHostInfo {
    SessionRole role;
    uint8_t playerCount;
    uint8_t maxPlayers;
    char name[SESSION_NAME_MAX + 1];
};
