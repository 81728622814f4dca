// The lobby server's answers to the game's requests, on an in-memory store: the formats of the two
// scripts, what it keeps of each host, how long, and what it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/lobby/lobby_service.h"
#include "tools/lobby/lobby_store.h"

namespace {

// Both prefixes end in the question mark, so either one used alone is a request with an empty
// query.
const std::string kLobby = "/vorlans/cgi/IpManage2.pl?";
const std::string kScore = "/vorlans/cgi/UpdateScore.pl?";

// Kind 1 registers and 3 updates, while a list is just kLobby + "2". The arguments go in as they
// are, so they must already be percent-escaped, and players must hold five fields for the request
// to reach its 13.
std::string Entry(char kind, const std::string& name, const std::string& players, const std::string& comment) {
    return kLobby + kind + "&0.05D&1041&1&0&6&" + name + "&" + players + "&" + comment;
}

const std::string kNoPlayers = "/nop/&/nop/&/nop/&/nop/&/nop/";

class LobbyServiceTest : public ::testing::Test {
protected:
    // The store is asserted before it is dereferenced, so a failed open ends the setup with the
    // store's own error text.
    void SetUp() override {
        std::string error;
        store = OpenSqliteStore(":memory:", &error);
        ASSERT_TRUE(store) << error;
        service = std::make_unique<LobbyService>(*store);
    }
    // The source stands for the sender's network address, which identifies a host: calls that
    // leave it out all act on the same entry.
    std::string Body(const std::string& target, const std::string& source = "10.0.0.1") {
        return service->Handle(target, source).body;
    }

