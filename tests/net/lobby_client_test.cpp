// The lobby client against a fake server on 127.0.0.1: what it sends for the session, how it takes
// good and garbled replies, the minute between entry updates, the score reports, and the workers
// ended at once when network play is left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/net/lobby_session_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/test_support.h"

namespace {

// Runs the client's calls against the fake server and judges them by the request targets it
// recorded and by the globals the client leaves behind. Registering and fetching return their
// result directly, while entry updates and score uploads run on worker threads, so those tests
// wait for a done flag or a request count before they look. A manual clock moves the time between
// updates without waiting, and held replies keep a worker busy as long as a test needs. The digit
// after the question mark chooses the request: 1 registers, 2 lists, 3 updates.
const std::string kLobbyPath = "/vorlans/cgi/IpManage2.pl?";
const std::string kScorePath = "/vorlans/cgi/UpdateScore.pl?";

class LobbyClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Listening()); }

    // More than n requests also satisfy this, so an exact number still needs a check of
    // Requests().
    bool WaitForRequests(int n) {
        return WaitFor([&] { return server.Requests() >= n; });
    }

    FakeHttpServer server;
    // Declared after the server because it takes the server's address. Members are destroyed in
    // reverse order, so the session ends the workers while the server still exists.
    LobbySessionState session{server.Address()};
};

TEST_F(LobbyClientTest, RegistrationSendsTheSessionAndNeedsAnAnswerOfTheLobby) {
    struct Case {
        int status;
        const char* body;
        bool registered;
    } cases[] = {{200, "OK\n", true}, {500, "OK\n", false}, {200, "ERROR\n", false}, {200, "1\n", false},
                 {404, "", false}};
    // The 500 reply carries a good body and the 404 an empty one, which ReadRegisterReply accepts
    // by itself, so these two fail by their status. The done flag is 1 after a refusal too.
    for (const Case& c : cases) {
        server.Answer(c.status, c.body);
        EXPECT_EQ(RegisterOnLobby(), c.registered) << c.status << " " << c.body;
        EXPECT_EQ(g_LobbyDone.load(), 1);
    }
    // Bob and Cy are in the session, yet registration sends five empty names.
    EXPECT_EQ(server.Targets().back(),
              kLobbyPath + "1&0.05D&1041&1&1&4&Ace&/nop/&/nop/&/nop/&/nop/&/nop/&come%20in");
}

TEST_F(LobbyClientTest, FetchFailsCleanlyOrKeepsTheValidHosts) {
    const std::string good = "10.0.0.1&0.05D&1041&1&0&6&one&/nop/&/nop/&/nop/&/nop/&/nop/&hi";
    const std::string good2 = "10.0.0.2&0.05D&1041&2&0&6&two&/nop/&/nop/&/nop/&/nop/&/nop/&hey";
    // Two good records with more than 1 MiB of body in total: the hosts must survive whatever
    // becomes of the filler.
    std::string hugeTail = "2\n" + good + "\n" + good2 + "\n";
    while (hugeTail.size() < (1u << 20)) hugeTail += std::string(1000, 'z') + "\n";
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool ok;
        short hosts;
    } cases[] = {
        {"a good list", 200, "2\n" + good + "\n" + good2 + "\n", true, 2},
        {"status 500", 500, "2\n" + good + "\n" + good2 + "\n", false, 0},
        {"no body", 200, "", false, 0},
        {"1 MB of text", 200, std::string(1 << 20, 'x'), false, 0},
        {"a good list before 1 MB of text", 200, hugeTail, true, 2},
        {"10 kB lines", 200, "3\n" + std::string(10000, '1') + "\n" + good + std::string(10000, 'c') + "\n" + good2 + "\n",
         true, 2},
        {"a count of -5", 200, "-5\n" + good + "\n", false, 0},
        {"a host that is not IPv4", 200, "2\nlobby.example&0.05D&1041&1&0&6&x\n" + good + "\n", true, 1},
    };
    // The order matters: the good list leaves two hosts in the global count, so the 0 expected
    // after status 500 shows that a failed fetch clears it.
    for (const Case& c : cases) {
        server.Answer(c.status, c.body);
        EXPECT_EQ(FetchLobbyHosts(), c.ok) << c.what;
        EXPECT_EQ(g_LobbyHostCount, c.hosts) << c.what;
    }
    EXPECT_EQ(server.Targets().back(), kLobbyPath + "2");

    server.Answer(200, "1\n" + good2 + "\n");
    ASSERT_TRUE(FetchLobbyHosts());
    EXPECT_EQ(std::string(g_LobbyHostLines[0]), good2);

    // An answer that does not come in time.
    server.HoldReplies(true);
    // Short enough for the test to wait out; the session's destructor puts the normal limit back.
    g_LobbyTimeoutMs = 300;
    EXPECT_FALSE(FetchLobbyHosts());
    EXPECT_EQ(g_LobbyHostCount, 0);
}

