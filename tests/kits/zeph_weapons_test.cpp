// zeph's kit with the real fire routines and controllers behind its flags: one laser and two
// missiles on the ground; after the take-off the flight form fires two lasers for one stock and four
// missiles; the melee-only rule keeps a short laser and empties the missile stock.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "game/input_bits.h"
#include "robot/robot.h"
#include "tests/kits/kit_scene.h"
#include "tests/support/robot_fixture.h"

namespace {

class ZephWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_ZEPH, false);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        r.airState = 0;
        r.lockTarget = -1;
        g_GameState.frameCounter = 0;
        // A first frame standing, as the controls request before anything else.
        short idle[4] = {0, 0, 0, 0};
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        r.UpdateZeph(idle, &mainFire, &subFire, &optionFire);
    }
    void TearDown() override { g_Robots[0].Release(); }

    // Frames of one attack: the first frame requests it (on the right arm only in flight), later
    // frames what runs, and the flags go to the fire routines as the controllers hand them on.
    void Attack(short action, int frames, bool inFlight) {
        Robot& r = g_Robots[0];
        for (int f = 0; f < frames; ++f) {
            short actions[4];
            for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            if (f == 0) {
                actions[MOTION_CHANNEL_RIGHT_ARM] = action;
                if (!inFlight) actions[MOTION_CHANNEL_TORSO] = action;
            }
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateZeph(actions, &mainFire, &subFire, &optionFire);
            r.Animate(actions, false);
            EXPECT_EQ(optionFire, 0);
            if (mainFire) r.FireMainWeapon(false);
            if (subFire) r.FireSubWeapon(false);
            g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
        }
    }
    // SUPPORT pressed once, then frames of the special button routine and the kit, as the ground
    // controller runs them, until the flight pose has played out.
    void TakeOff() { TakeOffZeph(g_Robots[0]); }
    RobotBench bench;
};

int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i];
    return n;
}

TEST_F(ZephWeaponsTest, OnTheGroundOneLaserAndTwoMissilesFromTheWing) {
    Robot& r = g_Robots[0];
    const short main = r.mainStock, sub = r.subStock;
    Attack(ROBOT_ACTION_MAIN_WEAPON, 40, false);
    EXPECT_EQ(Live(r.mainShots), 1);
    EXPECT_EQ(r.mainStock, main - 1);
    Attack(ROBOT_ACTION_SUB_WEAPON, 60, false);
    EXPECT_EQ(Live(r.subShots), 2);
    EXPECT_LT(r.subStock, sub);
    // They leave above the wing pack, on the robot's back.
    D3DXVECTOR3 wing;
    r.partNodes[5].GetWorldPosition(&wing);
    for (int i = 0; i < SHOTS_PER_SLOT; ++i)
        if (r.subShots.live[i]) {
            EXPECT_GT(r.subShots.launchPoint[i].y, wing.y) << i;
        }
}

TEST_F(ZephWeaponsTest, TheTakeOffCostsSeventyBoostAndLeadsIntoFlightForm) {
    Robot& r = g_Robots[0];
    r.rangedMode = 1;
    const short boost = r.boost;
    TakeOff();
    ASSERT_TRUE(r.InFlightForm());
    EXPECT_EQ(r.boost, boost - 70);
    EXPECT_FLOAT_EQ(r.flightSpeed, r.flightAcceleration);
    EXPECT_EQ(r.motionDurations[40], 8) << "ranged mode";
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) EXPECT_EQ(r.channelMotion[c], 40);
    // The flight form's own offsets: the gun pushed forward beside the body.
    D3DXVECTOR3 gun;
    r.partNodes[9].GetScaledPosition(&gun);
    EXPECT_NEAR(gun.z, 0.4557f, 1e-3f);
}

TEST_F(ZephWeaponsTest, InFlightTwoLasersCostOneStockAndFourMissilesLeave) {
    Robot& r = g_Robots[0];
    TakeOff();
    ASSERT_TRUE(r.InFlightForm());
    const short main = r.mainStock;
    Attack(ROBOT_ACTION_MAIN_WEAPON, 60, true);
    EXPECT_EQ(Live(r.mainShots), 2);
    EXPECT_EQ(r.mainStock, main - 1) << "the second laser of a volley is free";
    EXPECT_TRUE(r.InFlightForm()) << "the torso never left the flight pose";
    Attack(ROBOT_ACTION_SUB_WEAPON, 60, true);
    EXPECT_EQ(Live(r.subShots), 4);
    EXPECT_EQ(r.channelAction[MOTION_CHANNEL_RIGHT_ARM], ROBOT_ACTION_SPECIAL) << "back to the flight pose";
}

TEST_F(ZephWeaponsTest, TheFlightControllerFliesItUntilTheGaugeRunsOutThenItLandsUpright) {
    Robot& r = g_Robots[0];
    TakeOff();
    ASSERT_TRUE(r.InFlightForm());
    r.boost = 40;
    int flown = 0;
    for (; flown < 200 && r.InFlightForm(); ++flown) {
        uint32_t input = 0;
        r.ControlFlightForm(&input);
        g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
    }
    EXPECT_FALSE(r.InFlightForm()) << "out of boost it leaves flight form";
    EXPECT_GT(flown, 10) << "the gauge drains 3 every second frame";
    EXPECT_LT(r.boost, 3);
    EXPECT_NE(r.channelAction[MOTION_CHANNEL_TORSO], ROBOT_ACTION_SPECIAL);
    D3DXVECTOR3 x;
    r.bodyNode.GetWorldAxisX(&x);
    EXPECT_NEAR(x.y, 0.0f, 1e-4f) << "the body stands upright again";
    for (int i = 0; i < r.partCount; ++i) {
        D3DXVECTOR3 p;
        r.partNodes[i].GetWorldPosition(&p);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
}

TEST_F(ZephWeaponsTest, InTheMeleeOnlyRuleTheLaserStaysShortAndTheMissilesAreGone) {
    g_GameState.battleRule = 2;
    SetUp();
    Robot& r = g_Robots[0];
    EXPECT_FLOAT_EQ(r.mainRange, 12);
    Attack(ROBOT_ACTION_MAIN_WEAPON, 40, false);
    EXPECT_EQ(Live(r.mainShots), 1);
    EXPECT_EQ(r.subStock, 0) << "nothing for the controls to launch";
    g_GameState.battleRule = 0;
}

}  // namespace
