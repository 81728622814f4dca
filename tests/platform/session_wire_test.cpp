/*
 * Writes session packets, reads the same bytes back with the matching reader, and often changes
 * one byte or the length to see the packet refused, so the byte offsets used here are tied to the
 * wire layout. The forwarding test edits finished packets in place, as a host does when it passes
 * them on. The queue tests drive SendQueue with plain numbers for the time and the bytes in
 * flight, so they need no clock or socket.
 */
#include "platform/session/session_wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/session/send_queue.h"

namespace {

const SessionGuid kApp = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

TEST(SessionWire, AQueryIsPaddedAndTheAnswerNeverOutgrowsIt) {
    // Eight bytes more than a query needs, so the size check below shows that the writer returns
    // the fixed query size and not the capacity it was given.
    uint8_t query[SESSION_QUERY_SIZE + 8];
    ASSERT_EQ(WriteSessionQuery({kApp, 0xA1B2C3D4u}, query, sizeof query), SESSION_QUERY_SIZE);
    SessionQuery q;
    ASSERT_TRUE(ReadSessionQuery(query, SESSION_QUERY_SIZE, &q));
    EXPECT_EQ(q.nonce, 0xA1B2C3D4u);
    EXPECT_EQ(memcmp(q.application.bytes, kApp.bytes, 16), 0);
    // Refusing a query one byte short is what gives the size limit on the answer its worth:
    // whoever gets an answer has sent at least as many bytes.
    EXPECT_FALSE(ReadSessionQuery(query, SESSION_QUERY_SIZE - 1, &q));

    SessionAnswer a{};
    a.application = kApp;
    a.nonce = 7;
    a.info = {SESSION_ROLE_SERVER, 3, 6, {}};
    memset(a.info.name, 'n', SESSION_NAME_MAX);  // the longest name there is
    uint8_t answer[256];
    size_t size = WriteSessionAnswer(a, answer, sizeof answer);
    ASSERT_GT(size, 0u);
    EXPECT_LE(size, SESSION_QUERY_SIZE);
    SessionAnswer b{};
    ASSERT_TRUE(ReadSessionAnswer(answer, size, &b));
    EXPECT_EQ(b.info.role, SESSION_ROLE_SERVER);
    EXPECT_EQ(b.info.playerCount, 3);
    EXPECT_EQ(b.info.maxPlayers, 6);
    // The answer takes 28 bytes besides the name, so the packet's size gives the name's length; a
    // cut or padded name would fail here.
    EXPECT_EQ(std::string(b.info.name), std::string(size - 28, 'n'));
}

TEST(SessionWire, PacketsReadBackAndDamagedOnesAreRefused) {
    SessionJoinRequest request{SESSION_ROLE_CLIENT, "pilot", {1, 2, 3}};
    auto bytes = WriteJoinRequest(request);
    SessionJoinRequest r;
    ASSERT_TRUE(ReadJoinRequest(bytes.data(), bytes.size(), &r));
    EXPECT_EQ(r.role, SESSION_ROLE_CLIENT);
    EXPECT_STREQ(r.playerName, "pilot");
    EXPECT_EQ(r.connectData, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(ReadJoinRequest(bytes.data(), bytes.size() - 1, &r));  // data shorter than it says
    bytes.push_back(0);
    EXPECT_FALSE(ReadJoinRequest(bytes.data(), bytes.size(), &r));  // longer
    // Back to the valid length, so that the role in byte 1 is the only reason for the next
    // refusal.
    bytes.pop_back();
    bytes[1] = SESSION_ROLE_SERVER;  // a server never joins
    EXPECT_FALSE(ReadJoinRequest(bytes.data(), bytes.size(), &r));

    SessionJoinAccept accept{0x10002, 0x10001, {{0x10001, "host"}, {0x10002, "me"}}};
    bytes = WriteJoinAccept(accept);
    SessionJoinAccept a;
    ASSERT_TRUE(ReadJoinAccept(bytes.data(), bytes.size(), &a));
    ASSERT_EQ(a.roster.size(), 2u);
    EXPECT_STREQ(a.roster[1].name, "me");
    // Byte 9 is the roster count, after the packet kind and two four-byte ids.
    bytes[9] = 40;  // a roster longer than the packet
    EXPECT_FALSE(ReadJoinAccept(bytes.data(), bytes.size(), &a));

    // A name length past the end of the packet.
    std::vector<uint8_t> added = WritePlayerAdded({0x10003, "abc"});
    // Byte 5 is the name length, after the packet kind and the four-byte player id.
    added[5] = 200;
    SessionRosterEntry e;
    EXPECT_FALSE(ReadPlayerAdded(added.data(), added.size(), &e));

    const uint8_t refuse[] = {SESSION_PACKET_JOIN_REFUSE, 9, 0};  // no such reason
    SessionJoinRefuse f;
    EXPECT_FALSE(ReadJoinRefuse(refuse, sizeof refuse, &f));
}

TEST(SessionWire, AForwardingHostRewritesTheOriginOfEveryRoutedKind) {
    const char text[] = "hello";
    auto data = WriteDataPacket({SESSION_PRIORITY_HIGH, 5, 0x10003, 1000}, text, sizeof text);
    auto ping = WritePing(SESSION_PACKET_PONG, {5, 0x10003, 1234, {}});
    // Both packets are written with origin 5; the stamp must replace it and leave the destination
    // alone.
    for (auto* packet : {&data, &ping}) {
        StampOrigin(packet->data(), packet->size(), 0x10002);
        EXPECT_EQ(PacketDestination(packet->data(), packet->size()), 0x10003u);
    }
    SessionDataHeader h;
    ASSERT_TRUE(ReadDataHeader(data.data(), data.size(), &h));
    EXPECT_EQ(h.origin, 0x10002u);
    EXPECT_EQ(h.timeoutMs, 1000u);
    EXPECT_EQ(memcmp(data.data() + SESSION_DATA_HEADER, text, sizeof text), 0);
    StampHopFigures(ping.data(), ping.size(), {10, 2, 1});
    SessionPing p;
    ASSERT_TRUE(ReadPing(ping.data(), ping.size(), &p));
    EXPECT_EQ(p.origin, 0x10002u);
    EXPECT_EQ(p.sentAt, 1234u);
    EXPECT_EQ(p.hop.packetsSent, 10u);
    EXPECT_EQ(p.hop.packetsRetried, 2u);
    EXPECT_EQ(p.hop.packetsDropped, 1u);
}

// Every byte of the packet is the tag, so packet[0] tells which message left the queue. A deadline
// of 0 means none: DropExpired keeps such a message and NextDeadline passes over it.
QueuedMessage Message(uint8_t tag, SessionPriority priority, uint64_t deadline, size_t size = 100) {
    QueuedMessage m;
    m.packet.assign(size, tag);
    m.priority = priority;
    m.deadline = deadline;
    return m;
}

TEST(SendQueue, PriorityOrdersTheQueueAndTheWindowHoldsItBack) {
    SendQueue q;
    q.Push(Message(1, SESSION_PRIORITY_LOW, 0));
    q.Push(Message(2, SESSION_PRIORITY_NORMAL, 0));
    q.Push(Message(3, SESSION_PRIORITY_HIGH, 0));
    q.Push(Message(4, SESSION_PRIORITY_NORMAL, 0));
    std::string order;
    QueuedMessage m;
    while (q.PopReleasable(0, &m)) order += char('0' + m.packet[0]);
    // High goes first, then the two normal ones in the order they were pushed, then low.
    EXPECT_EQ(order, "3241");

    // Nothing leaves while it would overfill the window; a message larger than the window still
    // goes once nothing is in flight.
    q.Push(Message(5, SESSION_PRIORITY_NORMAL, 0, SESSION_WINDOW_BYTES + 1));
    q.Push(Message(6, SESSION_PRIORITY_LOW, 0));
    // One byte in flight holds the oversized message back, and the low one behind it does not
    // overtake it.
    EXPECT_FALSE(q.PopReleasable(1, &m));
    ASSERT_TRUE(q.PopReleasable(0, &m));
    EXPECT_EQ(m.packet[0], 5);
    // Message 6 has 100 bytes: with the window less 99 in flight it would end one byte over, with
    // the window less 100 it fills it exactly, which is allowed.
    EXPECT_FALSE(q.PopReleasable(SESSION_WINDOW_BYTES - 99, &m));
    EXPECT_TRUE(q.PopReleasable(SESSION_WINDOW_BYTES - 100, &m));
}

TEST(SendQueue, OnlyMessagesPastTheirDeadlineAreDroppedAndCounted) {
    SendQueue q;
    q.Push(Message(1, SESSION_PRIORITY_NORMAL, 1000));
    q.Push(Message(2, SESSION_PRIORITY_NORMAL, 0));
    q.Push(Message(3, SESSION_PRIORITY_HIGH, 1001));
    q.Push(Message(4, SESSION_PRIORITY_LOW, 999));
    EXPECT_EQ(q.NextDeadline(), 999u);
    uint32_t timedOut[3] = {};
    // A deadline equal to the current time has expired: 1000 and 999 go, 1001 and 0 stay. The
    // counts are indexed by priority.
    q.DropExpired(1000, timedOut);
    EXPECT_EQ(timedOut[SESSION_PRIORITY_NORMAL], 1u);
    EXPECT_EQ(timedOut[SESSION_PRIORITY_LOW], 1u);
    EXPECT_EQ(timedOut[SESSION_PRIORITY_HIGH], 0u);
    EXPECT_EQ(q.Size(), 2u);
    EXPECT_EQ(q.NextDeadline(), 1001u);
}

}  // namespace
