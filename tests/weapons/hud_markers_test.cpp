// The HUD's markers: lock-on and threat crosses where their targets are on the screen, the eight
// direction markers with their countdown, the flight ring's arrows and the bounds warning.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "tests/weapons/hud_fixture.h"
#include "weapons/direction_markers.h"
#include "weapons/hud.h"

namespace {

class HudMarkerTest : public HudTest {
protected:
    // Robot in slot 2 whose root part is at root.
    Robot& TargetAt(D3DXVECTOR3 root) { return MakeRobot(2, ROBOT_KIND_BACC, root - PartOffset(0)); }
    static D3DXVECTOR2 Corner(D3DXVECTOR3 world) {
        D3DXVECTOR3 s;
        WorldToScreen(&s, world);
        return D3DXVECTOR2((float)(int)(s.x - 32.0f), (float)(int)(s.y - 32.0f));
    }
    // The first corner of every enemy arrow drawn (filled in pink).
    std::vector<D3DXVECTOR3> ArrowTips() const {
        std::vector<D3DXVECTOR3> tips;
        for (const RecordedDraw& d : device->draws)
            if (d.type == D3DPT_TRIANGLEFAN && d.primitiveCount == 1 && d.Diffuse(0) == 0xFFFF0080)
                tips.push_back(d.Position(0));
        return tips;
    }
    int Rings(D3DCOLOR colour) const {
        int n = 0;
        for (const RecordedDraw& d : device->draws)
            n += d.type == D3DPT_LINESTRIP && d.primitiveCount == 36 && d.Diffuse(0) == colour &&
                 std::fabs(d.Position(0).x - 530.0f) < 0.01f;
        return n;
    }
};

TEST_F(HudMarkerTest, LockOnMarkerOnlyWhereTheTargetIsOnTheScreen) {
    struct Case {
        D3DXVECTOR3 root;
        bool shown;
    } cases[] = {
        {{0, 0, 10}, true},    // on the screen
        {{2, -1, 5}, true},
        {{0, 0, -20}, false},  // behind the camera
        {{40, 0, 0}, false},   // off to the right
        {{0, 30, 5}, false},   // above the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.x * 100 + c.root.y * 10 + c.root.z);
        Robot& r = Player();
        TargetAt(c.root);
        Lock(r, 2);
        DrawHudOf(r);
        auto at = DrawnAt(g_MarkerTextures[0]);
        ASSERT_EQ(at.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(at[0], Corner(c.root));
        }
        EXPECT_TRUE(DrawnAt(g_MarkerTextures[1]).empty());
    }
}

TEST_F(HudMarkerTest, SubTargetsTakeTheAimingMarkerFromTheBody) {
    Robot& r = Player();
    Robot& t = TargetAt(D3DXVECTOR3(0, 0, 10));
    t.mainShots.live[5] = 1;
    t.mainShots.deflectedBy[5] = -1;
    t.mainShots.position[5] = D3DXVECTOR3(1, 0.5f, 4);
    Lock(r, 2);
    r.lockOnSubTargets = 1;
    r.subTargetKind[0] = 1;
    r.subTargetSlot[0] = 5;
    DrawHudOf(r);
    // What the weapons aim at gets cross01: here the shot; the body gets cross02. The shot is a
    // sub-target, so it gets no threat marker besides.
    ASSERT_EQ(DrawnAt(g_MarkerTextures[0]).size(), 1u);
    EXPECT_EQ(DrawnAt(g_MarkerTextures[0])[0], Corner(t.mainShots.position[5]));
    ASSERT_EQ(DrawnAt(g_MarkerTextures[1]).size(), 1u);
    EXPECT_EQ(DrawnAt(g_MarkerTextures[1])[0], Corner(D3DXVECTOR3(0, 0, 10)));
    EXPECT_TRUE(DrawnAt(g_MarkerTextures[2]).empty());
    // In flight form with sub-targets the body marker goes.
    r.kind = ROBOT_KIND_MAIKA;
    DrawHudOf(r);
    EXPECT_EQ(DrawnAt(g_MarkerTextures[0]).size(), 1u);
    EXPECT_TRUE(DrawnAt(g_MarkerTextures[1]).empty());
}

TEST_F(HudMarkerTest, ThreatMarkersOnNearShotsOfTheTargetAndOnTurnedBackShots) {
    Robot& r = Player();
    Robot& t = TargetAt(D3DXVECTOR3(0, 0, 30));
    for (ShotTable* table : {&t.mainShots, &t.subShots, &r.mainShots, &r.subShots})
        for (short& d : table->deflectedBy) d = -1;
    t.shotKindFlags[ATTACK_SLOT_MAIN][SHOT_FLAG_LOCKABLE] = 1;
    t.mainShots.live[0] = 1;
    t.mainShots.position[0] = D3DXVECTOR3(1, 1, 5);  // lockable: cross02
    t.subShots.live[1] = 1;
    t.subShots.position[1] = D3DXVECTOR3(-1, 1, 5);  // not lockable: cross03
    t.subShots.live[2] = 1;
    t.subShots.position[2] = D3DXVECTOR3(0, 1, 72);  // 70 units or more from the root part
    r.mainShots.live[3] = 1;
    r.mainShots.deflectedBy[3] = 2;  // turned back at this robot: cross03
    r.mainShots.position[3] = D3DXVECTOR3(0, 2, 5);
    r.subShots.live[4] = 1;           // this robot's own shot on its way: no marker
    r.subShots.position[4] = D3DXVECTOR3(0, -1, 5);
    Lock(r, 2);
    DrawHudOf(r);
    auto cross02 = DrawnAt(g_MarkerTextures[1]);
    auto cross03 = DrawnAt(g_MarkerTextures[2]);
    ASSERT_EQ(cross02.size(), 1u);
    EXPECT_EQ(cross02[0], Corner(t.mainShots.position[0]));
    ASSERT_EQ(cross03.size(), 2u);
    EXPECT_EQ(cross03[0], Corner(r.mainShots.position[3]));
    EXPECT_EQ(cross03[1], Corner(t.subShots.position[1]));
    // Without a lock-on there are no threat markers.
    r.lockTarget = -1;
    DrawHudOf(r);
    EXPECT_TRUE(DrawnAt(g_MarkerTextures[1]).empty());
    EXPECT_TRUE(DrawnAt(g_MarkerTextures[2]).empty());
}

TEST_F(HudMarkerTest, EachSectorShowsItsPairAroundItsCentre) {
    const int centres[8][2] = {{320, 150}, {460, 180}, {490, 285}, {460, 390},
                               {320, 420}, {180, 390}, {150, 285}, {180, 180}};
    for (short sector = 0; sector < 8; ++sector) {
        SCOPED_TRACE(sector);
        Robot& r = Player();
        for (DirectionMarker& m : g_DirectionMarkers) m = DirectionMarker{};
        // Clockwise from ahead, as seen from above with +X to the camera's right.
        const double a = sector * 45.0 * 3.14159265358979 / 180.0;
        r.ShowDirectionMarker(DIRECTION_MARKER_DANGER, (float)(10 * std::sin(a)), 0, (float)(10 * std::cos(a)));
        for (short s = 0; s < 8; ++s)
            EXPECT_EQ(g_DirectionMarkers[s].framesLeft, s == sector ? DIRECTION_MARKER_FRAMES : 0) << s;
        DrawHudOf(r);
        const float x = (float)centres[sector][0], y = (float)centres[sector][1];
        ASSERT_EQ(DrawnAt(g_DangerTextures[0]).size(), 1u);
        EXPECT_EQ(DrawnAt(g_DangerTextures[0])[0], D3DXVECTOR2(x - 32, y - 16));
        ASSERT_EQ(DrawnAt(g_DangerTextures[1]).size(), 1u);
        EXPECT_EQ(DrawnAt(g_DangerTextures[1])[0], D3DXVECTOR2(x, y - 16));
        EXPECT_TRUE(DrawnAt(g_WarningTextures[0]).empty());
    }
}

TEST_F(HudMarkerTest, MarkersLastFortyFiveFramesAndHoldUnderTheFreeCamera) {
    Robot& r = Player();
    r.ShowDirectionMarker(DIRECTION_MARKER_WARNING, 0, 0, 10);
    int drawn = 0;
    for (int frame = 0; frame < 60; ++frame) {
        DrawHudOf(r);
        drawn += (int)DrawnAt(g_WarningTextures[0]).size();
        r.UpdateHud();
    }
    EXPECT_EQ(drawn, DIRECTION_MARKER_FRAMES);
    EXPECT_EQ(g_DirectionMarkers[0].framesLeft, 0);
    // The free camera neither draws nor counts them; skipped drawing still counts.
    r.ShowDirectionMarker(DIRECTION_MARKER_WARNING, 0, 0, 10);
    g_GameState.watchedSlot = 6;
    DrawHudOf(r);
    r.UpdateHud();
    EXPECT_TRUE(DrawnAt(g_WarningTextures[0]).empty());
    EXPECT_EQ(g_DirectionMarkers[0].framesLeft, DIRECTION_MARKER_FRAMES);
    g_GameState.watchedSlot = -1;
    for (int frame = 0; frame < 10; ++frame) r.UpdateHud();
    EXPECT_EQ(g_DirectionMarkers[0].framesLeft, DIRECTION_MARKER_FRAMES - 10);
}

TEST_F(HudMarkerTest, EveryHundredFramesTheRobotsAroundLightTheirMarkers) {
    Robot& r = Player();
    MakeRobot(3, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, -20));  // team-mate behind
    MakeRobot(2, ROBOT_KIND_BACC, D3DXVECTOR3(20, 0, 0));   // enemy to the right
    g_GameState.frameCounter = 99;
    r.UpdateHud();
    for (const DirectionMarker& m : g_DirectionMarkers) EXPECT_EQ(m.framesLeft, 0);
    g_GameState.frameCounter = 200;
    r.UpdateHud();
    EXPECT_EQ(g_DirectionMarkers[4].kind, DIRECTION_MARKER_FRIEND);
    EXPECT_EQ(g_DirectionMarkers[4].framesLeft, DIRECTION_MARKER_FRAMES);
    EXPECT_EQ(g_DirectionMarkers[2].kind, DIRECTION_MARKER_ENEMY);
    // Not with a lock-on, and no enemies in battle rule 3.
    for (DirectionMarker& m : g_DirectionMarkers) m = DirectionMarker{};
    r.lockTarget = 2;
    r.UpdateHud();
    for (const DirectionMarker& m : g_DirectionMarkers) EXPECT_EQ(m.framesLeft, 0);
    r.lockTarget = -1;
    g_GameState.battleRule = 3;
    r.UpdateHud();
    EXPECT_EQ(g_DirectionMarkers[4].framesLeft, DIRECTION_MARKER_FRAMES);
    EXPECT_EQ(g_DirectionMarkers[2].framesLeft, 0);
}

