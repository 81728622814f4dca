// masa's kit with the real fire routines and hit tests behind its flags: the arrow leaves the nock
// point carrying the bow's charge, the tornado's cone takes what stands in it, the grenade leaves
// from the right arm, nothing hits the spinning dash, and the melee-only rule leaves the bow empty.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "robot/shot_shapes.h"
#include "tests/support/robot_fixture.h"

namespace {

class MasaWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        Build(0);
    }
    void Build(int battleRule) {
        g_GameState.battleRule = battleRule;
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_MASA, false);
        r.airState = 0;
        r.lockTarget = -1;
        r.inputDirection = 0;
    }
    // The requests of an action on the channels the controls give it, the flags handed to the fire
    // routines as the controller does; ATTACK1 is held for the first `held` frames.
    void Run(short action, int frames, int held = 0) {
        Robot& r = g_Robots[0];
        for (int f = 0; f < frames; ++f) {
            g_GameState.frameCounter = (short)f;
            short legs = action == ROBOT_ACTION_MAIN_WEAPON ? 0 : action;
            short actions[4] = {action, action, action, legs};
            if (f > 0)
                for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateMasa(actions, &mainFire, &subFire, &optionFire, f < held);
            r.Animate(actions, false);
            if (mainFire) {
                r.GetMasaNockPoint(&nock, &toBow);
                r.FireMainWeapon(false);
                ++mainTriggers;
            }
            if (subFire) {
                r.FireSubWeapon(false);
                ++subTriggers;
            }
            if (optionFire) {
                r.FireOptionWeapon();
                ++optionTriggers;
            }
        }
    }

    RobotBench bench;
    int mainTriggers = 0, subTriggers = 0, optionTriggers = 0;
    D3DXVECTOR3 nock{0, 0, 0}, toBow{0, 0, 0};  // as they stood when the arrow left
};

int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i];
    return n;
}

short FirstLive(const ShotTable& t) {
    for (short i = 0; i < SHOTS_PER_SLOT; ++i)
        if (t.live[i]) return i;
    return -1;
}

TEST_F(MasaWeaponsTest, TheArrowLeavesTheNockPointAlongTheBowCarryingTheCharge) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.mainStock, 8);
    Run(ROBOT_ACTION_MAIN_WEAPON, 50, 40);
    EXPECT_EQ(mainTriggers, 1);
    EXPECT_EQ(r.mainStock, 7);
    ASSERT_EQ(Live(r.mainShots), 1);
    const short i = FirstLive(r.mainShots);
    EXPECT_EQ(r.mainShots.state[i], 18) << "charged on each held frame from the first end of motion 6 (22-39)";
    D3DXVECTOR3 expected = nock + toBow * r.mainLength, gap = r.mainShots.launchPoint[i] - expected;
    EXPECT_LT(D3DXVec3Length(&gap), 1e-3f);
    EXPECT_GT(r.mainShots.launchPoint[i].y, 1.0f) << "at shoulder height";
}

TEST_F(MasaWeaponsTest, InTheMeleeOnlyRuleTheBowLoosesNothing) {
    Build(2);
    Robot& r = g_Robots[0];
    Run(ROBOT_ACTION_MAIN_WEAPON, 40);
    EXPECT_EQ(mainTriggers, 1) << "the kit still looses";
    EXPECT_EQ(Live(r.mainShots), 0) << "with no arrow to loose";
}

TEST_F(MasaWeaponsTest, TheTornadoLeavesOnceAndItsConeTakesWhatStandsInIt) {
    Robot& r = g_Robots[0];
    r.armour = 700;  // the second mode's tornado
    Run(ROBOT_ACTION_SUB_WEAPON, 50);
    EXPECT_EQ(subTriggers, 1);
    EXPECT_EQ(r.subStock, 5);
    const short i = FirstLive(r.subShots);
    ASSERT_GE(i, 0);
    EXPECT_EQ(r.subShots.side[i], 1);
    r.subShots.frames[i] = 30;  // full grown
    D3DXVECTOR3 rings[TORNADO_RINGS];
    float scales[TORNADO_RINGS];
    r.GetMasaTornadoRings(i, rings, scales);
    EXPECT_NEAR(scales[7], 1 + 1.3f * 7, 1e-5f);
    ShotShape s{};
    D3DXVECTOR3 inside = (rings[3] + rings[6]) * 0.5f + D3DXVECTOR3(0.2f, 0, 0.1f);
    EXPECT_TRUE(r.GetShotShape(ATTACK_SLOT_SUB, SHOT_KIND_MASA_TORNADO, 0, i, &s, inside));
    D3DXVECTOR3 beside = rings[0] + D3DXVECTOR3(scales[7] + 3, 0, 0);
    EXPECT_FALSE(r.GetShotShape(ATTACK_SLOT_SUB, SHOT_KIND_MASA_TORNADO, 0, i, &s, beside));
}

TEST_F(MasaWeaponsTest, TheGrenadeLeavesFromTheRightArm) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.optionStock, 6);
    Run(ROBOT_ACTION_SPECIAL, 30);
    EXPECT_EQ(optionTriggers, 1);
    EXPECT_EQ(r.optionStock, 5);
    const short i = FirstLive(r.optionShots);
    ASSERT_GE(i, 0);
    EXPECT_GT(r.optionShots.position[i].y, 0.8f);
    EXPECT_NEAR(r.optionRadius, 0.01f * r.optionMeshes[0].boxMax.y, 1e-6f);
}

TEST_F(MasaWeaponsTest, NothingHitsTheSpinningDash) {
    Robot& m = g_Robots[0];
    Robot& a = g_Robots[1];
    a.team = 1;
    a.Setup(false, 1, ROBOT_KIND_BACC, false);
    ASSERT_EQ(a.state, ROBOT_STATE_ACTIVE);
    Run(ROBOT_ACTION_MELEE_2, 8);
    ASSERT_EQ(m.channelMotion[MOTION_CHANNEL_TORSO], 34);
    D3DXVECTOR3 centre;
    m.bodySphereNodes[1].GetWorldPosition(&centre);
    // A plasma ball of the other robot right on masa's middle.
    ShotTable& t = a.mainShots;
    t.live[0] = 1;
    t.position[0] = centre;
    t.launchPoint[0] = centre - D3DXVECTOR3(0, 0, 1);
    t.direction[0] = D3DXVECTOR3(0, 0, 1);
    t.up[0] = D3DXVECTOR3(0, 1, 0);
    t.deflectedBy[0] = -1;
    t.frames[0] = 3;
    m.recoveryFrames = 0;
    const short armour = m.armour;
    m.ResolveHits();
    EXPECT_EQ(m.armour, armour);
    // Once the spin is over the same ball hits.
    m.channelMotion[MOTION_CHANNEL_TORSO] = 0;
    m.ResolveHits();
    EXPECT_LT(m.armour, armour);
    a.Release();
}

}  // namespace
