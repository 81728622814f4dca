// giga: a broad, heavy walker with a wide helmet, great pauldrons, a bazooka along its right
// forearm, a double-headed axe in the right fist, a tall shield on the left forearm, stomping boots
// with heel stoppers, and a backpack that carries the jets and the folded launcher rack. Its parts
// follow kits/giga_parts.h; the sizes below are mesh units (50 to a table unit).
#include <cmath>

#include "kits/giga_parts.h"
#include "kits/giga_tables.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

// Part numbers, as in the table.
enum {
    kLumbar, kSkirtR, kSkirtL, kBody, kHead, kBackBase, kTurnBase, kTopR, kTopL, kSideR, kSideL, kArmR, kHandR,
    kGun, kAxe, kArmL, kHandL, kShield, kLegR, kBootR, kStopR, kLegL, kBootL, kStopL
};

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kOut{1, 0, 0};

PartShape Lumbar() {
    return {kLumbar,
            {
                // A heavy pelvis over the hip joints, a codpiece plate at the front.
                Run(Solid::Box, {0, -10, 0}, kUp, 15, 24, 17, Paint::Colour2, 0.9f),
                Run(Solid::Wedge, {0, -3, 8.5f}, kDown, 12, 12, 3, Paint::Colour3, 0.5f),
                Mirrored(Run(Solid::Ball, {6.5f, -10, 0}, kOut, 4, 10, 10, Paint::Joint)),
            }};
}

// A hip plate hanging on the outer side.
PartShape Skirt(int part, float side) {
    return {part,
            {
                Run(Solid::Box, {side * 2.5f, 3, 0}, kDown, 16, 3.5f, 17, Paint::Colour1, 1.15f),
                Run(Solid::Box, {side * 3.5f, -12, 0}, kDown, 2.5f, 3, 19, Paint::Colour3),
            }};
}

