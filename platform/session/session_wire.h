// The session layer's own packets, little-endian. Host queries and their answers are bare UDP
// datagrams on the host's port beside ENet's own; everything else is one reliable ENet packet.
// Every reader checks the bounds and the values it indexes with; a packet that fails is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/session/session_types.h"

// ENet's connect data of a session connection: other programs on the port are turned away.
constexpr uint32_t SESSION_PROTOCOL = 0x31535654u;  // "TVS1"

// A query is padded to this size, and an answer never exceeds it, so that a forged sender address
// gets no more bytes back than it sent.
constexpr size_t SESSION_QUERY_SIZE = 96;

struct SessionQuery {
    SessionGuid application;
    uint32_t nonce;  // echoed by the answer, so a late answer to an older query is not taken
};

struct SessionAnswer {
    SessionGuid application;
    uint32_t nonce;
    SessionHostInfo info;
};

size_t WriteSessionQuery(const SessionQuery& query, uint8_t* out, size_t capacity);
bool ReadSessionQuery(const uint8_t* data, size_t size, SessionQuery* out);
// The name is cut so that the answer fits the query's size.
size_t WriteSessionAnswer(const SessionAnswer& answer, uint8_t* out, size_t capacity);
bool ReadSessionAnswer(const uint8_t* data, size_t size, SessionAnswer* out);

enum SessionPacketType : uint8_t {
    SESSION_PACKET_JOIN_REQUEST = 1,
    SESSION_PACKET_JOIN_ACCEPT = 2,
    SESSION_PACKET_JOIN_REFUSE = 3,
    SESSION_PACKET_PLAYER_ADDED = 4,
    SESSION_PACKET_PLAYER_REMOVED = 5,
    SESSION_PACKET_DATA = 6,
    SESSION_PACKET_PING = 7,
    SESSION_PACKET_PONG = 8,
};

struct SessionJoinRequest {
    SessionRole role;
    char playerName[SESSION_PLAYER_NAME_MAX + 1];
    std::vector<uint8_t> connectData;  // at most SESSION_CONNECT_DATA_MAX bytes
};

struct SessionRosterEntry {
    uint32_t id;
    char name[SESSION_PLAYER_NAME_MAX + 1];
};

struct SessionJoinAccept {
    uint32_t yourId;
    uint32_t hostId;
    std::vector<SessionRosterEntry> roster;  // the players the joiner learns of, itself included
};

struct SessionJoinRefuse {
    SessionRefusal reason;
    uint8_t detail;  // the host's own code when the host's check refused
};

// What the host knows of its own link to a player, passed on with that player's pong so that
// another player sees the figures of the whole way.
struct SessionHopFigures {
    uint32_t packetsSent;
    uint32_t packetsRetried;
    uint32_t packetsDropped;
};

// DATA, PING and PONG share one header: origin (stamped by the host, never trusted from a player),
// destination (the player id; a client's sends name the server).
constexpr size_t SESSION_DATA_HEADER = 14;

struct SessionDataHeader {
    uint8_t priority;  // SessionPriority
    uint32_t origin;
    uint32_t destination;
    uint32_t timeoutMs;  // 0: none; a forwarding host keeps it for its own queue
};

struct SessionPing {
    uint32_t origin;
    uint32_t destination;
    uint32_t sentAt;  // the pinger's clock in microseconds, echoed back
    SessionHopFigures hop;  // pong only: the host's link to the ponging player (zero when direct)
};

std::vector<uint8_t> WriteJoinRequest(const SessionJoinRequest& request);
bool ReadJoinRequest(const uint8_t* data, size_t size, SessionJoinRequest* out);
std::vector<uint8_t> WriteJoinAccept(const SessionJoinAccept& accept);
bool ReadJoinAccept(const uint8_t* data, size_t size, SessionJoinAccept* out);
std::vector<uint8_t> WriteJoinRefuse(const SessionJoinRefuse& refuse);
bool ReadJoinRefuse(const uint8_t* data, size_t size, SessionJoinRefuse* out);
std::vector<uint8_t> WritePlayerAdded(const SessionRosterEntry& entry);
bool ReadPlayerAdded(const uint8_t* data, size_t size, SessionRosterEntry* out);
std::vector<uint8_t> WritePlayerRemoved(uint32_t id);
bool ReadPlayerRemoved(const uint8_t* data, size_t size, uint32_t* id);

// A DATA packet: the header, then the message.
std::vector<uint8_t> WriteDataPacket(const SessionDataHeader& header, const void* message, size_t size);
bool ReadDataHeader(const uint8_t* data, size_t size, SessionDataHeader* out);
// The origin of a DATA, PING or PONG packet, rewritten in place by a forwarding host.
void StampOrigin(uint8_t* packet, size_t size, uint32_t origin);
uint32_t PacketDestination(const uint8_t* packet, size_t size);

std::vector<uint8_t> WritePing(SessionPacketType type, const SessionPing& ping);
bool ReadPing(const uint8_t* data, size_t size, SessionPing* out);
// A forwarding host writes its own link's figures into a pong.
void StampHopFigures(uint8_t* packet, size_t size, const SessionHopFigures& hop);
