// Turning and leg direction: the leg-sector table, the sectors of a still body while firing, the
// melee-turn limit, the target straight above, fine aiming and the turn keys.
#include <cmath>

#include "engine/view.h"
#include "tests/robot/ground_fixture.h"

namespace {

// The third row of the matrix is the node's z axis in Direct3D's row-vector layout. It is
// normalised because a scale in the matrix would lengthen it and spoil the chord lengths measured
// from it.
D3DXVECTOR3 Forward(Robot& r) {
    D3DXVECTOR3 f(r.headingNode.local._31, r.headingNode.local._32, r.headingNode.local._33);
    D3DXVec3Normalize(&f, &f);
    return f;
}

// The straight-line distance between the tips of two unit vectors. It grows with the angle but is
// not the angle: a quarter turn gives the square root of 2, about 1.414.
float Chord(D3DXVECTOR3 a, D3DXVECTOR3 b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

}  // namespace

using GroundTurning = GroundStage;

TEST_F(GroundTurning, TheLegSectorTableByMovementWithTheTwistsOnlyWhileFiring) {
    struct Case {
        float mx, mz;
        float leg, torso, arm;
    };
    const Case cases[] = {
        {1, 1, 315, 0, -45},       {1, 0, 270, -45, -45},   {1, -1, 225, -67.5f, -67.5f}, {0, -1, 180, 110, 70},
        {-1, -1, 135, 67.5f, 67.5f}, {-1, 0, 90, 45, 45}, {-1, 1, 45, 0, 45},            {0, 1, 0, 0, 0},
    };
    Robot& r = AddBacc(0, 0, 0, 0);
    const short firing[4] = {ROBOT_ACTION_MAIN_WEAPON, ROBOT_ACTION_SUB_WEAPON, 0, 0};
    const short walking[4] = {ROBOT_ACTION_WALK, ROBOT_ACTION_WALK, ROBOT_ACTION_WALK, ROBOT_ACTION_WALK};
    // Each direction is run twice on the same robot, first firing and then walking. The second
    // pass therefore also proves that twists left over from firing are cleared while the leg angle
    // stays the same.
    for (const Case& c : cases) {
        r.LegAnglesForSector(c.mx, 0, c.mz, -9999, firing);
        EXPECT_EQ(r.legAngle, c.leg) << c.mx << "," << c.mz;
        EXPECT_EQ(r.torsoTwist, c.torso);
        EXPECT_EQ(r.armTwist, c.arm);
        r.LegAnglesForSector(c.mx, 0, c.mz, -9999, walking);
        EXPECT_EQ(r.legAngle, c.leg);
        EXPECT_EQ(r.torsoTwist, 0.0f);
        EXPECT_EQ(r.armTwist, 0.0f);
    }
    // Backwards is the sector where the twist has to pick a side, 110 and 70 degrees in the table.
    // With the main weapon in the left hand both change sign.
    r.leftHandedMain = 1;
    r.LegAnglesForSector(0, 0, -1, -9999, firing);
    EXPECT_EQ(r.torsoTwist, -110.0f);
    EXPECT_EQ(r.armTwist, -70.0f);
    // Standing still changes nothing.
    r.LegAnglesForSector(0, 0, 0, -9999, firing);
    EXPECT_EQ(r.legAngle, 180.0f);
}

TEST_F(GroundTurning, WhileARangedAttackHoldsTheBodyTheLegsTakeItsSector) {
    struct Case {
        float bodyHeading, leg;
    };
    // The heading goes to the nearest multiple of 45 degrees: 30 is closer to 45 than to 0, 100
    // goes to 90, and 340 wraps round to 0 because it is just 20 short of a full turn.
    const Case cases[] = {{10, 0}, {30, 45}, {100, 90}, {200, 180}, {340, 0}};
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        const double a = c.bodyHeading * DEGREES_TO_RADIANS;
        // Headings grow from +Z towards -X, hence the minus sign: 90 degrees gives the forward
        // vector (-1, 0, 0).
        r.bodyNode.SetOrientation(D3DXVECTOR3((float)-sin(a), 0, (float)cos(a)), D3DXVECTOR3(0, 1, 0));
        r.rangedActive = 1;
        r.mainAimMode = 0;
        r.channelAction[0] = ROBOT_ACTION_SUB_WEAPON;
        const short firing[4] = {ROBOT_ACTION_SUB_WEAPON, ROBOT_ACTION_SUB_WEAPON, 0, 0};
        const D3DXVECTOR3 still(0, 0, 0);
        r.UpdateLegDirection(&still, firing);
        EXPECT_EQ(r.legAngle, c.leg) << c.bodyHeading;
        // Sector 90 must bring the same twists of 45 as moving straight to -X does in the sector
        // table, so a still body and a moving one agree.
        if (c.leg == 90) {
            EXPECT_EQ(r.torsoTwist, 45.0f);
            EXPECT_EQ(r.armTwist, 45.0f);
        }
    }
}