TEST_F(HudMarkerTest, FlightRingPointsArrowsAtNearbyEnemies) {
    struct Case {
        D3DXVECTOR3 root;
        float x, y;  // the arrow's tip on the screen
    } cases[] = {
        {{0, 0, 20}, 320, 473},   // on the forward axis: the bottom
        {{0, 10, 5}, 320, 7},     // above: the top
        {{10, 0, 5}, 553, 240},   // to the right: the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.y * 10 + c.root.x);
        Robot& r = Player();
        r.kind = ROBOT_KIND_MAIKA;  // always in flight form
        TargetAt(c.root);
        DrawHudOf(r);
        EXPECT_EQ(Rings(0xFFC0C0C0), 1);
        auto tips = ArrowTips();
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_NEAR(tips[0].x, c.x, 0.01f);
        EXPECT_NEAR(tips[0].y, c.y, 0.01f);
        // Not for the lock-on target (the ring turns pink), nor with the manual lock.
        Lock(r, 2);
        DrawHudOf(r);
        EXPECT_TRUE(ArrowTips().empty());
        EXPECT_EQ(Rings(0xFFFF0080), 1);
        r.manualLock = 1;
        DrawHudOf(r);
        EXPECT_EQ(Rings(0xFFFF0080) + Rings(0xFFC0C0C0), 0);
    }
}

