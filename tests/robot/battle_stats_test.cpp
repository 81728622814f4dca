/*
 * Checks the battle statistics from single shots up to the result screen. CountShot hands out a
 * shot id, and CountHit or CountHitCapped scores that id at most once until it is handed out
 * again. ShowBattleStats then draws the table and, on its first frame after ClearBattleStats, adds
 * the battle to the running totals. The counting tests call these functions directly, the result
 * screen tests use a recording device, and the picture tests draw with OpenGL and read the pixels
 * back. They all work on process-wide tables, which a guard in the fixtures saves and restores.
 */
#include "robot/battle_stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/device3d.h"
#include "engine/texture.h"
#include "game/globals.h"
#include "game/language.h"
#include "platform/os/paths.h"
#include "platform/os/profile.h"
#include "platform/render/gl_device.h"
#include "platform/render/recording_device.h"
#include "robot/robot.h"
#include "robot/net_interp.h"
#include "tests/robot/battle_state_guard.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Clears the tables and gives each robot no target and shot id 0, so the first shot gets id 1 and
// is credited to nobody as aimed at them. The guard is a member and so saves the state before
// SetUp changes it.
class BattleStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAllBattleStats();
        for (Robot& r : g_Robots) {
            r.lockTarget = -1;
            r.nextShotId = 0;
        }
    }
    BattleStateGuard guard;
};

TEST_F(BattleStatsTest, ShotIdsCycleThroughThirtyTwoAndAShotScoresOnce) {
    std::vector<short> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(CountShot(1));
    // The id goes up before it is returned: the first shot gets 1, the 31st gets 31, the 32nd
    // wraps to 0 and the 40th gets 8.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(ids[i], (i + 1) % 32) << "shot " << i;
    EXPECT_EQ(g_BattleStats[1].shots, 40u);

    // One shot can touch its target on several frames, so an id that has scored is ignored on the
    // next touches.
    for (int touch = 0; touch < 5; ++touch) CountHit(2, 1, false, 5);
    EXPECT_EQ(g_BattleStats[1].hits, 1u);

    // Handed out again, the id scores anew.
    g_Robots[1].nextShotId = 4;
    // nextShotId holds the last id given out, so 4 yields 5. Handing it out clears its scored
    // mark.
    EXPECT_EQ(CountShot(1), 5);
    CountHit(2, 1, false, 5);
    EXPECT_EQ(g_BattleStats[1].hits, 2u);
}

TEST_F(BattleStatsTest, AShotAtALockedTargetCountsAsAimedAtIt) {
    g_Robots[0].lockTarget = 3;
    CountShot(0);
    CountShot(0);
    // The lock is read at the moment of firing, so the third shot counts for the shooter but
    // raises nobody's timesTargeted.
    g_Robots[0].lockTarget = -1;
    CountShot(0);
    EXPECT_EQ(g_BattleStats[0].shots, 3u);
    EXPECT_EQ(g_BattleStats[3].timesTargeted, 2u);
    for (short s : {0, 1, 2, 4, 5}) EXPECT_EQ(g_BattleStats[s].timesTargeted, 0u) << s;
}

TEST_F(BattleStatsTest, HitsAreCappedByShotsAndHitsTakenByTimesAimedAt) {
    g_Robots[0].lockTarget = 1;
    short ids[3];
    for (short& id : ids) id = CountShot(0);
    // Five hits of five different shot ids: two of them from shots counted before this battle's table.
    for (short id : {ids[0], ids[1], ids[2], (short)20, (short)21}) CountHit(1, 0, false, id);
    // Five separate ids would make five hits, but the count stops at the 3 shots fired; hitsTaken
    // stops likewise at the 3 times robot 1 was aimed at.
    EXPECT_EQ(g_BattleStats[0].hits, 3u);
    EXPECT_EQ(g_BattleStats[1].hitsTaken, 3u);
    EXPECT_EQ(RatePercent(g_BattleStats[0].hits, g_BattleStats[0].shots), 100);

    // Never locked on, hit four times: nothing taken, and no evasion shown.
    g_Robots[4].nextShotId = 0;
    for (int i = 0; i < 4; ++i) CountShot(4);
    // Robot 4 has no lock, so robot 2's timesTargeted stays 0 and caps its hitsTaken at 0, while
    // the shooter still gets all four hits.
    for (short id = 1; id <= 4; ++id) CountHit(2, 4, false, id);
    EXPECT_EQ(g_BattleStats[4].hits, 4u);
    EXPECT_EQ(g_BattleStats[2].hitsTaken, 0u);
    EXPECT_EQ(EvasionPercent(g_BattleStats[2].hitsTaken, g_BattleStats[2].timesTargeted), 0);
}

