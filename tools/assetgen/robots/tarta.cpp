// tarta: a lean swordsman in a horned helmet, a braid of three weighted segments hanging from the
// back of its head, pauldrons over narrow shoulders, a laser barrel along its right forearm, a
// long sword in the right fist and a tall shield on the left. Its second-mode meshes shed the
// armour of the hips, arms and boots down to bare frames with glowing cores. Its parts follow
// kits/tarta_parts.h; the sizes below are mesh units (50 to a table unit).
#include <cmath>

#include "kits/tarta_parts.h"
#include "kits/tarta_tables.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kOut{1, 0, 0};

PartShape Lumbar() {
    return {TARTA_LUMBAR,
            {
                Run(Solid::Box, {0, -5, 0}, kUp, 11, 17, 12, Paint::Colour2, 0.85f),
                Mirrored(Run(Solid::Ball, {3.5f, -2, 0}, kOut, 6, 7, 7, Paint::Joint)),
                // Skirt plates at the front and back, and a tasset over each hip.
                Run(Solid::Wedge, {0, -1, 6.5f}, kDown, 11, 13, 2.5f, Paint::Colour1, 0.6f),
                Run(Solid::Wedge, {0, -1, -6.5f}, kDown, 9, 13, 2.5f, Paint::Colour1, 0.6f),
                Mirrored(Run(Solid::Box, {10, 0, 0}, kDown, 10, 2.5f, 10, Paint::Colour3, 0.8f)),
            }};
}

// The second mode's hips: the plates gone, a frame round a glowing core.
PartShape LumbarBare() {
    return {TARTA_LUMBAR,
            {
                Run(Solid::Box, {0, -4, 0}, kUp, 9, 13, 9, Paint::Joint, 0.9f),
                Run(Solid::Ball, {0, -1, 3}, kFront, 4, 7, 7, Paint::Glow),
                Mirrored(Run(Solid::Ball, {3.5f, -2, 0}, kOut, 6, 7, 7, Paint::Colour2)),
                Mirrored(Run(Solid::Wedge, {6, -3, 0}, Normalize({1, -1, 0}), 7, 2, 3, Paint::Colour3, 0.2f)),
            }};
}