TEST_F(HudMarkerTest, SpaceRingLightsWhenAnEnemyIsInSight) {
    Robot& r = Player();
    g_GameState.spaceArena = 1;
    TargetAt(D3DXVECTOR3(0, 0, 20));
    DrawHudOf(r);
    EXPECT_EQ(Rings(0xFFFF0080), 1);
    EXPECT_TRUE(ArrowTips().empty());
    TargetAt(D3DXVECTOR3(0, 0, -30));  // behind the camera: an arrow, the ring stays grey
    DrawHudOf(r);
    EXPECT_EQ(Rings(0xFFC0C0C0), 1);
    EXPECT_EQ(ArrowTips().size(), 1u);
    // On the ground, out of flight form, there is no ring.
    g_GameState.spaceArena = 0;
    DrawHudOf(r);
    EXPECT_EQ(Rings(0xFFC0C0C0), 0);
}

TEST_F(HudMarkerTest, BoundsWarningShowsEvenUnderTheFreeCamera) {
    Robot& r = Player();
    r.touchingBounds = 1;
    for (short watched : {-1, 6}) {
        SCOPED_TRACE(watched);
        g_GameState.watchedSlot = watched;
        DrawHudOf(r);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(DrawnAt(g_AlTextures[i]).size(), 1u);
            EXPECT_EQ(DrawnAt(g_AlTextures[i])[0], D3DXVECTOR2(256 + 32 * i, 120));
        }
    }
    // The free camera shows nothing else.
    EXPECT_FALSE(Filled({10, 27, 170, 53}, HUD_PANEL_FILL));
    EXPECT_EQ(device->CountCalls("SetRenderState 137 1"), 1);  // lighting back on
}

