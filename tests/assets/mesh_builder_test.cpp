// The mesh building blocks keep Direct3D's winding: every face shows its front to the outside.
#include <gtest/gtest.h>

#include "tools/assetgen/mesh_builder.h"

using namespace assetgen;

// Every face of a closed shape around `inside` must face away from it.
static int FacesPointingIn(const MeshBuilder& m, Vec3 inside) {
    int wrong = 0;
    for (const MeshFace& f : m.Faces()) {
        const auto& v = m.Vertices();
        // With corners ordered clockwise as seen from the front in a left-handed space, this
        // product points out of the front: a (0,0,0), b (0,1,0), c (1,0,0) gives (0,0,-1), towards
        // a viewer at -Z.
        Vec3 n = Cross(v[f.b].position - v[f.a].position, v[f.c].position - v[f.a].position);
        Vec3 centre = (v[f.a].position + v[f.b].position + v[f.c].position) * (1.0f / 3);
        // A zero result counts as wrong too, so a face with no area, or one whose plane passes
        // through the inside point, is also reported.
        if (Dot(n, centre - inside) <= 0) ++wrong;
    }
    return wrong;
}

TEST(MeshBuilder, ClosedShapesFaceOutwardUnderAnyTransform) {
    // The determinants are 1, 1, -1 and -3, so shapes are tried both with their handedness kept
    // and with it reversed.
    const Affine transforms[] = {
        Affine{},
        Affine::Translate({3, -2, 5}) * Affine::RotateY(0.7f) * Affine::Scale(2, 0.5f, 1),
        Affine::Scale(-1, 1, 1),  // a mirror turns the winding over
        Affine::RotateX(1.1f) * Affine::Scale(1, 1, -3),
    };
    for (const Affine& xf : transforms) {
        struct Case {
            const char* name;
            // A plain function pointer takes only lambdas that capture nothing, so each case
            // spells out its own sizes.
            void (*build)(MeshBuilder&, const Affine&);
            Vec3 centre;
        };
        const Case cases[] = {
            {"box", [](MeshBuilder& m, const Affine& x) { m.AddBox({1, 2, 3}, 0, x); }, {0, 0, 0}},
            {"sphere", [](MeshBuilder& m, const Affine& x) { m.AddSphere(1.5f, 12, 8, 0, x); }, {0, 0, 0}},
            {"cylinder", [](MeshBuilder& m, const Affine& x) { m.AddCylinder(1, 0.5f, 2, 10, true, 0, x); },
             {0, 1, 0}},
            {"extrusion",
             [](MeshBuilder& m, const Affine& x) {
                 // The outline runs counter-clockwise with x right and y up, and turns inward at
                 // (1,1).
                 m.AddExtrusion({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, -0.5f, 0.5f, 0, x);
             },
             {0.5f, 0.5f, 0}},
        };
        for (const Case& c : cases) {
            MeshBuilder m;
            m.AddMaterial({});
            c.build(m, xf);
            // Without this, an empty mesh would pass the inside-point check, which finds no wrong
            // face when there are none.
            EXPECT_GT(m.FaceCount(), 0u) << c.name;
            EXPECT_EQ(m.FirstMisWoundFace(), -1) << c.name;
            // The L-shaped extrusion is not convex, so only its winding is checked.
            if (std::string(c.name) != "extrusion") {
                // The centre is given in the shape's own space, so it needs the same transform as
                // the vertices.
                EXPECT_EQ(FacesPointingIn(m, xf.Point(c.centre)), 0) << c.name;
            }
        }
    }
}

TEST(MeshBuilder, FlipAndDoubleSideKeepNormalsWithTheirFaces) {
    MeshBuilder m;
    m.AddMaterial({});
    m.AddDome(1, 12, 6, 0.2f, 0);
    size_t faces = m.FaceCount();
    m.FlipFaces();
    EXPECT_EQ(m.FirstMisWoundFace(), -1);
    // The dome is open, but the origin lies behind all its faces before the flip, so afterwards
    // the count must equal the total.
    EXPECT_EQ(FacesPointingIn(m, {0, 0, 0}), int(faces));  // now seen from inside
    m.MakeDoubleSided();
    EXPECT_EQ(m.FaceCount(), 2 * faces);
    EXPECT_EQ(m.FirstMisWoundFace(), -1);
}

TEST(MeshBuilder, PlaneFacesMinusZWithImageOrientedTexture) {
    MeshBuilder m;
    m.AddMaterial({});
    m.AddPlane(2, 4, 0);
    ASSERT_EQ(m.FaceCount(), 2u);
    for (const MeshFace& f : m.Faces()) {
        const auto& v = m.Vertices();
        Vec3 n = Cross(v[f.b].position - v[f.a].position, v[f.c].position - v[f.a].position);
        // For example, corners (-1,-2), (-1,2), (1,2) give edges (0,4) and (2,4), and z = 0*4 -
        // 4*2 = -8.
        EXPECT_LT(n.z, 0);
    }
    // The top-left corner (x -1, y 2) carries u 0, v 0.
    bool found = false;
    // The corners lie at x ±1 and y ±2, so the signs alone pick one out; with no vertex there,
    // found stays false and the test fails.
    for (const MeshVertex& v : m.Vertices())
        if (v.position.x < 0 && v.position.y > 0) found = v.uv.x == 0 && v.uv.y == 0;
    EXPECT_TRUE(found);
}
