/*
 * Collects vertices, faces and materials in three growing arrays, with faces referring to the
 * other two by index. Cylinder, dome and sphere build a profile and hand it to AddLathe, while
 * box, plane and extrusion place their own vertices. The solids take their winding from the
 * normals, through QuadByNormals or AddTriangleFacing, and end in AddTriangle, which drops faces
 * without area. Texture projection, flipping and doubling work on what is already stored, so they
 * are called after the shapes they are meant for.
 */
#include "tools/assetgen/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace assetgen {

MeshMaterial TexturedMaterial(const std::string& texture, Vec3 emissive, Colour4 diffuse) {
    MeshMaterial m;
    m.diffuse = diffuse;
    m.emissive = emissive;
    m.texture = texture;
    return m;
}

// The returned index is what the shape functions take as material. Nothing here removes or
// reorders entries, so it stays valid.
uint32_t MeshBuilder::AddMaterial(const MeshMaterial& m) {
    materials_.push_back(m);
    return uint32_t(materials_.size() - 1);
}

uint32_t MeshBuilder::AddVertex(const Vec3& position, const Vec3& normal, Vec2 uv) {
    vertices_.push_back({position, Normalize(normal), uv});
    return uint32_t(vertices_.size() - 1);
}

// Left unnormalised on purpose of the area tests: its length is twice the triangle's area.
static Vec3 FaceNormal(const std::vector<MeshVertex>& v, uint32_t a, uint32_t b, uint32_t c) {
    return Cross(v[b].position - v[a].position, v[c].position - v[a].position);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c, uint32_t material) {
    // The lathe relies on this: where the radius is 0 a whole row of vertices falls on one point,
    // and one triangle of each quad there has no area. The vertices stay stored even when the face
    // is dropped.
    if (Length(FaceNormal(vertices_, a, b, c)) < 1e-10f) return;
    faces_.push_back({a, b, c, material});
}

void MeshBuilder::AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, const Vec3& facing, uint32_t material) {
    if (Dot(FaceNormal(vertices_, a, b, c), facing) < 0) std::swap(b, c);
    AddTriangle(a, b, c, material);
}

void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t material) {
    AddTriangle(a, b, c, material);
    AddTriangle(a, c, d, material);
}

// Adds the quad a-b-c-d facing the way its vertex normals point.
static void QuadByNormals(MeshBuilder& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t material) {
    // This reference stays valid through the calls below because they add faces, not vertices.
    // Each half is turned by the sum of its own three corner normals, so the order a-b-c-d may run
    // either way round.
    const auto& v = m.Vertices();
    Vec3 n1 = v[a].normal + v[b].normal + v[c].normal;
    Vec3 n2 = v[a].normal + v[c].normal + v[d].normal;
    m.AddTriangleFacing(a, b, c, n1, material);
    m.AddTriangleFacing(a, c, d, n2, material);
}