PartShape Body() {
    PartShape s{kBody,
                {
                    // Waist, the broad chest, the collar, and the backpack carrying the jets and
                    // the rack's socket.
                    Run(Solid::Box, {0, -2, 1}, kUp, 8, 18, 15, Paint::Joint, 1.2f),
                    Run(Solid::Box, {0, 4, 1.5f}, kUp, 16, 27, 19, Paint::Colour1, 1.15f),
                    Run(Solid::Wedge, {0, 9, 10.5f}, kFront, 4, 18, 9, Paint::Colour3, 0.4f),
                    Run(Solid::Cylinder, {0, 18, 1.5f}, kUp, 4, 9, 9, Paint::Joint),
                    Mirrored(Run(Solid::Ball, {12.5f, 7, -0.2f}, kUp, 10, 10, 10, Paint::Joint)),
                    Run(Solid::Box, {0, 0, -8}, kBack, 12, 24, 18, Paint::Colour2, 0.9f),
                    Run(Solid::Box, {0.1f, 6, -14.7f}, kUp, 4, 9, 9, Paint::Joint),
                }};
    for (const ShapePiece& n : JetNozzles(kGigaParts, 6, 6, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

// A wide helmet with a visor slit, a chin guard, ear pods and a low crest.
PartShape Head() {
    return {kHead,
            {
                Run(Solid::Box, {0, 0, -1}, kUp, 12, 14, 14, Paint::Colour1, 0.85f),
                Run(Solid::Box, {0, 6.5f, 5.8f}, kFront, 1.5f, 11, 2.5f, Paint::Lens),
                Run(Solid::Wedge, {0, 1, 5}, kFront, 4, 10, 5, Paint::Colour2, 0.5f),
                Mirrored(Run(Solid::Cylinder, {6.5f, 6, -1}, kOut, 2.5f, 6, 6, Paint::Joint)),
                Run(Solid::Wedge, {0, 11, -6}, Normalize({0, 0.35f, 1}), 14, 3, 5, Paint::Colour3, 0.3f),
            }};
}

// The pylon that rises out of the backpack and carries the turning base.
PartShape BackBase() {
    return {kBackBase,
            {
                Run(Solid::Ball, {0, -3, 0}, kUp, 6, 7, 7, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, kTurnBase, 6, 7, Paint::Colour2, 0.85f),
            }};
}

// The platform the four launchers stand on, turned toward the target.
PartShape TurnBase() {
    return {kTurnBase,
            {
                Run(Solid::Cylinder, {-4, 0, 0}, kOut, 8, 6, 6, Paint::Joint),
                Run(Solid::Box, {0, -1.5f, -6}, kFront, 13, 23, 3, Paint::Colour1),
            }};
}

// A launcher barrel pointing forward from its mount; the beam leaves at its muzzle.
PartShape Launcher(int part, float calibre, float length) {
    return {part,
            {
                Run(Solid::Box, {0, -2.5f, 0}, kUp, 2.5f, calibre * 0.8f, calibre, Paint::Joint),
                Run(Solid::Cylinder, {0, 0, -5}, kFront, length, calibre, calibre, Paint::Colour2),
                Run(Solid::Cylinder, {0, 0, length - 5}, kFront, 2, calibre * 1.25f, calibre * 1.25f, Paint::Metal),
            }};
}

PartShape ArmR() {
    return {kArmR,
            {
                // A great pauldron over the shoulder, the upper arm down to the elbow.
                Run(Solid::Ball, {1.5f, -4, 0}, kUp, 11, 15, 15, Paint::Colour1),
                Run(Solid::Box, {2.5f, -6.5f, 0}, kDown, 2, 14, 15.5f, Paint::Colour3),
                ToChild(Solid::Cylinder, {0, 0, 0}, kHandR, 9.5f, 9.5f, Paint::Colour2, 0.9f),
                Run(Solid::Ball, {0, -21.5f, 0}, kUp, 7, 8, 8, Paint::Joint),
            }};
}

// Forearm and fist; the bazooka rides on its outer side, the axe sits in the fist.
PartShape HandR() {
    return {kHandR,
            {
                Run(Solid::Box, {0, 0, 0}, kDown, 13, 11.5f, 11.5f, Paint::Colour1, 1.15f),
                Run(Solid::Box, {0, -3, 0}, kDown, 4, 13, 13, Paint::Colour3),
                Run(Solid::Ball, {0, -16, 0.5f}, kUp, 6, 8, 8, Paint::Joint),
            }};
}

// The bazooka along the forearm toward the fist: a fat barrel with a muzzle ring and a sight.
PartShape Gun() {
    return {kGun,
            {
                Run(Solid::Box, {-2, 0, -2}, kOut, 3, 6, 5, Paint::Joint),
                Run(Solid::Cylinder, {0, 0, -9}, kFront, 25, 7, 7, Paint::Colour2),
                Run(Solid::Cylinder, {0, 0, 16}, kFront, 2.5f, 8.5f, 8.5f, Paint::Metal),
                Run(Solid::Box, {0, 0, -10}, kFront, 3, 8.5f, 8.5f, Paint::Joint),
                Run(Solid::Box, {0, 4.5f, -3}, kFront, 7, 2.5f, 2.5f, Paint::Colour3),
            }};
}

// A long haft along +Z from the grip with a double blade at its head and a spike beyond.
PartShape Axe() {
    return {kAxe,
            {
                Run(Solid::Cylinder, {0, 0, -7}, kFront, 35, 2.8f, 2.8f, Paint::Colour2),
                Run(Solid::Cylinder, {0, 0, -8}, kFront, 2, 3.8f, 3.8f, Paint::Metal),
                Run(Solid::Box, {0, 0, 22}, kFront, 8, 4.5f, 5, Paint::Colour1),
                Run(Solid::Box, {0, 2, 26}, kUp, 12, 1.6f, 8, Paint::Metal, 1.7f),
                Run(Solid::Box, {0, -2, 26}, kDown, 12, 1.6f, 8, Paint::Metal, 1.7f),
                Run(Solid::Wedge, {0, 0, 30}, kFront, 5, 2.2f, 3, Paint::Metal, 0.15f),
            }};
}

// A tall plate on the outer side of the left forearm, with a rim.
PartShape Shield() {
    return {kShield,
            {
                Run(Solid::Box, {-1.5f, 11, 0}, kDown, 31, 3, 19, Paint::Colour1, 0.85f),
                Run(Solid::Box, {-2.8f, 11, 0}, kDown, 2.5f, 1.5f, 19, Paint::Colour3),
                Run(Solid::Box, {-2.8f, -17.5f, 0}, kDown, 2.5f, 1.5f, 16, Paint::Colour3),
                Run(Solid::Box, {0.5f, 0, 0}, kOut, 2, 4, 6, Paint::Joint),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, -5, 0}, kUp, 10, 11, 11, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, kBootR, 13.5f, 14, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, -4, 1}, kDown, 15, 16, 15, Paint::Colour1, 0.85f),
                Run(Solid::Wedge, {0, -26, 6}, kDown, 8, 9, 4, Paint::Colour3, 0.5f),
            }};
}

