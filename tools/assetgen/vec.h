// Small vector types for building assets; the game's own math types stay in platform/render.
#pragma once

#include <cmath>

namespace assetgen {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
};

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(const Vec3& a) {
    float l = Length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{0, 0, 0};
}

// An affine transform of points: p' = m * p + t (column vectors, rows m[0..2]).
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t{0, 0, 0};

    static Affine Translate(const Vec3& v) { Affine a; a.t = v; return a; }
    static Affine Scale(float sx, float sy, float sz) {
        Affine a;
        a.m[0][0] = sx; a.m[1][1] = sy; a.m[2][2] = sz;
        return a;
    }
    static Affine Scale(float s) { return Scale(s, s, s); }
    // Rotations turn by the angle (radians) the way Direct3D's matrices do in a left-handed frame.
    static Affine RotateX(float r) {
        Affine a;
        float c = std::cos(r), s = std::sin(r);
        a.m[1][1] = c; a.m[1][2] = -s; a.m[2][1] = s; a.m[2][2] = c;
        return a;
    }
    static Affine RotateY(float r) {
        Affine a;
        float c = std::cos(r), s = std::sin(r);
        a.m[0][0] = c; a.m[0][2] = s; a.m[2][0] = -s; a.m[2][2] = c;
        return a;
    }
    static Affine RotateZ(float r) {
        Affine a;
        float c = std::cos(r), s = std::sin(r);
        a.m[0][0] = c; a.m[0][1] = -s; a.m[1][0] = s; a.m[1][1] = c;
        return a;
    }

    Vec3 Point(const Vec3& p) const { return Linear(p) + t; }
    Vec3 Linear(const Vec3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    // Normals go through the inverse transpose, so non-uniform scales keep them perpendicular.
    Vec3 Normal(const Vec3& n) const {
        float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1], c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2],
              c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
        float c10 = m[0][2] * m[2][1] - m[0][1] * m[2][2], c11 = m[0][0] * m[2][2] - m[0][2] * m[2][0],
              c12 = m[0][1] * m[2][0] - m[0][0] * m[2][1];
        float c20 = m[0][1] * m[1][2] - m[0][2] * m[1][1], c21 = m[0][2] * m[1][0] - m[0][0] * m[1][2],
              c22 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        // The cofactor matrix is the inverse transpose times the determinant; only the direction counts.
        Vec3 r{c00 * n.x + c01 * n.y + c02 * n.z, c10 * n.x + c11 * n.y + c12 * n.z,
               c20 * n.x + c21 * n.y + c22 * n.z};
        float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
        return Normalize(det < 0 ? -r : r);
    }
    bool Mirrors() const {
        float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        return det < 0;
    }
};

// a * b applies b first, then a.
inline Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    r.t = a.Linear(b.t) + a.t;
    return r;
}

}  // namespace assetgen
