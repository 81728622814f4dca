// Scene nodes: parenting and world matrices, the transform and orientation operations, the
// camera-facing turns, and the four draws as the device sees them.
#include "engine/object3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/mesh.h"
#include "engine/texture.h"
#include "engine/view.h"
#include "platform/render/recording_device.h"
#include "tests/support/cpu_mesh.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

const float kHalfPi = D3DX_PI * 0.5f;

// Callers pass an eps of 0 where a value is stored as given and has to come back unchanged.
void ExpectVec(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

void ExpectMatrix(const D3DXMATRIX& got, const D3DXMATRIX& want, float eps = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], eps) << "row " << r << " col " << c;
}

// Rows 0 to 2 of the local matrix are the node's X, Y and Z axes with the scale as their length,
// and row 3 is its position.
D3DXVECTOR3 Row(const Object3D& n, int row) { return {n.local.m[row][0], n.local.m[row][1], n.local.m[row][2]}; }

D3DXVECTOR3 WorldPos(Object3D& n) {
    D3DXVECTOR3 p;
    n.GetWorldPosition(&p);
    return p;
}

D3DXVECTOR3 Unit(D3DXVECTOR3 v) {
    D3DXVec3Normalize(&v, &v);
    return v;
}

// Unit axes, orthogonal, X = Y x Z, and a clean fourth column.
void ExpectFrame(const Object3D& n, float size) {
    D3DXVECTOR3 x = Row(n, 0), y = Row(n, 1), z = Row(n, 2), cross;
    EXPECT_NEAR(D3DXVec3Length(&x), size, 1e-5f);
    EXPECT_NEAR(D3DXVec3Length(&y), size, 1e-5f);
    EXPECT_NEAR(D3DXVec3Length(&z), size, 1e-5f);
    D3DXVec3Cross(&cross, &y, &z);
    // The cross product of two axes of length size has length size squared, so one division brings
    // it back: with size 3, 9 / 3 = 3. A mirrored frame would give -X and fail here.
    ExpectVec(cross / size, x);
    // Compared exactly, because any drift in the fourth column would make the matrix projective
    // and disturb the w of transformed points.
    EXPECT_EQ(n.local._14, 0.0f);
    EXPECT_EQ(n.local._24, 0.0f);
    EXPECT_EQ(n.local._34, 0.0f);
    EXPECT_EQ(n.local._44, 1.0f);
}

// A parent chain: body (scale 2, turned 90 degrees about Y, at (10, 0, 0)), part (scale 2,
// at (0, 1, 0)), tip (scale 1, at (0, 0, 1)).
struct Chain {
    Object3D body, part, tip;
    // The parent pointers lead to members of this same object, so a copied Chain would hang its
    // nodes on the original. Use it in place.
    Chain() {
        body.SetScale(2.0f);
        body.RotateY(kHalfPi);
        body.SetLocalPosition(10, 0, 0);
        part.parent = &body;
        part.SetScale(2.0f);
        part.SetLocalPosition(0, 1, 0);
        tip.parent = &part;
        tip.SetLocalPosition(0, 0, 1);
    }
};

}  // namespace

TEST(Object3D, FreshNodeAndAttach) {
    Object3D n;
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    EXPECT_EQ(n.local, id);
    EXPECT_EQ(n.mesh, nullptr);
    EXPECT_EQ(n.parent, nullptr);
    EXPECT_EQ(n.scale, 1.0f);
    EXPECT_EQ(n.alpha, 0.5f);
    EXPECT_EQ(n.visible, 0);
    EXPECT_EQ(n.overrideTexture, nullptr);
    EXPECT_EQ(n.faceCentres, nullptr);

    Mesh mesh;
    Object3D parent;
    // Parent, alpha and a turn are set before Attach to tell apart what it keeps (parent and
    // alpha) from what it replaces (matrix, scale, mesh and visibility).
    n.parent = &parent;
    n.alpha = 0.25f;
    n.RotateY(1.0f);
    n.Attach(&mesh, 1, 2, 3, 4);
    EXPECT_EQ(n.local, D3DXMATRIX(4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1));
    EXPECT_EQ(n.scale, 4.0f);
    EXPECT_EQ(n.mesh, &mesh);
    EXPECT_EQ(n.visible, 1);
    EXPECT_EQ(n.parent, &parent);
    EXPECT_EQ(n.alpha, 0.25f);
}

