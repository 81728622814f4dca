// shira: a small hover tank. A flat hull on two side skirts with a thruster under each corner, a
// low turret ring and, on it, the gun block with twin vulcan barrels and a missile pod on each
// side. The hull floats: its thrusters' flames reach down toward the ground. Sizes are mesh units:
// the part scale is 0.023, so about 43 to a world unit; joints and thrusters sit at 50 x their
// table offsets.
#include "kits/shira_parts.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

const Vec3 kUp{0, 1, 0}, kForward{0, 0, 1};

PartShape Hull() {
    PartShape s{SHIRA_HULL,
                {
                    // The deck, its sloped nose and a raised engine deck at the back.
                    Run(Solid::Box, {0, -2, -30}, kForward, 58, 26, 12, Paint::Colour1),
                    Run(Solid::Wedge, {0, -2, 28}, kForward, 8, 26, 12, Paint::Colour1, 0.4f),
                    Run(Solid::Box, {0, 4, -22}, kUp, 3, 20, 12, Paint::Joint),
                    // The skirts along both sides, where the thrusters sit.
                    Mirrored(Run(Solid::Box, {13.5f, -9, -27}, kForward, 56, 8, 8, Paint::Colour2)),
                    Mirrored(Run(Solid::Wedge, {13.5f, -9, 29}, kForward, 6, 8, 8, Paint::Colour2, 0.3f)),
                    // Headlamps in the nose.
                    Mirrored(Run(Solid::Box, {13.5f, -8, 34.5f}, kForward, 1.5f, 4, 2.5f, Paint::Lens)),
                }};
    for (int j = 0; j < kShiraParts.jetCount; ++j) {
        const KitVec3& o = kShiraParts.jetOffsets[j];
        // A nozzle ring under the skirt, open downward where the flame leaves.
        s.pieces.push_back(Run(Solid::Cylinder, {o.x * kTableToMesh, o.y * kTableToMesh - 3, o.z * kTableToMesh}, kUp,
                               3, 7, 7, Paint::Metal, 0.8f));
    }
    return s;
}

PartShape Turret() {
    return {SHIRA_TURRET,
            {
                // The ring it turns on, and the low cast body reaching back over the gun's pivot.
                Run(Solid::Cylinder, {0, -1, -3}, kUp, 4, 30, 30, Paint::Joint),
                Run(Solid::Box, {0, 2, -24}, kForward, 34, 28, 5, Paint::Colour2, 0.85f),
                Mirrored(Run(Solid::Box, {11, 2, -18}, kUp, 8, 4, 18, Paint::Colour3)),  // trunnion cheeks
            }};
}

PartShape Gun() {
    return {SHIRA_GUN,
            {
                // The gun block pitching on its pivot at the back, its sensor head and lens on top.
                Run(Solid::Box, {0, 0, -3}, kForward, 31, 18, 9, Paint::Colour1, 0.9f),
                Run(Solid::Box, {0, 4.5f, 6}, kUp, 5, 9, 8, Paint::Colour3),
                Run(Solid::Box, {0, 7, 10}, kForward, 1.2f, 6, 2.5f, Paint::Lens),
                // The twin vulcan barrels with their shrouds.
                Mirrored(Run(Solid::Cylinder, {11, 2, 20}, kForward, 14, 6, 6, Paint::Joint)),
                Mirrored(Run(Solid::Cylinder, {11, 2, 27}, kForward, 42, 3, 3, Paint::Metal)),
                // The missile pods on arms out of the block, each with two tubes glowing at the front.
                Mirrored(Run(Solid::Box, {8, 3, 8}, {1, 0, 0}, 8, 8, 4, Paint::Joint)),
                Mirrored(Run(Solid::Box, {20, 3, -1}, kForward, 24, 10, 10, Paint::Colour2)),
                Mirrored(Run(Solid::Cylinder, {17.5f, 5, 22.5f}, kForward, 1, 3.5f, 3.5f, Paint::Glow)),
                Mirrored(Run(Solid::Cylinder, {22.5f, 1, 22.5f}, kForward, 1, 3.5f, 3.5f, Paint::Glow)),
            }};
}

// The emblem plate on the engine deck behind the turret; both sides show.
MeshBuilder Emblem() { return EmblemPlate(9, 9, Affine::Translate({0, 7.1f, -23}) * Affine::RotateX(kPi / 2), true); }

