/*
 * Checks the D3DX-style vector, matrix, quaternion and plane functions against hand-worked values
 * or against a second route to the same result. Small helpers wrap the pointer-output calls so
 * that they return by value and can be nested inside table rows and expectations. Many tests walk
 * a table of named cases, with SCOPED_TRACE putting the case into the failure message. Rotations
 * are mostly compared as matrices, because two quaternions of opposite sign mean the same turn.
 * The tests share no mutable state, so they can run in any order.
 */
#include "platform/render/d3dx_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Absolute tolerance for values of ordinary size. Results far from 1, such as the inverse of a
// tiny scale, need a relative check instead.
const float kEps = 1e-5f;
// A quarter turn, 90 degrees in radians. It carries unit axes onto one another, so the expected
// vectors are whole numbers.
const float kQuarter = D3DX_PI * 0.5f;

void ExpectVec(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float eps = kEps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

void ExpectMatrix(const D3DXMATRIX& got, const D3DXMATRIX& want, float eps = kEps) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], eps) << "row " << r << " col " << c;
}

// A NaN or an infinity in one element is enough to fail. This suits degenerate input, where the
// exact values matter less than their being usable.
bool AllFinite(const D3DXMATRIX& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c])) return false;
    return true;
}

D3DXMATRIX FromQuaternion(const D3DXQUATERNION& q) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

// The axis need not have unit length, and callers also pass a zero axis on purpose.
D3DXQUATERNION AxisQuaternion(float x, float y, float z, float angle) {
    D3DXVECTOR3 axis(x, y, z);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

D3DXMATRIX AxisMatrix(float x, float y, float z, float angle) {
    D3DXVECTOR3 axis(x, y, z);
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &axis, angle);
    return m;
}

// Transforms v as a point, with w = 1, and divides by the resulting w. Projection and shadow
// matrices depend on that division; for rotations and translations w stays 1 and it changes
// nothing.
D3DXVECTOR3 Coord(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 r;
    D3DXVec3TransformCoord(&r, &v, &m);
    return r;
}

}  // namespace

// Left-handed turns of the unit axes: each rotation is checked on a vector whose image is known.
TEST(D3DXMath, RotationsTurnKnownVectors) {
    D3DXMATRIX rx, ry, rz;
    D3DXMatrixRotationX(&rx, kQuarter);
    D3DXMatrixRotationY(&ry, kQuarter);
    D3DXMatrixRotationZ(&rz, kQuarter);
    // The vectors in and out are the input and its image under m. The diagonal case turns by 120
    // degrees about (1,1,1), which carries X to Y, Y to Z and Z to X.
    struct Case {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 in, out;
    } cases[] = {
        {"X turns +Y to +Z", rx, {0, 1, 0}, {0, 0, 1}},
        {"X turns +Z to -Y", rx, {0, 0, 1}, {0, -1, 0}},
        {"Y turns +Z to +X", ry, {0, 0, 1}, {1, 0, 0}},
        {"Y turns +X to -Z", ry, {1, 0, 0}, {0, 0, -1}},
        {"Z turns +X to +Y", rz, {1, 0, 0}, {0, 1, 0}},
        {"axis X matches RotationX", AxisMatrix(3, 0, 0, kQuarter), {0, 1, 0}, {0, 0, 1}},
        {"unnormalised axis Z", AxisMatrix(0, 0, 2, kQuarter), {1, 0, 0}, {0, 1, 0}},
        {"diagonal axis cycles the axes", AxisMatrix(1, 1, 1, 2.0f * D3DX_PI / 3.0f), {1, 0, 0}, {0, 1, 0}},
        {"zero axis leaves vectors alone", AxisMatrix(0, 0, 0, 1.0f), {1, 2, 3}, {1, 2, 3}},
        {"quaternion of X", FromQuaternion(AxisQuaternion(1, 0, 0, kQuarter)), {0, 1, 0}, {0, 0, 1}},
        {"quaternion of Y", FromQuaternion(AxisQuaternion(0, 1, 0, kQuarter)), {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 r;
        // A pure rotation has no translation and leaves w at 1, so the direction and the point
        // transform must agree on the same image.
        D3DXVec3TransformNormal(&r, &c.in, &c.m);
        ExpectVec(r, c.out);
        ExpectVec(Coord(c.in, c.m), c.out);
    }
}

TEST(D3DXMath, ProductsApplyTheLeftMatrixFirst) {
    D3DXMATRIX s, t, st, ts;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixMultiply(&st, &s, &t);
    D3DXMatrixMultiply(&ts, &t, &s);
    // Scaling first gives 1 * 2 + 1 = 3, translating first gives (1 + 1) * 2 = 4. Swapped operands
    // would therefore show up here.
    ExpectVec(Coord({1, 0, 0}, st), {3, 0, 0});
    ExpectVec(Coord({1, 0, 0}, ts), {4, 0, 0});
    ExpectMatrix(s * t, st);
    // The output may alias an input.
    D3DXMATRIX a = s;
    // An implementation that wrote elements straight into the output would read its own
    // half-finished results here.
    D3DXMatrixMultiply(&a, &a, &t);
    ExpectMatrix(a, st);

    // Yaw-pitch-roll is roll, then pitch, then yaw.
    D3DXMATRIX ypr, rz, rx, ry;
    // The arguments come as yaw about Y, pitch about X, roll about Z, the reverse of the order in
    // which the turns are applied. Three different angles expose a swapped pair.
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, -0.7f, 1.1f);
    D3DXMatrixRotationZ(&rz, 1.1f);
    D3DXMatrixRotationX(&rx, -0.7f);
    D3DXMatrixRotationY(&ry, 0.3f);
    ExpectMatrix(ypr, rz * rx * ry);
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, 0.3f, -0.7f, 1.1f);
    ExpectMatrix(FromQuaternion(q), ypr);
}