    // Declared before the service built from it, so it is destroyed after it.
    std::unique_ptr<LobbyStore> store;
    std::unique_ptr<LobbyService> service;
};

TEST_F(LobbyServiceTest, RegisterUpdateAndListInTheGamesFormats) {
    EXPECT_EQ(Body(kLobby + "2"), "0\n");
    EXPECT_EQ(Body(Entry('1', "Ace", kNoPlayers, "come%20in"), "192.168.0.7"), "OK\n");
    // The row starts with the sender's address, which the request does not contain, and drops the
    // kind; the comment comes back unescaped.
    EXPECT_EQ(Body(kLobby + "2"), "1\n192.168.0.7&0.05D&1041&1&0&6&Ace&/nop/&/nop/&/nop/&/nop/&/nop/&come in\n");
    // The same source updates its own entry with the players who joined.
    EXPECT_EQ(Body(Entry('3', "Ace", "Bob&Cy&/nop/&/nop/&/nop/", "full%3F"), "::ffff:192.168.0.7"), "OK\n");
    // The IPv4-mapped source above counted as 192.168.0.7. The clock moves so that Dee's entry is
    // newer and has to come first in the next list.
    service->AdvanceClock(1000);
    EXPECT_EQ(Body(Entry('1', "Dee", kNoPlayers, "two"), "10.0.0.2"), "OK\n");
    EXPECT_EQ(Body(kLobby + "2"),
              "2\n10.0.0.2&0.05D&1041&1&0&6&Dee&/nop/&/nop/&/nop/&/nop/&/nop/&two\n"
              "192.168.0.7&0.05D&1041&1&0&6&Ace&Bob&Cy&/nop/&/nop/&/nop/&full?\n");
    // A new registration replaces the entry, players and all.
    EXPECT_EQ(Body(Entry('1', "Ace2", kNoPlayers, "again"), "192.168.0.7"), "OK\n");
    EXPECT_EQ(Body(kLobby + "2").substr(0, 2), "2\n");
    // The name is followed directly by /nop/, so Bob and Cy did not survive the new registration.
    EXPECT_NE(Body(kLobby + "2").find("192.168.0.7&0.05D&1041&1&0&6&Ace2&/nop/"), std::string::npos);
}

// A list is answered again as it was for a moment, but never across a change this server made.
TEST_F(LobbyServiceTest, ARepeatedListShowsEveryChangeMadeHere) {
    // This answer is the one that could be reused. The clock is not advanced until the end of the
    // test, so the next lists are right only if each register or update discards it.
    EXPECT_EQ(Body(kLobby + "2"), "0\n");
    ASSERT_EQ(Body(Entry('1', "Ace", kNoPlayers, "x"), "10.0.0.1"), "OK\n");
    EXPECT_EQ(Body(kLobby + "2").substr(0, 2), "1\n");
    ASSERT_EQ(Body(Entry('3', "Ace", "Bob&/nop/&/nop/&/nop/&/nop/", "x"), "10.0.0.1"), "OK\n");
    EXPECT_NE(Body(kLobby + "2").find("&Ace&Bob&"), std::string::npos);
    // A change in the store that another server made shows once the reuse time has passed.
    LobbyHostEntry other;
    other.address = "10.0.0.2";
    other.version = "0.05D";
    other.maxPlayers = 6;
    other.connectionType = 1;
    other.updatedAt = service->Now();
    // Written straight to the store, past the service, which therefore has no reason to drop its
    // last answer: the next list still says 1. The current time in updatedAt keeps the entry from
    // counting as expired.
    ASSERT_TRUE(store->PutHost(other));
    EXPECT_EQ(Body(kLobby + "2").substr(0, 2), "1\n");
    service->AdvanceClock(LOBBY_LIST_REUSE_MS);
    EXPECT_EQ(Body(kLobby + "2").substr(0, 2), "2\n");
}

TEST_F(LobbyServiceTest, ListsAtMost64HostsNewestFirst) {
    for (int i = 0; i < 70; ++i) {
        ASSERT_EQ(Body(Entry('1', "h" + std::to_string(i), kNoPlayers, "x"), "10.1.0." + std::to_string(i)), "OK\n");
        // Gives each host its own update time, so the order is definite; all 70 span only 700 ms,
        // far from expiry.
        service->AdvanceClock(10);
    }
    const std::string list = Body(kLobby + "2");
    EXPECT_EQ(list.substr(0, 3), "64\n");
    // The count line takes three characters, so the newest row starts at offset 3.
    EXPECT_EQ(list.substr(3, 10), "10.1.0.69&");
    EXPECT_EQ(list.find("10.1.0.5&"), std::string::npos);
    EXPECT_NE(list.find("10.1.0.6&"), std::string::npos);
}

TEST_F(LobbyServiceTest, ForgetsAHostAboutThreeMinutesAfterItsLastUpdate) {
    ASSERT_EQ(Body(Entry('1', "old", kNoPlayers, "x"), "10.0.0.1"), "OK\n");
    service->AdvanceClock(120 * 1000);
    ASSERT_EQ(Body(Entry('1', "new", kNoPlayers, "x"), "10.0.0.2"), "OK\n");
    // Old is now 180 seconds minus the reuse time in age, so still listed. The next step takes it
    // to 180 seconds and 1 ms and also outlasts the answer given here, while new is only about a
    // minute old.
    service->AdvanceClock(60 * 1000 - LOBBY_LIST_REUSE_MS);
    EXPECT_EQ(Body(kLobby + "2").substr(0, 2), "2\n");
    service->AdvanceClock(LOBBY_LIST_REUSE_MS + 1);  // the old entry's three minutes are over
    EXPECT_EQ(Body(kLobby + "2").substr(0, 2), "1\n");
    // An update keeps a host listed.
    ASSERT_EQ(Body(Entry('3', "new", kNoPlayers, "x"), "10.0.0.2"), "OK\n");
    // The update restarted the three minutes: at 179 seconds the host is still listed, at 181 it
    // is gone.
    service->AdvanceClock(179 * 1000);
    EXPECT_EQ(Body(kLobby + "2").substr(0, 2), "1\n");
    service->AdvanceClock(2 * 1000);
    EXPECT_EQ(Body(kLobby + "2"), "0\n");
}

// Whatever a host sends, no stored field can add a field, a line or an "ERROR" to the list.
TEST_F(LobbyServiceTest, StoredTextsCannotBreakTheList) {
    // sent is the escaped text in the request, stored what the list must show. Separators and
    // control characters vanish after unescaping, malformed escapes stay as typed, and the last
    // comment is cut to 40 characters.
    struct Case {
        const char* sent;
        const char* stored;
    } cases[] = {
        {"ERROR", ""},
        {"ERERRORROR", ""},
        {"no%20ERROR%20here", "no  here"},
        {"a%26b", "ab"},
        {"line%0D%0Abreak", "linebreak"},
        {"tab%09and%00nul", "tabandnul"},
        {"100%25", "100%"},
        {"bad%zz%", "bad%zz%"},
        {"%83e%83X%83g", "\x83\x65\x83\x58\x83\x67"},
        {"0123456789012345678901234567890123456789overflow", "0123456789012345678901234567890123456789"},
    };
    // One source sends every case, so each registration replaces the one before and the list keeps
    // a single row.
    for (const Case& c : cases) {
        ASSERT_EQ(Body(Entry('1', "Ace", kNoPlayers, c.sent), "10.0.0.3"), "OK\n") << c.sent;
        EXPECT_EQ(Body(kLobby + "2"), std::string("1\n10.0.0.3&0.05D&1041&1&0&6&Ace&") + kNoPlayers + "&" + c.stored + "\n")
            << c.sent;
    }
    ASSERT_EQ(Body(Entry('1', "ERRORAce1234567890", "ERROR&%0A&x&y&z", "c"), "10.0.0.3"), "OK\n");
    // ERROR is removed before the name is cut to 12 characters: cutting first would leave only
    // Ace1234. The two player names that become empty keep their places, so the row has its full
    // number of fields.
    EXPECT_EQ(Body(kLobby + "2"), "1\n10.0.0.3&0.05D&1041&1&0&6&Ace123456789&&&x&y&z&c\n");
}

TEST_F(LobbyServiceTest, RefusesWhatItCannotTake) {
    // A full registration has 13 fields; the short one here has 12 and the long one 14, because of
    // the bare & in its comment. The seven score records are complete groups of seven fields, so
    // it is their number that is refused.
    struct Case {
        const char* what;
        std::string target;
        std::string source;
        int status;
    } cases[] = {
        {"unknown path", "/index.html", "10.0.0.1", 404},
        {"unknown kind", kLobby + "4", "10.0.0.1", 400},
        {"no kind", kLobby, "10.0.0.1", 400},
        {"no query", "/vorlans/cgi/IpManage2.pl", "10.0.0.1", 400},
        {"a field short", kLobby + "1&0.05D&1041&1&0&6&Ace&/nop/&/nop/&/nop/&/nop/&/nop/", "10.0.0.1", 400},
        {"a field more", Entry('1', "Ace", kNoPlayers, "x&y"), "10.0.0.1", 400},
        {"language not a number", kLobby + "1&0.05D&en&1&0&6&Ace&" + kNoPlayers + "&x", "10.0.0.1", 400},
        {"connection 3", kLobby + "1&0.05D&1041&3&0&6&Ace&" + kNoPlayers + "&x", "10.0.0.1", 400},
        {"seven players", kLobby + "1&0.05D&1041&1&0&7&Ace&" + kNoPlayers + "&x", "10.0.0.1", 400},
        {"IPv6 source", Entry('1', "Ace", kNoPlayers, "x"), "2001:db8::1", 400},
        {"scores not in groups of seven", kScore + "id&Ace&6&1&3&1", "10.0.0.1", 400},
        {"no scores", kScore, "10.0.0.1", 400},
        {"seven score records", kScore + [] {
             std::string q;
             for (int i = 0; i < 7; ++i) q += (i ? "&" : "") + std::string("id&n&1&1&0&0&0");
             return q;
         }(), "10.0.0.1", 400},
        {"kind 13", kScore + "id&Ace&13&1&3&1&0", "10.0.0.1", 400},
        {"negative kills", kScore + "id&Ace&6&1&-3&1&0", "10.0.0.1", 400},
    };
    for (const Case& c : cases) {
        LobbyReply r = service->Handle(c.target, c.source);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.body, "ERROR\n") << c.what;
    }
    // None of the refused requests may leave a trace, neither a listed host nor a stored score.
    EXPECT_EQ(Body(kLobby + "2"), "0\n");
    std::vector<StoredScore> scores;
    ASSERT_TRUE(store->ScoresSince(0, &scores));
    EXPECT_TRUE(scores.empty());
}

