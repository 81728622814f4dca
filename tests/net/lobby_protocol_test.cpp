// The lobby's texts: the request URLs the client sends, the replies it accepts, the host records it
// splits and the hosts it lets the player choose.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/lobby_protocol.h"

namespace {

// Calls the lobby's text functions directly, with no socket or thread, so a wrong character in a
// request or a misread reply shows up without the network around it. The tests follow the data in
// stages: session fields become request lines, reply bodies become a list of raw records, a raw
// record is split into fields, and the split record decides whether the host can be chosen.
// Fields(), Record() and Reply() build the input, and the tables of cases spoil it in different
// ways.
const std::string kLobby = "http://lobby:8080/vorlans/cgi/IpManage2.pl?";

// One name and the comment contain characters that need treatment: the space has to be encoded,
// while the ampersand, hash, percent sign and line end have to vanish.
LobbyEntryFields Fields() {
    LobbyEntryFields f;
    f.languageId = 1041;
    f.connectionType = 1;
    f.foreignMode = 0;
    f.maxPlayers = 6;
    f.playerName = "Ace";
    f.otherNames[0] = "Bo b";
    for (int i = 1; i < LOBBY_OTHER_NAME_COUNT; ++i) f.otherNames[i] = LOBBY_EMPTY_NAME;
    f.comment = "come & play #1 100%\r\n";
    return f;
}

// Registration ignores the other names and sends five empty ones, so "Bo b" shows only in the
// update. In the comment the removed ampersand leaves its two neighbouring spaces behind, which
// gives %20%20.
TEST(LobbyRequests, FollowTheScriptsFormats) {
    EXPECT_EQ(LobbyUrlFor("lobby:8080"), kLobby);
    EXPECT_EQ(ScoreUrlFor("10.0.0.1"), "http://10.0.0.1/vorlans/cgi/UpdateScore.pl?");
    EXPECT_EQ(BuildListRequest(kLobby), kLobby + "2");
    // Typed text loses its "&", "%", "#" and control characters, and travels percent-encoded.
    EXPECT_EQ(BuildRegisterRequest(kLobby, Fields()),
              kLobby + "1&0.05D&1041&1&0&6&Ace&/nop/&/nop/&/nop/&/nop/&/nop/&come%20%20play%201%20100");
    EXPECT_EQ(BuildUpdateRequest(kLobby, Fields()),
              kLobby + "3&0.05D&1041&1&0&6&Ace&Bo%20b&/nop/&/nop/&/nop/&/nop/&come%20%20play%201%20100");
}

// Encoding works byte by byte, without regard to double-byte characters. In the CP932 text the
// lead byte 0x83 becomes %83, while the second bytes 0x65, 0x58 and 0x67 are the letters e, X and
// g and pass as they are.
TEST(LobbyRequests, EncodeEveryByteThatIsNotPlainText) {
    struct Case {
        const char* text;
        const char* sent;
    } cases[] = {
        {"Ace-1.x_y~z", "Ace-1.x_y~z"},
        {"a/b?c=d+e", "a%2Fb%3Fc%3Dd%2Be"},
        {"\x83\x65\x83\x58\x83\x67", "%83e%83X%83g"},  // CP932 text
        {"&&%%##", ""},
        {"tab\there\x7f", "tabhere"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeLobbyValue(c.text), c.sent) << c.text;
}

TEST(LobbyRequests, ScoreReportJoinsOneGroupPerRecord) {
    // Groups follow one another with the same separator that divides their seven fields, and no
    // count is sent. An ampersand left in a name would shift the fields after it, so "B&b" must
    // arrive as "Bb".
    std::vector<LobbyScoreRecord> records = {{"00-11-22-33-44-55", "Ace", 6, 1, 3, 1, 0},
                                             {"66-77-88-99-AA-BB", "B&b", 12, 0, 1, 3, 2}};
    EXPECT_EQ(BuildScoreRequest("S?", records),
              "S?00-11-22-33-44-55&Ace&6&1&3&1&0&66-77-88-99-AA-BB&Bb&12&0&1&3&2");
}

// ERROR counts only at the start of a line, which lets a comment contain the word. A leading
// number refuses the reply even with text after it, as in "2 hosts", and an empty body is
// accepted.
TEST(LobbyReplies, RegistrationTakesAReplyWithoutErrorOrNumberLines) {
    struct Case {
        const char* body;
        bool cut;
        bool ok;
    } cases[] = {
        {"OK\n", false, true},
        {"", false, true},
        {"OK\r\nthanks\r\n", false, true},
        {"ERROR\n", false, false},
        {"OK\nERROR: full\n", false, false},
        {"a comment with ERROR in it\n", false, true},
        {"1\n", false, false},
        {"OK\n2 hosts\n", false, false},
        {"OK\n1", true, true},  // the cut line is not read
    };
    for (const Case& c : cases) EXPECT_EQ(ReadRegisterReply(c.body, c.cut), c.ok) << c.body;
}

std::string Record(int i, const char* comment = "hi") {
    return "10.0.0." + std::to_string(i) + "&0.05D&1041&1&0&6&host" + std::to_string(i) +
           "&/nop/&/nop/&/nop/&/nop/&/nop/&" + comment;
}

// The count is text and separate from the number of records, so a reply can promise more or fewer
// than it holds, or give a count that cannot be used.
std::string Reply(const std::string& count, int records) {
    std::string body = count + "\n";
    for (int i = 0; i < records; ++i) body += Record(i) + "\n";
    return body;
}

// The count is an upper limit: "5" with two records gives two, "2" with five gives two, and 80
// stops at 64. A bad record is skipped without failing the reply, but an ERROR line empties the
// list even after good records. "3 hosts" is not a count line, and no later line supplies one, so
// that reply fails.
TEST(LobbyReplies, HostListTakesTheCountAndTheValidRecords) {
    struct Case {
        const char* what;
        std::string body;
        bool cut;
        bool ok;
        short count;
    } cases[] = {
        {"three hosts", Reply("3", 3), false, true, 3},
        {"CRLF lines", "2\r\n" + Record(1) + "\r\n" + Record(2) + "\r\n", false, true, 2},
        {"80 cut to 64", Reply("80", 80), false, true, 64},
        {"fewer records than the count", Reply("5", 2), false, true, 2},
        {"more records than the count", Reply("2", 5), false, true, 2},
        {"no host", "0\n", false, true, 0},
        {"lines before the count", "<html>\n\nlobby\n" + Reply("1", 1), false, true, 1},
        {"a bad address skipped", "3\n" + Record(1) + "\nhost.example&0.05D&1041&1&0&6&x\n" + Record(2) + "\n",
         false, true, 2},
        {"a number field of letters skipped", "2\n10.0.0.9&0.05D&10x41&1&0&6&x\n" + Record(3) + "\n", false, true, 1},
        {"ERROR in a comment", "2\n" + Record(1, "ERROR") + "\n" + Record(2, "ERERRORROR") + "\n", false, true, 2},
        {"the cut last line left out", Reply("3", 3).substr(0, Reply("3", 3).size() - 4), true, true, 2},
        {"ERROR line", "ERROR\n" + Reply("1", 1), false, false, 0},
        {"ERROR after the list", Reply("1", 1) + "ERROR\n", false, false, 0},
        {"no count line", "", false, false, 0},
        {"count of -5", Reply("-5", 2), false, false, 0},
        {"count with letters", "3 hosts\n" + Record(1) + "\n", false, false, 0},
        {"one megabyte of garbage", std::string(1 << 20, 'x'), true, false, 0},
    };
    // In the cut case the four characters removed are "&hi" and the line end. The third record
    // would still split into a usable host, so it is the cut flag that keeps it out.
    for (const Case& c : cases) {
        LobbyHostList list;
        EXPECT_EQ(ReadHostListReply(c.body, c.cut, &list), c.ok) << c.what;
        EXPECT_EQ(list.count, c.count) << c.what;
    }
}

TEST(LobbyReplies, KeepsRecordsInOrderCutTo255Bytes) {
    // The line of sevens is no record and is skipped without leaving a gap, so Record(2) lands at
    // index 1.
    std::string body = "3\n" + Record(1) + "\n" + std::string(10000, '7') + "\n" + Record(2, std::string(10000, 'c').c_str()) + "\n";
    LobbyHostList list;
    ASSERT_TRUE(ReadHostListReply(body, false, &list));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(std::string(list.lines[0]), Record(1));
    EXPECT_EQ(strlen(list.lines[1]), 255u);
    EXPECT_EQ(std::string(list.lines[1]).substr(0, 9), "10.0.0.2&");
    // The entry after the last host is an empty string, which the host list scene also takes as
    // the end.
    EXPECT_EQ(list.lines[2][0], 0);
}

TEST(HostRecord, SplitsTheFieldsAndCountsThePlayers) {
    LobbyHostRecord r;
    ASSERT_TRUE(ParseHostRecord("192.168.1.20&0.05D&1033&2&1&4&Ace&Bob&/nop/&Cy&/nop/&/nop/&fun games", &r));
    EXPECT_STREQ(r.address, "192.168.1.20");
    EXPECT_STREQ(r.version, "0.05D");
    EXPECT_EQ(r.languageId, 1033);
    EXPECT_EQ(r.connectionType, 2);
    EXPECT_EQ(r.foreignMode, 1);
    EXPECT_EQ(r.maxPlayers, 4);
    EXPECT_STREQ(r.hostName, "Ace");
    EXPECT_STREQ(r.playerNames[0], "Bob");
    // Empty places keep their index, so Cy stays at 2. Players are the host plus the filled names,
    // here 1 + 2 = 3.
    EXPECT_STREQ(r.playerNames[1], "");
    EXPECT_STREQ(r.playerNames[2], "Cy");
    EXPECT_STREQ(r.comment, "fun games");
    EXPECT_EQ(r.players, 3);

    // Missing fields are empty and are no players; each field is cut to its size.
    ASSERT_TRUE(ParseHostRecord("10.1.2.3&0.05D-long-version&1041&1&0&6&AVeryLongHostName", &r));
    EXPECT_STREQ(r.version, "0.05D-long");
    EXPECT_STREQ(r.hostName, "AVeryLongHos");
    EXPECT_STREQ(r.comment, "");
    EXPECT_EQ(r.players, 1);
    // Number fields may be empty, though not malformed. The host's own name is empty here and the
    // host still counts as a player: 1 + 5 = 6.
    ASSERT_TRUE(ParseHostRecord(("10.1.2.3&&&&&&&a&b&c&d&e&" + std::string(60, 'z')).c_str(), &r));
    EXPECT_EQ(r.players, 6);
    EXPECT_EQ(strlen(r.comment), 40u);
    // A double-byte character is not cut in half.
    ASSERT_TRUE(ParseHostRecord("10.1.2.3&0.05D&1041&1&0&6&abcdefghijk\x83\x65", &r));
    // Eleven letters and a two-byte character make 13 bytes where 12 fit. A plain cut would leave
    // the lead byte 0x83 alone, so the whole character goes.
    EXPECT_STREQ(r.hostName, "abcdefghijk");
}

TEST(HostRecord, RefusesAnAddressOrNumberItCannotUse) {
    // The address must be four numbers with nothing around them; a space after it is enough to
    // refuse it. A number field that is filled takes digits only, so -1 and " 6" fail.
    for (const char* line : {"", "&0.05D", "256.1.1.1&0.05D", "1.2.3&0.05D", "1.2.3.4.5&0.05D", "1..2.3&x",
                             "host.example.com&0.05D", "::1&0.05D", "1.2.3.4 &0.05D", "10.0.0.1&0.05D&-1&1&0&6",
                             "10.0.0.1&0.05D&1041&one&0&6", "10.0.0.1&0.05D&1041&1&0& 6"}) {
        LobbyHostRecord r;
        EXPECT_FALSE(ParseHostRecord(line, &r)) << line;
    }
}

// Our own type is 3 for a client and 2 for a peer, while the record has 1 for a client/server host
// and 2 for a peer host, so 1 goes with 3, and 2 with 2. With a and b present, a maximum of 2 is
// full and 3 leaves one place. Foreign mode 0 takes other languages, 1 only the host's own, and
// the unknown mode 2 is refused.
TEST(HostRecord, SelectableByRoomVersionConnectionAndLanguage) {
    struct Case {
        const char* what;
        const char* line;
        uint8_t ours;
        short language;
        bool selectable;
    } cases[] = {
        {"client/server host for a client", "1.1.1.1&0.05D&1041&1&0&6&a", 3, 1041, true},
        {"peer host for a peer", "1.1.1.1&0.05D&1041&2&0&6&a", 2, 1041, true},
        {"peer host for a client", "1.1.1.1&0.05D&1041&2&0&6&a", 3, 1041, false},
        {"client/server host for a peer", "1.1.1.1&0.05D&1041&1&0&6&a", 2, 1041, false},
        {"another version", "1.1.1.1&0.05C&1041&1&0&6&a", 3, 1041, false},
        {"full host", "1.1.1.1&0.05D&1041&1&0&2&a&b&/nop/&/nop/&/nop/&/nop/", 3, 1041, false},
        {"one place left", "1.1.1.1&0.05D&1041&1&0&3&a&b&/nop/&/nop/&/nop/&/nop/", 3, 1041, true},
        {"same language only, ours", "1.1.1.1&0.05D&1041&1&1&6&a", 3, 1041, true},
        {"same language only, another", "1.1.1.1&0.05D&1041&1&1&6&a", 3, 1033, false},
        {"any language", "1.1.1.1&0.05D&1041&1&0&6&a", 3, 1033, true},
        {"unknown foreign mode", "1.1.1.1&0.05D&1041&1&2&6&a", 3, 1041, false},
    };
    for (const Case& c : cases) {
        LobbyHostRecord r;
        ASSERT_TRUE(ParseHostRecord(c.line, &r)) << c.what;
        EXPECT_EQ(IsHostSelectable(r, c.ours, c.language), c.selectable) << c.what;
    }
}

// An id without a name in the table is shown as its decimal number, so 1049 and 0 still give a
// label.
TEST(HostRecord, LanguageNamesOrTheNumber) {
    struct Case {
        short id;
        const char* shown;
    } cases[] = {{1028, "Taiwan"}, {1031, "Germany"}, {1033, "U.S."},  {1036, "France"},   {1040, "Italy"},
                 {1041, "Japan"},  {1042, "Korea"},   {1053, "Sweden"}, {2052, "China"},   {2057, "England"},
                 {3076, "Hong Kong"}, {1049, "1049"}, {0, "0"}};
    for (const Case& c : cases) EXPECT_EQ(LanguageLabel(c.id), c.shown) << c.id;
}

}  // namespace