TEST_F(BattleStatsTest, NoTakenAndClashesCountOnlyTheShooter) {
    g_Robots[0].lockTarget = 1;
    short a = CountShot(0);
    short b = CountShot(0);
    // The flag leaves the hit robot's count alone. Its cap is not the reason for the 0, since two
    // locked shots had already raised timesTargeted to 2.
    CountHit(1, 0, true, a);
    EXPECT_EQ(g_BattleStats[0].hits, 1u);
    EXPECT_EQ(g_BattleStats[1].hitsTaken, 0u);

    CountHitCapped(0, b);
    // The second call with the same id adds nothing, just as with CountHit.
    CountHitCapped(0, b);
    EXPECT_EQ(g_BattleStats[0].hits, 2u);
    // The clash used the id up: a later hit of the same shot is not counted again.
    CountHit(1, 0, false, b);
    EXPECT_EQ(g_BattleStats[0].hits, 2u);
    EXPECT_EQ(g_BattleStats[1].hitsTaken, 0u);

    // A clash is capped at the shots fired too.
    CountHitCapped(0, 30);
    // Id 30 has not scored yet, so it is the cap that holds hits at 2, the number of shots fired.
    EXPECT_EQ(g_BattleStats[0].hits, 2u);
}

// Slots run from 0 to 5 and shot ids from 0 to 31. The calls below break one limit at a time, on
// the hit robot, the shooter or the id.
TEST_F(BattleStatsTest, SlotsAndShotIdsOutOfRangeCountNothing) {
    CountShot(0);
    const BattleStats before = g_BattleStats[0];
    CountHit(6, 0, false, 1);
    CountHit(-1, 0, false, 1);
    CountHit(1, 7, false, 1);
    CountHit(1, 0, false, 32);
    CountHit(1, 0, false, -1);
    CountHitCapped(6, 1);
    CountHitCapped(0, 40);
    EXPECT_EQ(CountShot(6), 0);
    // Comparing the whole record catches a change in any counter, not just in hits.
    EXPECT_EQ(memcmp(&before, &g_BattleStats[0], sizeof before), 0);
    // Id 1 was passed along with bad slots; had it been marked before the slots were checked, the
    // real hit would later be lost.
    EXPECT_EQ(g_Robots[0].hitCounted[1], 0) << "the id stays unscored";
}

TEST(BattleStatsRates, AreTruncatedPercentagesCappedAtAHundred) {
    // 29 and 57 of 100 guard the truncation: computed as a fraction times 100 in double they fall
    // just below and would give 28 and 56. The last row would overflow 32 bits when multiplied by
    // 100.
    struct {
        uint32_t part, whole;
        int rate;
    } rates[] = {
        {0, 0, 0}, {0, 5, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 66}, {29, 100, 29}, {57, 100, 57},
        {3, 3, 100}, {5, 3, 100}, {4000000000u, 4000000001u, 99},
    };
    for (auto& c : rates) EXPECT_EQ(RatePercent(c.part, c.whole), c.rate) << c.part << " of " << c.whole;

    // The evaded share is truncated, not 100 minus the truncated hit rate: 1 of 3 gives 200 / 3 =
    // 66, not 67, and 1 of 7 gives 600 / 7 = 85. Never aimed at gives 0, and so does more taken
    // than aimed.
    struct {
        uint32_t taken, targeted;
        int evasion;
    } evasions[] = {
        {1, 3, 66}, {0, 5, 100}, {4, 0, 0}, {0, 0, 0}, {3, 3, 0}, {5, 3, 0}, {71, 100, 29}, {1, 7, 85},
    };
    for (auto& c : evasions)
        EXPECT_EQ(EvasionPercent(c.taken, c.targeted), c.evasion) << c.taken << " taken of " << c.targeted;
}

