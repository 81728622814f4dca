// zeph: a winged gunner. A broad wing pack stands up from its back in a V with a tall horn fin
// behind it, a long rifle in the right hand, a round shield on the left forearm, two back skirts
// like tail plates and jet pods low on the back. Its parts follow kits/zeph_parts.h; the sizes
// below are mesh units (50 to a table unit).
#include <cmath>

#include "kits/zeph_parts.h"
#include "kits/zeph_tables.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

enum {
    kLumbar, kSkirtR, kSkirtL, kBody, kHead, kWing, kHorn, kArmR, kHandR, kGun, kArmL, kHandL, kShield, kLegR,
    kBootR, kLegL, kBootL
};

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kOut{1, 0, 0};

PartShape Lumbar() {
    return {kLumbar,
            {
                Run(Solid::Box, {0, -6, 0}, kUp, 10, 18, 13, Paint::Colour2, 0.9f),
                Run(Solid::Wedge, {0, -2, 6.5f}, kDown, 9, 10, 3, Paint::Colour1, 0.4f),
                Mirrored(Run(Solid::Ball, {5, -3.5f, 0}, kOut, 5, 8, 8, Paint::Joint)),
                ToChild(Solid::Cylinder, {0, 0, 0}, kBody, 9, 8, Paint::Joint),
            }};
}

// A tail plate hanging behind the hip, angled out.
PartShape SkirtR() {
    return {kSkirtR,
            {
                Run(Solid::Ball, {1, 0, 0}, kOut, 3, 4, 4, Paint::Joint),
                Run(Solid::Wedge, {3.5f, 1, -1}, Normalize({0.25f, -1, -0.35f}), 15, 8, 1.8f, Paint::Colour1, 0.55f),
            }};
}