TEST(D3DXMath, TransformsTreatTranslationAndWAsPublished) {
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 5, 6, 7);
    D3DXVECTOR3 v(1, 2, 3), n;
    // A normal transform leaves out the translation row, while the point transform below adds it:
    // (1+5, 2+6, 3+7) = (6, 8, 10).
    D3DXVec3TransformNormal(&n, &v, &t);
    ExpectVec(n, {1, 2, 3});
    ExpectVec(Coord(v, t), {6, 8, 10});
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, &v, &t);
    EXPECT_EQ(h, D3DXVECTOR4(6, 8, 10, 1));
    // With w = 0 the translation is multiplied away, so the four-component transform treats the
    // vector as a direction.
    D3DXVECTOR4 dir(1, 2, 3, 0), dirOut;
    D3DXVec4Transform(&dirOut, &dir, &t);
    EXPECT_EQ(dirOut, D3DXVECTOR4(1, 2, 3, 0));

    // The perspective divide puts the near plane at depth 0 and the far plane at depth 1.
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, kQuarter, 4.0f / 3.0f, 1.0f, 100.0f);
    EXPECT_NEAR(Coord({0, 0, 1}, p).z, 0.0f, kEps);
    EXPECT_NEAR(Coord({0, 0, 100}, p).z, 1.0f, kEps);
    // A point on the top edge of a 90 degree view lands on y = 1.
    EXPECT_NEAR(Coord({0, 10, 10}, p).y, 1.0f, kEps);
    D3DXMATRIX pw;
    // Here the view is given by its width and height on the near plane. A 2 by 2 window reaches
    // from -1 to 1, so the point (1, 1, 1) is its top right corner at depth 0.
    D3DXMatrixPerspectiveLH(&pw, 2.0f, 2.0f, 1.0f, 100.0f);
    ExpectVec(Coord({1, 1, 1}, pw), {1, 1, 0});

    D3DXMATRIX o;
    // Bottom is 480 and top is 0, which makes y grow downwards as on a screen: the origin maps to
    // the top left corner (-1, 1).
    D3DXMatrixOrthoOffCenterLH(&o, 0, 640, 480, 0, 0, 1);
    ExpectVec(Coord({0, 0, 0}, o), {-1, 1, 0});
    ExpectVec(Coord({640, 480, 1}, o), {1, -1, 1});
    // The centred form spans half the size each way, so 320 maps to 1 and -240 to -1. Depth is (6
    // - 1) / (11 - 1) = 0.5.
    D3DXMatrixOrthoLH(&o, 640, 480, 1, 11);
    ExpectVec(Coord({320, -240, 6}, o), {1, -1, 0.5f});
}