// Shin and a broad stomping foot whose sole stands on the ground in the standing pose.
PartShape BootR() {
    return {kBootR,
            {
                Run(Solid::Ball, {0, -3.5f, 0}, kUp, 8, 9.5f, 9.5f, Paint::Joint),
                Run(Solid::Box, {0, 0, 0.5f}, kDown, 24, 13.5f, 14, Paint::Colour1, 1.2f),
                Run(Solid::Wedge, {0, -3, 6.5f}, kDown, 14, 10, 4, Paint::Colour3, 0.6f),
                Grounded(Run(Solid::Box, {0, 7.5f, 3}, kDown, 7.5f, 18, 26, Paint::Colour2, 1.05f), false),
                Grounded(Run(Solid::Wedge, {0, 3.5f, 15}, kFront, 6, 15, 7, Paint::Metal, 0.5f), false),
            }};
}

// The heel stopper behind the ankle, braced down to the ground.
PartShape StopperR() {
    return {kStopR,
            {
                Run(Solid::Cylinder, {-4, 0, 0}, kOut, 8, 4.5f, 4.5f, Paint::Joint),
                Run(Solid::Box, {0, 0.5f, -1}, kBack, 3, 6, 5, Paint::Colour3),
                Grounded(Run(Solid::Wedge, {0, 0, 0}, Normalize({0, -1, -0.8f}), 0, 8, 4, Paint::Metal, 1.2f), true),
            }};
}

// An emblem plate facing out to one side (1 +X, -1 -X) at (x, y) of its part.
MeshBuilder SidePlate(float side, float x, float y, float size) {
    return EmblemPlate(size, size, Affine::Translate({x, y, 0}) * Affine::RotateY(side * kPi / 2), true);
}
// On the shield's outer face, and on the right pauldron.
MeshBuilder ShieldEmblem() { return SidePlate(-1, -3.4f, -3, 11); }
MeshBuilder ArmEmblem() { return SidePlate(1, 9.2f, -2.5f, 7); }

// The bazooka's rocket along +Z: a body with a pointed nose and four fins, about 20 units long.
MeshBuilder Rocket() {
    MeshBuilder m;
    uint32_t body = m.AddMaterial(PlainMaterial(0.4f, 0.45f, 0.32f, 20));
    uint32_t nose = m.AddMaterial(PlainMaterial(0.9f, 0.75f, 0.15f));
    uint32_t fin = m.AddMaterial(PlainMaterial(0.25f, 0.27f, 0.3f));
    const Affine alongZ = Affine::RotateX(kPi / 2);
    m.AddCylinder(4, 4, 16, 12, true, body, Affine::Translate({0, 0, -10}) * alongZ);
    m.AddLathe({{4, 0, 1, true}, {2.8f, 3, 0.5f}, {0, 8, 0}}, 12, nose, Affine::Translate({0, 0, 6}) * alongZ);
    Affine finPlane;
    finPlane.m[1][1] = 0, finPlane.m[1][2] = -1, finPlane.m[2][1] = 1, finPlane.m[2][2] = 0;
    for (int k = 0; k < 4; ++k)
        m.AddExtrusion({{3.5f, -10}, {7, -10}, {7, -7}, {3.5f, -2}}, -0.5f, 0.5f, fin,
                       Affine::RotateZ(kPi / 2 * float(k) + kPi / 4) * finPlane);
    return m;
}

