// The ban list file as small fixtures, and the privilege level's lookup.
#include "net/ban_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/game_state.h"
#include "net/privilege_level.h"
#include "tests/support/test_support.h"

namespace {

// One 24-byte record: the two halves of the address, the name, three reserved bytes.
std::string Record(uint32_t high, uint32_t low, const std::string& name) {
    std::string r(BAN_RECORD_SIZE, '\0');
    for (int i = 0; i < 4; ++i) {
        r[i] = (char)(high >> (8 * i));
        r[4 + i] = (char)(low >> (8 * i));
    }
    memcpy(&r[8], name.data(), std::min(name.size(), (size_t)BAN_TEXT_SIZE));
    return r;
}

class BanList : public ::testing::Test {
protected:
    void TearDown() override { memset(g_BanList, 0, sizeof g_BanList); }
    TempProgramFolder folder;
};

TEST_F(BanList, WithoutTheFileTheListIsEmptyAndNobodyIsBanned) {
    strcpy(g_BanList[0].address, "0A1B2C3D4E5F");
    strcpy(g_BanList[0].name, "stale");
    EXPECT_TRUE(LoadBanList());
    EXPECT_EQ(g_BanList[0].name[0], 0);
    EXPECT_FALSE(IsBannedMachine("0A1B2C3D4E5F"));
    EXPECT_FALSE(IsBannedMachine("000000000000"));
}

TEST_F(BanList, AnEmptyNameEndsTheList) {
    folder.Write(BAN_FILE_NAME, Record(0x0A1B2C, 0x3D4E5F, "first") + Record(0xFF000001, 0x12, "second") +
                                    Record(0x111111, 0x222222, "") + Record(0x333333, 0x444444, "fourth"));
    ASSERT_TRUE(LoadBanList());
    EXPECT_STREQ(g_BanList[0].address, "0A1B2C3D4E5F");
    EXPECT_STREQ(g_BanList[0].name, "first");
    // Only the low 24 bits of each half count.
    EXPECT_STREQ(g_BanList[1].address, "000001000012");
    EXPECT_TRUE(IsBannedMachine("0A1B2C3D4E5F"));
    EXPECT_TRUE(IsBannedMachine("000001000012"));
    EXPECT_FALSE(IsBannedMachine("111111222222"));
    EXPECT_FALSE(IsBannedMachine("333333444444"));
}

TEST_F(BanList, TheCompareIsExactAndCaseSensitive) {
    folder.Write(BAN_FILE_NAME, Record(0xAABBCC, 0xDDEEFF, "upper"));
    ASSERT_TRUE(LoadBanList());
    EXPECT_TRUE(IsBannedMachine("AABBCCDDEEFF"));
    EXPECT_FALSE(IsBannedMachine("aabbccddeeff"));
    EXPECT_FALSE(IsBannedMachine("AABBCCDDEEF0"));
}

// A short file reads as if the missing bytes were zero; a name that fills its field is cut to keep
// its terminator.
TEST_F(BanList, AShortFileAndAFullNameAreReadSafely) {
    folder.Write(BAN_FILE_NAME, Record(0x123456, 0x789ABC, "ABCDEFGHIJKLM") + Record(0x000001, 0x000002, "").substr(0, 8) + "xy");
    ASSERT_TRUE(LoadBanList());
    EXPECT_STREQ(g_BanList[0].name, "ABCDEFGHIJKL");
    EXPECT_STREQ(g_BanList[0].address, "123456789ABC");
    EXPECT_STREQ(g_BanList[1].name, "xy");
    EXPECT_STREQ(g_BanList[1].address, "000001000002");
    EXPECT_EQ(g_BanList[2].name[0], 0);
    EXPECT_TRUE(IsBannedMachine("000001000002"));
}

// Whatever stands in the file's place, a list loaded before it does not stay.
TEST_F(BanList, AFolderInTheFilesPlaceBansNobody) {
    folder.Write(BAN_FILE_NAME, Record(0xAABBCC, 0xDDEEFF, "upper"));
    ASSERT_TRUE(LoadBanList());
    std::remove((folder.Path() + "/" + BAN_FILE_NAME).c_str());
    folder.Write(std::string(BAN_FILE_NAME) + "/inside", "");
    LoadBanList();
    EXPECT_EQ(g_BanList[0].name[0], 0);
    EXPECT_FALSE(IsBannedMachine("AABBCCDDEEFF"));
}

TEST(PrivilegeLevel, TheGamesListGivesEveryMachineLevelZero) {
    const GameState saved = g_GameState;
    for (const char* identity : {"0A1B2C3D4E5F", "NOTHING", "", "000000000000"}) {
        strcpy(g_GameState.machineIdentity, identity);
        g_GameState.privilegeLevel = 7;
        DeterminePrivilegeLevel();
        EXPECT_EQ(g_GameState.privilegeLevel, 0) << identity;
    }
    g_GameState = saved;
}

TEST(PrivilegeLevel, AListedAddressGivesItsLevelByEitherLowHalf) {
    const PrivilegedMachine list[] = {{0x0A1B2C, 0x3D4E5F, -1, 1}, {0x00E018, 0x123456, 0x654321, 7}};
    struct {
        const char* identity;
        uint8_t level;
    } cases[] = {
        {"0A1B2C3D4E5F", 1},  {"0a1b2c3d4e5f", 1},   // the halves are read as numbers
        {"00E018123456", 7},  {"00E018654321", 7},   // either low half
        {"00E018111111", 0},  {"0A1B2C3D4E5", 0},    // another low half; eleven digits
        {"0A1B2C3D4E5FF", 0}, {"0A1B2C3D4E5G", 0},  // thirteen characters; not hexadecimal
        {"NOTHING", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PrivilegeLevelOf(c.identity, list, 2), c.level) << c.identity;
}

}  // namespace
