// cerbe: a slender fighter in skirt plates with a pointed-eared helmet, a naginata in the right
// fist, a glowing left fist that throws the fireballs and a launcher pod on each shoulder. Its parts
// follow kits/cerbe_parts.h; the sizes below are mesh units (50 to a table unit).
#include <algorithm>
#include <cmath>

#include "kits/cerbe_parts.h"
#include "kits/cerbe_tables.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

// Part numbers, as in the table.
enum {
    kLumbar, kSkirtF, kSkirtB, kBody, kHead, kArmR, kHandR, kNaginata, kShoulderR, kLaunchR,
    kArmL, kHandL, kShoulderL, kLaunchL, kLegR, kBootR, kLegL, kBootL
};

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1};

PartShape Lumbar() {
    return {kLumbar,
            {
                Run(Solid::Box, {0, -10, 0}, kUp, 15, 20, 14, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, 2, 0}, kUp, 3, 17, 12, Paint::Joint),
                Mirrored(Run(Solid::Ball, {6, -11, -0.9f}, kUp, 8, 9, 9, Paint::Joint)),
            }};
}

// A skirt plate hanging from the belt, leaning out front or back.
PartShape Skirt(int part, float lean) {
    return {part,
            {
                Run(Solid::Box, {0, 1, 0}, Normalize({0, -1, lean}), 22, 17, 2.5f, Paint::Colour1, 1.25f),
                Run(Solid::Box, {0, -19, lean * 20}, Normalize({0, -1, lean}), 3, 21, 3, Paint::Colour3),
            }};
}

PartShape Body() {
    PartShape s{kBody,
                {
                    Run(Solid::Box, {0, 0, 0}, kUp, 6, 14, 11, Paint::Joint),
                    Run(Solid::Box, {0, 5, 0.5f}, kUp, 11, 20, 14, Paint::Colour1, 1.25f),
                    Run(Solid::Wedge, {0, 11, 6.5f}, kFront, 4, 15, 8, Paint::Colour3, 0.4f),
                    Mirrored(Run(Solid::Ball, {11.5f, 9.5f, 0}, kUp, 7, 8, 8, Paint::Joint)),
                    Run(Solid::Cylinder, {0, 14, 0}, kUp, 4, 6, 6, Paint::Joint),
                    // The back plate that carries the two jets.
                    Run(Solid::Box, {0, 7, -6}, kBack, 2, 16, 10, Paint::Colour2),
                }};
    for (const ShapePiece& n : JetNozzles(kCerbeParts, 5, 6, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

// A helmet with a short muzzle and two pointed ears.
PartShape Head() {
    return {kHead,
            {
                Run(Solid::Box, {0, 0, -1}, kUp, 11, 11, 12, Paint::Colour1, 0.85f),
                Run(Solid::Wedge, {0, 3.5f, 4.5f}, kFront, 6, 7, 5, Paint::Colour2, 0.5f),
                Run(Solid::Box, {0, 6.5f, 5}, kFront, 1.5f, 8, 2.5f, Paint::Lens),
                Mirrored(Run(Solid::Wedge, {3.5f, 10, -2}, Normalize({0.3f, 1, -0.2f}), 6, 3, 4, Paint::Colour3, 0.1f)),
                Run(Solid::Wedge, {0, 10, 1}, Normalize({0, 0.6f, -1}), 7, 2, 4, Paint::Colour3, 0.2f),
            }};
}

PartShape ArmR() {
    return {kArmR,
            {
                Run(Solid::Ball, {0, -4, 0}, kUp, 8, 9, 9, Paint::Joint),
                ToChild(Solid::Cylinder, {0, 0, 0}, kHandR, 7.5f, 7.5f, Paint::Colour2, 0.9f),
                Run(Solid::Ball, {0, -22, 0}, kUp, 6, 7, 7, Paint::Joint),
            }};
}

// Forearm and fist; the naginata's grip sits in the fist.
PartShape HandR() {
    return {kHandR,
            {
                Run(Solid::Box, {0, 0, 0}, kDown, 11, 8, 8, Paint::Colour1, 0.9f),
                Run(Solid::Box, {0, -2, 0}, kDown, 5, 9.5f, 9.5f, Paint::Colour3),
                Run(Solid::Ball, {-1, -11, 0}, kDown, 7, 8, 8, Paint::Joint),
            }};
}

// The left fist glows with the fire it throws.
PartShape HandL() {
    PartShape s = MirrorShape(HandR(), kHandL, 0);
    s.pieces.push_back(Run(Solid::Ball, {1, -13.5f, 0}, kDown, 5, 6, 6, Paint::Glow));
    return s;
}

// A pole along +Z from the grip, a guard and a curved blade at its head.
PartShape Naginata() {
    return {kNaginata,
            {
                Run(Solid::Cylinder, {0, 0, -38}, kFront, 64, 2.4f, 2.4f, Paint::Colour2),
                Run(Solid::Cylinder, {0, 0, -41}, kFront, 4, 3.2f, 3.2f, Paint::Metal),
                Run(Solid::Box, {0, 0, 25}, kFront, 2.5f, 6, 4.5f, Paint::Colour3),
                Run(Solid::Wedge, {0, 0.5f, 27}, kFront, 15, 1.2f, 6, Paint::Metal, 0.8f),
                Run(Solid::Wedge, {0, 1.5f, 41}, Normalize({0, 0.35f, 1}), 11, 1.2f, 5, Paint::Metal, 0.15f),
                Run(Solid::Box, {0, -1, 23.5f}, kDown, 6, 2, 2, Paint::Colour1, 0.6f),
            }};
}

// The pauldron over the arm's joint, on which the launcher pod sits.
PartShape ShoulderR() {
    return {kShoulderR,
            {
                Run(Solid::Ball, {1, -5, 0}, kUp, 11, 13, 14, Paint::Colour1),
                Run(Solid::Box, {2, -6.5f, 0}, kDown, 2, 12, 14.5f, Paint::Colour3),
            }};
}

PartShape LaunchR() {
    return {kLaunchR,
            {
                Run(Solid::Box, {0, 1, 0}, kUp, 4, 3, 5, Paint::Joint),
                Run(Solid::Cylinder, {0, 6.5f, -7}, kFront, 14, 5, 5, Paint::Colour2),
                Run(Solid::Cylinder, {0, 6.5f, 7}, kFront, 2, 3.6f, 3.6f, Paint::Metal),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, -4, 0}, kUp, 9, 10, 10, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, kBootR, 9, 10, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, -3, 0.5f}, kDown, 13, 11.5f, 12, Paint::Colour1, 0.85f),
                Run(Solid::Wedge, {0, -27, 4.5f}, kDown, 8, 8, 4, Paint::Colour3, 0.5f),
            }};
}

