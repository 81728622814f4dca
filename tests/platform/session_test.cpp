// Sessions in one process on 127.0.0.1, each on a port the system picks.
#include "platform/session/session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Given to every Machine, so hosts and joiners here belong to one program. A session with another
// id is not answered, as AQueryRetriesUntilAHostComesUp shows.
const SessionGuid kApp = {{0x5a, 0x11, 0x7e, 0x00, 0x42, 0x13, 0x99, 0x01, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x10, 0x20}};
long long Now() { return (long long)(SessionClockUs() / 1000); }
long long MsSince(long long start) { return Now() - start; }
void SleepMs(int ms) { usleep(ms * 1000); }

// One session with the events it has handed out so far.
struct Machine {
    std::unique_ptr<Session> session;
    std::vector<SessionEvent> events;

    explicit Machine(SessionRole role) : session(std::make_unique<Session>(role, kApp)) {}

    // Moves the waiting events to the end of events, where they stay for the life of the Machine.
    // Growing the vector may move its elements, so pointers from Received hold only until the next
    // Drain.
    void Drain() {
        SessionEvent e;
        while (session->PollEvent(&e)) events.push_back(std::move(e));
    }
    // Polls until done holds or ms have gone by. It drains before each look, so done may count
    // events, and done is asked at least once even with no time given. Only this machine's events
    // are taken; what another Machine has waiting stays there until that one is drained.
    bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
        auto start = Now();
        for (;;) {
            Drain();
            if (done()) return true;
            if (MsSince(start) > ms) return false;
            session->Wait(5);
        }
    }
    // Counts since the Machine was made, not since the last call, so a test waits for running
    // totals.
    int Count(SessionEventType type) const {
        int n = 0;
        for (const SessionEvent& e : events) n += e.type == type;
        return n;
    }
    std::vector<const SessionEvent*> Received() const {
        std::vector<const SessionEvent*> out;
        for (const SessionEvent& e : events)
            if (e.type == SESSION_EVENT_RECEIVED) out.push_back(&e);
        return out;
    }
    // n is the total received so far: a second message is awaited with 2 even when the first was
    // already looked at.
    bool WaitReceived(size_t n, int ms = 5000) {
        return WaitFor([&] { return Received().size() >= n; }, ms);
    }
};

struct Refusing {
    // Join check given to the hosts. 0 lets the joiner in; another value refuses it and reaches it
    // as the detail. The name is looked at first, so banned gives 7 whatever the data. The size is
    // compared before the bytes, so shorter data is not read past its end.
    static uint8_t Check(void*, const char* name, const uint8_t* data, uint32_t size) {
        if (strcmp(name, "banned") == 0) return 7;
        return size == 3 && memcmp(data, "ok!", 3) == 0 ? 0 : 9;
    }
};

std::unique_ptr<Machine> Host(SessionRole role, int maxPlayers = 6, const char* name = "host") {
    auto m = std::make_unique<Machine>(role);
    EXPECT_TRUE(m->session->Host(name, "the session", maxPlayers, 0, "127.0.0.1", Refusing::Check, nullptr));
    return m;
}

// Queries the host and joins it; the join's end state.
SessionJoinState Join(Machine& m, uint16_t port, const char* name, const char* data = "ok!") {
    // A connect takes no address: it goes to the host that the query found, so the query has to be
    // answered first.
    if (!m.session->StartQuery("127.0.0.1", port)) return SESSION_JOIN_FAILED;
    SessionHostInfo info;
    if (!m.WaitFor([&] { return m.session->QueryState(&info) != SESSION_QUERY_PENDING; })) return SESSION_JOIN_FAILED;
    if (m.session->QueryState(&info) != SESSION_QUERY_ANSWERED) return SESSION_JOIN_FAILED;
    // Sent without the closing zero: ok! is the 3 bytes that Refusing::Check wants.
    if (!m.session->StartConnect(name, data, (uint32_t)strlen(data))) return SESSION_JOIN_FAILED;
    // The result is not looked at: after a time-out the state is still SESSION_JOIN_CONNECTING,
    // and both callers compare with the state they want.
    m.WaitFor([&] { return m.session->JoinState(nullptr, nullptr) != SESSION_JOIN_CONNECTING; });
    return m.session->JoinState(nullptr, nullptr);
}

