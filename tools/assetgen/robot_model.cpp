/*
 * Builds part meshes from a kit's table and lists of simple solids, and draws the posed parts into
 * a picture. For building, each piece is placed in its part's frame, a unit solid is stretched to
 * fit, and the result joins one mesh with a material per paint. For drawing, part frames are
 * chained from parent to child and the triangles are filled against a depth buffer. Fixed marker
 * colours link the two halves: the builder writes them as diffuse values, and the renderer swaps
 * them for the view's colours.
 */
#include "tools/assetgen/robot_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace assetgen {
namespace {

// Where a piece runs in the part's frame, once the table has been consulted.
struct Placed {
    // The direction has unit length, and the length alone carries the extent. It may come out zero
    // or negative, in which case AddPiece draws nothing.
    Vec3 start, direction;
    float length;
};

Placed Place(const KitPartTable& table, int part, const ShapePiece& piece, bool mirror) {
    Vec3 start = piece.start;
    Vec3 axis = Normalize(piece.axis);
    // Only the piece's own start and axis are flipped; a mirrored piece with toChild still ends at
    // that same child's joint.
    if (mirror) start.x = -start.x, axis.x = -axis.x;
    // A child joint overrides the piece's length and both ground flags. If the start lies on the
    // joint, the length is 0 and the axis merely avoids a division by zero.
    if (piece.toChild >= 0) {
        Vec3 end = JointInParent(table, piece.toChild);
        Vec3 d = end - start;
        float length = Length(d);
        return {start, length > 0 ? d * (1.0f / length) : axis, length};
    }
    if (piece.fromGround) start.y += GroundInPart(table, part);
    // Dividing by the slope gives the distance along a slanted axis: from y 2 down to ground at -1
    // with axis.y -0.6, the length is 3 / 0.6 = 5. Level or rising axes never reach the ground and
    // keep the piece's length.
    if (piece.toGround && axis.y < -0.01f) return {start, axis, (start.y - GroundInPart(table, part)) / -axis.y};
    return {start, axis, piece.length};
}

// The piece's frame: its unit solid spans x and z from -0.5 to 0.5 and y from 0 to 1.
Affine PieceFrame(const Placed& p, float width, float depth) {
    const Vec3 d = p.direction;
    // Takes X, or Z when the direction is nearly along X, and removes its part along d. A helper
    // parallel to d would leave a zero vector to normalise.
    Vec3 across = std::fabs(d.x) < 0.9f ? Vec3{1, 0, 0} - d * d.x : Vec3{0, 0, 1} - d * d.z;
    across = Normalize(across);
    Vec3 other = Normalize(Cross(d, across));
    const Vec3 cols[3] = {across * width, d * p.length, other * depth};
    Affine a;
    for (int i = 0; i < 3; ++i) {
        a.m[0][i] = cols[i].x;
        a.m[1][i] = cols[i].y;
        a.m[2][i] = cols[i].z;
    }
    a.t = p.start;
    return a;
}

// A block from y 0 to 1 whose far end is scaled by (farX, farZ), with flat faces.
void AddTaperedBlock(MeshBuilder& mesh, float farX, float farZ, uint32_t material, const Affine& xf) {
    const Vec3 c[8] = {
        {-0.5f, 0, -0.5f},           {0.5f, 0, -0.5f},           {0.5f, 0, 0.5f},           {-0.5f, 0, 0.5f},
        {-0.5f * farX, 1, -0.5f * farZ}, {0.5f * farX, 1, -0.5f * farZ}, {0.5f * farX, 1, 0.5f * farZ},
        {-0.5f * farX, 1, 0.5f * farZ},
    };
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // The mean of the corners serves as an inside point for turning the normals outwards,
    // whichever handedness the frame has.
    Vec3 w[8], centre{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        w[i] = xf.Point(c[i]);
        centre += w[i] * 0.125f;
    }
    for (const auto& f : faces) {
        Vec3 n = Cross(w[f[1]] - w[f[0]], w[f[2]] - w[f[0]]);
        // Coinciding corners can leave the first triangle without area, so the other half is
        // tried. At a wedge's far end corners 4 and 7 meet, as do 5 and 6, so both fail and the
        // face is dropped.
        if (Length(n) < 1e-9f) n = Cross(w[f[2]] - w[f[0]], w[f[3]] - w[f[0]]);
        if (Length(n) < 1e-9f) continue;  // a face pinched to an edge
        Vec3 mid = (w[f[0]] + w[f[1]] + w[f[2]] + w[f[3]]) * 0.25f;
        n = Normalize(n);
        if (Dot(n, mid - centre) < 0) n = -n;
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        uint32_t idx[4];
        // Vertices are not shared between faces, so each keeps its flat normal and the edges stay
        // hard.
        for (int k = 0; k < 4; ++k) idx[k] = mesh.AddVertex(w[f[k]], n, uv[k]);
        mesh.AddTriangleFacing(idx[0], idx[1], idx[2], n, material);
        mesh.AddTriangleFacing(idx[0], idx[2], idx[3], n, material);
    }
}

void AddPiece(MeshBuilder& mesh, const ShapePiece& piece, const Placed& placed, uint32_t material) {
    // A negative length would turn the solid back through its start, and zero would flatten it.
    if (placed.length <= 0) return;
    const Affine xf = PieceFrame(placed, piece.width, piece.depth);
    switch (piece.solid) {
    case Solid::Box: AddTaperedBlock(mesh, piece.taper, piece.taper, material, xf); break;
    case Solid::Wedge: AddTaperedBlock(mesh, piece.taper, 0.0f, material, xf); break;
    case Solid::Cylinder: mesh.AddCylinder(0.5f, 0.5f * piece.taper, 1.0f, 14, true, material, xf); break;
    // The sphere is centred on its origin, so it is lifted by its radius to span y from 0 to 1
    // like the other solids. Taper has no effect on it.
    case Solid::Ball: mesh.AddSphere(0.5f, 14, 8, material, xf * Affine::Translate({0, 0.5f, 0})); break;
    }
}

// Column-vector rotation of a unit quaternion, turning as Direct3D's row-vector matrix does.
Affine Rotation(const KitQuat& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z,
                wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float row[3][3] = {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
                             {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
                             {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
    Affine a;
    // Transposing turns the row-vector matrix into a column-vector one with the same effect: for
    // x, y, z, w of 0, 0.707, 0, 0.707, +Z still goes to +X.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a.m[i][j] = row[j][i];
    return a;
}

Rgba Scale(const Rgba& c, float k) {
    // Light factors can exceed 1, and without the clamp 250 * 1.1 = 275 would not fit the byte.
    auto ch = [k](uint8_t v) { return uint8_t(std::clamp(float(v) * k, 0.0f, 255.0f)); };
    return Rgba(ch(c.r), ch(c.g), ch(c.b), 255);
}

Vec3 V(const KitVec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

Vec3 JointInParent(const KitPartTable& table, int child) { return V(table.partOffsets[child]) * kTableToMesh; }

float GroundInPart(const KitPartTable& table, int part) {
    float y = 0;
    // Sums the offsets up to the root and negates them: a root at height 10 with a child at -4
    // puts the ground at -6 in the child, before unit scaling. Rotations are ignored, so this
    // holds for the unposed robot. The guard ends the walk if the parents form a loop.
    for (int p = part, guard = 0; p >= 0 && guard < KIT_MAX_PARTS; ++guard) {
        y -= table.partOffsets[p].y * kTableToMesh;
        p = p == 0 ? -1 : table.parents[p];
    }
    return y;
}

Vec3 Rotate(const KitQuat& q, const Vec3& v) { return Rotation(q).Linear(v); }

// Copies a shape to the other side. Flipping start and axis is enough because the solids are
// symmetric. childShift moves the joint indices to that side's parts: with 3, child 4 becomes 7.
PartShape MirrorShape(const PartShape& shape, int part, int childShift) {
    PartShape m{part, shape.pieces};
    for (ShapePiece& p : m.pieces) {
        p.start.x = -p.start.x;
        p.axis.x = -p.axis.x;
        if (p.toChild >= 0) p.toChild += childShift;
    }
    return m;
}

std::vector<ShapePiece> JetNozzles(const KitPartTable& table, float width, float length, Paint paint) {
    std::vector<ShapePiece> pieces;
    for (int j = 0; j < table.jetCount && j < KIT_MAX_JETS; ++j) {
        ShapePiece n;
        n.solid = Solid::Cylinder;
        n.start = V(table.jetOffsets[j]) * kTableToMesh;
        // The flame leaves along the jet's -Z: the nozzle reaches the other way, into the part.
        n.axis = Rotate(table.jetRotations[j], {0, 0, 1});
        n.length = length;
        n.width = n.depth = width;
        // The far end, inside the part, is the wider one: a width of 0.4 grows to 0.5.
        n.taper = 1.25f;
        n.paint = paint;
        pieces.push_back(n);
    }
    return pieces;
}

Colour4 PaintColour(Paint p) {
    // RenderRobot compares the first three values exactly to find the marker colours, so change
    // them in both places and give no other paint the same value.
    switch (p) {
    case Paint::Colour1: return {1, 0, 0, 1};
    case Paint::Colour2: return {1, 1, 1, 1};
    case Paint::Colour3: return {0, 1, 0, 1};
    case Paint::Joint: return {0.22f, 0.23f, 0.26f, 1};
    case Paint::Metal: return {0.55f, 0.57f, 0.6f, 1};
    case Paint::Lens: return {0.3f, 0.85f, 1.0f, 1};
    case Paint::Glow: return {1.0f, 0.8f, 0.3f, 1};
    }
    return {1, 1, 1, 1};
}

MeshBuilder BuildPartMesh(const KitPartTable& table, const PartShape& shape) {
    MeshBuilder mesh;
    // Indexed by the paint's enum value, which must therefore stay below 8; -1 means that the mesh
    // has no material for that paint yet.
    int materialOf[8];
    std::fill(std::begin(materialOf), std::end(materialOf), -1);
    for (const ShapePiece& piece : shape.pieces) {
        // Taken by reference, so the index stored on first use serves all later pieces of that
        // paint.
        int& m = materialOf[int(piece.paint)];
        if (m < 0) {
            MeshMaterial mat;
            mat.diffuse = PaintColour(piece.paint);
            if (piece.paint == Paint::Metal) mat.power = 20, mat.specular = {0.5f, 0.5f, 0.5f};
            // Lenses and glowing parts keep their colour in the dark.
            if (piece.paint == Paint::Lens || piece.paint == Paint::Glow)
                mat.emissive = {mat.diffuse.r * 0.8f, mat.diffuse.g * 0.8f, mat.diffuse.b * 0.8f};
            m = int(mesh.AddMaterial(mat));
        }
        AddPiece(mesh, piece, Place(table, shape.part, piece, false), uint32_t(m));
        if (piece.mirrored) AddPiece(mesh, piece, Place(table, shape.part, piece, true), uint32_t(m));
    }
    return mesh;
}

Image RenderRobot(const KitPartTable& table, const std::vector<MeshBuilder>& parts, const KitQuat* pose, int width,
                  int height, const RobotView& view) {
    // Each part's frame in body-node (world) units, parents first.
    Affine world[KIT_MAX_PARTS];
    // Parents must come before their children in the table, since world[parent] is read at once.
    // Only the root applies partScale; the children inherit it through the chain.
    for (int i = 0; i < table.partCount; ++i) {
        const Affine local = Affine::Translate(V(table.partOffsets[i]) * (i == 0 ? table.partScale * kTableToMesh
                                                                          : kTableToMesh)) *
                             (i == 0 ? Affine::Scale(table.partScale) : Affine()) * Rotation(pose[i]);
        world[i] = i == 0 ? local : world[table.parents[i]] * local;
    }

    const Vec3 forward = Normalize(view.target - view.eye);
    const Vec3 right = Normalize(Cross({0, 1, 0}, forward));
    const Vec3 up = Cross(forward, right);
    // Distance to the picture plane in pixels: a height of 200 and a 90 degree view give 100 /
    // tan(45) = 100.
    const float focal = 0.5f * float(height) / std::tan(view.fovY * 0.5f);
    const Vec3 light = Normalize({-0.45f, 0.8f, 0.55f});

    Image img(width, height, view.background);
    std::vector<float> depth(size_t(width) * height, std::numeric_limits<float>::infinity());
    for (int i = 0; i < table.partCount && i < int(parts.size()); ++i) {
        const MeshBuilder& mesh = parts[i];
        const auto& vs = mesh.Vertices();
        for (const MeshFace& f : mesh.Faces()) {
            const uint32_t idx[3] = {f.a, f.b, f.c};
            Vec3 sx[3], normal{0, 0, 0};
            bool visible = true;
            for (int k = 0; k < 3; ++k) {
                Vec3 p = world[i].Point(vs[idx[k]].position) - view.eye;
                normal += world[i].Normal(vs[idx[k]].normal);
                Vec3 v{Dot(p, right), Dot(p, up), Dot(p, forward)};
                // A triangle with one corner too near or behind the eye is dropped whole, not
                // clipped; the projection below still runs for it, but its result is not used.
                if (v.z < 0.05f) visible = false;
                sx[k] = {0.5f * float(width) + v.x / v.z * focal, 0.5f * float(height) - v.y / v.z * focal, v.z};
            }
            if (!visible) continue;
            normal = Normalize(normal);
            const Colour4 d = mesh.Materials()[f.material].diffuse;
            const Vec3 e = mesh.Materials()[f.material].emissive;
            Rgba base;
            if (d.r == 1 && d.g == 0 && d.b == 0) base = view.colours[0];
            else if (d.r == 1 && d.g == 1 && d.b == 1) base = view.colours[1];
            else if (d.r == 0 && d.g == 1 && d.b == 0) base = view.colours[2];
            else base = Rgba(uint8_t(d.r * 255), uint8_t(d.g * 255), uint8_t(d.b * 255));
            // Emissive materials ignore the light. Others range from 0.38 when turned away to 1.10
            // when facing it, with one shade for the whole triangle.
            const float lit = e.x + e.y + e.z > 0 ? 1.0f : 0.38f + 0.72f * std::max(0.0f, Dot(normal, light));
            const Rgba colour = Scale(base, lit);

            // Twice the signed screen area. Dividing the weights by it makes them positive inside
            // for either winding, so both sides of a face are drawn.
            const float area = (sx[1].x - sx[0].x) * (sx[2].y - sx[0].y) - (sx[2].x - sx[0].x) * (sx[1].y - sx[0].y);
            if (std::fabs(area) < 1e-8f) continue;
            // The bounding box is cut to the picture, so a triangle fully outside gives empty
            // loops.
            const int x0 = std::max(0, int(std::floor(std::min({sx[0].x, sx[1].x, sx[2].x}))));
            const int x1 = std::min(width - 1, int(std::ceil(std::max({sx[0].x, sx[1].x, sx[2].x}))));
            const int y0 = std::max(0, int(std::floor(std::min({sx[0].y, sx[1].y, sx[2].y}))));
            const int y1 = std::min(height - 1, int(std::ceil(std::max({sx[0].y, sx[1].y, sx[2].y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    float b[3];
                    for (int k = 0; k < 3; ++k) {
                        const Vec3& a = sx[(k + 1) % 3];
                        const Vec3& c = sx[(k + 2) % 3];
                        b[k] = ((c.x - a.x) * (py - a.y) - (px - a.x) * (c.y - a.y)) / area;
                    }
                    if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
                    const float z = b[0] * sx[0].z + b[1] * sx[1].z + b[2] * sx[2].z;
                    float& stored = depth[size_t(y) * width + x];
                    // At equal depth the triangle drawn first stays.
                    if (z >= stored) continue;
                    stored = z;
                    img.At(x, y) = colour;
                }
        }
    }
    return img;
}

MeshBuilder EmblemPlate(float width, float height, const Affine& place, bool bothSides) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(PlainMaterial(0.95f, 0.95f, 0.95f));
    m.AddPlane(width, height, mat, place);
    // Comes after the plane is added, as it works on the faces already in the mesh.
    if (bothSides) m.MakeDoubleSided();
    return m;
}

}  // namespace assetgen
