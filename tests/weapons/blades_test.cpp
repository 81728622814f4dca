#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "tests/weapons/weapon_fixture.h"
#include "weapons/direction_markers.h"

namespace {

class BladeTest : public WeaponTest {
protected:
    Robot& Thrower(short kind = ROBOT_KIND_MASA) {
        Robot& r = MakeRobot(0, kind);
        r.bladeSpeed = 1.0f;
        r.bladeRange = 20.0f;
        r.meleeShotId = 17;
        return r;
    }
    static float HeadingOf(const D3DXVECTOR3& d) { return HeadingDegrees(d.x, d.z); }
};

}  // namespace

TEST_F(BladeTest, PatternsThrowOneBladeARingOfEightOrAFanOfThree) {
    struct Case {
        short pattern;
        int blades;
        float headings[8];
    };
    // Headings: 0 ahead (+Z), turning toward +X lowers them from 360.
    const Case cases[] = {
        {1, 1, {0}},
        {2, 8, {0, 315, 270, 225, 180, 135, 90, 45}},
        {3, 3, {30, 0, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Robot& r = Thrower();
        r.LaunchBlade(c.pattern, 0, 0.0f);
        const ShotTable& t = r.bladeShots;
        ASSERT_EQ(LiveCount(t), c.blades);
        EXPECT_EQ(t.nextShot, c.blades);
        D3DXVECTOR3 core = PartOffset(0);
        for (short n = 0; n < c.blades; ++n) {
            EXPECT_EQ(t.shotId[n], 17);
            EXPECT_EQ(t.target[n].robot, -1);
            EXPECT_NEAR(std::fmod(HeadingOf(t.direction[n]) + 360.0f, 360.0f), c.headings[n], 1e-2) << n;
            D3DXVECTOR3 off = t.position[n] - core - t.direction[n];
            EXPECT_LT(D3DXVec3Length(&off), 1e-5);
        }
    }
    // No lock-on target: no threat entry, no marker.
    for (const AiState& a : g_AiStates) EXPECT_EQ(a.threats.next, 0);
    for (const DirectionMarker& m : g_DirectionMarkers) EXPECT_EQ(m.framesLeft, 0);
}

TEST_F(BladeTest, ASingleBladeRollsItsEdgeAndLeavesAtMostFortyFiveDegreesUp) {
    Robot& r = Thrower();
    // The body leans far back: its forward points 70 degrees up.
    r.bodyNode.RotateX((float)(-70 * DEGREES_TO_RADIANS));
    r.LaunchBlade(1, 2, 0.0f);
    r.LaunchBlade(1, 2, 60.0f);
    const ShotTable& t = r.bladeShots;
    // The lean beyond 45 degrees is what is left: the body's 70 less the clamped 45.
    EXPECT_NEAR(ElevationDegrees(t.direction[0].x, t.direction[0].y, t.direction[0].z), 25.0f, 1e-3);
    EXPECT_EQ(t.bladeKind[1], 2);
    // Same flight, the edge turned 60 degrees about it.
    EXPECT_NEAR(D3DXVec3Dot(&t.direction[0], &t.direction[1]), 1.0f, 1e-5);
    EXPECT_NEAR(D3DXVec3Dot(&t.up[0], &t.up[1]), 0.5f, 1e-4);
}

TEST_F(BladeTest, ALockedBladeNamesItsTargetInTheThreatList) {
    MakeRobot(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 20));
    Robot& r = Thrower(ROBOT_KIND_CERBE);
    Lock(r, 1);
    r.subTargetKind[0] = 2;
    r.subTargetSlot[0] = 5;
    r.LaunchBlade(3, 0, 0.0f);
    const ThreatList& list = g_AiStates[1].threats;
    EXPECT_EQ(list.next, 3);
    EXPECT_EQ(list.attackSlot[2], ATTACK_SLOT_BLADE);
    // The fan takes the first multi-lock slot even with multi-lock off.
    EXPECT_EQ(r.bladeShots.target[0].targetClass, 2);
    EXPECT_EQ(r.bladeShots.target[0].shot, 5);
    int lit = 0;
    for (const DirectionMarker& m : g_DirectionMarkers) lit += m.framesLeft > 0;
    EXPECT_EQ(lit, 0);  // fans and rings show no marker
}

TEST_F(BladeTest, SlowBladesFlyAQuarterOfTheWay) {
    struct Case {
        uint8_t bladeKind;
        int frames;
        float distance;
    };
    const Case cases[] = {{0, 20, 20.0f}, {1, 20, 20.0f}, {4, 10, 5.0f}, {2, 10, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bladeKind);
        Robot& r = Thrower();
        r.LaunchBlade(1, c.bladeKind, 0.0f);
        D3DXVECTOR3 start = r.bladeShots.position[0];
        int frames = 0;
        D3DXVECTOR3 last = start;
        while (r.bladeShots.live[0] && frames < 100) {
            last = r.bladeShots.position[0];
            r.UpdateBlades();
            ++frames;
        }
        EXPECT_EQ(frames - 1, c.frames);
        D3DXVECTOR3 flown = last - start;
        EXPECT_NEAR(D3DXVec3Length(&flown), c.distance, 1e-3);
    }
}

TEST_F(BladeTest, AnEdgeThatGrazesAWallEndsTheBlade) {
    // A side wall at x = 0.1 along the flight: the centre passes it, an edge 0.175 out does not.
    Robot& r = Thrower();
    r.LaunchBlade(1, 0, 90.0f);  // the blade's width lies along the world's Y
    r.LaunchBlade(1, 0, 0.0f);   // and along X
    AddSideWall(0.1f, 1.0f, 5.0f, 5.0f);
    ASSERT_EQ(LiveCount(r.bladeShots), 2);
    for (int f = 0; f < 6; ++f) r.UpdateBlades();
    EXPECT_EQ(r.bladeShots.live[0], 1);
    EXPECT_EQ(r.bladeShots.live[1], 0);
}