// Gives every field a nonzero value, so that each one shows whether it was cleared or kept.
// reserved1 goes with the battle and reserved2 stays with the totals.
TEST_F(BattleStatsTest, ClearingABattleKeepsTheTotals) {
    BattleStats& s = g_BattleStats[2];
    s.battles = 4;
    s.wins = 3;
    s.lastResult = 1;
    s.reserved1 = 9;
    s.reserved2 = 8;
    s.kills = s.deaths = s.sameTeamKills = s.shots = s.hits = s.timesTargeted = s.hitsTaken = 7;
    s.totalKills = s.totalDeaths = s.totalSameTeamKills = s.totalShots = 11;
    s.totalHits = s.totalTimesTargeted = s.totalHitsTaken = 11;
    s.totalsAdded = 1;
    ClearBattleStats();
    EXPECT_EQ(s.reserved1, 0);
    for (uint32_t v : {s.kills, s.deaths, s.sameTeamKills, s.shots, s.hits, s.timesTargeted, s.hitsTaken})
        EXPECT_EQ(v, 0u);
    // This mark must fall with the battle, or the next result would not be added to the totals.
    EXPECT_EQ(s.totalsAdded, 0);
    EXPECT_EQ(s.battles, 4u);
    EXPECT_EQ(s.wins, 3u);
    EXPECT_EQ(s.lastResult, 1);
    EXPECT_EQ(s.reserved2, 8);
    for (uint32_t v : {s.totalKills, s.totalDeaths, s.totalSameTeamKills, s.totalShots, s.totalHits,
                       s.totalTimesTargeted, s.totalHitsTaken})
        EXPECT_EQ(v, 11u);

    ClearAllBattleStats();
    const BattleStats zero{};
    EXPECT_EQ(memcmp(&s, &zero, sizeof s), 0);
}

// The result screen on the recording device: what it adds to the totals, frame after frame.
class ResultScreenTest : public BattleStatsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        BattleStatsTest::SetUp();
        g_GameState.gameMode = GAME_MODE_SINGLE;
        g_GameState.localSlot = 0;
        g_GameState.watchedSlot = WATCH_OWN_ROBOT;
        g_PlayerSlots[0].team = 0;
        g_PlayerSlots[1].team = 1;
        // Team 0, the local player's, has won: a potential of -1 marks the losing side in these
        // tests.
        g_TeamPotential[0] = 2;
        g_TeamPotential[1] = -1;
    }
    // Clearing first also drops the totalsAdded mark, so the next result shown is added as a new
    // battle. Only slot 0 is filled.
    void FightABattle(uint32_t kills, uint32_t shots, uint32_t hits) {
        ClearBattleStats();
        BattleStats& s = g_BattleStats[0];
        s.kills = kills;
        s.deaths = 1;
        s.shots = shots;
        s.hits = hits;
        s.timesTargeted = 3;
        s.hitsTaken = 1;
    }
    // Many frames of the result screen, as its scene calls it.
    void ShowResultFrames(int frames) {
        for (int i = 0; i < frames; ++i) ShowBattleStats();
    }
    // A member of the derived class, so it is built after the guard and is gone before the guard
    // puts the globals back.
    HeadlessApp app;
};