std::unique_ptr<Machine> Joined(SessionRole role, uint16_t port, const char* name) {
    auto m = std::make_unique<Machine>(role);
    EXPECT_EQ(Join(*m, port, name), SESSION_JOIN_JOINED) << name;
    return m;
}

TEST(Session, TheQueryAnswersWithTheSessionAndIdsFollowTheJoins) {
    auto host = Host(SESSION_ROLE_PEER, 4);
    uint16_t port = host->session->Port();
    ASSERT_NE(port, 0);
    auto a = Joined(SESSION_ROLE_PEER, port, "alpha");

    Machine q(SESSION_ROLE_PEER);
    ASSERT_TRUE(q.session->StartQuery("127.0.0.1", port));
    SessionHostInfo info{};
    ASSERT_TRUE(q.WaitFor([&] { return q.session->QueryState(&info) == SESSION_QUERY_ANSWERED; }));
    EXPECT_EQ(info.role, SESSION_ROLE_PEER);
    // The host and alpha; the session that asks has not joined and is no player.
    EXPECT_EQ(info.playerCount, 2);
    EXPECT_EQ(info.maxPlayers, 4);
    EXPECT_STREQ(info.name, "the session");

    auto b = Joined(SESSION_ROLE_PEER, port, "bravo");
    // The host's own player is announced as well, so two joiners make three.
    ASSERT_TRUE(host->WaitFor([&] { return host->Count(SESSION_EVENT_PLAYER_CREATED) == 3; }));
    auto players = host->session->Players();
    ASSERT_EQ(players.size(), 3u);
    EXPECT_TRUE(players[0].local && players[0].host);
    EXPECT_STREQ(players[1].name, "alpha");
    EXPECT_STREQ(players[2].name, "bravo");
    EXPECT_NE(players[0].id, 0u);
    EXPECT_LT(players[0].id, players[1].id);
    EXPECT_LT(players[1].id, players[2].id);
    // An id means the same player on every machine, so the joiner's own view must match the host's
    // list.
    EXPECT_EQ(a->session->LocalId(), players[1].id);
    EXPECT_EQ(b->session->HostId(), players[0].id);

    // Every peer learns every player; a peer who left is gone for the others, and its id is never
    // given again.
    ASSERT_TRUE(a->WaitFor([&] { return a->session->Players().size() == 3; }));
    b->session->Close();
    ASSERT_TRUE(host->WaitFor([&] { return host->Count(SESSION_EVENT_PLAYER_DESTROYED) == 1; }));
    ASSERT_TRUE(a->WaitFor([&] { return a->session->Players().size() == 2; }));
    auto c = Joined(SESSION_ROLE_PEER, port, "charlie");
    // players is a copy from before bravo left, so this compares with the id that became free.
    EXPECT_GT(c->session->LocalId(), players[2].id);
}