TEST(D3DXMath, LookAtPutsTheEyeAtTheOriginLookingDownZ) {
    // A point given in world space must land on view after the transform. With the eye on +X the
    // forward axis is -X, and up cross forward, (0,1,0) x (-1,0,0), gives +Z as right.
    struct Case {
        const char* name;
        D3DXVECTOR3 eye, at, up, world, view;
    } cases[] = {
        {"eye behind the origin: the target", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5}},
        {"eye behind the origin: right", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {1, 0, -5}, {1, 0, 0}},
        {"eye on +X: the eye", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {5, 0, 0}, {0, 0, 0}},
        {"eye on +X: the target", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5}},
        {"eye on +X: right is +Z", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {5, 0, 1}, {1, 0, 0}},
        {"eye on +X: up stays up", {5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {5, 2, 0}, {0, 2, 0}},
        {"tilted up vector is made orthogonal", {0, 0, -5}, {0, 0, 0}, {0, 1, -1}, {0, 1, -5}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX v;
        D3DXMatrixLookAtLH(&v, &c.eye, &c.at, &c.up);
        ExpectVec(Coord(c.world, v), c.view);
        // A view matrix is affine, so these elements are compared exactly: they must leave w at 1
        // for the later projection.
        EXPECT_EQ(v._14, 0.0f);
        EXPECT_EQ(v._44, 1.0f);
    }
}

TEST(D3DXMath, InverseOfKnownAndSingularMatrices) {
    D3DXMATRIX s, t, r, m, inv;
    D3DXMatrixScaling(&s, 2, 4, 0.5f);
    D3DXMatrixTranslation(&t, 3, -1, 7);
    D3DXMatrixRotationY(&r, 0.6f);
    m = s * r * t;
    float det = 0.0f;
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
    // The determinant is the product of the scales, 2 * 4 * 0.5 = 4, as rotation and translation
    // each contribute a factor of 1.
    EXPECT_NEAR(det, 4.0f, 1e-4f);
    EXPECT_NEAR(D3DXMatrixDeterminant(&m), 4.0f, 1e-4f);
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    // Multiplying from both sides catches an inverse with its factors in the wrong order.
    ExpectMatrix(m * inv, id);
    ExpectMatrix(inv * m, id);
    D3DXMatrixTranslation(&t, 3, -1, 7);
    // The determinant output is optional. Undoing the translation brings its own offset back to
    // the origin.
    D3DXMatrixInverse(&inv, nullptr, &t);
    ExpectVec(Coord({3, -1, 7}, inv), {0, 0, 0});

    // A flattening matrix has no inverse: the call fails and leaves the output alone.
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    D3DXMATRIX out = id;
    // A starting value other than zero proves that the failing call still writes the determinant,
    // although it leaves the matrix untouched.
    det = 5.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &flat), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(out, id);
    D3DXMATRIX zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &zero), nullptr);
    EXPECT_EQ(out, id);

    // A node scaled by 1e-13: the determinant 1e-39 is not zero, but its reciprocal is infinite.
    // Scaled only a little less, the inverse is still finite and exact enough to use.
    struct Tiny {
        // The determinant is the cube of the scale. For 1e-20 that is 1e-60, which a float can
        // only hold as zero; for 1e-12 it is 1e-36, whose reciprocal 1e36 still fits below the
        // float limit of about 3.4e38.
        float scale;
        bool invertible;
    } tiny[] = {{1e-13f, false}, {1e-20f, false}, {1e-12f, true}, {1e-6f, true}};
    for (const Tiny& c : tiny) {
        SCOPED_TRACE(c.scale);
        D3DXMATRIX small;
        D3DXMatrixScaling(&small, c.scale, c.scale, c.scale);
        // The translation brings large terms into the inverse as well: at scale 1e-12 its fourth
        // row holds about -1e12, which AllFinite then covers.
        small._41 = 1.0f;
        // Refilled for each case, so that a failing call which wrote to the output cannot go
        // unnoticed.
        out = id;
        D3DXMATRIX* got = D3DXMatrixInverse(&out, nullptr, &small);
        if (!c.invertible) {
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(out, id);
            continue;
        }
        ASSERT_EQ(got, &out);
        EXPECT_TRUE(AllFinite(out));
        // The element itself is about 1e12 for the smallest invertible scale, so it is multiplied
        // back to 1 to make the tolerance a relative one.
        EXPECT_NEAR(out._11 * c.scale, 1.0f, 1e-4f);
    }

    D3DXMATRIX tr;
    D3DXMatrixTranspose(&tr, &t);
    EXPECT_EQ(tr._14, 3.0f);
    EXPECT_EQ(tr._41, 0.0f);
}