TEST_F(ResultScreenTest, ABattleIsAddedOnceHoweverManyFramesShowIt) {
    FightABattle(2, 10, 4);
    ShowResultFrames(300);
    // A reference into the live table, so the checks after the second battle read the new totals.
    const BattleStats& s = g_BattleStats[0];
    EXPECT_EQ(s.battles, 1u);
    EXPECT_EQ(s.wins, 1u);
    EXPECT_EQ(s.lastResult, 1);
    EXPECT_EQ(s.totalKills, 2u);
    EXPECT_EQ(s.totalDeaths, 1u);
    EXPECT_EQ(s.totalShots, 10u);
    EXPECT_EQ(s.totalHits, 4u);
    EXPECT_EQ(s.totalTimesTargeted, 3u);
    EXPECT_EQ(s.totalHitsTaken, 1u);

    // A second won battle: two battles, both won.
    FightABattle(1, 5, 5);
    ShowResultFrames(120);
    EXPECT_EQ(s.battles, 2u);
    EXPECT_EQ(s.wins, 2u);
    EXPECT_EQ(RatePercent(s.wins, s.battles), 100);
    // The totals add up over both battles: kills 2 + 1, shots 10 + 5, hits 4 + 5. The rate comes
    // from the sums, 9 of 15 or 60 percent, and is not an average of 40 and 100.
    EXPECT_EQ(s.totalKills, 3u);
    EXPECT_EQ(s.totalShots, 15u);
    EXPECT_EQ(s.totalHits, 9u);
    EXPECT_EQ(RatePercent(s.totalHits, s.totalShots), 60);
    // Only the single player's column is shown and counted.
    EXPECT_EQ(g_BattleStats[1].battles, 0u);
}

TEST_F(ResultScreenTest, ALostBattleCountsAsPlayedNotWon) {
    g_TeamPotential[0] = -1;
    g_TeamPotential[1] = 4;
    // Starts as a win, so the 0 expected below must have been written by the result screen;
    // clearing the battle keeps this field.
    g_BattleStats[0].lastResult = 1;
    FightABattle(0, 2, 1);
    ShowResultFrames(3);
    EXPECT_EQ(g_BattleStats[0].battles, 1u);
    EXPECT_EQ(g_BattleStats[0].wins, 0u);
    EXPECT_EQ(g_BattleStats[0].lastResult, 0);
}

TEST_F(ResultScreenTest, ASpectatorsTotalsGrowButNotTheBattlesPlayed) {
    // Slot 6 lies past the six player slots and stands for a spectator here: kills and shots still
    // go to the totals, but no battle or win is counted.
    g_GameState.watchedSlot = 6;
    FightABattle(3, 8, 2);
    ShowResultFrames(5);
    EXPECT_EQ(g_BattleStats[0].battles, 0u);
    EXPECT_EQ(g_BattleStats[0].wins, 0u);
    EXPECT_EQ(g_BattleStats[0].totalKills, 3u);
    EXPECT_EQ(g_BattleStats[0].totalShots, 8u);
}

TEST_F(ResultScreenTest, TheBackdropIsRedOnlyForAPlayerWhoLost) {
    RecordingDevice* rec = RecordingDevice::Current();
    ASSERT_NE(rec, nullptr);
    // The backdrop is red only when the potential is -1 and the player watches their own robot. A
    // potential of 0 still gives blue, and so does a lost battle seen from slot 2 or 6.
    const struct {
        short potential;
        short watched;
        D3DCOLOR backdrop;
    } cases[] = {{2, WATCH_OWN_ROBOT, 0x60000040}, {0, WATCH_OWN_ROBOT, 0x60000040},
                 {-1, WATCH_OWN_ROBOT, 0x60400000}, {-1, 2, 0x60000040}, {-1, 6, 0x60000040}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "potential " << c.potential << ", watching " << c.watched);
        g_TeamPotential[0] = c.potential;
        g_GameState.watchedSlot = c.watched;
        // Fog and lighting are switched on first, so the zeros in the recorded draw prove that the
        // screen turns them off itself.
        g_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
        // Empties the record so that draws[0] is the first draw of this case, the backdrop.
        rec->ClearRecord();
        ShowBattleStats();
        ASSERT_FALSE(rec->draws.empty());
        const RecordedDraw& d = rec->draws[0];
        EXPECT_EQ(d.Diffuse(0), c.backdrop);
        EXPECT_EQ(d.texture, nullptr);
        EXPECT_EQ(d.fogEnable, 0u);
        EXPECT_EQ(d.lighting, 0u);
        EXPECT_EQ(d.alphaBlend, 1u);
        EXPECT_EQ(d.srcBlend, (DWORD)D3DBLEND_SRCALPHA);
        EXPECT_EQ(d.destBlend, (DWORD)D3DBLEND_INVSRCALPHA);
    }
}

