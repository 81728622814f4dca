/*
 * Implements the D3DX vector, matrix, quaternion and plane helpers in float arithmetic. Vectors
 * are rows multiplied from the left, so translation sits in the fourth matrix row and in a product
 * the left factor acts first; the projections are left-handed with depth from 0 to 1. Results are
 * complete before out is written, so out may be one of the inputs, and out is returned so that
 * calls can be nested. The larger builders (look-at, axis rotations, planes) rest on the cross,
 * dot and normalise helpers and on their fixed results for zero-length input.
 */
#include "platform/render/d3dx_math.h"

#include <cmath>

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14,
                       float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34,
                       float m41, float m42, float m43, float m44) {
    _11 = m11; _12 = m12; _13 = m13; _14 = m14;
    _21 = m21; _22 = m22; _23 = m23; _24 = m24;
    _31 = m31; _32 = m32; _33 = m33; _34 = m34;
    _41 = m41; _42 = m42; _43 = m43; _44 = m44;
}

// For a row vector this matrix applies first and o second.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &o);
    return r;
}

// Multiplying in place works because D3DXMatrixMultiply finishes its result in a local before
// storing it.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& o) {
    D3DXMatrixMultiply(this, this, &o);
    return *this;
}

// Compares exactly, without tolerance: a matrix holding a NaN is unequal even to itself, while 0
// and -0 are equal.
bool D3DXMATRIX::operator==(const D3DXMATRIX& o) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != o.m[r][c]) return false;
    return true;
}

// Unpacks alpha from the top byte down to blue in the lowest; a byte of 128 becomes about 0.502.
D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb) {
    const float f = 1.0f / 255.0f;
    a = f * (float)((argb >> 24) & 0xff);
    r = f * (float)((argb >> 16) & 0xff);
    g = f * (float)((argb >> 8) & 0xff);
    b = f * (float)(argb & 0xff);
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The negated
// comparison also sends NaN to 0, which keeps it away from the integer conversion.
static DWORD ColourByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 0xff;
    return (DWORD)(v * 255.0f + 0.5f);
}

D3DXCOLOR::operator D3DCOLOR() const {
    return (ColourByte(a) << 24) | (ColourByte(r) << 16) | (ColourByte(g) << 8) | ColourByte(b);
}

// Adds up the bytes of one vertex from its format flags. Each texture coordinate set counts as two
// floats, so a position, a normal and one set give 12 + 12 + 8 = 32.
UINT D3DXGetFVFVertexSize(DWORD fvf) {
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size += 12; break;
    case D3DFVF_XYZRHW: size += 16; break;
    default: break;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    size += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    return size;
}

float D3DXVec3Length(const D3DXVECTOR3* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

// Spares the square root where squares can be compared, as D3DXSphereBoundProbe does.
float D3DXVec3LengthSq(const D3DXVECTOR3* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The x axis crossed with the y axis gives the z axis; swapping the arguments negates the result.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}

// A zero or non-finite length gives the zero vector instead of NaN, and the axis rotations test
// for exactly that. A vector so short that its squares underflow to zero counts as zero too.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    float len = D3DXVec3Length(v);
    if (len == 0.0f || !std::isfinite(len)) {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    } else {
        *out = D3DXVECTOR3(v->x / len, v->y / len, v->z / len);
    }
    return out;
}

// Transforms a point, with w taken as 1, and projects it back by dividing by the resulting w. An
// affine matrix gives w = 1, so the division changes nothing there.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
    float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
    float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43;
    float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
    // With w = 0 the point has no finite projection; the undivided coordinates are returned.
    if (w != 0.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    *out = D3DXVECTOR3(x, y, z);
    return out;
}

// Transforms a direction: the translation row is left out and the result is not renormalised, so a
// scaling matrix changes its length. Surface normals under uneven scaling need the inverse
// transpose passed as m.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[r][c] = (r == c) ? 1.0f : 0.0f;
    return out;
}

// An exact test: a product that is the identity only up to rounding gives false.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m->m[r][c] != ((r == c) ? 1.0f : 0.0f)) return false;
    return true;
}

// Entry (i, j) is row i of a times column j of b. The local result is what allows out to be a or
// b; D3DXMatrixRotationYawPitchRoll and operator*= depend on it.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
        }
    }
    *out = r;
    return out;
}

namespace {

// The 2x2 minors of the top two rows (s) and of the bottom two rows (c), from which both the
// determinant and the inverse are built.
struct Minors {
    float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;