// A saw blade lying flat (the game spins it about Y): a toothed steel disc with a hub, 15 across
// the teeth from its centre.
MeshBuilder Saw() {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(PlainMaterial(0.82f, 0.84f, 0.88f, 40));
    uint32_t hub = m.AddMaterial(PlainMaterial(0.3f, 0.3f, 0.32f, 20));
    std::vector<Vec2> teeth;
    const int n = 16;
    for (int k = 0; k < n; ++k) {
        float a = 2 * kPi * float(k) / float(n), b = a + kPi / float(n);
        teeth.push_back({15 * std::cos(a), 15 * std::sin(a)});
        teeth.push_back({11 * std::cos(b), 11 * std::sin(b)});
    }
    m.AddExtrusion(teeth, -0.6f, 0.6f, steel, Affine::RotateX(kPi / 2));
    m.AddCylinder(4, 4, 2.5f, 12, true, hub, Affine::Translate({0, -1.25f, 0}));
    return m;
}

MeshBuilder Laser() { return BeamRibbonMesh("giga-laser.png"); }
MeshBuilder LaserFlare() { return FacingGlowMesh("giga-laser-f.png", 2); }
Image LaserPicture() { return BeamPicture(Rgba(240, 240, 255), Rgba(90, 40, 255), 911); }
Image FlarePicture() { return GlowPicture(Rgba(250, 245, 255), Rgba(120, 60, 255), 912); }

RobotView PortraitView() {
    RobotView v;
    // From the front right and a little above, so the axe, the bazooka and the folded rack show.
    v.eye = {2.45f, 1.95f, 3.05f};
    v.target = {0.0f, 1.3f, -0.1f};
    v.fovY = 0.76f;
    return v;
}

}  // namespace

const RobotModel& GigaModel() {
    static const RobotModel model = {
        &kGigaParts,
        {Lumbar(), Skirt(kSkirtR, 1), Skirt(kSkirtL, -1), Body(), Head(), BackBase(), TurnBase(), Launcher(kTopR, 4.5f, 18),
         Launcher(kTopL, 4.5f, 18), Launcher(kSideR, 5.5f, 21), Launcher(kSideL, 5.5f, 21), ArmR(), HandR(), Gun(),
         Axe(), MirrorShape(ArmR(), kArmL, kHandL - kHandR), MirrorShape(HandR(), kHandL, 0), Shield(), LegR(),
         BootR(), StopperR(), MirrorShape(LegR(), kLegL, kBootL - kBootR), MirrorShape(BootR(), kBootL, 0),
         MirrorShape(StopperR(), kStopL, 0)},
        GigaPoseRows()[0],  // the kit's own stand
        {
            {kEmblemSlot, 0, ShieldEmblem, "emblem plate on the shield's outer face",
             "giga's first emblem, hidden with an empty shield gauge"},
            {kEmblemSlot, 1, ArmEmblem, "emblem plate on the right pauldron, facing out",
             "giga's second emblem, textured with the player's emblem"},
            {KIT_MESH_MAIN, 0, Rocket, "finned rocket along +Z, 20 long", "giga's bazooka rockets"},
            {KIT_MESH_SUB, 0, Laser, "crossed glowing ribbons from z 0 back to -1", "giga's four beams"},
            {KIT_MESH_SUB, 1, LaserFlare, "glowing square facing Z, two units across", "the flare of giga's beams"},
            {KIT_MESH_OPTION, 0, Saw, "flat toothed disc, 15 in radius", "giga's saws"},
        },
        {
            {"giga-laser.png", LaserPicture, "violet-white ribbon glow"},
            {"giga-laser-f.png", FlarePicture, "violet flare"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
