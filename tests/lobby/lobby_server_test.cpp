// The game's lobby client against the real server program on 127.0.0.1: a host registers, is listed
// with its source address, updates its players and reports its scores; entries expire; a comment
// cannot break the list; two servers on one PostgreSQL database list each other's hosts.
#include <gtest/gtest.h>

#include <string>

#include "net/lobby_client.h"
#include "net/lobby_protocol.h"
#include "platform/http/http_get.h"
#include "tests/net/lobby_session_fixture.h"
#include "tests/support/lobby_server_process.h"
#include "tests/support/test_support.h"

namespace {

// Needs a FetchLobbyHosts first, with the count already asserted to be above row. A line that
// fails to parse is printed and marks the test failed, but the record still comes back, zeroed
// beforehand.
LobbyHostRecord ListedHost(int row) {
    LobbyHostRecord r{};
    EXPECT_TRUE(ParseHostRecord(g_LobbyHostLines[row], &r)) << g_LobbyHostLines[row];
    return r;
}

// Counts the lines that contain text, not its occurrences: a line holding it twice adds 1.
int CountLines(const LobbyServerProcess& server, const std::string& text) {
    int n = 0;
    for (const std::string& line : server.Lines()) n += line.find(text) != std::string::npos;
    return n;
}

class LobbyServerTest : public ::testing::Test {
protected:
    // The server is started by a member initializer, where ASSERT cannot be used, so the result is
    // kept in started and checked here; a failure skips the test body.
    void SetUp() override { ASSERT_TRUE(started) << "the lobby server did not start"; }

    // The order of these three members matters: the server is built, then started, and only then
    // does the session take its address. The in-memory database gives each test an empty list.
    LobbyServerProcess server;
    bool started = server.Start({"--db", ":memory:", "--test-clock"});
    LobbySessionState session{server.Address()};
};

TEST_F(LobbyServerTest, AHostRegistersUpdatesAndReportsItsScores) {
    ASSERT_TRUE(RegisterOnLobby());
    ASSERT_TRUE(FetchLobbyHosts());
    ASSERT_EQ(g_LobbyHostCount, 1);
    LobbyHostRecord host = ListedHost(0);
    EXPECT_STREQ(host.address, "127.0.0.1");
    EXPECT_STREQ(host.version, "0.05D");
    EXPECT_STREQ(host.hostName, "Ace");
    EXPECT_STREQ(host.comment, "come in");
    EXPECT_EQ(host.languageId, 1041);
    EXPECT_EQ(host.maxPlayers, 4);
    EXPECT_EQ(host.players, 1);

    UpdateLobbyEntry();
    // The update signals its end through g_LobbyDone; a list fetched earlier could still show the
    // single player of the registration.
    ASSERT_TRUE(WaitFor([] { return g_LobbyDone.load() == 1; }));
    ASSERT_TRUE(FetchLobbyHosts());
    ASSERT_EQ(g_LobbyHostCount, 1);
    host = ListedHost(0);
    // The host counts itself: 1 when alone, 3 with Bob and Cy, who fill the first two name slots.
    EXPECT_EQ(host.players, 3);
    EXPECT_STREQ(host.playerNames[0], "Bob");
    EXPECT_STREQ(host.playerNames[1], "Cy");

    LobbySessionState::TwoRobotsInPlay();
    UploadScores();
    ASSERT_TRUE(WaitFor([] { return g_ScoreDone.load() == 1; }));
    EXPECT_TRUE(server.WaitForLine("scores 2 from 127.0.0.1"));

    // One line per request, and a clean stop.
    EXPECT_EQ(CountLines(server, "GET /vorlans/cgi/IpManage2.pl 200"), 4);
    // The four list-script requests are the registration, two fetches and the update; the score
    // upload goes to its own script.
    EXPECT_EQ(CountLines(server, "GET /vorlans/cgi/UpdateScore.pl 200"), 1);
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_EQ(CountLines(server, "lobby: stopped"), 1);
}

TEST_F(LobbyServerTest, AnEntryExpiresThreeMinutesAfterItsLastUpdate) {
    ASSERT_TRUE(RegisterOnLobby());
    const std::string advance = "http://" + server.Address() + "/lobby-test/advance?";
    // 179 seconds leave the entry one second short of its limit, and 2 more make 181. The list
    // fetched in between must not renew it.
    ASSERT_EQ(HttpGet(advance + "179", {}).status, 200);
    ASSERT_TRUE(FetchLobbyHosts());
    EXPECT_EQ(g_LobbyHostCount, 1);
    ASSERT_EQ(HttpGet(advance + "2", {}).status, 200);
    ASSERT_TRUE(FetchLobbyHosts());
    EXPECT_EQ(g_LobbyHostCount, 0);
}

TEST_F(LobbyServerTest, ErrorInACommentDoesNotBreakTheList) {
    // Taking the inner ERROR out of ERERRORROR joins the rest into a new ERROR, so one pass is not
    // enough. Each round replaces the same host's entry, which keeps the count at 1.
    for (const char* comment : {"ERROR", "ERERRORROR", "an ERROR here"}) {
        snprintf(g_HostComment, sizeof g_HostComment, "%s", comment);
        ASSERT_TRUE(RegisterOnLobby()) << comment;
        ASSERT_TRUE(FetchLobbyHosts()) << comment;
        ASSERT_EQ(g_LobbyHostCount, 1) << comment;
        EXPECT_EQ(std::string(ListedHost(0).comment).find("ERROR"), std::string::npos) << comment;
    }
    EXPECT_STREQ(ListedHost(0).comment, "an  here");
}

TEST(LobbyServerProcesses, TwoServersOnOnePostgresDatabaseShareTheirHosts) {
    if (!HavePostgres()) GTEST_SKIP() << "no PostgreSQL server in the environment (make test runs one)";
    PostgresSchema schema;
    ASSERT_TRUE(schema.Made());
    LobbyServerProcess first, second;
    ASSERT_TRUE(first.Start({"--pg", schema.Conninfo()}));
    ASSERT_TRUE(second.Start({"--pg", schema.Conninfo()}));
    LobbySessionState session(first.Address());
    ASSERT_TRUE(RegisterOnLobby());

    // Points the client at the second server, which never received the registration, so the host
    // it lists can only have come through the shared database.
    snprintf(g_LobbyAddress, sizeof g_LobbyAddress, "%s", second.Address().c_str());
    ASSERT_TRUE(FetchLobbyHosts());
    ASSERT_EQ(g_LobbyHostCount, 1);
    EXPECT_STREQ(ListedHost(0).address, "127.0.0.1");
    EXPECT_STREQ(ListedHost(0).hostName, "Ace");
    EXPECT_EQ(first.Stop(), 0);
    EXPECT_EQ(second.Stop(), 0);
}

}  // namespace
