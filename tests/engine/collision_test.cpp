/*
 * Checks the hit tests at two levels: rays and lines against a triangle given by its corners, and
 * queries on a node that holds a small mesh. A node needs its mesh attached first and its face
 * spheres built after that, since attaching drops them. Queries take and return points in world
 * space; the triangle of a ray query stays in model space, while those of a sphere query are in
 * world space. At both levels a face is hit only from the side on which its corners run clockwise.
 */
#include "engine/collision.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/mesh.h"
#include "engine/object3d.h"
#include "tests/support/cpu_mesh.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Faces -Z: seen from -Z its corners run clockwise.
const D3DXVECTOR3 kC0(0, 0, 0), kC1(0, 2, 0), kC2(2, 0, 0);

}  // namespace

// t counts in lengths of the direction, and u and v are the shares of corners 1 and 2: the point
// (0.5, 0.5, 0) on edges of length 2 gives 0.25 each, and a direction ten long turns a distance of
// 5 into t = 0.5. A hit behind the origin still returns 1 with a negative t, so a caller that
// wants hits ahead has to check the sign.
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
    // The ray does pass inside the face, at u = v = 0.2; only the size decides. The determinant is
    // 0.005 x 0.005 = 0.000025, against 4 for the big triangle.
    EXPECT_EQ(IntersectRayTriangle(&o, &d, &kC0, &s1, &s2, &t, &u, &v), 0);
}

// The result is 2 inside the triangle, 1 where the line meets the plane beside it and 0 for a back
// face or a parallel line. The line runs both ways, so an origin past the plane still gets its
// point: z = 4 with a direction of 2 goes back two steps to z = 0.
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
            // With result 0 the point keeps its old value, which must not be taken for a contact.
            EXPECT_EQ(p, D3DXVECTOR3(9, 9, 9));
        }
    }
}

TEST(TriangleTests, BoxCentreAndRadius) {
    D3DXVECTOR3 c;
    EXPECT_EQ(TriangleBoxCentre({0, 0, 0}, {4, 2, 0}, {1, -2, 6}, &c), &c);
    // The box runs from (0, -2, 0) to (4, 2, 6), so its middle is (2, 0, 3). The corners lie at
    // squared distances 13, 17 and 14 from it, and the largest gives the radius.
    EXPECT_EQ(c, D3DXVECTOR3(2, 0, 3));
    float r = 0;
    // The farthest corner from the centre, not the box's corner.
    EXPECT_FLOAT_EQ(TriangleRadius({0, 0, 0}, {4, 2, 0}, {1, -2, 6}, c, &r), std::sqrt(17.0f));
    EXPECT_FLOAT_EQ(r, std::sqrt(17.0f));
    TriangleBoxCentre({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, &c);
    EXPECT_EQ(c, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(TriangleRadius({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, c, &r), 0.0f);
}

// Node queries against small meshes held only in memory.
class NodeQueryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.started()); }
    std::string Log() { return folder.Read("debug.txt"); }
    // Attaches a fresh node to a mesh of the given faces and builds its face spheres.
    void Use(const std::vector<D3DXVECTOR3>& positions, const std::vector<std::array<WORD, 3>>& faces) {
        ASSERT_TRUE(BuildCpuMesh(&mesh, positions, faces));
        node.Attach(&mesh, 0, 0, 0, 1.0f);
        ASSERT_EQ(node.BuildFaceSpheres(), 1);
    }
    int Ray(D3DXVECTOR3 origin, D3DXVECTOR3 direction, float length, D3DXVECTOR3* hit, float* triangle = nullptr) {
        return node.IntersectRay(origin, direction, hit, length, triangle);
    }

    // Destroyed from the bottom up: the node goes before the mesh it was attached to, and both
    // before the app.
    TempProgramFolder folder;
    HeadlessApp app{RenderBackend::Recording, {"-dbf"}};
    Mesh mesh;
    Object3D node;
};

namespace {

// A 2 x 2 floor at y = 0 facing up, as two triangles that share the diagonal (2, 0, 0)-(0, 0, 2).
const std::vector<D3DXVECTOR3> kFloor = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {2, 0, 2}};
const std::vector<std::array<WORD, 3>> kFloorFaces = {{0, 1, 2}, {2, 1, 3}};

void ExpectVec(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

void ExpectTriangle(const float* got, const std::vector<D3DXVECTOR3>& want, float eps = 1e-4f) {
    for (int k = 0; k < 3; ++k) ExpectVec({got[3 * k], got[3 * k + 1], got[3 * k + 2]}, want[k], eps);
}

}  // namespace

