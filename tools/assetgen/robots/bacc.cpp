// bacc: a heavy walker leaning on a three-part tail, with two booster pods on its back, short
// clawed arms that also fire its plasma, and a bubble shield. Its parts follow kits/bacc_parts.h;
// the sizes below are mesh units (50 to a table unit).
#include <cmath>

#include "kits/bacc_parts.h"
#include "kits/bacc_tables.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

// Part numbers, as in the table.
enum { kLumbar, kTail1, kTail2, kTail3, kBody, kHead, kArmR, kHandR, kArmL, kHandL, kLegR, kBootR, kLegL, kBootL };

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1};

PartShape Lumbar() {
    return {kLumbar,
            {
                // The pelvis reaches down over the hip joints, which hang from the body.
                Run(Solid::Box, {0, -23, -1}, kUp, 30, 32, 24, Paint::Colour1, 0.8f),
                Run(Solid::Wedge, {0, -6, 10}, kDown, 16, 16, 8, Paint::Colour3, 0.5f),
                ToChild(Solid::Cylinder, {0, 1, -6}, kTail1, 13, 13, Paint::Joint),
            }};
}

// A tail segment reaching its next joint, with a fin on its back.
PartShape TailSegment(int part, int child, float thickness) {
    return {part,
            {
                ToChild(Solid::Cylinder, {0, 0, 0}, child, thickness, thickness * 0.9f, Paint::Colour2, 0.82f),
                Run(Solid::Wedge, {0, thickness * 0.3f, -3}, {0, 0.35f, -1}, 10, 3, thickness * 0.7f, Paint::Colour3,
                    0.6f),
                Run(Solid::Ball, {0, 0, 3}, kBack, 7, thickness * 1.05f, thickness, Paint::Joint),
            }};
}

PartShape TailTip() {
    // The tip droops toward the ground and ends in a spiked club.
    const Vec3 along = Normalize({0, -0.45f, -1});
    return {kTail3,
            {
                Run(Solid::Cylinder, {0, 0, 0}, along, 25, 9, 8, Paint::Colour2, 0.5f),
                Run(Solid::Ball, {0, 0, 3}, kBack, 6, 9.5f, 9, Paint::Joint),
                Run(Solid::Ball, along * 21, along, 12, 12, 11, Paint::Colour3),
                Mirrored(Run(Solid::Wedge, along * 27 + Vec3{3, 0, 0}, Normalize({1, 0.3f, -0.2f}), 7, 3, 4, Paint::Metal,
                             0.2f)),
                Run(Solid::Wedge, along * 27 + Vec3{0, 3, 0}, Normalize({0, 1, -0.3f}), 7, 3, 4, Paint::Metal, 0.2f),
                Run(Solid::Wedge, along * 31, along, 9, 4, 5, Paint::Metal, 0.2f),
            }};
}

