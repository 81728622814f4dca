// The radar and the altimeter: where world points land on the radar, which lines and dots it
// draws, the arena edges cut at its rim, and the altitude read along the downward ray.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/device3d.h"
#include "game/arena.h"
#include "platform/os/paths.h"
#include "tests/support/test_support.h"
#include "tests/weapons/hud_fixture.h"
#include "weapons/hud.h"

namespace {

class HudRadarTest : public HudTest {
protected:
    static float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    // Radar marks of a size (robots 4, shots 2) in a colour.
    std::vector<HudRect> Dots(D3DCOLOR colour, int size) const {
        std::vector<HudRect> out;
        for (const HudRect& r : Fills(colour))
            if (r.x2 - r.x1 == size && r.y2 - r.y1 == size) out.push_back(r);
        return out;
    }
    // Positions truncated from floats may fall a pixel either way of the exact one.
    static bool Near(const HudRect& a, const HudRect& b) {
        return std::abs(a.x1 - b.x1) <= 1 && std::abs(a.y1 - b.y1) <= 1 && std::abs(a.x2 - b.x2) <= 1 &&
               std::abs(a.y2 - b.y2) <= 1;
    }
    static bool AnyNear(const std::vector<HudRect>& all, const HudRect& r) {
        for (const HudRect& a : all)
            if (Near(a, r)) return true;
        return false;
    }
};

TEST_F(HudRadarTest, PointsLandAroundTheCentreByTheirDirectionFromTheCamera) {
    Robot& r = Player();
    struct Case {
        D3DXVECTOR3 point;
        float x, z;
        bool inRange;
    } cases[] = {
        {{0, 0, 10}, 0, -17.142857f, true},     // ahead: above the centre
        {{10, 0, 0}, 17.142857f, 0, true},      // right: to the right
        {{0, 0, -35}, 0, 60.0f, true},          // behind, at the range
        {{-35.01f, 0, 0}, -60.017f, 0, false},  // just beyond it, still written
        {{0, 20, 10}, 0, -17.142857f, true},    // height does not count on the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x * 100 + c.point.z);
        D3DXVECTOR3 out(9, 9, 9);
        EXPECT_EQ(r.RadarProject(c.point.x, c.point.y, c.point.z, &out), c.inRange);
        EXPECT_NEAR(out.x, c.x, 1e-3);
        EXPECT_NEAR(out.z, c.z, 1e-3);
        EXPECT_EQ(out.y, 0.0f);
    }
}

TEST_F(HudRadarTest, SpaceArenaTurnsTheRadarWithTheWholeCamera) {
    Robot& r = Player();
    LookFrom(D3DXVECTOR3(0, 10, -10), D3DXVECTOR3(0, 0, 0));  // looking down at 45 degrees
    // A point down the camera's line of sight, and one along the camera's up axis.
    const D3DXVECTOR3 sight(0, -7.0710678f, 7.0710678f), above(0, 7.0710678f, 7.0710678f);
    D3DXVECTOR3 out;
    r.RadarProject(sight.x, sight.y, sight.z, &out);
    EXPECT_NEAR(out.z, -7.0710678f * 1.7142857f, 1e-2);  // on the ground only its level distance counts
    r.RadarProject(above.x, above.y, above.z, &out);
    EXPECT_NEAR(out.z, -7.0710678f * 1.7142857f, 1e-2);
    g_GameState.spaceArena = 1;
    r.RadarProject(sight.x, sight.y, sight.z, &out);
    EXPECT_NEAR(out.z, -10.0f * 1.7142857f, 1e-2);
    EXPECT_NEAR(out.x, 0.0f, 1e-3);
    r.RadarProject(above.x, above.y, above.z, &out);
    EXPECT_NEAR(Length(out), 0.0f, 1e-2);  // straight over the camera's frame: the centre
}

TEST_F(HudRadarTest, SegmentsAreCutAtTheRim) {
    Robot& r = Player();
    D3DXVECTOR3 out[2];
    // Inside the disc the ends stay.
    ASSERT_TRUE(r.DrawRadarSegment(D3DXVECTOR3(-10, 0, 5), D3DXVECTOR3(10, 0, 5), out));
    EXPECT_NEAR(out[0].x, -17.142857f, 1e-3);
    EXPECT_NEAR(out[1].x, 17.142857f, 1e-3);
    EXPECT_NEAR(out[0].z, -8.571428f, 1e-3);
    // A long line through the disc ends on the rim.
    ASSERT_TRUE(r.DrawRadarSegment(D3DXVECTOR3(-100, 0, 0), D3DXVECTOR3(100, 0, 0), out));
    EXPECT_NEAR(out[0].x, -60.0f, 1e-3);
    EXPECT_NEAR(out[1].x, 60.0f, 1e-3);
    // A line touching the rim is drawn as (about) a point; one just beyond is not drawn.
    ASSERT_TRUE(r.DrawRadarSegment(D3DXVECTOR3(34.999f, 0, -100), D3DXVECTOR3(34.999f, 0, 100), out));
    EXPECT_NEAR(Length(out[0]), 60.0f, 1e-2);
    EXPECT_LT(std::fabs(out[0].z - out[1].z), 1.0f);
    EXPECT_FALSE(r.DrawRadarSegment(D3DXVECTOR3(35.006f, 0, -100), D3DXVECTOR3(35.006f, 0, 100), out));
}

TEST_F(HudRadarTest, RobotsInRangeAreDotsInTheirTeamColour) {
    Robot& r = Player();
    MakeRobot(2, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 35));    // at the edge, ahead: enemy
    MakeRobot(3, ROBOT_KIND_BACC, D3DXVECTOR3(-17.5f, 0, 0));  // team-mate to the left
    MakeRobot(4, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, -35.5f)); // beyond the range
    DrawHudOf(r);
    EXPECT_TRUE(Filled({563, 78, 567, 82}, 0xFF00FF80));
    auto enemies = Dots(0xFFFF0080, 4);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_TRUE(Near(enemies[0], {563, 18, 567, 22}));
    EXPECT_TRUE(AnyNear(Dots(0xFF8080FF, 4), {533, 78, 537, 82}));
    // In battle rule 3 the radar shows only the own team.
    g_GameState.battleRule = 3;
    DrawHudOf(r);
    EXPECT_TRUE(Dots(0xFFFF0080, 4).empty());
    EXPECT_TRUE(AnyNear(Dots(0xFF8080FF, 4), {533, 78, 537, 82}));
}