TEST(D3DXMath, DegenerateVectorsNormalizeToAFallback) {
    // The outputs start out non-zero, so the fallback must really be written and not merely left
    // over.
    D3DXVECTOR3 z(0, 0, 0), n(1, 1, 1);
    D3DXVec3Normalize(&n, &z);
    EXPECT_EQ(n, D3DXVECTOR3(0, 0, 0));
    D3DXVECTOR2 z2(0, 0), n2(1, 1);
    D3DXVec2Normalize(&n2, &z2);
    EXPECT_EQ(n2, D3DXVECTOR2(0, 0));
    D3DXQUATERNION zq(0, 0, 0, 0), nq(1, 1, 1, 1);
    // A zero quaternion (an all-zero pose row) is no turn at all.
    D3DXQuaternionNormalize(&nq, &zq);
    EXPECT_EQ(nq, D3DXQUATERNION(0, 0, 0, 1));
    // An infinite length counts as degenerate too: dividing infinity by infinity would give NaN,
    // which would spread through later matrices.
    D3DXQUATERNION hugeQ(INFINITY, 0, 0, 1);
    D3DXQuaternionNormalize(&nq, &hugeQ);
    EXPECT_EQ(nq, D3DXQUATERNION(0, 0, 0, 1));
    D3DXVECTOR3 hugeV(INFINITY, 1, 0);
    D3DXVec3Normalize(&n, &hugeV);
    EXPECT_EQ(n, D3DXVECTOR3(0, 0, 0));
    D3DXVECTOR2 hugeV2(0, -INFINITY);
    D3DXVec2Normalize(&n2, &hugeV2);
    EXPECT_EQ(n2, D3DXVECTOR2(0, 0));
    // The inverse falls back to all zeros, unlike normalizing, which falls back to the identity
    // with w = 1.
    D3DXQuaternionInverse(&nq, &zq);
    EXPECT_EQ(nq, D3DXQUATERNION(0, 0, 0, 0));
    // Without a normal there is no plane, so the distance 3 is cleared along with it.
    D3DXPLANE zp(0, 0, 0, 3), np;
    D3DXPlaneNormalize(&np, &zp);
    EXPECT_EQ(np, D3DXPLANE(0, 0, 0, 0));
    // A look-at with the eye on the target stays finite.
    D3DXMATRIX v;
    // Eye, target and up vector are all zero, so neither the forward nor the right axis has a
    // direction to normalize.
    D3DXMatrixLookAtLH(&v, &z, &z, &z);
    EXPECT_TRUE(AllFinite(v));

    D3DXVECTOR3 v3(3, 0, 4);
    D3DXVec3Normalize(&n, &v3);
    ExpectVec(n, {0.6f, 0, 0.8f});
    D3DXVECTOR2 v2(0, -2);
    D3DXVec2Normalize(&n2, &v2);
    EXPECT_EQ(n2, D3DXVECTOR2(0, -1));
    D3DXQUATERNION q(0, 0, 2, 0);
    // Input and output are the same object here, so the length must be taken before a component is
    // overwritten.
    D3DXQuaternionNormalize(&q, &q);
    EXPECT_EQ(q, D3DXQUATERNION(0, 0, 1, 0));
}