TEST(Object3D, WorldMatrixWalksTheParentChain) {
    Chain c;
    // The world scale is the product up the chain: 1 * 2 * 2 for the tip, 2 * 2 for the part, 2
    // for the body.
    EXPECT_EQ(c.tip.GetWorldScale(), 4.0f);
    EXPECT_EQ(c.part.GetWorldScale(), 4.0f);
    EXPECT_EQ(c.body.GetWorldScale(), 2.0f);
    D3DXMATRIX w;
    c.tip.GetWorldMatrix(&w);
    // Points are row vectors, so the child's matrix stands on the left and the root's on the
    // right. The reverse order would turn and scale the wrong offsets.
    ExpectMatrix(w, c.tip.local * c.part.local * c.body.local);
    // The part sits 2 up in the body's (scale 2) frame; the tip 1 along the part's Z, which is
    // the body's Z turned to +X, times the part's and the body's scale.
    ExpectVec(WorldPos(c.part), {10, 2, 0});
    ExpectVec(WorldPos(c.tip), {14, 2, 0});
    // Without a parent the world position is the local position row.
    ExpectVec(WorldPos(c.body), {10, 0, 0});
    D3DXVECTOR3 axis;
    // The world axes keep the world scale as their length, here 4. Tests that care about direction
    // alone pass them through Unit first.
    ExpectVec(*c.tip.GetWorldAxisZ(&axis), {4, 0, 0});
    ExpectVec(*c.tip.GetWorldAxisX(&axis), {0, 0, -4});
    ExpectVec(*c.tip.GetWorldAxisY(&axis), {0, 4, 0});
    ExpectVec(*c.body.GetWorldAxisZ(&axis), {2, 0, 0});
    // The working matrix holds the last world matrix of a node with a parent.
    ExpectMatrix(c.tip.world, w);
}

TEST(Object3D, PositionsAgainstTheParentsWorldScale) {
    Chain c;
    // The part's parent chain has world scale 2; the tip's has 4.
    c.tip.SetPosition(1, 0, 0);
    // SetPosition stores 1 / 4 in the position row; GetScaledPosition multiplies the 4 back in,
    // while GetLocalPosition hands out the stored 0.25. Powers of two keep all of this exact,
    // hence the tolerance of 0.
    ExpectVec(Row(c.tip, 3), {0.25f, 0, 0}, 0.0f);
    D3DXVECTOR3 p;
    ExpectVec(*c.tip.GetScaledPosition(&p), {1, 0, 0}, 0.0f);
    ExpectVec(*c.tip.GetLocalPosition(&p), {0.25f, 0, 0}, 0.0f);
    // The body has no parent to divide by, and its own scale of 2 plays no part, so the values are
    // stored as given.
    c.body.SetPosition(3, 4, 5);
    ExpectVec(Row(c.body, 3), {3, 4, 5}, 0.0f);
    ExpectVec(*c.body.GetScaledPosition(&p), {3, 4, 5}, 0.0f);
    c.tip.SetLocalPosition(7, 8, 9);
    ExpectVec(Row(c.tip, 3), {7, 8, 9}, 0.0f);
}

TEST(Object3D, NodesShrunkToNothingKeepTheirPlace) {
    // Scale 0 anywhere above the node (or on it, for MoveLocal) would divide by zero.
    struct Case {
        const char* name;
        float partScale, tipScale;
        // Lambdas without captures convert to plain function pointers, so the table needs no
        // std::function.
        void (*move)(Object3D& tip);
    } cases[] = {
        {"SetPosition under a parent of scale 0", 0.0f, 1.0f, [](Object3D& t) { t.SetPosition(1, 2, 3); }},
        {"SetPosition at the origin under scale 0", 0.0f, 1.0f, [](Object3D& t) { t.SetPosition(0, 0, 0); }},
        {"MoveLocal on a node of scale 0", 2.0f, 0.0f, [](Object3D& t) { t.MoveLocal(1, 2, 3); }},
        {"MoveLocal by nothing on a node of scale 0", 2.0f, 0.0f, [](Object3D& t) { t.MoveLocal(0, 0, 0); }},
    };
    // The moves by zero stand beside the others because 0 / 0 gives NaN where 1 / 0 gives
    // infinity.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        chain.part.SetScale(c.partScale);
        chain.tip.SetScale(c.tipScale);
        // Set last and straight into the position row, without a division, so the starting place
        // is known even under a scale of 0.
        chain.tip.SetLocalPosition(4, 5, 6);
        D3DXMATRIX before = chain.tip.local;
        c.move(chain.tip);
        // An exact comparison also catches NaN, which is unequal even to itself.
        EXPECT_EQ(chain.tip.local, before);
    }
    // Where the scale is not 0 both still move the node.
    Chain chain;
    chain.tip.SetScale(0.5f);
    chain.tip.MoveLocal(1, 0, 0);
    // MoveLocal goes 1 along the X axis brought back to unit length, so the node's own scale of
    // 0.5 cancels out: (0, 0, 1) becomes (1, 0, 1).
    ExpectVec(Row(chain.tip, 3), {1, 0, 1});
    chain.tip.SetPosition(8, 0, 0);
    // 8 divided by the parent's world scale of 4; the node's own 0.5 does not enter.
    ExpectVec(Row(chain.tip, 3), {2, 0, 0});
}

