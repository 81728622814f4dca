// Triangle meshes built from shaped solids, with normals, texture coordinates and materials, ready for
// the .X writer. Faces are wound as Direct3D draws front faces: clockwise seen from outside, so that
// Cross(b - a, c - a) points out of the solid in the left-handed frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/vec.h"

namespace assetgen {

struct Colour4 {
    float r = 1, g = 1, b = 1, a = 1;
};

struct MeshMaterial {
    Colour4 diffuse;
    float power = 0;
    Vec3 specular{0, 0, 0};
    Vec3 emissive{0, 0, 0};
    std::string texture;  // file name relative to the mesh's folder; empty for none
};

// A white material showing the texture, with an optional emissive term (so that lit draws show the
// texture's own colours) and diffuse colour.
MeshMaterial TexturedMaterial(const std::string& texture, Vec3 emissive = {0, 0, 0}, Colour4 diffuse = {1, 1, 1, 1});

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshFace {
    uint32_t a, b, c;
    uint32_t material;
};

// One point of a profile turned about the Y axis: radius, height and the v coordinate there.
// A sharp point starts a new normal (a crease), as at the rim of a cylinder's cap. A given normal
// (normalR, normalY), when not zero, replaces the one derived from the neighbouring segments.
struct ProfilePoint {
    float radius, y, v;
    bool sharp = false;
    float normalR = 0, normalY = 0;
};

class MeshBuilder {
public:
    uint32_t AddMaterial(const MeshMaterial& m);
    uint32_t AddVertex(const Vec3& position, const Vec3& normal, Vec2 uv);
    // Adds the triangle as given; degenerate triangles are dropped.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, uint32_t material);
    // Adds the triangle wound so that it faces along `facing`.
    void AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, const Vec3& facing, uint32_t material);
    // a, b, c, d go round the quad; it is split along a-c.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t material);

    // A box centred on the origin with the given full sizes; each side mapped 0..1.
    void AddBox(const Vec3& size, uint32_t material, const Affine& xf = {});
    // The profile (from bottom to top, outside to the right of its direction) turned about Y in
    // `segments` steps; u runs once round (times uRepeat).
    void AddLathe(const std::vector<ProfilePoint>& profile, int segments, uint32_t material, const Affine& xf = {},
                  float uRepeat = 1.0f);
    // Cylinder or cone frustum along +Y from 0 to height, with closed ends when caps is set.
    void AddCylinder(float bottomRadius, float topRadius, float height, int segments, bool caps, uint32_t material,
                     const Affine& xf = {});
    void AddSphere(float radius, int slices, int stacks, uint32_t material, const Affine& xf = {});
    // The upper part of a sphere down to `lowestAngle` radians below the horizon (0: a hemisphere).
    void AddDome(float radius, int slices, int stacks, float lowestAngle, uint32_t material, const Affine& xf = {});
    // A flat polygon (x, y; any winding, simple) extruded along +Z from z0 to z1, with both caps.
    void AddExtrusion(const std::vector<Vec2>& outline, float z0, float z1, uint32_t material, const Affine& xf = {});
    // A rectangle in the XY plane centred on the origin, facing -Z, mapped u 0..1 left to right and
    // v 0..1 top to bottom.
    void AddPlane(float width, float height, uint32_t material, const Affine& xf = {});

    // Maps the texture onto the vertices by a projection along Z: the rectangle of the given size in
    // the XY plane, centred on the origin, takes the whole texture as AddPlane's rectangle does
    // (u 0..1 with x, v 0..1 from the top down), and every vertex takes the point it projects to.
    void ProjectTextureAlongZ(float width, float height);
    // Turns the faces and normals added since `firstFace` inside out (for shapes seen from within).
    void FlipFaces(size_t firstFace = 0);
    // Adds a reversed copy of the faces since `firstFace`, so they show from both sides.
    void MakeDoubleSided(size_t firstFace = 0);

    size_t FaceCount() const { return faces_.size(); }
    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<MeshFace>& Faces() const { return faces_; }
    const std::vector<MeshMaterial>& Materials() const { return materials_; }

    // The first face whose winding disagrees with its vertex normals, or -1. Shapes built here are
    // checked with it before they are written.
    long FirstMisWoundFace() const;
    void Bounds(Vec3* minimum, Vec3* maximum) const;

private:
    std::vector<MeshVertex> vertices_;
    std::vector<MeshFace> faces_;
    std::vector<MeshMaterial> materials_;
};

}  // namespace assetgen
