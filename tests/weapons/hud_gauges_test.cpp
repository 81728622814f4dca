// The watched robot's panel, bottom gauges, callouts, pools and mode-change row as the HUD draws
// them: bar lengths as fractions of the maxima in floating point, refill bars from the empty
// times, and what disappears with the chat box open or while spectating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/input_bits.h"
#include "engine/view.h"
#include "tests/weapons/hud_fixture.h"
#include "weapons/hud.h"

namespace {

using HudGaugeTest = HudTest;

TEST_F(HudGaugeTest, BarsAtEmptyHalfAndFull) {
    struct Case {
        float fraction;
        int length;  // of a 150-pixel bar
    } cases[] = {{0.0f, 0}, {0.5f, 75}, {1.0f, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        Robot& r = Player();
        r.armour = (short)(1000 * c.fraction);
        r.boost = (short)(400 * c.fraction);
        r.shield = (short)(200 * c.fraction);
        r.mainStock = (short)(10 * c.fraction);
        r.subStock = (short)(10 * c.fraction);
        r.optionStock = (short)(4 * c.fraction);
        r.mainEmptyTime = r.subEmptyTime = r.optionEmptyTime = timeGetTime() - 15000;
        DrawHudOf(r);
        EXPECT_TRUE(Filled({15, 41, 15 + c.length, 51}, HUD_ARMOUR));
        EXPECT_TRUE(Filled({245, 460, std::max(245, 240 + c.length), 470}, 0xFF64C8C8));
        EXPECT_TRUE(Filled({475, 460, 475 + c.length, 470}, HUD_ARMOUR));
        if (c.fraction == 0.0f) {
            // Emptied 15 s ago with 30 s refills: the red refill bars stand at half.
            EXPECT_TRUE(Filled({15, 430, 90, 440}, HUD_RED));
            EXPECT_TRUE(Filled({15, 460, 90, 470}, HUD_RED));
            EXPECT_TRUE(Filled({475, 430, 550, 440}, HUD_RED));
            EXPECT_TRUE(Fills(HUD_STOCK).empty());
        } else {
            EXPECT_TRUE(Filled({15, 430, 15 + c.length, 440}, HUD_STOCK));
            EXPECT_TRUE(Filled({15, 460, 15 + c.length, 470}, HUD_STOCK));
            EXPECT_TRUE(Filled({475, 430, 475 + c.length, 440}, HUD_STOCK));
        }
        // The callout-free frame still has its boxes, empty bars and outlines.
        EXPECT_TRUE(Filled({240, 448, 395, 472}, HUD_PANEL_FILL));
        EXPECT_TRUE(Filled({245, 460, 390, 470}, HUD_EMPTY_BAR));
        auto outlines = Outlines(HUD_FRAME_GREY);
        for (HudRect box : {HudRect{239, 448, 395, 472}, HudRect{9, 418, 170, 442}, HudRect{9, 448, 170, 472},
                            HudRect{469, 448, 630, 472}, HudRect{469, 418, 630, 442}, HudRect{9, 27, 170, 53}})
            EXPECT_NE(std::find(outlines.begin(), outlines.end(), box), outlines.end())
                << box.x1 << "," << box.y1 << "," << box.x2 << "," << box.y2;
    }
}

TEST_F(HudGaugeTest, RefillTimesFollowTheKind) {
    // Maika and shira refill main and sub in 15 s; the option weapon takes 30 s for every kind.
    Robot& r = Player();
    r.kind = ROBOT_KIND_MAIKA;
    r.mainStock = r.subStock = r.optionStock = 0;
    r.mainEmptyTime = r.subEmptyTime = r.optionEmptyTime = timeGetTime() - 7500;
    DrawHudOf(r);
    EXPECT_TRUE(Filled({15, 430, 90, 440}, HUD_RED));
    EXPECT_TRUE(Filled({15, 460, 90, 470}, HUD_RED));
    EXPECT_TRUE(Filled({475, 430, 512, 440}, HUD_RED));
    // Long past the refill time the bar stops at its full length.
    r.mainEmptyTime = timeGetTime() - 60000;
    DrawHudOf(r);
    EXPECT_TRUE(Filled({15, 430, 165, 440}, HUD_RED));
}

TEST_F(HudGaugeTest, BoostLockoutShieldRefillAndCerbeShowRed) {
    Robot& r = Player();
    r.boostLockout = 3;
    r.boost = 200;
    r.shieldBubbleSize = 1.0f;
    r.shield = 0;
    r.shieldEmptyTime = timeGetTime() - 10000;  // 0.005 pixels a millisecond
    DrawHudOf(r);
    EXPECT_TRUE(Filled({245, 460, 315, 470}, HUD_RED));
    EXPECT_TRUE(Filled({475, 460, 525, 470}, HUD_RED));
    Robot& cerbe = Player();
    cerbe.kind = ROBOT_KIND_CERBE;
    cerbe.shield = 100;
    DrawHudOf(cerbe);
    EXPECT_TRUE(Filled({475, 460, 550, 470}, HUD_RED));
}

TEST_F(HudGaugeTest, LiveShotSlotsShareTheGaugeWithAShorterBar) {
    Robot& r = Player();
    r.subLiveCap = 4;
    r.subStock = 5;
    r.subShots.live[3] = r.subShots.live[9] = 1;
    r.optionLiveCap = 2;
    r.optionStock = 4;
    DrawHudOf(r);
    // Four slots of 17 pixels, two lit; the stock bar is 80 long from x 85.
    EXPECT_TRUE(Filled({10, 460, 25, 470}, 0xFF0080FF));
    EXPECT_TRUE(Filled({27, 460, 42, 470}, 0xFF0080FF));
    EXPECT_TRUE(Filled({44, 460, 59, 470}, 0xFF002040));
    EXPECT_TRUE(Filled({61, 460, 76, 470}, 0xFF002040));
    EXPECT_TRUE(Filled({85, 460, 125, 470}, HUD_STOCK));
    EXPECT_TRUE(Filled({475, 430, 508, 440}, 0xFF002040));
    EXPECT_TRUE(Filled({510, 430, 543, 440}, 0xFF002040));
    EXPECT_TRUE(Filled({545, 430, 625, 440}, HUD_EMPTY_BAR));
    EXPECT_TRUE(Filled({545, 430, 625, 440}, HUD_STOCK));
}

TEST_F(HudGaugeTest, ChatBoxOrSpectatingHidesTheBottomGauges) {
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        Robot& r = Player();
        g_ChatOpen = view == 0;
        g_GameState.watchedSlot = view == 0 ? -1 : 1;
        DrawHudOf(r);
        EXPECT_FALSE(Filled({240, 448, 395, 472}, HUD_PANEL_FILL));
        EXPECT_FALSE(Filled({10, 418, 170, 442}, HUD_PANEL_FILL));
        EXPECT_FALSE(Filled({470, 448, 630, 472}, HUD_PANEL_FILL));
        EXPECT_TRUE(Filled({10, 27, 170, 53}, HUD_PANEL_FILL));   // own panel
        EXPECT_TRUE(Filled({500, 15, 627, 144}, HUD_PANEL_FILL));  // radar
        EXPECT_TRUE(Filled({10, 65, 137, 100}, HUD_PANEL_FILL));   // pools
    }
}

TEST_F(HudGaugeTest, OwnPanelKeepsItsWidthForTheLongestName) {
    Robot& r = Player();
    std::memset(r.displayName, 'W', ROBOT_NAME_SIZE - 1);
    r.displayName[ROBOT_NAME_SIZE - 1] = 0;
    r.team = 1;
    DrawHudOf(r);
    EXPECT_TRUE(Filled({10, 27, 170, 53}, HUD_PANEL_FILL));
    EXPECT_TRUE(Filled({10, 10, 24, 24}, HUD_TEAM1));
    EXPECT_TRUE(DrawnAt(g_LeaderTexture).empty());
    // A leader of the leader rule shows its badge on the team square.
    g_GameState.battleRule = 1;
    g_PlayerSlots[1].leader = 1;
    DrawHudOf(r);
    ASSERT_EQ(DrawnAt(g_LeaderTexture).size(), 1u);
    EXPECT_EQ(DrawnAt(g_LeaderTexture)[0], D3DXVECTOR2(11, 11));
}

TEST_F(HudGaugeTest, CalloutsTurnAwayFromTheScreenEdges) {
    struct Case {
        D3DXVECTOR3 root;
        bool left, below;
    } cases[] = {
        {{-2, 0, 0}, false, false},
        {{4, 0, 0}, true, false},  // at x 400 or more the label goes left
        {{0, 3.5f, 0}, false, true},  // above y 120 it goes below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.x * 10 + c.root.y);
        Robot& self = Player();
        Robot& other = MakeRobot(2, ROBOT_KIND_BACC, c.root - WeaponTest::PartOffset(0));
        other.maxArmour = 300;
        other.armour = 150;
        std::strcpy(other.displayName, "Bacc");
        D3DXVECTOR3 s;
        WorldToScreen(&s, c.root);
        const int x = (int)s.x, y = (int)s.y;
        EXPECT_EQ(x >= 400, c.left);
        EXPECT_EQ(y < 120, c.below);
        DrawHudOf(self);
        const int nearX = c.left ? x - 30 : x + 30;
        const int yl = c.below ? y + 30 : y - 30;
        const int m = c.left ? nearX - 14 - 24 : nearX;
        auto lines = Lines(HUD_FRAME_GREY);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], (HudRect{x, y, nearX, yl}));
        // A short name still gets a 100-pixel rule.
        EXPECT_EQ(lines[1], (HudRect{m, yl, m + 100, yl}));
        EXPECT_TRUE(Filled({m, yl - 14, m + 12, yl - 2}, HUD_TEAM0));
        EXPECT_TRUE(Filled({m, yl + 4, m + 50, yl + 9}, HUD_RED));
        EXPECT_TRUE(Filled({m, yl + 4, m + 25, yl + 9}, HUD_ARMOUR));
        other.state = ROBOT_STATE_ABSENT;
    }
}