TEST(D3DXMath, VectorHelpers) {
    D3DXVECTOR3 a(1, 5, -2), b(3, -1, 4), r;
    // These helpers return their output pointer, which allows the result to be dereferenced within
    // the call.
    ExpectVec(*D3DXVec3Add(&r, &a, &b), {4, 4, 2});
    ExpectVec(*D3DXVec3Subtract(&r, &a, &b), {-2, 6, -6});
    ExpectVec(*D3DXVec3Scale(&r, &a, -2), {-2, -10, 4});
    // A quarter of the way from a to b: 1 + 0.25 * 2 = 1.5, 5 - 0.25 * 6 = 3.5, -2 + 0.25 * 6 =
    // -0.5.
    ExpectVec(*D3DXVec3Lerp(&r, &a, &b, 0.25f), {1.5f, 3.5f, -0.5f});
    ExpectVec(*D3DXVec3Minimize(&r, &a, &b), {1, -1, -2});
    ExpectVec(*D3DXVec3Maximize(&r, &a, &b), {3, 5, 4});
    // Left-handed cross product: X x Y = Z.
    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    ExpectVec(*D3DXVec3Cross(&r, &x, &y), {0, 0, 1});
    EXPECT_EQ(D3DXVec3Dot(&a, &b), -10.0f);
    EXPECT_EQ(D3DXVec3LengthSq(&a), 30.0f);
    D3DXVECTOR2 p(3, 4), q(-1, 2);
    EXPECT_EQ(D3DXVec2Length(&p), 5.0f);
    EXPECT_EQ(D3DXVec2Dot(&p, &q), 5.0f);
}

TEST(D3DXMath, QuaternionsRoundTripThroughMatrices) {
    // Each branch of the extraction: identity-like, and half turns about each axis (trace -1).
    const D3DXQUATERNION cases[] = {
        AxisQuaternion(0, 1, 0, 0.4f),       AxisQuaternion(1, 2, 3, 2.5f),  AxisQuaternion(1, 0, 0, D3DX_PI),
        AxisQuaternion(0, 1, 0, D3DX_PI),    AxisQuaternion(0, 0, 1, D3DX_PI), AxisQuaternion(1, 1, 0, 3.0f),
        AxisQuaternion(-1, 0.2f, 0.1f, 3.1f), AxisQuaternion(0, 0, 0, 1.0f),
    };
    for (const D3DXQUATERNION& q : cases) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        D3DXMATRIX m = FromQuaternion(q);
        D3DXQUATERNION back;
        D3DXQuaternionRotationMatrix(&back, &m);
        // Together with the dot product below this also demands a unit quaternion for the zero
        // axis: a bare cos(0.5) = 0.88 in w would fail there.
        EXPECT_NEAR(D3DXQuaternionLength(&back), 1.0f, 1e-5f);
        // q and -q are one rotation.
        EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&q, &back)), 1.0f, 1e-5f);
        ExpectMatrix(FromQuaternion(back), m);
    }
    // The quaternion of an axis rotation gives the same matrix as the axis rotation.
    ExpectMatrix(FromQuaternion(AxisQuaternion(1, 2, 3, 2.5f)), AxisMatrix(1, 2, 3, 2.5f));
    D3DXQUATERNION id;
    D3DXQuaternionIdentity(&id);
    ExpectMatrix(FromQuaternion(AxisQuaternion(0, 0, 0, 1.0f)), FromQuaternion(id));
}

TEST(D3DXMath, QuaternionProductsFollowMatrixOrder) {
    D3DXQUATERNION a = AxisQuaternion(1, 0, 0, 0.7f), b = AxisQuaternion(0, 1, 1, -1.3f), ab, inv, one;
    D3DXQuaternionMultiply(&ab, &a, &b);
    // The quaternion product applies a first and then b, in the same order as the matrix product.
    // The axes differ, so the two orders give different turns.
    ExpectMatrix(FromQuaternion(ab), FromQuaternion(a) * FromQuaternion(b));
    // A quaternion of length 2 tells the inverse from the conjugate: without division by the
    // squared length 4, the product would have w = 4 instead of 1.
    D3DXQUATERNION big(2 * a.x, 2 * a.y, 2 * a.z, 2 * a.w);
    D3DXQuaternionInverse(&inv, &big);
    D3DXQuaternionMultiply(&one, &big, &inv);
    EXPECT_NEAR(one.x, 0.0f, kEps);
    EXPECT_NEAR(one.y, 0.0f, kEps);
    EXPECT_NEAR(one.z, 0.0f, kEps);
    EXPECT_NEAR(one.w, 1.0f, kEps);
    D3DXQUATERNION c;
    D3DXQuaternionConjugate(&c, &a);
    EXPECT_EQ(c, D3DXQUATERNION(-a.x, -a.y, -a.z, a.w));
}