    // Both sets run through the column pairs in the order 01, 02, 03, 12, 13, 23. The formulas for
    // the determinant and the inverse pick minors by this order.
    explicit Minors(const float (*a)[4])
        : s0(a[0][0] * a[1][1] - a[1][0] * a[0][1]),
          s1(a[0][0] * a[1][2] - a[1][0] * a[0][2]),
          s2(a[0][0] * a[1][3] - a[1][0] * a[0][3]),
          s3(a[0][1] * a[1][2] - a[1][1] * a[0][2]),
          s4(a[0][1] * a[1][3] - a[1][1] * a[0][3]),
          s5(a[0][2] * a[1][3] - a[1][2] * a[0][3]),
          c0(a[2][0] * a[3][1] - a[3][0] * a[2][1]),
          c1(a[2][0] * a[3][2] - a[3][0] * a[2][2]),
          c2(a[2][0] * a[3][3] - a[3][0] * a[2][3]),
          c3(a[2][1] * a[3][2] - a[3][1] * a[2][2]),
          c4(a[2][1] * a[3][3] - a[3][1] * a[2][3]),
          c5(a[2][2] * a[3][3] - a[3][2] * a[2][3]) {}

    // Laplace expansion along the top two rows: each minor is paired with the bottom minor of the
    // two remaining columns, such as s0 (columns 01) with c5 (columns 23). For the identity only
    // s0 and c5 are 1 and the rest vanish, giving 1.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m) { return Minors(m->m).Determinant(); }

// Divides the adjugate by the determinant. A matrix that can't be inverted returns null and leaves
// out untouched, so callers must check before using it; the determinant is stored in either case.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    const float (*a)[4] = m->m;
    const Minors minors(a);
    // The names bind by position, so they must follow the declaration order of the fields in
    // Minors.
    const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = minors;
    float det = minors.Determinant();
    if (determinant) *determinant = det;
    if (det == 0.0f || !std::isfinite(det)) return nullptr;
    // A determinant in the denormals (a node scaled by 1e-13) has no finite reciprocal: the inverse
    // would be all NaN and infinity, so it fails as a singular matrix does.
    float inv = 1.0f / det;
    if (!std::isfinite(inv)) return nullptr;
    D3DXMATRIX r;
    // The first two columns of the result combine the upper rows of a with the lower minors, the
    // last two the lower rows with the upper minors. For a scaling by (2, 4, 5) the determinant is
    // 40 and c5 is 5, so this entry is 4 * 5 / 40 = 0.5.
    r.m[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
    r.m[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
    r.m[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
    r.m[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
    r.m[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
    r.m[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
    r.m[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
    r.m[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
    r.m[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
    r.m[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
    r.m[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
    r.m[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
    r.m[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
    r.m[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
    r.m[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
    r.m[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;
    // The products can still overflow although the reciprocal is finite; testing before the store
    // keeps out intact on failure.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(r.m[i][j])) return nullptr;
    *out = r;
    return out;
}

// For a pure rotation the transpose is also the inverse, at far less cost than D3DXMatrixInverse.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

// Builds the view matrix: the camera's axes stand in the columns and the last row moves the eye to
// the origin. From (0, 0, -5) looking at the origin the z axis is (0, 0, 1) and the last row's z
// is 5, so the origin lands at depth 5. The eye must differ from the target.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    D3DXVECTOR3 zaxis = *at - *eye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    // The up vector must not be parallel to the view direction: the cross product would be zero,
    // and the x and y axes with it.
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    // The cross product of two perpendicular unit vectors has unit length already, so no
    // normalising follows.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0.0f,
                      xaxis.y, yaxis.y, zaxis.y, 0.0f,
                      xaxis.z, yaxis.z, zaxis.z, 0.0f,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1.0f);
    return out;
}

// fovY is the full vertical angle in radians and aspect is width over height. The y scale is the
// cotangent of the half angle: 1 for 90 degrees.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    // Maps zn to depth 0 and zf to depth 1 after the division by w, which the 1 in the third row
    // sets to the view depth. With zn = 1 and zf = 101, q is 1.01 and a point at 101 gives (102.01
    // - 1.01) / 101 = 1. The two distances must differ.
    float q = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0.0f, 0.0f, 0.0f,
                      0.0f, yScale, 0.0f, 0.0f,
                      0.0f, 0.0f, q, 1.0f,
                      0.0f, 0.0f, -zn * q, 0.0f);
    return out;
}

float D3DXVec2Length(const D3DXVECTOR2* v) {
    return std::sqrt(v->x * v->x + v->y * v->y);
}

float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return a->x * b->x + a->y * b->y;
}

// Follows the three-component version: a zero or non-finite length gives the zero vector.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    float len = D3DXVec2Length(v);
    if (len == 0.0f || !std::isfinite(len)) {
        *out = D3DXVECTOR2(0.0f, 0.0f);
    } else {
        *out = D3DXVECTOR2(v->x / len, v->y / len);
    }
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    *out = D3DXVECTOR3(v->x * s, v->y * s, v->z * s);
    return out;
}

// t is not clamped: going from 2 to 6, 0.25 gives 3 and 1.5 extrapolates to 8.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t) {
    *out = D3DXVECTOR3(a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z));
    return out;
}

// Works component by component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0)
// give (1, 2, 0). fmin passes over a NaN when the other value is a number.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z));
    return out;
}

// The upper counterpart of D3DXVec3Minimize, with the same treatment of NaN; folding both over a
// set of points yields its bounding box.
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z));
    return out;
}

// Takes the point with w = 1 and keeps the resulting w undivided, as clipping needs it;
// D3DXVec3TransformCoord is the variant that divides.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                  v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = r;
    return out;
}

// The input's own w weights the translation row: 1 moves the vector as a point, 0 treats it as a
// direction.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                  v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

// A factor of 0 flattens that axis and leaves a matrix that D3DXMatrixInverse refuses.
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    *out = D3DXMATRIX(sx, 0.0f, 0.0f, 0.0f,
                      0.0f, sy, 0.0f, 0.0f,
                      0.0f, 0.0f, sz, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// The offsets stand in the fourth row, where w = 1 picks them up; D3DXVec3TransformNormal never
// reads them.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    *out = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f,
                      0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f,
                      x, y, z, 1.0f);
    return out;
}

// The angle is in radians; a positive one turns the y axis towards z, as the second row (0, c, s)
// shows.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f,
                      0.0f, c, s, 0.0f,
                      0.0f, -s, c, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// A positive angle turns z towards x, which is why the minus sign stands in the first row here and
// not below the diagonal as for the other two axes.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0.0f, -s, 0.0f,
                      0.0f, 1.0f, 0.0f, 0.0f,
                      s, 0.0f, c, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// A positive angle turns x towards y: a quarter turn sends (1, 0, 0) to the first row, (0, 1, 0).
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0.0f, 0.0f,
                      -s, c, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// Rotates about an axis of any length, which is normalised first. For the z axis k + c is 1 and
// the cross terms vanish, leaving the matrix of D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    // Without an axis there is no turn; the formula would shrink the space by cos(angle) instead.
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) return D3DXMatrixIdentity(out);
    float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    *out = D3DXMATRIX(k * v.x * v.x + c, k * v.x * v.y + s * v.z, k * v.x * v.z - s * v.y, 0.0f,
                      k * v.x * v.y - s * v.z, k * v.y * v.y + c, k * v.y * v.z + s * v.x, 0.0f,
                      k * v.x * v.z + s * v.y, k * v.y * v.z - s * v.x, k * v.z * v.z + c, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// Expects a unit quaternion and doesn't normalise; another length distorts the result, though an
// all-zero one gives the identity. For a quarter turn about z, z and w are both 0.7071, so zz and
// wz are 0.5 and the first row is (0, 1, 0), as in D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    float xx = q->x * q->x, yy = q->y * q->y, zz = q->z * q->z;
    float xy = q->x * q->y, xz = q->x * q->z, yz = q->y * q->z;
    float wx = q->w * q->x, wy = q->w * q->y, wz = q->w * q->z;
    *out = D3DXMATRIX(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f,
                      2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f,
                      2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// Roll about z applies first, then pitch about x, then yaw about y. The order is part of the
// result, since rotations don't commute, and it must stay that of
// D3DXQuaternionRotationYawPitchRoll.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    D3DXMatrixMultiply(out, &z, &x);
    D3DXMatrixMultiply(out, out, &y);
    return out;
}

// w and h are the size of the view volume at the near plane: a point at x = w / 2 and depth zn
// comes out at exactly 1. Depth is mapped as in D3DXMatrixPerspectiveFovLH.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    float q = zf / (zf - zn);
    *out = D3DXMATRIX(2.0f * zn / w, 0.0f, 0.0f, 0.0f,
                      0.0f, 2.0f * zn / h, 0.0f, 0.0f,
                      0.0f, 0.0f, q, 1.0f,
                      0.0f, 0.0f, -zn * q, 0.0f);
    return out;
}

// w stays 1, so size doesn't shrink with distance and depth is linear. With zn = 10 and zf = 110
// the scale is 0.01 and the offset -0.1, taking 10 to 0 and 110 to 1.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = D3DXMATRIX(2.0f / w, 0.0f, 0.0f, 0.0f,
                      0.0f, 2.0f / h, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f / (zf - zn), 0.0f,
                      0.0f, 0.0f, zn / (zn - zf), 1.0f);
    return out;
}