TEST(Object3D, ScalingKeepsThePositionRow) {
    Object3D n;
    n.RotateY(0.3f);
    n.RotateX(-0.8f);
    n.SetLocalPosition(5, 6, 7);
    D3DXMATRIX before = n.local;
    n.SetScale(2.0f);
    ExpectVec(Row(n, 3), {5, 6, 7}, 0.0f);
    // Growing from scale 1 to 2 multiplies the three axis rows by new / old = 2 and leaves row 3
    // out. Setting 1 again below halves them and gives the first matrix back within rounding.
    ExpectVec(Row(n, 0), D3DXVECTOR3(before._11, before._12, before._13) * 2.0f);
    ExpectFrame(n, 2.0f);
    n.SetScale(1.0f);
    ExpectMatrix(n.local, before);
    EXPECT_EQ(n.scale, 1.0f);

    // SetScale3 stretches the unit axes and keeps the old scale field.
    Object3D s;
    s.SetScale(3.0f);
    s.SetScale3(1, 2, 1);
    EXPECT_EQ(s.scale, 3.0f);
    ExpectVec(Row(s, 0), {1, 0, 0});
    ExpectVec(Row(s, 1), {0, 2, 0});
    ExpectVec(Row(s, 2), {0, 0, 1});
    // A later SetScale multiplies relative to that old value: 6 / 3 = 2.
    s.SetScale(6.0f);
    ExpectVec(Row(s, 1), {0, 4, 0});
    ExpectVec(Row(s, 0), {2, 0, 0});

    // Grown from nothing, a node gets clean axes instead of NaN.
    Object3D z;
    z.SetLocalPosition(1, 2, 3);
    z.SetScale(0.0f);
    z.SetScale(2.0f);
    // With an old scale of 0 there is no new / old factor, and the axes hold no direction to
    // recover. They are rebuilt as unmodified unit axes times 2, while the position row survives.
    EXPECT_EQ(z.local, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1));

    Object3D m;
    m.SetScale(5.0f);
    D3DXMATRIX given(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 4, 4, 1);
    m.SetMatrix(&given);
    EXPECT_EQ(m.local, given);
    // SetMatrix resets the scale field whatever the matrix holds. If the old 5 stayed, a later
    // SetScale(10) would apply a factor of 2 instead of 10.
    EXPECT_EQ(m.scale, 1.0f);
    D3DXMATRIX copy;
    EXPECT_EQ(*m.GetMatrix(&copy), given);
}

