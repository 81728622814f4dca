// The whole ground controller driving a bacc in an arena from scripted input: it walks, turns,
// locks on, dashes, boosts and lands, guards, fires and air-dashes; the guard push-back and the
// refills run in their places in the frame.
#include <cmath>
#include <vector>

#include "engine/view.h"
#include "game/game_state.h"
#include "robot/robot_points.h"
#include "tests/robot/ground_fixture.h"

namespace {

// One input word and the number of frames it is held; a script is a list of these played in order.
struct Hold {
    uint32_t word;
    int frames;
};

// One controller frame per word, the frame counter and the clock moving as in a battle.
void Drive(Robot& r, std::initializer_list<Hold> script) {
    for (const Hold& h : script)
        for (int f = 0; f < h.frames; ++f) {
            // The controller gets a pointer and can rewrite the word, as it does when a push-back
            // turns ATTACK1 into GUARD. A fresh copy each frame keeps such a change out of the
            // next one.
            uint32_t w = h.word;
            r.ControlGroundForm(&w);
            ++g_GameState.frameCounter;
        }
}

}  // namespace

using GroundController = GroundStage;

TEST_F(GroundController, ABaccWalksForwardOnTheFloorAndTurnsWithoutATarget) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 40, 180);
    Drive(r, {{INPUT_UP, 30}});
    EXPECT_NEAR(Feet(r).z, 30 * r.walkSpeed, 0.05f) << Feet(r).x << " " << Feet(r).y;
    EXPECT_NEAR(Feet(r).y, 0.0f, 0.01f);
    EXPECT_EQ(r.airState, 0);
    EXPECT_EQ(r.channelAction[MOTION_CHANNEL_LEGS], ROBOT_ACTION_WALK);
    // No target is locked, so LEFT turns instead of strafing: 10 frames at 0.04 radians make 0.4,
    // about 22.9 degrees.
    Drive(r, {{0, 1}, {INPUT_LEFT, 10}});
    EXPECT_NEAR(Heading(r), 10 * 0.04f * 57.29578f, 0.05f);  // LEFT turns toward -X
}

TEST_F(GroundController, ABaccLocksOnTurnsToItsTargetAndFires) {
    Robot& r = AddBacc(0, 0, 0, 0);
    Robot& enemy = AddBacc(1, 1, -20, 20);  // ahead and to the left
    (void)enemy;
    const short stock = r.mainStock;
    // One frame of LOCK and seven idle ones are enough for the lock to be in place. The enemy at
    // (-20, 20) lies 45 degrees toward -X, and headings grow that way.
    Drive(r, {{INPUT_LOCK, 1}, {0, 7}});
    ASSERT_EQ(r.lockTarget, 1);
    Drive(r, {{0, 1}});
    EXPECT_NEAR(Heading(r), 45.0f, 1.0f);
    Drive(r, {{INPUT_ATTACK1, 1}, {0, 40}});
    EXPECT_LT(r.mainStock, stock);
    int live = 0;
    for (uint8_t l : r.mainShots.live) live += l;
    EXPECT_GT(live, 0);
}

TEST_F(GroundController, ADoubleTappedSideDashCarriesTheBaccFasterThanWalking) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 30, 180);
    r.lockTarget = 1;  // with a target RIGHT strafes
    // Press, release, press: the idle frame between the two RIGHT words is what makes them
    // separate taps.
    Drive(r, {{0, 10}, {INPUT_RIGHT, 1}, {0, 1}, {INPUT_RIGHT, 1}});
    ASSERT_EQ(r.dashState, 2);
    const float x0 = Feet(r).x;
    Drive(r, {{0, 10}});
    EXPECT_GT(Feet(r).x - x0, 10 * r.walkSpeed);  // RIGHT is +X for a robot facing +Z
    Drive(r, {{0, 30}});
    EXPECT_EQ(r.dashState, 0);
}

TEST_F(GroundController, ABaccBoostsUpFallsBackAndLands) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 40, 180);
    Drive(r, {{0, 12}, {INPUT_BOOST, 25}});
    EXPECT_EQ(r.airState, 1);
    EXPECT_GT(Feet(r).y, 1.0f);
    EXPECT_LT(r.boost, r.maxBoost);
    int frames = 0;
    while (r.airState != 0 && frames < 300) Drive(r, {{0, 1}}), ++frames;
    EXPECT_EQ(r.airState, 0);
    EXPECT_NEAR(Feet(r).y, 0.0f, 0.05f);
    EXPECT_GT(frames, 10);
}

TEST_F(GroundController, ABaccGuardsWithBothArmsAndItsBubbleDrains) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 40, 180);
    const short full = r.shield;
    // Here the controller raises the guard by itself from the held key, and twenty frames leave
    // time for both the pose and the drain.
    Drive(r, {{INPUT_GUARD, 20}});
    EXPECT_EQ(r.channelAction[MOTION_CHANNEL_RIGHT_ARM], ROBOT_ACTION_GUARD);
    EXPECT_EQ(r.channelAction[MOTION_CHANNEL_LEFT_ARM], ROBOT_ACTION_GUARD);
    EXPECT_TRUE(r.guarding);
    EXPECT_LT(r.shield, full);
}

