// maika set up through the kind table and flown by the flight-form controller, with its options
// flying to the points its kit gives them, alone and with a held lock-on target.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "game/input_bits.h"
#include "kits/kind_table.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

// Slot 0 gets maika at the origin column and slot 1 icarus 20 units ahead on the other team, so a
// test that wants a target has one at a known place. The program folder and the clock are set
// before the two setups, because the meshes are opened from that folder. The tests then either ask
// the kit for option points directly or step the controller frame by frame.
class MaikaFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        g_GameState.battleRule = 0;
        g_GameState.spaceArena = 0;
        g_GameState.frameCounter = 0;
        for (short s : {0, 1}) {
            Robot& r = g_Robots[s];
            r.team = s;
            r.Setup(true, s, s == 0 ? ROBOT_KIND_MAIKA : ROBOT_KIND_ICARUS, false);
            Place(r, 0, 2, s == 0 ? 0.0f : 20.0f);
        }
    }
    void TearDown() override {
        for (short s : {0, 1}) g_Robots[s].Release();
        SetTestClock(nullptr);
    }

    // The heading and body nodes at (x, y, z) facing +Z, the flight attitude taken.
    static void Place(Robot& r, float x, float y, float z) {
        for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
            n->SetLocalPosition(x, y, z);
            n->SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
        }
        // Icarus is only a target here, so the flight attitude is taken by maika alone. It comes
        // after the nodes are moved.
        if (r.kind == ROBOT_KIND_MAIKA) r.UpdateFlightAttitude(false);
    }

    // The clock is declared before the bench, so it is destroyed after it. TearDown has already
    // unhooked it by then.
    ManualClock clock{100000};
    RobotBench bench;
};

D3DXVECTOR3 Heading(Robot& r) {
    D3DXVECTOR3 p;
    r.headingNode.GetWorldPosition(&p);
    return p;
}

// Both vectors come by value, so normalising them leaves the caller's untouched. The fmin keeps a
// dot product that rounds to just over 1 from turning acos into NaN. For (1, 0, 0) and (0, 1, 0)
// the dot is 0, acos gives 1.5708, and the factor turns that into 90 degrees.
float Degrees(D3DXVECTOR3 a, D3DXVECTOR3 b) {
    D3DXVec3Normalize(&a, &a);
    D3DXVec3Normalize(&b, &b);
    return std::acos(std::fmin(1.0f, D3DXVec3Dot(&a, &b))) * 57.29578f;
}

TEST_F(MaikaFlightTest, IsInTheKindTableAndStandsUpright) {
    EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_MAIKA));
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_TRUE(r.InFlightForm());
    EXPECT_EQ(r.mainStock, 30);
    EXPECT_EQ(r.optionStock, 4);
    EXPECT_GT(r.bodySize, 0.8f);
    EXPECT_LT(r.bodySize, 1.3f) << "half its length, nose or tail";
    D3DXVECTOR3 nose, top;
    r.partNodes[0].GetWorldAxisY(&nose);
    r.partNodes[0].GetWorldAxisZ(&top);
    // Comparing with the vector's own length takes the node's scale out of the check. A ratio of
    // 0.99 allows about 8 degrees of tilt.
    EXPECT_GT(nose.z, 0.99f * D3DXVec3Length(&nose)) << "the nose points where it flies";
    EXPECT_LT(top.y, -0.99f * D3DXVec3Length(&top)) << "the mesh's -Z is up";
}

TEST_F(MaikaFlightTest, WithoutAHeldLockTheOptionsWaitBesideAndBehind) {
    Robot& r = g_Robots[0];
    r.lockTarget = 1;  // the automatic search may have one; only a held lock sends them out
    r.manualLock = 0;
    D3DXVECTOR3 p = Heading(r), right, left;
    // Shots 3 and 4 are used to show that the side value picks the place: side 0 gives +2.5 in x
    // and side 1 gives -2.5.
    r.optionShots.side[3] = 0;
    r.optionShots.side[4] = 1;
    EXPECT_EQ(r.GetMaikaOptionTarget(&right, 3), &right);
    r.GetMaikaOptionTarget(&left, 4);
    D3DXVECTOR3 dr = right - p, dl = left - p;
    EXPECT_NEAR(dr.x, 2.5f, 1e-4f);
    EXPECT_NEAR(dl.x, -2.5f, 1e-4f);
    for (const D3DXVECTOR3& d : {dr, dl}) {
        EXPECT_NEAR(d.y, 0.0f, 1e-4f);
        EXPECT_NEAR(d.z, -0.5f, 1e-4f) << "a little behind";
    }
}

TEST_F(MaikaFlightTest, WithAHeldLockTheyFlyOutEitherSideOfTheLineToTheTarget) {
    Robot& r = g_Robots[0];
    r.lockTarget = 1;
    r.manualLock = 1;
    r.lockOnSubTargets = 0;
    struct Case {
        float targetZ;
        float low, high;  // where the line's length falls: beyond 15, within, below 10
    } cases[] = {{20, 15, 1e9f}, {12, 10, 15}, {4, 0, 10}};
    // One target distance for each branch of the clamp: a line of about 20 is cut to 15, one of
    // about 12 is used as it is, and one of about 4 is stretched to 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetZ);
        Place(g_Robots[1], 0, 2, c.targetZ);
        D3DXVECTOR3 p = Heading(r), aim, right, left;
        // The line runs to the aim point, which need not be the target's heading node, so its
        // length is measured and not taken from targetZ.
        r.GetAimPoint(&aim, 1, false, r.subTargetKind, r.subTargetSlot, 0);
        r.optionShots.side[0] = 0;
        r.optionShots.side[1] = 1;
        r.GetMaikaOptionTarget(&right, 0);
        r.GetMaikaOptionTarget(&left, 1);
        D3DXVECTOR3 line = aim - p;
        float length = D3DXVec3Length(&line);
        // These bounds stop a case that has drifted into another branch, where the distance check
        // below would still pass without testing what the case is for.
        ASSERT_GE(length, c.low);
        ASSERT_LE(length, c.high);
        const float distance = std::fmin(15.0f, std::fmax(10.0f, length));
        for (const D3DXVECTOR3* q : {&right, &left}) {
            D3DXVECTOR3 d = *q - p;
            EXPECT_NEAR(D3DXVec3Length(&d), distance, 1e-3f);
            EXPECT_NEAR(Degrees(d, aim - p), 25.0f, 0.05f);
        }
        // Length and angle alone would also hold with both options on one side of the line, so the
        // sides are checked apart.
        EXPECT_GT(right.x, p.x);
        EXPECT_LT(left.x, p.x);
    }
}