TEST(Session, EachRefusalReachesTheJoinerAndLeavesNothingBehind) {
    // Two places, taken by the host itself and first. full must stay alive to hold its place.
    auto peerHost = Host(SESSION_ROLE_PEER, 2);
    auto server = Host(SESSION_ROLE_SERVER, 6);
    auto full = Joined(SESSION_ROLE_PEER, peerHost->session->Port(), "first");

    struct Case {
        const char* what;
        SessionRole role;
        Machine* host;
        const char* name;
        const char* data;
        SessionRefusal reason;
        uint8_t detail;
    };
    // The client at the peer host meets a full session too, yet must be told of the wrong mode, so
    // the mode counts before the places. Refusals the session makes itself have detail 0; those of
    // Refusing::Check carry its own number, 9 for the data and 7 for the name.
    const Case cases[] = {
        {"full session", SESSION_ROLE_PEER, peerHost.get(), "late", "ok!", SESSION_REFUSED_FULL, 0},
        {"client at a peer host", SESSION_ROLE_CLIENT, peerHost.get(), "c", "ok!", SESSION_REFUSED_WRONG_MODE, 0},
        {"peer at a server", SESSION_ROLE_PEER, server.get(), "p", "ok!", SESSION_REFUSED_WRONG_MODE, 0},
        {"host check, data", SESSION_ROLE_CLIENT, server.get(), "c", "no", SESSION_REFUSED_BY_HOST, 9},
        {"host check, no data", SESSION_ROLE_CLIENT, server.get(), "c", "", SESSION_REFUSED_BY_HOST, 9},
        {"host check, name", SESSION_ROLE_CLIENT, server.get(), "banned", "ok!", SESSION_REFUSED_BY_HOST, 7},
    };
    for (const Case& c : cases) {
        Machine joiner(c.role);
        ASSERT_EQ(Join(joiner, c.host->session->Port(), c.name, c.data), SESSION_JOIN_REFUSED) << c.what;
        SessionRefusal reason;
        uint8_t detail;
        joiner.session->JoinState(&reason, &detail);
        EXPECT_EQ(reason, c.reason) << c.what;
        EXPECT_EQ(detail, c.detail) << c.what;
        // Nothing of the joiner stays bound: its port can be hosted on again.
        uint16_t used = joiner.session->Port();
        // used was read before the close, and the next session hosts on that port at once, which
        // fails while the refused joiner still holds it.
        joiner.session->Close();
        Machine again(SESSION_ROLE_SERVER);
        EXPECT_TRUE(again.session->Host("again", "", 1, used, "127.0.0.1", nullptr, nullptr)) << c.what;
    }
    peerHost->Drain();
    server->Drain();
    // Refused joiners must not be in the lists: the host and first here, the server alone below.
    EXPECT_EQ(peerHost->session->Players().size(), 2u);
    EXPECT_EQ(server->session->Players().size(), 1u);
    // A server is accepted by its own kind of joiner.
    Joined(SESSION_ROLE_CLIENT, server->session->Port(), "client");
}

