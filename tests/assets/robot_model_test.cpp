// The robot model builder against a small part table: limbs end at their child's joint, soles
// reach the ground the table leaves below the ankle, mirrored parts follow their own side of the
// table, jets get nozzles where the table hangs them, every solid is wound the right way out, and
// the portrait renderer poses the parts as the game's node tree does.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/assetgen/robot_model.h"
#include "tools/assetgen/robots/robot_models.h"

namespace {

using namespace assetgen;

// A root at hip height, a leg on each side and a boot under each leg; two jets on the root.
KitPartTable FixtureTable() {
    KitPartTable t{};
    t.assetName = "fixture";
    t.folder = "mesh\\fixture";
    t.partScale = 0.02f;
    t.partCount = 5;
    t.parents[1] = 0, t.parents[2] = 1, t.parents[3] = 0, t.parents[4] = 3;
    t.partOffsets[0] = {0, 1.0f, 0};
    t.partOffsets[1] = {0.2f, -0.1f, 0};
    t.partOffsets[2] = {0.05f, -0.5f, 0.1f};
    t.partOffsets[3] = {-0.2f, -0.1f, 0};
    t.partOffsets[4] = {-0.05f, -0.5f, 0.1f};
    t.jetCount = 2;
    t.jetOffsets[0] = {0.3f, 0, -0.4f};
    t.jetOffsets[1] = {-0.3f, 0, -0.4f};
    t.jetRotations[0] = {0, 0, 0, 1};
    t.jetRotations[1] = {0, 1, 0, 0};  // turned round: its flame points forward
    return t;
}

ShapePiece Piece(Solid solid) {
    ShapePiece p;
    p.solid = solid;
    p.width = 6, p.depth = 4;
    return p;
}

Vec3 Min(const MeshBuilder& m) {
    Vec3 lo, hi;
    m.Bounds(&lo, &hi);
    return lo;
}
Vec3 Max(const MeshBuilder& m) {
    Vec3 lo, hi;
    m.Bounds(&lo, &hi);
    return hi;
}

TEST(RobotModel, TableUnitsPlaceJointsAndTheGround) {
    const KitPartTable t = FixtureTable();
    const Vec3 joint = JointInParent(t, 2);
    EXPECT_FLOAT_EQ(joint.x, 2.5f);
    EXPECT_FLOAT_EQ(joint.y, -25.0f);
    EXPECT_FLOAT_EQ(joint.z, 5.0f);
    // The heading node (the ground) lies 1.0 - 0.1 - 0.5 table units below the boot's joint.
    EXPECT_NEAR(GroundInPart(t, 2), -20.0f, 1e-4f);
    EXPECT_NEAR(GroundInPart(t, 0), -50.0f, 1e-4f);
}

TEST(RobotModel, LimbsReachTheirChildAndSolesTheGround) {
    const KitPartTable t = FixtureTable();
    // Each solid, run to the child along the slanted offset, ends with its far face on the joint.
    for (Solid solid : {Solid::Box, Solid::Cylinder, Solid::Wedge, Solid::Ball}) {
        SCOPED_TRACE(int(solid));
        ShapePiece p = Piece(solid);
        p.toChild = 2;
        MeshBuilder leg = BuildPartMesh(t, {1, {p}});
        EXPECT_EQ(leg.FirstMisWoundFace(), -1);
        // The lowest point is the end of the run at the joint (a box's far face reaches a little lower
        // at its corners, by up to half its size across).
        EXPECT_NEAR(Min(leg).y, -25.0f, solid == Solid::Ball ? 0.2f : 3.1f);
    }
    ShapePiece sole = Piece(Solid::Box);
    sole.axis = {0, -1, 0};
    sole.toGround = true;
    ShapePiece toe = Piece(Solid::Wedge);
    toe.start = {0, 2, 3};
    toe.axis = {0, 0, 1};
    toe.length = 6;
    toe.fromGround = true;
    MeshBuilder boot = BuildPartMesh(t, {2, {sole, toe}});
    EXPECT_NEAR(Min(boot).y, -20.0f, 1e-4f);
    EXPECT_NEAR(Max(boot).z, 9.0f, 1e-4f);
    EXPECT_EQ(boot.FirstMisWoundFace(), -1);
}

TEST(RobotModel, MirroredPartsFollowTheirOwnSideOfTheTable) {
    const KitPartTable t = FixtureTable();
    ShapePiece thigh = Piece(Solid::Box);
    thigh.toChild = 2;
    ShapePiece pad = Piece(Solid::Box);
    pad.start = {3, -5, 2};
    pad.axis = {1, -1, 0};
    pad.length = 4;
    const PartShape right{1, {thigh, pad}};
    const PartShape left = MirrorShape(right, 3, 2);
    EXPECT_EQ(left.part, 3);
    EXPECT_EQ(left.pieces[0].toChild, 4);
    MeshBuilder r = BuildPartMesh(t, right), l = BuildPartMesh(t, left);
    EXPECT_NEAR(Min(l).x, -Max(r).x, 1e-4f);
    EXPECT_NEAR(Max(l).x, -Min(r).x, 1e-4f);
    EXPECT_NEAR(Min(l).y, Min(r).y, 1e-4f);
    EXPECT_EQ(l.FirstMisWoundFace(), -1);

    // A piece marked mirrored is built on both sides of its own part.
    ShapePiece ear = Piece(Solid::Cylinder);
    ear.start = {5, 0, 0};
    ear.axis = {1, 0, 0};
    ear.length = 3;
    ear.mirrored = true;
    MeshBuilder head = BuildPartMesh(t, {0, {ear}});
    EXPECT_NEAR(Min(head).x, -8.0f, 1e-4f);
    EXPECT_NEAR(Max(head).x, 8.0f, 1e-4f);
}

TEST(RobotModel, MaterialsAreTheMarkerColoursAndTheFixedOnes) {
    const KitPartTable t = FixtureTable();
    std::vector<ShapePiece> pieces;
    for (Paint paint : {Paint::Colour1, Paint::Colour2, Paint::Colour3, Paint::Joint, Paint::Colour1}) {
        ShapePiece p = Piece(Solid::Box);
        p.length = 2;
        p.paint = paint;
        pieces.push_back(p);
    }
    MeshBuilder m = BuildPartMesh(t, {0, pieces});
    // One material per paint used, the markers exactly as the game's colour replacement matches them.
    ASSERT_EQ(m.Materials().size(), 4u);
    const Colour4 want[3] = {{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const Colour4& d = m.Materials()[i].diffuse;
        EXPECT_EQ(d.r, want[i].r);
        EXPECT_EQ(d.g, want[i].g);
        EXPECT_EQ(d.b, want[i].b);
        EXPECT_EQ(d.a, 1.0f);
    }
    const Colour4 joint = m.Materials()[3].diffuse;
    EXPECT_FALSE(joint.r == 1 || joint.g == 1);
}

TEST(RobotModel, JetNozzlesSitAtTheTablesJetsAndPointIntoThePart) {
    const KitPartTable t = FixtureTable();
    std::vector<ShapePiece> nozzles = JetNozzles(t, 4, 5, Paint::Metal);
    ASSERT_EQ(nozzles.size(), 2u);
    EXPECT_FLOAT_EQ(nozzles[0].start.x, 15.0f);
    EXPECT_FLOAT_EQ(nozzles[0].start.z, -20.0f);
    // The flame leaves along the jet's -Z, so the nozzle reaches along its +Z.
    EXPECT_NEAR(nozzles[0].axis.z, 1.0f, 1e-5f);
    EXPECT_NEAR(nozzles[1].axis.z, -1.0f, 1e-5f);
    EXPECT_NEAR(Rotate({0, 0.7071068f, 0, 0.7071068f}, {0, 0, 1}).x, 1.0f, 1e-5f);
}

TEST(RobotModel, RenderPosesThePartsAsTheNodeTreeDoes) {
    KitPartTable t = FixtureTable();
    t.partCount = 2;
    ShapePiece block = Piece(Solid::Box);
    block.start = {0, -10, 0};
    block.axis = {0, 1, 0};
    block.length = 20;
    block.width = block.depth = 20;
    ShapePiece arm = Piece(Solid::Box);
    arm.paint = Paint::Colour3;
    arm.length = 30;
    arm.width = arm.depth = 10;
    std::vector<MeshBuilder> parts = {BuildPartMesh(t, {0, {block}}), BuildPartMesh(t, {1, {arm}})};
    RobotView view;
    view.eye = {0, 0.9f, 6};
    view.target = {0, 0.9f, 0};
    view.background = Rgba(0, 0, 0, 0);
    view.colours[0] = Rgba(255, 0, 0);
    view.colours[2] = Rgba(0, 255, 0);
    KitQuat pose[KIT_MAX_PARTS];
    for (KitQuat& q : pose) q = {0, 0, 0, 1};
    // The root (marker red) fills the centre; the arm hangs down on the viewer's left (+X).
    Image down = RenderRobot(t, parts, pose, 200, 200, view);
    EXPECT_EQ(down.At(100, 85).g, 0);
    EXPECT_GT(down.At(100, 85).r, 0);
    auto greenBelowLeft = [](const Image& img) {
        int n = 0;
        for (int y = 110; y < 140; ++y)
            for (int x = 40; x < 100; ++x) n += img.At(x, y).g > img.At(x, y).r && img.At(x, y).a > 0;
        return n;
    };
    EXPECT_GT(greenBelowLeft(down), 20);
    // Turned a quarter about Z, the arm points sideways instead and leaves that corner empty.
    pose[1] = {0, 0, 0.7071068f, 0.7071068f};
    Image turned = RenderRobot(t, parts, pose, 200, 200, view);
    EXPECT_EQ(greenBelowLeft(turned), 0);
}

TEST(RobotModel, EveryModelBuildsEachPartOfItsTable) {
    for (const RobotModel* model : RobotModels()) {
        SCOPED_TRACE(model->table->assetName);
        ASSERT_EQ(int(model->parts.size()), model->table->partCount);
        std::vector<MeshBuilder> parts = BuildRobotParts(*model);
        for (int i = 0; i < model->table->partCount; ++i) {
            SCOPED_TRACE(model->table->partFiles[i]);
            EXPECT_EQ(model->parts[i].part, i);
            EXPECT_GT(parts[i].FaceCount(), 0u);
            EXPECT_EQ(parts[i].FirstMisWoundFace(), -1);
        }
        EXPECT_EQ(FindRobotModel(model->table->assetName), model);
    }
    EXPECT_EQ(FindRobotModel("nobody"), nullptr);
}

}  // namespace
