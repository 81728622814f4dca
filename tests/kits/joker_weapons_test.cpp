// What joker's update asks of the weapons, run with the real kit: the eight lasers leave the body's
// front tilted by the values the update drew, the volley throws the five daggers, and the sword
// throw starts the ride that the warp finishes.
#include <gtest/gtest.h>

#include <cmath>

#include "game/arena.h"
#include "kits/joker_parts.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/joker_test_setup.h"
#include "tests/support/robot_fixture.h"

namespace {

// Runs UpdateJoker until it raises a fire flag, then calls the weapon code with the robot in that
// state and counts what is live in the shot tables. The arena's half sizes are saved and put back
// because the last test changes them.
class JokerWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        savedHalfWidth = g_Arena.halfWidth;
        savedHalfHeight = g_Arena.halfHeight;
        SetProgramFolderForTests(BuiltProgramFolder());
        g_Arena.meshCount = 0;
        g_Arena.collidingCount = 0;
        Robot& r = g_Robots[0];
        r.team = 0;
        SetUpJoker(r);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        // The sword test measures how far joker has travelled from this origin.
        for (Object3D* n : {&r.headingNode, &r.bodyNode}) n->SetLocalPosition(0, 0, 0);
        for (ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots}) *t = ShotTable{};
        r.lockTarget = -1;
        r.airState = 0;
        // What earlier tests may have left in the record and a setup keeps.
        r.lockTarget = -1;
        r.meleeComboButton = -1;
        r.specialCounter = r.mainAttackCounter = r.subAttackCounter = r.optionAttackCounter = 0;
        r.specialState = 0;
        r.subFiring = 0;
        r.meleeActive = r.attackLock = 0;
        for (ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots}) *t = ShotTable{};
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            r.channelAction[c] = ROBOT_ACTION_IDLE;
            r.StartChannelMotion(c, 0, 0);
        }
    }

    void TearDown() override {
        g_Arena.halfWidth = savedHalfWidth;
        g_Arena.halfHeight = savedHalfHeight;
    }

    // Requests the action on every channel and runs the update until a fire flag rises; the
    // flags of that frame.
    void RunUntilFire(short action, uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
        Robot& r = g_Robots[0];
        // Eighty frames leave room for the slowest action; the sword throw, for one, needs 37. If
        // no flag rises the failure recorded is not fatal, so the callers check their flag before
        // firing.
        for (int f = 0; f < 80; ++f) {
            short actions[4];
            // Filled anew each frame because UpdateJoker gets the array as writable and may change
            // it.
            for (short& a : actions) a = action;
            *mainFire = *subFire = *optionFire = 0;
            r.UpdateJoker(actions, mainFire, subFire, optionFire);
            r.Animate(actions, false);
            // Checked after Animate, so the robot is left in the pose of the firing frame.
            if (*mainFire || *subFire || *optionFire) return;
        }
        ADD_FAILURE() << "nothing fired";
    }
    static int Live(const ShotTable& t) {
        int n = 0;
        for (uint8_t l : t.live) n += l != 0;
        return n;
    }

    RobotBench bench;
    float savedHalfWidth = 0, savedHalfHeight = 0;
};

TEST_F(JokerWeaponsTest, EightLasersLeaveTiltedByTheDrawnValues) {
    Robot& r = g_Robots[0];
    uint8_t m, s, o;
    RunUntilFire(ROBOT_ACTION_MAIN_WEAPON, &m, &s, &o);
    ASSERT_EQ(m, 1);
    r.FireMainWeapon(false);
    const ShotTable& t = r.mainShots;
    ASSERT_EQ(Live(t), 8);
    // Laser 0 serves as the aim, so the loop starts at 1 and the first drawn value is not
    // compared.
    D3DXVECTOR3 aim = t.direction[0];
    D3DXVec3Normalize(&aim, &aim);
    for (short n = 1; n < 8; ++n) {
        D3DXVECTOR3 d = t.direction[n];
        D3DXVec3Normalize(&d, &d);
        // Degrees from the cosine. Rounding can push the dot product of two unit vectors just past
        // 1, where acos gives NaN, hence the cap.
        const float tilt = std::acos(std::fmin(1.0f, D3DXVec3Dot(&d, &aim))) * 57.29578f;
        EXPECT_NEAR(tilt, (float)r.mainSpreadBytes[n], 0.05f) << n;
        // The drawn range of 5 to 25 degrees, widened by the same 0.05 tolerance.
        EXPECT_GE(tilt, 4.95f);
        EXPECT_LE(tilt, 25.05f);
    }
    EXPECT_EQ(r.mainStock, r.mainStockMax - 8) << "a laser a stock: 56 is seven shots";
}

TEST_F(JokerWeaponsTest, TheVolleyThrowsTheFiveDaggers) {
    Robot& r = g_Robots[0];
    uint8_t m, s, o;
    RunUntilFire(ROBOT_ACTION_SUB_WEAPON, &m, &s, &o);
    ASSERT_EQ(s, 1);
    r.FireSubWeapon(false);
    EXPECT_EQ(Live(r.subShots), 5);
    EXPECT_EQ(r.subStock, r.subStockMax - 5) << "a dagger a stock: 25 is five volleys";
}

TEST_F(JokerWeaponsTest, TheSwordThrowStartsTheRideAndTheWarpGivesTheRobotBack) {
    Robot& r = g_Robots[0];
    g_Arena.halfWidth = 60.0f;
    g_Arena.halfHeight = 50.0f;
    uint8_t m, s, o;
    RunUntilFire(ROBOT_ACTION_SPECIAL, &m, &s, &o);
    ASSERT_EQ(o, 1);
    // The third argument takes the place of the flag o just raised. This step throws the sword and
    // sets specialState, which the loop below waits on.
    r.RunWeaponStep(false, false, true, false);
    EXPECT_EQ(r.specialState, 1);
    EXPECT_EQ(r.optionShots.live[0], 1);
    // The cap of 200 calls turns a ride that does not end into a failed check on specialState and
    // not a hang.
    int calls = 0;
    while (r.specialState && calls < 200) r.UpdateJokerWarp(false), ++calls;
    EXPECT_EQ(r.specialState, 0);
    D3DXVECTOR3 at;
    r.headingNode.GetLocalPosition(&at);
    EXPECT_GT(at.z, 5.0f) << "joker went with its sword";
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) EXPECT_EQ(r.channelMotion[c], 0) << c;
}

}  // namespace
