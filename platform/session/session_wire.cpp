/*
 * Turns the session layer's messages into bytes and back. Queries and answers open with a
 * four-byte magic, while the packets of a join or a running session open with a type byte. Each
 * Write function lays out fields in the order its Read counterpart takes them, so a change to one
 * side must be made on the other. The Read functions return false on malformed input and may by
 * then have filled part of the output, so callers should use it only after true. The stamping
 * functions at the end patch a finished packet in place, without decoding or rebuilding it.
 */
#include "platform/session/session_wire.h"

#include <cstring>

#include "platform/os/byte_stream.h"

namespace {

const uint8_t kQueryMagic[4] = {'T', 'V', 'S', 'Q'};
const uint8_t kAnswerMagic[4] = {'T', 'V', 'S', 'A'};
// Comes to 28 bytes, the size of an answer whose name is empty.
constexpr size_t kAnswerFixed = 4 + 16 + 4 + 3 + 1;  // magic, application, nonce, role/count/max, name length

bool ValidRole(uint8_t role) { return role >= SESSION_ROLE_SERVER && role <= SESSION_ROLE_CLIENT; }

// A name travels as a length byte and its bytes; the copy is always terminated.
void WriteName(ByteWriter& w, const char* name, size_t max) {
    size_t n = strnlen(name, max);
    w.U8((uint8_t)n);
    w.Bytes(name, n);
}

// The buffer at out must hold max + 1 bytes. A length above max is rejected rather than cut, which
// keeps the terminator at out[n] in bounds.
bool ReadName(ByteReader& r, char* out, size_t max) {
    size_t n = r.U8();
    if (!r.Ok() || n > max || n > r.Remaining()) return false;
    r.Bytes(out, n);
    out[n] = 0;
    return r.Ok();
}

// Trims a worst-case buffer to the bytes written, or to nothing if the writer failed, so an empty
// vector means failure. A player-added packet for "Ann" keeps 1 + 4 + 1 + 3 = 9 of its 37 bytes.
// The caller's buffer is moved from and must not be used afterwards.
std::vector<uint8_t> Finish(std::vector<uint8_t>& buffer, const ByteWriter& w) {
    buffer.resize(w.Ok() ? w.Offset() : 0);
    return std::move(buffer);
}

}  // namespace

size_t WriteSessionQuery(const SessionQuery& query, uint8_t* out, size_t capacity) {
    if (capacity < SESSION_QUERY_SIZE) return 0;
    ByteWriter w(out, capacity);
    w.Bytes(kQueryMagic, 4);
    w.Bytes(query.application.bytes, 16);
    w.U32(query.nonce);
    // Pads to the fixed size, because the reader accepts no other length.
    w.Zeros(SESSION_QUERY_SIZE - w.Offset());
    return w.Ok() ? w.Offset() : 0;
}

bool ReadSessionQuery(const uint8_t* data, size_t size, SessionQuery* out) {
    // The size is tested first, so memcmp never reads past a short input. The padding is not
    // looked at.
    if (size != SESSION_QUERY_SIZE || memcmp(data, kQueryMagic, 4) != 0) return false;
    ByteReader r(data + 4, size - 4);
    r.Bytes(out->application.bytes, 16);
    out->nonce = r.U32();
    return r.Ok();
}

size_t WriteSessionAnswer(const SessionAnswer& answer, uint8_t* out, size_t capacity) {
    // An answer is never longer than a query, whatever room the caller offers. ReadSessionAnswer
    // enforces the same bound.
    size_t limit = capacity < SESSION_QUERY_SIZE ? capacity : SESSION_QUERY_SIZE;
    if (limit < kAnswerFixed) return 0;
    size_t name = strnlen(answer.info.name, SESSION_NAME_MAX);
    // The name gives way when space is short: a limit of 40 leaves 40 - 28 = 12 bytes for it.
    if (name > limit - kAnswerFixed) name = limit - kAnswerFixed;
    ByteWriter w(out, limit);
    w.Bytes(kAnswerMagic, 4);
    w.Bytes(answer.application.bytes, 16);
    w.U32(answer.nonce);
    w.U8(answer.info.role);
    w.U8(answer.info.playerCount);
    w.U8(answer.info.maxPlayers);
    w.U8((uint8_t)name);
    w.Bytes(answer.info.name, name);
    return w.Ok() ? w.Offset() : 0;
}

bool ReadSessionAnswer(const uint8_t* data, size_t size, SessionAnswer* out) {
    if (size < kAnswerFixed || size > SESSION_QUERY_SIZE || memcmp(data, kAnswerMagic, 4) != 0) return false;
    ByteReader r(data + 4, size - 4);
    r.Bytes(out->application.bytes, 16);
    out->nonce = r.U32();
    uint8_t role = r.U8();
    out->info.playerCount = r.U8();
    out->info.maxPlayers = r.U8();
    // Only a server or a peer can host, so an answer claiming the client role is refused.
    if (!r.Ok() || !ValidRole(role) || role == SESSION_ROLE_CLIENT) return false;
    out->info.role = (SessionRole)role;
    return ReadName(r, out->info.name, SESSION_NAME_MAX) && r.Remaining() == 0;
}