// Shin and foot: the sole stands on the ground in the standing pose.
PartShape BootR() {
    return {kBootR,
            {
                Run(Solid::Ball, {0, -3, 0}, kUp, 7, 8.5f, 8.5f, Paint::Joint),
                Run(Solid::Box, {0, 0, 0.5f}, kDown, 26, 9, 10, Paint::Colour2, 1.15f),
                Grounded(Run(Solid::Box, {0, -26, 2}, kDown, 0, 12, 19, Paint::Colour1, 1.1f), true),
                Grounded(Run(Solid::Wedge, {0, 2.5f, 12}, kFront, 6, 11, 5, Paint::Metal, 0.4f), false),
            }};
}

MeshMaterial Plain(float r, float g, float b, float power = 0) {
    MeshMaterial m;
    m.diffuse = {r, g, b, 1};
    m.power = power;
    if (power > 0) m.specular = {0.6f, 0.6f, 0.6f};
    return m;
}

// An emblem plate on the outer side of an upper arm (side 1 right, -1 left), in the arm's frame.
MeshBuilder ArmPlate(float side) {
    return EmblemPlate(6.5f, 6.5f, Affine::Translate({side * 4.6f, -11, 0}) * Affine::RotateY(side * kPi / 2), true);
}
MeshBuilder EmblemRight() { return ArmPlate(1); }
MeshBuilder EmblemLeft() { return ArmPlate(-1); }

// A glowing square a unit across facing its Z axis, which the game turns to the camera.
MeshBuilder FireballMesh() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(TexturedMaterial("cerbe-f-ball.png", {1, 1, 1}));
    m.AddPlane(1, 1, mat, Affine::RotateY(kPi));
    m.MakeDoubleSided();
    return m;
}

// A fire wall segment: two crossed flame sheets five units wide, rising five from their foot.
MeshBuilder WallMesh() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(TexturedMaterial("cerbe-wall.png", {1, 1, 1}));
    m.AddPlane(5, 5, mat, Affine::Translate({0, 2.5f, 0}));
    m.AddPlane(5, 5, mat, Affine::Translate({0, 2.5f, 0}) * Affine::RotateY(kPi / 2));
    m.MakeDoubleSided();
    return m;
}

// The thrown blade: a flat kite of steel along +Z, 24 units long.
MeshBuilder BladeMesh() {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Plain(0.85f, 0.87f, 0.9f, 40));
    m.AddExtrusion({{0, 14}, {3.5f, 2}, {0, -10}, {-3.5f, 2}}, -0.4f, 0.4f, steel, Affine::RotateX(kPi / 2));
    return m;
}

