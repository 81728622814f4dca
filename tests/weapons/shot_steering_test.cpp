#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "weapons/impact_pools.h"
#include "tests/weapons/weapon_fixture.h"

namespace {

class SteeringTest : public WeaponTest {
protected:
    // Steers a Shot at p flying along dir toward robot 1; the heading and elevation turned.
    D3DXVECTOR3 Steer(Robot& r, D3DXVECTOR3 p, D3DXVECTOR3 dir, float limit, short mode = 0) {
        D3DXVECTOR3 out;
        target = {1, 0, 0};
        r.SteerShotTowardTarget(&out, &target.robot, &target.targetClass, &target.shot, p, dir,
                                D3DXVECTOR3(0, 1, 0), limit, mode, 0, 0);
        return out;
    }
    static float Heading(const D3DXVECTOR3& d) { return HeadingDegrees(d.x, d.z); }
    ShotTarget target{};
};

}  // namespace

TEST_F(SteeringTest, TurnsByAtMostTheLimitInHeadingAndInElevation) {
    Robot& r = MakeRobot(0, ROBOT_KIND_ZEPH);
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(20, 0, 20));  // 45 degrees to the right, level
    D3DXVECTOR3 p = PartOffset(0);
    D3DXVECTOR3 d = Steer(r, p, D3DXVECTOR3(0, 0, 1), 10.0f);
    EXPECT_NEAR(Heading(d), 350.0f, 1e-2);
    EXPECT_NEAR(ElevationDegrees(d.x, d.y, d.z), 0.0f, 1e-3);
    // Within the limit: straight at it (a Shot flying at heading 330).
    d = Steer(r, p, D3DXVECTOR3(0.5f, 0, 0.8660254f), 90.0f);
    EXPECT_NEAR(Heading(d), 315.0f, 1e-2);
    d = Steer(r, p, D3DXVECTOR3(0, 0, 1), 0.0f);  // a limit of 0 keeps the course
    EXPECT_NEAR(d.z, 1.0f, 1e-6);
    // Up and down.
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 30, 30));
    d = Steer(r, p, D3DXVECTOR3(0, 0, 1), 5.0f);
    EXPECT_NEAR(ElevationDegrees(d.x, d.y, d.z), 5.0f, 1e-2);
}

TEST_F(SteeringTest, ATargetStraightBehindIsTurnedTowardByPlusTheLimit) {
    Robot& r = MakeRobot(0, ROBOT_KIND_ZEPH);
    D3DXVECTOR3 p = PartOffset(0);
    // The Shot flies at heading 90 (-X); the target lies at heading 270 (+X): dh = -180.
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(30, 0, 0));
    D3DXVECTOR3 d = Steer(r, p, D3DXVECTOR3(-1, 0, 0), 10.0f);
    EXPECT_NEAR(Heading(d), 80.0f, 1e-2);
    // The Shot at heading 270, the target at 90: dh = +180.
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(-30, 0, 0));
    d = Steer(r, p, D3DXVECTOR3(1, 0, 0), 10.0f);
    EXPECT_NEAR(Heading(d), 260.0f, 1e-2);
}

TEST_F(SteeringTest, AGoneTargetIsForgottenAndTheShotFliesOn) {
    Robot& r = MakeRobot(0, ROBOT_KIND_ZEPH);
    Robot& t = MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(20, 0, 20));
    t.state = ROBOT_STATE_DESTROYED;
    D3DXVECTOR3 d = Steer(r, PartOffset(0), D3DXVECTOR3(0, 0, 1), 10.0f);
    EXPECT_EQ(d, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(target.robot, -1);
    // A targeted Shot that has ended, or one named out of range, counts as gone too.
    t.state = ROBOT_STATE_ACTIVE;
    for (short shot : {3, 99}) {
        ShotTarget s{1, SHOT_TARGET_SUB_SHOT, shot};
        r.SteerShotTowardTarget(&d, &s.robot, &s.targetClass, &s.shot, PartOffset(0), D3DXVECTOR3(0, 0, 1),
                                D3DXVECTOR3(0, 1, 0), 10.0f, 0, 0, 0);
        EXPECT_EQ(s.robot, -1) << shot;
        EXPECT_EQ(s.targetClass, 0);
    }
}

TEST_F(SteeringTest, ASawClimbsOverAWallBetweenItAndItsTarget) {
    Robot& r = MakeRobot(0, ROBOT_KIND_GIGA);
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 20));
    AddWall(0.0f, 1.0f, 5.0f, 3.0f);
    D3DXVECTOR3 d = Steer(r, PartOffset(0), D3DXVECTOR3(0, 0, 1), 10.0f, 1);
    EXPECT_NEAR(ElevationDegrees(d.x, d.y, d.z), 10.0f, 1e-2);  // up, by the limit
    d = Steer(r, PartOffset(0), D3DXVECTOR3(0, 0, 1), 10.0f, 0);
    EXPECT_NEAR(ElevationDegrees(d.x, d.y, d.z), 0.0f, 1e-2);  // mode 0 flies into it
}