PartShape Body() {
    PartShape s{kBody,
                {
                    Run(Solid::Box, {0, -5, 0}, kUp, 28, 36, 26, Paint::Colour1, 0.78f),
                    Run(Solid::Box, {0, 1, 9}, kUp, 17, 26, 10, Paint::Colour2, 0.8f),
                    ToChild(Solid::Cylinder, {0, 17, 2}, kHead, 10, 10, Paint::Joint),
                    Mirrored(Run(Solid::Ball, {17, 2, 3}, {1, 0, 0}, 10, 12, 12, Paint::Joint)),
                    // The spine block and the cross beam that carries the booster pods.
                    Run(Solid::Box, {0, 2, -9}, kBack, 12, 22, 24, Paint::Colour2, 0.85f),
                    Run(Solid::Box, {-31, -6, -14}, {1, 0, 0}, 62, 12, 12, Paint::Joint),
                    Mirrored(Run(Solid::Cylinder, {28, -8, -10}, kBack, 48, 18, 23, Paint::Colour1, 0.85f)),
                    Mirrored(Run(Solid::Cylinder, {28, -8, -8}, kBack, 5, 21, 26, Paint::Colour3)),
                    Mirrored(Run(Solid::Wedge, {28, 5, -14}, kUp, 7, 16, 30, Paint::Colour3, 0.6f)),
                }};
    for (const ShapePiece& n : JetNozzles(kBaccParts, 7, 7, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

PartShape Head() {
    return {kHead,
            {
                Run(Solid::Box, {0, 8, -7}, kFront, 24, 19, 14, Paint::Colour1, 0.7f),
                Run(Solid::Box, {0, 2.5f, -2}, kFront, 17, 14, 5, Paint::Colour2, 0.8f),
                Run(Solid::Box, {0, 10.5f, 10}, kFront, 7.5f, 14.5f, 4, Paint::Lens, 0.72f),
                Run(Solid::Wedge, {0, 14, -3}, Normalize({0, 1, -0.7f}), 13, 4, 10, Paint::Colour3, 0.35f),
            }};
}

PartShape ArmR() {
    return {kArmR,
            {
                Run(Solid::Box, {4, -7, 0}, kUp, 17, 17, 18, Paint::Colour2, 0.72f),
                ToChild(Solid::Cylinder, {0, 0, 0}, kHandR, 9, 9, Paint::Joint),
                Run(Solid::Box, {0.5f, -8, 0.5f}, kDown, 10, 12, 13, Paint::Colour3, 0.85f),
            }};
}

// A claw that also holds the plasma: fist, three claws down (-Y) and a short barrel forward.
PartShape HandR() {
    const Vec3 claw = Normalize({0, -1, 0.3f});
    return {kHandR,
            {
                Run(Solid::Ball, {0, -3, 0}, kUp, 7, 9, 9, Paint::Joint),
                Run(Solid::Box, {0, 0, 0.5f}, kDown, 12, 12, 13, Paint::Colour2, 0.9f),
                Mirrored(Run(Solid::Wedge, {4, -11, 2.5f}, claw, 10, 3, 4.5f, Paint::Metal, 0.3f)),
                Run(Solid::Wedge, {0, -11, 3.5f}, claw, 10, 3, 4.5f, Paint::Metal, 0.3f),
                Run(Solid::Cylinder, {0, -6, 5}, kFront, 6, 6, 6, Paint::Joint, 0.9f),
                Run(Solid::Cylinder, {0, -6, 10.5f}, kFront, 1.2f, 4, 4, Paint::Lens),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, -7, 0}, kUp, 14, 14, 14, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, kBootR, 14, 15, Paint::Colour2, 0.78f),
                Run(Solid::Box, {3, -9, 6}, kDown, 11, 11, 6, Paint::Colour3, 0.8f),
            }};
}

// The boot's sole stands on the ground in the standing pose, wherever the table puts the ankle.
PartShape BootR() {
    return {kBootR,
            {
                Run(Solid::Ball, {0, -5, 0}, kUp, 10, 11, 11, Paint::Joint),
                Grounded(Run(Solid::Box, {0, 0, 3}, kDown, 0, 15, 22, Paint::Colour1, 1.25f), true),
                Grounded(Run(Solid::Wedge, {0, 3, 15}, kFront, 9, 15, 6, Paint::Metal, 0.5f), false),
                Grounded(Run(Solid::Wedge, {0, 3, -11}, kBack, 7, 9, 6, Paint::Metal, 0.3f), false),
            }};
}

// The emblem plate on the chest, in the body part's frame, facing forward; the game gives it the
// player's emblem picture.
MeshBuilder Emblem() { return EmblemPlate(11, 11, Affine::Translate({0, 9, 14.6f}) * Affine::RotateY(kPi), false); }

// The special blow's energy: a glowing ball with a flat ring, drawn additively and grown to three
// times its size over the body.
MeshBuilder Special() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial("bacc-special.png"));
    m.AddSphere(22, 16, 10, mat);
    size_t ring = m.FaceCount();
    m.AddLathe({{22, 0, 0.5f, true}, {40, 0, 1, true}}, 24, mat);
    m.MakeDoubleSided(ring);
    return m;
}

// A glowing square a unit across facing its Z axis, which the game turns to the camera: the plasma
// shot and charge (drawn at 1.5 times with the plasma pictures, a shot radius of a quarter unit)
// and the missile exhaust (at half size).
MeshBuilder FacingGlow(const std::string& texture) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial(texture));
    m.AddPlane(1, 1, mat, Affine::RotateY(kPi));
    m.MakeDoubleSided();
    return m;
}