TEST_F(HudRadarTest, ArenaEdgesInReachAreDrawnButNotInSpace) {
    Robot& r = Player();
    g_Arena.halfWidth = 20.0f;
    DrawHudOf(r);
    auto edges = Lines(0xFFFF0080);
    ASSERT_EQ(edges.size(), 4u);
    // The far edge (z = 20) runs above the centre, 34 pixels up.
    EXPECT_TRUE(Near(edges[0], {530, 45, 599, 45}));
    g_Arena.halfWidth = 100.0f;
    DrawHudOf(r);
    EXPECT_TRUE(Lines(0xFFFF0080).empty());
    g_Arena.halfWidth = 20.0f;
    g_GameState.spaceArena = 1;
    DrawHudOf(r);
    EXPECT_TRUE(Lines(0xFFFF0080).empty());
}

TEST_F(HudRadarTest, ShotsShowAsBeamsAndDots) {
    Robot& r = Player();
    r.mainShotKind = SHOT_KIND_LASER;
    r.mainShots.live[0] = 1;
    r.mainShots.position[0] = D3DXVECTOR3(0, 0, 10);
    r.mainShots.direction[0] = D3DXVECTOR3(0, 0, 1);
    r.mainShots.beamHitDistance[0] = 10;
    Robot& enemy = MakeRobot(2, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 60));
    enemy.subShotKind = SHOT_KIND_MISSILE;
    enemy.subShots.live[4] = 1;
    enemy.subShots.position[4] = D3DXVECTOR3(10, 0, 0);
    enemy.optionShotKind = SHOT_KIND_SHIRA_MINE;
    enemy.optionShots.live[0] = 1;
    enemy.optionShots.position[0] = D3DXVECTOR3(-10, 0, 0);
    enemy.bladeShots.live[0] = 1;
    enemy.bladeShots.position[0] = D3DXVECTOR3(0, 0, -10);
    DrawHudOf(r);
    auto beams = Lines(0xFF8080FF);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_TRUE(Near(beams[0], {565, 62, 565, 80}));
    // The enemy's missile shows; its mines and unthrown blades do not.
    auto dots = Dots(0xFFFFFF80, 2);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(Near(dots[0], {581, 79, 583, 81}));
    enemy.hasThrownBlades = 1;
    enemy.team = r.team;  // a team-mate's mines show, in the own team's colour
    DrawHudOf(r);
    EXPECT_EQ(Dots(0xFF8080FF, 2).size(), 3u);
    EXPECT_TRUE(AnyNear(Dots(0xFF8080FF, 2), {546, 79, 548, 81}));
    EXPECT_TRUE(AnyNear(Dots(0xFF8080FF, 2), {564, 96, 566, 98}));
}

TEST_F(HudRadarTest, AltimeterReadsTheGroundBelow) {
    Robot& r = Player();
    AddFloor(0, -12.5f, 0, 40);
    DrawHudOf(r);
    EXPECT_TRUE(Filled({500, 147, 627, 171}, HUD_PANEL_FILL));
    EXPECT_TRUE(Filled({505, 159, 534, 169}, 0xFF0080C0));  // 12.5 units: a quarter of the bar
    // More than 50 units up the bar is full.
    r.headingNode.SetPosition(0, 50, 0);
    DrawHudOf(r);
    EXPECT_TRUE(Filled({505, 159, 622, 169}, 0xFF0080C0));
    // Standing on the ground it is empty.
    r.headingNode.SetPosition(0, -12.45f, 0);
    DrawHudOf(r);
    EXPECT_TRUE(Filled({505, 159, 505, 169}, 0xFF0080C0));
}

