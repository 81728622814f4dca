/*
 * Checks the camera and angle helpers against values worked out by hand, without creating a
 * device. The camera functions work on the global g_ViewMatrix, so each test sets the view it
 * needs before reading anything back. The projection tests also fill the other global matrices
 * through SetCamera, which combines them into one. The angle helpers depend only on their
 * arguments and are run through tables of cases that include the wrap-around and zero inputs.
 */
#include "engine/view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device3d.h"

namespace {

// Compares each component within eps. The default absorbs the rounding of a few matrix products,
// and callers pass 0 where the arithmetic is exact.
void ExpectVec(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Recovers the eye point from the current view matrix, so a test sees the effect of a change
// instead of the values it passed in.
D3DXVECTOR3 Eye() {
    D3DXVECTOR3 e;
    GetViewEyePoint(&e);
    return e;
}

// With row vectors, the third column of a view matrix is the camera's viewing direction in world
// space.
D3DXVECTOR3 Forward() { return {g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33}; }

// The 640x480 camera of the game: 45 degrees vertically, the screen mapping of the device set-up.
void SetCamera(D3DXVECTOR3 eye, D3DXVECTOR3 at) {
    ViewLookAt(eye, at, D3DXVECTOR3(0, 1, 0));
    D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, 0.7853982f, 640.0f / 480.0f, 0.1f, 500.0f);
    D3DXMatrixIdentity(&g_ScreenMatrix);
    // Maps the projected range of -1 to 1 to pixels: x becomes 320x + 320, from 0 to 640. The
    // negative y scale flips the axis, so +1 is the top row 0 and -1 is 480.
    g_ScreenMatrix._11 = 320.0f;
    g_ScreenMatrix._22 = -240.0f;
    g_ScreenMatrix._41 = 320.0f;
    g_ScreenMatrix._42 = 240.0f;
    // Has to come last, because the product copies the current values of the three matrices. Row
    // vectors are multiplied from the left, so the view applies first and the screen mapping last.
    g_ViewProjScreenMatrix = g_ViewMatrix * g_ProjMatrix * g_ScreenMatrix;
}

}  // namespace