TEST(D3DXMath, SlerpTakesTheShorterArc) {
    D3DXQUATERNION id;
    D3DXQuaternionIdentity(&id);
    const D3DXQUATERNION quarter = AxisQuaternion(0, 1, 0, kQuarter);
    // 270 degrees about Y is -90 degrees; its w is negative, so the short way runs through -45.
    const D3DXQUATERNION longWay = AxisQuaternion(0, 1, 0, 3.0f * kQuarter);
    // Its dot product with the identity is negative, so the interpolation must flip one end to
    // stay on the short side.
    const D3DXQUATERNION negated(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    struct Case {
        const char* name;
        // Both ends and the result turn about Y alone, so one signed angle describes the expected
        // rotation. With equal ends the angle between them is zero, where dividing by its sine
        // would give NaN.
        D3DXQUATERNION a, b;
        float t, expectedAngleY;
    } cases[] = {
        {"t 0 is the start", id, quarter, 0.0f, 0.0f},
        {"t 0.5 is halfway", id, quarter, 0.5f, kQuarter * 0.5f},
        {"t 1 is the end", id, quarter, 1.0f, kQuarter},
        {"across the long way", id, longWay, 0.5f, -kQuarter * 0.5f},
        {"across the long way, end", id, longWay, 1.0f, -kQuarter},
        {"negated end is the same rotation", id, negated, 0.5f, kQuarter * 0.5f},
        {"equal ends", quarter, quarter, 0.3f, kQuarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXQUATERNION s;
        D3DXQuaternionSlerp(&s, &c.a, &c.b, c.t);
        EXPECT_NEAR(D3DXQuaternionLength(&s), 1.0f, 1e-5f);
        D3DXMATRIX want;
        D3DXMatrixRotationY(&want, c.expectedAngleY);
        ExpectMatrix(FromQuaternion(s), want);
    }
    D3DXQUATERNION s;
    D3DXQuaternionSlerp(&s, &id, &quarter, 0.0f);
    // At t = 0 the start must come back exactly, without rounding error.
    EXPECT_EQ(s, id);
}

TEST(D3DXMath, PlanesFromPointsAndNormals) {
    // The normal is (p2 - p1) x (p3 - p1), and d is minus its dot product with p1. For the raised
    // floor (0,0,1) x (1,0,0) = (0,1,0) and d = -1; swapping two points flips all four signs.
    struct Case {
        const char* name;
        D3DXVECTOR3 p1, p2, p3;
        D3DXPLANE plane;
    } cases[] = {
        {"floor through the origin", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0, 0}},
        {"raised floor", {0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {0, 1, 0, -1}},
        {"reversed winding faces down", {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, -1, 0, 1}},
        {"long edges still give a unit normal", {0, 0, 2}, {10, 0, 2}, {0, 10, 2}, {0, 0, 1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXPLANE p;
        D3DXPlaneFromPoints(&p, &c.p1, &c.p2, &c.p3);
        EXPECT_NEAR(p.a, c.plane.a, kEps);
        EXPECT_NEAR(p.b, c.plane.b, kEps);
        EXPECT_NEAR(p.c, c.plane.c, kEps);
        EXPECT_NEAR(p.d, c.plane.d, kEps);
        EXPECT_NEAR(D3DXPlaneDotCoord(&p, &c.p3), 0.0f, kEps);
    }
    D3DXVECTOR3 point(0, 2, 0), normal(0, 1, 0), probe(5, 3, 1);
    D3DXPLANE p;
    D3DXPlaneFromPointNormal(&p, &point, &normal);
    EXPECT_EQ(p, D3DXPLANE(0, 1, 0, -2));
    // The probe has y = 3. As a point it lies 3 - 2 = 1 above the plane, as a direction d drops
    // out and 3 remains, and with w = 2 the result is 3 - 2 * 2 = -1.
    EXPECT_EQ(D3DXPlaneDotCoord(&p, &probe), 1.0f);
    EXPECT_EQ(D3DXPlaneDotNormal(&p, &probe), 3.0f);
    D3DXVECTOR4 h(5, 3, 1, 2);
    EXPECT_EQ(D3DXPlaneDot(&p, &h), -1.0f);
    D3DXPLANE big(0, 4, 0, -8), unit;
    D3DXPlaneNormalize(&unit, &big);
    // Dividing d by the normal's length as well, -8 / 4 = -2, keeps the plane in the same place.
    EXPECT_EQ(unit, D3DXPLANE(0, 1, 0, -2));
}

TEST(D3DXMath, ShadowMatrixFlattensOntoThePlane) {
    // A light with w = 0 is a direction pointing towards the light, one with w = 1 is a position.
    // The slanted sun moves (0,2,0) by -2 * (1,1,0) to (-2,0,0); the point light at height 10
    // doubles the x of a point at height 5.
    struct Case {
        const char* name;
        D3DXVECTOR4 light;
        D3DXPLANE plane;
        D3DXVECTOR3 point, shadow;
    } cases[] = {
        {"sun straight above", {0, 1, 0, 0}, {0, 1, 0, 0}, {1, 5, 2}, {1, 0, 2}},
        {"slanted sun", {1, 1, 0, 0}, {0, 1, 0, 0}, {0, 2, 0}, {-2, 0, 0}},
        {"unnormalised plane", {1, 1, 0, 0}, {0, 2, 0, 0}, {0, 2, 0}, {-2, 0, 0}},
        {"raised plane", {0, 1, 0, 0}, {0, 1, 0, -3}, {4, 9, 4}, {4, 3, 4}},
        {"point light", {0, 10, 0, 1}, {0, 1, 0, 0}, {1, 5, 0}, {2, 0, 0}},
        {"wall", {-1, 0, 0, 0}, {1, 0, 0, -1}, {-3, 2, 1}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        D3DXMatrixShadow(&m, &c.light, &c.plane);
        // The division by w in Coord is needed here, as the matrix yields the shadow only up to a
        // common factor.
        ExpectVec(Coord(c.point, m), c.shadow);
    }
}

TEST(D3DXMath, SphereBoundProbe) {
    const D3DXVECTOR3 centre(0, 0, 10);
    // The probe follows a ray, not a full line, so a sphere behind the start is missed unless the
    // start lies inside it. The direction may have any length; with none, only the start point
    // counts. The slanted ray passes through (0,0,10), the centre itself.
    struct Case {
        const char* name;
        D3DXVECTOR3 start, dir;
        float radius;
        bool hit;
    } cases[] = {
        {"straight at it", {0, 0, 0}, {0, 0, 1}, 1.0f, true},
        {"long direction", {0, 0, 0}, {0, 0, 50}, 1.0f, true},
        {"passes inside the radius", {0.9f, 0, 0}, {0, 0, 1}, 1.0f, true},
        {"passes outside the radius", {1.1f, 0, 0}, {0, 0, 1}, 1.0f, false},
        {"sphere behind the start", {0, 0, 20}, {0, 0, 1}, 1.0f, false},
        {"starts inside, pointing away", {0, 0, 10.5f}, {0, 0, 1}, 1.0f, true},
        {"starts inside, no direction", {0, 0.5f, 10}, {0, 0, 0}, 1.0f, true},
        {"outside, no direction", {0, 0, 0}, {0, 0, 0}, 1.0f, false},
        {"slanted hit", {-10, 0, 0}, {1, 0, 1}, 0.5f, true},
        {"perpendicular miss", {0, 5, 0}, {1, 0, 0}, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(D3DXSphereBoundProbe(&centre, c.radius, &c.start, &c.dir), c.hit);
    }
}