TEST_F(HudGaugeTest, FarOrDestroyedRobotsGetNoCallout) {
    Robot& self = Player();
    Robot& far = MakeRobot(2, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 70.5f));
    MakeRobot(3, ROBOT_KIND_BACC, D3DXVECTOR3(1, 0, 5)).state = ROBOT_STATE_DESTROYED;
    DrawHudOf(self);
    EXPECT_TRUE(Lines(HUD_FRAME_GREY).empty());
    far.headingNode.SetPosition(0, 0, 70.0f);
    DrawHudOf(self);
    EXPECT_EQ(Lines(HUD_FRAME_GREY).size(), 2u);
}

TEST_F(HudGaugeTest, PoolsCountBothTeamsInOneRow) {
    Robot& r = Player();
    g_TeamPotential[0] = 2;
    g_TeamPotential[1] = 1;
    DrawHudOf(r);
    EXPECT_EQ(Fills(HUD_TEAM0), (std::vector<HudRect>{{15, 81, 23, 95}, {25, 81, 33, 95}}));
    // The blue team's one square follows the red ones (the own panel's square is pink, team 1 blue).
    auto blue = Fills(HUD_TEAM1);
    ASSERT_EQ(blue.size(), 2u);
    EXPECT_EQ(blue[1], (HudRect{35, 81, 43, 95}));
    g_TeamPotential[0] = -1;
    g_TeamPotential[1] = 0;
    DrawHudOf(r);
    EXPECT_EQ(Fills(HUD_TEAM0).size(), 0u);
}

TEST_F(HudGaugeTest, ModeChangeRowSlidesUpWithinTheSecond) {
    Robot& r = Player();
    r.rangedMode = 1;
    r.modeChangeTime = timeGetTime() - 500;
    DrawHudOf(r);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(DrawnAt(g_MeleeShotTextures[3 + i]).size(), 1u);
        EXPECT_EQ(DrawnAt(g_MeleeShotTextures[3 + i])[0], D3DXVECTOR2(272 + 32 * i, 50));
        EXPECT_TRUE(DrawnAt(g_MeleeShotTextures[i]).empty());
    }
    r.modeChangeTime = timeGetTime() - 1000;
    DrawHudOf(r);
    EXPECT_TRUE(DrawnAt(g_MeleeShotTextures[3]).empty());
}

}  // namespace
