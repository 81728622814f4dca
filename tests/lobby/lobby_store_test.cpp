// The lobby server's store on each back end: SQLite in memory and in a file, and PostgreSQL in the
// throwaway cluster of pg_virtualenv (skipped when the environment names no PostgreSQL server).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/lobby_server_process.h"
#include "tests/support/test_support.h"
#include "tools/lobby/lobby_store.h"

namespace {

// Each value is one way for SetUp to open the store; the suites instantiated at the end choose
// which values a test runs with.
enum class Backend { SQLITE_MEMORY, SQLITE_FILE, POSTGRES };

// GoogleTest builds a new fixture for each test and parameter, so SetUp opens a store of its own
// for each run. The tests check exact row counts and therefore need that store to start empty.
class LobbyStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string error;
        switch (GetParam()) {
        case Backend::SQLITE_MEMORY: store = OpenSqliteStore(":memory:", &error); break;
        case Backend::SQLITE_FILE: store = OpenSqliteStore(folder.Path() + "/lobby.sqlite", &error); break;
        case Backend::POSTGRES:
            // The skip returns from SetUp and keeps the test body from running, so the check on a
            // still null store below is not reached.
            if (!HavePostgres()) GTEST_SKIP() << "no PostgreSQL server in the environment (make test runs one)";
            schema = std::make_unique<PostgresSchema>();
            ASSERT_TRUE(schema->Made());
            store = OpenPostgresStore(schema->Conninfo(), &error);
            break;
        }
        ASSERT_TRUE(store) << error;
    }

    // Gives a complete entry, so that a test states just the address, the time and perhaps the
    // name it is about.
    LobbyHostEntry Host(const std::string& address, int64_t at, const std::string& name = "host") {
        LobbyHostEntry h;
        h.address = address;
        h.version = "0.05D";
        h.languageId = 1041;
        h.connectionType = 1;
        h.foreignMode = 0;
        h.maxPlayers = 6;
        h.hostName = name;
        for (std::string& p : h.playerNames) p = "/nop/";
        h.comment = "hello";
        h.updatedAt = at;
        return h;
    }

    // Members are destroyed in reverse order: the store closes first, then the schema goes, then
    // the folder. Keep the store last, or its database would be removed while it is still open.
    TempProgramFolder folder;
    std::unique_ptr<PostgresSchema> schema;
    std::unique_ptr<LobbyStore> store;
};

TEST_P(LobbyStoreTest, ListsHostsNewestFirstAndReplacesARegisteredOne) {
    ASSERT_TRUE(store->PutHost(Host("10.0.0.1", 1000)));
    ASSERT_TRUE(store->PutHost(Host("10.0.0.2", 3000)));
    ASSERT_TRUE(store->PutHost(Host("10.0.0.3", 2000)));
    LobbyHostEntry again = Host("10.0.0.1", 4000, "renamed");
    again.playerNames[0] = "Bob";
    again.maxPlayers = 4;
    ASSERT_TRUE(store->PutHost(again));

    std::vector<LobbyHostEntry> hosts;
    ASSERT_TRUE(store->ListHosts(0, 64, &hosts));
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[0].address, "10.0.0.1");
    EXPECT_EQ(hosts[0].hostName, "renamed");
    EXPECT_EQ(hosts[0].playerNames[0], "Bob");
    EXPECT_EQ(hosts[0].playerNames[4], "/nop/");
    EXPECT_EQ(hosts[0].maxPlayers, 4);
    EXPECT_EQ(hosts[0].updatedAt, 4000);
    EXPECT_EQ(hosts[1].address, "10.0.0.2");
    EXPECT_EQ(hosts[2].address, "10.0.0.3");
    EXPECT_EQ(hosts[2].version, "0.05D");
    EXPECT_EQ(hosts[2].languageId, 1041);
    EXPECT_EQ(hosts[2].comment, "hello");

    // Times 4000 and 3000 pass the bound of 2500, and 2000 does not. The vector still held three
    // entries, so a size of 2 also shows that ListHosts replaces its contents.
    ASSERT_TRUE(store->ListHosts(2500, 64, &hosts));
    ASSERT_EQ(hosts.size(), 2u);
    // The limit applies after the sorting: one row means the newest one.
    ASSERT_TRUE(store->ListHosts(0, 1, &hosts));
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].address, "10.0.0.1");
}

TEST_P(LobbyStoreTest, ForgetsHostsLastUpdatedBeforeTheCutoff) {
    // Times run from 1000 to 1069. A limit of 64 leaves out the six oldest, 0 to 5, so the last
    // one listed is 10.0.1.6.
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(store->PutHost(Host("10.0.1." + std::to_string(i), 1000 + i)));
    std::vector<LobbyHostEntry> hosts;
    ASSERT_TRUE(store->ListHosts(0, 64, &hosts));
    ASSERT_EQ(hosts.size(), 64u);
    EXPECT_EQ(hosts.front().address, "10.0.1.69");
    EXPECT_EQ(hosts.back().address, "10.0.1.6");
    ASSERT_TRUE(store->ForgetHostsBefore(1060));
    ASSERT_TRUE(store->ListHosts(0, 64, &hosts));
    ASSERT_EQ(hosts.size(), 10u);
    EXPECT_EQ(hosts.back().address, "10.0.1.60");
}

