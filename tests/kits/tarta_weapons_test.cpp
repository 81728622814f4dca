// tarta's kit with the real fire routines behind its flags, as the ground controller runs them:
// the lasers leave the right forearm, the horns leave at the fists on their chains (two at once in
// the second mode), the rockets take the arm and boot launchers in turn, the second mode's special
// makes the live horns fire, and the melee-only rule leaves only short horn throws.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "kits/tarta_parts.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/kit_scene.h"
#include "tests/support/robot_fixture.h"

namespace {

// Plays tarta's actions on the robot in slot 0 frame by frame and checks what turns up in its shot
// tables. Build prepares the robot, and Run asks for an action, passes the fire flags from
// UpdateTarta on to RunWeaponStep and then calls the test's callback. That order matters: the
// callback compares shots with the pose they were fired from, so it must run before the next frame
// moves the arms. The robot and the battle rule are globals that outlive each fixture.
class TartaWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        Build(0);
    }
    void TearDown() override { g_GameState.battleRule = 0; }
    // The melee-only test calls this a second time with another rule, so the slot is released
    // before it is set up again.
    void Build(short rule) {
        g_GameState.battleRule = rule;
        Robot& r = g_Robots[0];
        r.Release();
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_TARTA, false);
        r.airState = 0;
        r.lockTarget = -1;
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }
    // Frames of one action, its flags handed to the fire routines. each(frame) runs after the
    // frame's weapons.
    template <typename Each>
    void Run(short action, int frames, Each each) {
        Robot& r = g_Robots[0];
        for (int f = 0; f < frames; ++f) {
            g_GameState.frameCounter = (short)f;
            short actions[4] = {action, action, action, action};
            // The main weapon is requested on channels 0 and 1 only; the other two get 0.
            if (action == ROBOT_ACTION_MAIN_WEAPON) actions[2] = actions[3] = 0;
            // Only frame 0 makes the request. Later frames feed back what each channel is running,
            // so the test never asks again for an action that has ended, and a 30-frame run can
            // expect exactly one throw.
            if (f > 0)
                for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateTarta(actions, &mainFire, &subFire, &optionFire);
            r.Animate(actions, false);
            r.RunWeaponStep(mainFire, subFire, optionFire, false);
            each(f, mainFire != 0, subFire != 0, optionFire != 0);
        }
    }
    void Run(short action, int frames) {
        Run(action, frames, [](int, bool, bool, bool) {});
    }
    RobotBench bench;
};

// Adding up the flags gives a count only because a live slot holds 1.
int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i];
    return n;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

D3DXVECTOR3 World(Robot& r, short part) {
    D3DXVECTOR3 p;
    r.partNodes[part].GetWorldPosition(&p);
    return p;
}

bool InBox(const Mesh& m, const D3DXVECTOR3& p) {
    return p.x >= m.boxMin.x && p.x <= m.boxMax.x && p.y >= m.boxMin.y && p.y <= m.boxMax.y && p.z >= m.boxMin.z &&
           p.z <= m.boxMax.z;
}

TEST_F(TartaWeaponsTest, TwoLasersLeaveTheRightForearmAndArePaidFor) {
    Robot& r = g_Robots[0];
    const short stock = r.mainStock;
    int fired = 0;
    Run(ROBOT_ACTION_MAIN_WEAPON, 60, [&](int, bool main, bool, bool) {
        if (!main) return;
        // nextShot has already moved past the slot just filled, so step back one. Adding
        // SHOTS_PER_SLOT first keeps the wrap positive: a nextShot of 0 gives the last slot, not
        // -1.
        const short n = (short)((r.mainShots.nextShot + SHOTS_PER_SLOT - 1) % SHOTS_PER_SLOT);
        EXPECT_EQ(r.mainShots.live[n], 1);
        EXPECT_LT(Distance(r.mainShots.launchPoint[n], World(r, TARTA_HAND_R)), 0.5f);
        ++fired;
    });
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(r.mainStock, stock - 2);
}