TEST_F(SteeringTest, TheLaunchPathIsBlockedByAWallBetweenCoreAndMuzzle) {
    Robot& r = MakeRobot(0, ROBOT_KIND_BACC);
    AddWall(0.0f, 1.0f, 1.0f, 2.0f);
    D3DXVECTOR3 hit(0, 0, 0);
    int16_t sparks = g_SparkEmitter.next;
    EXPECT_FALSE(r.CheckShotLaunchPath(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 2), &hit, 1));
    EXPECT_NEAR(hit.z, 1.0f, 1e-5);
    EXPECT_EQ(g_SparkEmitter.next, (sparks + 1) % 50);  // sparks at the wall
    EXPECT_TRUE(r.CheckShotLaunchPath(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0.5f), &hit, 1));
    // A longer interval puts sparks only on its frames.
    g_GameState.frameCounter = 7;
    EXPECT_FALSE(r.CheckShotLaunchPath(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 2), &hit, 4));
    EXPECT_EQ(g_SparkEmitter.next, (sparks + 1) % 50);
    // Robots shown in the menus stand in no arena.
    g_GameState.gameMode = GAME_MODE_OPTIONS;
    EXPECT_TRUE(r.CheckShotLaunchPath(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 2), &hit, 1));
    g_SparkEmitter.StopAll();
    g_SparkEmitter.next = sparks;
}

TEST_F(SteeringTest, StationsLieOnACircleAroundTheTargetOrTheShooter) {
    Robot& r = MakeRobot(0, ROBOT_KIND_JOKER);
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 40));
    D3DXVECTOR3 centre = PartOffset(0) + D3DXVECTOR3(0, 0, 40);
    D3DXVECTOR3 first;
    r.ComputeShotAimPoint(&first, 1, 0, 0);
    // Index 0: 14 toward the shooter, 3 above the target's core.
    EXPECT_NEAR(first.x, centre.x, 1e-4);
    EXPECT_NEAR(first.y, centre.y + 3.0f, 1e-4);
    EXPECT_NEAR(first.z, centre.z - 14.0f, 1e-3);
    for (short mode : {0, 1}) {
        D3DXVECTOR3 c = mode == 0 ? centre : PartOffset(0);
        float radius = mode == 0 ? 14.0f : 10.0f;
        D3DXVECTOR3 prev;
        for (short i = 0; i < 5; ++i) {
            D3DXVECTOR3 p;
            r.ComputeShotAimPoint(&p, 1, i, mode);
            D3DXVECTOR3 flat(p.x - c.x, 0, p.z - c.z);
            EXPECT_NEAR(D3DXVec3Length(&flat), radius, 1e-3);
            EXPECT_NEAR(p.y - c.y, 3.0f, 1e-4);
            if (i > 0) {
                D3DXVECTOR3 a(prev.x - c.x, 0, prev.z - c.z);
                EXPECT_NEAR(D3DXVec3Dot(&a, &flat) / (radius * radius), std::cos(72 * DEGREES_TO_RADIANS), 1e-4);
            }
            prev = p;
        }
    }
    D3DXVECTOR3 none;
    r.ComputeShotAimPoint(&none, -1, 2, 0);
    EXPECT_EQ(none, D3DXVECTOR3(0, 0, 0));
}

TEST_F(SteeringTest, SpinningShotsSteerMoreAsTheyGoAndPreferOneSide) {
    Robot& r = MakeRobot(0, ROBOT_KIND_KAEDE);
    r.subSpeed = 1.0f;
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 30));
    D3DXVECTOR3 p = PartOffset(0);
    struct Case {
        short frames, state;
        D3DXVECTOR3 dir;  // flying off to one side of the target
        float heading;    // after one step with a limit of 10
    };
    const D3DXVECTOR3 right(0.5f, 0, 0.8660254f), left(-0.5f, 0, 0.8660254f);  // headings 330 and 30
    const Case cases[] = {
        {0, 0, right, 330.0f},   // no run yet: no turn
        {10, 0, right, 335.0f},  // half the run: the first side turns by minus at half the limit
        {10, 0, left, 29.5f},    // and by plus only a tenth of that
        {20, 1, left, 20.0f},    // the second side turns by plus with the whole limit at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames * 10 + c.state);
        r.subShots.frames[3] = c.frames;
        r.subShots.span[3] = 20.0f;
        r.subShots.state[3] = c.state;
        D3DXVECTOR3 out;
        ShotTarget t{1, 0, 0};
        r.SteerShotTowardTarget(&out, &t.robot, &t.targetClass, &t.shot, p, c.dir, D3DXVECTOR3(0, 1, 0), 10.0f, 3, 3, 0);
        EXPECT_NEAR(HeadingDegrees(out.x, out.z), c.heading, 1e-2);
    }
}

TEST_F(SteeringTest, InSpaceTheStationsTiltWithTheTargetsHeadingFrame) {
    g_GameState.spaceArena = 1;
    Robot& r = MakeRobot(0, ROBOT_KIND_JOKER);
    Robot& t = MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 10, 40));
    // The target lies on its side: its heading frame's up is the world's -X.
    t.headingNode.RotateZ((float)(90 * DEGREES_TO_RADIANS));
    D3DXVECTOR3 centre = PartOffset(0) + D3DXVECTOR3(0, 10, 40), up(-1, 0, 0);
    for (short i = 0; i < 5; ++i) {
        D3DXVECTOR3 p;
        r.ComputeShotAimPoint(&p, 1, i, 0);
        D3DXVECTOR3 off = p - centre - up * 3.0f;
        // On a circle of 14 in the plane across the target's up axis.
        EXPECT_NEAR(D3DXVec3Dot(&off, &up), 0.0f, 1e-3) << i;
        EXPECT_NEAR(D3DXVec3Length(&off), 14.0f, 1e-3) << i;
    }
    // Index 0 keeps the height difference toward the shooter.
    D3DXVECTOR3 p0;
    r.ComputeShotAimPoint(&p0, 1, 0, 0);
    EXPECT_LT(p0.y, centre.y);
}
