// The network layouts byte for byte, and their checks: the golden message of every layout, the
// malformed ones that break a drop rule (each dropped with one log line naming the field), and the
// odd values that are the game's own rules and pass untouched.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/debug_log.h"
#include "tests/net/message_cases.h"
#include "tests/support/test_support.h"

namespace {

std::string Hex(const Bytes& b, size_t from, size_t n) {
    std::string s;
    char part[4];
    for (size_t i = from; i < from + n && i < b.size(); ++i) {
        snprintf(part, sizeof part, "%02X ", b[i]);
        s += part;
    }
    return s;
}

// Where two byte strings first differ, for a readable failure.
std::string FirstDifference(const Bytes& got, const Bytes& want) {
    if (got == want) return std::string();
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    const size_t from = i < 4 ? 0 : i - 4;
    return "sizes " + std::to_string(got.size()) + "/" + std::to_string(want.size()) + ", first difference at " +
           std::to_string(i) + ": got " + Hex(got, from, 12) + "want " + Hex(want, from, 12);
}

// The log goes to debug.txt of a folder of the test's own.
class MessageLog : public ::testing::Test {
protected:
    void SetUp() override { snprintf(g_DebugLogPath, sizeof g_DebugLogPath, "%s/debug.txt", folder.Path().c_str()); }
    void TearDown() override { g_DebugLogPath[0] = 0; }
    std::string TakeLog() {
        std::string log = folder.Exists("debug.txt") ? folder.Read("debug.txt") : std::string();
        std::remove((folder.Path() + "/debug.txt").c_str());
        return log;
    }
    TempProgramFolder folder;
};

TEST(GameMessageLayout, EveryGoldenMessagePacksToItsBytesAndUnpacksBack) {
    for (const GoldenMessage& g : GoldenMessages()) {
        SCOPED_TRACE(g.name);
        uint8_t out[GAME_MESSAGE_MAX_SIZE + 16];
        memset(out, 0xEE, sizeof out);
        const size_t n = g.pack(out, sizeof out);
        EXPECT_EQ(FirstDifference(Bytes(out, out + n), g.bytes), "");
        EXPECT_EQ(g.unpack(g.bytes), "");
        // Exactly the message's size is enough room, one byte less is none.
        EXPECT_EQ(g.pack(out, g.bytes.size()), g.bytes.size());
        EXPECT_EQ(g.pack(out, g.bytes.size() - 1), 0u);
    }
}

TEST(GameMessageLayout, EveryLayoutHasAGoldenMessage) {
    std::set<const MessageLayout*> covered;
    for (const GoldenMessage& g : GoldenMessages()) covered.insert(g.layout);
    for (int kind = 0; kind < 16; ++kind) {
        const MessageLayout* layout = GameMessageLayout(kind);
        EXPECT_EQ(layout == nullptr, kind == 13 || kind == 14) << kind;
        if (layout) {
            EXPECT_EQ(layout->kind, kind);
            EXPECT_TRUE(covered.count(layout)) << layout->name;
        }
    }
    EXPECT_TRUE(covered.count(&LayoutOf<NetConnectData>()));
}

// The seeds of the messages fuzz target are the golden messages as they stand.
TEST(GameMessageLayout, FuzzSeedsAreTheGoldenMessages) {
    for (const GoldenMessage& g : GoldenMessages()) {
        SCOPED_TRACE(g.name);
        const std::string seed = ReadFileBytes(FixturePath(std::string("messages/") + g.name + ".bin"));
        EXPECT_EQ(FirstDifference(Bytes(seed.begin(), seed.end()), g.bytes), "");
    }
}

// So are the malformed ones, each in its own file: a run starts next to every drop rule.
// TV_WRITE_MESSAGE_SEEDS=1 writes them afresh from the table.
TEST(GameMessageLayout, FuzzSeedsHoldTheMalformedMessages) {
    const std::vector<MalformedMessage>& cases = MalformedMessages();
    for (size_t i = 0; i < cases.size(); ++i) {
        char name[96];
        snprintf(name, sizeof name, "messages/malformed/%03zu-%s.bin", i, cases[i].base);
        SCOPED_TRACE(name);
        const Bytes& want = cases[i].bytes;
        if (getenv("TV_WRITE_MESSAGE_SEEDS")) {
            FILE* f = fopen(FixturePath(name).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            if (!want.empty()) fwrite(want.data(), 1, want.size(), f);
            fclose(f);
        }
        const std::string seed = ReadFileBytes(FixturePath(name));
        EXPECT_EQ(FirstDifference(Bytes(seed.begin(), seed.end()), want), "");
    }
}

TEST(GameMessageLayout, ARecordNamingNoVariantPacksNothing) {
    WeaponStateMessage m{};
    m.operation = 3;
    uint8_t out[16];
    EXPECT_EQ(PackMessage(m, out, sizeof out), 0u);
}

TEST_F(MessageLog, EveryMalformedMessageIsDroppedWithOneLineNamingItsField) {
    for (const MalformedMessage& m : MalformedMessages()) {
        const MessageLayout* layout = Golden(m.base).layout;
        SCOPED_TRACE(std::string(m.base) + ": " + m.what);
        ASSERT_TRUE(CheckBytes(layout, Golden(m.base).bytes, PLAYER_SLOT_COUNT)) << "the golden message itself";
        TakeLog();
        const MessageCheck c = CheckBytes(layout, m.bytes, m.playerCount);
        EXPECT_EQ(c.fault, m.fault);
        EXPECT_STREQ(c.field, m.field);
        const std::string log = TakeLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("不正なメッセージを破棄しました"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string(", ") + m.field), std::string::npos) << log;
        if (c.fault != MESSAGE_WRONG_KIND) {
            EXPECT_NE(log.find(std::string("(") + layout->name + ","), std::string::npos) << log;
        }
    }
}

// Every drop field of every layout is broken by some malformed message, unless its bound admits every
// value its bits can hold.
TEST(GameMessageLayout, TheMalformedTableCoversEveryDropField) {
    std::set<std::string> broken;
    for (const MalformedMessage& m : MalformedMessages()) broken.insert(std::string(Golden(m.base).layout->name) + "." + m.field);
    std::set<const MessageLayout*> layouts;
    for (const GoldenMessage& g : GoldenMessages()) layouts.insert(g.layout);
    for (const MessageLayout* layout : layouts) {
        EXPECT_TRUE(broken.count(std::string(layout->name) + ".size")) << layout->name;
        for (int i = 0; i < layout->fieldCount; ++i) {
            const MessageField& f = layout->fields[i];
            if (f.rule != FIELD_DROP) continue;
            const bool everyValue = f.bound == BOUND_VALUES && f.form == FORM_BITS && f.bitCount < 32 &&
                                    (f.allowed | ~((1ull << f.bitCount) - 1)) == ~0ull;
            if (!everyValue) {
                EXPECT_TRUE(broken.count(std::string(layout->name) + "." + f.name)) << layout->name << "." << f.name;
            }
        }
    }
}

TEST_F(MessageLog, GameRuleValuesPassAsTheyCame) {
    for (const GameRuleMessage& r : GameRuleMessages()) {
        SCOPED_TRACE(std::string(r.base) + ": " + r.what);
        EXPECT_TRUE(CheckBytes(Golden(r.base).layout, r.bytes, PLAYER_SLOT_COUNT));
        EXPECT_EQ(r.check(r.bytes), "");
    }
    EXPECT_EQ(TakeLog(), "");
}

// A player slot is judged against the session's count; robot slots against the six robots, since the
// host's computer robots sit at and above the player count.
TEST(GameMessageLayout, PlayerSlotsFollowTheCountAndRobotSlotsTheSixRobots) {
    const Bytes& info = Golden("PlayerInfo").bytes;  // slot 2
    EXPECT_FALSE(CheckGameMessage(info.data(), info.size(), 2));
    EXPECT_TRUE(CheckGameMessage(info.data(), info.size(), 3));
    const Bytes& motion = Golden("MotionSync").bytes;  // robot 5
    EXPECT_TRUE(CheckGameMessage(motion.data(), motion.size(), 2));
    EXPECT_FALSE(CheckGameMessage(nullptr, 0, 6));
}

TEST(ConnectData, TakesTheIdentitysFirstTwelveCharacters) {
    const NetConnectData d = ConnectDataFor("0A1B2C3D4E5F9999");
    EXPECT_EQ(std::string(d.identity, 12), "0A1B2C3D4E5F");
    EXPECT_EQ(std::string(d.version, 5), "0.05D");
    NetConnectData back;
    uint8_t bytes[NET_CONNECT_DATA_SIZE];
    ASSERT_EQ(PackMessage(d, bytes, sizeof bytes), (size_t)NET_CONNECT_DATA_SIZE);
    EXPECT_TRUE(UnpackConnectData(bytes, sizeof bytes, &back));
    EXPECT_FALSE(UnpackConnectData(nullptr, 0, &back));
}

}  // namespace
