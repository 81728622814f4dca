// Robot models built to their kit's own part table. The kit and the generator read one table (part
// files, parents, offsets, jets); the generator adds a shape description per part, and every size
// that must agree with the table (a limb's length to its child, a boot's sole on the ground) is
// taken from it, so meshes and tables cannot disagree.
//
// Units: table offsets are for part scale 0.02, so a child's joint sits at 50 x its table offset in
// the parent's mesh units. Each mesh's origin is its joint; limbs hang along -Y, heads and bodies go
// up +Y, blades and guns point +Z from the grip (left-handed, +Z forward, +X right).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kits/kit_table.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/mesh_builder.h"

namespace assetgen {

// Mesh units per table unit.
constexpr float kTableToMesh = 50.0f;

// The three colours the game replaces by the body colours (Robot::ApplyColours), then the
// colours that stay.
enum class Paint : uint8_t { Colour1, Colour2, Colour3, Joint, Metal, Lens, Glow };

enum class Solid : uint8_t {
    Box,       // a block
    Cylinder,  // round about its axis
    Wedge,     // a block whose far end narrows to an edge across `width`
    Ball,      // an ellipsoid filling the same block
};

// One solid of a part's mesh, in the part's mesh units. It runs from `start` along `axis` for
// `length`; with `toChild` set it runs instead from `start` to the joint of that child part, so a
// limb always reaches the next joint. `width` is its size across the axis in the mesh's x (or z
// when the axis is x), `depth` the other size; the far end is `taper` times the near one.
struct ShapePiece {
    Solid solid = Solid::Box;
    Vec3 start{0, 0, 0};
    Vec3 axis{0, -1, 0};
    float length = 0;
    int toChild = -1;
    float width = 10, depth = 10;
    float taper = 1;
    Paint paint = Paint::Colour1;
    bool mirrored = false;      // a second copy with x negated
    bool toGround = false;      // the length is stretched so the far end stands on the ground
    bool fromGround = false;    // start.y is measured from the ground instead of the joint
};

struct PartShape {
    int part = 0;
    std::vector<ShapePiece> pieces;
};

// The usual ways to write a piece: one running a given length, one running to a child's joint, a
// piece doubled on the other side of x, and one whose start (stretch false) or far end (stretch
// true) is set by the ground.
inline ShapePiece Run(Solid solid, Vec3 start, Vec3 axis, float length, float width, float depth, Paint paint,
                      float taper = 1) {
    ShapePiece p;
    p.solid = solid, p.start = start, p.axis = axis, p.length = length;
    p.width = width, p.depth = depth, p.paint = paint, p.taper = taper;
    return p;
}
inline ShapePiece ToChild(Solid solid, Vec3 start, int child, float width, float depth, Paint paint,
                          float taper = 1) {
    ShapePiece p = Run(solid, start, {0, -1, 0}, 0, width, depth, paint, taper);
    p.toChild = child;
    return p;
}
inline ShapePiece Mirrored(ShapePiece p) {
    p.mirrored = true;
    return p;
}
inline ShapePiece Grounded(ShapePiece p, bool stretch) {
    p.fromGround = !stretch;
    p.toGround = stretch;
    return p;
}

// The shape of the part on the other side: every piece mirrored in x, `toChild` moved by childShift
// (the mirrored child's number minus the original's). The table's own offsets of that side then
// give the limb lengths.
PartShape MirrorShape(const PartShape& shape, int part, int childShift);
// A nozzle at each of the table's jets, reaching from the jet back into its part, for the part the
// jets hang on.
std::vector<ShapePiece> JetNozzles(const KitPartTable& table, float width, float length, Paint paint);
// v turned by the quaternion as Object3D::SetQuaternion turns a node's axes.
Vec3 Rotate(const KitQuat& q, const Vec3& v);

// Builds part `part`'s mesh from its pieces. The materials are the marker colours (1, 0, 0, 1),
// (1, 1, 1, 1), (0, 1, 0, 1) and the fixed ones of Paint.
MeshBuilder BuildPartMesh(const KitPartTable& table, const PartShape& shape);
// The y of the ground in the part's mesh frame when the robot stands in its motion-0 pose with the
// legs straight: minus the sum of the offsets from the heading node down to the part.
float GroundInPart(const KitPartTable& table, int part);
// The joint of `child` in its parent's mesh units.
Vec3 JointInParent(const KitPartTable& table, int child);

// The material colour of a paint, with the marker colours as the game loads them.
Colour4 PaintColour(Paint p);

// The materials of the kinds' weapon and effect meshes: a flat colour (shiny when power is above
// 0), and a picture glowing at full brightness.
inline MeshMaterial PlainMaterial(float r, float g, float b, float power = 0) {
    MeshMaterial m;
    m.diffuse = {r, g, b, 1};
    m.power = power;
    if (power > 0) m.specular = {0.6f, 0.6f, 0.6f};
    return m;
}
inline MeshMaterial GlowMaterial(const std::string& texture) { return TexturedMaterial(texture, {1, 1, 1}); }
// A flat colour that glows in that same colour.
inline MeshMaterial GlowingMaterial(float r, float g, float b) {
    MeshMaterial m = PlainMaterial(r, g, b);
    m.emissive = {r, g, b};
    return m;
}
// The white plate the player's emblem is drawn on, placed in its part's frame.
MeshBuilder EmblemPlate(float width, float height, const Affine& place, bool bothSides);

// A posed robot seen by a simple camera: every part's mesh placed as the game's node tree places it
// (rotation then the joint offset, the root scaled by the part scale), flat shaded with a key light.
struct RobotView {
    Vec3 eye{0, 1.6f, 5.0f};
    Vec3 target{0, 1.1f, 0};
    float fovY = 0.6f;  // radians
    Rgba background{0, 0, 0, 0};
    // The body colours shown for the marker colours (the kind's colours).
    Rgba colours[3] = {Rgba(200, 40, 40), Rgba(230, 230, 230), Rgba(40, 200, 40)};
};
// `pose` holds one rotation per part (a motion's pose row).
Image RenderRobot(const KitPartTable& table, const std::vector<MeshBuilder>& parts, const KitQuat* pose, int width,
                  int height, const RobotView& view);

}  // namespace assetgen