TEST_F(LobbyClientTest, EntryUpdatesGoAtMostOnceAMinute) {
    ManualClock clock(1000);
    SetTestClock(&clock);
    server.Answer(200, "OK\n");
    UpdateLobbyEntry();
    ASSERT_TRUE(WaitFor([] { return g_LobbyDone.load() == 1; }));
    ASSERT_EQ(server.Requests(), 1);
    EXPECT_EQ(server.Targets()[0], kLobbyPath + "3&0.05D&1041&1&1&4&Ace&Bob&Cy&/nop/&/nop/&/nop/&come%20in");

    // One unit short of the interval, then exactly on it: the update is due as soon as the full
    // interval has passed.
    clock.Advance(LOBBY_UPDATE_INTERVAL_MS - 1);
    UpdateLobbyEntry();
    EXPECT_FALSE(g_LobbyThread.joinable());  // the finished worker joined, no new one
    clock.Advance(1);
    // The local slot is left out of the other names. With slot 1 local the others are slots 0 and
    // 2, so Ace appears twice, once as the player's own name and once from the table, and Bob
    // drops out.
    g_NetPlayState.localSlot = 1;
    UpdateLobbyEntry();
    ASSERT_TRUE(WaitForRequests(2));
    EXPECT_EQ(server.Targets()[1], kLobbyPath + "3&0.05D&1041&1&1&4&Ace&Ace&Cy&/nop/&/nop/&/nop/&come%20in");

    // Nothing while a replay plays or without the lobby, whatever the clock says.
    clock.Advance(10 * LOBBY_UPDATE_INTERVAL_MS);
    g_GameState.replayPlaying = 1;
    UpdateLobbyEntry();
    g_GameState.replayPlaying = 0;
    g_UseLobby = 0;
    UpdateLobbyEntry();
    CloseLobbyThread();
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(LobbyClientTest, AnUnansweredUpdateKeepsTheNextOneBack) {
    ManualClock clock(5000);
    SetTestClock(&clock);
    server.HoldReplies(true);
    UpdateLobbyEntry();
    ASSERT_TRUE(WaitForRequests(1));
    clock.Advance(2 * LOBBY_UPDATE_INTERVAL_MS);
    UpdateLobbyEntry();  // the first is still waiting: no second request beside it
    server.HoldReplies(false);
    ASSERT_TRUE(WaitFor([] { return g_LobbyDone.load() == 1; }));
    EXPECT_EQ(server.Requests(), 1);
    // The clock has not moved since the call that was held back, so that call must not have
    // restarted the interval, or this update would not go.
    UpdateLobbyEntry();
    EXPECT_TRUE(WaitForRequests(2));
}

TEST_F(LobbyClientTest, LeavingEndsTransfersThatWouldWaitForTheirTimeOut) {
    server.HoldReplies(true);
    g_BattleStats[0].kills = 1;
    // UploadScores sends nothing without a robot in play, so slot 0 gets one.
    g_Robots[0].state = ROBOT_STATE_ACTIVE;
    UpdateLobbyEntry();
    UploadScores();
    ASSERT_TRUE(WaitForRequests(2));
    // The difference of two unsigned tick counts stays right even when the timer wraps between
    // them.
    const DWORD start = timeGetTime();
    CloseLobbyThread();
    CloseScoreThread();
    // Both would wait 30 and 60 seconds for their answers.
    EXPECT_LT(timeGetTime() - start, 10000u);
    EXPECT_FALSE(g_LobbyThread.joinable());
    EXPECT_FALSE(g_ScoreThread.joinable());
}

TEST_F(LobbyClientTest, ScoresReportThePlayersInPlayInSlotOrder) {
    LobbySessionState::TwoRobotsInPlay();
    g_Robots[2].state = ROBOT_STATE_ABSENT;
    g_Robots[3].state = ROBOT_STATE_ACTIVE;  // beyond the player count
    server.Answer(200, "OK\n");
    UploadScores();
    ASSERT_TRUE(WaitFor([] { return g_ScoreDone.load() == 1; }));
    ASSERT_EQ(server.Requests(), 1);
    // A group is identity, name, kind, a flag, kills, deaths and same-team kills. The flag is 1
    // for slot 0, whose team potential is 0, and 0 for slot 1, whose team is at -1. The destroyed
    // robot is still reported.
    EXPECT_EQ(server.Targets()[0],
              kScorePath + "00-00-00-00-00-00&Ace&6&1&10&20&0&00-00-00-00-00-01&Bob&12&0&11&21&1");

    // A report waits behind one that has not been answered yet, and goes after it.
    server.HoldReplies(true);
    UploadScores();
    ASSERT_TRUE(WaitForRequests(2));
    // Changed between the two calls, so 99 in the third request marks it as the later report.
    g_BattleStats[0].kills = 99;
    UploadScores();
    server.HoldReplies(false);
    ASSERT_TRUE(WaitForRequests(3));
    ASSERT_TRUE(WaitFor([] { return g_ScoreDone.load() == 1; }));
    EXPECT_NE(server.Targets()[2].find("&Ace&6&1&99&"), std::string::npos);

    // Nothing to report: no robot in play.
    for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
    UploadScores();
    CloseScoreThread();
    EXPECT_EQ(server.Requests(), 3);
}

TEST_F(LobbyClientTest, TheLobbyOptionNamesAnotherServer) {
    EXPECT_EQ(LobbyServerAddress(), server.Address());
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans", "-win", "-lobby", "lobby.example:9000"});
    EXPECT_EQ(LobbyServerAddress(), "lobby.example:9000");
    // A value with path or query characters is refused, and an option with nothing after it counts
    // as absent; both fall back to the stored address.
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans", "-lobby", "x/../y?"});
    EXPECT_EQ(LobbyServerAddress(), server.Address());
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans", "-lobby"});
    EXPECT_EQ(LobbyServerAddress(), server.Address());
}

}  // namespace