TEST(ViewMatrix, LookAtAndEyeReadBack) {
    D3DXMATRIX* m = ViewLookAt(D3DXVECTOR3(3, 4, -5), D3DXVECTOR3(3, 4, 10), D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(m, &g_ViewMatrix);
    ExpectVec(Eye(), {3, 4, -5});
    ViewLookAt(D3DXVECTOR3(-2, 7, 1), D3DXVECTOR3(5, 0, 3), D3DXVECTOR3(0, 1, 0));
    ExpectVec(Eye(), {-2, 7, 1});
}

// Moves follow the camera's axes, not the world's: with the view along +X, one unit forward ends
// at (1, 0, 0) and two units right at (0, 0, -2). Turns leave the eye where it is.
TEST(ViewMatrix, CameraMovesAndTurnsAboutItsOwnAxes) {
    struct Case {
        const char* name;
        void (*change)();
        D3DXVECTOR3 eye, forward;
    } cases[] = {
        {"translate forward one unit", [] { ViewTranslate(0, 0, 1); }, {1, 0, 0}, {1, 0, 0}},
        {"translate right", [] { ViewTranslate(2, 0, 0); }, {0, 0, -2}, {1, 0, 0}},
        {"translate up", [] { ViewTranslate(0, 3, 0); }, {0, 3, 0}, {1, 0, 0}},
        // Turning +90 degrees about its up axis turns a camera looking along +X to -Z.
        {"turn about up", [] { ViewRotateY(D3DX_PI * 0.5f); }, {0, 0, 0}, {0, 0, -1}},
        // Turning +90 degrees about its right axis makes it look down.
        {"turn about right", [] { ViewRotateX(D3DX_PI * 0.5f); }, {0, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Camera at the origin looking along +X: its right is -Z.
        ViewLookAt(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0));
        c.change();
        ExpectVec(Eye(), c.eye);
        ExpectVec(Forward(), c.forward);
    }
    ViewLookAt(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    ViewSetPosition(4, -1, 9);
    ExpectVec(Eye(), {4, -1, 9});
    ExpectVec(Forward(), {0, 0, 1});
    // The position is absolute: the second call gives (0, 2, 0) and not the sum with the first.
    // The viewing direction is kept.
    ViewSetPosition(0, 2, 0);
    ExpectVec(Eye(), {0, 2, 0});
}

TEST(ViewMatrix, WorldToScreenOfKnownPoints) {
    SetCamera(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
    // Half the visible height at depth 10: 10 * tan(22.5 degrees), about 4.14. Half the width is
    // 4/3 of that, and at depth 20 both double, which gives the factor 8/3 in the last case.
    const float edge = 10.0f * std::tan(0.7853982f * 0.5f);
    struct Case {
        const char* name;
        D3DXVECTOR3 world, screen;
    } cases[] = {
        {"straight ahead is the centre", {0, 0, 10}, {320, 240, 0}},
        {"top edge", {0, edge, 10}, {320, 0, 0}},
        {"bottom edge", {0, -edge, 10}, {320, 480, 0}},
        {"right edge", {edge * 4.0f / 3.0f, 0, 10}, {640, 240, 0}},
        {"left edge, farther", {-edge * 8.0f / 3.0f, 0, 20}, {0, 240, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 s;
        EXPECT_EQ(WorldToScreen(&s, c.world), &s);
        ExpectVec(s, c.screen, 1e-2f);
    }
    D3DXVECTOR3 s;
    // A z of exactly -1 marks a point behind the camera, however close it is, while points in
    // front get 0. Callers can test the sign before using x and y.
    EXPECT_EQ(WorldToScreen(&s, D3DXVECTOR3(0, 0, -10))->z, -1.0f);
    EXPECT_EQ(WorldToScreen(&s, D3DXVECTOR3(3, 1, -0.001f))->z, -1.0f);
    // The camera plane itself counts as in front, and the result stays finite there.
    WorldToScreen(&s, D3DXVECTOR3(5, 0, 0));
    EXPECT_EQ(s.z, 0.0f);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));

    // A moved and turned camera: the point it looks at lands in the centre.
    SetCamera(D3DXVECTOR3(10, 5, 10), D3DXVECTOR3(0, 0, 0));
    ExpectVec(*WorldToScreen(&s, D3DXVECTOR3(0, 0, 0)), {320, 240, 0}, 1e-2f);
    // The camera looks from (10, 5, 10) towards the origin, so a point twice as far out on the
    // same line lies behind it.
    EXPECT_EQ(WorldToScreen(&s, D3DXVECTOR3(20, 10, 20))->z, -1.0f);
}

TEST(ViewMatrix, TransformPointIgnoresW) {
    // The fourth column is filled with values that would show if they were used. The result is (2
    // + 1, 3 + 2, 4 + 3), while w would be 5 + 5 + 5 + 7 = 22 and dividing by it would shrink the
    // point.
    D3DXMATRIX m(2, 0, 0, 5, 0, 3, 0, 5, 0, 0, 4, 5, 1, 2, 3, 7);
    D3DXVECTOR3 in(1, 1, 1), out;
    EXPECT_EQ(TransformPoint(&out, &in, &m), &out);
    ExpectVec(out, {3, 5, 7}, 0.0f);
    // Source and destination are the same vector here, and the result must equal the one above.
    TransformPoint(&in, &in, &m);
    ExpectVec(in, {3, 5, 7}, 0.0f);
}

// The expected normals agree with the normalised cross product of second minus first and third
// minus first corner. For the floor, (0, 0, 5) x (5, 0, 0) is (0, 25, 0), which has length 1 after
// scaling. Corners on one line have a zero product and must give zero, not a division by zero.
TEST(ViewMatrix, TriangleNormalFacesTheViewerOfAClockwiseTriangle) {
    struct Case {
        const char* name;
        D3DXVECTOR3 corners[3];
        D3DXVECTOR3 normal;
    } cases[] = {
        // Seen from -Z (x right, y up): origin, up, right runs clockwise.
        {"facing -Z", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {"reversed faces +Z", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"floor facing up", {{0, 0, 0}, {0, 0, 5}, {5, 0, 0}}, {0, 1, 0}},
        {"degenerate gives zero", {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 n;
        EXPECT_EQ(TriangleNormal(c.corners, &n), &n);
        ExpectVec(n, c.normal, 1e-6f);
    }
}

// Heading 0 points along +Z and grows towards -X, which is 90. The zero vector gives 0, but a tiny
// vector still has a direction: (1e-30, 0) is 270.
TEST(AngleHelpers, Heading) {
    struct Case {
        float x, z, degrees;
    } cases[] = {
        {0, 0, 0}, {0, 1, 0}, {-1, 0, 90}, {0, -1, 180}, {1, 0, 270}, {-1, 1, 45}, {1, 1, 315},
        {1, -1, 225}, {-3, -3, 135}, {0, 1e-30f, 0}, {1e-30f, 0, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_NEAR(HeadingDegrees(c.x, c.z), c.degrees, 1e-4f);
    }
    float justAbove = HeadingDegrees(-0.0001f, 1.0f);
    EXPECT_GT(justAbove, 0.0f);
    EXPECT_LT(justAbove, 0.01f);
    // Just clockwise of +Z wraps to just below 360, never to 360 itself.
    float justBelow = HeadingDegrees(1e-4f, 1.0f);
    EXPECT_GT(justBelow, 359.99f);
    EXPECT_LT(justBelow, 360.0f);
    // The exact heading is about 0.000006 degrees below 360. That is less than the spacing of
    // floats there, so simple rounding would give 360 and leave the range.
    EXPECT_LT(HeadingDegrees(1e-7f, 1.0f), 360.0f);
    // A direction of heading h is (-sin h, cos h).
    for (float h = 0.0f; h < 360.0f; h += 7.5f) {
        double a = h * DEGREES_TO_RADIANS;
        EXPECT_NEAR(HeadingDegrees((float)-std::sin(a), (float)std::cos(a)), h, 1e-3f) << h;
    }
}

// The angle is measured from the horizontal plane, with the length of (x, z) as the base: for (3,
// 5, 4) that is 5, equal to y, hence 45. Straight up and down have no base and give ±90.
TEST(AngleHelpers, Elevation) {
    struct Case {
        float x, y, z, degrees;
    } cases[] = {
        {0, -5, 0, -90}, {0, 5, 0, 90}, {3, 0, 4, 0}, {0, 0, 0, 0}, {1, 1, 0, 45}, {0, -1, -1, -45},
        {3, 5, 4, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        EXPECT_NEAR(ElevationDegrees(c.x, c.y, c.z), c.degrees, 1e-4f);
    }
}

// The result is a - b brought into -180 to 180: 10 - 350 = -340 becomes 20, and 181 becomes -179.
// Differences of exactly 180 and -180 both keep their sign.
TEST(AngleHelpers, DifferenceWrapsAround) {
    struct Case {
        float a, b, d;
    } cases[] = {
        {10, 350, 20}, {350, 10, -20}, {180, 0, 180}, {0, 180, -180}, {90, 45, 45}, {45, 90, -45},
        {0, 0, 0}, {359, 0, -1}, {0, 359, 1}, {270, 90, 180}, {181, 0, -179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
        EXPECT_FLOAT_EQ(AngleDifference(c.a, c.b), c.d);
    }
}

// A positive angle turns +x towards +y: x cos - y sin and x sin + y cos. For (1, 1) by 45 degrees
// this gives 0 and the square root of 2.
TEST(AngleHelpers, RotateDegrees2D) {
    struct Case {
        float x, y, degrees, rx, ry;
    } cases[] = {
        {1, 0, 90, 0, 1}, {0, 1, 90, -1, 0}, {1, 0, -90, 0, -1}, {2, 3, 0, 2, 3}, {1, 0, 180, -1, 0},
        {1, 1, 45, 0, 1.4142135f}, {3, 4, 360, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " by " << c.degrees);
        float rx, ry;
        RotateDegrees2D(c.x, c.y, c.degrees, &rx, &ry);
        EXPECT_NEAR(rx, c.rx, 1e-5f);
        EXPECT_NEAR(ry, c.ry, 1e-5f);
    }
}