void MeshBuilder::AddBox(const Vec3& size, uint32_t material, const Affine& xf) {
    const Vec3 h = size * 0.5f;
    struct Side {
        Vec3 n, right, up;
    };
    const Side sides[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // The table holds unit axes, so scaling by component picks the half size along each. For size
    // (2, 4, 6) the +X side has its centre at (1, 0, 0), and its first corner is (1, 2, -3) with
    // uv (0, 0).
    auto scaled = [&](const Vec3& v) { return Vec3{v.x * h.x, v.y * h.y, v.z * h.z}; };
    for (const Side& s : sides) {
        // Each side has four vertices of its own, 24 for the box, because a corner shared between
        // sides could not carry three flat normals.
        uint32_t idx[4];
        const float st[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int i = 0; i < 4; ++i) {
            Vec3 p = scaled(s.n) + scaled(s.right) * st[i][0] + scaled(s.up) * st[i][1];
            idx[i] = AddVertex(xf.Point(p), xf.Normal(s.n), {(st[i][0] + 1) / 2, (1 - st[i][1]) / 2});
        }
        QuadByNormals(*this, idx[0], idx[1], idx[2], idx[3], material);
    }
}

// Works in the (radius, y) half plane first, finding a normal for each profile segment, and then
// sweeps each segment round Y as a separate band. Fewer than two points or three steps enclose
// nothing and add nothing.
void MeshBuilder::AddLathe(const std::vector<ProfilePoint>& profile, int segments, uint32_t material,
                           const Affine& xf, float uRepeat) {
    if (profile.size() < 2 || segments < 3) return;
    const size_t n = profile.size();
    std::vector<Vec2> segNormal(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        float dr = profile[k + 1].radius - profile[k].radius, dy = profile[k + 1].y - profile[k].y;
        float l = std::hypot(dr, dy);
        // The normal is the segment's direction turned to its right: straight up (0, 1) gives (1,
        // 0), away from the axis. A segment of no length gets a zero normal, which adds nothing to
        // a neighbour's average, and its quads are dropped.
        segNormal[k] = l > 0 ? Vec2{dy / l, -dr / l} : Vec2{0, 0};
    }
    // The normal of point k as seen from segment s (s is k - 1 or k).
    auto pointNormal = [&](size_t k, size_t s) {
        const ProfilePoint& p = profile[k];
        if (p.normalR != 0 || p.normalY != 0) return Vec2{p.normalR, p.normalY};
        // Creases and the two ends of the profile take the normal of the segment being built, so a
        // sharp point gets a different normal in each of its two bands.
        if (p.sharp || k == 0 || k == n - 1) return segNormal[s];
        Vec2 a = segNormal[k - 1], b = segNormal[k];
        Vec2 m{a.x + b.x, a.y + b.y};
        float l = std::hypot(m.x, m.y);
        // Two opposite normals cancel to length 0 where the profile folds straight back; the
        // segment's own normal then avoids a division by zero.
        return l > 0 ? Vec2{m.x / l, m.y / l} : segNormal[s];
    };
    for (size_t s = 0; s + 1 < n; ++s) {
        // Bands do not share vertices, which is what lets one profile point carry two normals.
        uint32_t first = uint32_t(vertices_.size());
        for (size_t end = 0; end < 2; ++end) {
            size_t k = s + end;
            Vec2 nrm = pointNormal(k, s);
            // The count runs to segments inclusive: the last column repeats the first position but
            // has u = uRepeat, so the texture does not run backwards across the seam.
            for (int j = 0; j <= segments; ++j) {
                float phi = 2 * kPi * float(j) / float(segments);
                float c = std::cos(phi), sn = std::sin(phi);
                Vec3 p{profile[k].radius * c, profile[k].y, profile[k].radius * sn};
                Vec3 nn{nrm.x * c, nrm.y, nrm.x * sn};
                AddVertex(xf.Point(p), xf.Normal(nn), {uRepeat * float(j) / float(segments), profile[k].v});
            }
        }
        // A row holds segments + 1 vertices. With 16 segments the first quad joins first + 0, 1,
        // 18 and 17.
        uint32_t row = uint32_t(segments + 1);
        for (int j = 0; j < segments; ++j)
            QuadByNormals(*this, first + j, first + j + 1, first + row + j + 1, first + row + j, material);
    }
}

void MeshBuilder::AddCylinder(float bottomRadius, float topRadius, float height, int segments, bool caps,
                              uint32_t material, const Affine& xf) {
    // With caps the profile starts and ends on the axis, so the end discs are ordinary lathe
    // bands. The rims are sharp, which keeps the discs flat shaded against the side.
    std::vector<ProfilePoint> profile;
    if (caps) profile.push_back({0, 0, 1});
    profile.push_back({bottomRadius, 0, 1, true});
    profile.push_back({topRadius, height, 0, true});
    if (caps) profile.push_back({0, height, 0});
    AddLathe(profile, segments, material, xf);
}

void MeshBuilder::AddDome(float radius, int slices, int stacks, float lowestAngle, uint32_t material,
                          const Affine& xf) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= stacks; ++k) {
        float a = -lowestAngle + (kPi / 2 + lowestAngle) * float(k) / float(stacks);
        float c = std::cos(a), s = std::sin(a);
        // The cosine of a rounded pi / 2 is not exactly 0. Setting the pole by hand puts its row
        // on one point, so the empty triangles there are dropped.
        if (k == stacks) c = 0, s = 1;
        profile.push_back({radius * c, radius * s, 1.0f - float(k) / float(stacks), false, c, s});
    }
    AddLathe(profile, slices, material, xf);
}

