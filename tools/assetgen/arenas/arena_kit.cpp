/*
 * Builds the shared pieces that arena generators assemble into meshes, textures and manifest rows.
 * Ground starts as a Terrain, is sampled one tile at a time into a MeshBuilder and then written
 * under numbered names. The solid shapes append to a mesh the caller owns, using a material index
 * the caller got from that mesh, and beams and planks are boxes placed by a transform. Textures
 * are shaded pixel by pixel from seeded noise whose period matches the picture, so opposite edges
 * meet. Picture tables feed both the manifest rows and the PNG files, so the two stay in step.
 */
#include "tools/assetgen/arenas/arena_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/assetgen/noise.h"

namespace assetgen::arena {

MeshMaterial Textured(const std::string& texture, float r, float g, float b) {
    MeshMaterial m;
    m.diffuse = {r, g, b, 1};
    m.texture = texture;
    return m;
}

MeshMaterial Plain(float r, float g, float b, float a) {
    MeshMaterial m;
    m.diffuse = {r, g, b, a};
    return m;
}

// The same colour goes into diffuse and emissive, so the surface keeps its tint even where no
// light reaches it.
MeshMaterial Glowing(const std::string& texture, float r, float g, float b) {
    MeshMaterial m;
    m.diffuse = {r, g, b, 1};
    m.emissive = {r, g, b};
    m.texture = texture;
    return m;
}

// The pattern is a printf format that must take exactly one int: "test%02d.x" with 7 gives
// folder/test07.x. The formatted name is cut at 63 characters; the folder has no such limit
// because it is joined afterwards.
std::string NumberedPath(const std::string& folder, const char* pattern, int number) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, number);
    return folder + "/" + name;
}

// The materials list and the material chooser stay empty here. A caller that wants more than plain
// white ground fills them in on the returned Terrain before building tiles.
Terrain SquareTerrain(std::function<float(float x, float z)> height, float half, int tiles, int cellsPerTile,
                      float uvScale) {
    Terrain t;
    t.height = std::move(height);
    t.x0 = t.z0 = -half;
    t.x1 = t.z1 = half;
    t.tilesX = t.tilesZ = tiles;
    t.cellsPerTile = cellsPerTile;
    t.uvScale = uvScale;
    return t;
}

// The three pieces meet without a step: both sides give bedDepth + bedRise at bedHalf and bankTop
// at bankEnd. Pass d as a distance, zero or more, and keep blend above zero because it divides.
// With bedHalf 18, bankEnd 30, bedDepth -7, bedRise 1.5 and bankTop 4, d = 24 is halfway up the
// bank: -5.5 + 9.5 * 0.5 = -0.75.
float RiverProfile(float d, float bedHalf, float bankEnd, float blend, float bedDepth, float bedRise, float bankTop,
                   float land) {
    if (d < bedHalf) return bedDepth + bedRise * (d / bedHalf) * (d / bedHalf);
    if (d < bankEnd) {
        float t = (d - bedHalf) / (bankEnd - bedHalf);
        // Smoothstep: the slope is zero at t = 0 and t = 1, so the bank eases in and out instead
        // of starting with a sharp crease.
        float s = t * t * (3 - 2 * t);
        return bedDepth + bedRise + (bankTop - bedDepth - bedRise) * s;
    }
    float t = std::min(1.0f, (d - bankEnd) / blend);
    return bankTop + (land - bankTop) * t;
}

