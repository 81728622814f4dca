/*
 * Checks the game's angle, line, sphere, colour and aim helpers against results worked out by
 * hand. Each test builds its own inputs, and vector outputs are mostly compared through
 * ExpectNear. Two tests also meet global state: the aim clamp sets the arena flag before calling,
 * and the frame test looks at a shared scratch node afterwards.
 */
#include "game/angle_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/view.h"
#include "game/game_state.h"
#include "game/globals.h"

namespace {

// A failure is reported at a line in here, not at the caller's, and does not stop the test, so a
// bad vector shows each wrong component.
void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(AngleUtils, RemapHeadingDegrees) {
    struct {
        float in, out;
    } cases[] = {{90, 270}, {89.5f, 270.5f}, {180, 180}, {0, 360}, {179.5f, 359.5f}, {270, 90}, {359, 1}};
    for (auto& c : cases) EXPECT_FLOAT_EQ(RemapHeadingDegrees(c.in), c.out) << c.in;
}

TEST(AngleUtils, AngleBetweenDegrees) {
    struct {
        D3DXVECTOR3 u, v;
        float degrees;
    } cases[] = {
        {{0, 0, 1}, {0, 0, -1}, 180},
        {{0, 0, 1}, {1, 0, 0}, 90},
        {{0, 0, 1}, {0, 0, 1}, 0},
        {{0, 0, 1}, {0, 0.5f, 0.8660254f}, 30},
        {{0, 0, 1}, {0.7071068f, 0, 0.7071068f}, 45},
        {{0, 0, 1}, {0, 0.9986295f, -0.0523360f}, 180},  // 93 degrees is obtuse: 180
    };
    for (auto& c : cases) EXPECT_NEAR(AngleBetweenDegrees(c.u, c.v), c.degrees, 1e-3) << c.degrees;
    // Unit vectors whose dot product rounds above 1 are parallel, not NaN.
    D3DXVECTOR3 u(0.57735026f, 0.57735026f, 0.57735026f);
    // The arc cosine is very steep near 1: a dot product one float step below 1 already gives
    // about 0.02 degrees, hence the wider tolerance of 0.05.
    float a = AngleBetweenDegrees(u, u);
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, 0.0f, 0.05f);
}

TEST(AngleUtils, ClosestPointOnLine) {
    D3DXVECTOR3 out, a(1, 1, 1), b(1, 1, 1), p(5, 5, 5);
    ClosestPointOnLine(&out, &a, &b, &p);
    ExpectNear(out, a);
    D3DXVECTOR3 a2(0, 0, 0), b2(2, 0, 0), p2(5, 3, -1);
    ClosestPointOnLine(&out, &a2, &b2, &p2);  // beyond b: the line is unbounded
    ExpectNear(out, D3DXVECTOR3(5, 0, 0));
    D3DXVECTOR3 p3(-1, 7, 0);
    ClosestPointOnLine(&out, &a2, &b2, &p3);
    ExpectNear(out, D3DXVECTOR3(-1, 0, 0));
    D3DXVECTOR3 tiny(0.001f, 0, 0);
    // Projecting p2 would give (5, 0, 0) here too; a segment this short counts as a single point,
    // so a2 comes back instead.
    ClosestPointOnLine(&out, &a2, &tiny, &p2);
    ExpectNear(out, a2);
}

TEST(AngleUtils, RaySphereEntryPoint) {
    // The direction has length 2 on purpose: the distances below hold only if it is normalised
    // first.
    D3DXVECTOR3 out, o(0, 0, 0), dir(0, 0, 2), c(0, 0, 10);
    RaySphereEntryPoint(&out, &o, &dir, &c, 3);
    ExpectNear(out, D3DXVECTOR3(0, 0, 7));  // a - sqrt(0 + r^2)
    D3DXVECTOR3 c2(4, 0, 10);
    RaySphereEntryPoint(&out, &o, &dir, &c2, 3);  // a = 10, b = 4: 10 - 5
    ExpectNear(out, D3DXVECTOR3(0, 0, 5));
    D3DXVECTOR3 c3(0, 0, 1);
    // a = 1, and 1 - 3 = -2 would lie behind the origin, so the origin itself is returned.
    RaySphereEntryPoint(&out, &o, &dir, &c3, 3);  // inside the sphere: no way back
    ExpectNear(out, o);
    RaySphereEntryPoint(&out, &o, &dir, &o, 1);  // origin at the centre
    ExpectNear(out, o);
}

TEST(AngleUtils, ColorValueFromRgb) {
    D3DCOLORVALUE c;
    ColorValueFromRgb(&c, 0x00FF8000, 0.25f);  // GDI order: 0x00BBGGRR
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 0.25f);
    // Red is the low byte, and the FF in the top byte must not leak into blue.
    ColorValueFromRgb(&c, 0xFF0000FF, 1.0f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.b, 0.0f);
}

TEST(AngleUtils, ClampAimElevation) {
    g_GameState.spaceArena = 0;
    struct {
        float heading, elevation, limit, returned, after;
    } cases[] = {
        {30, 60, 30, 30, 30},   // 60 degrees up, limited to 30 with the same heading
        {200, -50, 30, -30, -30},
        {90, 20, 30, 20, 20},   // inside the limit: unchanged
        {0, -30, 30, -30, -30},
    };
    for (auto& c : cases) {
        float h = c.heading * D3DX_PI / 180, e = c.elevation * D3DX_PI / 180;
        // Heading 0 = +Z, 90 = -X.
        D3DXVECTOR3 dir(-sinf(h) * cosf(e), sinf(e), cosf(h) * cosf(e));
        // The clamp changes dir in place, so the heading and the unchanged cases need a copy to
        // compare with.
        D3DXVECTOR3 before = dir;
        float r = ClampAimElevation(&dir, 0, 1, 0, c.limit);
        EXPECT_NEAR(r, c.returned, 1e-3) << c.elevation;
        EXPECT_NEAR(ElevationDegrees(dir.x, dir.y, dir.z), c.after, 1e-3) << c.elevation;
        EXPECT_NEAR(HeadingDegrees(dir.x, dir.z), HeadingDegrees(before.x, before.z), 1e-3) << c.heading;
        EXPECT_NEAR(D3DXVec3Length(&dir), 1.0f, 1e-5);
        // A direction inside the limit or exactly on it, such as -30 with limit 30, must come back
        // bit for bit, not rebuilt from its angles.
        if (fabsf(c.elevation) <= c.limit) {
            EXPECT_TRUE(dir == before);
        }
    }
}

TEST(AngleUtils, DirectionInFrame) {
    D3DXVECTOR3 out;
    // A frame turned to face +X (heading 270): world +X is its forward, world +Z its left (-X).
    DirectionInFrame(&out, D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0));
    ExpectNear(out, D3DXVECTOR3(0, 0, 1));
    DirectionInFrame(&out, D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0));
    ExpectNear(out, D3DXVECTOR3(-1, 0, 0));
    // This frame faces +Z like the world, so only the length changes: (0, 3, 3) is scaled to 1.
    DirectionInFrame(&out, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 3, 3), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0));
    ExpectNear(out, D3DXVECTOR3(0, 0.7071068f, 0.7071068f));
    // The shared node must not stay attached to a parent after the call.
    EXPECT_EQ(g_ScratchNodes[1].parent, nullptr);
}

}  // namespace