// Texts travel as parameters: quotes and SQL in a name are stored as they are. The store keeps UTF-8.
TEST_P(LobbyStoreTest, StoresAnyTextAsItIs) {
    LobbyHostEntry h = Host("10.0.0.9", 5, "it's'; DROP TABLE lobby_hosts; --");
    // Multi-byte UTF-8, the parameter marks of PostgreSQL and SQLite, a printf format and a
    // closing backslash: each would come back changed if the text were pasted into a statement or
    // a format.
    h.comment = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88 $1 ? %s \\";
    ASSERT_TRUE(store->PutHost(h));
    std::vector<LobbyHostEntry> hosts;
    ASSERT_TRUE(store->ListHosts(0, 64, &hosts));
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].hostName, h.hostName);
    EXPECT_EQ(hosts[0].comment, h.comment);
}

TEST_P(LobbyStoreTest, AppendsEveryScoreReport) {
    std::vector<LobbyScoreEntry> first = {{"00-11-22-33-44-55", "Ace", 6, 1, 3, 1, 0}, {"66-77", "O'Neil", 12, 0, 1, 3, 2}};
    std::vector<LobbyScoreEntry> second = {{"00-11-22-33-44-55", "Ace", 6, 0, 0, 2, 0}};
    ASSERT_TRUE(store->AddScores("10.0.0.1", 100, first));
    ASSERT_TRUE(store->AddScores("10.0.0.1", 200, second));
    // Nothing is merged, though the same player occurs in all three reports: 2 + 1 + 2 records
    // make five.
    ASSERT_TRUE(store->AddScores("10.0.0.2", 200, first));
    std::vector<StoredScore> scores;
    ASSERT_TRUE(store->ScoresSince(0, &scores));
    ASSERT_EQ(scores.size(), 5u);
    EXPECT_EQ(scores[0].reporter, "10.0.0.1");
    EXPECT_EQ(scores[0].reportedAt, 100);
    // recordIndex is the place within one report, counted from 0, so O'Neil as the second record
    // of the first report has 1.
    EXPECT_EQ(scores[1].recordIndex, 1);
    EXPECT_EQ(scores[1].score.name, "O'Neil");
    EXPECT_EQ(scores[1].score.kind, 12);
    EXPECT_EQ(scores[1].score.deaths, 3);
    EXPECT_EQ(scores[1].score.sameTeamKills, 2);
    EXPECT_EQ(scores[2].score.alive, 0);
    EXPECT_EQ(scores[4].reporter, "10.0.0.2");
    ASSERT_TRUE(store->ScoresSince(150, &scores));
    EXPECT_EQ(scores.size(), 3u);
}

// Another store on the same database sees what the first wrote: what lets several servers share one.
using SharedLobbyStoreTest = LobbyStoreTest;

TEST_P(SharedLobbyStoreTest, ASecondStoreOnTheSameDatabaseSharesIt) {
    std::string error;
    // The path must match the one in SetUp. The other branch needs the schema, which SetUp makes
    // for POSTGRES alone.
    std::unique_ptr<LobbyStore> other = GetParam() == Backend::SQLITE_FILE
                                            ? OpenSqliteStore(folder.Path() + "/lobby.sqlite", &error)
                                            : OpenPostgresStore(schema->Conninfo(), &error);
    ASSERT_TRUE(other) << error;
    // Written after the second store was opened, so that store must read the database at the call
    // and not a copy taken on opening.
    ASSERT_TRUE(store->PutHost(Host("10.0.0.5", 10)));
    std::vector<LobbyHostEntry> hosts;
    ASSERT_TRUE(other->ListHosts(0, 64, &hosts));
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].address, "10.0.0.5");
}

// GoogleTest puts this into the test's name, as in
// Backends/LobbyStoreTest.StoresAnyTextAsItIs/SqliteFile. Names must be unique within a suite and
// hold no spaces or dashes.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    switch (info.param) {
    case Backend::SQLITE_MEMORY: return "SqliteMemory";
    case Backend::SQLITE_FILE: return "SqliteFile";
    default: return "Postgres";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LobbyStoreTest,
                         ::testing::Values(Backend::SQLITE_MEMORY, Backend::SQLITE_FILE, Backend::POSTGRES), BackendName);
// An in-memory database belongs to its one connection: only a file or a server can be shared.
INSTANTIATE_TEST_SUITE_P(Backends, SharedLobbyStoreTest, ::testing::Values(Backend::SQLITE_FILE, Backend::POSTGRES),
                         BackendName);

}  // namespace