TEST_F(TartaWeaponsTest, AHornLeavesAtTheRightFistOnItsChain) {
    Robot& r = g_Robots[0];
    const short stock = r.subStock;
    int thrown = 0;
    Run(ROBOT_ACTION_SUB_WEAPON, 30, [&](int, bool, bool sub, bool) {
        if (!sub) return;
        ++thrown;
        // A failure here leaves only the lambda, not the test. It also protects the search below,
        // which has no bound and needs a live slot to stop.
        ASSERT_EQ(Live(r.subShots), 1);
        short n = 0;
        while (!r.subShots.live[n]) ++n;
        EXPECT_EQ(r.subShots.side[n], 0);
        // Where the chain leaves the hand: inside the forearm's mesh, toward the fist.
        D3DXVECTOR3 start;
        // Read in the frame of the throw, while the arm is still in the pose the horn left from;
        // hence the tight tolerance.
        r.GetChainStartPoint(&start, 0);
        EXPECT_LT(Distance(r.subShots.launchPoint[n], start), 1e-4f);
        // The mesh box is in the part's own space, so the world point is converted before the box
        // test.
        const D3DXVECTOR3 local = PointInPart(r, TARTA_HAND_R, start);
        EXPECT_TRUE(InBox(r.partMeshes[TARTA_HAND_R], local)) << local.x << " " << local.y << " " << local.z;
        // The fist lies toward negative y. With a boxMin.y of -0.8, the point would have to be
        // below -0.4.
        EXPECT_LT(local.y, r.partMeshes[TARTA_HAND_R].boxMin.y * 0.5f) << "nearer the fist than the elbow";
    });
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(r.subStock, stock - 1);
    // The chain is drawn with the kit's link and joint meshes, as wide as a fifth of the horn.
    EXPECT_EQ(r.subNodes[1].mesh, &r.subMeshes[1]);
    EXPECT_EQ(r.subNodes[2].mesh, &r.subMeshes[2]);
    EXPECT_NE(r.subMeshes[1].d3dxMesh, nullptr);
    // Together the two bounds keep subRadius between 0.25 and 1.
    EXPECT_GT(r.subRadius / 5, 0.05f);
    EXPECT_LT(r.subRadius / 5, 0.2f);
}

TEST_F(TartaWeaponsTest, AFlyingHornsChainRunsFromTheFistToTheHorn) {
    Robot& r = g_Robots[0];
    Run(ROBOT_ACTION_SUB_WEAPON, 24);
    short n = 0;
    while (n < SHOTS_PER_SLOT && !r.subShots.live[n]) ++n;
    ASSERT_LT(n, SHOTS_PER_SLOT);
    D3DXVECTOR3 start;
    r.GetChainStartPoint(&start, 0);
    ASSERT_GT(Distance(start, r.subShots.position[n]), 2.0f) << "the horn is well out";
    r.DrawChain(n, 0);
    // At least one sample must lie between the two ends, and the last-sample index below must be
    // valid.
    ASSERT_GT(r.chainSampleCount, 2);
    EXPECT_LT(Distance(r.chainSamples[0], start), 1e-3f);
    EXPECT_LT(Distance(r.chainSamples[r.chainSampleCount - 1], r.subShots.position[n]), 1e-3f);
    for (int s = 0; s < r.chainSampleCount; ++s) {
        const D3DXVECTOR3& q = r.chainSamples[s];
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << s;
    }
}

