// maika: a small flying robot in one rigid piece. A slim fuselage with a robot's head and visor
// on its back, arms folded under straight tapered wings with a gun in each fist, fins at the wing
// tips, two engines at the tail where the jets burn and a pair of canted tail fins. The mesh lies
// along its nose (+Y) with its top toward -Z; the game turns it upright (the nose forward, the top
// up), and the portrait and pictures show it turned so. Sizes are mesh units: the part scale is
// 0.025, so 40 to a world unit; the jets sit at 40 x their table offsets.
#include <cmath>

#include "kits/maika_parts.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

const Vec3 kNose{0, 1, 0}, kTail{0, -1, 0}, kTop{0, 0, -1}, kRight{1, 0, 0};

// Mesh units of the part per table unit of the jets (1 / part scale).
const float kJetToMesh = 1.0f / 0.025f;

PartShape Craft() {
    // The belly is level with the joint, so the craft rests on the heading node.
    PartShape s{0,
                {
                    // Fuselage and nose.
                    Run(Solid::Box, {0, -30, -4.5f}, kNose, 52, 13, 11, Paint::Colour1, 0.75f),
                    Run(Solid::Wedge, {0, 22, -4}, kNose, 16, 9.5f, 8, Paint::Colour2, 0.15f),
                    Run(Solid::Box, {0, -28, 0}, kNose, 40, 7, 2, Paint::Joint),  // the keel
                    // The head on the back, looking forward through its visor, with two antennae.
                    Run(Solid::Box, {0, 8, -9}, kTop, 7, 8.5f, 11, Paint::Colour2, 0.85f),
                    Run(Solid::Box, {0, 13.2f, -13}, kNose, 1.2f, 7, 2.6f, Paint::Lens),
                    Mirrored(Run(Solid::Wedge, {3, 6, -15.5f}, Normalize({0.35f, -1, -0.7f}), 11, 1.2f, 1.6f,
                                 Paint::Colour3, 0.2f)),
                    // Wings and their tip fins.
                    Mirrored(Run(Solid::Wedge, {6, -10, -4.5f}, Normalize({1, -0.28f, 0}), 30, 2.4f, 22,
                                 Paint::Colour2, 0.4f)),
                    Mirrored(Run(Solid::Box, {35, -26, -5.5f}, kNose, 15, 2, 5, Paint::Colour3, 0.6f)),
                    // The arms, folded for flight: from the shoulders back to the elbows, and the
                    // forearms forward under the wings, each a gun in its fist.
                    Mirrored(Run(Solid::Ball, {8.5f, 2, -6}, kRight, 6, 6.5f, 6.5f, Paint::Colour3)),
                    Mirrored(Run(Solid::Box, {10, 2, -5.5f}, Normalize({3, -18, 3.9f}), 18.6f, 3.4f, 3.4f,
                                 Paint::Colour2, 0.9f)),
                    Mirrored(Run(Solid::Ball, {13, -16, -1.6f}, kNose, 4.4f, 4.4f, 4.4f, Paint::Joint)),
                    Mirrored(Run(Solid::Box, {13, -16, -1.6f}, kNose, 20, 4, 3.6f, Paint::Colour1, 0.85f)),
                    Mirrored(Run(Solid::Box, {13, 4, -1.6f}, kNose, 3.5f, 4.2f, 4.2f, Paint::Joint)),
                    Mirrored(Run(Solid::Cylinder, {13, 7.5f, -1.6f}, kNose, 7, 1.6f, 1.6f, Paint::Metal)),
                    // The engines, reaching from the jets into the body.
                    Mirrored(Run(Solid::Cylinder, {7.2f, -40, -3}, kNose, 22, 7.5f, 7.5f, Paint::Joint, 0.85f)),
                    Mirrored(Run(Solid::Ball, {7.2f, -19, -3}, kNose, 6, 7.5f, 7.5f, Paint::Colour1)),
                    // Canted tail fins.
                    Mirrored(Run(Solid::Wedge, {4.5f, -30, -8.5f}, Normalize({0.4f, 0, -1}), 14, 1.4f, 12,
                                 Paint::Colour3, 0.45f)),
                }};
    for (int j = 0; j < kMaikaParts.jetCount; ++j) {
        const KitVec3& o = kMaikaParts.jetOffsets[j];
        s.pieces.push_back(
            Run(Solid::Cylinder, {o.x * kJetToMesh, o.y * kJetToMesh - 1, o.z * kJetToMesh}, kNose, 3, 5.5f, 5.5f,
                Paint::Metal, 1.2f));
    }
    return s;
}

// The emblem plate on top of the left wing; both sides show.
MeshBuilder Emblem() { return EmblemPlate(9, 9, Affine::Translate({-21, -14, -6.1f}), true); }

// A vulcan round: a bright slug along +Z, 6 units long (1.2 at its scale).
MeshBuilder Vulcan() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowingMaterial(1.0f, 0.92f, 0.45f));
    m.AddSphere(0.6f, 10, 6, mat, Affine::Scale(1, 1, 5));
    return m;
}