void MeshBuilder::AddSphere(float radius, int slices, int stacks, uint32_t material, const Affine& xf) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= stacks; ++k) {
        // The angle runs from the south pole to the north pole: with 12 stacks, k = 6 gives 0, the
        // equator, at v = 0.5. The pair (c, s) also serves as the given normal, so shading is that
        // of a true sphere, not of its facets.
        float a = -kPi / 2 + kPi * float(k) / float(stacks);
        float c = std::cos(a), s = std::sin(a);
        if (k == 0) c = 0, s = -1;
        if (k == stacks) c = 0, s = 1;
        profile.push_back({radius * c, radius * s, 1.0f - float(k) / float(stacks), false, c, s});
    }
    AddLathe(profile, slices, material, xf);
}

// Shoelace sum, positive for counter-clockwise with y up: the square (0,0), (1,0), (1,1), (0,1)
// gives 1.
static float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a / 2;
}

// Ear clipping of a simple polygon given counter-clockwise (x right, y up); triangles as index triples.
static std::vector<int> Triangulate(const std::vector<Vec2>& p) {
    std::vector<int> idx(p.size()), out;
    for (size_t i = 0; i < p.size(); ++i) idx[i] = int(i);
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // A reflex or straight corner cannot be an ear. This test depends on the
            // counter-clockwise order that AddExtrusion sets up.
            if (cross(p[a], p[b], p[c]) <= 0) continue;
            bool empty = true;
            for (int q : idx) {
                if (q == a || q == b || q == c) continue;
                // Points on the border count as inside, so an ear is not cut along an edge that
                // touches another corner.
                if (cross(p[a], p[b], p[q]) >= 0 && cross(p[b], p[c], p[q]) >= 0 && cross(p[c], p[a], p[q]) >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        // A full pass without an ear would repeat unchanged, so the loop ends and the triangles
        // cut so far are returned.
        if (!clipped) break;
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

void MeshBuilder::AddExtrusion(const std::vector<Vec2>& outline, float z0, float z1, uint32_t material,
                               const Affine& xf) {
    if (outline.size() < 3) return;
    std::vector<Vec2> p = outline;
    // Both the ear test and the outward side normals below need counter-clockwise order.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    float minx = p[0].x, maxx = minx, miny = p[0].y, maxy = miny;
    for (const Vec2& q : p) minx = std::min(minx, q.x), maxx = std::max(maxx, q.x), miny = std::min(miny, q.y),
                            maxy = std::max(maxy, q.y);
    auto uv = [&](const Vec2& q) {
        return Vec2{(q.x - minx) / std::max(maxx - minx, 1e-6f), (maxy - q.y) / std::max(maxy - miny, 1e-6f)};
    };
    std::vector<int> tris = Triangulate(p);
    for (int cap = 0; cap < 2; ++cap) {
        float z = cap ? z1 : z0;
        // The cap at z0 faces -Z and the one at z1 faces +Z, so z0 must be the smaller for them to
        // face outward.
        Vec3 n{0, 0, cap ? 1.0f : -1.0f};
        Vec3 wn = xf.Normal(n);
        uint32_t first = uint32_t(vertices_.size());
        for (const Vec2& q : p) AddVertex(xf.Point({q.x, q.y, z}), wn, uv(q));
        for (size_t t = 0; t + 2 < tris.size(); t += 3)
            AddTriangleFacing(first + tris[t], first + tris[t + 1], first + tris[t + 2], wn, material);
    }
    float perimeter = 0;
    for (size_t i = 0; i < p.size(); ++i) perimeter += std::hypot(p[(i + 1) % p.size()].x - p[i].x,
                                                                  p[(i + 1) % p.size()].y - p[i].y);
    float along = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        float len = std::hypot(b.x - a.x, b.y - a.y);
        // A repeated point makes an edge of no length, which would divide by zero in the normal.
        if (len <= 0) continue;
        // In counter-clockwise order the outside lies to the right of an edge: a bottom edge
        // running along (1, 0) gets (0, -1).
        Vec3 n = xf.Normal({(b.y - a.y) / len, -(b.x - a.x) / len, 0});
        // The texture wraps once round the outline by length: on a square each side takes a
        // quarter of u.
        float u0 = along / perimeter, u1 = (along + len) / perimeter;
        along += len;
        uint32_t v0 = AddVertex(xf.Point({a.x, a.y, z0}), n, {u0, 0});
        uint32_t v1 = AddVertex(xf.Point({b.x, b.y, z0}), n, {u1, 0});
        uint32_t v2 = AddVertex(xf.Point({b.x, b.y, z1}), n, {u1, 1});
        uint32_t v3 = AddVertex(xf.Point({a.x, a.y, z1}), n, {u0, 1});
        QuadByNormals(*this, v0, v1, v2, v3, material);
    }
}

void MeshBuilder::AddPlane(float width, float height, uint32_t material, const Affine& xf) {
    Vec3 n = xf.Normal({0, 0, -1});
    float w = width / 2, h = height / 2;
    uint32_t a = AddVertex(xf.Point({-w, h, 0}), n, {0, 0});
    uint32_t b = AddVertex(xf.Point({w, h, 0}), n, {1, 0});
    uint32_t c = AddVertex(xf.Point({w, -h, 0}), n, {1, 1});
    uint32_t d = AddVertex(xf.Point({-w, -h, 0}), n, {0, 1});
    QuadByNormals(*this, a, b, c, d, material);
}

void MeshBuilder::ProjectTextureAlongZ(float width, float height) {
    // Uses stored positions, after any transform, and overwrites the uv of the whole mesh. With
    // size 2 by 2, the point (-1, 1) maps to (0, 0) and (1, -1) to (1, 1).
    for (MeshVertex& v : vertices_) v.uv = {0.5f + v.position.x / width, 0.5f - v.position.y / height};
}

void MeshBuilder::FlipFaces(size_t firstFace) {
    // A set, because neighbouring faces share vertices and a normal negated twice would be back
    // where it started. Vertices shared with faces before firstFace would be turned too, so start
    // at a shape boundary.
    std::set<uint32_t> used;
    for (size_t f = firstFace; f < faces_.size(); ++f) {
        std::swap(faces_[f].b, faces_[f].c);
        used.insert({faces_[f].a, faces_[f].b, faces_[f].c});
    }
    for (uint32_t v : used) vertices_[v].normal = -vertices_[v].normal;
}

void MeshBuilder::MakeDoubleSided(size_t firstFace) {
    // The end is fixed before the loop, which would otherwise go on copying its own copies without
    // end.
    const size_t end = faces_.size();
    for (size_t f = firstFace; f < end; ++f) {
        MeshFace face = faces_[f];
        uint32_t idx[3] = {face.a, face.b, face.c};
        uint32_t copy[3];
        for (int i = 0; i < 3; ++i) {
            MeshVertex v = vertices_[idx[i]];
            // The back needs its own vertices because its normals are opposite. Each face adds
            // three, with no sharing between copies.
            copy[i] = AddVertex(v.position, -v.normal, v.uv);
        }
        faces_.push_back({copy[0], copy[2], copy[1], face.material});
    }
}

long MeshBuilder::FirstMisWoundFace() const {
    for (size_t f = 0; f < faces_.size(); ++f) {
        const MeshFace& face = faces_[f];
        Vec3 n = FaceNormal(vertices_, face.a, face.b, face.c);
        if (Length(n) < 1e-10f) continue;
        Vec3 vn = vertices_[face.a].normal + vertices_[face.b].normal + vertices_[face.c].normal;
        // A sum at right angles to the face, or of zero length, counts as wrong too, since it
        // confirms neither side.
        if (Dot(n, vn) <= 0) return long(f);
    }
    return -1;
}

void MeshBuilder::Bounds(Vec3* minimum, Vec3* maximum) const {
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Vec3& p = vertices_[i].position;
        // Starting from the first vertex keeps the origin out of the box: x from 3 to 5 would
        // otherwise give 0 to 5. An empty mesh gives zero for both corners.
        if (i == 0) lo = hi = p;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    *minimum = lo, *maximum = hi;
}

}  // namespace assetgen
