// philo: a tall, slim knight with a crested head, a backpack carrying two jets, a sword and a gun
// under its right fist and a kite shield on its left forearm. Its parts follow kits/philo_parts.h;
// the sizes below are mesh units (50 to a table unit).
#include <cmath>

#include "kits/philo_parts.h"
#include "kits/philo_tables.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kOut{1, 0, 0};

PartShape Lumbar() {
    return {PHILO_LUMBAR,
            {
                // The hips reach down over the leg joints; a skirt plate at the front.
                Run(Solid::Box, {0, -9, 0}, kUp, 15, 24, 16, Paint::Colour2, 0.9f),
                Run(Solid::Wedge, {0, -2, 8}, kDown, 14, 14, 3, Paint::Colour1, 0.5f),
                Mirrored(Run(Solid::Ball, {7.5f, -6, 0}, kOut, 4, 9, 9, Paint::Joint)),
            }};
}

PartShape Body() {
    PartShape s{PHILO_BODY,
                {
                    // Waist, the broad chest over it, the collar and the backpack with the jets.
                    Run(Solid::Box, {0, 0, 0}, kUp, 9, 16, 13, Paint::Joint, 1.2f),
                    Run(Solid::Box, {0, 7, 0.5f}, kUp, 14, 21, 15, Paint::Colour1, 1.2f),
                    Run(Solid::Wedge, {0, 10, 8}, kFront, 3, 18, 8, Paint::Colour3, 0.6f),
                    Run(Solid::Box, {0, 17, 0}, kUp, 3, 10, 9, Paint::Joint),
                    Mirrored(Run(Solid::Ball, {13.95f, 2.3f, -0.4f}, kOut, 7, 9, 9, Paint::Colour2)),
                    Mirrored(Run(Solid::Wedge, {11.5f, 6, -0.4f}, kOut, 6, 11, 12, Paint::Colour1, 0.5f)),
                    Run(Solid::Box, {0, 5, -7}, kBack, 5, 18, 15, Paint::Colour2, 0.85f),
                }};
    for (const ShapePiece& n : JetNozzles(kPhiloParts, 4.5f, 4, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

PartShape Head() {
    return {PHILO_HEAD,
            {
                Run(Solid::Box, {0, 0, 0}, kUp, 11, 10, 11, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, 5.5f, 5.2f}, kFront, 1.2f, 8, 2.4f, Paint::Lens),
                // The crest runs from the brow back over the top.
                Run(Solid::Wedge, {0, 10, 4}, Normalize({0, 1, -0.4f}), 8, 2, 9, Paint::Colour1, 0.3f),
                Mirrored(Run(Solid::Wedge, {5, 6, 1}, Normalize({1, 0.6f, -0.3f}), 6, 2, 4, Paint::Colour3, 0.2f)),
            }};
}

PartShape ArmR() {
    return {PHILO_ARM_R,
            {
                Run(Solid::Ball, {0, 3, 0}, kDown, 9, 11, 11, Paint::Colour1),
                ToChild(Solid::Cylinder, {0, 0, 0}, PHILO_HAND_R, 6, 6, Paint::Joint),
                Run(Solid::Box, {0.5f, -4, 0}, kDown, 9, 8, 8, Paint::Colour2, 0.85f),
            }};
}

// Forearm and fist; the sword and the gun hang at the fist's bottom.
PartShape HandR() {
    return {PHILO_HAND_R,
            {
                Run(Solid::Ball, {0, 2, 0}, kDown, 5, 7, 7, Paint::Joint),
                Run(Solid::Box, {0, 0, 0}, kDown, 12, 8, 9, Paint::Colour2, 0.9f),
                Run(Solid::Box, {0, -12, 0}, kDown, 5, 7, 7, Paint::Metal),
            }};
}

// The gun along +Z from its grip: a block with a long barrel and a lens at the muzzle.
PartShape Gun() {
    return {PHILO_GUN,
            {
                Run(Solid::Box, {0, 0, -3}, kFront, 10, 4, 5, Paint::Colour3),
                Run(Solid::Cylinder, {0, 0.5f, 7}, kFront, 12, 2.5f, 2.5f, Paint::Metal),
                Run(Solid::Cylinder, {0, 0.5f, 19}, kFront, 1, 2, 2, Paint::Lens),
            }};
}

// The sword along +Z from its grip: guard, a long straight blade and its point.
PartShape Sword() {
    return {PHILO_SWORD,
            {
                Run(Solid::Box, {0, 0, -4}, kFront, 5, 2, 2, Paint::Joint),
                Run(Solid::Box, {0, 0, 1}, kFront, 1.5f, 2.5f, 10, Paint::Colour3),
                Run(Solid::Box, {0, 0, 2.5f}, kFront, 47, 1, 5, Paint::Metal, 0.8f),
                Run(Solid::Wedge, {0, 0, 49.5f}, kFront, 8, 1, 4, Paint::Metal, 0.1f),
            }};
}

// The kite shield on the outside of the left forearm, facing -X, its point down.
PartShape Shield() {
    const Vec3 out{-1, 0, 0};
    return {PHILO_SHIELD,
            {
                Run(Solid::Box, {0, 0, 0}, out, 1.5f, 16, 20, Paint::Colour1),
                Run(Solid::Box, {-1.5f, 0, 0}, out, 1.5f, 11, 14, Paint::Colour3),
                Run(Solid::Wedge, {0, -10, 0}, {0, -1, 0}, 9, 2.2f, 16, Paint::Colour1, 0.1f),
            }};
}

PartShape LegR() {
    return {PHILO_LEG_R,
            {
                Run(Solid::Ball, {0, 2, 0}, kDown, 9, 10, 10, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, PHILO_BOOT_R, 9, 10, Paint::Colour2, 0.8f),
                Run(Solid::Box, {0, -6, 3}, kDown, 22, 10, 6, Paint::Colour1, 0.75f),
            }};
}

// Knee and shin down to an armoured foot whose sole stands on the ground.
PartShape BootR() {
    return {PHILO_BOOT_R,
            {
                Run(Solid::Ball, {0, 2, 1}, kDown, 7, 9, 9, Paint::Colour3),
                Grounded(Run(Solid::Box, {0, 0, 0}, kDown, 0, 8, 9, Paint::Colour1, 1.25f), true),
                Run(Solid::Wedge, {0, -3, 3.5f}, kDown, 16, 8, 4, Paint::Colour2, 0.6f),
                Grounded(Run(Solid::Box, {0, 2.5f, -4}, kFront, 13, 10, 5, Paint::Colour1), false),
                Grounded(Run(Solid::Wedge, {0, 2.5f, 9}, kFront, 6, 10, 5, Paint::Metal, 0.4f), false),
            }};
}

// The emblem on the shield's face, in the shield part's frame, facing out (-X).
MeshBuilder Emblem() { return EmblemPlate(10, 10, Affine::Translate({-3.1f, 0, 0}) * Affine::RotateY(kPi / 2), false); }

// An option pod along +Z, centred: a rounded body with a lens at the nose and two fins.
MeshBuilder OptionPod() {
    MeshBuilder m;
    uint32_t shell = m.AddMaterial(PlainMaterial(0.85f, 0.86f, 0.9f, 30));
    uint32_t lens = m.AddMaterial(PlainMaterial(0.2f, 0.95f, 1.0f));
    uint32_t fin = m.AddMaterial(PlainMaterial(0.25f, 0.27f, 0.32f));
    m.AddSphere(4, 14, 10, shell, Affine::Scale(1, 0.8f, 1.5f));
    m.AddSphere(1.6f, 10, 6, lens, Affine::Translate({0, 0, 5}));
    m.AddExtrusion({{0, 2}, {5.5f, -3}, {5.5f, -5}, {0, -3}}, -0.3f, 0.3f, fin,
                   Affine::RotateY(kPi / 2) * Affine::RotateZ(0));
    m.AddExtrusion({{0, 2}, {-5.5f, -3}, {-5.5f, -5}, {0, -3}}, -0.3f, 0.3f, fin, Affine::RotateY(kPi / 2));
    return m;
}

// The thrown blade: a flat crescent of energy along +Z, edge forward.
MeshBuilder ThrownBlade() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial("philo-blade.png"));
    std::vector<Vec2> outline;
    for (int k = 0; k <= 12; ++k) {
        float a = -1.2f + 2.4f * float(k) / 12;
        outline.push_back({20 * std::sin(a), 20 * std::cos(a) - 6});
    }
    for (int k = 12; k >= 0; --k) {
        float a = -1.0f + 2.0f * float(k) / 12;
        outline.push_back({14 * std::sin(a), 14 * std::cos(a) - 6});
    }
    // Outline in (x, z) lying flat: the extrusion's Z becomes the blade's thickness along Y.
    Affine flat;
    flat.m[1][1] = 0, flat.m[1][2] = 1, flat.m[2][1] = 1, flat.m[2][2] = 0;
    m.AddExtrusion(outline, -0.5f, 0.5f, mat, flat);
    m.MakeDoubleSided();
    return m;
}