TEST_F(HudMarkerTest, MissingPictureDrawsNothingAndTheHudGoesOn) {
    Robot& r = Player();
    TargetAt(D3DXVECTOR3(0, 0, 10));
    Lock(r, 2);
    g_MarkerTextures[0].Release();
    EXPECT_EQ(g_MarkerTextures[0].Load("png/nothing-here.png", 0xFF000000, 1), 0);
    DrawHudOf(r);
    // Nothing is drawn at the marker's place, textured or not.
    const D3DXVECTOR2 corner = Corner(D3DXVECTOR3(0, 0, 10));
    for (const RecordedDraw& d : device->draws)
        if (d.VertexCount() == 4) {
            EXPECT_NE(D3DXVECTOR2(d.Position(1).x, d.Position(1).y), corner);
        }
    EXPECT_TRUE(Filled({500, 15, 627, 144}, HUD_PANEL_FILL));
    EXPECT_TRUE(Filled({10, 27, 170, 53}, HUD_PANEL_FILL));
}

}  // namespace

namespace {

TEST_F(HudMarkerTest, SectorBordersAndWhoSeesTheMarkers) {
    EXPECT_EQ(DirectionMarkerSector(22.49f), 0);
    EXPECT_EQ(DirectionMarkerSector(22.5f), 1);
    EXPECT_EQ(DirectionMarkerSector(67.5f), 2);
    EXPECT_EQ(DirectionMarkerSector(337.49f), 7);
    EXPECT_EQ(DirectionMarkerSector(337.5f), 0);
    // Only the local player's robot shows markers; battle rule 3 shows team-mates only.
    Robot& r = Player();
    Robot& other = MakeRobot(2, ROBOT_KIND_BACC);
    other.ShowDirectionMarker(DIRECTION_MARKER_WARNING, 0, 0, 10);
    for (const DirectionMarker& m : g_DirectionMarkers) EXPECT_EQ(m.framesLeft, 0);
    g_GameState.battleRule = 3;
    for (short kind : {DIRECTION_MARKER_WARNING, DIRECTION_MARKER_DANGER, DIRECTION_MARKER_ENEMY})
        r.ShowDirectionMarker(kind, 0, 0, 10);
    for (const DirectionMarker& m : g_DirectionMarkers) EXPECT_EQ(m.framesLeft, 0);
    r.ShowDirectionMarker(DIRECTION_MARKER_FRIEND, 0, 0, 10);
    EXPECT_EQ(g_DirectionMarkers[0].kind, DIRECTION_MARKER_FRIEND);
    // A later call for the same sector replaces the kind and starts again.
    g_DirectionMarkers[0].framesLeft = 3;
    g_GameState.battleRule = 0;
    r.ShowDirectionMarker(DIRECTION_MARKER_DANGER, 1, 0, 10);
    EXPECT_EQ(g_DirectionMarkers[0].kind, DIRECTION_MARKER_DANGER);
    EXPECT_EQ(g_DirectionMarkers[0].framesLeft, DIRECTION_MARKER_FRAMES);
}

}  // namespace

namespace {

TEST_F(HudMarkerTest, HudFollowsTheWatchedRobotElseTheLocalOne) {
    g_GameState.localSlot = 1;
    for (short watched : {-1, 6, 7}) {
        g_GameState.watchedSlot = watched;
        EXPECT_EQ(&HudRobot(), &g_Robots[1]) << watched;
    }
    g_GameState.watchedSlot = 4;
    EXPECT_EQ(&HudRobot(), &g_Robots[4]);
    // A local slot out of range (a spectator) falls back to the first robot rather than outside.
    g_GameState.watchedSlot = -1;
    g_GameState.localSlot = 9;
    EXPECT_EQ(&HudRobot(), &g_Robots[0]);
}

}  // namespace