std::vector<uint8_t> WriteJoinRequest(const SessionJoinRequest& request) {
    // Room for the longest name and the most connect data. The fields take at most 1 + 1 + 1 + 31
    // + 2 + 256 = 292 bytes.
    std::vector<uint8_t> buffer(4 + SESSION_PLAYER_NAME_MAX + 2 + SESSION_CONNECT_DATA_MAX);
    ByteWriter w(buffer.data(), buffer.size());
    w.U8(SESSION_PACKET_JOIN_REQUEST);
    w.U8(request.role);
    WriteName(w, request.playerName, SESSION_PLAYER_NAME_MAX);
    // Connect data beyond the maximum is cut silently; the joiner gets no error.
    size_t n = request.connectData.size() < SESSION_CONNECT_DATA_MAX ? request.connectData.size()
                                                                     : SESSION_CONNECT_DATA_MAX;
    w.U16((uint16_t)n);
    w.Bytes(request.connectData.data(), n);
    return Finish(buffer, w);
}

bool ReadJoinRequest(const uint8_t* data, size_t size, SessionJoinRequest* out) {
    ByteReader r(data, size);
    if (r.U8() != SESSION_PACKET_JOIN_REQUEST) return false;
    uint8_t role = r.U8();
    // The mirror of the answer's test: a joiner is a peer or a client, never a server.
    if (!r.Ok() || !ValidRole(role) || role == SESSION_ROLE_SERVER) return false;
    out->role = (SessionRole)role;
    if (!ReadName(r, out->playerName, SESSION_PLAYER_NAME_MAX)) return false;
    size_t n = r.U16();
    // The connect data must fill the rest of the packet exactly, so both truncated and trailing
    // bytes are refused before anything is allocated.
    if (!r.Ok() || n > SESSION_CONNECT_DATA_MAX || n != r.Remaining()) return false;
    out->connectData.resize(n);
    r.Bytes(out->connectData.data(), n);
    return r.Ok();
}

std::vector<uint8_t> WriteJoinAccept(const SessionJoinAccept& accept) {
    // Ten bytes are type, two ids and the count; each entry adds an id, a length byte and at most
    // 31 bytes of name.
    std::vector<uint8_t> buffer(10 + accept.roster.size() * (5 + SESSION_PLAYER_NAME_MAX));
    ByteWriter w(buffer.data(), buffer.size());
    w.U8(SESSION_PACKET_JOIN_ACCEPT);
    w.U32(accept.yourId);
    w.U32(accept.hostId);
    w.U8((uint8_t)accept.roster.size());
    for (const SessionRosterEntry& e : accept.roster) {
        w.U32(e.id);
        WriteName(w, e.name, SESSION_PLAYER_NAME_MAX);
    }
    return Finish(buffer, w);
}

bool ReadJoinAccept(const uint8_t* data, size_t size, SessionJoinAccept* out) {
    ByteReader r(data, size);
    if (r.U8() != SESSION_PACKET_JOIN_ACCEPT) return false;
    out->yourId = r.U32();
    out->hostId = r.U32();
    size_t count = r.U8();
    // Zero is not a valid player id. The count is checked before it sizes the roster.
    if (!r.Ok() || out->yourId == 0 || out->hostId == 0 || count > SESSION_PLAYERS_MAX) return false;
    out->roster.resize(count);
    for (SessionRosterEntry& e : out->roster) {
        e.id = r.U32();
        if (!r.Ok() || e.id == 0 || !ReadName(r, e.name, SESSION_PLAYER_NAME_MAX)) return false;
    }
    return r.Remaining() == 0;
}

std::vector<uint8_t> WriteJoinRefuse(const SessionJoinRefuse& refuse) {
    return {SESSION_PACKET_JOIN_REFUSE, refuse.reason, refuse.detail};
}

bool ReadJoinRefuse(const uint8_t* data, size_t size, SessionJoinRefuse* out) {
    if (size != 3 || data[0] != SESSION_PACKET_JOIN_REFUSE) return false;
    // SESSION_REFUSED_NONE is rejected too, since a refusal must carry a reason. The detail byte
    // passes through unchecked.
    if (data[1] < SESSION_REFUSED_FULL || data[1] > SESSION_REFUSED_BY_HOST) return false;
    out->reason = (SessionRefusal)data[1];
    out->detail = data[2];
    return true;
}