TEST_F(ResultScreenTest, ANetworkResultCountsEverySessionPlayerByTeam) {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_NetPlayState.playerCount = 3;
    g_PlayerSlots[2].team = 0;
    ClearBattleStats();
    // A different kill count in each slot shows up any total taken from the wrong column.
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) g_BattleStats[slot].kills = (uint32_t)slot + 1;
    ShowResultFrames(10);
    // Three players are in the session, so slots 3 to 5 get no totals although they have kills.
    // Teams are 0, 1, 0 and team 0 won, so slots 0 and 2 get the wins.
    const uint32_t battles[] = {1, 1, 1, 0, 0, 0};
    const uint32_t wins[] = {1, 0, 1, 0, 0, 0};
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(g_BattleStats[slot].battles, battles[slot]);
        EXPECT_EQ(g_BattleStats[slot].wins, wins[slot]);
        EXPECT_EQ(g_BattleStats[slot].totalKills, battles[slot] ? (uint32_t)slot + 1 : 0u);
    }
}

// The table drawn offscreen with the shipped language files and banners, kept in the tests' build
// folder as battle/stats*.png for people to look at.
class BattleStatsPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        SetProgramFolderForTests(BuiltProgramFolder());
        ASSERT_TRUE(SetCurrentDirectoryA(BuiltProgramFolder().c_str()));
        // The banners are loaded by bare file name, so the logo folder has to be current while
        // they load; the step back up follows below.
        ASSERT_TRUE(SetCurrentDirectoryA("logo"));
        char file[32];
        for (int k = 0; k < 4; ++k) {
            snprintf(file, sizeof file, "win%02d.bmp", k + 1);
            g_WinTextures[k].Load(file, 0xFF000000, 1);
            snprintf(file, sizeof file, "lose%02d.bmp", k + 1);
            g_LoseTextures[k].Load(file, 0xFF000000, 1);
        }
        ASSERT_TRUE(SetCurrentDirectoryA(".."));
        ClearAllBattleStats();
        g_GameState.localSlot = 0;
        g_GameState.watchedSlot = WATCH_OWN_ROBOT;
    }
    // Runs before the members are destroyed, so the textures are released while the app still
    // exists. The folder current at construction is restored for later tests.
    void TearDown() override {
        for (Texture& t : g_WinTextures) t.Release();
        for (Texture& t : g_LoseTextures) t.Release();
        SetProgramFolderForTests("");
        SetCurrentDirectoryA(here.c_str());
    }
    // The labels, the player text and the font of a language file, as game start-up reads them.
    void UseLanguage(const char* file) {
        const std::string language = BuiltProgramFolder() + file;
        GetPrivateProfileStringA("FONT", "FONT_NAME", "", g_GameState.fontName, FONT_NAME_SIZE, language.c_str());
        GetPrivateProfileStringA("CONTROL_NAME", "PLAYER", "PLAYER", g_ControlNames[SLOT_HUMAN],
                                 LANGUAGE_TEXT_SIZE, language.c_str());
        // Reads the texts M00 to M19; a key that is absent leaves an empty text.
        for (int m = 0; m < 20; ++m) {
            char key[8];
            snprintf(key, sizeof key, "M%02d", m);
            GetPrivateProfileStringA("BATTLE_RESULT", key, "", g_BattleResultTexts[m], LANGUAGE_TEXT_SIZE,
                                     language.c_str());
        }
        // Has to follow the font read above, because it takes the name from g_GameState.
        SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    }
    // The numbers vary by slot so that columns can be told apart: hits 10, 15, 20 of 30 give 33,
    // 50 and 66 percent, and 4, 5, 6 taken of 20 give 80, 75 and 70 percent evasion.
    void FillColumn(int slot, short team) {
        g_PlayerSlots[slot].team = team;
        BattleStats& s = g_BattleStats[slot];
        s.kills = (uint32_t)slot + 1;
        s.deaths = 2;
        s.shots = 30;
        s.hits = (uint32_t)(10 + 5 * slot);
        s.timesTargeted = 20;
        s.hitsTaken = (uint32_t)(4 + slot);
    }
    // Drops the alpha byte, so colours compare as plain RGB. The pixels must have been read back
    // first.
    D3DCOLOR At(int x, int y) const { return pixels[(size_t)y * 640 + x] & 0xFFFFFF; }
    // Light text pixels in a 16-pixel row.
    int LightPixels(int x1, int x2, int y) const {
        // Judges by the green byte: the 0xC0 grey of the text passes the 0x80 limit, while the red
        // and blue backdrops have no green.
        int n = 0;
        for (int yy = y; yy < y + 16; ++yy)
            for (int xx = x1; xx < x2; ++xx) n += ((At(xx, yy) >> 8) & 0xFF) > 0x80;
        return n;
    }
    // First looks for text in every table row, then for values in each player's column. Columns
    // start 90 pixels in and lie 88 apart, so with x0 at 5 they begin at 95, 183 and 271.
    void ExpectEveryRowAndColumn(int x0, int x1, int columns) {
        const int rows[] = {90, 110, 130, 150, 170, 190, 210, 230, 260, 280, 300, 320, 340, 360, 380, 400, 420, 440};
        for (int y : rows) EXPECT_GT(LightPixels(x0 + 5, x1, y), 20) << "row " << y;
        for (int c = 0; c < columns; ++c) {
            const int x = x0 + 90 + 88 * c;
            for (int y : {130, 210, 230, 320, 340, 420, 440}) EXPECT_GT(LightPixels(x, x + 100, y), 5) << c << " at " << y;
        }
    }

    // Declared before app, so the state is saved before the app starts and put back after it has
    // shut down.
    BattleStateGuard guard;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    // Taken when the fixture is built, before SetUp changes the current folder; the pictures are
    // written below it.
    const std::string here = std::filesystem::current_path().string();
    std::vector<D3DCOLOR> pixels;
};