PartShape Body() {
    PartShape s{kBody,
                {
                    // A narrow waist under a wide, deep chest with the shoulders on its corners.
                    Run(Solid::Box, {0, 0, 0}, kUp, 8, 13, 11, Paint::Joint, 1.2f),
                    Run(Solid::Box, {0, 7, 0.5f}, kUp, 12, 22, 15, Paint::Colour1, 1.1f),
                    Run(Solid::Wedge, {0, 9, 7.5f}, kFront, 3, 14, 8, Paint::Colour3, 0.5f),
                    Run(Solid::Box, {0, 17, 0}, kUp, 3, 8, 8, Paint::Joint),
                    Mirrored(Run(Solid::Ball, {12.5f, 15, 0}, kOut, 6, 9, 9, Paint::Colour2)),
                    // The back plate the wing pack hangs on, and the two jet pods low on the back.
                    Run(Solid::Box, {0, 4, -6}, kBack, 4, 16, 14, Paint::Colour2, 0.9f),
                    Mirrored(Run(Solid::Box, {11, -2, -7}, Normalize({0.5f, 0, -1}), 9, 5, 6, Paint::Colour3, 0.85f)),
                }};
    for (const ShapePiece& n : JetNozzles(kZephParts, 4.5f, 6, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

PartShape Head() {
    return {kHead,
            {
                Run(Solid::Cylinder, {0, 0, 0}, kUp, 2, 4, 4, Paint::Joint),
                Run(Solid::Box, {0, 1.5f, 0}, kUp, 8, 9, 10, Paint::Colour2, 0.8f),
                Run(Solid::Box, {0, 5, 4.8f}, kFront, 1.2f, 7, 2, Paint::Lens),
                // A V of blades swept back from the brow.
                Mirrored(Run(Solid::Wedge, {1.5f, 7, 3}, Normalize({0.7f, 0.8f, -0.5f}), 7, 1.2f, 3, Paint::Colour3, 0.1f)),
                Run(Solid::Wedge, {0, 9, -1}, Normalize({0, 0.4f, -1}), 6, 1.5f, 3, Paint::Colour1, 0.2f),
            }};
}

// The wing pack: a block on the back with a wing either side, standing up and out in a V.
PartShape Wing() {
    return {kWing,
            {
                Run(Solid::Box, {0, -4, -1}, kUp, 14, 10, 6, Paint::Colour3, 0.8f),
                Run(Solid::Box, {0, 2, -4}, kBack, 4, 6, 8, Paint::Joint),
                Mirrored(Run(Solid::Wedge, {3, 2, -3}, Normalize({1, 0.55f, -0.25f}), 36, 2, 14, Paint::Colour1, 0.3f)),
                Mirrored(Run(Solid::Wedge, {3, -2, -3.5f}, Normalize({1, -0.1f, -0.4f}), 22, 1.5f, 8, Paint::Colour2, 0.3f)),
            }};
}

// The horn: a tall fin swept back from the top of the wing pack.
PartShape Horn() {
    return {kHorn,
            {
                Run(Solid::Ball, {0, -1, 0}, kUp, 3, 3, 4, Paint::Joint),
                Run(Solid::Wedge, {0, 0, 0}, Normalize({0, 1, -0.45f}), 20, 1.6f, 9, Paint::Colour1, 0.1f),
            }};
}

PartShape ArmR() {
    return {kArmR,
            {
                Run(Solid::Ball, {0.5f, 2, 0}, kDown, 8, 10, 10, Paint::Colour1),
                ToChild(Solid::Cylinder, {0, 0, 0}, kHandR, 5, 5, Paint::Joint),
                Run(Solid::Box, {0.5f, -5, 0}, kDown, 8, 7, 7, Paint::Colour2, 0.85f),
            }};
}

// Forearm and fist; the gun's grip is at the fist's bottom.
PartShape HandR() {
    return {kHandR,
            {
                Run(Solid::Ball, {0, 1.5f, 0}, kDown, 4, 6, 6, Paint::Joint),
                Run(Solid::Box, {0, 0, 0}, kDown, 13, 7.5f, 8, Paint::Colour2, 0.9f),
                Run(Solid::Box, {-1.5f, -13, 0.3f}, kDown, 6, 6, 6.5f, Paint::Joint),
            }};
}

// The rifle along +Z from its grip: stock, receiver, a long barrel and a scope.
PartShape Gun() {
    return {kGun,
            {
                Run(Solid::Box, {0, -1, -1.5f}, kUp, 6, 2.5f, 3, Paint::Metal),
                Run(Solid::Box, {0, 3, -9}, kFront, 8, 3.5f, 5, Paint::Colour3, 0.8f),
                Run(Solid::Box, {0, 3, -1}, kFront, 14, 4, 6, Paint::Colour3),
                Run(Solid::Cylinder, {0, 4, 13}, kFront, 22, 2.2f, 2.2f, Paint::Metal),
                Run(Solid::Cylinder, {0, 7, 2}, kFront, 8, 2.5f, 2.5f, Paint::Joint),
                Run(Solid::Cylinder, {0, 4, 35}, kFront, 1, 1.8f, 1.8f, Paint::Lens),
            }};
}

// A round shield on the outside of the left forearm, facing -X.
PartShape Shield() {
    const Vec3 out{-1, 0, 0};
    return {kShield,
            {
                Run(Solid::Box, {-1, 0, 0}, kUp, 5, 3, 4, Paint::Joint),
                Run(Solid::Cylinder, {-3, 6, 2}, out, 2, 22, 22, Paint::Colour1),
                Run(Solid::Cylinder, {-5, 6, 2}, out, 1, 12, 12, Paint::Colour3),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, 2, 0}, kDown, 7, 8, 8, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, kBootR, 7, 8, Paint::Colour2, 0.8f),
                Run(Solid::Box, {0.5f, -5, 1.5f}, kDown, 20, 9, 7, Paint::Colour1, 0.7f),
            }};
}

// Knee guard and a slim shin down to a pointed foot on the ground.
PartShape BootR() {
    return {kBootR,
            {
                Run(Solid::Ball, {0, 0, 0}, kDown, 5, 7, 7, Paint::Joint),
                Run(Solid::Wedge, {0, 3, 3.5f}, kDown, 10, 6, 3, Paint::Colour3, 0.4f),
                Grounded(Run(Solid::Box, {0, -2, 0}, kDown, 0, 7, 8, Paint::Colour1, 1.3f), true),
                Grounded(Run(Solid::Wedge, {0, 2, 3}, kFront, 10, 8, 4, Paint::Colour2, 0.3f), false),
                Grounded(Run(Solid::Box, {0, 2, -4}, kFront, 7, 8, 4, Paint::Joint), false),
            }};
}

// The emblem on the shield's face, in the shield part's frame, facing out (-X).
MeshBuilder Emblem() { return EmblemPlate(9, 9, Affine::Translate({-6.1f, 6, 2}) * Affine::RotateY(kPi / 2), false); }

// A micro-missile along +Z: slim body, a blue seeker nose and a ring of small fins, 36 long.
MeshBuilder Missile() {
    MeshBuilder m;
    uint32_t body = m.AddMaterial(PlainMaterial(0.8f, 0.82f, 0.86f, 25));
    uint32_t seeker = m.AddMaterial(PlainMaterial(0.2f, 0.5f, 0.95f, 40));
    uint32_t fin = m.AddMaterial(PlainMaterial(0.35f, 0.36f, 0.4f));
    const Affine alongZ = Affine::RotateX(kPi / 2);
    m.AddCylinder(1.6f, 1.6f, 28, 10, true, body, Affine::Translate({0, 0, -12}) * alongZ);
    m.AddCylinder(1.6f, 0.2f, 8, 10, true, seeker, Affine::Translate({0, 0, 16}) * alongZ);
    for (int k = 0; k < 3; ++k)
        m.AddBox({0.5f, 5, 5}, fin, Affine::RotateZ(kPi * 2 / 3 * float(k)) * Affine::Translate({0, 3, -10}));
    return m;
}

MeshBuilder Laser() { return BeamRibbonMesh("zeph-laser.png"); }
MeshBuilder LaserFlare() { return FacingGlowMesh("zeph-laser-f.png", 2); }
MeshBuilder Fire() { return FacingGlowMesh("zeph-fire.png", 1.2f); }
Image LaserPicture() { return BeamPicture(Rgba(230, 255, 235), Rgba(0, 255, 128), 741); }
Image FlarePicture() { return GlowPicture(Rgba(240, 255, 240), Rgba(40, 255, 140), 742); }
Image FirePicture() { return GlowPicture(Rgba(255, 250, 210), Rgba(255, 120, 30), 743); }

RobotView PortraitView() {
    RobotView v;
    // From the front right and a little above, so that the rifle and the wing pack show.
    v.eye = {2.5f, 2.0f, 3.4f};
    v.target = {0.0f, 1.25f, -0.2f};
    v.fovY = 0.72f;
    return v;
}

}  // namespace