std::vector<uint8_t> WritePlayerAdded(const SessionRosterEntry& entry) {
    std::vector<uint8_t> buffer(6 + SESSION_PLAYER_NAME_MAX);
    ByteWriter w(buffer.data(), buffer.size());
    w.U8(SESSION_PACKET_PLAYER_ADDED);
    w.U32(entry.id);
    WriteName(w, entry.name, SESSION_PLAYER_NAME_MAX);
    return Finish(buffer, w);
}

bool ReadPlayerAdded(const uint8_t* data, size_t size, SessionRosterEntry* out) {
    ByteReader r(data, size);
    if (r.U8() != SESSION_PACKET_PLAYER_ADDED) return false;
    out->id = r.U32();
    if (!r.Ok() || out->id == 0) return false;
    return ReadName(r, out->name, SESSION_PLAYER_NAME_MAX) && r.Remaining() == 0;
}

std::vector<uint8_t> WritePlayerRemoved(uint32_t id) {
    std::vector<uint8_t> buffer(5);
    ByteWriter w(buffer.data(), buffer.size());
    w.U8(SESSION_PACKET_PLAYER_REMOVED);
    w.U32(id);
    return Finish(buffer, w);
}

bool ReadPlayerRemoved(const uint8_t* data, size_t size, uint32_t* id) {
    if (size != 5 || data[0] != SESSION_PACKET_PLAYER_REMOVED) return false;
    ByteReader r(data + 1, 4);
    *id = r.U32();
    return *id != 0;
}

std::vector<uint8_t> WriteDataPacket(const SessionDataHeader& header, const void* message, size_t size) {
    std::vector<uint8_t> buffer(SESSION_DATA_HEADER + size);
    ByteWriter w(buffer.data(), buffer.size());
    w.U8(SESSION_PACKET_DATA);
    w.U8(header.priority);
    w.U32(header.origin);
    w.U32(header.destination);
    w.U32(header.timeoutMs);
    if (size) w.Bytes(message, size);
    return Finish(buffer, w);
}

// Decodes the header only; the message is whatever follows it. Ids are not checked here, so zero
// can come through.
bool ReadDataHeader(const uint8_t* data, size_t size, SessionDataHeader* out) {
    ByteReader r(data, size);
    if (r.U8() != SESSION_PACKET_DATA) return false;
    out->priority = r.U8();
    out->origin = r.U32();
    out->destination = r.U32();
    out->timeoutMs = r.U32();
    return r.Ok() && out->priority <= SESSION_PRIORITY_LOW;
}

// DATA: type, priority, origin; PING and PONG: type, origin. The destination follows the origin.
static size_t OriginOffset(const uint8_t* packet) { return packet[0] == SESSION_PACKET_DATA ? 2 : 1; }

// Overwrites the origin and leaves the other bytes alone. Any type other than DATA is taken to
// have the ping layout, so callers must pass only DATA, PING or PONG.
void StampOrigin(uint8_t* packet, size_t size, uint32_t origin) {
    if (size < SESSION_DATA_HEADER) return;
    ByteWriter w(packet + OriginOffset(packet), 4);
    w.U32(origin);
}

uint32_t PacketDestination(const uint8_t* packet, size_t size) {
    if (size < SESSION_DATA_HEADER) return 0;
    // Skips the four-byte origin: the destination starts at byte 6 in DATA and at byte 5 in PING
    // and PONG.
    ByteReader r(packet + OriginOffset(packet) + 4, 4);
    return r.U32();
}

// Serves both PING and PONG, which differ only in the type byte. The size is fixed: one type byte
// and six 32-bit fields make 25.
std::vector<uint8_t> WritePing(SessionPacketType type, const SessionPing& ping) {
    std::vector<uint8_t> buffer(25);
    ByteWriter w(buffer.data(), buffer.size());
    w.U8(type);
    w.U32(ping.origin);
    w.U32(ping.destination);
    w.U32(ping.sentAt);
    w.U32(ping.hop.packetsSent);
    w.U32(ping.hop.packetsRetried);
    w.U32(ping.hop.packetsDropped);
    return Finish(buffer, w);
}

bool ReadPing(const uint8_t* data, size_t size, SessionPing* out) {
    if (size != 25 || (data[0] != SESSION_PACKET_PING && data[0] != SESSION_PACKET_PONG)) return false;
    ByteReader r(data + 1, size - 1);
    out->origin = r.U32();
    out->destination = r.U32();
    out->sentAt = r.U32();
    out->hop.packetsSent = r.U32();
    out->hop.packetsRetried = r.U32();
    out->hop.packetsDropped = r.U32();
    return r.Ok();
}

void StampHopFigures(uint8_t* packet, size_t size, const SessionHopFigures& hop) {
    if (size != 25) return;
    // The hop figures start after type, origin, destination and send time, 1 + 4 + 4 + 4 = 13, and
    // fill the last 12 bytes. Their order must match WritePing.
    ByteWriter w(packet + 13, 12);
    w.U32(hop.packetsSent);
    w.U32(hop.packetsRetried);
    w.U32(hop.packetsDropped);
}