// A vulcan tracer: an orange slug along +Z, 5 units long (1 at its scale).
MeshBuilder Vulcan() {
    MeshBuilder m;
    uint32_t core = m.AddMaterial(GlowingMaterial(1.0f, 0.75f, 0.3f));
    m.AddCylinder(0.5f, 0.2f, 5, 8, true, core, Affine::Translate({0, 0, -2.5f}) * Affine::RotateX(kPi / 2));
    return m;
}

// A short fat missile along +Z: body, blunt warhead and a ring of tail fins, 36 units long.
MeshBuilder Missile() {
    MeshBuilder m;
    uint32_t body = m.AddMaterial(PlainMaterial(0.45f, 0.5f, 0.42f, 15));
    uint32_t tip = m.AddMaterial(PlainMaterial(0.9f, 0.8f, 0.2f));
    uint32_t fin = m.AddMaterial(PlainMaterial(0.25f, 0.27f, 0.25f));
    const Affine alongZ = Affine::RotateX(kPi / 2);
    m.AddCylinder(3, 3, 28, 10, true, body, Affine::Translate({0, 0, -16}) * alongZ);
    m.AddCylinder(3, 1.2f, 8, 10, true, tip, Affine::Translate({0, 0, 12}) * alongZ);
    m.AddCylinder(4.5f, 3, 5, 4, true, fin, Affine::Translate({0, 0, -16}) * alongZ);
    return m;
}

// The missile's exhaust: a short yellow flame behind the origin, 0.8 long (0.4 at its scale).
MeshBuilder Fire() {
    MeshBuilder m;
    uint32_t flame = m.AddMaterial(GlowingMaterial(1.0f, 0.85f, 0.35f));
    m.AddCylinder(0.2f, 0.0f, 0.8f, 8, true, flame, Affine::RotateX(-kPi / 2));
    return m;
}

// A mine: a flat disc, radius 20, with a dome and a lamp in the team's colour on top.
MeshBuilder Mine(float r, float g, float b) {
    MeshBuilder m;
    uint32_t shell = m.AddMaterial(PlainMaterial(0.3f, 0.3f, 0.32f, 10));
    uint32_t rim = m.AddMaterial(PlainMaterial(0.75f, 0.7f, 0.2f));
    uint32_t lamp = m.AddMaterial(GlowingMaterial(r, g, b));
    m.AddCylinder(20, 18, 5, 16, true, shell);
    m.AddCylinder(20.5f, 20.5f, 1.5f, 16, false, rim, Affine::Translate({0, 1.5f, 0}));
    m.AddSphere(9, 12, 6, shell, Affine::Translate({0, 5, 0}) * Affine::Scale(1, 0.5f, 1));
    m.AddSphere(3.5f, 8, 6, lamp, Affine::Translate({0, 9, 0}));
    return m;
}
MeshBuilder RedMine() { return Mine(1.0f, 0.15f, 0.1f); }
MeshBuilder BlueMine() { return Mine(0.15f, 0.35f, 1.0f); }

const KitQuat kStand[KIT_MAX_PARTS] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};

RobotView PortraitView() {
    RobotView v;
    // From the front left and a little above, so the barrels, the pods and the skirts show.
    v.eye = {-2.3f, 1.9f, 3.0f};
    v.target = {0.0f, 0.75f, 0.1f};
    v.fovY = 0.5f;
    return v;
}

}  // namespace

const RobotModel& ShiraModel() {
    static const RobotModel model = {
        &kShiraParts,
        {Hull(), Turret(), Gun()},
        kStand,
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the engine deck", "shira's emblem, textured with the player's emblem"},
            {KIT_MESH_MAIN, 0, Vulcan, "orange tracer along +Z, 5 long", "shira's vulcan rounds"},
            {KIT_MESH_SUB, 0, Missile, "missile along +Z, 36 long", "shira's missiles"},
            {KIT_MESH_SUB, 1, Fire, "yellow flame, 0.8 long, behind the origin", "shira's missile exhaust"},
            {KIT_MESH_OPTION, 0, RedMine, "flat disc mine, radius 20, red lamp", "the red team's shira mines"},
        },
        {},
        PortraitView(),
        {},
        {{SHIRA_BLUE_MINE, BlueMine, "flat disc mine, radius 20, blue lamp", "the blue team's shira mines"}},
    };
    return model;
}

}  // namespace assetgen