// The last row moves the centre of the box to the origin. With l = 0 and r = 800 the x scale is
// 0.0025 and the offset -1, so 0 goes to -1 and 800 to 1. Passing b greater than t turns the y
// axis over, which puts y = 0 at the top for screen coordinates.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf) {
    *out = D3DXMATRIX(2.0f / (r - l), 0.0f, 0.0f, 0.0f,
                      0.0f, 2.0f / (t - b), 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f / (zf - zn), 0.0f,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1.0f);
    return out;
}

// Flattens geometry onto the plane along the light: w = 0 makes the light a direction, w = 1 a
// position. For the plane y = 0 and a light along y the product is 1 and only the y entry of the
// diagonal drops to 0. The result is homogeneous, so a position light needs the division by w
// afterwards.
D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane) {
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {light->x, light->y, light->z, light->w};
    // Zero when the light lies in the plane; the matrix then has no usable projection.
    float dot = D3DXPlaneDot(&p, light);
    // A point p maps to dot p - (plane . p) light, which the plane's equation sends to zero.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = (i == j ? dot : 0.0f) - pv[i] * lv[j];
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

float D3DXQuaternionLengthSq(const D3DXQUATERNION* q) {
    return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
}

float D3DXQuaternionLength(const D3DXQUATERNION* q) {
    return std::sqrt(D3DXQuaternionLengthSq(q));
}

// For unit quaternions this is the cosine of half the angle between the rotations; a negative
// value tells D3DXQuaternionSlerp that the two lie on the long arc.
float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    float len = D3DXQuaternionLength(q);
    // A non-finite length takes this branch as well. The vector versions return zero here, but a
    // zero quaternion would not be a rotation of unit length.
    if (len == 0.0f || !std::isfinite(len)) {
        // All-zero pose rows exist in the kits' tables: they mean no turn, not a NaN rotation.
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    } else {
        *out = D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len);
    }
    return out;
}

