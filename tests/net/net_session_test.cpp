// Sessions of the game in one process on 127.0.0.1, on ports the system picks. A join blocks its
// caller until the host's table arrives, so while one player joins, a helper thread runs the frame
// step of the players already there, as their own main threads would.
#include "net/net_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/ban_list.h"
#include "net/net_lock.h"
#include "net/net_version.h"
#include "platform/os/command_line.h"
#include "platform/window/window.h"
#include "robot/net_interp.h"

namespace {

const char kIdentity[12] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B'};

long long NowMs() { return (long long)(SessionClockUs() / 1000); }

struct Change {
    uint8_t change;
    uint32_t playerId;
    std::string name;
};

struct Message {
    uint32_t senderId;
    std::vector<uint8_t> bytes;
};

// One machine: the game's session with what it handed over to the game.
struct Player {
    NetSession own;
    NetSession* session = &own;
    std::vector<Change> changes;
    std::vector<Message> messages;

    explicit Player(NetSession* s = nullptr) {
        if (s) session = s;
        session->receiver = {this, OnChange, OnMessage};
    }
    ~Player() { session->Close(); }

    static void OnChange(void* context, uint8_t change, uint32_t id, const char* name) {
        static_cast<Player*>(context)->changes.push_back({change, id, name ? name : ""});
    }
    static void OnMessage(void* context, uint32_t sender, const uint8_t* m, uint32_t size) {
        static_cast<Player*>(context)->messages.push_back({sender, std::vector<uint8_t>(m, m + size)});
    }

    std::vector<std::string> Table() const {
        std::vector<std::string> t;
        for (uint32_t i = 0; i < session->playerCount; ++i) t.push_back(session->players[i].name);
        return t;
    }
    int Count(uint8_t change) const {
        int n = 0;
        for (const Change& c : changes) n += c.change == change;
        return n;
    }
};

// Runs the frame step of the players on a thread of its own while it lives.
class Pump {
public:
    explicit Pump(std::vector<Player*> players) : players_(std::move(players)), thread_([this] { Run(); }) {}
    ~Pump() {
        stop_ = true;
        thread_.join();
    }

private:
    void Run() {
        while (!stop_) {
            for (Player* p : players_) p->session->ProcessEvents();
            usleep(2000);
        }
    }
    std::vector<Player*> players_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs every player's frame step until done, on the test's thread.
bool Settle(const std::vector<Player*>& players, const std::function<bool()>& done, int ms = 5000) {
    long long end = NowMs() + ms;
    for (;;) {
        for (Player* p : players) p->session->ProcessEvents();
        if (done()) return true;
        if (NowMs() > end) return false;
        usleep(2000);
    }
}

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCriticalSection(&g_NetLock);
        saved_ = g_NetPlayState;
    }
    void TearDown() override {
        g_NetSession.Close();
        g_NetSession.receiver = {};
        g_NetPlayState = saved_;
        memset(g_BanList, 0, sizeof g_BanList);
        DeleteCriticalSection(&g_NetLock);
    }

    bool Host(Player& p, uint8_t mode, short maxPlayers = 6, const char* name = "host") {
        if (!p.session->Create(mode)) return false;
        p.session->port = 0;
        snprintf(p.session->bindAddress, sizeof p.session->bindAddress, "127.0.0.1");
        p.session->isHost = 1;
        return p.session->Host(name, "test session", maxPlayers, false) &&
               Settle({&p}, [&] { return p.session->playerCount == 1; });
    }

    uint16_t PortOf(Player& host) { return host.session->Layer()->Port(); }

    // Joins while the players already there run their frames.
    bool Join(Player& p, uint8_t mode, uint16_t port, const char* name, std::vector<Player*> others,
              const char* version = NET_VERSION, const char* identity = kIdentity) {
        if (!p.session->Create(mode)) return false;
        p.session->port = port;
        p.session->isHost = 0;
        Pump pump(std::move(others));
        return p.session->Join("127.0.0.1", name, identity, version);
    }

    NetPlayState saved_;
};