TEST_F(TartaWeaponsTest, TheSecondModeThrowsAHornFromEachFistUnderTheCapOfFour) {
    Robot& r = g_Robots[0];
    r.armour = 900;
    r.rangedMode = 1;
    int throws = 0;
    // Each throw raises the sub flag once but releases two horns: 3 throws launch 6, and the cap
    // leaves 4.
    for (int k = 0; k < 3; ++k) {
        Run(ROBOT_ACTION_SUB_WEAPON, 30, [&](int, bool, bool sub, bool) {
            if (!sub) return;
            ++throws;
            EXPECT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], 9);
        });
        Run(ROBOT_ACTION_IDLE, 2);
    }
    EXPECT_EQ(throws, 3);
    EXPECT_EQ(r.specialState, 1);
    EXPECT_EQ(Live(r.subShots), 4) << "the oldest two make room";
    int sides[2] = {};
    for (int i = 0; i < SHOTS_PER_SLOT; ++i)
        if (r.subShots.live[i]) sides[r.subShots.side[i] ? 1 : 0] += 1;
    // Horns leave in pairs, one per fist, so dropping the oldest two takes one from each side.
    EXPECT_EQ(sides[0], 2);
    EXPECT_EQ(sides[1], 2);
    D3DXVECTOR3 left;
    r.GetChainStartPoint(&left, 1);
    EXPECT_LT(Distance(left, World(r, TARTA_HAND_L)), 0.4f);
}

TEST_F(TartaWeaponsTest, RocketsTakeTheArmAndBootLaunchersInTurn) {
    Robot& r = g_Robots[0];
    // One rocket more than there are launchers, so the fifth (4 % 4 = 0) must come from the right
    // arm again.
    r.optionStock = 5;
    // The boots go left then right, the reverse of the arms.
    const short launchers[4] = {TARTA_ARM_R, TARTA_ARM_L, TARTA_BOOT_L, TARTA_BOOT_R};
    int fired = 0;
    Run(ROBOT_ACTION_SPECIAL, 120, [&](int, bool, bool, bool option) {
        if (!option) return;
        const short n = (short)((r.optionShots.nextShot + SHOTS_PER_SLOT - 1) % SHOTS_PER_SLOT);
        EXPECT_EQ(r.optionShots.live[n], 1) << fired;
        // Where it left: one step back along its flight.
        const D3DXVECTOR3 left = r.optionShots.position[n] - r.optionShots.direction[n] * r.optionSpeed;
        EXPECT_LT(Distance(left, World(r, launchers[fired % 4])), 0.6f) << fired;
        ++fired;
    });
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(r.optionStock, 0);
    EXPECT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], 0);
}

TEST_F(TartaWeaponsTest, InTheSecondModeTheSpecialMakesTheLiveHornsFire) {
    Robot& r = g_Robots[0];
    r.armour = 900;
    r.rangedMode = 1;
    Run(ROBOT_ACTION_SUB_WEAPON, 30);
    Run(ROBOT_ACTION_IDLE, 2);
    ASSERT_EQ(Live(r.subShots), 2);
    // The horns' fire goes into the main shot table, so it is emptied first to keep earlier shots
    // out of the count.
    for (uint8_t& live : r.mainShots.live) live = 0;
    int fires = 0;
    Run(ROBOT_ACTION_SPECIAL, 45, [&](int, bool, bool, bool option) { fires += option; });
    EXPECT_EQ(fires, 1);
    int fromHorns = 0;
    // Counts only main shots in state 1, the ones taken as coming from a horn.
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) fromHorns += r.mainShots.live[i] && r.mainShots.state[i] == 1;
    EXPECT_GE(fromHorns, 1);
    EXPECT_EQ(Live(r.optionShots), 0) << "no rockets in the second mode";
}

TEST_F(TartaWeaponsTest, TheMeleeOnlyRuleLeavesShortHornThrows) {
    Build(2);
    Robot& r = g_Robots[0];
    // The same 60 frames yield two lasers under rule 0, so an empty table here is not just a run
    // cut too short.
    Run(ROBOT_ACTION_MAIN_WEAPON, 60);
    EXPECT_EQ(Live(r.mainShots), 0);
    Run(ROBOT_ACTION_SPECIAL, 90);
    EXPECT_EQ(Live(r.optionShots), 0);
    Run(ROBOT_ACTION_SUB_WEAPON, 20);
    EXPECT_EQ(Live(r.subShots), 1);
    EXPECT_FLOAT_EQ(r.subRange, 12);
}

}  // namespace