// A missile along +Z: body, nose cone and four tail fins, 42 units long.
MeshBuilder Missile() {
    MeshBuilder m;
    uint32_t body = m.AddMaterial(PlainMaterial(0.86f, 0.87f, 0.9f, 20));
    uint32_t tip = m.AddMaterial(PlainMaterial(0.85f, 0.2f, 0.15f));
    uint32_t fin = m.AddMaterial(PlainMaterial(0.3f, 0.32f, 0.36f));
    const Affine alongZ = Affine::RotateX(kPi / 2);
    m.AddCylinder(2, 2, 34, 12, true, body, Affine::Translate({0, 0, -14}) * alongZ);
    m.AddCylinder(2, 0, 8, 12, true, tip, Affine::Translate({0, 0, 20}) * alongZ);
    m.AddBox({12, 0.6f, 6}, fin, Affine::Translate({0, 0, -11}));
    m.AddBox({0.6f, 12, 6}, fin, Affine::Translate({0, 0, -11}));
    return m;
}

// The missile's exhaust: a hot plume of about 0.3 behind it at its scale.
MeshBuilder Fire() {
    MeshBuilder m;
    uint32_t core = m.AddMaterial(GlowingMaterial(1.0f, 0.95f, 0.7f));
    uint32_t flame = m.AddMaterial(GlowingMaterial(1.0f, 0.45f, 0.1f));
    m.AddSphere(0.1f, 10, 6, core, Affine::Translate({0, 0, -0.1f}) * Affine::Scale(1, 1, 1.5f));
    m.AddCylinder(0.14f, 0.02f, 0.6f, 10, true, flame, Affine::Translate({0, 0, -0.05f}) * Affine::RotateX(-kPi / 2));
    return m;
}

// An option: a round drone with side vanes and a gun barrel along +Z.
MeshBuilder Option() {
    MeshBuilder m;
    uint32_t shell = m.AddMaterial(PlainMaterial(0.6f, 0.65f, 0.95f, 25));
    uint32_t vane = m.AddMaterial(PlainMaterial(0.35f, 0.2f, 0.55f));
    uint32_t eye = m.AddMaterial(GlowingMaterial(0.4f, 1.0f, 1.0f));
    m.AddSphere(1.1f, 14, 8, shell);
    m.AddBox({3.4f, 0.25f, 1.4f}, vane, Affine::Translate({0, 0, -0.3f}));
    m.AddCylinder(0.25f, 0.2f, 2.4f, 8, true, vane, Affine::RotateX(kPi / 2));
    m.AddSphere(0.4f, 8, 6, eye, Affine::Translate({0, 0.55f, 0.7f}));
    return m;
}

// An energy chain: a flat band one unit wide along -Z to the origin (the drawing stretches it
// over each piece of the curve and turns it to the camera) and a glowing joint of radius 1.
MeshBuilder Chain() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowingMaterial(0.3f, 0.95f, 1.0f));
    const Vec3 up{0, 1, 0};
    uint32_t a = m.AddVertex({-0.5f, 0, -1}, up, {0, 1}), b = m.AddVertex({0.5f, 0, -1}, up, {1, 1});
    uint32_t c = m.AddVertex({0.5f, 0, 0}, up, {1, 0}), d = m.AddVertex({-0.5f, 0, 0}, up, {0, 0});
    m.AddQuad(a, d, c, b, mat);
    m.MakeDoubleSided();
    return m;
}

MeshBuilder ChainJoint() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowingMaterial(0.6f, 1.0f, 1.0f));
    m.AddSphere(1, 10, 6, mat);
    return m;
}

// The lying mesh turned upright, as the setup turns it.
const KitQuat kUpright[KIT_MAX_PARTS] = {{0.70710678f, 0, 0, 0.70710678f}};

RobotView PortraitView() {
    RobotView v;
    // From the front left and above, so the head, the wings and the engines show.
    v.eye = {-1.7f, 1.25f, 2.2f};
    v.target = {0.0f, 0.12f, 0.05f};
    v.fovY = 0.56f;
    return v;
}

}  // namespace

const RobotModel& MaikaModel() {
    static const RobotModel model = {
        &kMaikaParts,
        {Craft()},
        kUpright,
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the left wing's top", "maika's emblem, textured with the player's emblem"},
            {KIT_MESH_MAIN, 0, Vulcan, "bright slug along +Z, 6 long", "maika's vulcan rounds"},
            {KIT_MESH_SUB, 0, Missile, "missile along +Z, 42 long, fins 12 across", "maika's missiles"},
            {KIT_MESH_SUB, 1, Fire, "orange plume, 0.6 long, behind the origin", "maika's missile exhaust"},
            {KIT_MESH_OPTION, 0, Option, "round drone with a barrel along +Z", "maika's chained options"},
            {KIT_MESH_OPTION, 1, Chain, "glowing band, 1 wide, z -1 to 0", "the options' chains"},
            {KIT_MESH_OPTION, 2, ChainJoint, "glowing ball, radius 1", "the options' chain joints"},
        },
        {},
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