TEST_F(HudRadarTest, AltimeterWithoutGroundShowsTheRaysLength) {
    Robot& r = Player();
    DrawHudOf(r);
    EXPECT_TRUE(Filled({505, 159, 622, 169}, 0xFF0080C0));
    // Neither in a space arena nor with the radar off.
    g_GameState.spaceArena = 1;
    DrawHudOf(r);
    EXPECT_FALSE(Filled({500, 147, 627, 171}, HUD_PANEL_FILL));
    EXPECT_TRUE(Filled({500, 15, 627, 144}, HUD_PANEL_FILL));
    g_GameState.spaceArena = 0;
    g_GameState.radarOn = 0;
    DrawHudOf(r);
    EXPECT_FALSE(Filled({500, 147, 627, 171}, HUD_PANEL_FILL));
    EXPECT_FALSE(Filled({500, 15, 627, 144}, HUD_PANEL_FILL));
}

}  // namespace

namespace {

TEST_F(HudRadarTest, AltitudeShowsInHundredthsOfAUnit) {
    std::vector<Texture*> digits;
    for (int i = 0; i < 10; ++i) {
        const std::string d = std::to_string(i);
        ASSERT_EQ(g_DigitTextures[i].CreateText(d.c_str(), 20, 0xFFFFFF80, 700, g_GameState.fontName), 1);
        loaded.push_back(&g_DigitTextures[i]);
    }
    Robot& r = Player();
    AddFloor(0, -12.5f, 0, 40);
    DrawHudOf(r);
    // " 1250" from x 560 in 12-pixel cells, each digit twice a pixel apart.
    auto at = [&](int digit) {
        std::vector<float> xs;
        for (const D3DXVECTOR2& p : DrawnAt(g_DigitTextures[digit]))
            if (p.y == 151.0f) xs.push_back(p.x);
        return xs;
    };
    EXPECT_EQ(at(1), (std::vector<float>{572, 573}));
    EXPECT_EQ(at(2), (std::vector<float>{584, 585}));
    EXPECT_EQ(at(5), (std::vector<float>{596, 597}));
    EXPECT_EQ(at(0), (std::vector<float>{608, 609}));
}

// The number the altimeter shows: the digits drawn on its row, 12 pixels a cell from x 560.
int ShownAltitude(const std::vector<D3DXVECTOR2> (&drawn)[10]) {
    char cells[6] = "     ";
    for (int digit = 0; digit < 10; ++digit)
        for (const D3DXVECTOR2& p : drawn[digit]) {
            const int cell = ((int)p.x - 560) / 12;
            if (p.y == 151.0f && cell >= 0 && cell < 5) cells[cell] = (char)('0' + digit);
        }
    return std::atoi(cells);
}

// In the training room: a robot standing on the floor reads 0 also where the downward ray starts on
// the floor or just under it and so meets nothing (after a knock-down or a respawn); off the
// ground a ray that meets nothing reads its own length.
TEST_F(HudRadarTest, AltimeterOnTheTrainingRoomFloor) {
    for (int i = 0; i < 10; ++i) {
        const std::string d = std::to_string(i);
        ASSERT_EQ(g_DigitTextures[i].CreateText(d.c_str(), 20, 0xFFFFFF80, 700, g_GameState.fontName), 1);
        loaded.push_back(&g_DigitTextures[i]);
    }
    const D3DXMATRIX projection = g_ProjMatrix;
    SetProgramFolderForTests(BuiltProgramFolder());
    g_Arena.Load(0);
    ASSERT_GT(g_Arena.meshCount, 0);
    ASSERT_EQ(g_Arena.halfHeight, 27.0f);
    struct Case {
        float y;
        short airState;
        int shown;
    };
    const Case cases[] = {
        {0.0f, 0, 0},         // standing on the floor
        {-0.01f, 0, 0},       // pushed a little into it
        {12.5f, 2, 1250},     // falling, 12.5 above
        {-0.01f, 2, 5400},    // under the floor and off the ground: the ray's length, 2 x 27
    };
    for (const Case& c : cases) {
        Robot& r = Player();
        r.headingNode.SetPosition(3, c.y, 4);
        r.airState = c.airState;
        DrawHudOf(r);
        std::vector<D3DXVECTOR2> drawn[10];
        for (int i = 0; i < 10; ++i) drawn[i] = DrawnAt(g_DigitTextures[i]);
        EXPECT_EQ(ShownAltitude(drawn), c.shown) << "y " << c.y << ", air state " << c.airState;
    }
    g_Arena.Unload();
    SetProgramFolderForTests("");
    g_ProjMatrix = projection;
}

}  // namespace