TEST(Object3D, TurnsAboutOwnAxesAndAboutTheParent) {
    struct Case {
        const char* name;
        void (*turn)(Object3D&);
        // Both are expectations for a node that starts at scale 2, at (0, 0, 5), with Z axis (0,
        // 0, 2). Turns about the node's own axes leave the position alone, turns about the parent
        // swing it round the parent's origin. The axis of length 3 given to RotateAxis has the
        // same effect as RotateX, so its length doesn't matter.
        D3DXVECTOR3 position, axisZ;
    } cases[] = {
        {"RotateX keeps the position", [](Object3D& n) { n.RotateX(kHalfPi); }, {0, 0, 5}, {0, -2, 0}},
        {"RotateY keeps the position", [](Object3D& n) { n.RotateY(kHalfPi); }, {0, 0, 5}, {2, 0, 0}},
        {"RotateZ leaves Z alone", [](Object3D& n) { n.RotateZ(kHalfPi); }, {0, 0, 5}, {0, 0, 2}},
        {"RotateAxis about own X", [](Object3D& n) { n.RotateAxis(D3DXVECTOR3(3, 0, 0), kHalfPi); },
         {0, 0, 5}, {0, -2, 0}},
        {"RotateXAboutParent moves the node", [](Object3D& n) { n.RotateXAboutParent(kHalfPi); },
         {0, -5, 0}, {0, -2, 0}},
        {"RotateYAboutParent moves the node", [](Object3D& n) { n.RotateYAboutParent(kHalfPi); },
         {5, 0, 0}, {2, 0, 0}},
        {"MoveLocal goes in world units along own axes", [](Object3D& n) { n.MoveLocal(1, 2, 3); },
         {1, 2, 8}, {0, 0, 2}},
        {"MoveLocal after a turn follows the turned axes",
         [](Object3D& n) {
             n.RotateY(kHalfPi);
             // After the turn the node's Z points along +X, so the step leads from (0, 0, 5) to
             // (1, 0, 5). The scale of 2 does not double it.
             n.MoveLocal(0, 0, 1);
         },
         {1, 0, 5}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object3D n;
        n.SetScale(2.0f);
        n.SetLocalPosition(0, 0, 5);
        c.turn(n);
        ExpectVec(Row(n, 3), c.position);
        ExpectVec(Row(n, 2), c.axisZ);
        ExpectFrame(n, 2.0f);
    }
    // The axis of RotateAxis is in the node's own frame.
    Object3D n;
    n.RotateY(kHalfPi);
    n.RotateAxis(D3DXVECTOR3(0, 0, 1), kHalfPi);
    // The node's own Z already lies on world +X, so turning about it carries Y to world +Z. Had
    // the axis been taken in the parent's frame, Y would have ended at -X and Z at +Y.
    ExpectVec(Row(n, 1), {0, 0, 1});
    ExpectVec(Row(n, 2), {1, 0, 0});
}

TEST(Object3D, SetOrientationBuildsAValidFrame) {
    struct Case {
        const char* name;
        // The inputs need not be of unit length or at right angles; the last three columns are the
        // resulting axes before the scale of 3 is applied.
        D3DXVECTOR3 forward, up, axisX, axisY, axisZ;
    } cases[] = {
        {"plain", {0, 0, 5}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"along +X", {3, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"up is re-orthogonalised", {0, 0, 1}, {0, 1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // Up nudged to z -0.000001: the frame stays valid.
        {"straight up", {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        // Nudged to +0.000001.
        {"straight down", {0, -2, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object3D n;
        n.SetScale(3.0f);
        // The earlier pitch must vanish without trace: SetOrientation replaces the axes, and just
        // scale and position carry over.
        n.RotateX(0.7f);
        n.SetLocalPosition(1, 2, 3);
        n.SetOrientation(c.forward, c.up);
        ExpectVec(Row(n, 0), c.axisX * 3.0f);
        ExpectVec(Row(n, 1), c.axisY * 3.0f);
        ExpectVec(Row(n, 2), c.axisZ * 3.0f);
        ExpectVec(Row(n, 3), {1, 2, 3}, 0.0f);
        ExpectFrame(n, 3.0f);
        EXPECT_EQ(n.scale, 3.0f);
    }

    // SetOrientationUp keeps up and bends forward instead.
    Object3D u;
    // Here up wins: the part of (0, 1, 1) that lies along up is taken out and forward becomes (0,
    // 0, 1). In the table above it was up, (0, 1, -1), that gave way to forward.
    u.SetOrientationUp(D3DXVECTOR3(0, 1, 1), D3DXVECTOR3(0, 2, 0));
    ExpectVec(Row(u, 1), {0, 1, 0});
    ExpectVec(Row(u, 2), {0, 0, 1});
    ExpectFrame(u, 1.0f);
}

TEST(Object3D, OrientationFromWorldDirections) {
    Chain c;
    // The directions are given in world space and have to be brought into the body's frame before
    // they are stored. The body is turned 90 degrees about Y, so world -Z is its X axis, and the
    // part's own Z row becomes (2, 0, 0).
    c.part.SetOrientationWorld(D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(0, 1, 0));
    D3DXVECTOR3 z, y;
    ExpectVec(Unit(*c.part.GetWorldAxisZ(&z)), {0, 0, -1});
    ExpectVec(Unit(*c.part.GetWorldAxisY(&y)), {0, 1, 0});
    ExpectFrame(c.part, 2.0f);
    // Without a parent the world frame is the parent frame.
    Object3D n;
    n.SetOrientationWorld(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0));
    ExpectVec(Row(n, 2), {1, 0, 0});
}

TEST(Object3D, QuaternionsGetAndSet) {
    Object3D n;
    n.SetScale(3.0f);
    n.RotateY(0.5f);
    n.RotateX(0.25f);
    n.SetLocalPosition(1, 2, 3);
    D3DXMATRIX before = n.local;
    D3DXQUATERNION q;
    EXPECT_EQ(n.GetQuaternion(&q), &q);
    // A quaternion carries no scale, so the getter must take the 3 out of the axes. The byte
    // comparison shows that it does so without writing to the node, down to the sign of a zero.
    EXPECT_EQ(memcmp(&before, &n.local, sizeof before), 0);
    EXPECT_EQ(n.scale, 3.0f);

    Object3D m;
    m.SetScale(3.0f);
    m.SetLocalPosition(1, 2, 3);
    // Setting the quaternion puts the node's own scale back on the axes and keeps the position
    // row, so both nodes end with the same matrix.
    m.SetQuaternion(q);
    ExpectMatrix(m.local, before);
    ExpectFrame(m, 3.0f);

    D3DXQUATERNION turn;
    D3DXVECTOR3 axis(0, 1, 0);
    D3DXQuaternionRotationAxis(&turn, &axis, kHalfPi);
    // A second call replaces the orientation instead of adding to it: Z lands exactly on the
    // quarter turn, at 3 along +X.
    m.SetQuaternion(turn);
    ExpectVec(Row(m, 2), {3, 0, 0});
    ExpectVec(Row(m, 3), {1, 2, 3}, 0.0f);
}

TEST(Object3D, LookAtTurnsTheZAxisToThePoint) {
    Object3D n;
    n.SetScale(2.0f);
    n.SetLocalPosition(1, 0, 1);
    n.LookAt(1, 3, 5);
    // From (1, 0, 1) to (1, 3, 5) the offset is (0, 3, 4) with length 5, so Z is (0, 0.6, 0.8)
    // times the scale of 2.
    ExpectVec(Row(n, 2), Unit(D3DXVECTOR3(0, 3, 4)) * 2.0f);
    ExpectFrame(n, 2.0f);
    EXPECT_NEAR(Row(n, 0).y, 0.0f, 1e-6f);  // no roll: right stays horizontal

    // Straight above or below (horizontal distance under 0.0001): nothing changes.
    D3DXMATRIX before = n.local;
    // Straight up leaves no horizontal direction from which to derive the right axis, so the node
    // keeps its matrix. The second point is 0.00005 off to the side, still under the limit.
    n.LookAt(1, 10, 1);
    EXPECT_EQ(n.local, before);
    n.LookAt(1.00005f, -10, 1);
    EXPECT_EQ(n.local, before);

    // With a parent the direction goes into the parent's frame, and world Z points at it.
    Chain c;
    // The tip sits at world (14, 2, 0), so this point lies along world -Z from it, although its
    // parents are turned by 90 degrees.
    c.tip.LookAt(14, 2, -10);
    D3DXVECTOR3 z;
    ExpectVec(Unit(*c.tip.GetWorldAxisZ(&z)), {0, 0, -1});
    ExpectFrame(c.tip, 1.0f);
}

TEST(Object3D, FaceCameraYaw) {
    struct Case {
        const char* name;
        D3DXVECTOR3 eye;
        // An x offset of 0 or -0.00009 leaves the node as it is, while +0.00005 already turns it,
        // so the dead band lies on one side of zero.
        bool turns;
    } cases[] = {
        {"camera on +X", {10, 5, 0}, true},
        {"camera on -X, behind", {-10, 0, -10}, true},
        {"camera ahead along Z", {0, 0, 10}, false},
        {"camera behind along Z", {0, 0, -10}, false},
        {"just inside the dead band", {-0.00009f, 0, -10}, false},
        {"just right of the node", {0.00005f, 0, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewLookAt(c.eye, D3DXVECTOR3(0, 0, 0.5f), D3DXVECTOR3(0, 1, 0));
        Object3D n;
        n.SetScale(2.0f);
        n.RotateX(0.4f);  // a pitch that the turn discards
        n.SetLocalPosition(0, 0, 0);
        D3DXMATRIX before = n.local;
        D3DXVECTOR3 eye;
        // The expected direction uses the eye point as the view reports it, so rounding in the
        // view itself can't fail the test.
        GetViewEyePoint(&eye);
        n.FaceCameraYaw();
        if (!c.turns) {
            // Unturned means untouched: even the pitch of 0.4 stays in place.
            EXPECT_EQ(n.local, before);
            continue;
        }
        // The camera's height is dropped. For the eye (10, 5, 0) the Z axis becomes (2, 0, 0) and
        // Y stands upright again.
        ExpectVec(Row(n, 2), Unit(D3DXVECTOR3(eye.x, 0, eye.z)) * 2.0f, 1e-4f);
        ExpectVec(Row(n, 1), {0, 2, 0}, 1e-4f);
        ExpectVec(Row(n, 3), {0, 0, 0}, 0.0f);
        ExpectFrame(n, 2.0f);
    }
}

TEST(Object3D, FaceCameraRollTurnsTheYAxisToTheCamera) {
    const D3DXVECTOR3 eyes[] = {{5, 0, 0}, {-5, 0, 0}, {3, 4, 2}, {-2, -6, 3}, {1, 9, -3}};
    const D3DXVECTOR3 forwards[] = {{0, 0, 1}, {1, 0.5f, 1}, {-1, -0.3f, 0.2f}};
    for (const D3DXVECTOR3& f : forwards) {
        for (const D3DXVECTOR3& e : eyes) {
            SCOPED_TRACE(testing::Message() << "forward " << f.x << "," << f.y << "," << f.z << " eye " << e.x << ","
                                            << e.y << "," << e.z);
            // Every camera looks along +Z, so the cases differ in the camera's place, which is
            // what the roll has to follow.
            D3DXVECTOR3 at = e + D3DXVECTOR3(0, 0, 1);
            ViewLookAt(e, at, D3DXVECTOR3(0, 1, 0));
            Object3D n;
            n.SetLocalPosition(0.5f, 0.5f, 0.5f);
            n.SetOrientation(f, D3DXVECTOR3(0, 1, 0));
            n.FaceCameraRoll();
            // The camera's offset across the forward axis is where Y now points.
            D3DXVECTOR3 d = e - D3DXVECTOR3(0.5f, 0.5f, 0.5f), fz = Unit(f);
            // Taking out the part along the unit forward axis leaves the sideways offset. For
            // forward (0, 0, 1) and eye (5, 0, 0), d is (4.5, -0.5, -0.5) and across is (4.5,
            // -0.5, 0). A roll can reach that direction without moving Z.
            D3DXVECTOR3 across = d - fz * D3DXVec3Dot(&d, &fz);
            ExpectVec(Unit(Row(n, 1)), Unit(across), 1e-4f);
            ExpectVec(Row(n, 2), fz, 1e-5f);
        }
    }
    // The camera straight ahead gives no turn.
    ViewLookAt(D3DXVECTOR3(0, 0, 10), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    Object3D n;
    // The offset (0, 0, 10) lies wholly along forward, so nothing is left across it to aim Y at.
    n.FaceCameraRoll();
    ExpectVec(Row(n, 1), {0, 1, 0});
}

TEST(Object3D, BoundingSphereUsesTheNodesOwnScale) {
    Mesh mesh;
    mesh.sphereCentre = D3DXVECTOR3(0, 1, 0);
    mesh.sphereRadius = 2.0f;
    Chain c;
    c.part.mesh = &mesh;
    D3DXVECTOR3 centre;
    float radius = 0;
    c.part.GetBoundingSphere(&centre, &radius);
    // World position (10, 2, 0) plus the centre as it is; radius times the part's 2, not 4.
    ExpectVec(centre, {10, 3, 0});
    EXPECT_EQ(radius, 4.0f);
    c.tip.GetBoundingSphere(&centre, &radius);
    // Without a mesh the sphere shrinks to the node's world position with radius 0, and the values
    // from the call before are overwritten.
    ExpectVec(centre, {14, 2, 0});
    EXPECT_EQ(radius, 0.0f);
}

TEST(Object3D, InViewScalesTheSphereByTheWorldScale) {
    // No app runs in this test, so the screen size and the view are set by hand before the frustum
    // is built from them.
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    ViewLookAt(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    UpdateViewFrustum();
    Mesh mesh;
    mesh.sphereCentre = D3DXVECTOR3(0, 0, 1);
    mesh.sphereRadius = 1.0f;
    Object3D parent, n;
    n.mesh = &mesh;
    n.parent = &parent;
    // 10 behind the camera; the sphere reaches forward to -10 + 3 s.
    n.SetLocalPosition(0, 0, -10);
    // At world scale 1 the centre offset of 1 and the radius of 1 reach from -10 to -8, still
    // behind the camera.
    EXPECT_EQ(n.IsInView(100), 0);
    parent.SetScale(3.0f);
    // Divided by the parent's scale of 3, so that the node stays at world z -10 and just the size
    // of the sphere changes.
    n.SetLocalPosition(0, 0, -10.0f / 3.0f);
    EXPECT_EQ(n.IsInView(100), 0);  // offset 3, radius 3: reaches -4
    n.SetScale(2.0f);               // world scale 6: offset 6, radius 6, reaches +2
    EXPECT_EQ(n.IsInView(100), 1);
    EXPECT_EQ(n.IsInView(-20), 0);  // beyond a far distance behind the camera
    Object3D bare;
    // A node without a mesh counts as out of view.
    EXPECT_EQ(bare.IsInView(100), 0);
}

class Object3DDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        rec = RecordingDevice::Current();
        ASSERT_NE(rec, nullptr);
        ASSERT_TRUE(BuildCpuMesh(&mesh, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}));
        parent.SetLocalPosition(0, 5, 0);
        node.Attach(&mesh, 1, 0, 0, 2.0f);
        node.parent = &parent;
        // Drops whatever the start of the app and the building of the mesh recorded, so the tests
        // can count draws from zero.
        rec->ClearRecord();
    }
    // Worked out afresh on each call, so it follows later changes to the node or its parent.
    D3DXMATRIX Expected() {
        D3DXMATRIX w;
        return *node.GetWorldMatrix(&w);
    }

    TempProgramFolder folder;
    HeadlessApp app{RenderBackend::Recording};
    RecordingDevice* rec = nullptr;
    // Declared after the app, so mesh and nodes are destroyed while the app still exists.
    Mesh mesh;
    Object3D parent, node;
};

TEST_F(Object3DDrawTest, InvisibleOrMeshlessNodesDrawNothing) {
    Object3D fresh;
    fresh.Draw();
    fresh.mesh = &mesh;
    fresh.Draw();  // still invisible until attached
    node.visible = 0;
    node.Draw();
    node.DrawWithTexture();
    node.DrawTranslucent();
    node.DrawWithMatrix(&g_IdentityMatrix);
    // Checks the calls and not just the draws: a skipped node must not even change a device state.
    EXPECT_TRUE(rec->calls.empty());
    fresh.Attach(&mesh, 0, 0, 0, 1);
    fresh.Draw();
    EXPECT_EQ(rec->draws.size(), 1u);
}

TEST_F(Object3DDrawTest, DrawsAtTheWorldMatrix) {
    node.Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    ExpectMatrix(D3DXMATRIX(rec->draws[0].world), Expected());
    // The node's own y is 0, so the height of 5 can come just from the parent.
    EXPECT_EQ(rec->draws[0].world._42, 5.0f);
    EXPECT_EQ(rec->draws[0].material.Diffuse.r, 1.0f);
    // Without a parent the local matrix itself.
    node.parent = nullptr;
    node.Draw();
    ASSERT_EQ(rec->draws.size(), 2u);
    // With no parent there is no multiplication and no rounding, so the comparison can be exact.
    EXPECT_EQ(D3DXMATRIX(rec->draws[1].world), node.local);
}

TEST_F(Object3DDrawTest, DrawVariantsTakeAlphaAndShadowMaterial) {
    // No override texture: drawn untextured.
    node.DrawWithTexture();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].texture, nullptr);
    ExpectMatrix(D3DXMATRIX(rec->draws[0].world), Expected());

    node.SetAlpha(0.3f);
    node.DrawTranslucent();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[1].material.Diffuse.a, 0.3f);
    ExpectMatrix(D3DXMATRIX(rec->draws[1].world), Expected());

    EXPECT_EQ(g_ShadowMaterial.Diffuse.a, 0.5f);
    EXPECT_EQ(g_ShadowMaterial.Diffuse.r, 0.0f);
    EXPECT_EQ(g_ShadowMaterial.Power, 0.0f);
    SetShadowColor(0.1f, 0.2f, 0.3f, 0.4f);
    D3DXMATRIX flatten;
    // A scale of 0 in y presses the node onto the ground. It is applied after the world matrix, so
    // the height of 5 that comes from the parent is flattened too.
    D3DXMatrixScaling(&flatten, 1, 0, 1);
    node.DrawWithMatrix(&flatten);
    ASSERT_EQ(rec->draws.size(), 3u);
    ExpectMatrix(D3DXMATRIX(rec->draws[2].world), Expected() * flatten);
    EXPECT_EQ(rec->draws[2].world._42, 0.0f);
    EXPECT_EQ(rec->draws[2].material.Diffuse.g, 0.2f);
    EXPECT_EQ(rec->draws[2].material.Diffuse.a, 0.4f);
    EXPECT_EQ(rec->draws[2].texture, nullptr);
    // The shadow material is a global that outlives the test; putting it back keeps the check of
    // its starting colour above true when tests run again in the same process.
    SetShadowColor(0, 0, 0, 0.5f);
}

TEST_F(Object3DDrawTest, AShadowWhollyOnTheCutSideOfAClipPlaneIsNotDrawn) {
    // The mesh's box (0, 0, 0)-(1, 1, 0) placed by the node spans x 1 to 3, y 5 to 7; flattened, y 0.
    D3DXMATRIX flatten;
    D3DXMatrixScaling(&flatten, 1, 0, 1);
    struct Case {
        const char* name;
        // The planes apply after the flattening. For y - 1 >= 0 the box at height 5 to 7 would be
        // kept, but flattened to 0 it gives -1 and is cut away.
        std::vector<D3DXPLANE> planes;  // a point p is kept when a p.x + b p.y + c p.z + d >= 0
        bool drawn;
    } cases[] = {
        {"kept whole", {{1, 0, 0, 100}}, true},
        {"cut away", {{1, 0, 0, -10}}, false},
        {"cut across", {{1, 0, 0, -2}}, true},
        {"touching the cut", {{1, 0, 0, -3}}, true},
        {"within rounding of the cut", {{1, 0, 0, -3.000001f}}, true},
        {"a second plane cuts it away", {{1, 0, 0, 100}, {0, 0, -1, -1}}, false},
        {"the flattened height decides", {{0, 1, 0, -1}}, false},
        {"behind every plane but none alone", {{1, 0, 0, -2}, {-1, 0, 0, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->ClearRecord();
        // The draw is dropped when a single plane has the whole box on its cut side. For x - 10
        // the best corner gives 3 - 10 = -7, so nothing is drawn; for x - 2 it gives 1, so the
        // mesh is drawn. Planes are not combined: x >= 2 with x <= 2 leaves just a line, yet each
        // keeps a corner and the draw stays.
        node.DrawWithMatrixClipped(&flatten, c.planes.data(), (int)c.planes.size());
        EXPECT_EQ(rec->draws.size(), c.drawn ? 1u : 0u);
        if (c.drawn && !rec->draws.empty()) ExpectMatrix(D3DXMATRIX(rec->draws[0].world), Expected() * flatten);
    }
}

TEST_F(Object3DDrawTest, OverrideTextureReplacesTheMeshTextures) {
    // The word override is special just after a member function's declarator, so it may name a
    // variable here.
    Texture override;
    ASSERT_EQ(g_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &override.texture), D3D_OK);
    node.overrideTexture = &override;
    node.DrawWithTexture();
    node.Draw();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[0].texture, override.texture);
    ExpectMatrix(D3DXMATRIX(rec->draws[0].world), Expected());
    // The plain draw keeps the mesh's own (here no) texture.
    EXPECT_EQ(rec->draws[1].texture, nullptr);
}