TEST_F(LobbyServiceTest, AppendsEveryScoreReportWithItsSender) {
    // One request carries two records of seven fields each.
    EXPECT_EQ(Body(kScore + "00-11-22-33-44-55&Ace&6&1&3&1&0&66-77&%83e%83X%83g&12&0&1&3&2", "10.0.0.4"), "OK\n");
    service->AdvanceClock(5);
    EXPECT_EQ(Body(kScore + "00-11-22-33-44-55&Ace&6&0&0&2&0", "10.0.0.4"), "OK\n");
    std::vector<StoredScore> scores;
    ASSERT_TRUE(store->ScoresSince(0, &scores));
    // Two records from the first report and one from the second: the same sender and identity add
    // a row instead of replacing the earlier one.
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].reporter, "10.0.0.4");
    EXPECT_EQ(scores[0].score.identity, "00-11-22-33-44-55");
    EXPECT_EQ(scores[0].score.kills, 3);
    // recordIndex is the place within one report, counted from 0.
    EXPECT_EQ(scores[1].recordIndex, 1);
    // The name arrived as Shift-JIS bytes and is converted for storage, whereas a host's comment
    // is listed in the bytes it was sent in.
    EXPECT_EQ(scores[1].score.name, "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88");  // kept as UTF-8
    EXPECT_EQ(scores[1].score.sameTeamKills, 2);
    EXPECT_EQ(scores[2].score.alive, 0);
}

}  // namespace
