/*
 * Checks how a robot's pose is worked out step by step: blending between two poses, turning the
 * body toward the legs, keeping walking arms in step, twisting, leaning and aiming the hands. The
 * earlier tests build a small robot by hand, write its state directly, run a step and read the
 * nodes, frames or blend targets. SnapshotChannelPose fills the blend start from the nodes and
 * StartChannelMotion fills the blend target from the motion tables, so both come before the
 * Animate call that mixes them. The aiming tests use the global robots instead, one as shooter and
 * one as its locked target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/view.h"
#include "game/game_state.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

const float kPi = 3.14159265f;

// A two-part robot on empty meshes: part 0 (torso channel) under the body node at scale 0.5,
// part 1 (legs channel) under part 0.
class TwoPartRobot {
public:
    TwoPartRobot() : r(std::make_unique<Robot>()) {
        r->headingNode.Attach(&empty, 0, 0, 0, 1.0f);
        r->bodyNode.Attach(&empty, 0, 0, 0, 1.0f);
        r->partCount = 2;
        r->kind = ROBOT_KIND_PHILO;
        r->channelFirstPart[0] = 0;
        r->channelPartCount[0] = 1;
        r->channelFirstPart[3] = 1;
        r->channelPartCount[3] = 1;
        r->partNodes[0].parent = &r->bodyNode;
        r->partNodes[0].Attach(&empty, 0, 0, 0, 0.5f);
        r->partNodes[1].parent = &r->partNodes[0];
        r->partNodes[1].Attach(&empty, 0, 0, 0, 1.0f);
        // With the identity rotation in every motion and part, only what a test writes afterwards
        // can turn a part.
        for (int m = 0; m < MOTIONS_PER_ROBOT; ++m)
            for (int i = 0; i < ROBOT_MAX_PARTS; ++i) r->motionRotations[m][i] = D3DXQUATERNION(0, 0, 0, 1);
        r->ResetRobotEffects(false);
    }
    // Declared before r, so it is destroyed after the robot whose nodes were attached to it.
    Mesh empty;
    std::unique_ptr<Robot> r;
};

// Takes the heading from the X and Z of the matrix's third row, the node's forward axis.
float HeadingOf(const Object3D& n) { return HeadingDegrees(n.local._31, n.local._33); }

// Frame over duration gives the share of the way: frame 5 of 10 is half, so 45 of 90 degrees and
// height 2 of 4. Frames below 0 hold the start and frames past 10 hold the end.
TEST(AnimationTest, PoseBlendsFromTheSnapshotToTheMotionOverItsDuration) {
    TwoPartRobot t;
    Robot& r = *t.r;
    // Motion 5 turns part 1 by 90 degrees about Y and moves it to (0, 4, 0) in the parent's scaled units.
    r.motionRotations[5][1] = D3DXQUATERNION(0, std::sin(kPi / 4), 0, std::cos(kPi / 4));
    r.motionPositions[5][1] = D3DXVECTOR3(0, 4, 0);
    r.motionDurations[5] = 10;
    // The snapshot must be taken while the part still rests at identity and height 0; after an
    // Animate call it would record a partly blended pose instead.
    r.SnapshotChannelPose(MOTION_CHANNEL_LEGS);
    r.StartChannelMotion(MOTION_CHANNEL_LEGS, 5, 0);
    struct Case {
        short frame;
        float degrees;
        float y;
    } cases[] = {{0, 0, 0}, {-3, 0, 0}, {5, 45, 2}, {10, 90, 4}, {25, 90, 4}};
    for (const Case& c : cases) {
        r.channelFrame[MOTION_CHANNEL_LEGS] = c.frame;
        r.Animate(nullptr, true);
        SCOPED_TRACE(c.frame);
        D3DXQUATERNION q;
        r.partNodes[1].GetQuaternion(&q);
        // A unit quaternion's w is the cosine of half the angle: 0.924 gives 45 degrees. fabs is
        // there because q and -q are the same rotation, and fmin keeps a w rounded just above 1
        // from turning acos into NaN.
        EXPECT_NEAR(2 * std::acos(std::fmin(1.0f, std::fabs(q.w))) * 180 / kPi, c.degrees, 0.05f);
        D3DXVECTOR3 scaled, world;
        r.partNodes[1].GetScaledPosition(&scaled);
        EXPECT_NEAR(scaled.y, c.y, 1e-4f);
        // Placing divides by the parent's scale: the local row holds twice the blended value.
        EXPECT_NEAR(r.partNodes[1].local._42, 2 * c.y, 1e-4f);
        // The parent's scale of 0.5 cancels the doubling in the local row: at frame 5 the local
        // height is 4 and the world height is 2.
        r.partNodes[1].GetWorldPosition(&world);
        EXPECT_NEAR(world.y, c.y, 1e-4f);
    }
    // A motion of duration 0 never leaves the start pose.
    r.motionDurations[5] = 0;
    // Frame 7 lies past the end of a motion of length 0, yet the height must stay at the
    // snapshot's 0 and not jump to the target's 4.
    r.channelFrame[MOTION_CHANNEL_LEGS] = 7;
    r.Animate(nullptr, true);
    EXPECT_NEAR(r.partNodes[1].local._42, 0, 1e-6f);
}

TEST(AnimationTest, StartAndSnapshotTouchOnlyTheirChannelsParts) {
    TwoPartRobot t;
    Robot& r = *t.r;
    r.motionRotations[8][0] = D3DXQUATERNION(1, 0, 0, 0);
    r.motionRotations[8][1] = D3DXQUATERNION(0, 1, 0, 0);
    // The torso channel owns part 0 alone, so motion 8's rotation for part 1 must not reach the
    // blend targets.
    r.StartChannelMotion(MOTION_CHANNEL_TORSO, 8, 3);
    EXPECT_EQ(r.channelMotion[0], 8);
    EXPECT_EQ(r.channelFrame[0], 3);
    EXPECT_EQ(r.blendTargetRotations[0], D3DXQUATERNION(1, 0, 0, 0));
    EXPECT_NE(r.blendTargetRotations[1], D3DXQUATERNION(0, 1, 0, 0));
    // Height 3 marks part 1. The torso snapshot must miss it and the legs snapshot must record it,
    // which shows that the channel's part range decides what is copied.
    r.partNodes[1].SetPosition(0, 3, 0);
    r.SnapshotChannelPose(MOTION_CHANNEL_TORSO);
    EXPECT_NE(r.blendStartPositions[1].y, 3.0f);
    r.SnapshotChannelPose(MOTION_CHANNEL_LEGS);
    EXPECT_NEAR(r.blendStartPositions[1].y, 3.0f, 1e-5f);
    // Out-of-range channels and motions select nothing.
    r.StartChannelMotion(4, 1, 0);
    r.StartChannelMotion(0, 50, 0);
    EXPECT_EQ(r.channelMotion[0], 8);
}

// Below 10 degrees the body takes the leg angle at once; from 10 on it turns by 0.2 radian, about
// 11.46 degrees, per step. So -9.9 gives 350.1 directly, while -45 gives 348.54 after one step.
TEST(AnimationTest, BodySnapsBelowTenDegreesAndTurnsBySteps) {
    struct Case {
        float legAngle;
        float bodyHeading;  // after one step
    } cases[] = {
        {9.9f, 9.9f},
        {-9.9f, 350.1f},
        {10.0f, 0.2f * 57.29578f},
        {-45.0f, 360.0f - 0.2f * 57.29578f},
        {-9999.0f, 0.0f},  // a space boost dash: treated as straight ahead
    };
    for (const Case& c : cases) {
        // A new robot for each case starts at heading 0, so the result is that of exactly one
        // step.
        TwoPartRobot t;
        Robot& r = *t.r;
        r.legAngle = c.legAngle;
        r.Animate(nullptr, false);
        float h = HeadingOf(r.bodyNode);
        // Brings the heading into 0 to 360 before comparing, so that a full 360 reads as 0.
        EXPECT_NEAR(std::fmod(h + 360.0f, 360.0f), c.bodyHeading, 0.01f) << c.legAngle;
    }
}

// The legs set the pace and the arm follows. With the same motion an arm one frame behind is moved
// up, 4 to 5; with different motions it gets one extra frame, 9 to 10. Both channels must be
// walking for either to happen.
TEST(AnimationTest, WalkingArmsFallIntoStepWithTheLegs) {
    struct Case {
        short legsAction, armAction;
        short legsMotion, armMotion;
        short legsFrame, armFrame;
        short armFrameAfter;
    } cases[] = {
        {ROBOT_ACTION_WALK, ROBOT_ACTION_WALK, 1, 1, 5, 4, 5},  // one behind: catches up
        {ROBOT_ACTION_WALK, ROBOT_ACTION_WALK, 1, 1, 5, 5, 5},  // in step: untouched
        {ROBOT_ACTION_WALK, ROBOT_ACTION_WALK, 2, 1, 0, 9, 10}, // other motion: one extra step
        {ROBOT_ACTION_IDLE, ROBOT_ACTION_WALK, 1, 1, 5, 4, 4},  // legs not walking: nothing
        {ROBOT_ACTION_WALK, ROBOT_ACTION_GUARD, 1, 4, 5, 4, 4}, // arm not walking: nothing
    };
    for (const Case& c : cases) {
        TwoPartRobot t;
        Robot& r = *t.r;
        r.channelAction[3] = c.legsAction;
        r.channelMotion[3] = c.legsMotion;
        r.channelFrame[3] = c.legsFrame;
        r.channelAction[1] = c.armAction;
        r.channelMotion[1] = c.armMotion;
        r.channelFrame[1] = c.armFrame;
        // Called directly and not through Animate, so a changed frame can come only from the sync.
        r.SyncWalkChannels();
        EXPECT_EQ(r.channelFrame[1], c.armFrameAfter);
        // The legs are the reference, so their frame must come out as it went in.
        EXPECT_EQ(r.channelFrame[3], c.legsFrame);
    }
}

// Root, body, right arm, right hand and head for the firing twist of the kinds that twist.
class TwistingRobot {
public:
    TwistingRobot() : r(std::make_unique<Robot>()) {
        r->headingNode.Attach(&empty, 0, 0, 0, 1.0f);
        r->bodyNode.Attach(&empty, 0, 0, 0, 1.0f);
        r->kind = ROBOT_KIND_PHILO;
        r->partCount = 5;
        r->channelFirstPart[0] = 0;
        r->channelPartCount[0] = 2;
        r->channelFirstPart[1] = 2;
        r->channelPartCount[1] = 2;
        r->channelFirstPart[3] = 4;
        r->channelPartCount[3] = 1;
        // Index of each part's parent, with -1 for the body node. The arm and the head both hang
        // from part 1, and the hand hangs from the arm.
        const short parents[5] = {-1, 0, 1, 2, 1};
        for (int i = 0; i < 5; ++i) {
            r->partNodes[i].parent = parents[i] < 0 ? &r->bodyNode : &r->partNodes[parents[i]];
            r->partNodes[i].Attach(&empty, 0, 0, 0, 1.0f);
        }
        // The roles tie the twist to part indices: the tests below expect it on parts 1, 2 and 4.
        r->partRole[PART_ROLE_ROOT] = 0;
        r->partRole[PART_ROLE_BODY] = 1;
        r->partRole[PART_ROLE_RIGHT_ARM] = 2;
        r->partRole[PART_ROLE_RIGHT_HAND] = 3;
        r->partRole[PART_ROLE_HEAD] = 4;
        for (auto& motion : r->motionRotations)
            for (D3DXQUATERNION& q : motion) q = D3DXQUATERNION(0, 0, 0, 1);
        r->ResetRobotEffects(false);
        // Start and target are both identity, so any yaw read from a target later was put there by
        // the twist.
        for (int i = 0; i < 5; ++i) r->blendStartRotations[i] = r->blendTargetRotations[i] = D3DXQUATERNION(0, 0, 0, 1);
    }
    // Loads the blend target into a throwaway node to get its matrix, then reads the heading from
    // that. It looks at the target and not at the posed part, because the twist is written into
    // the targets.
    float TargetYawDegrees(int part) {
        Object3D probe;
        probe.Attach(&empty, 0, 0, 0, 1.0f);
        probe.SetQuaternion(r->blendTargetRotations[part]);
        return HeadingDegrees(probe.local._31, probe.local._33);
    }
    Mesh empty;
    std::unique_ptr<Robot> r;
};

// The arm's action picks which slot's aim mode counts: main looks at mainAimMode, sub at
// subAimMode. Mode 0 twists and mode 2 does not, and the other slot is given the opposite mode to
// show that it is not consulted.
TEST(AnimationTest, TheFiringArmAndTorsoTwistOnlyWhileAnAimingSlotFires) {
    struct Case {
        short armAction;
        short mainAim, subAim;
        bool twists;
    } cases[] = {
        {ROBOT_ACTION_MAIN_WEAPON, 0, 2, true},
        {ROBOT_ACTION_MAIN_WEAPON, 2, 0, false},
        {ROBOT_ACTION_SUB_WEAPON, 2, 0, true},
        {ROBOT_ACTION_SUB_WEAPON, 0, 2, false},
        {ROBOT_ACTION_GUARD, 0, 0, false},
    };
    for (const Case& c : cases) {
        TwistingRobot t;
        Robot& r = *t.r;
        r.channelAction[1] = c.armAction;
        r.mainAimMode = c.mainAim;
        r.subAimMode = c.subAim;
        r.torsoTwist = 30;
        r.armTwist = -20;
        r.Animate(nullptr, false);
        SCOPED_TRACE(c.armAction * 10 + c.mainAim);
        // Headings count toward -X: a twist of 30 degrees about +Y reads as 330.
        EXPECT_NEAR(t.TargetYawDegrees(1), c.twists ? 330.0f : 0.0f, 0.01f);
        // The arm and the head both take the arm twist: -20 degrees about +Y reads as heading 20.
        EXPECT_NEAR(t.TargetYawDegrees(2), c.twists ? 20.0f : 0.0f, 0.01f);
        EXPECT_NEAR(t.TargetYawDegrees(4), c.twists ? 20.0f : 0.0f, 0.01f);
        // The applied values are recorded even in the cases where no part was twisted.
        EXPECT_EQ(r.appliedTorsoTwist, 30.0f);
        EXPECT_EQ(r.appliedArmTwist, -20.0f);
    }
}

TEST(AnimationTest, TheTwistIsNotAppliedAgainUntilSomethingChanges) {
    TwistingRobot t;
    Robot& r = *t.r;
    r.channelAction[1] = ROBOT_ACTION_MAIN_WEAPON;
    r.torsoTwist = 30;
    r.Animate(nullptr, false);
    EXPECT_NEAR(t.TargetYawDegrees(1), 330.0f, 0.01f);
    // Wiping the target by hand shows whether the next call writes it again: heading 0 afterwards
    // means it did not.
    r.blendTargetRotations[1] = D3DXQUATERNION(0, 0, 0, 1);
    r.Animate(nullptr, false);
    EXPECT_NEAR(t.TargetYawDegrees(1), 0.0f, 0.01f) << "same twist, same motion: the stored targets stay";
    // A changed twist is what triggers a new write, and 40 degrees reads as 360 - 40 = 320.
    r.torsoTwist = 40;
    r.Animate(nullptr, false);
    EXPECT_NEAR(t.TargetYawDegrees(1), 320.0f, 0.01f);
}

TEST(AnimationTest, SpaceArenasRollTheBodyTowardTheLean) {
    // The arena flag is process-wide, so the whole state is copied and put back at the end. Keep
    // to EXPECT checks in between: a failing ASSERT would return before the restore.
    GameState saved = g_GameState;
    g_GameState.spaceArena = 1;
    // The lean moves by at most 0.15 radian, 8.594 degrees, per step and takes the shorter way
    // round. From 0, targets 5 and 352 are within a step and are reached at once, while 350 and
    // 270 both go down to 360 - 8.594 = 351.406.
    struct Case {
        float target, start, after;
    } cases[] = {{90, 0, 8.594367f}, {5, 0, 5}, {352, 0, 352}, {350, 0, 351.405633f}, {270, 0, 351.405633f}};
    for (const Case& c : cases) {
        TwoPartRobot t;
        Robot& r = *t.r;
        r.leanTarget = c.target;
        r.leanAngle = c.start;
        r.Animate(nullptr, false);
        EXPECT_NEAR(r.leanAngle, c.after, 1e-3f) << c.target;
        // The body is rolled about the heading's forward axis by the lean.
        float roll = std::atan2(r.bodyNode.local._12, r.bodyNode.local._11) * 180 / kPi;
        // atan2 gives -180 to 180, so 720 is added first: -8.594 becomes 711.406, which reduces to
        // 351.406.
        EXPECT_NEAR(std::fmod(roll + 720.0f, 360.0f), c.after, 0.01f) << c.target;
    }
    g_GameState = saved;
}

// Robot 0 shoots at robot 1, both set up as the same kind in the global array. SetUp leaves every
// condition for aiming met: a locked target, an active ranged attack and motion 5 at frame 0 on
// the torso and both arms. Each test then takes conditions away or checks the aim that results.
class BaccAimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        for (short s : {0, 1}) {
            g_Robots[s].team = s;
            g_Robots[s].Setup(s == 0, s, ROBOT_KIND_BACC, false);
        }
        // The target stands to the right and a little above.
        g_Robots[1].headingNode.SetLocalPosition(8, 3, 0);
        g_Robots[1].bodyNode.SetLocalPosition(8, 3, 0);
        shooter().lockTarget = 1;
        shooter().rangedActive = 1;
        shooter().StartChannelMotion(MOTION_CHANNEL_TORSO, 5, 0);
        shooter().StartChannelMotion(MOTION_CHANNEL_RIGHT_ARM, 5, 0);
        shooter().StartChannelMotion(MOTION_CHANNEL_LEFT_ARM, 5, 0);
    }
    Robot& shooter() { return g_Robots[0]; }
    RobotBench bench;
};

TEST_F(BaccAimTest, BothHandsAimOnlyOnTheFirstFrameOfTheMainMotion) {
    Robot& r = shooter();
    // Starting the motion copies its stored rotations, so before Animate the hands still match the
    // table.
    for (short hand : {7, 9}) EXPECT_EQ(r.blendTargetRotations[hand], r.motionRotations[5][hand]);
    r.Animate(nullptr, false);
    for (short hand : {7, 9}) EXPECT_NE(r.blendTargetRotations[hand], r.motionRotations[5][hand]) << hand;
    // The arms, torso and the body node are left as they were for the blend.
    EXPECT_EQ(r.blendTargetRotations[6], r.motionRotations[5][6]);
    EXPECT_EQ(r.blendTargetRotations[4], r.motionRotations[5][4]);
    // Later frames keep the aim of the first; nothing is aimed again.
    D3DXQUATERNION aimed = r.blendTargetRotations[7];
    // The target jumps to the other side, so aiming again would give a clearly different rotation.
    g_Robots[1].headingNode.SetLocalPosition(-8, 3, 0);
    g_Robots[1].bodyNode.SetLocalPosition(-8, 3, 0);
    // Just the torso channel is moved on to frame 1; the arm channels are not touched here.
    r.channelFrame[MOTION_CHANNEL_TORSO] = 1;
    r.Animate(nullptr, false);
    EXPECT_EQ(r.blendTargetRotations[7], aimed);
}

// Takes away one condition at a time, with the frame left at 0, so that neither the lock nor the
// ranged attack is enough alone.
TEST_F(BaccAimTest, NoAimWithoutATargetOrOutsideARangedAttack) {
    Robot& r = shooter();
    r.lockTarget = -1;
    r.Animate(nullptr, false);
    EXPECT_EQ(r.blendTargetRotations[7], r.motionRotations[5][7]);
    r.lockTarget = 1;
    r.rangedActive = 0;
    r.Animate(nullptr, false);
    EXPECT_EQ(r.blendTargetRotations[7], r.motionRotations[5][7]);
}

TEST_F(BaccAimTest, TheAimedHandPointsItsFistAtTheTarget) {
    Robot& r = shooter();
    r.Animate(nullptr, false);
    // Rest the pose on the aim and compare the fist's direction (-Y of the hand) with the target's.
    r.channelFrame[0] = r.channelFrame[1] = r.channelFrame[2] = 20;
    // Without a lock this second call cannot aim again; it only poses the hand at the target
    // already stored.
    r.lockTarget = -1;
    r.Animate(nullptr, false);
    D3DXVECTOR3 hand, target, down;
    r.partNodes[7].GetWorldPosition(&hand);
    g_Robots[1].partNodes[0].GetWorldPosition(&target);
    r.partNodes[7].GetWorldAxisY(&down);
    down = -down;
    D3DXVec3Normalize(&down, &down);
    D3DXVECTOR3 want = target - hand;
    D3DXVec3Normalize(&want, &want);
    // Both vectors have length 1, so the dot product is the cosine of the angle between them: 0.97
    // allows about 14 degrees.
    EXPECT_GT(D3DXVec3Dot(&down, &want), 0.97f);
}

}  // namespace
