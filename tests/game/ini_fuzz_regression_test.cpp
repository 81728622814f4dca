// Inputs the fuzz targets of the settings, custom arena and language files once found, and a few
// hand-made edge cases (numbers out of every range, two-byte texts longer than their fields),
// replayed through the same checks.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/fuzz/ini_checks.h"
#include "tests/support/test_support.h"

namespace {

class IniFuzzRegression : public ::testing::Test {
protected:
    void SetUp() override { saved = TakeSettings(); }
    void TearDown() override {
        memcpy(&g_GameState, &saved.state, sizeof g_GameState);
        memcpy(g_PlayerName, saved.playerName, sizeof g_PlayerName);
    }
    TempProgramFolder folder;
    SettingsImage saved;
};

TEST_F(IniFuzzRegression, FoundSettingsFilesReadBackUnchanged) {
    EXPECT_TRUE(ReplayFuzzFindings("settings", CheckSettingsFile));
}

TEST_F(IniFuzzRegression, FoundArenaAndLanguageFilesStayInRange) {
    EXPECT_TRUE(ReplayFuzzFindings("arena_ini", CheckArenaFile));
    EXPECT_TRUE(ReplayFuzzFindings("language", CheckLanguageFile));
}

}  // namespace