TEST_F(GroundTurning, AMeleeTurnMovesTheHeadingByAtMostAChordOfThreeHundredthsAFrame) {
    struct Case {
        short kind, motion;
        float limit;
    };
    const Case cases[] = {{ROBOT_KIND_BACC, 23, 0.03f}, {ROBOT_KIND_ZEPH, 29, 0.36f}};
    for (const Case& c : cases) {
        Robot& r = AddBacc(0, 0, 0, 0);
        Robot& t = AddBacc(1, 1, 10, 0);  // well off to the side
        (void)t;
        r.lockTarget = 1;
        r.kind = c.kind;
        r.channelAction[0] = ROBOT_ACTION_MELEE_2;
        r.channelMotion[0] = c.motion;
        const D3DXVECTOR3 before = Forward(r);
        const D3DXVECTOR3 none(0, 0, 0);
        const float zero = 0.0f;
        r.TurnRobot(&none, &zero, &zero);
        // The robot was built as a bacc and borrows the other kind just for this turn, so the kind
        // is put back before anything else uses the robot.
        r.kind = ROBOT_KIND_BACC;
        // The slerp takes the fraction limit / chord of the whole quarter turn toward +X.
        const float turned = 90.0f * c.limit / sqrtf(2.0f);
        // The target lies towards +X, where headings count down from 360, so the turn made is the
        // distance below 360.
        EXPECT_NEAR(360.0f - Heading(r), turned, 0.01f) << c.kind;
        // Equal fractions of a slerp are equal arcs, and a quarter arc is about 1.11 times its
        // chord. A small step thus comes out slightly longer than the limit, which the factor 1.15
        // allows for.
        EXPECT_LT(Chord(before, Forward(r)), 1.15f * c.limit);
    }
    // A small difference completes at once.
    Robot& r = AddBacc(0, 0, 0, 0);
    // Seen from the origin the target is 0.2 / 20 = 0.01 off the forward axis, well under the
    // limit of 0.03, so one call finishes the turn.
    AddBacc(1, 1, 0.2f, 20);
    r.lockTarget = 1;
    r.channelAction[0] = ROBOT_ACTION_MELEE_1;
    const D3DXVECTOR3 none(0, 0, 0);
    const float zero = 0.0f;
    r.TurnRobot(&none, &zero, &zero);
    EXPECT_NEAR(Forward(r).x, 0.01f, 2e-3f);
}

TEST_F(GroundTurning, ATargetStraightAboveIsFacedOnlyBySecondComboTurns) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 1, 0, 0, 3);  // 3 above, 1 across; the heights average below 3
    r.lockTarget = 1;
    const D3DXVECTOR3 none(0, 0, 0);
    const float zero = 0.0f;
    const float before = Heading(r);
    // The same call is made three times with just the torso action changed: no attack and the
    // first melee leave the heading exactly as it was, the second melee turns it.
    r.TurnRobot(&none, &zero, &zero);
    EXPECT_EQ(Heading(r), before);
    r.channelAction[0] = ROBOT_ACTION_MELEE_1;
    r.TurnRobot(&none, &zero, &zero);
    EXPECT_EQ(Heading(r), before);
    r.channelAction[0] = ROBOT_ACTION_MELEE_2;
    r.TurnRobot(&none, &zero, &zero);
    EXPECT_NE(Heading(r), before);
}

TEST_F(GroundTurning, ALockedRobotFacesItsTargetUnlessAimingABeamOrDashingForward) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, -20, 0);  // heading 90
    r.lockTarget = 1;
    const D3DXVECTOR3 none(0, 0, 0);
    const float zero = 0.0f, yaw = 0.1f;
    // The three stages share one robot, so the order counts. The forward dash must leave heading 0
    // for the fine-aim stage, which then turns by 0.1 radian to about 354.3, and the last call
    // goes from there to 90 in a single frame.
    r.dashState = 1;
    r.TurnRobot(&none, &zero, &zero);
    EXPECT_NEAR(Heading(r), 0.0f, 1e-3f);
    r.dashState = 0;
    r.fineAim = 1;
    r.TurnRobot(&none, &yaw, &zero);
    EXPECT_NEAR(Heading(r), 360.0f - 0.1f * 57.29578f, 1e-2f);  // only the request turns it
    r.fineAim = 0;
    r.TurnRobot(&none, &zero, &zero);
    EXPECT_NEAR(Heading(r), 90.0f, 0.5f);
}

TEST_F(GroundTurning, WithoutATargetTheTurnRequestsTurnUnlessARangedAttackRuns) {
    Robot& r = AddBacc(0, 0, 0, 0);
    const D3DXVECTOR3 none(0, 0, 0);
    const float yaw = -0.04f, zero = 0.0f;
    // The same turn request is given twice. It is ignored while the ranged attack runs, then turns
    // the robot left by 0.04 radian, about 2.3 degrees.
    r.rangedActive = 1;
    r.TurnRobot(&none, &yaw, &zero);
    EXPECT_NEAR(Heading(r), 0.0f, 1e-4f);
    r.rangedActive = 0;
    r.legAngle = 45;
    r.TurnRobot(&none, &yaw, &zero);
    EXPECT_NEAR(Heading(r), 0.04f * 57.29578f, 1e-3f);
    EXPECT_EQ(r.legAngle, 0.0f);  // standing still resets the legs
}

TEST_F(GroundTurning, AGuardStraightensTheLegsAndTheUpperBody) {
    Robot& r = AddBacc(0, 0, 0, 0);
    AddBacc(1, 1, 0, 20);
    r.lockTarget = 1;
    r.channelAction[MOTION_CHANNEL_LEFT_ARM] = ROBOT_ACTION_GUARD;
    // The angles start away from zero so that the zeros below can come only from the turn call,
    // not from a fresh robot.
    r.legAngle = 90;
    r.torsoTwist = r.armTwist = 45;
    const D3DXVECTOR3 none(0, 0, 0);
    const float zero = 0.0f;
    r.TurnRobot(&none, &zero, &zero);
    EXPECT_EQ(r.legAngle, 0.0f);
    EXPECT_EQ(r.torsoTwist, 0.0f);
    EXPECT_EQ(r.armTwist, 0.0f);
}