TEST_F(MaikaFlightTest, LaunchedOptionsFlyTowardTheKitsPointEachFrame) {
    Robot& r = g_Robots[0];
    r.manualLock = 0;
    r.FireOptionWeapon();
    short live[2], n = 0;
    // Collects the indices of the first two live shots. The test on n keeps the write inside
    // live[2].
    for (short i = 0; i < SHOTS_PER_SLOT && n < 2; ++i)
        if (r.optionShots.live[i]) live[n++] = i;
    ASSERT_EQ(n, 2);
    for (int f = 0; f < 30; ++f) {
        D3DXVECTOR3 before[2], goal[2];
        for (int k = 0; k < 2; ++k) {
            // Position and goal are read before the update, since the update overwrites the
            // position that the step is measured from.
            before[k] = r.optionShots.position[live[k]];
            r.GetMaikaOptionTarget(&goal[k], live[k]);
        }
        r.UpdateOptionShots();
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(r.optionShots.live[live[k]]);
            D3DXVECTOR3 step = r.optionShots.position[live[k]] - before[k], left = goal[k] - before[k];
            float reach = D3DXVec3Length(&left);
            // An option closer than one step must land on its goal without overshooting. Farther
            // out it must cover exactly optionSpeed, heading straight for the goal.
            if (reach <= r.optionSpeed) {
                D3DXVECTOR3 off = r.optionShots.position[live[k]] - goal[k];
                EXPECT_NEAR(D3DXVec3Length(&off), 0.0f, 1e-4f);
            } else {
                EXPECT_NEAR(D3DXVec3Length(&step), r.optionSpeed, 1e-4f) << "frame " << f;
                EXPECT_LT(Degrees(step, left), 0.1f);
            }
        }
    }
    // Parked on either side of the craft.
    D3DXVECTOR3 p = Heading(r);
    EXPECT_NEAR(std::fabs(r.optionShots.position[live[0]].x - p.x), 2.5f, 1e-3f);
    // The distance check above covers one option only. A sum of 2 * p.x puts the other at the
    // mirrored place, as (p.x + 2.5) + (p.x - 2.5) does.
    EXPECT_NEAR(r.optionShots.position[live[0]].x + r.optionShots.position[live[1]].x, 2 * p.x, 1e-3f);
}

TEST_F(MaikaFlightTest, TheFlightControllerFiresABurstThroughTheKit) {
    Robot& r = g_Robots[0];
    r.recoveryFrames = 0;
    int live = 0, started = -1;
    for (int f = 0; f < 40; ++f) {
        uint32_t input = f < 30 ? (uint32_t)INPUT_ATTACK1 : 0u;
        r.ControlFlightForm(&input);
        // Motion 5 is the burst's lead-in and firing motion, so its first frame shows that the
        // trigger reached the kit.
        if (started < 0 && r.channelMotion[MOTION_CHANNEL_RIGHT_ARM] == 5) started = f;
        // The loop itself moves the counter on, and the burst needs that: its rounds fall on
        // multiples of 6 of this counter.
        g_GameState.frameCounter = (short)(g_GameState.frameCounter + 1);
        clock.Advance(33);
    }
    for (uint8_t l : r.mainShots.live) live += l;
    EXPECT_GE(started, 0) << "the trigger started the burst's motion";
    // One burst in 40 frames: three rounds after the lead-in, then the recovery.
    EXPECT_EQ(r.mainStock, 27);
    EXPECT_GT(live, 0);
    for (int c : {0, 2, 3}) EXPECT_EQ(r.channelMotion[c], 40);
}

TEST_F(MaikaFlightTest, GuardWithSupportLaunchesTheTwoOptionsThroughTheKit) {
    Robot& r = g_Robots[0];
    r.recoveryFrames = 0;
    int launched = -1;
    // The loop ends on the launch frame, so the stock and the motion checked below are those of
    // that very frame.
    for (int f = 0; f < 30 && launched < 0; ++f) {
        uint32_t input = f < 3 ? (uint32_t)(INPUT_GUARD | INPUT_SUPPORT) : 0u;
        r.ControlFlightForm(&input);
        int live = 0;
        for (uint8_t l : r.optionShots.live) live += l;
        if (live > 0) {
            EXPECT_EQ(live, 2);
            launched = f;
        }
        g_GameState.frameCounter = (short)(g_GameState.frameCounter + 1);
        clock.Advance(33);
    }
    // The first frame brings the fresh arm to rest; the request starts motion 11 the frame after.
    EXPECT_EQ(launched, 10) << "after the 8 frames of motion 11";
    EXPECT_EQ(r.optionStock, 2);
    EXPECT_EQ(r.channelMotion[MOTION_CHANNEL_RIGHT_ARM], 12);
}

}  // namespace