const RobotModel& ZephModel() {
    static const RobotModel model = {
        &kZephParts,
        {Lumbar(), SkirtR(), MirrorShape(SkirtR(), kSkirtL, 0), Body(), Head(), Wing(), Horn(), ArmR(), HandR(),
         Gun(), MirrorShape(ArmR(), kArmL, kHandL - kHandR), MirrorShape(HandR(), kHandL, 0), Shield(), LegR(),
         BootR(), MirrorShape(LegR(), kLegL, kBootL - kBootR), MirrorShape(BootR(), kBootL, 0)},
        ZephStandPose(),
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the shield's face", "zeph's emblem, textured with the player's emblem"},
            {KIT_MESH_MAIN, 0, Laser, "crossed glowing ribbons from z 0 back to -1", "zeph's laser"},
            {KIT_MESH_MAIN, 1, LaserFlare, "glowing square facing Z, two units across", "the flare of zeph's laser"},
            {KIT_MESH_SUB, 0, Missile, "slim missile along +Z, 36 long", "zeph's missiles"},
            {KIT_MESH_SUB, 1, Fire, "glowing square facing Z", "zeph's missile exhaust"},
        },
        {
            {"zeph-laser.png", LaserPicture, "green ribbon glow"},
            {"zeph-laser-f.png", FlarePicture, "green flare"},
            {"zeph-fire.png", FirePicture, "orange exhaust glow"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