TEST_F(GroundController, DuringAGuardPushBackTheAttackButtonsGuardUnlessAfterAClash) {
    for (uint8_t clash : {0, 1}) {
        Robot& r = AddBacc(0, 0, 0, 0);
        AddBacc(1, 1, 0, 20, 180);
        r.lockTarget = 1;
        r.guardPushFrames = 5;
        r.clashPush = clash;
        r.guardPushVelocity = D3DXVECTOR3(0, 0, -0.1f);
        // The frame is run directly, not through Drive, because the rewritten word is part of the
        // result and Drive keeps its copy to itself.
        uint32_t w = INPUT_ATTACK1;
        r.ControlGroundForm(&w);
        EXPECT_EQ(w, clash ? uint32_t(INPUT_ATTACK1) : uint32_t(INPUT_GUARD));
        EXPECT_EQ(r.channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_MAIN_WEAPON, clash == 1);
        EXPECT_LT(Feet(r).z, 0.0f);  // pushed back either way
    }
}

TEST_F(GroundController, ABackwardDashDuringThePushBackDropsTheGuardPose) {
    for (float z : {-1.0f, 1.0f}) {
        Robot& r = AddBacc(0, 0, 0, 0);
        AddBacc(1, 1, 0, 20, 180);
        r.lockTarget = 1;
        Drive(r, {{INPUT_GUARD, 10}});
        ASSERT_TRUE(r.guarding);
        r.guardPushFrames = 10;
        r.guardPushVelocity = D3DXVECTOR3(0, 0, -0.05f);
        // The robot faces +Z, so -1 dashes away from the target and 1 toward it. GUARD stays held
        // in the frame that follows, so only the dash can have dropped the pose.
        r.dashDirection = D3DXVECTOR3(0, 0, z);
        r.StartDash();
        Drive(r, {{INPUT_GUARD, 1}});
        EXPECT_EQ(r.guarding, z > 0.0f) << z;  // only backward drops it
    }
}

TEST_F(GroundController, AStockEmptiedInBattleRefillsInTheFirstFrameAfterThirtySeconds) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 40, 180);
    r.mainStock = 0;
    r.mainEmptyTime = clock.Now();
    // Drive moves the frame counter but not this clock, so the first frame runs at exactly 30000
    // ms, when the stock must still be empty.
    clock.Advance(30000);
    Drive(r, {{0, 1}});
    EXPECT_EQ(r.mainStock, 0);
    clock.Advance(1);
    Drive(r, {{0, 1}});
    EXPECT_EQ(r.mainStock, r.mainStockMax);
}

TEST_F(GroundController, SupportStartsBaccsAirDashThatSteersToTheKeysAndEnds) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 60, 180);
    ASSERT_GT(r.optionStock, 0);
    const short stock = r.optionStock;
    Drive(r, {{INPUT_SUPPORT, 1}});
    EXPECT_EQ(r.specialState, 1);
    EXPECT_EQ(r.optionStock, stock - 1);
    EXPECT_EQ(r.dashState, 1);
    EXPECT_EQ(r.dashLength, 3 * r.dashDuration);
    EXPECT_EQ(r.dashDirection, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(r.channelAction[MOTION_CHANNEL_TORSO], ROBOT_ACTION_SPECIAL);

    // RIGHT held: the dash turns 5 degrees a frame toward +X (heading 270) until within 10.
    float previous = HeadingDegrees(r.dashDirection.x, r.dashDirection.z);
    // From heading 0 the short way to 270 is 90 degrees. These four frames cover 20, and the
    // twenty after them are more than enough for the rest, ending exactly on +X.
    for (int f = 0; f < 4; ++f) {
        Drive(r, {{INPUT_RIGHT, 1}});
        const float h = HeadingDegrees(r.dashDirection.x, r.dashDirection.z);
        EXPECT_NEAR(AngleDifference(previous, h), 5.0f, 1e-3f) << f;
        previous = h;
    }
    Drive(r, {{INPUT_RIGHT, 20}});
    EXPECT_EQ(r.dashDirection, D3DXVECTOR3(1, 0, 0));
    EXPECT_NEAR(r.legAngle, 270.0f, 1e-3f);

    // The count starts with the frames already driven: 1 for SUPPORT, 4 in the loop and 20 more
    // with RIGHT. The total can then be compared with the dash length of three times dashDuration.
    int frames = 25;
    while (r.specialState && frames < 200) Drive(r, {{0, 1}}), ++frames;
    EXPECT_EQ(r.specialState, 0);
    EXPECT_EQ(r.dashState, 0);
    EXPECT_GE(frames, 3 * r.dashDuration - 2);
    EXPECT_LE(frames, 3 * r.dashDuration + 1);
    EXPECT_GT(Feet(r).x, 3.0f);  // off toward its right
}