TEST_F(NodeQueryTest, FaceSpheresAreBuiltPerFaceAndDroppedByAttach) {
    EXPECT_EQ(node.BuildFaceSpheres(), 0);
    EXPECT_EQ(node.faceCentres, nullptr);
    EXPECT_EQ(node.faceRadii, nullptr);
    Use(kFloor, kFloorFaces);
    ASSERT_NE(node.faceCentres, nullptr);
    ExpectVec(node.faceCentres[0], {1, 0, 1});
    // The two faces are halves of one square, so their boxes and centres agree; the radius is the
    // distance from (1, 0, 1) to the corner (0, 0, 0), the root of 2.
    EXPECT_NEAR(node.faceRadii[0], std::sqrt(2.0f), 1e-6f);
    ExpectVec(node.faceCentres[1], {1, 0, 1});
    EXPECT_NE(Log().find("面の中心位置・半径配列の作成完了 - 面数 : 2\n"), std::string::npos);
    node.Attach(&mesh, 0, 0, 0, 1.0f);
    EXPECT_EQ(node.faceCentres, nullptr);
    EXPECT_EQ(node.faceRadii, nullptr);
}

TEST_F(NodeQueryTest, QueriesNeedFaceSpheres) {
    ASSERT_TRUE(BuildCpuMesh(&mesh, kFloor, kFloorFaces));
    node.Attach(&mesh, 0, 0, 0, 1.0f);
    D3DXVECTOR3 hit(7, 7, 7), points[2];
    float tris[18];
    short count = 9;
    // Without spheres both queries return 0 and leave their outputs alone, the count of 9
    // included. Once spheres exist a miss overwrites the hit, so only the return value tells a
    // miss from a real hit at (0, 0, 0).
    EXPECT_EQ(Ray({0.5f, 5, 0.5f}, {0, -1, 0}, 10, &hit), 0);
    EXPECT_EQ(hit, D3DXVECTOR3(7, 7, 7));
    EXPECT_EQ(node.CollideSphere({0.5f, 0.2f, 0.5f}, {0, -1, 0}, 0.5f, 2, tris, points, &count), 0);
    EXPECT_EQ(count, 9);
    // A miss with face spheres writes the origin.
    ASSERT_EQ(node.BuildFaceSpheres(), 1);
    EXPECT_EQ(Ray({5, 5, 5}, {0, -1, 0}, 10, &hit), 0);
    EXPECT_EQ(hit, D3DXVECTOR3(0, 0, 0));
}

TEST_F(NodeQueryTest, RayHitsAndMisses) {
    Use(kFloor, kFloorFaces);
    struct Case {
        const char* name;
        D3DXVECTOR3 origin, direction;
        float length;
        int hit;
        D3DXVECTOR3 point;
    } cases[] = {
        {"straight down", {0.5f, 5, 0.5f}, {0, -1, 0}, 10, 1, {0.5f, 0, 0.5f}},
        {"second face", {1.8f, 3, 1.5f}, {0, -2, 0}, 10, 1, {1.8f, 0, 1.5f}},
        {"slanted", {-1, 1, 1}, {1, -1, 0}, 5, 1, {0, 0, 1}},
        {"from below sees the back", {0.5f, -5, 0.5f}, {0, 1, 0}, 10, 0, {0, 0, 0}},
        {"beside the floor", {3, 5, 1}, {0, -1, 0}, 10, 0, {0, 0, 0}},
        {"segment far too short", {0.5f, 50, 0.5f}, {0, -1, 0}, 1, 0, {0, 0, 0}},
        {"parallel to the floor", {-1, 0.5f, 1}, {1, 0, 0}, 10, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 hit(7, 7, 7);
        EXPECT_EQ(Ray(c.origin, c.direction, c.length, &hit), c.hit);
        ExpectVec(hit, c.point);
    }
}

TEST_F(NodeQueryTest, RayReportsTheNearestHitAndItsModelSpaceTriangle) {
    // Lower floor first in face order, then a raised one; then a copy of the raised face.
    Use({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}, {0, 1, 2}, {2, 1, 0}}, {{0, 1, 2}, {3, 4, 5}, {4, 5, 3}});
    float tri[9];
    D3DXVECTOR3 hit;
    // The ray crosses the lower face as well, which comes first in face order; the nearer one at y
    // = 1 must still win.
    ASSERT_EQ(Ray({0.5f, 5, 0.5f}, {0, -1, 0}, 10, &hit, tri), 1);
    ExpectVec(hit, {0.5f, 1, 0.5f});
    // Of the two faces hit at the same distance the earlier one stays.
    ExpectTriangle(tri, {{0, 1, 0}, {0, 1, 2}, {2, 1, 0}});

    // A hit behind the origin is not reported: from between the floors only the lower one counts.
    ASSERT_EQ(Ray({0.5f, 0.5f, 0.5f}, {0, -1, 0}, 10, &hit), 1);
    ExpectVec(hit, {0.5f, 0, 0.5f});

    // The node moved, turned and scaled: the hit is in world space, the triangle in model space.
    node.SetScale(2.0f);
    // Scaled by 2 the model point (0.5, 1, 0.5) is (1, 2, 1); the quarter turn about Y takes it to
    // (1, 2, -1), and the shift along x to (11, 2, -1).
    node.RotateY(D3DX_PI * 0.5f);
    node.SetLocalPosition(10, 0, 0);
    // Model (0.5, 1, 0.5) is world (10 + 1, 2, -1).
    ASSERT_EQ(Ray({11, 10, -1}, {0, -1, 0}, 20, &hit, tri), 1);
    ExpectVec(hit, {11, 2, -1});
    ExpectTriangle(tri, {{0, 1, 0}, {0, 1, 2}, {2, 1, 0}});
}