TEST_F(NetSessionTest, EveryRefusalEndsTheJoinCleanly) {
    Player none;
    EXPECT_FALSE(none.session->Create(4));  // no such connection type: nothing is left made
    EXPECT_EQ(none.session->Layer(), nullptr);
    Player host, server;
    ASSERT_TRUE(Host(host, CONNECTION_PEER, 2));
    ASSERT_TRUE(Host(server, CONNECTION_SERVER, 6));
    Player first;
    ASSERT_TRUE(Join(first, CONNECTION_PEER, PortOf(host), "first", {&host}));
    memcpy(g_BanList[0].address, "BADBADBADBAD", 12);
    snprintf(g_BanList[0].name, sizeof g_BanList[0].name, "bad");

    struct Case {
        const char* what;
        uint8_t mode;
        Player* host;
        const char* version;
        const char* identity;
        SessionRefusal reason;
        uint8_t detail;
    };
    const Case cases[] = {
        {"another version", CONNECTION_CLIENT, &server, "0.05E", kIdentity, SESSION_REFUSED_BY_HOST, NET_REFUSED_VERSION},
        {"a banned identity", CONNECTION_CLIENT, &server, NET_VERSION, "BADBADBADBAD", SESSION_REFUSED_BY_HOST,
         NET_REFUSED_BANNED},
        {"a full session", CONNECTION_PEER, &host, NET_VERSION, kIdentity, SESSION_REFUSED_FULL, 0},
        {"a client at a peer host", CONNECTION_CLIENT, &host, NET_VERSION, kIdentity, SESSION_REFUSED_WRONG_MODE, 0},
        {"a peer at a server", CONNECTION_PEER, &server, NET_VERSION, kIdentity, SESSION_REFUSED_WRONG_MODE, 0},
    };
    for (const Case& c : cases) {
        Player joiner;
        EXPECT_FALSE(Join(joiner, c.mode, PortOf(*c.host), "late", {&host, &first, &server}, c.version, c.identity))
            << c.what;
        EXPECT_EQ(joiner.session->refusal, c.reason) << c.what;
        EXPECT_EQ(joiner.session->refusalDetail, c.detail) << c.what;
        EXPECT_EQ(joiner.session->Layer(), nullptr) << c.what;
    }

    // Connect data missing or shorter than 18 bytes, as another program could send it.
    for (uint32_t size : {0u, 17u}) {
        Session raw(SESSION_ROLE_CLIENT, NET_APPLICATION_GUID);
        ASSERT_TRUE(raw.StartQuery("127.0.0.1", PortOf(server)));
        while (raw.QueryState(nullptr) == SESSION_QUERY_PENDING) raw.Wait(10);
        uint8_t data[18] = {};
        memcpy(data, kIdentity, 12);
        memcpy(data + 12, NET_VERSION, 5);
        ASSERT_TRUE(raw.StartConnect("raw", data, size));
        while (raw.JoinState(nullptr, nullptr) == SESSION_JOIN_CONNECTING) raw.Wait(10);
        SessionRefusal reason;
        uint8_t detail;
        EXPECT_EQ(raw.JoinState(&reason, &detail), SESSION_JOIN_REFUSED) << size;
        EXPECT_EQ(detail, NET_REFUSED_NO_CONNECT_DATA) << size;
    }
    Settle({&host, &server}, [] { return true; });
    EXPECT_EQ(host.session->playerCount, 2u);
    EXPECT_EQ(server.session->playerCount, 1u);
    EXPECT_EQ(server.Count(SESSION_CHANGE_JOINED), 1);  // its own player only
}