// The glint at the sword tip during the dash strike.
MeshBuilder Special() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial("philo-special.png"));
    m.AddSphere(5, 14, 10, mat);
    size_t ring = m.FaceCount();
    m.AddPlane(16, 16, mat, Affine::RotateY(kPi));
    m.AddPlane(16, 16, mat, Affine::RotateY(kPi / 2));
    m.MakeDoubleSided(ring);
    return m;
}

MeshBuilder Laser() { return BeamRibbonMesh("philo-laser.png"); }
MeshBuilder LaserFlare() { return FacingGlowMesh("philo-laser-f.png", 2); }
MeshBuilder GrowingBeam() { return BeamRibbonMesh("philo-laser2.png"); }
Image LaserPicture() { return BeamPicture(Rgba(230, 255, 255), Rgba(0, 200, 255), 711); }
Image FlarePicture() { return GlowPicture(Rgba(240, 255, 255), Rgba(0, 180, 255), 712); }
Image BeamTwoPicture() { return BeamPicture(Rgba(240, 255, 255), Rgba(60, 120, 255), 713); }
Image BladePicture() { return GlowPicture(Rgba(255, 255, 255), Rgba(0, 255, 230), 714); }
Image SpecialPicture() { return GlowPicture(Rgba(255, 255, 240), Rgba(120, 230, 255), 715); }