TEST(Session, APeerHostForwardsWithTheOriginAndEveryoneHearsSendToAll) {
    auto host = Host(SESSION_ROLE_PEER);
    uint16_t port = host->session->Port();
    auto a = Joined(SESSION_ROLE_PEER, port, "a");
    auto b = Joined(SESSION_ROLE_PEER, port, "b");
    ASSERT_TRUE(a->WaitFor([&] { return a->session->Players().size() == 3; }));
    uint32_t idA = a->session->LocalId(), idB = b->session->LocalId(), idHost = host->session->LocalId();

    // The 5 takes in the closing zero, so the receiver can compare the data as a string.
    ASSERT_TRUE(a->session->Send(idB, "to b", 5, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(a->session->Send(idHost, "to host", 8, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(b->WaitReceived(1));
    // The message came by way of the host, but names a as its sender.
    EXPECT_EQ(b->Received()[0]->playerId, idA);
    EXPECT_STREQ((const char*)b->Received()[0]->data.data(), "to b");
    ASSERT_TRUE(host->WaitReceived(1));
    EXPECT_EQ(host->Received()[0]->playerId, idA);
    // The message for b passed through the host earlier and must not appear among the host's own,
    // so this one comes first.
    EXPECT_STREQ((const char*)host->Received()[0]->data.data(), "to host");

    ASSERT_TRUE(b->session->SendToAll("all", 4, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(a->WaitReceived(1));
    ASSERT_TRUE(host->WaitReceived(2));
    EXPECT_EQ(a->Received()[0]->playerId, idB);
    EXPECT_EQ(host->Received()[1]->playerId, idB);
    b->Drain();
    EXPECT_EQ(b->Received().size(), 1u);  // not back to the sender

    // A message longer than the receivers take is cut there.
    std::vector<uint8_t> big(20000);
    // 7 and 256 have no common factor, so the values repeat only after 256 bytes, and a piece that
    // is missing or out of place shows up unless it is shifted by a multiple of that.
    for (size_t i = 0; i < big.size(); ++i) big[i] = (uint8_t)(i * 7);
    // Sending takes up to SESSION_SEND_MAX, more than the SESSION_MESSAGE_MAX that a receiver
    // keeps, so the call succeeds and the cut happens on the other side.
    ASSERT_TRUE(host->session->Send(idA, big.data(), (uint32_t)big.size(), SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(a->WaitReceived(2));
    const auto& cut = a->Received()[1]->data;
    ASSERT_EQ(cut.size(), SESSION_MESSAGE_MAX);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), big.begin()));

    EXPECT_FALSE(a->session->Send(0x7777, "x", 1, SESSION_PRIORITY_NORMAL, 0));  // nobody has that id
    std::vector<uint8_t> huge(SESSION_SEND_MAX + 1);
    EXPECT_FALSE(a->session->Send(idB, huge.data(), (uint32_t)huge.size(), SESSION_PRIORITY_NORMAL, 0));
}

TEST(Session, AClientReachesTheServerWhateverIdItNamesAndTheServerNeverForwards) {
    auto server = Host(SESSION_ROLE_SERVER);
    uint16_t port = server->session->Port();
    auto a = Joined(SESSION_ROLE_CLIENT, port, "a");
    auto b = Joined(SESSION_ROLE_CLIENT, port, "b");
    ASSERT_TRUE(server->WaitFor([&] { return server->session->Players().size() == 3; }));

    // A client has one link, to its server, so the id does not choose a receiver; a peer is
    // refused for the unknown id 0x7777.
    ASSERT_TRUE(a->session->Send(b->session->LocalId(), "for b", 6, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(a->session->Send(0x7777, "anyone", 7, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(server->WaitReceived(2));
    EXPECT_STREQ((const char*)server->Received()[0]->data.data(), "for b");
    EXPECT_EQ(server->Received()[1]->playerId, a->session->LocalId());

    ASSERT_TRUE(server->session->SendToAll("hi", 3, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(a->WaitReceived(1));
    ASSERT_TRUE(b->WaitReceived(1));
    EXPECT_EQ(b->Received()[0]->playerId, server->session->LocalId());
    // The message named for b was sent earlier, so a server that forwarded it would have put it
    // ahead of hi here.
    EXPECT_STREQ((const char*)b->Received()[0]->data.data(), "hi");
}

TEST(Session, TheHostLeavingEndsTheSessionForTheOthers) {
    auto host = Host(SESSION_ROLE_PEER);
    uint16_t port = host->session->Port();
    auto a = Joined(SESSION_ROLE_PEER, port, "a");
    auto b = Joined(SESSION_ROLE_PEER, port, "b");
    uint32_t idHost = host->session->LocalId();
    host->session->Close();
    // No other peer takes over as host: both get one end event, the player list empties and sends
    // fail.
    EXPECT_TRUE(a->WaitFor([&] { return a->Count(SESSION_EVENT_ENDED) == 1; }));
    EXPECT_TRUE(b->WaitFor([&] { return b->Count(SESSION_EVENT_ENDED) == 1; }));
    EXPECT_TRUE(a->session->Players().empty());
    EXPECT_FALSE(a->session->Send(idHost, "x", 1, SESSION_PRIORITY_NORMAL, 0));
}

TEST(Session, AQueryRetriesUntilAHostComesUp) {
    // A host of another game holds the port meanwhile: it answers nothing of ours.
    const SessionGuid otherGame = {{9, 9, 9}};
    auto other = std::make_unique<Session>(SESSION_ROLE_SERVER, otherGame);
    ASSERT_TRUE(other->Host("other", "other game", 6, 0, "127.0.0.1", nullptr, nullptr));
    uint16_t port = other->Port();
    Machine q(SESSION_ROLE_CLIENT);
    auto start = Now();
    ASSERT_TRUE(q.session->StartQuery("127.0.0.1", port));
    // Longer than one interval, so the first question and at least one more have gone to the wrong
    // host.
    SleepMs(SESSION_QUERY_INTERVAL_MS + 200);
    EXPECT_EQ(q.session->QueryState(nullptr), SESSION_QUERY_PENDING);
    // Has to free the port before late can host on it.
    other->Close();
    Machine late(SESSION_ROLE_SERVER);
    ASSERT_TRUE(late.session->Host("late", "second try", 6, port, "127.0.0.1", nullptr, nullptr));
    SessionHostInfo info{};
    ASSERT_TRUE(q.WaitFor([&] { return q.session->QueryState(&info) != SESSION_QUERY_PENDING; }));
    EXPECT_EQ(q.session->QueryState(&info), SESSION_QUERY_ANSWERED);
    EXPECT_STREQ(info.name, "second try");
    // Counted from the first question: the time spent on the other host belongs to the same query.
    EXPECT_LT(MsSince(start), (long long)SESSION_QUERY_TIME_MS);
    EXPECT_FALSE(q.session->StartQuery("127.0.0.1", port));  // one query per session
    ASSERT_TRUE(q.session->StartConnect("c", "ok!", 3));
    ASSERT_TRUE(q.WaitFor([&] { return q.session->JoinState(nullptr, nullptr) == SESSION_JOIN_JOINED; }));
}

// A session whose service thread stops answering: the window toward it fills, a message with a
// time-out behind it is dropped in time and counted once, one without a time-out waits and arrives.
TEST(Session, AMessageQueuedPastItsTimeOutIsDroppedAndCountedOnce) {
    auto host = Host(SESSION_ROLE_PEER);
    auto a = Joined(SESSION_ROLE_PEER, host->session->Port(), "a");
    uint32_t idA = a->session->LocalId();
    ASSERT_TRUE(host->WaitFor([&] { return host->session->Players().size() == 2; }));

    a->session->PauseServiceForTest(true);
    std::vector<uint8_t> filler(1000, 0xF1);
    SessionStats st{};
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(host->session->Send(idA, filler.data(), (uint32_t)filler.size(), SESSION_PRIORITY_NORMAL, 0));
    // Both must hold before the timed message goes in: bytes in flight that nobody acknowledges
    // and messages stuck behind them. Otherwise it could leave at once and would not time out.
    ASSERT_TRUE(host->WaitFor([&] {
        host->session->GetStats(idA, &st);
        return st.messagesQueued > 0 && st.bytesInFlight > 0;
    }));
    uint32_t timedOutBefore = st.messagesTimedOut[SESSION_PRIORITY_NORMAL];
    auto sent = Now();
    ASSERT_TRUE(host->session->Send(idA, "late", 5, SESSION_PRIORITY_NORMAL, 1000));
    ASSERT_TRUE(host->session->Send(idA, "kept", 5, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(host->WaitFor([&] {
        host->session->GetStats(idA, &st);
        return st.messagesTimedOut[SESSION_PRIORITY_NORMAL] != timedOutBefore;
    }));
    long long dropped = MsSince(sent);
    // A tenth of the 1000 ms either way: neither dropped early nor left until the link itself is
    // given up.
    EXPECT_GE(dropped, 900);
    EXPECT_LE(dropped, 1100);
    EXPECT_EQ(st.messagesTimedOut[SESSION_PRIORITY_NORMAL], timedOutBefore + 1);

    // Keeps the pause going past the drop, so that a second count for the same message would show.
    // The whole pause has to stay below the time after which a silent peer is given up.
    SleepMs(300);
    a->session->PauseServiceForTest(false);
    ASSERT_TRUE(a->WaitReceived(41, 8000));
    auto received = a->Received();
    EXPECT_STREQ((const char*)received.back()->data.data(), "kept");
    // The fillers hold no zero, but the comparison ends at their first byte, 0xF1, which differs
    // from the l of late.
    for (const SessionEvent* e : received) EXPECT_STRNE((const char*)e->data.data(), "late");
    host->session->GetStats(idA, &st);
    EXPECT_EQ(st.messagesTimedOut[SESSION_PRIORITY_NORMAL], timedOutBefore + 1);
    EXPECT_GT(st.packetsRetried, 0u);  // the pause left acknowledgements missing
    // The 40 fillers and kept; the dropped message does not count as sent.
    EXPECT_EQ(st.messagesSent[SESSION_PRIORITY_NORMAL], 41u);
}

TEST(Session, APeerThatStopsAnsweringIsGoneWithinEightSeconds) {
    auto host = Host(SESSION_ROLE_PEER);
    auto a = Joined(SESSION_ROLE_PEER, host->session->Port(), "a");
    auto b = Joined(SESSION_ROLE_PEER, host->session->Port(), "b");
    ASSERT_TRUE(host->WaitFor([&] { return host->session->Players().size() == 3; }));
    uint32_t idA = a->session->LocalId();
    // Goes silent without closing, so no goodbye reaches the host and the silence itself must be
    // noticed.
    a->session->PauseServiceForTest(true);
    auto start = Now();
    // Waits longer than the 8500 ms allowed below, so a host that is a little slow fails there
    // with its time.
    ASSERT_TRUE(host->WaitFor([&] { return host->Count(SESSION_EVENT_PLAYER_DESTROYED) == 1; }, 9000));
    EXPECT_LE(MsSince(start), 8500);
    for (const SessionEvent& e : host->events) {
        if (e.type == SESSION_EVENT_PLAYER_DESTROYED) {
            EXPECT_EQ(e.playerId, idA);
        }
    }
    EXPECT_TRUE(b->WaitFor([&] { return b->session->Players().size() == 2; }));
    EXPECT_FALSE(host->session->FindPlayer(idA, nullptr));
}

TEST(Session, FiguresTowardAPlayerCoverTheWayThroughTheHost) {
    auto host = Host(SESSION_ROLE_PEER);
    auto a = Joined(SESSION_ROLE_PEER, host->session->Port(), "a");
    auto b = Joined(SESSION_ROLE_PEER, host->session->Port(), "b");
    ASSERT_TRUE(a->WaitFor([&] { return a->session->Players().size() == 3; }));
    uint32_t idB = b->session->LocalId();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(a->session->Send(idB, "m", 2, SESSION_PRIORITY_HIGH, 0));
    SessionStats st{};
    // The first ping goes out as the player appears; its answer comes back through the host.
    ASSERT_TRUE(a->WaitFor([&] { return a->session->GetStats(idB, &st) && st.roundTripMs > 0; }, 3000));
    ASSERT_TRUE(b->WaitReceived(10));
    // Not checked in itself: it gives the last acknowledgements time to come in, so the figures
    // below have settled.
    a->WaitFor([&] { return a->session->GetStats(idB, &st) && st.bytesInFlight == 0; });
    EXPECT_EQ(st.messagesSent[SESSION_PRIORITY_HIGH], 10u);
    EXPECT_EQ(st.messagesTimedOut[SESSION_PRIORITY_HIGH], 0u);
    EXPECT_GE(st.packetsSent, 10u);
    EXPECT_EQ(st.packetsDropped, 0u);
    EXPECT_FALSE(a->session->GetStats(a->session->LocalId(), &st));

    // A client's figures are those of its server link, whatever id it asks about.
    auto server = Host(SESSION_ROLE_SERVER);
    auto c = Joined(SESSION_ROLE_CLIENT, server->session->Port(), "c");
    ASSERT_TRUE(c->session->GetStats(0x7777, &st));
}

}  // namespace