// For a unit quaternion this is the inverse rotation; for other lengths D3DXQuaternionInverse is
// needed.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

// Dividing the conjugate by the squared length makes it valid for any non-zero length: (0, 0, 0,
// 2) gives w = 2 / 4 = 0.5, and the product is 1 again. Zero input gives zero, not the identity
// that D3DXQuaternionNormalize returns.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    float n = D3DXQuaternionLengthSq(q);
    if (n == 0.0f) {
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        *out = D3DXQUATERNION(-q->x / n, -q->y / n, -q->z / n, q->w / n);
    }
    return out;
}

// Lengths multiply, so unit inputs give a unit result up to rounding; a long chain of products
// drifts and needs normalising now and then.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    // The Hamilton product b a, so that a's rotation applies first as in a matrix product.
    D3DXQUATERNION r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                     b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                     b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                     b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

// Half the angle is used because a quaternion acts on a vector from both sides: 180 degrees about
// y gives (0, 1, 0, 0) up to rounding. A zero axis means no turn, as in D3DXMatrixRotationAxis.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) return D3DXQuaternionIdentity(out);
    float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, std::cos(angle * 0.5f));
    return out;
}

// Reads just the upper 3x3 part, which must be a rotation without scaling; the square roots assume
// unit rows.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    // Divide by the largest of the four components to keep the square root well away from zero.
    if (trace > 0.0f) {
        // The trace is 4ww - 1, so s is four times w, and each difference of mirrored entries is
        // four times w times one component. The identity has trace 3, giving s = 4 and w = 1.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    } else if (m->_11 > m->_22 && m->_11 > m->_33) {
        // Here s is four times x, and the sums of mirrored entries supply y and z. A half turn
        // about x has the diagonal (1, -1, -1), so s = 4 and q = (1, 0, 0, 0). The two branches
        // below do the same for y and z.
        float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;
        q = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    } else if (m->_22 > m->_33) {
        float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;
        q = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    } else {
        float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;
        q = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    *out = q;
    return out;
}