RobotView PortraitView() {
    RobotView v;
    // From the front left, so that the shield and the sword both show.
    v.eye = {-2.4f, 2.1f, 3.4f};
    v.target = {0.1f, 1.2f, 0.1f};
    v.fovY = 0.7f;
    return v;
}

}  // namespace

const RobotModel& PhiloModel() {
    static const RobotModel model = {
        &kPhiloParts,
        {Lumbar(), Body(), Head(), ArmR(), HandR(), Gun(), Sword(), MirrorShape(ArmR(), PHILO_ARM_L, PHILO_HAND_L - PHILO_HAND_R),
         MirrorShape(HandR(), PHILO_HAND_L, 0), Shield(), LegR(), BootR(),
         MirrorShape(LegR(), PHILO_LEG_L, PHILO_BOOT_L - PHILO_BOOT_R), MirrorShape(BootR(), PHILO_BOOT_L, 0)},
        PhiloPoseRows()[0],  // the kit's own stand
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the shield, facing out", "philo's emblem, textured with the player's emblem"},
            {KIT_MESH_SPECIAL, 0, Special, "glowing ball with crossed flares", "philo's dash-strike glint at the sword tip"},
            {KIT_MESH_BLADE, 0, ThrownBlade, "flat glowing crescent along +Z", "philo's thrown blades"},
            {KIT_MESH_MAIN, 0, Laser, "crossed glowing ribbons from z 0 back to -1", "philo's laser"},
            {KIT_MESH_MAIN, 1, LaserFlare, "glowing square facing Z, two units across", "the flare of philo's beams"},
            {KIT_MESH_SUB, 0, GrowingBeam, "crossed glowing ribbons from z 0 back to -1", "philo's growing beam"},
            {KIT_MESH_OPTION, 0, OptionPod, "option pod along +Z with a lens at the nose", "philo's option pods"},
        },
        {
            {"philo-laser.png", LaserPicture, "cyan ribbon glow"},
            {"philo-laser-f.png", FlarePicture, "cyan flare"},
            {"philo-laser2.png", BeamTwoPicture, "blue-white ribbon glow"},
            {"philo-blade.png", BladePicture, "white-green blade glow"},
            {"philo-special.png", SpecialPicture, "pale blue glint"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