// A missile along +Z, centred, 30 units long (0.6 at its node scale); the second has its fins out.
MeshBuilder Missile(bool finsOut) {
    MeshBuilder m;
    uint32_t body = m.AddMaterial(PlainMaterial(0.82f, 0.84f, 0.86f, 30));
    uint32_t nose = m.AddMaterial(PlainMaterial(0.9f, 0.25f, 0.1f));
    uint32_t fin = m.AddMaterial(PlainMaterial(0.25f, 0.27f, 0.3f));
    const Affine alongZ = Affine::RotateX(kPi / 2);
    m.AddCylinder(3.6f, 3.6f, 22, 12, true, body, Affine::Translate({0, 0, -15}) * alongZ);
    m.AddLathe({{3.6f, 0, 1, true}, {2.6f, 5, 0.5f}, {0, 8, 0}}, 12, nose, Affine::Translate({0, 0, 7}) * alongZ);
    const float span = finsOut ? 7.5f : 4.4f;
    // Fin outlines in (radius, z), standing out from the body, half a unit thick.
    Affine finPlane;
    finPlane.m[1][1] = 0, finPlane.m[1][2] = -1, finPlane.m[2][1] = 1, finPlane.m[2][2] = 0;
    for (int k = 0; k < 4; ++k)
        m.AddExtrusion({{3.2f, -15}, {span, -15}, {span, -11}, {3.2f, -5}}, -0.5f, 0.5f, fin,
                       Affine::RotateZ(kPi / 2 * float(k) + kPi / 4) * finPlane);
    return m;
}

Image GlowPicture(Rgba core, Rgba rim, uint32_t seed, float swirl) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        float u = x / 32 - 1, v = y / 32 - 1, r = std::sqrt(u * u + v * v);
        float a = std::atan2(v, u);
        float n = TileFbm((a / (2 * kPi) + 0.5f) * 8 + r * swirl, r * 4, 8, 3, seed);
        float glow = std::clamp(1 - r, 0.0f, 1.0f);
        glow = glow * glow * (0.7f + 0.6f * n);
        Rgba c = Mix(rim, core, std::clamp(glow * 1.4f, 0.0f, 1.0f));
        return WithAlpha(c, std::clamp(glow * 1.3f, 0.0f, 1.0f));
    });
    return img;
}

// The special's energy all over its ball and ring: bright swirling streaks that tile round it.
Image SwirlPicture(Rgba core, Rgba rim, uint32_t seed) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        float u = x / 64, v = y / 64;
        float n = TileFbm(u * 6 + v * 2, v * 4, 6, 4, seed);
        float streak = std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f);
        return WithAlpha(Mix(rim, core, streak), 0.45f + 0.5f * streak);
    });
    return img;
}

MeshBuilder MissileFolded() { return Missile(false); }
MeshBuilder MissileOpen() { return Missile(true); }
MeshBuilder Plazma() { return FacingGlow("bacc-plazma.png"); }
MeshBuilder Fire() { return FacingGlow("bacc-fire.png"); }
Image SpecialPicture() { return SwirlPicture(Rgba(255, 235, 255), Rgba(140, 50, 255), 611); }
Image PlazmaPicture() { return GlowPicture(Rgba(230, 255, 255), Rgba(20, 170, 255), 612, 1); }
Image FirePicture() { return GlowPicture(Rgba(255, 250, 200), Rgba(255, 110, 20), 613, 0.5f); }

RobotView PortraitView() {
    RobotView v;
    // From the front right and a little above, so that the tail and the pods show beside the body.
    v.eye = {2.6f, 1.85f, 3.25f};
    v.target = {0.0f, 0.95f, -0.3f};
    v.fovY = 0.62f;
    return v;
}

}  // namespace

// Built on first use: the generator's modules ask for it while they are being registered.
const RobotModel& BaccModel() {
    static const RobotModel model = {
        &kBaccParts,
        {Lumbar(), TailSegment(kTail1, kTail2, 13), TailSegment(kTail2, kTail3, 11), TailTip(), Body(), Head(),
         ArmR(), HandR(), MirrorShape(ArmR(), kArmL, kHandL - kHandR), MirrorShape(HandR(), kHandL, 0), LegR(),
         BootR(), MirrorShape(LegR(), kLegL, kBootL - kBootR), MirrorShape(BootR(), kBootL, 0)},
        BaccPoseRows()[0],  // the kit's own stand
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the chest, facing forward",
             "bacc's emblem, textured with the player's emblem"},
            {KIT_MESH_SPECIAL, 0, Special, "glowing ball with a flat ring, radius 40", "bacc's special blow"},
            {KIT_MESH_MAIN, 0, Plazma, "glowing square facing Z, one unit across", "bacc's plasma shots and charge"},
            {KIT_MESH_SUB, 0, MissileFolded, "missile along +Z, fins folded", "bacc's missiles at launch"},
            {KIT_MESH_SUB, 1, MissileOpen, "missile along +Z, fins out", "bacc's missiles in flight"},
            {KIT_MESH_SUB, 2, Fire, "glowing square facing Z, one unit across", "bacc's missile exhaust"},
        },
        {
            {"bacc-special.png", SpecialPicture, "swirling violet streaks, tiling round"},
            {"bacc-plazma.png", PlazmaPicture, "cyan plasma glow"},
            {"bacc-fire.png", FirePicture, "orange flame glow"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