// Positions, normals and texture coordinates all come from world x and z, not from the tile's own
// mesh, so neighbouring tiles agree along their common edge and show no seam. The height function
// must be set, and the tile counts, cellsPerTile and uvScale must not be zero.
MeshBuilder BuildTerrainTile(const Terrain& t, int i, int j) {
    MeshBuilder mesh;
    for (const MeshMaterial& m : t.materials) mesh.AddMaterial(m);
    // Triangles fall back to material index 0, so that index has to exist even when the terrain
    // names no materials.
    if (t.materials.empty()) mesh.AddMaterial(Plain(1, 1, 1));
    const int n = t.cellsPerTile;
    // For a square of half size 104 in 8 tiles of 5 cells, a tile is 26 wide and a cell 5.2, and
    // tile i = 3 starts at x = -104 + 78 = -26.
    const float tileW = (t.x1 - t.x0) / float(t.tilesX), tileD = (t.z1 - t.z0) / float(t.tilesZ);
    const float cw = tileW / float(n), cd = tileD / float(n);
    const float ox = t.x0 + tileW * float(i), oz = t.z0 + tileD * float(j);
    auto point = [&](int a, int b) {
        float x = ox + cw * float(a), z = oz + cd * float(b);
        return Vec3{x, t.height(x, z), z};
    };
    // Central differences over a distance of 2e give the slope, and (-hx, 2e, -hz) is the surface
    // normal before scaling. Samples reach half a cell past the rim of the terrain, so the height
    // function must also answer just outside its rectangle.
    auto normal = [&](const Vec3& p) {
        const float e = std::min(cw, cd) * 0.5f;
        float hx = t.height(p.x + e, p.z) - t.height(p.x - e, p.z);
        float hz = t.height(p.x, p.z + e) - t.height(p.x, p.z - e);
        return Normalize(Vec3{-hx, 2 * e, -hz});
    };
    // One vertex per grid point, stored row by row along x and shared by the cells round it: 5
    // cells a side need 6 x 6 = 36.
    std::vector<uint32_t> index((n + 1) * (n + 1));
    for (int b = 0; b <= n; ++b)
        for (int a = 0; a <= n; ++a) {
            Vec3 p = point(a, b);
            index[b * (n + 1) + a] = mesh.AddVertex(p, normal(p), {p.x / t.uvScale, p.z / t.uvScale});
        }
    const auto& v = mesh.Vertices();
    for (int b = 0; b < n; ++b)
        for (int a = 0; a < n; ++a) {
            // The cell's corners in order round its edge, so q[0]-q[2] and q[1]-q[3] are the two
            // diagonals.
            uint32_t q[4] = {index[b * (n + 1) + a], index[b * (n + 1) + a + 1], index[(b + 1) * (n + 1) + a + 1],
                             index[(b + 1) * (n + 1) + a]};
            // Split along the diagonal that follows the ground better.
            float d02 = std::fabs(v[q[0]].position.y - v[q[2]].position.y);
            float d13 = std::fabs(v[q[1]].position.y - v[q[3]].position.y);
            // The diagonal with the smaller height difference wins, and a tie goes to q[0]-q[2].
            // Corner heights 0, 3, 1, 0 give d02 = 1 and d13 = 3, so the cell is cut from q[0] to
            // q[2].
            std::array<std::array<uint32_t, 3>, 2> tris =
                d02 <= d13 ? std::array<std::array<uint32_t, 3>, 2>{{{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}}
                           : std::array<std::array<uint32_t, 3>, 2>{{{q[0], q[1], q[3]}, {q[1], q[2], q[3]}}};
            for (const auto& tri : tris) {
                Vec3 p0 = v[tri[0]].position, p1 = v[tri[1]].position, p2 = v[tri[2]].position;
                Vec3 c = (p0 + p1 + p2) * (1.0f / 3);
                Vec3 fn = Normalize(Cross(p1 - p0, p2 - p0));
                // With this corner order the cross product points down, since an x step crossed
                // with a z step gives -y. It is turned up because material choosers compare n.y
                // with positive limits to tell flat ground from steep.
                if (fn.y < 0) fn = -fn;
                uint32_t mat = t.material ? t.material(c, fn) : 0;
                mesh.AddTriangleFacing(tri[0], tri[1], tri[2], {0, 1, 0}, mat);
            }
        }
    return mesh;
}

// Numbers run along x first, then z. With 8 tiles a row and first = 0, tile (3, 2) becomes number
// 19. The tiles use tilesX * tilesZ numbers in a row, so further meshes in the same series must
// start after them.
void WriteTerrain(AssetTree& tree, const Terrain& t, const std::string& folder, const char* pattern, int first) {
    for (int j = 0; j < t.tilesZ; ++j)
        for (int i = 0; i < t.tilesX; ++i)
            tree.Mesh(NumberedPath(folder, pattern, first + j * t.tilesX + i), BuildTerrainTile(t, i, j));
}

// Each face gets four vertices of its own, because neighbouring faces need different normals and
// texture coordinates at the same corner. Leaving out the bottom drops the face that looks down
// before xf is applied, so a transform that tips the box moves the open side with it.
static void AddBoxFaces(MeshBuilder& mesh, const Vec3& lo, const Vec3& hi, uint32_t material, float uvScale,
                        const Affine& xf, bool bottom) {
    struct Side {
        Vec3 n;
        int uAxis, vAxis;
    };
    // Each side lists its outward normal and the two axes that span the face, which also serve as
    // its u and v directions.
    const Side sides[6] = {{{1, 0, 0}, 2, 1}, {{-1, 0, 0}, 2, 1}, {{0, 1, 0}, 0, 2},
                           {{0, -1, 0}, 0, 2}, {{0, 0, 1}, 0, 1}, {{0, 0, -1}, 0, 1}};
    auto comp = [](const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    for (const Side& s : sides) {
        if (!bottom && s.n.y < 0) continue;
        Vec3 corners[4];
        int k = 0;
        for (int cu = 0; cu < 2; ++cu)
            for (int cv = 0; cv < 2; ++cv) {
                Vec3 p;
                // Only one component of the normal is non-zero, so the sum is its sign: 1 picks
                // the hi face and 0 the lo face.
                float fixedSide = (s.n.x + s.n.y + s.n.z) > 0 ? 1.0f : 0.0f;
                float pick[3];
                for (int axis = 0; axis < 3; ++axis) {
                    float nAxis = axis == 0 ? s.n.x : axis == 1 ? s.n.y : s.n.z;
                    float f = nAxis != 0 ? fixedSide : axis == s.uAxis ? float(cu) : float(cv);
                    pick[axis] = comp(lo, axis) + (comp(hi, axis) - comp(lo, axis)) * f;
                }
                p = {pick[0], pick[1], pick[2]};
                corners[k++] = p;
            }
        // corners: (u0 v0), (u0 v1), (u1 v0), (u1 v1) -> round the edge: 0, 1, 3, 2
        Vec3 round[4] = {corners[0], corners[1], corners[3], corners[2]};
        Vec3 n = xf.Normal(s.n);
        uint32_t idx[4];
        for (int q = 0; q < 4; ++q) {
            const Vec3& p = round[q];
            // Texture coordinates use the position before the transform, so the pattern stays
            // fixed to a turned or moved box. A face 10 units wide with uvScale 4 shows 2.5
            // repeats.
            Vec2 uv{comp(p, s.uAxis) / uvScale, -comp(p, s.vAxis) / uvScale};
            idx[q] = mesh.AddVertex(xf.Point(p), n, uv);
        }
        mesh.AddTriangleFacing(idx[0], idx[1], idx[2], n, material);
        mesh.AddTriangleFacing(idx[0], idx[2], idx[3], n, material);
    }
}

void AddSlab(MeshBuilder& mesh, const Vec3& min, const Vec3& max, uint32_t material, float uvScale,
             const Affine& xf) {
    AddBoxFaces(mesh, min, max, material, uvScale, xf, true);
}

void AddBlock(MeshBuilder& mesh, const Vec3& min, const Vec3& max, uint32_t material, float uvScale,
              const Affine& xf) {
    AddBoxFaces(mesh, min, max, material, uvScale, xf, false);
}

// The corners must go round the edge, since the two triangles share the diagonal a-c. The normal
// is taken from facing and not worked out from the corners, so facing should be square to the quad
// for correct lighting. u runs from a to b and v from b to c.
void AddFacingQuad(MeshBuilder& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                   const Vec3& facing, uint32_t material, float u, float v) {
    Vec3 n = Normalize(facing);
    uint32_t i0 = mesh.AddVertex(a, n, {0, 0}), i1 = mesh.AddVertex(b, n, {u, 0});
    uint32_t i2 = mesh.AddVertex(c, n, {u, v}), i3 = mesh.AddVertex(d, n, {0, v});
    mesh.AddTriangleFacing(i0, i1, i2, n, material);
    mesh.AddTriangleFacing(i0, i2, i3, n, material);
}

// A box is laid along local z from 0 to the beam's length, centred on the axis, then turned and
// moved so that its start lies at a. A beam of zero length has no direction and adds nothing.
void AddBeam(MeshBuilder& mesh, const Vec3& a, const Vec3& b, float w, uint32_t material, float uvScale) {
    Vec3 axis = b - a;
    float len = Length(axis);
    if (len <= 0) return;
    Vec3 f = axis * (1.0f / len);
    // Crossing f with a nearly parallel vector gives almost no length to normalise. World up is
    // therefore used only until the beam comes within about 26 degrees of vertical, and world x
    // takes over from there.
    Vec3 helper = std::fabs(f.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 r = Normalize(Cross(helper, f)), u = Cross(f, r);
    Affine xf;
    // Columns of the linear part: r, u, f (the box's x, y, z).
    xf.m[0][0] = r.x, xf.m[1][0] = r.y, xf.m[2][0] = r.z;
    xf.m[0][1] = u.x, xf.m[1][1] = u.y, xf.m[2][1] = u.z;
    xf.m[0][2] = f.x, xf.m[1][2] = f.y, xf.m[2][2] = f.z;
    xf.t = a;
    if (xf.Mirrors()) {
        xf.m[0][0] = -r.x, xf.m[1][0] = -r.y, xf.m[2][0] = -r.z;
    }
    AddSlab(mesh, {-w / 2, -w / 2, 0}, {w / 2, w / 2, len}, material, uvScale, xf);
}

// The width direction is kept horizontal, so a sloping plank climbs along its length but does not
// lean sideways. Equal end points add nothing.
void AddPlank(MeshBuilder& mesh, const Vec3& a, const Vec3& b, float width, float thickness, uint32_t material,
              float uvScale) {
    Vec3 f = b - a;
    float len = Length(f);
    if (len <= 0) return;
    f = f * (1.0f / len);
    Vec3 side = Normalize(Cross({0, 1, 0}, f));
    // A plank running straight up or down is parallel to world up and gets no width direction from
    // the cross product, so world x stands in.
    if (Length(side) == 0) side = {1, 0, 0};
    Vec3 up = Cross(f, side);
    Affine xf;
    xf.m[0][0] = side.x, xf.m[1][0] = side.y, xf.m[2][0] = side.z;
    xf.m[0][1] = up.x, xf.m[1][1] = up.y, xf.m[2][1] = up.z;
    xf.m[0][2] = f.x, xf.m[1][2] = f.y, xf.m[2][2] = f.z;
    xf.t = a;
    // Local y runs from -thickness to 0, which puts the line from a to b on the top surface and
    // the body beneath it.
    AddSlab(mesh, {-width / 2, -thickness, 0}, {width / 2, 0, len}, material, uvScale, xf);
}

// Caps are triangle fans round the average of the corners, which lies inside because the outline
// is convex; a hollow outline could give overlapping triangles. Vec2's y holds world z here. The
// outline may run either way round, and fewer than three points add nothing.
void AddPrism(MeshBuilder& mesh, const std::vector<Vec2>& outline, float y0, float y1, uint32_t topMaterial,
              uint32_t sideMaterial, float uvScale, bool bottom) {
    const size_t n = outline.size();
    if (n < 3) return;
    Vec2 c{0, 0};
    for (const Vec2& p : outline) c.x += p.x / float(n), c.y += p.y / float(n);
    for (int cap = 0; cap < (bottom ? 2 : 1); ++cap) {
        float y = cap ? y0 : y1;
        Vec3 nrm{0, cap ? -1.0f : 1.0f, 0};
        uint32_t mat = cap ? sideMaterial : topMaterial;
        uint32_t centre = mesh.AddVertex({c.x, y, c.y}, nrm, {c.x / uvScale, c.y / uvScale});
        for (size_t i = 0; i < n; ++i) {
            // The modulo joins the last corner back to the first, so the outline must not repeat
            // its first point at the end.
            const Vec2 &p = outline[i], &q = outline[(i + 1) % n];
            uint32_t a = mesh.AddVertex({p.x, y, p.y}, nrm, {p.x / uvScale, p.y / uvScale});
            uint32_t b = mesh.AddVertex({q.x, y, q.y}, nrm, {q.x / uvScale, q.y / uvScale});
            mesh.AddTriangleFacing(centre, a, b, nrm, mat);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Vec2 &p = outline[i], &q = outline[(i + 1) % n];
        float len = std::hypot(q.x - p.x, q.y - p.y);
        Vec2 mid{(p.x + q.x) / 2 - c.x, (p.y + q.y) / 2 - c.y};
        Vec3 nrm = Normalize(Vec3{q.y - p.y, 0, -(q.x - p.x)});
        // The edge's perpendicular may point either way, depending on the direction of the
        // outline. Comparing it with the line from the centre to the edge's middle turns it
        // outward.
        if (nrm.x * mid.x + nrm.z * mid.y < 0) nrm = -nrm;
        // u starts again from 0 on each side face, so the texture keeps its scale but does not run
        // on round the corners.
        AddFacingQuad(mesh, {p.x, y1, p.y}, {q.x, y1, q.y}, {q.x, y0, q.y}, {p.x, y0, p.y}, nrm, sideMaterial,
                      len / uvScale, (y1 - y0) / uvScale);
    }
}

// The first corner lies at angle turn, in radians. Four sides with turn 0 give a diamond with
// corners on the axes, and a turn of kPi / 4 squares it to them.
std::vector<Vec2> RegularOutline(float cx, float cz, float radius, int sides, float turn) {
    std::vector<Vec2> out;
    for (int i = 0; i < sides; ++i) {
        float a = turn + 2 * kPi * float(i) / float(sides);
        out.push_back({cx + radius * std::cos(a), cz + radius * std::sin(a)});
    }
    return out;
}

float FieldNoise(float x, float z, float scale, uint32_t seed) {
    // A period far beyond any arena, so the ground never repeats.
    return TileFbm(x / scale + 512, z / scale + 512, 4096, 3, seed);
}

// A repeatable value in [0, 1] for the integer cell (x, y).
static float CellValue(int x, int y, uint32_t seed) { return TileNoise(float(x), float(y), 1 << 16, seed); }

// Points are worked out on a unit sphere, pushed in or out by noise, then stretched by the radii,
// placed at centre and transformed. The noise sees only the unit sphere, so one seed gives the
// same bumps at whatever size or place.
void AddRock(MeshBuilder& mesh, const Vec3& centre, const Vec3& radii, uint32_t seed, uint32_t material,
             int subdivisions, float roughness, float uvScale, const Affine& xf) {
    // The golden ratio: the points (±1, ±g, 0) and their rotations through the axes are the twelve
    // corners of a regular icosahedron.
    const float g = 1.618034f;
    std::vector<Vec3> pts = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                             {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    for (Vec3& p : pts) p = Normalize(p);
    std::vector<std::array<int, 3>> tris = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each pass cuts every triangle into four, so the 20 faces become 80 and then 320.
    for (int s = 0; s < subdivisions; ++s) {
        // Two triangles share each edge, and the map lets the second reuse the midpoint made by
        // the first. The first pass thus adds 30 points, not 60.
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            // Ordering the pair makes the edge from 3 to 7 and the edge from 7 to 3 the same key.
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            // The middle of an edge lies inside the sphere, so it is normalised back onto the
            // surface; otherwise subdividing would add triangles without making the shape rounder.
            pts.push_back(Normalize(pts[a] + pts[b]));
            return mid[key] = int(pts.size() - 1);
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& t : tris) {
            int ab = midpoint(t[0], t[1]), bc = midpoint(t[1], t[2]), ca = midpoint(t[2], t[0]);
            next.push_back({t[0], ab, ca});
            next.push_back({t[1], bc, ab});
            next.push_back({t[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        tris = next;
    }
    std::vector<Vec3> world(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec3& p = pts[i];
        // The noise is two-dimensional, so y is mixed into the second coordinate. Without it,
        // points straight above each other would get the same bump.
        float n = FieldNoise(p.x * 3 + 10, p.z * 3 + p.y * 7 + 10, 1.0f, seed);
        // Noise of 0.5 leaves the radius alone. With roughness 0.25, a value of 0.8 gives k = 1 +
        // 0.25 * 0.6 = 1.15.
        float k = 1 + roughness * (2 * n - 1);
        world[i] = xf.Point(centre + Vec3{p.x * radii.x * k, p.y * radii.y * k, p.z * radii.z * k});
    }
    Vec3 c = xf.Point(centre);
    for (const auto& t : tris) {
        Vec3 a = world[t[0]], b = world[t[1]], d = world[t[2]];
        Vec3 n = Normalize(Cross(b - a, d - a));
        Vec3 mid = (a + b + d) * (1.0f / 3);
        // Pointing the normal away from the rock's centre makes the corner order irrelevant, also
        // when xf mirrors the shape.
        if (Dot(n, mid - c) < 0) n = -n;
        // Flat faces: every face gets its own corners, so the rock shows its facets.
        auto uv = [&](const Vec3& p) {
            // Faces that look mostly up or down are mapped from above and steeper ones by height,
            // which avoids smearing the texture down the sides. Unlike the boxes, this uses
            // positions after the transform.
            return std::fabs(n.y) > 0.6f ? Vec2{p.x / uvScale, p.z / uvScale}
                                         : Vec2{(p.x + p.z) / uvScale, -p.y / uvScale};
        };
        uint32_t i0 = mesh.AddVertex(a, n, uv(a)), i1 = mesh.AddVertex(b, n, uv(b)), i2 = mesh.AddVertex(d, n, uv(d));
        mesh.AddTriangleFacing(i0, i1, i2, n, material);
    }
}

// Converting a float outside 0 to 255 to uint8_t is undefined, so the clamp has to come before the
// cast. Fractions are cut off, not rounded.
static uint8_t Clamp8(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

Rgba ScaleColour(Rgba c, float k) { return Rgba(Clamp8(c.r * k), Clamp8(c.g * k), Clamp8(c.b * k), c.a); }

// The coordinates run from 0 to period across the picture and the noise repeats after the same
// period, so the edges join. A larger period gives finer patches.
Image NoiseTexture(int size, Rgba dark, Rgba light, int period, int octaves, uint32_t seed) {
    Image img(size, size);
    img.Shade([&](float x, float y) {
        float n = TileFbm(x * float(period) / float(size), y * float(period) / float(size), period, octaves, seed);
        // Noise from 0.2 to 0.8 is stretched over the full range from dark to light, and anything
        // beyond is pinned to the end colour.
        return Mix(dark, light, std::clamp((n - 0.2f) / 0.6f, 0.0f, 1.0f));
    });
    return img;
}

Image GrassTexture(int size, uint32_t seed) {
    Image img = NoiseTexture(size, Rgba(46, 82, 30), Rgba(104, 146, 58), 4, 4, seed);
    Random rng(seed);
    // Blades: short light and dark strokes.
    for (int i = 0; i < size * 3; ++i) {
        float x = rng.Range(0, float(size)), y = rng.Range(0, float(size));
        float len = rng.Range(2, 5);
        Rgba c = rng.Unit() < 0.5f ? Rgba(130, 170, 70, 150) : Rgba(30, 60, 22, 140);
        for (int dx = -1; dx <= 1; ++dx) {
            float xx = std::fmod(x + float(dx * size) + float(size), float(size));
            img.DrawLine(xx, y, xx + rng.Range(-1, 1), y - len, 1.0f, c);
        }
    }
    return img;
}

Image RockTexture(int size, Rgba base, uint32_t seed) {
    Image img(size, size);
    img.Shade([&](float x, float y) {
        float u = x / float(size), v = y / float(size);
        float n = TileFbm(u * 4, v * 4, 4, 5, seed);
        // The value is close to zero only where the second noise crosses its middle, which happens
        // along thin winding lines. The limit of 0.03 sets how wide those cracks are.
        float cracks = std::fabs(TileNoise(u * 8, v * 8, 8, seed + 7) - 0.5f);
        float k = 0.65f + 0.6f * n - (cracks < 0.03f ? 0.25f : 0.0f);
        return ScaleColour(base, k);
    });
    return img;
}

Image SandTexture(int size, Rgba base, uint32_t seed) {
    Image img(size, size);
    img.Shade([&](float x, float y) {
        float u = x / float(size), v = y / float(size);
        // Ten whole waves fit the height, so the ripples join at the top and bottom edges. The
        // noise shifts them by up to one and a half waves to keep them from running straight.
        float ripples = 0.5f + 0.5f * std::sin((v * 10 + TileNoise(u * 4, v * 4, 4, seed) * 1.5f) * 2 * kPi);
        float grain = CellValue(int(x), int(y), seed + 3);
        // Brightness stays between 0.86 and 1.04 of the base colour.
        float k = 0.86f + 0.1f * ripples + 0.08f * grain;
        return ScaleColour(base, k);
    });
    return img;
}

Image PlateTexture(int size, Rgba base, int plates, uint32_t seed) {
    Image img(size, size);
    const float cell = float(size) / float(plates);
    img.Shade([&](float x, float y) {
        int cx = int(x / cell), cy = int(y / cell);
        // Each plate has one shade between 0.85 and 1.10. The modulo keeps a cell index that
        // rounding pushes to plates within the valid cells.
        float shade = 0.85f + 0.25f * CellValue(cx % plates, cy % plates, seed);
        float n = TileFbm(x / float(size) * 8, y / float(size) * 8, 8, 3, seed + 1);
        float fx = std::fmod(x, cell), fy = std::fmod(y, cell);
        float edge = std::min(std::min(fx, cell - fx), std::min(fy, cell - fy));
        float k = shade * (0.9f + 0.2f * n);
        // edge is the distance in pixels to the nearest seam. Both plates darken their own side,
        // so a seam is about 2.4 pixels wide, with a thin lighter bevel next to it.
        if (edge < 1.2f) k *= 0.55f;
        else if (edge < 2.5f) k *= 1.12f;
        return ScaleColour(base, k);
    });
    // Rivets near each plate's corners.
    for (int py = 0; py < plates; ++py)
        for (int px = 0; px < plates; ++px)
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of corner picks left or right and bit 1 picks top or bottom. In a 64 pixel
                // plate the rivets sit at 7.68 and 56.32 along each axis.
                float x = (float(px) + (corner & 1 ? 0.88f : 0.12f)) * cell;
                float y = (float(py) + (corner & 2 ? 0.88f : 0.12f)) * cell;
                img.FillCircle(x, y, std::max(1.0f, cell * 0.03f), ScaleColour(base, 1.35f));
            }
    return img;
}

Image BrickTexture(int size, Rgba brick, Rgba mortar, int courses, int perCourse, uint32_t seed) {
    Image img(size, size);
    const float h = float(size) / float(courses), w = float(size) / float(perCourse);
    img.Shade([&](float x, float y) {
        int row = int(y / h);
        float off = (row % 2) ? w * 0.5f : 0;
        // Wrapping the shifted x lets a brick cut by the right edge go on at the left with the
        // same column and shade. With size 128, 4 courses and 2 bricks each, pixels (120, 40) and
        // (10, 40) give xx 24 and 42, both column 0. Use an even number of courses, or two
        // unshifted rows meet where the picture repeats.
        float xx = std::fmod(x + off, float(size));
        int col = int(xx / w);
        float fx = std::fmod(xx, w), fy = std::fmod(y, h);
        float edge = std::min(std::min(fx, w - fx), std::min(fy, h - fy));
        // The joint takes 8 percent of the course height on each side, and at least one pixel so
        // it survives in small pictures.
        if (edge < std::max(1.0f, h * 0.08f)) return mortar;
        float k = 0.82f + 0.3f * CellValue(col % perCourse, row % courses, seed) +
                  0.12f * (TileFbm(x / float(size) * 8, y / float(size) * 8, 8, 3, seed) - 0.5f);
        return ScaleColour(brick, k);
    });
    return img;
}

Image WoodTexture(int size, Rgba base, int boards, uint32_t seed) {
    Image img(size, size);
    const float h = float(size) / float(boards);
    img.Shade([&](float x, float y) {
        int b = int(y / h);
        float fy = std::fmod(y, h);
        // The sine makes twelve whole waves across the width, so the grain joins at the left and
        // right edges. The board number picks the noise row, which bends the grain differently on
        // neighbouring boards, and the fy term slants it within a board.
        float grain = std::sin((x / float(size) * 6 + TileNoise(x / float(size) * 4, float(b), 4, seed) * 3 +
                                fy / h * 0.7f) * 2 * kPi * 2);
        float k = 0.8f + 0.2f * CellValue(b % boards, 0, seed) + 0.08f * grain;
        // The first pixel row of each board is darkened to draw the gap between boards.
        if (fy < 1.0f) k *= 0.5f;
        return ScaleColour(base, k);
    });
    return img;
}

// Across the picture t grows by stripes, so the count must be even for the colours to alternate
// over the repeat. With size 128 and 4 stripes each band is 32 pixels along x: pixel (0, 0) takes
// b and (40, 0) has t = 1.25 and takes a.
Image StripeTexture(int size, Rgba a, Rgba b, int stripes) {
    Image img(size, size);
    img.Shade([&](float x, float y) {
        float t = (x + y) / float(size) * float(stripes);
        return (int(std::floor(t)) % 2) ? a : b;
    });
    return img;
}

// The rows take their dimensions from Picture::size without drawing anything, so that field must
// match the image that make returns.
std::vector<ManifestEntry> PictureRows(const std::string& folder, const std::vector<Picture>& pictures,
                                       const std::string& usedBy) {
    std::vector<ManifestEntry> rows;
    for (const Picture& p : pictures)
        rows.push_back({folder + "/" + p.name, 0, 0, p.size, p.size, kNoKey, p.shows, usedBy});
    return rows;
}

// The images are drawn here, one at a time, so a table of pictures costs little until it is
// written.
void WritePictures(AssetTree& tree, const std::string& folder, const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) tree.Png(folder + "/" + p.name, p.make());
}

std::vector<ManifestEntry> Rows(std::vector<ManifestEntry> a, const std::vector<ManifestEntry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Picture> CountryPictures() {
    return {
        {"grass.png", 256, "meadow grass with blades", [] { return GrassTexture(256, 21); }},
        {"dirt.png", 128, "trodden brown earth",
         [] { return NoiseTexture(128, Rgba(84, 62, 40), Rgba(140, 108, 72), 4, 4, 22); }},
        {"rock.png", 128, "grey cracked stone", [] { return RockTexture(128, Rgba(128, 124, 118), 23); }},
        {"sand.png", 128, "pale river sand", [] { return SandTexture(128, Rgba(196, 178, 136), 24); }},
        {"pebbles.png", 128, "wet pebbles of a river bed",
         [] {
             Image img = NoiseTexture(128, Rgba(70, 72, 66), Rgba(110, 108, 96), 4, 3, 25);
             Random rng(25);
             for (int i = 0; i < 90; ++i) {
                 // Centres stay 6 pixels or more from the border and radii do not exceed 6, so no
                 // pebble is cut off where the texture repeats.
                 float x = rng.Range(6, 122), y = rng.Range(6, 122), r = rng.Range(2, 6);
                 uint8_t g = uint8_t(rng.Range(90, 170));
                 img.FillCircle(x, y, r, Rgba(g, uint8_t(g * 0.96f), uint8_t(g * 0.9f)));
             }
             return img;
         }},
        {"bark.png", 128, "dark tree bark in vertical ridges",
         [] {
             Image img(128, 128);
             img.Shade([](float x, float y) {
                 float n = TileFbm(x / 128 * 8, y / 128 * 8, 8, 3, 26);
                 // Ten whole ridges fit the width, so the bark joins round a trunk, while the
                 // noise bends them by up to two and a half ridges.
                 float ridge = 0.5f + 0.5f * std::sin((x / 128 * 10 + n * 2.5f) * 2 * kPi);
                 // k reaches at most 1.15, so the largest channel is about 110 and the casts below
                 // need no clamp.
                 float k = 0.5f + 0.35f * ridge + 0.3f * n;
                 return Rgba(uint8_t(96 * k), uint8_t(70 * k), uint8_t(48 * k));
             });
             return img;
         }},
    };
}

}  // namespace assetgen::arena
