#include "engine/collision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Faces -Z: seen from -Z its corners run clockwise.
const D3DXVECTOR3 kC0(0, 0, 0), kC1(0, 2, 0), kC2(2, 0, 0);

}  // namespace

TEST(TriangleTests, RayAgainstATriangle) {
    struct Case {
        const char* name;
        D3DXVECTOR3 origin, direction;
        int hit;
        float t, u, v;
    } cases[] = {
        {"front hit", {0.5f, 0.5f, -5}, {0, 0, 1}, 1, 5, 0.25f, 0.25f},
        {"long direction scales t", {0.5f, 0.5f, -5}, {0, 0, 10}, 1, 0.5f, 0.25f, 0.25f},
        {"hit behind the origin", {0.5f, 0.5f, 3}, {0, 0, 1}, 1, -3, 0.25f, 0.25f},
        {"on corner 1", {0, 2, -1}, {0, 0, 1}, 1, 1, 1, 0},
        {"back face", {0.5f, 0.5f, 5}, {0, 0, -1}, 0, 0, 0, 0},
        {"parallel", {0.5f, 0.5f, -5}, {1, 0, 0}, 0, 0, 0, 0},
        {"left of the triangle", {-0.1f, 0.5f, -5}, {0, 0, 1}, 0, 0, 0, 0},
        {"below the triangle", {0.5f, -0.1f, -5}, {0, 0, 1}, 0, 0, 0, 0},
        {"beyond the long edge", {1.2f, 1.2f, -5}, {0, 0, 1}, 0, 0, 0, 0},
        {"slanted hit", {-1, 0.5f, -1}, {1, 0, 1}, 1, 1, 0.25f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = 0, u = 0, v = 0;
        ASSERT_EQ(IntersectRayTriangle(&c.origin, &c.direction, &kC0, &kC1, &kC2, &t, &u, &v), c.hit);
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-5f);
            EXPECT_NEAR(u, c.u, 1e-5f);
            EXPECT_NEAR(v, c.v, 1e-5f);
        }
    }
    // A tiny face falls below the determinant threshold and counts as edge-on.
    const D3DXVECTOR3 s1(0, 0.005f, 0), s2(0.005f, 0, 0), o(0.001f, 0.001f, -1), d(0, 0, 1);
    float t, u, v;
    EXPECT_EQ(IntersectRayTriangle(&o, &d, &kC0, &s1, &s2, &t, &u, &v), 0);
}

TEST(TriangleTests, LineAgainstATrianglePlane) {
    struct Case {
        const char* name;
        D3DXVECTOR3 origin, direction;
        short result;
        D3DXVECTOR3 point;
    } cases[] = {
        {"inside", {0.5f, 0.5f, -5}, {0, 0, 1}, 2, {0.5f, 0.5f, 0}},
        {"outside meets the plane beside it", {3, 3, -5}, {0, 0, 1}, 1, {3, 3, 0}},
        {"outside, slanted", {-2, 1, -1}, {1, 0, 1}, 1, {-1, 1, 0}},
        {"behind the plane still meets it", {0.5f, 0.5f, 4}, {0, 0, 2}, 2, {0.5f, 0.5f, 0}},
        {"back face", {0.5f, 0.5f, 5}, {0, 0, -1}, 0, {0, 0, 0}},
        {"parallel", {0.5f, 0.5f, -5}, {0, 1, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 p(9, 9, 9);
        float u, v;
        ASSERT_EQ(IntersectSphereTriangle(&c.origin, &c.direction, &kC0, &kC1, &kC2, &p, &u, &v), c.result);
        if (c.result) {
            EXPECT_NEAR(p.x, c.point.x, 1e-5f);
            EXPECT_NEAR(p.y, c.point.y, 1e-5f);
            EXPECT_NEAR(p.z, c.point.z, 1e-5f);
        } else {
            EXPECT_EQ(p, D3DXVECTOR3(9, 9, 9));
        }
    }
}

TEST(TriangleTests, BoxCentreAndRadius) {
    D3DXVECTOR3 c;
    EXPECT_EQ(TriangleBoxCentre({0, 0, 0}, {4, 2, 0}, {1, -2, 6}, &c), &c);
    EXPECT_EQ(c, D3DXVECTOR3(2, 0, 3));
    float r = 0;
    // The farthest corner from the centre, not the box's corner.
    EXPECT_FLOAT_EQ(TriangleRadius({0, 0, 0}, {4, 2, 0}, {1, -2, 6}, c, &r), std::sqrt(17.0f));
    EXPECT_FLOAT_EQ(r, std::sqrt(17.0f));
    TriangleBoxCentre({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, &c);
    EXPECT_EQ(c, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(TriangleRadius({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, c, &r), 0.0f);
}
