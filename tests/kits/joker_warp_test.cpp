// joker's warp after the sword throw: it rides the sword while it flies (spinning the sword in its
// hand), then eases onto the first surface between the sword's last position and itself, or stays
// where the flight left it; a remote copy counts and spins but never moves; afterwards it stands
// again with every part at the translucency 0.28.
#include <gtest/gtest.h>

#include <cmath>

#include "game/arena.h"
#include "game/game_state.h"
#include "kits/joker_parts.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/kits/joker_test_setup.h"
#include "tests/kits/kit_test_support.h"
#include "tests/support/cpu_mesh.h"
#include "tests/support/robot_fixture.h"

namespace {

class JokerWarpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        g_Arena.meshCount = 0;
        g_Arena.collidingCount = 0;
        Robot& r = g_Robots[0];
        r.team = 0;
        SetUpJoker(r);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        for (Object3D* n : {&r.headingNode, &r.bodyNode}) n->SetLocalPosition(0, 0, 0);
        for (ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots}) *t = ShotTable{};
        // Thrown: held in 41 with the warp's counter at 1.
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            r.channelAction[c] = ROBOT_ACTION_SPECIAL;
            r.StartChannelMotion(c, 41, 0);
        }
        r.optionAttackCounter = 1;
        r.specialState = 1;
        for (int i = 0; i < r.partCount; ++i) r.partNodes[i].SetAlpha(0.9f);
    }
    void TearDown() override {
        for (short i = 0; i < walls; ++i) g_Arena.meshes[i].Release();
        g_Arena.meshCount = 0;
        g_Arena.collidingCount = 0;
    }
    // A square wall across the Z axis at z, side 2 h, centred on (x, y).
    void AddWall(float x, float y, float z, float h) {
        short slot = walls++;
        ASSERT_TRUE(BuildCpuMesh(&g_Arena.meshes[slot], {{x - h, y - h, z}, {x - h, y + h, z}, {x + h, y + h, z},
                                                         {x + h, y - h, z}},
                                 {{{0, 1, 2}}, {{0, 2, 3}}}));
        g_Arena.instances[slot].Attach(&g_Arena.meshes[slot], 0, 0, 0, 1);
        g_Arena.instances[slot].BuildFaceSpheres();
        g_Arena.meshCount = g_Arena.collidingCount = walls;
    }
    static D3DXVECTOR3 At() {
        D3DXVECTOR3 p;
        g_Robots[0].headingNode.GetLocalPosition(&p);
        return p;
    }
    // The sword is gone at p; joker stands at the origin.
    static void SwordGoneAt(D3DXVECTOR3 p) {
        Robot& r = g_Robots[0];
        r.optionShots.live[0] = 0;
        r.optionShots.position[0] = p;
    }

    RobotBench bench;
    short walls = 0;
};

TEST_F(JokerWarpTest, WhileTheSwordFliesTheSwordInTheHandSpinsAndNothingCounts) {
    Robot& r = g_Robots[0];
    r.optionShots.live[0] = 1;
    r.optionShots.position[0] = D3DXVECTOR3(0, 3, 5);
    r.optionShots.direction[0] = D3DXVECTOR3(0, 0, 1);
    const short sword = r.partRole[PART_ROLE_BLADE];
    D3DXQUATERNION before;
    r.partNodes[sword].GetQuaternion(&before);
    r.UpdateJokerWarp(false);
    EXPECT_EQ(r.optionAttackCounter, 1);
    EXPECT_EQ(r.specialState, 1);
    D3DXQUATERNION after;
    r.partNodes[sword].GetQuaternion(&after);
    EXPECT_EQ(r.blendTargetRotations[sword], after);
    const float dot = std::fabs(before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w);
    EXPECT_NEAR(dot, std::cos(0.7853982f / 2), 1e-4f) << "an eighth turn";
}

TEST_F(JokerWarpTest, AnOpenFlightLeavesJokerWhereItIsAndEndsOnTheTenthStep) {
    Robot& r = g_Robots[0];
    SwordGoneAt(D3DXVECTOR3(0, 3, 30));
    for (int call = 0; call < 8; ++call) {
        r.UpdateJokerWarp(false);
        EXPECT_EQ(At(), D3DXVECTOR3(0, 0, 0)) << call;
        EXPECT_EQ(r.specialState, 1) << call;
    }
    EXPECT_EQ(r.cameraTransitionRequest, 1);
    r.UpdateJokerWarp(false);
    EXPECT_EQ(r.optionAttackCounter, 10);
    EXPECT_EQ(r.specialState, 0);
    EXPECT_EQ(At(), D3DXVECTOR3(0, 0, 0));
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        EXPECT_EQ(r.channelAction[c], ROBOT_ACTION_IDLE) << c;
        EXPECT_EQ(r.channelMotion[c], 0) << c;
    }
    for (int i = 0; i < r.partCount; ++i) EXPECT_FLOAT_EQ(r.partNodes[i].alpha, 0.28f) << i;
}

TEST_F(JokerWarpTest, AWallBetweenPullsJokerToItsSurfaceOnTheSwordsSide) {
    Robot& r = g_Robots[0];
    // The wall faces the sword, which came down behind it.
    AddWall(0, 3, -12, 10);
    SwordGoneAt(D3DXVECTOR3(0, 3, -20));
    // Eased a tenth more each call from the set-up (0.2) on, then placed on the wall at the end.
    for (int n = 2; n <= 9; ++n) {
        r.UpdateJokerWarp(false);
        EXPECT_NEAR(At().z, -12.0f * 0.1f * (float)n, 1e-3f) << n;
    }
    r.UpdateJokerWarp(false);
    D3DXVECTOR3 end = At();
    EXPECT_NEAR(end.z, -12.0f, 1e-3f);
    EXPECT_NEAR(end.y, 3.0f - 3.0f * 8 / 20, 1e-3f) << "on the line from the sword back to joker";
    D3DXVECTOR3 body;
    r.bodyNode.GetLocalPosition(&body);
    EXPECT_EQ(body, end);
    EXPECT_EQ(r.specialState, 0);
}

TEST_F(JokerWarpTest, ABlockedLaunchUsesTheLaunchPositionAsTheFarPoint) {
    Robot& r = g_Robots[0];
    // Never live: the warp sets up on its next call with the launch point the throw wrote.
    AddWall(0, 3, -1, 10);
    SwordGoneAt(D3DXVECTOR3(0, 3, -2));
    r.UpdateJokerWarp(false);
    EXPECT_EQ(r.optionAttackCounter, 2);
    EXPECT_NEAR(r.optionShots.position[2].z, -1.0f, 1e-3f) << "the end point is the wall before the launch point";
    EXPECT_EQ(r.optionShots.position[1], D3DXVECTOR3(0, 0, 0));
}

TEST_F(JokerWarpTest, ARemoteJokerCountsButNeverMovesAndStandsThroughItsPendingActions) {
    Robot& r = g_Robots[0];
    AddWall(0, 3, -12, 10);
    SwordGoneAt(D3DXVECTOR3(0, 3, -20));
    for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_SPECIAL;
    for (int call = 0; call < 9; ++call) {
        r.UpdateJokerWarp(true);
        EXPECT_EQ(At(), D3DXVECTOR3(0, 0, 0)) << call;
    }
    EXPECT_EQ(r.specialState, 0);
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        EXPECT_EQ(g_NetInterp[0].pendingAction[c], ROBOT_ACTION_IDLE) << c;
        EXPECT_EQ(r.channelMotion[c], 41) << "its own update stands it up" << c;
    }
}

}  // namespace