TEST_F(NodeQueryTest, RayHitsBeyondTheFixedFarPointAreNeverReported) {
    Use({{0, -2000, 0}, {0, -2000, 2}, {2, -2000, 0}}, {{0, 1, 2}});
    D3DXVECTOR3 hit;
    // The face is 2005 away and the length of 4100 would allow it, so the refusal comes from the
    // fixed limit. From y = -1000 the same face is 1000 away and is found.
    EXPECT_EQ(Ray({0.5f, 5, 0.5f}, {0, -1, 0}, 4100, &hit), 0);
    EXPECT_EQ(Ray({0.5f, -1000, 0.5f}, {0, -1, 0}, 2100, &hit), 1);
    ExpectVec(hit, {0.5f, -2000, 0.5f});
}

TEST_F(NodeQueryTest, SphereContactsInsideAndBesideFaces) {
    Use(kFloor, kFloorFaces);
    struct Case {
        const char* name;
        D3DXVECTOR3 centre, direction;
        float radius;
        short contacts;
        D3DXVECTOR3 point;
    } cases[] = {
        {"over the first face", {0.5f, 1, 0.5f}, {0, -1, 0}, 0.5f, 1, {0.5f, 0, 0.5f}},
        {"on the shared edge touches both", {1, 0.5f, 1}, {0, -1, 0}, 0.5f, 2, {1, 0, 1}},
        {"beside the edge, within reach", {2.3f, 1, 0.5f}, {0, -1, 0}, 0.5f, 1, {2.3f, 0, 0.5f}},
        {"beside the edge, out of reach", {3, 1, 0.5f}, {0, -1, 0}, 0.5f, 0, {0, 0, 0}},
        {"moving away sees the back", {0.5f, 1, 0.5f}, {0, 1, 0}, 0.5f, 0, {0, 0, 0}},
        {"below, moving down", {0.5f, -1, 0.5f}, {0, -1, 0}, 0.5f, 0, {0, 0, 0}},
    };
    // A contact is the point where the direction through the centre meets the face's plane, and it
    // may lie off the face within the radius: x = 2.3 is 0.3 beside the edge at x = 2 and counts,
    // x = 3 is 1 beside it and does not. The first case touches one face only, as (0.5, 0.5) is
    // about 0.71 from the shared diagonal. A face behind the movement gives no contact, unlike in
    // the plain line test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 points[4];
        float tris[36];
        // Starts at -1 to show that a query without contacts still writes 0.
        short count = -1;
        EXPECT_EQ(node.CollideSphere(c.centre, c.direction, c.radius, 4, tris, points, &count), c.contacts ? 1 : 0);
        EXPECT_EQ(count, c.contacts);
        if (c.contacts) ExpectVec(points[0], c.point);
    }
}

TEST_F(NodeQueryTest, SphereContactsAreInWorldSpaceAndStopAtTheLimit) {
    Use(kFloor, kFloorFaces);
    node.SetScale(2.0f);
    node.SetLocalPosition(0, 3, 0);
    D3DXVECTOR3 points[4];
    float tris[36];
    short count = 0;
    // Model (1, 0, 1) is world (2, 3, 2); the radius 1 is 0.5 in model space.
    ASSERT_EQ(node.CollideSphere({2, 4, 2}, {0, -1, 0}, 1.0f, 4, tris, points, &count), 1);
    ASSERT_EQ(count, 2);
    ExpectVec(points[0], {2, 3, 2});
    // Each contact takes nine floats, three corners in turn, already moved to the world: the model
    // corner (0, 0, 2) becomes (0, 3, 4). The second contact starts at float 9.
    ExpectTriangle(tris, {{0, 3, 0}, {0, 3, 4}, {4, 3, 0}});
    ExpectTriangle(tris + 9, {{4, 3, 0}, {0, 3, 4}, {4, 3, 4}});
    // One contact allowed: the first face in order, and nothing else written.
    D3DXVECTOR3 one[2] = {{9, 9, 9}, {9, 9, 9}};
    ASSERT_EQ(node.CollideSphere({2, 4, 2}, {0, -1, 0}, 1.0f, 1, tris, one, &count), 1);
    EXPECT_EQ(count, 1);
    ExpectTriangle(tris, {{0, 3, 0}, {0, 3, 4}, {4, 3, 0}});
    EXPECT_EQ(one[1], D3DXVECTOR3(9, 9, 9));
    // No room at all: nothing is written.
    EXPECT_EQ(node.CollideSphere({2, 4, 2}, {0, -1, 0}, 1.0f, 0, tris, one, &count), 0);
    EXPECT_EQ(count, 0);
}
