/*
 * Steps sub weapon Shots through their flight and checks where they are, which state they are in
 * and when they end. Each test arms the robot in slot 0, fires with FireSubWeapon and then calls
 * UpdateSubShots, one call for one frame. The state field of an entry in subShots takes a Shot
 * through its phases, and what a value means depends on the shot kind. Walls and floors are added
 * by the tests that need them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "tests/weapons/weapon_fixture.h"

namespace {

// Adds sub weapon values to the common fixture, and a distance helper for comparing positions.
class SubFlightTest : public WeaponTest {
protected:
    // The radius of 0.3 matters beyond hits: the spacing of wall segments is worked out from it.
    // The stock of 50 is large enough that no test here runs out.
    Robot& Armed(short kind, short shotKind, float speed = 1.0f, float range = 60.0f) {
        Robot& r = MakeRobot(0, kind);
        r.subShotKind = shotKind;
        r.subSpeed = speed;
        r.subRange = range;
        r.subRadius = 0.3f;
        r.subStock = 50;
        return r;
    }
    static float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        D3DXVECTOR3 d = a - b;
        return D3DXVec3Length(&d);
    }
};

}  // namespace

// The daggers fly to five stations around the target, wait there in state 1 and strike in state 3.
// The first loop runs until the last has arrived, the second records the frame of each strike.
TEST_F(SubFlightTest, AVolleyOfDaggersTakesItsStationsAndStrikesInTurn) {
    Robot& r = Armed(ROBOT_KIND_JOKER, SHOT_KIND_JOKER_DAGGER, 2.0f, 100.0f);
    r.subTurnRate = 20.0f;
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 40));
    Lock(r, 1);
    r.FireSubWeapon(false);
    ShotTable& t = r.subShots;
    int arrived = 0, frame = 0;
    for (; frame < 200 && arrived < 5; ++frame) {
        r.UpdateSubShots();
        // Counted anew each frame, from the states as they are now, so a dagger is not added
        // twice.
        arrived = 0;
        for (short m = 0; m < 5; ++m) arrived += t.state[m] >= 1;
    }
    ASSERT_EQ(arrived, 5);
    for (short m = 0; m < 5; ++m) {
        D3DXVECTOR3 station;
        r.ComputeShotAimPoint(&station, 1, m, 0);
        // A dagger that has already left state 1 is no longer bound to its station, so only the
        // waiting ones are measured.
        if (t.state[m] == 1) {
            EXPECT_LT(Distance(t.position[m], station), 1e-4) << m;
        }
    }
    // From the last arrival the daggers strike 24 frames apart by their numbers.
    // (Daggers later in the table than the last arrival counted that frame already: one less.)
    int struckAt[5] = {-1, -1, -1, -1, -1};
    D3DXVECTOR3 core = PartOffset(0) + D3DXVECTOR3(0, 0, 40);
    // Five strikes 24 frames apart span 4 x 24 = 96 frames, which fits in the 130 allowed.
    for (int f = 1; f <= 130; ++f) {
        r.UpdateSubShots();
        for (short m = 0; m < 5; ++m) {
            if (struckAt[m] >= 0 || t.state[m] != 3) continue;
            struckAt[m] = f;
            // A dagger strikes facing its target.
            D3DXVECTOR3 toCore = core - t.position[m];
            D3DXVec3Normalize(&toCore, &toCore);
            EXPECT_GT(D3DXVec3Dot(&toCore, &t.direction[m]), 0.999f) << m;
        }
    }
    for (short m = 1; m < 5; ++m) EXPECT_NEAR(struckAt[m] - struckAt[m - 1], 24, 1) << m;
}

// With nobody locked on there is no station to fly to, so a single update takes all five to state
// 3.
TEST_F(SubFlightTest, DaggersWithoutATargetStrikeAtOnce) {
    Robot& r = Armed(ROBOT_KIND_JOKER, SHOT_KIND_JOKER_DAGGER);
    r.channelAction[0] = ROBOT_ACTION_MELEE_2;  // they would turn in place
    r.FireSubWeapon(false);
    r.UpdateSubShots();
    for (short m = 0; m < 5; ++m) EXPECT_EQ(r.subShots.state[m], 3) << m;
}

// A segment stands still and lays its successor when it reaches its spawn frame, and the successor
// does the same in turn until the limit.
TEST_F(SubFlightTest, AWallOfFireLaysASegmentAtItsFrameUpToItsLimit) {
    Robot& r = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CERBE_WALL);
    r.subSegmentFrames = 20;
    r.subSegmentSpawnFrame = 6;
    r.subSegmentLimit = 3;
    AddFloor(0, 0, 10, 30);
    r.airState = 0;
    r.FireSubWeapon(false);
    ShotTable& t = r.subShots;
    ASSERT_EQ(t.state[0], 1);
    // Kept while the segment is live, because the count of the wall is looked up by this id after
    // the segments have ended.
    short id = t.shotId[0];
    std::vector<int> live;
    for (int f = 0; f < 40; ++f) {
        r.UpdateSubShots();
        live.push_back(LiveCount(t));
    }
    // Entry f holds the number after f + 1 updates, so index 4 is the fifth frame, one before the
    // first successor.
    EXPECT_EQ(live[4], 1);
    EXPECT_EQ(live[5], 2);   // the first successor at frame 6
    EXPECT_EQ(live[11], 3);  // its own successor six frames later
    EXPECT_EQ(r.subSegmentCounts[id], 3);
    EXPECT_EQ(live[39], 0);  // every segment lives 20 frames
    // Each successor stands on the floor 10 x radius further along.
    EXPECT_NEAR(t.position[1].y, 0.0f, 1e-4);
    // 10 x 0.3 = 3.0. The positions can still be read after the segments have ended.
    EXPECT_NEAR(t.position[1].z - t.position[0].z, 3.0f, 1e-3);
    EXPECT_NEAR(t.direction[1].y, 0.0f, 1e-6);
}

TEST_F(SubFlightTest, AWallOnTheGroundStopsWhereTheFloorEnds) {
    Robot& r = Armed(ROBOT_KIND_CERBE, SHOT_KIND_CERBE_WALL);
    r.subSegmentFrames = 20;
    r.subSegmentSpawnFrame = 1;
    r.subSegmentLimit = 10;
    AddFloor(0, 0, 0, 2);  // ends at z = 2
    r.airState = 0;
    r.FireSubWeapon(false);
    for (int f = 0; f < 10; ++f) r.UpdateSubShots();
    // No successor was laid: one step of 3.0 leads past the end of the floor at z = 2, although
    // the limit would allow ten.
    EXPECT_EQ(r.subSegmentCounts[r.subShots.shotId[0]], 0);
}

// The horn flies out in state 0 and changes state when it turns back. It is then followed until it
// is freed.
TEST_F(SubFlightTest, AHornTurnsHomeAtItsRangeOrAWallAndIsFreedAtItsChain) {
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall);
        Robot& r = Armed(ROBOT_KIND_TARTA, SHOT_KIND_TARTA_HORN, 1.0f, 8.0f);
        // The pass without a wall has to come first, since the wall stays for the rest of the
        // test. The check of walls keeps it from being added twice.
        if (wall && walls == 0) AddWall(0, 1, 5, 5);
        r.FireSubWeapon(false);
        ShotTable& t = r.subShots;
        int out = 0;
        while (t.state[0] == 0 && out < 50) r.UpdateSubShots(), ++out;
        // Eight steps of 1 reach the range of 8 exactly and the ninth passes it. The wall at 5
        // turns the horn sooner.
        EXPECT_EQ(out, wall ? 5 : 9);
        D3DXVECTOR3 home;
        r.GetChainStartPoint(&home, 0);
        int back = 0;
        float last = 0;
        while (t.live[0] && back < 50) {
            // Measured before the update, so after the loop it holds the distance from which the
            // horn was freed.
            last = Distance(t.position[0], home);
            r.UpdateSubShots(), ++back;
        }
        EXPECT_EQ(t.live[0], 0);
        EXPECT_GT(back, 4);
        EXPECT_LT(last, 1.0f);  // freed only within 1.0 of its chain's start
    }
}

// Entry 0 leads and homes on the target. Entries 1 to 4 are placed around it at 0.5 and copy its
// direction, so they do not steer on their own.
TEST_F(SubFlightTest, IcarusFollowersCircleTheirHomingLeaderAndEndWithIt) {
    Robot& r = Armed(ROBOT_KIND_ICARUS, SHOT_KIND_ICARUS_LASER, 1.0f, 200.0f);
    r.subTurnRate = 6.0f;
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(40, 0, 40));
    Lock(r, 1);
    r.FireSubWeapon(false);
    ShotTable& t = r.subShots;
    for (int f = 0; f < 5; ++f) r.UpdateSubShots();
    // The leader turns at a third of the rate: 2 degrees a frame.
    EXPECT_NEAR(HeadingDegrees(t.direction[0].x, t.direction[0].z), 360.0f - 10.0f, 0.05f);
    for (short m = 1; m < 5; ++m) {
        EXPECT_NEAR(Distance(t.position[m], t.position[0]), 0.5f, 1e-4) << m;
        EXPECT_EQ(t.direction[m], t.direction[0]);
    }
    // Only the leader is ended by hand. One update must then end the four others.
    t.live[0] = 0;
    r.UpdateSubShots();
    EXPECT_EQ(LiveCount(t), 0);
}

// Two missiles fly until the split, and each then becomes four Shots with the same id.
TEST_F(SubFlightTest, BaccMissilesSplitInFourNearTheirTarget) {
    Robot& r = Armed(ROBOT_KIND_BACC, SHOT_KIND_BACC_MISSILES, 1.0f, 200.0f);
    r.subTurnRate = 8.0f;
    MakeRobot(1, ROBOT_KIND_PHILO, D3DXVECTOR3(0, 0, 24));
    Lock(r, 1);
    r.FireSubWeapon(false);
    ShotTable& t = r.subShots;
    D3DXVECTOR3 start = t.position[0];
    r.UpdateSubShots();
    EXPECT_NEAR(Distance(t.position[0], start), 0.75f, 1e-4);  // launched at three quarters speed
    int frames = 1;
    while (LiveCount(t) == 2 && frames < 100) r.UpdateSubShots(), ++frames;
    EXPECT_EQ(frames, 11);  // only after 10 frames
    EXPECT_EQ(LiveCount(t), 8);
    for (short n = 0; n < 8; ++n) {
        EXPECT_EQ(t.state[n], 1) << n;
        EXPECT_EQ(t.shotId[n], t.shotId[0]);
    }
    // The two missiles keep entries 0 and 1 as part of the eight, so just six new entries, 2 to 7,
    // are taken.
    EXPECT_EQ(t.nextShot, 8);
}

// The Shot descends by 1 degree a frame, and at its range of 20 it stops and begins a second life
// as a standing wall.
TEST_F(SubFlightTest, LobbedFireBendsDownAndStandsAsAWall) {
    Robot& r = Armed(ROBOT_KIND_GYGES, SHOT_KIND_GYGES_WALL, 1.0f, 20.0f);
    r.subSegmentFrames = 40;
    r.FireSubWeapon(false);
    ShotTable& t = r.subShots;
    float e0 = ElevationDegrees(t.direction[4].x, t.direction[4].y, t.direction[4].z);
    r.UpdateSubShots();
    float e1 = ElevationDegrees(t.direction[4].x, t.direction[4].y, t.direction[4].z);
    EXPECT_NEAR(e0 - e1, 1.0f, 1e-2);
    int frames = 1;
    while (t.state[4] == 0 && frames < 100) r.UpdateSubShots(), ++frames;
    EXPECT_EQ(frames, 21);  // at its range, in mid-air
    // The frame counter starts again at the change, so the 40 frames of standing do not include
    // the 21 of flight.
    EXPECT_EQ(t.frames[4], 0);
    D3DXVECTOR3 standing = t.position[4];
    for (int f = 0; f < 40; ++f) r.UpdateSubShots();
    EXPECT_EQ(t.position[4], standing);
    EXPECT_EQ(t.live[4], 1);
    r.UpdateSubShots();
    EXPECT_EQ(t.live[4], 0);  // its 40 frames are up
}

// The step grows by 2 percent each frame from 0.1 and is held at 0.9. That takes about 111 frames,
// so 150 are enough to see the limit.
TEST_F(SubFlightTest, TornadosSpeedUpToTheirFullStep) {
    Robot& r = Armed(ROBOT_KIND_MASA, SHOT_KIND_MASA_TORNADO, 1.0f, 200.0f);
    r.FireSubWeapon(false);
    ShotTable& t = r.subShots;
    float previous = 0.1f;
    for (int f = 0; f < 150; ++f) {
        D3DXVECTOR3 before = t.position[0];
        r.UpdateSubShots();
        float step = Distance(t.position[0], before);
        EXPECT_NEAR(step, std::min(previous * 1.02f, 0.9f), 1e-4);
        previous = step;
    }
    EXPECT_NEAR(previous, 0.9f, 1e-5);
}

// The distance from the launch point grows by 0.05 a frame, which makes 0.5 over ten.
TEST_F(SubFlightTest, SpiralShotsWidenAroundTheirLaunchPoint) {
    Robot& r = Armed(ROBOT_KIND_KAEDE, SHOT_KIND_KAEDE_SUB, 1.0f, 500.0f);
    r.FireSubWeapon(false);  // no direction held: two spiral shots, one each way
    ShotTable& t = r.subShots;
    ASSERT_EQ(t.variant[0], 1);
    float r0 = Distance(t.position[0], t.launchPoint[0]);
    for (int f = 0; f < 10; ++f) r.UpdateSubShots();
    EXPECT_NEAR(Distance(t.position[0], t.launchPoint[0]), r0 + 0.5f, 1e-3);
}

TEST_F(SubFlightTest, AHitFartherThanTheStepIsIgnored) {
    Robot& r = Armed(ROBOT_KIND_ZEPH, SHOT_KIND_MISSILE, 1.0f, 100.0f);
    r.FireSubWeapon(false);
    ShotTable& t = r.subShots;
    // Placed relative to the launched Shot. The first step of 1 leaves 0.5 to the wall, and the
    // second step reaches it.
    AddWall(0, 1, t.position[0].z + 1.5f, 20);
    r.UpdateSubShots();
    EXPECT_EQ(t.live[0], 1);  // 1.5 away, a step of 1
    r.UpdateSubShots();
    EXPECT_EQ(t.live[0], 0);
}

// Ten steps of 2 reach the range of 20, where the beams are still live. The eleventh update ends
// them.
TEST_F(SubFlightTest, BeamsPassTheArenaAndEndAtTheirRange) {
    Robot& r = Armed(ROBOT_KIND_GIGA, SHOT_KIND_GROWING_BEAM, 2.0f, 20.0f);
    r.FireSubWeapon(false);
    AddWall(0, 1, 3, 10);  // across all four beams
    ShotTable& t = r.subShots;
    D3DXVECTOR3 start = t.position[0];
    for (int f = 0; f < 10; ++f) r.UpdateSubShots();
    EXPECT_EQ(LiveCount(t), 4);  // the beam drawer cuts them, not the flight
    EXPECT_NEAR(Distance(t.position[0], start), 20.0f, 1e-3);
    r.UpdateSubShots();
    EXPECT_EQ(LiveCount(t), 0);
}