TEST_F(NetSessionTest, SixPlayersShareOneTableInJoinOrderAndLeavesKeepIt) {
    Player host;
    ASSERT_TRUE(Host(host, CONNECTION_PEER, 6));
    const char* names[] = {"host", "p1", "p2", "p3", "p4", "p5"};
    std::vector<std::unique_ptr<Player>> joiners;
    std::vector<Player*> everyone = {&host};
    for (int i = 1; i < 6; ++i) {
        joiners.push_back(std::make_unique<Player>());
        ASSERT_TRUE(Join(*joiners.back(), CONNECTION_PEER, PortOf(host), names[i], everyone)) << names[i];
        everyone.push_back(joiners.back().get());
    }
    auto allSix = [&] {
        for (Player* p : everyone)
            if (p->session->playerCount != 6) return false;
        return true;
    };
    ASSERT_TRUE(Settle(everyone, allSix));
    for (int slot = 0; slot < 6; ++slot) {
        Player* p = everyone[slot];
        EXPECT_EQ(p->Table(), std::vector<std::string>(names, names + 6)) << slot;
        EXPECT_EQ(p->session->localSlot, slot);
        EXPECT_EQ(p->session->localId, host.session->players[slot].id);
        EXPECT_EQ(p->session->hostSlot, 0);
        EXPECT_EQ(p->session->hostId, host.session->localId);
        EXPECT_EQ(p->session->isHost, slot == 0 ? 1u : 0u);
        // Each machine heard of the joins after its own, and of its own.
        EXPECT_EQ(p->Count(SESSION_CHANGE_JOINED), slot == 0 ? 6 : 6 - slot) << slot;
    }
    for (int slot = 1; slot < 6; ++slot) EXPECT_LT(host.session->players[slot - 1].id, host.session->players[slot].id);

    Player seventh;
    EXPECT_FALSE(Join(seventh, CONNECTION_PEER, PortOf(host), "p6", everyone));
    EXPECT_EQ(seventh.session->refusal, SESSION_REFUSED_FULL);

    // p2 leaves: everybody keeps the others in their order, with their slots moved up.
    uint32_t leaving = joiners[1]->session->localId;
    joiners[1]->session->Close();
    everyone.erase(everyone.begin() + 2);
    ASSERT_TRUE(Settle(everyone, [&] {
        for (Player* p : everyone)
            if (p->session->playerCount != 5) return false;
        return true;
    }, 9000));
    const std::vector<std::string> five = {"host", "p1", "p3", "p4", "p5"};
    for (size_t i = 0; i < everyone.size(); ++i) {
        EXPECT_EQ(everyone[i]->Table(), five) << i;
        EXPECT_EQ(everyone[i]->session->localSlot, (short)i);
        const Change& last = everyone[i]->changes.back();
        EXPECT_EQ(last.change, SESSION_CHANGE_LEFT);
        EXPECT_EQ(last.playerId, leaving);
        EXPECT_EQ(last.name, "p2");
    }

    // p2 comes back: a new id, so it is the last in the table.
    Player back;
    ASSERT_TRUE(Join(back, CONNECTION_PEER, PortOf(host), "p2", everyone));
    everyone.push_back(&back);
    ASSERT_TRUE(Settle(everyone, allSix));
    for (Player* p : everyone) EXPECT_EQ(p->Table(), (std::vector<std::string>{"host", "p1", "p3", "p4", "p5", "p2"}));
    EXPECT_EQ(back.session->localSlot, 5);
}

