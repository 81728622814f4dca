/*
 * Tests sphere culling against a camera whose side planes are worked out by hand. The fixture sets
 * the global screen size and view and then updates the frustum, which derives the normals that the
 * sphere check uses; a change to the camera or screen needs that update again. Spheres are placed
 * just inside and just outside each limit, so a flipped normal or a wrong angle changes a result.
 */
#include "engine/frustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device3d.h"
#include "engine/view.h"

namespace {

const float kEighth = D3DX_PI / 8.0f;  // vertical half angle
// The angle itself is scaled by the aspect ratio, not its tangent: 22.5 degrees * 640 / 480 = 30.
const float kSixth = D3DX_PI / 6.0f;   // horizontal half angle at 640x480

// Each normal is a unit vector, so adding a multiple of it to the point moves a sphere exactly
// that far out of the view.
struct SidePlane {
    const char* name;
    D3DXVECTOR3 point;   // a point on the plane, 10 units ahead
    D3DXVECTOR3 normal;  // outward
};

// The side planes of a camera at the origin looking along +Z, worked out by hand.
const SidePlane kPlanes[] = {
    {"top", {0, 10 * std::tan(kEighth), 10}, {0, std::cos(kEighth), -std::sin(kEighth)}},
    {"bottom", {0, -10 * std::tan(kEighth), 10}, {0, -std::cos(kEighth), -std::sin(kEighth)}},
    {"right", {10 * std::tan(kSixth), 0, 10}, {std::cos(kSixth), 0, -std::sin(kSixth)}},
    {"left", {-10 * std::tan(kSixth), 0, 10}, {-std::cos(kSixth), 0, -std::sin(kSixth)}},
};

class FrustumTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ScreenWidth = 640;
        g_ScreenHeight = 480;
        ViewLookAt(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
        UpdateViewFrustum();
    }
    static int InView(const D3DXVECTOR3& c, float r, float far = 100.0f) {
        return IsSphereInView(c.x, c.y, c.z, r, far);
    }
};

}  // namespace

TEST_F(FrustumTest, NormalsAreTheOutwardSidePlanes) {
    EXPECT_NEAR(g_ViewForward.z, 1.0f, 1e-6f);
    // The order of kPlanes must match that of g_FrustumNormals: top, bottom, right, left.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kPlanes[i].name);
        EXPECT_NEAR(g_FrustumNormals[i].x, kPlanes[i].normal.x, 1e-5f);
        EXPECT_NEAR(g_FrustumNormals[i].y, kPlanes[i].normal.y, 1e-5f);
        EXPECT_NEAR(g_FrustumNormals[i].z, kPlanes[i].normal.z, 1e-5f);
    }
}

TEST_F(FrustumTest, SpheresAgainstEachSidePlane) {
    for (const SidePlane& p : kPlanes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(InView(p.point, 1.0f), 1);
        EXPECT_EQ(InView(p.point + p.normal * 0.99f, 1.0f), 1);
        // The centre is 1.01 outside, so a radius of 1 falls short, while 1.02 on the next line
        // reaches back in.
        EXPECT_EQ(InView(p.point + p.normal * 1.01f, 1.0f), 0);
        EXPECT_EQ(InView(p.point + p.normal * 1.01f, 1.02f), 1);
        EXPECT_EQ(InView(p.point - p.normal * 3.0f, 0.0f), 1);
    }
}

TEST_F(FrustumTest, SpheresAgainstTheCameraPlaneAndTheFarDistance) {
    // The centres lie on the view axis, where the side planes accept them all, so only the camera
    // plane and far distance decide. Both limits include exact contact: 101 - 1 still equals 100.
    struct Case {
        const char* name;
        D3DXVECTOR3 centre;
        float radius, far;
        int inView;
    } cases[] = {
        {"ahead", {0, 0, 10}, 1, 100, 1},
        {"exactly the radius behind the camera", {0, 0, -1}, 1, 100, 1},
        {"a little farther behind", {0, 0, -1.001f}, 1, 100, 0},
        {"touching the far distance", {0, 0, 101}, 1, 100, 1},
        {"beyond the far distance", {0, 0, 101.01f}, 1, 100, 0},
        {"a shorter far distance", {0, 0, 60}, 1, 50, 0},
        {"around the camera", {0, 0, 0}, 0.5f, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InView(c.centre, c.radius, c.far), c.inView);
    }
}

TEST_F(FrustumTest, FollowsAMovedCamera) {
    // Looking along -X from (10, 0, 0): its right is +Z.
    ViewLookAt(D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    UpdateViewFrustum();
    EXPECT_NEAR(g_ViewForward.x, -1.0f, 1e-6f);
    EXPECT_EQ(InView({0, 0, 0}, 0.1f), 1);
    EXPECT_EQ(InView({20, 0, 0}, 1.0f), 0);
    // The origin is 10 ahead of the camera, where the view's edge is at about 5.77. Going 1.2 past
    // it along Z is 1.2 * cos(30) = 1.04 from the slanted plane, more than the radius; going 1.0
    // past it is only 0.87.
    EXPECT_EQ(InView({0, 0, 10 * std::tan(kSixth) + 1.2f}, 1.0f), 0);
    EXPECT_EQ(InView({0, 0, 10 * std::tan(kSixth) + 1.0f}, 1.0f), 1);
    EXPECT_EQ(InView({0, 10 * std::tan(kEighth) + 1.2f, 0}, 1.0f), 0);
    // A wider back buffer widens only the horizontal angle.
    g_ScreenWidth = 960;
    // At 960 by 480 the horizontal half angle is 22.5 * 2 = 45 degrees, so the edge moves out to
    // 10 and takes in the sphere at 6.97.
    UpdateViewFrustum();
    EXPECT_EQ(InView({0, 0, 10 * std::tan(kSixth) + 1.2f}, 1.0f), 1);
    EXPECT_EQ(InView({0, 10 * std::tan(kEighth) + 1.2f, 0}, 1.0f), 0);
    // The width is a global and would otherwise carry over to tests outside this fixture.
    g_ScreenWidth = 640;
}