// An option: a spiked iron ball, five units in radius.
MeshBuilder OptionMesh() {
    MeshBuilder m;
    uint32_t iron = m.AddMaterial(Plain(0.35f, 0.32f, 0.3f, 20));
    uint32_t spike = m.AddMaterial(Plain(0.9f, 0.35f, 0.1f));
    m.AddSphere(3.6f, 12, 8, iron);
    const Affine turns[6] = {Affine{}, Affine::RotateX(kPi), Affine::RotateX(kPi / 2), Affine::RotateX(-kPi / 2),
                             Affine::RotateZ(kPi / 2), Affine::RotateZ(-kPi / 2)};
    for (const Affine& t : turns) m.AddCylinder(1.4f, 0, 1.6f, 8, true, spike, t * Affine::Translate({0, 3.4f, 0}));
    return m;
}

// A chain link of about a tenth of a unit (the chain is drawn at scale 1), and its end fitting.
MeshBuilder ChainLink() {
    MeshBuilder m;
    uint32_t iron = m.AddMaterial(Plain(0.5f, 0.5f, 0.52f, 30));
    m.AddBox({0.02f, 0.02f, 0.12f}, iron, Affine::Translate({0.03f, 0, 0}));
    m.AddBox({0.02f, 0.02f, 0.12f}, iron, Affine::Translate({-0.03f, 0, 0}));
    m.AddBox({0.08f, 0.02f, 0.02f}, iron, Affine::Translate({0, 0, 0.05f}));
    m.AddBox({0.08f, 0.02f, 0.02f}, iron, Affine::Translate({0, 0, -0.05f}));
    return m;
}

MeshBuilder ChainEnd() {
    MeshBuilder m;
    uint32_t iron = m.AddMaterial(Plain(0.5f, 0.5f, 0.52f, 30));
    m.AddCylinder(0.05f, 0.02f, 0.14f, 8, true, iron, Affine::RotateX(kPi / 2));
    return m;
}

// Fire: a hot core fading to an orange rim, with flickering noise.
Image FirePicture(float tall, uint32_t seed) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        float u = x / 32 - 1, v = (y / 32 - 1) * (1 - 0.5f * tall);
        float n = TileFbm(x / 64 * 6, y / 64 * 6 + tall * 3, 6, 3, seed);
        float r = std::sqrt(u * u + v * v) * (0.8f + 0.4f * n);
        float glow = std::clamp(1 - r, 0.0f, 1.0f);
        Rgba c = Mix(Rgba(255, 90, 10), Rgba(255, 245, 190), std::clamp(glow * 1.5f, 0.0f, 1.0f));
        return WithAlpha(c, std::clamp(glow * 1.6f, 0.0f, 1.0f));
    });
    return img;
}
Image FireballPicture() { return FirePicture(0, 721); }
Image WallPicture() { return FirePicture(1, 722); }

RobotView PortraitView() {
    RobotView v;
    // From the front right and a little above, so the naginata and both launchers show.
    v.eye = {1.95f, 1.78f, 2.95f};
    v.target = {0.0f, 1.35f, 0.0f};
    v.fovY = 0.82f;
    return v;
}

}  // namespace

const RobotModel& CerbeModel() {
    static const RobotModel model = {
        &kCerbeParts,
        {Lumbar(), Skirt(kSkirtF, 0.3f), Skirt(kSkirtB, -0.3f), Body(), Head(), ArmR(), HandR(), Naginata(),
         ShoulderR(), LaunchR(), MirrorShape(ArmR(), kArmL, kHandL - kHandR), HandL(),
         MirrorShape(ShoulderR(), kShoulderL, 0), MirrorShape(LaunchR(), kLaunchL, 0), LegR(), BootR(),
         MirrorShape(LegR(), kLegL, kBootL - kBootR), MirrorShape(BootR(), kBootL, 0)},
        CerbePoseRows()[0],  // the kit's own stand
        {
            {kEmblemSlot, 0, EmblemRight, "emblem plate on the right upper arm, facing out",
             "cerbe's first emblem, textured with the player's emblem"},
            {kEmblemSlot, 1, EmblemLeft, "emblem plate on the left upper arm, facing out",
             "cerbe's second emblem, textured with the player's emblem"},
            {KIT_MESH_BLADE, 0, BladeMesh, "flat steel kite along +Z, 24 long", "cerbe's thrown blades"},
            {KIT_MESH_MAIN, 0, FireballMesh, "glowing square facing Z, one unit across", "cerbe's fireballs"},
            {KIT_MESH_SUB, 0, WallMesh, "two crossed flame sheets, 5 wide and 5 high", "cerbe's fire walls"},
            {KIT_MESH_OPTION, 0, OptionMesh, "spiked iron ball, radius 5", "cerbe's chained options"},
            {KIT_MESH_OPTION, 1, ChainLink, "chain link, 0.12 long", "the options' chains"},
            {KIT_MESH_OPTION, 2, ChainEnd, "chain end fitting, 0.14 long", "the options' chains"},
        },
        {
            {"cerbe-f-ball.png", FireballPicture, "orange fire glow"},
            {"cerbe-wall.png", WallPicture, "tall orange flame"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