TEST_F(NetSessionTest, MessagesReachTheDispatcherAndTheClientsReachTheServer) {
    Player server, a, b;
    ASSERT_TRUE(Host(server, CONNECTION_SERVER));
    // Alone, SendToAll sends nothing and succeeds.
    EXPECT_TRUE(server.session->SendToAll("\x01x", 2, true, 0, 0));
    ASSERT_TRUE(Join(a, CONNECTION_CLIENT, PortOf(server), "a", {&server}));
    ASSERT_TRUE(Join(b, CONNECTION_CLIENT, PortOf(server), "b", {&server, &a}));
    std::vector<Player*> all = {&server, &a, &b};
    ASSERT_TRUE(Settle(all, [&] { return a.session->playerCount == 3; }));

    // A client's send reaches the server whatever id it names.
    EXPECT_TRUE(a.session->SendTo(b.session->localId, "\x03to b", 6, true, 0, 0));
    EXPECT_TRUE(a.session->SendTo(0xDEADBEEF, "\x03nobody", 8, true, 0, 1000));
    ASSERT_TRUE(Settle(all, [&] { return server.messages.size() == 2; }));
    EXPECT_EQ(server.messages[0].senderId, a.session->localId);
    EXPECT_STREQ((const char*)server.messages[1].bytes.data(), "\x03nobody");
    EXPECT_TRUE(b.messages.empty());  // the server forwards nothing itself

    // The dispatcher gets at most 16,384 bytes of a longer message.
    std::vector<uint8_t> big(20000, 0x37);
    EXPECT_TRUE(server.session->SendToAll(big.data(), (uint32_t)big.size(), true, 0, 0));
    ASSERT_TRUE(Settle(all, [&] { return a.messages.size() == 1 && b.messages.size() == 1; }));
    EXPECT_EQ(a.messages[0].bytes.size(), 16384u);
    EXPECT_EQ(a.messages[0].senderId, server.session->localId);

    NetConnectionInfo info;
    memset(&info, 0xFF, sizeof info);
    EXPECT_FALSE(server.session->GetConnectionInfo(0xDEADBEEF, &info));
    EXPECT_EQ(info.roundTripLatencyMs, 0u);
    EXPECT_NE(server.session->errorText[0], 0);
    ASSERT_TRUE(server.session->GetConnectionInfo(a.session->localId, &info));
    EXPECT_GE(info.messagesTransmittedNormalPriority, 2u);  // the tables and the big message
    EXPECT_EQ(info.packetsSentNonGuaranteed, 0u);
}

TEST_F(NetSessionTest, TheTableIsTakenOnlyFromTheHostAndOnlyWhenSound) {
    Player host, a, b;
    ASSERT_TRUE(Host(host, CONNECTION_PEER));
    ASSERT_TRUE(Join(a, CONNECTION_PEER, PortOf(host), "a", {&host}));
    ASSERT_TRUE(Join(b, CONNECTION_PEER, PortOf(host), "b", {&host, &a}));
    std::vector<Player*> all = {&host, &a, &b};
    ASSERT_TRUE(Settle(all, [&] { return a.session->playerCount == 3; }));
    const auto table = b.Table();
    const size_t changes = b.changes.size();

    // A table from a peer (forwarded by the host with the peer's id) and a broken one from the host.
    NetSystemMessage m{};
    m.change = SESSION_CHANGE_LEFT;
    m.playerId = host.session->localId;
    m.playerCount = 1;
    m.hostId = a.session->localId;
    m.players[0] = {a.session->localId, "a"};
    uint8_t bytes[NET_SYSTEM_MESSAGE_SIZE];
    ASSERT_EQ(PackMessage(m, bytes, sizeof bytes), (size_t)NET_SYSTEM_MESSAGE_SIZE);
    ASSERT_TRUE(a.session->SendTo(b.session->localId, bytes, sizeof bytes, true, 0, 0));
    ASSERT_TRUE(a.session->SendTo(b.session->localId, "\x05" "after", 7, true, 0, 0));
    bytes[6] = 7;  // seven players
    ASSERT_TRUE(host.session->Layer()->Send(b.session->localId, bytes, sizeof bytes, SESSION_PRIORITY_NORMAL, 0));
    ASSERT_TRUE(host.session->SendTo(b.session->localId, "\x05" "after", 7, true, 0, 0));
    // Each sender's messages arrive in order: once both followers are in, both tables were seen.
    ASSERT_TRUE(Settle(all, [&] { return b.messages.size() == 2; }));
    EXPECT_EQ(b.Table(), table);
    EXPECT_EQ(b.changes.size(), changes);
    EXPECT_EQ(b.session->playerCount, 3u);
}