PartShape Body() {
    PartShape s{TARTA_BODY,
                {
                    // Waist, the chest, its plate, the collar and the pauldrons with their points.
                    Run(Solid::Box, {0, 0, 0.5f}, kUp, 5, 10, 8, Paint::Joint),
                    Run(Solid::Box, {0, 4, 1.5f}, kUp, 8, 16, 10, Paint::Colour1, 1.1f),
                    Run(Solid::Wedge, {0, 8, 6.5f}, kFront, 3, 12, 6, Paint::Colour3, 0.5f),
                    Run(Solid::Cylinder, {0, 11.5f, 0.5f}, kUp, 2, 6, 6, Paint::Joint),
                    Mirrored(Run(Solid::Ball, {5.5f, 7.5f, 0}, kOut, 8, 10, 10, Paint::Colour2)),
                    Mirrored(Run(Solid::Wedge, {10, 11, 0}, kUp, 5, 3, 7, Paint::Colour1, 0.2f)),
                }};
    for (const ShapePiece& n : JetNozzles(kTartaParts, 3.5f, 4, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

// A helmet with a visor and two horns swept back; the braid hangs from a ring at its back.
PartShape Head() {
    return {TARTA_HEAD,
            {
                Run(Solid::Cylinder, {0, 0, 0}, kUp, 2.5f, 4.5f, 4.5f, Paint::Joint),
                Run(Solid::Box, {0, 2, 0}, kUp, 8, 9, 9.5f, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, 5.5f, 4.6f}, kFront, 1, 7, 2, Paint::Lens),
                Run(Solid::Wedge, {0, 3, 4}, kFront, 2.5f, 7, 4, Paint::Colour3, 0.5f),
                Mirrored(Run(Solid::Wedge, {4, 8, 1}, Normalize({0.6f, 0.5f, -0.6f}), 12, 3.5f, 4, Paint::Colour1, 0.15f)),
                Run(Solid::Ball, {0, 1.5f, -3.5f}, kBack, 3, 4, 4, Paint::Joint),
            }};
}

PartShape BraidSegment(int part, int child, float thickness) {
    return {part,
            {
                Run(Solid::Ball, {0, 1.5f, 0}, kDown, 3, thickness + 1, thickness + 1, Paint::Joint),
                ToChild(Solid::Cylinder, {0, 0, 0}, child, thickness, thickness, Paint::Colour3, 0.85f),
            }};
}

// The braid's end: a weighted blade hanging down, where its melee sphere sits.
PartShape BraidEnd() {
    return {TARTA_HEAR_3,
            {
                Run(Solid::Ball, {0, 2, 0}, kDown, 4, 5.5f, 5.5f, Paint::Joint),
                Run(Solid::Box, {0, -1, 0}, kDown, 7, 8, 3.5f, Paint::Colour1, 0.7f),
                Run(Solid::Wedge, {0, -1, 0}, kDown, 12, 5, 5, Paint::Metal, 0.1f),
            }};
}

PartShape ArmR() {
    return {TARTA_ARM_R,
            {
                Run(Solid::Ball, {0, 2.5f, 0}, kDown, 6, 6.5f, 6.5f, Paint::Joint),
                ToChild(Solid::Cylinder, {0, 0, 0}, TARTA_HAND_R, 4.5f, 4.5f, Paint::Joint),
                Run(Solid::Box, {0.8f, -3, 0}, kDown, 9, 6, 6.5f, Paint::Colour2, 0.85f),
            }};
}

PartShape ArmBare() {
    return {TARTA_ARM_R,
            {
                Run(Solid::Ball, {0, 2.5f, 0}, kDown, 6, 6, 6, Paint::Colour2),
                ToChild(Solid::Cylinder, {0, 0, 0}, TARTA_HAND_R, 3, 3, Paint::Joint),
                Run(Solid::Cylinder, {0, -6, 0}, kDown, 2, 5, 5, Paint::Glow),
                Run(Solid::Wedge, {2.5f, -4, 0}, Normalize({1, 0.3f, 0}), 5, 2, 4, Paint::Colour3, 0.2f),
            }};
}

// The forearm with the laser barrel along its outside; the sword is gripped at the fist.
PartShape HandR() {
    return {TARTA_HAND_R,
            {
                Run(Solid::Ball, {0, 2, 0}, kDown, 4.5f, 5.5f, 5.5f, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, TARTA_SWORD, 6, 6.5f, Paint::Colour1, 0.85f),
                Run(Solid::Cylinder, {3.5f, -5, 0.5f}, kDown, 14, 3, 3, Paint::Metal),
                Run(Solid::Cylinder, {3.5f, -19, 0.5f}, kDown, 1, 2.2f, 2.2f, Paint::Lens),
                Run(Solid::Box, {0, -15, 0}, kDown, 5, 5, 5.5f, Paint::Joint),
            }};
}

PartShape HandBare() {
    return {TARTA_HAND_R,
            {
                Run(Solid::Ball, {0, 2, 0}, kDown, 4.5f, 5, 5, Paint::Colour2),
                ToChild(Solid::Cylinder, {0, 0, 0}, TARTA_SWORD, 3.5f, 3.5f, Paint::Joint),
                Run(Solid::Cylinder, {3.5f, -5, 0.5f}, kDown, 14, 2.5f, 2.5f, Paint::Glow),
                Run(Solid::Wedge, {-2, -6, 0}, kDown, 10, 2, 5, Paint::Colour3, 0.2f),
                Run(Solid::Box, {0, -15, 0}, kDown, 5, 5, 5.5f, Paint::Joint),
            }};
}

PartShape HandL() {
    return {TARTA_HAND_L,
            {
                Run(Solid::Ball, {0, 2, 0}, kDown, 4.5f, 5.5f, 5.5f, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, TARTA_SHIELD, 6, 6.5f, Paint::Colour1, 0.85f),
                Run(Solid::Box, {-0.8f, -6, 0}, kDown, 7, 7.5f, 7.5f, Paint::Colour3, 0.9f),
                Run(Solid::Box, {0, -15, 0}, kDown, 5, 5, 5.5f, Paint::Joint),
            }};
}

// The sword along +Z from its grip: guard, a long blade with a glowing edge, and its point.
PartShape Sword() {
    return {TARTA_SWORD,
            {
                Run(Solid::Box, {0, 0, -4}, kFront, 6, 2, 2, Paint::Joint),
                Run(Solid::Box, {0, 0, 1.5f}, kFront, 1.5f, 9, 2.5f, Paint::Colour3),
                Run(Solid::Box, {0, 0, 3}, kFront, 46, 1, 4.5f, Paint::Metal, 0.75f),
                Run(Solid::Box, {0, 2.1f, 4}, kFront, 42, 0.6f, 0.6f, Paint::Glow, 0.8f),
                Run(Solid::Wedge, {0, 0, 49}, kFront, 7, 1, 3.4f, Paint::Metal, 0.1f),
            }};
}

// The shield held before the left side: in the stand its frame is the body's, facing ahead.
PartShape Shield() {
    return {TARTA_SHIELD,
            {
                Run(Solid::Box, {0, -2, 2.5f}, kFront, 1, 22, 32, Paint::Colour2),
                Run(Solid::Box, {0, -2, 3}, kFront, 2, 20, 30, Paint::Colour1),
                Run(Solid::Wedge, {0, -17, 3.5f}, kDown, 7, 20, 2, Paint::Colour1, 0.1f),
                Run(Solid::Ball, {0, 6, 4.5f}, kFront, 2.5f, 6, 6, Paint::Colour3),
                Run(Solid::Box, {0, 0, 0}, kFront, 3, 4, 4, Paint::Joint),
            }};
}

PartShape LegR() {
    return {TARTA_LEG_R,
            {
                Run(Solid::Ball, {0, 3, 0}, kDown, 7, 8, 8, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, TARTA_BOOT_R, 8, 9, Paint::Colour2, 0.8f),
                Run(Solid::Box, {0, -4, 2.5f}, kDown, 18, 9, 5, Paint::Colour1, 0.75f),
            }};
}

// Knee and shin down to an armoured foot whose sole stands on the ground.
PartShape BootR() {
    return {TARTA_BOOT_R,
            {
                Run(Solid::Ball, {0, 2.5f, 1}, kDown, 6, 8, 8, Paint::Colour3),
                Grounded(Run(Solid::Box, {0, 0, 0}, kDown, 0, 7, 8, Paint::Colour1, 1.3f), true),
                Run(Solid::Wedge, {0, -2, 4}, kDown, 20, 7, 3, Paint::Colour2, 0.6f),
                Grounded(Run(Solid::Box, {0, 2.5f, -4}, kFront, 13, 10, 5, Paint::Colour1), false),
                Grounded(Run(Solid::Wedge, {0, 2.5f, 9}, kFront, 6, 10, 5, Paint::Metal, 0.4f), false),
            }};
}

PartShape BootBare() {
    return {TARTA_BOOT_R,
            {
                Run(Solid::Ball, {0, 2.5f, 1}, kDown, 6, 7, 7, Paint::Glow),
                Grounded(Run(Solid::Cylinder, {0, 0, 0}, kDown, 0, 5, 5, Paint::Joint, 1.4f), true),
                Run(Solid::Wedge, {0, -6, 3}, Normalize({0, -0.4f, 1}), 6, 3, 3, Paint::Colour3, 0.1f),
                Grounded(Run(Solid::Box, {0, 2, -3}, kFront, 10, 8, 4, Paint::Colour2), false),
                Grounded(Run(Solid::Wedge, {0, 2, 7}, kFront, 7, 9, 4, Paint::Colour1, 0.2f), false),
            }};
}

// The emblem on the shield's face, in the shield part's frame, facing ahead (+Z).
MeshBuilder Emblem() { return EmblemPlate(10, 10, Affine::Translate({0, -3, 5.2f}) * Affine::RotateY(kPi), false); }

// The horn along +Z: a collar where the chain is fixed, a tapering point and two barbs that hook.
MeshBuilder Horn() {
    MeshBuilder m;
    uint32_t bone = m.AddMaterial(PlainMaterial(0.92f, 0.88f, 0.74f, 20));
    uint32_t iron = m.AddMaterial(PlainMaterial(0.35f, 0.36f, 0.4f, 30));
    m.AddCylinder(1.5f, 1.5f, 2, 10, true, iron, Affine::Translate({0, 0, -2}) * Affine::RotateX(kPi / 2));
    m.AddCylinder(1.3f, 0.05f, 5.5f, 10, true, bone, Affine::RotateX(kPi / 2));
    m.AddExtrusion({{0, 2}, {1.4f, 0.6f}, {0.2f, 1.2f}}, -0.15f, 0.15f, bone, Affine::RotateY(kPi / 2));
    m.AddExtrusion({{0, 2}, {-1.4f, 0.6f}, {-0.2f, 1.2f}}, -0.15f, 0.15f, bone, Affine::RotateY(kPi / 2));
    return m;
}

// A rocket along +Z, centred near its middle: body, nose cone, four fins and the nozzle.
MeshBuilder Rocket() {
    MeshBuilder m;
    uint32_t shell = m.AddMaterial(PlainMaterial(0.85f, 0.86f, 0.88f, 30));
    uint32_t nose = m.AddMaterial(PlainMaterial(0.85f, 0.2f, 0.15f));
    uint32_t fin = m.AddMaterial(PlainMaterial(0.25f, 0.27f, 0.32f));
    m.AddCylinder(3, 3, 22, 12, true, shell, Affine::Translate({0, 0, -12}) * Affine::RotateX(kPi / 2));
    m.AddCylinder(3, 0.2f, 6, 12, true, nose, Affine::Translate({0, 0, 10}) * Affine::RotateX(kPi / 2));
    m.AddCylinder(2, 2.6f, 2, 10, true, fin, Affine::Translate({0, 0, -14}) * Affine::RotateX(kPi / 2));
    // Each fin drawn in the outline's (x, y) = (out, along the rocket), turned to lie along Z.
    for (int k = 0; k < 4; ++k)
        m.AddExtrusion({{2.5f, -12}, {6, -14}, {6, -10}, {2.5f, -5}}, -0.3f, 0.3f, fin,
                       Affine::RotateZ(kPi / 2 * k) * Affine::RotateX(kPi / 2));
    return m;
}

MeshBuilder Laser() { return BeamRibbonMesh("tarta-laser.png"); }
MeshBuilder LaserFlare() { return FacingGlowMesh("tarta-laser-f.png", 2); }
MeshBuilder ChainLink() { return BeamRibbonMesh("tarta-chain.png"); }
MeshBuilder ChainJoint() { return FacingGlowMesh("tarta-chain-f.png", 2); }
Image LaserPicture() { return BeamPicture(Rgba(225, 235, 255), Rgba(40, 80, 255), 731); }
Image FlarePicture() { return GlowPicture(Rgba(235, 245, 255), Rgba(40, 120, 255), 732); }
Image ChainPicture() { return BeamPicture(Rgba(255, 255, 255), Rgba(120, 255, 255), 733); }
Image ChainJointPicture() { return GlowPicture(Rgba(255, 255, 255), Rgba(0, 230, 255), 734); }

RobotView PortraitView() {
    RobotView v;
    // From the front right and a little behind the shoulder, so the sword, the shield and the
    // braid all show.
    v.eye = {2.3f, 1.9f, 2.5f};
    v.target = {0, 1.2f, 0};
    v.fovY = 0.7f;
    return v;
}

}  // namespace

const RobotModel& TartaModel() {
    static const RobotModel model = {
        &kTartaParts,
        {Lumbar(), Body(), Head(), BraidSegment(TARTA_HEAR_1, TARTA_HEAR_2, 6),
         BraidSegment(TARTA_HEAR_2, TARTA_HEAR_3, 5), BraidEnd(), ArmR(), HandR(), Sword(),
         MirrorShape(ArmR(), TARTA_ARM_L, TARTA_HAND_L - TARTA_HAND_R), HandL(), Shield(), LegR(), BootR(),
         MirrorShape(LegR(), TARTA_LEG_L, TARTA_BOOT_L - TARTA_BOOT_R), MirrorShape(BootR(), TARTA_BOOT_L, 0)},
        TartaPose(0),  // the kit's own stand
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the shield, facing ahead", "tarta's emblem, textured with the player's emblem"},
            {KIT_MESH_MAIN, 0, Laser, "crossed glowing ribbons from z 0 back to -1", "tarta's laser"},
            {KIT_MESH_MAIN, 1, LaserFlare, "glowing square facing Z, two units across", "the flare of tarta's laser"},
            {KIT_MESH_SUB, 0, Horn, "barbed horn along +Z with an iron collar", "tarta's thrown horns"},
            {KIT_MESH_SUB, 1, ChainLink, "crossed glowing ribbons from z 0 back to -1", "the links of the horns' chains"},
            {KIT_MESH_SUB, 2, ChainJoint, "glowing square facing Z, two units across", "the joints of the horns' chains"},
            {KIT_MESH_OPTION, 0, Rocket, "finned rocket along +Z", "tarta's rockets"},
        },
        {
            {"tarta-laser.png", LaserPicture, "blue-white ribbon glow"},
            {"tarta-laser-f.png", FlarePicture, "blue flare"},
            {"tarta-chain.png", ChainPicture, "white-cyan ribbon glow"},
            {"tarta-chain-f.png", ChainJointPicture, "cyan glow"},
        },
        PortraitView(),
        {
            {kTartaModeFiles[0], LumbarBare()},
            {kTartaModeFiles[1], ArmBare()},
            {kTartaModeFiles[2], HandBare()},
            {kTartaModeFiles[3], MirrorShape(ArmBare(), TARTA_ARM_L, TARTA_HAND_L - TARTA_HAND_R)},
            {kTartaModeFiles[4], MirrorShape(HandBare(), TARTA_HAND_L, TARTA_HAND_L - TARTA_HAND_R)},
            {kTartaModeFiles[5], BootBare()},
            {kTartaModeFiles[6], MirrorShape(BootBare(), TARTA_BOOT_L, 0)},
        },
    };
    return model;
}

}  // namespace assetgen