// Multiplies in the order roll, pitch, yaw, so the result is the same rotation as
// D3DXMatrixRotationYawPitchRoll gives for these angles.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
    const D3DXVECTOR3 ax(1.0f, 0.0f, 0.0f), ay(0.0f, 1.0f, 0.0f), az(0.0f, 0.0f, 1.0f);
    D3DXQUATERNION z, x, y;
    D3DXQuaternionRotationAxis(&z, &az, roll);
    D3DXQuaternionRotationAxis(&x, &ax, pitch);
    D3DXQuaternionRotationAxis(&y, &ay, yaw);
    D3DXQuaternionMultiply(out, &z, &x);
    D3DXQuaternionMultiply(out, out, &y);
    return out;
}

// Interpolates along the arc at constant angular speed. Both inputs must be unit quaternions; t =
// 0 gives a, and t = 1 gives b or its negative. t is not clamped.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t) {
    float cosom = D3DXQuaternionDot(a, b);
    // q and -q are the same rotation: flip b to take the shorter arc.
    float sign = 1.0f;
    if (cosom < 0.0f) {
        cosom = -cosom;
        sign = -1.0f;
    }
    float s0, s1;
    // The test also protects acos: rounding can push the cosine just above 1, and such a value
    // takes the straight-line branch.
    if (1.0f - cosom > 1e-6f) {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        // The weights keep unit length along the arc: for an omega of 90 degrees and t = 0.5 both
        // are sin(45 degrees) = 0.707.
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else {
        // Nearly equal: the arc is a straight line and sin(omega) would vanish.
        s0 = 1.0f - t;
        s1 = t;
    }
    // Turning the weight has the same effect as negating all four components of b.
    s1 *= sign;
    *out = D3DXQUATERNION(s0 * a->x + s1 * b->x, s0 * a->y + s1 * b->y, s0 * a->z + s1 * b->z,
                          s0 * a->w + s1 * b->w);
    return out;
}

// d is chosen so that the point satisfies the plane's equation: (0, 3, 0) with normal (0, 1, 0)
// gives d = -3. The normal is stored at the length given.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// The order of the points decides which way the normal faces: (0,0,0), (1,0,0), (0,1,0) gives +z,
// and swapping the last two gives -z. Points on one line have no normal and yield an all-zero
// plane.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
    D3DXVECTOR3 e1 = *p2 - *p1, e2 = *p3 - *p1, n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    return D3DXPlaneFromPointNormal(out, p1, &n);
}

// d is divided along with the normal, so the plane stays where it is: (0, 2, 0, 6) becomes (0, 1,
// 0, 3). The length is taken from the normal alone, and a zero normal gives an all-zero plane.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (len == 0.0f) {
        *out = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        *out = D3DXPLANE(p->a / len, p->b / len, p->c / len, p->d / len);
    }
    return out;
}

// The full four-component product: w = 1 gives the value of D3DXPlaneDotCoord, w = 0 that of
// D3DXPlaneDotNormal.
float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

// With a unit normal this is the signed distance of the point, positive on the side the normal
// faces; otherwise it is scaled by the normal's length.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Leaves out d, since a direction has no position; 0 means it runs parallel to the plane.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

// Tells whether a ray meets a sphere, touching included. The direction may have any length, as it
// is divided out at the end.
bool D3DXSphereBoundProbe(const D3DXVECTOR3* centre, float radius, const D3DXVECTOR3* rayStart,
                          const D3DXVECTOR3* rayDirection) {
    D3DXVECTOR3 toCentre = *centre - *rayStart;
    float distSq = D3DXVec3LengthSq(&toCentre);
    float rr = radius * radius;
    // A start inside the sphere or on it is a hit whatever the direction.
    if (distSq <= rr) return true;
    float along = D3DXVec3Dot(&toCentre, rayDirection);
    // From outside, a centre behind or level with the start can't be approached. This also catches
    // a zero direction, whose product is 0, before the division below.
    if (along <= 0.0f) return false;
    // Squared distance of the centre from the ray's line, with the direction's length divided out.
    float dirSq = D3DXVec3LengthSq(rayDirection);
    // With the centre 5 ahead and 3 aside, distSq is 34; a direction of length 2 gives along = 10,
    // so 34 - 100 / 4 = 9, and a radius of 3 just touches.
    return distSq - along * along / dirSq <= rr;
}