TEST_F(NetSessionTest, OnlyTheGamesOwnSessionWritesWhatTheRobotsRead) {
    Player host(&g_NetSession), other;
    ASSERT_TRUE(Host(host, CONNECTION_PEER));
    ASSERT_TRUE(Join(other, CONNECTION_PEER, PortOf(host), "other", {&host}));
    ASSERT_TRUE(Settle({&host, &other}, [&] { return host.session->playerCount == 2; }));
    EXPECT_EQ(g_NetPlayState.playerCount, 2u);
    EXPECT_EQ(g_NetPlayState.isHost, 1);
    EXPECT_EQ(g_NetPlayState.localSlot, 0);
    EXPECT_EQ(g_NetPlayState.playerIds[1], other.session->localId);
    EXPECT_STREQ(g_NetPlayState.playerNames[1], "other");
    EXPECT_EQ(g_NetPlayState.hostId, host.session->localId);

    // The joiner's own table moves nothing there; the host's session ending clears it.
    other.session->Close();
    ASSERT_TRUE(Settle({&host}, [&] { return host.session->playerCount == 1; }, 9000));
    EXPECT_EQ(g_NetPlayState.playerCount, 1u);
    g_NetSession.Close();
    EXPECT_EQ(g_NetPlayState.playerCount, 0u);
    EXPECT_EQ(g_NetPlayState.playerIds[0], 0u);
}

TEST_F(NetSessionTest, TheHostLeavingEndsTheSessionForTheOthers) {
    Player host, a, b;
    ASSERT_TRUE(Host(host, CONNECTION_PEER));
    ASSERT_TRUE(Join(a, CONNECTION_PEER, PortOf(host), "a", {&host}));
    ASSERT_TRUE(Join(b, CONNECTION_PEER, PortOf(host), "b", {&host, &a}));
    host.session->Close();
    ASSERT_TRUE(Settle({&a, &b}, [&] {
        return a.Count(SESSION_CHANGE_TERMINATED) == 1 && b.Count(SESSION_CHANGE_TERMINATED) == 1;
    }));
    EXPECT_EQ(a.changes.back().playerId, 0u);
}

// A port held by a session of another game: nothing there answers this game's query, and no other
// test can take the port meanwhile.
class SilentPort {
public:
    SilentPort() : session_(SESSION_ROLE_SERVER, SessionGuid{{1}}) {
        session_.Host("other", "another game", 6, 0, "127.0.0.1", nullptr, nullptr);
    }
    uint16_t Port() const { return session_.Port(); }

private:
    Session session_;
};

TEST_F(NetSessionTest, AJoinToASilentPortGivesUpAfterTheQueryTime) {
    SilentPort silent;
    uint16_t port = silent.Port();
    ASSERT_NE(port, 0);
    Player p;
    long long start = NowMs();
    EXPECT_FALSE(Join(p, CONNECTION_PEER, port, "p", {}));
    long long took = NowMs() - start;
    EXPECT_GE(took, 4500);
    EXPECT_LT(took, 5500);
    EXPECT_EQ(p.session->Layer(), nullptr);
    EXPECT_EQ(p.session->refusal, SESSION_REFUSED_NONE);
}

TEST_F(NetSessionTest, ClosingTheWindowDuringAJoinEndsItAndKeepsTheQuit) {
    SilentPort silent;
    uint16_t port = silent.Port();
    Player p;
    PostQuitMessage(0);
    long long start = NowMs();
    EXPECT_FALSE(Join(p, CONNECTION_PEER, port, "p", {}));
    EXPECT_LT(NowMs() - start, 1000);
    EXPECT_EQ(p.session->Layer(), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
}

TEST(NetSessionPort, TheOptionSetsThePortAndAnythingElseLeavesTheDefault) {
    const struct {
        std::vector<std::string> args;
        uint16_t port;
    } cases[] = {
        {{"game"}, SESSION_DEFAULT_PORT},
        {{"game", "-win", "-port", "40123"}, 40123},
        {{"game", "-port", "0"}, SESSION_DEFAULT_PORT},
        {{"game", "-port", "65536"}, SESSION_DEFAULT_PORT},
        {{"game", "-port", "12ab"}, SESSION_DEFAULT_PORT},
        {{"game", "-port"}, SESSION_DEFAULT_PORT},
    };
    const std::vector<std::string> saved = CommandLineArgs();
    for (const auto& c : cases) {
        SetCommandLineArgs(c.args);
        EXPECT_EQ(NetSessionPortOption(), c.port) << c.args.back();
    }
    SetCommandLineArgs(saved);
}

}  // namespace
