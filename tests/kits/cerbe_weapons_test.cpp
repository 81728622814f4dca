// cerbe's kit with the real fire routines behind its flags: the held main attack throws two
// fireballs from below the left fist and pays for each, the fire-wall action lays a wall, and the
// melee-only rule leaves the held attack without a shot.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

class CerbeWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_CERBE, false);
        r.airState = 0;
        r.lockTarget = -1;
    }
    // Frames of the requests, the flags handed to the fire routines as the controller does.
    int Run(short action, int frames, int* subShots = nullptr) {
        Robot& r = g_Robots[0];
        int fired = 0;
        for (int f = 0; f < frames; ++f) {
            g_GameState.frameCounter = (short)f;
            short actions[4] = {action, action, (short)(action == 6 ? 6 : 0), (short)(action == 6 ? 6 : 0)};
            if (f > 0)
                for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateCerbe(actions, &mainFire, &subFire, &optionFire);
            r.Animate(actions, false);
            if (mainFire) {
                r.FireMainWeapon(false);
                ++fired;
            }
            if (subFire) {
                r.FireSubWeapon(false);
                if (subShots) *subShots += 1;
            }
        }
        return fired;
    }
    RobotBench bench;
};

int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i];
    return n;
}

TEST_F(CerbeWeaponsTest, AHeldMainAttackThrowsTwoFireballsFromBelowTheLeftFist) {
    Robot& r = g_Robots[0];
    const short stock = r.mainStock;
    // Where the first one leaves: the left fist's tip, as the pose stands when it fires.
    EXPECT_EQ(Run(ROBOT_ACTION_MAIN_WEAPON, 9), 1);
    ASSERT_EQ(Live(r.mainShots), 1);
    const short hand = r.partRole[PART_ROLE_LEFT_HAND];
    D3DXVECTOR3 wrist, axis;
    r.partNodes[hand].GetWorldPosition(&wrist);
    r.partNodes[hand].GetWorldAxisY(&axis);
    D3DXVec3Normalize(&axis, &axis);
    const D3DXVECTOR3 tip = wrist - axis * (std::fabs(r.partMeshes[hand].boxMin.y) * r.partNodes[0].scale);
    D3DXVECTOR3 gap = r.mainShots.launchPoint[0] - tip;
    EXPECT_LT(D3DXVec3Length(&gap), 0.05f);
    gap = r.mainShots.position[0] - tip;
    EXPECT_LT(D3DXVec3Length(&gap), r.mainSpeed + 0.05f);  // at most one step out
    EXPECT_GT(r.mainShots.position[0].y, 0.8f);
    // The second eight frames later; the attack then ends without a third.
    EXPECT_EQ(Run(ROBOT_ACTION_MAIN_WEAPON, 60), 1);
    EXPECT_EQ(r.mainStock, stock - 2);
    EXPECT_EQ(r.channelMotion[MOTION_CHANNEL_RIGHT_ARM], 0);
}

TEST_F(CerbeWeaponsTest, TheFireWallActionLaysOneWall) {
    Robot& r = g_Robots[0];
    const short stock = r.subStock;
    int triggers = 0;
    Run(ROBOT_ACTION_SUB_WEAPON, 80, &triggers);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(r.subStock, stock - 1);
    EXPECT_GE(Live(r.subShots), 1);
    for (int i = 0; i < SHOTS_PER_SLOT; ++i)
        if (r.subShots.live[i]) EXPECT_LT(r.subShots.position[i].y, 1.5f) << i;  // at the feet
}

TEST_F(CerbeWeaponsTest, InTheMeleeOnlyRuleTheHeldAttackThrowsNothing) {
    g_GameState.battleRule = 2;
    SetUp();
    Robot& r = g_Robots[0];
    Run(ROBOT_ACTION_MAIN_WEAPON, 40);
    EXPECT_EQ(Live(r.mainShots), 0);
    EXPECT_EQ(r.channelMotion[MOTION_CHANNEL_RIGHT_ARM], 0);
}

}  // namespace