TEST_F(BattleStatsPicture, ALostNetworkBattleOfThreePlayers) {
    UseLanguage("1033.ini");
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_NetPlayState.playerCount = 3;
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    for (int slot = 0; slot < 3; ++slot) {
        snprintf(g_NetPlayState.playerNames[slot], sizeof g_NetPlayState.playerNames[0], "%s", names[slot]);
        // Slot 1 alone is on team 1, which wins below, so the local player in slot 0 sees a lost
        // battle.
        FillColumn(slot, (short)(slot == 1));
    }
    g_TeamPotential[0] = -1;
    g_TeamPotential[1] = 2;
    pixels = DrawOneFrame(ShowBattleStats);
    // Must be an ASSERT: the vector is empty when the read-back failed, and At would then index
    // past its end.
    ASSERT_EQ(pixels.size(), 640u * 480u);
    // The reddish backdrop of a lost battle, outside the panels.
    EXPECT_GT((At(2, 470) >> 16) & 0xFF, 0x10u);
    // Red 0x40 at alpha 0x60 over black comes to about 0x18, above the 0x10 limit, and green and
    // blue stay 0.
    EXPECT_EQ(At(2, 470) & 0xFFFF, 0u);
    ExpectEveryRowAndColumn(5, 635, 3);
    EXPECT_EQ(g_BattleStats[1].wins, 1u);
    std::filesystem::create_directories(here + "/battle");
    // The checks above on rows and columns do not stop the test, so the picture is still written
    // when one of them fails.
    WriteFramePng(pixels, here + "/battle/stats.png");
}

TEST_F(BattleStatsPicture, AWonSinglePlayBattleInJapanese) {
    UseLanguage("1041.ini");
    g_GameState.gameMode = GAME_MODE_SINGLE;
    FillColumn(0, 0);
    g_TeamPotential[0] = 3;
    g_TeamPotential[1] = -1;
    pixels = DrawOneFrame(ShowBattleStats);
    ASSERT_EQ(pixels.size(), 640u * 480u);
    // The bluish backdrop, and nothing of the table outside its narrow panels.
    EXPECT_GT(At(2, 470) & 0xFF, 0x10u);
    EXPECT_EQ(At(2, 470) & 0xFFFF00, 0u);
    // The single player's panels end at x 440, so text right of 450 would mean that a further
    // column was drawn.
    EXPECT_EQ(LightPixels(450, 640, 150), 0);
    ExpectEveryRowAndColumn(200, 440, 1);
    std::filesystem::create_directories(here + "/battle");
    WriteFramePng(pixels, here + "/battle/stats-single.png");
}

}  // namespace
