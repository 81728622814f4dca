// masa: an armoured swordsman. A helmet with a wide brim and a crescent crest, broad shoulder
// plates carrying the emblems, a flared skirt and thigh plates, a long sword in each fist and a tall
// bow in the left. Two jets on the back. Its parts follow kits/masa_parts.h; the sizes below are
// mesh units (50 to a table unit).
#include <algorithm>
#include <cmath>

#include "kits/masa_parts.h"
#include "kits/masa_tables.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kRight{1, 0, 0};

PartShape Lumbar() {
    return {MASA_LUMBAR,
            {
                Run(Solid::Box, {0, -8, 0}, kUp, 14, 20, 14, Paint::Colour2, 0.9f),
                Mirrored(Run(Solid::Ball, {8, -12, 0}, kRight, 5, 9, 9, Paint::Joint)),
                // The skirt: plates flaring down before and behind the hips.
                Run(Solid::Box, {0, -6, 7.5f}, Normalize({0, -1, 0.25f}), 15, 18, 2, Paint::Colour1, 1.2f),
                Run(Solid::Box, {0, -6, -7.5f}, Normalize({0, -1, -0.25f}), 15, 18, 2, Paint::Colour1, 1.2f),
                ToChild(Solid::Cylinder, {0, 0, 0}, MASA_BODY, 10, 9, Paint::Joint),
            }};
}

PartShape Body() {
    PartShape s{MASA_BODY,
                {
                    // Waist, then the chest plate widening to the shoulders.
                    Run(Solid::Box, {0, 0, 0}, kUp, 8, 16, 12, Paint::Joint, 1.1f),
                    Run(Solid::Box, {0, 5, 0.5f}, kUp, 14, 20, 15, Paint::Colour1, 1.45f),
                    Run(Solid::Box, {0, 9, 8}, kUp, 8, 20, 2, Paint::Colour3, 1.2f),
                    Mirrored(Run(Solid::Ball, {15, 6.5f, 0}, kRight, 6, 9, 9, Paint::Joint)),
                    ToChild(Solid::Cylinder, {0, 12, 0}, MASA_HEAD, 6, 6, Paint::Joint),
                    // The back plate the jets hang on.
                    Run(Solid::Box, {0, 4, -6}, kBack, 7, 18, 14, Paint::Colour2, 0.85f),
                }};
    for (const ShapePiece& n : JetNozzles(kMasaParts, 4, 6, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

PartShape Head() {
    return {MASA_HEAD,
            {
                Run(Solid::Box, {0, 0, 0}, kUp, 6, 7, 7, Paint::Joint),
                Run(Solid::Box, {0, 2, 0}, kUp, 7, 9, 9, Paint::Colour2, 0.95f),
                Run(Solid::Box, {0, 4.5f, 4.6f}, kFront, 1.2f, 7, 2, Paint::Lens),
                // The helmet bowl over a wide brim that sweeps down at the back.
                Run(Solid::Ball, {0, 5.5f, -0.5f}, kUp, 7, 11, 11, Paint::Colour1),
                Run(Solid::Box, {0, 5.5f, -1}, kUp, 1.2f, 19, 16, Paint::Colour1, 0.9f),
                Run(Solid::Box, {0, 6, -6}, Normalize({0, -1, -0.8f}), 7, 16, 1.2f, Paint::Colour1, 1.2f),
                // The crescent crest: two horns rising apart from the brow.
                Mirrored(Run(Solid::Wedge, {1, 7.5f, 5.5f}, Normalize({0.8f, 1, 0.15f}), 10, 1.5f, 2.5f, Paint::Colour3, 0.15f)),
                Run(Solid::Ball, {0, 7.5f, 5.8f}, kFront, 1.5f, 3, 3, Paint::Colour3),
            }};
}

PartShape ArmR() {
    return {MASA_ARM_R,
            {
                Run(Solid::Ball, {0, 1, 0}, kDown, 8, 9, 9, Paint::Joint),
                ToChild(Solid::Cylinder, {0, 0, 0}, MASA_HAND_R, 6, 6, Paint::Joint),
                Run(Solid::Box, {0.5f, -3, 0}, kDown, 10, 8, 8, Paint::Colour2, 0.85f),
            }};
}

// Forearm guard and fist; the sword hangs at the fist's bottom, where the arrow is nocked.
PartShape HandR() {
    return {MASA_HAND_R,
            {
                Run(Solid::Ball, {0, 1.5f, 0}, kDown, 4, 6.5f, 6.5f, Paint::Joint),
                Run(Solid::Box, {0.5f, 0, 0}, kDown, 10, 7.5f, 8, Paint::Colour1, 0.85f),
                Run(Solid::Box, {0, -10, 0.5f}, kDown, 4.5f, 6, 6.5f, Paint::Joint),
            }};
}

// The sword along +Z from the grip: the hilt behind the fist, a round guard, a long slim blade
// curving slightly up to its point.
PartShape Sword(int part) {
    return {part,
            {
                Run(Solid::Box, {0, 0, -9}, kFront, 11, 2, 2.4f, Paint::Colour1),
                Run(Solid::Cylinder, {0, 0, 1.5f}, kFront, 1.2f, 6, 6, Paint::Colour3),
                Run(Solid::Box, {0, 0, 2.7f}, Normalize({0, 0.03f, 1}), 44, 0.9f, 3, Paint::Metal, 0.9f),
                Run(Solid::Wedge, {0, 1.3f, 46.5f}, Normalize({0, 0.1f, 1}), 8, 0.9f, 2.6f, Paint::Metal, 0.05f),
            }};
}

// The shoulder plate: a broad lacquered plate hanging outside the upper arm, its face toward +X.
PartShape PlateR() {
    return {MASA_PLATE_R,
            {
                Run(Solid::Box, {3, 1, 0}, Normalize({0.25f, -1, 0}), 16, 2, 14, Paint::Colour1, 1.15f),
                Run(Solid::Box, {3.6f, -6, 0}, Normalize({0.25f, -1, 0}), 2, 2.4f, 15, Paint::Colour3),
                Run(Solid::Box, {0.5f, 2, 0}, kRight, 3, 3, 6, Paint::Joint),
            }};
}

// The bow along +Z from the grip: a tall arc whose tips bend back to -Z, where the string runs.
PartShape Bow() {
    PartShape s{MASA_BOW, {Run(Solid::Box, {0, -3, 0.5f}, kUp, 6, 2.5f, 3, Paint::Joint)}};
    const float radius = 60, reach = 0.68f;
    const int steps = 6;
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < steps; ++k) {
            float a0 = reach * float(k) / steps, a1 = reach * float(k + 1) / steps;
            Vec3 p0{0, side * radius * std::sin(a0), radius * (std::cos(a0) - 1)};
            Vec3 p1{0, side * radius * std::sin(a1), radius * (std::cos(a1) - 1)};
            Vec3 d = p1 - p0;
            float taper = k == steps - 1 ? 0.5f : 0.92f;
            s.pieces.push_back(Run(Solid::Box, p0, Normalize(d), Length(d), 1.8f, 1.6f - 0.12f * k, Paint::Colour1, taper));
        }
    }
    return s;
}

PartShape LegR() {
    return {MASA_LEG_R,
            {
                Run(Solid::Ball, {0, -2, 0}, kUp, 6, 9, 9, Paint::Joint),
                ToChild(Solid::Box, {0, -2, 0}, MASA_BOOT_R, 8, 8.5f, Paint::Colour2, 0.85f),
            }};
}

// Knee guard, the shin guard down to a flat armoured foot whose sole stands on the ground.
PartShape BootR() {
    return {MASA_BOOT_R,
            {
                Run(Solid::Ball, {0, -1, 0}, kUp, 5, 7, 7, Paint::Joint),
                Run(Solid::Wedge, {0, 1.5f, 3}, kUp, 5, 6, 2.5f, Paint::Colour3, 0.4f),
                Grounded(Run(Solid::Box, {0, 0, 0}, kDown, 0, 7, 7.5f, Paint::Colour1, 1.2f), true),
                Grounded(Run(Solid::Box, {0, 2, -3}, kFront, 13, 8, 4, Paint::Colour2), false),
                Grounded(Run(Solid::Wedge, {0, 2, 10}, kFront, 4, 8, 4, Paint::Metal, 0.4f), false),
            }};
}

// The thigh plate on the outside of the thigh, face toward +X.
PartShape ThighR() {
    return {MASA_THIGH_R,
            {
                Run(Solid::Box, {1, 0, 0}, Normalize({0.15f, -1, 0}), 18, 1.6f, 12, Paint::Colour1, 0.9f),
                Run(Solid::Box, {1.6f, -15, 0}, Normalize({0.15f, -1, 0}), 2, 2, 11, Paint::Colour3),
            }};
}

// The emblem on the shoulder plate's face, in the plate's frame, facing out along +X (side 1) or
// -X (side -1).
MeshBuilder Emblem(float side) {
    return EmblemPlate(9, 9,
                       Affine::Translate({side * 5.6f, -5, 0}) * Affine::RotateZ(side * 0.245f) *
                           Affine::RotateY(-side * kPi / 2),
                       true);
}
MeshBuilder EmblemR() { return Emblem(1); }
MeshBuilder EmblemL() { return Emblem(-1); }

// A thrown blade: a flat curved sickle in the XZ plane, 30 across (about a unit at its scale).
MeshBuilder Blade() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial("masa-blade.bmp"));
    std::vector<Vec2> outline;
    for (int k = 0; k <= 12; ++k) {
        float a = -1.3f + 2.6f * float(k) / 12;
        outline.push_back({15 * std::sin(a), 15 * std::cos(a) - 5});
    }
    for (int k = 12; k >= 0; --k) {
        float a = -1.1f + 2.2f * float(k) / 12;
        outline.push_back({10 * std::sin(a), 10 * std::cos(a) - 5});
    }
    Affine flat;
    flat.m[1][1] = 0, flat.m[1][2] = 1, flat.m[2][1] = 1, flat.m[2][2] = 0;
    m.AddExtrusion(outline, -0.5f, 0.5f, mat, flat);
    m.MakeDoubleSided();
    return m;
}

// The arrow along +Z from its nock: shaft, head and fletching, 55 long (1.1 at its scale).
MeshBuilder Arrow() {
    MeshBuilder m;
    uint32_t shaft = m.AddMaterial(PlainMaterial(0.55f, 0.4f, 0.25f));
    uint32_t head = m.AddMaterial(PlainMaterial(0.85f, 0.87f, 0.9f, 40));
    uint32_t feather = m.AddMaterial(PlainMaterial(0.9f, 0.9f, 0.85f));
    m.AddCylinder(0.6f, 0.6f, 48, 6, true, shaft, Affine::RotateX(kPi / 2));
    m.AddCylinder(1.6f, 0, 7, 8, true, head, Affine::Translate({0, 0, 48}) * Affine::RotateX(kPi / 2));
    m.AddExtrusion({{0, 0}, {2.2f, 2}, {2.2f, 10}, {0, 9}}, -0.15f, 0.15f, feather, Affine::RotateY(-kPi / 2));
    m.AddExtrusion({{0, 0}, {-2.2f, 2}, {-2.2f, 10}, {0, 9}}, -0.15f, 0.15f, feather, Affine::RotateY(-kPi / 2));
    m.MakeDoubleSided();
    return m;
}

// The fire at the arrow's tip: a square of two units facing its Z axis, which the game turns to
// the camera.
MeshBuilder Fire() { return FacingGlowMesh("masa-fire1.bmp", 2); }

// The bowstring: a link a unit wide running from z = -1 to 0 (the game stretches it between the
// string's samples) and the round piece at each sample.
MeshBuilder StringLink() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(PlainMaterial(0.95f, 0.93f, 0.85f));
    m.AddPlane(1, 1, mat, Affine::Translate({0, 0, -0.5f}) * Affine::RotateX(kPi / 2));
    m.MakeDoubleSided();
    return m;
}

MeshBuilder StringEnd() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(PlainMaterial(0.95f, 0.93f, 0.85f));
    m.AddSphere(0.5f, 8, 5, mat);
    return m;
}

// One ring of the tornado: a band of radius 1 round the Y axis, 0.4 high, seen from both sides.
MeshBuilder TornadoRing() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(GlowMaterial("masa-tornado.bmp"));
    m.AddCylinder(0.85f, 1.0f, 0.4f, 24, false, mat, Affine::Translate({0, -0.2f, 0}));
    m.MakeDoubleSided();
    return m;
}

// The hand grenade: an iron ball with a fuse cap on top, 26 high over its centre (0.26 at its scale).
MeshBuilder Grenade() {
    MeshBuilder m;
    uint32_t iron = m.AddMaterial(PlainMaterial(0.25f, 0.27f, 0.25f, 20));
    uint32_t cap = m.AddMaterial(PlainMaterial(0.75f, 0.55f, 0.2f, 30));
    m.AddSphere(18, 14, 10, iron);
    m.AddCylinder(5, 4, 8, 10, true, cap, Affine::Translate({0, 17, 0}));
    m.AddCylinder(1, 1, 1, 6, true, cap, Affine::Translate({0, 25, 0}));
    return m;
}

// Flames: a hot core fading through the rim colour to black.
Image FlamePicture(Rgba core, Rgba rim, uint32_t seed) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        float u = x / 32 - 1, v = y / 32 - 1;
        float n = TileFbm(x / 64 * 6, y / 64 * 6, 6, 3, seed);
        float r = std::sqrt(u * u + v * v) * (0.8f + 0.4f * n);
        float glow = std::clamp(1 - r, 0.0f, 1.0f);
        Rgba c = Mix(rim, core, std::clamp(glow * 1.5f, 0.0f, 1.0f));
        // Bitmaps keep no alpha: the flame fades to black, which adds nothing where it is drawn.
        return Mix(Rgba(0, 0, 0), c, std::clamp(glow * 1.6f, 0.0f, 1.0f));
    });
    return img;
}

// Wind: streaks running round the ring (along u), brighter toward the middle of the band and black at
// its edges.
Image WindPicture(Rgba core, Rgba rim, uint32_t seed) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        float band = 1 - std::fabs(y / 32 - 1);
        float n = TileFbm(x / 64 * 2, y / 64 * 8, 2, 8, seed);
        float streak = std::clamp((n - 0.3f) * 2.0f, 0.0f, 1.0f) * band;
        return Mix(Rgba(0, 0, 0), Mix(rim, core, streak), std::clamp(0.25f + streak, 0.0f, 1.0f) * band);
    });
    return img;
}

Image FireOne() { return FlamePicture(Rgba(235, 255, 255), Rgba(40, 170, 255), 731); }
Image FireTwo() { return FlamePicture(Rgba(255, 240, 230), Rgba(230, 40, 60), 732); }
Image TornadoOne() { return WindPicture(Rgba(230, 255, 255), Rgba(60, 160, 200), 733); }
Image TornadoTwo() { return WindPicture(Rgba(255, 230, 240), Rgba(190, 30, 70), 734); }
Image BladePicture() { return FlamePicture(Rgba(255, 255, 255), Rgba(120, 230, 255), 735); }

RobotView PortraitView() {
    RobotView v;
    // From the front right, so that a shoulder plate, both swords and the crest show.
    v.eye = {2.3f, 1.9f, 3.3f};
    v.target = {0.0f, 1.15f, 0.0f};
    v.fovY = 0.7f;
    return v;
}

}  // namespace

const RobotModel& MasaModel() {
    static const RobotModel model = {
        &kMasaParts,
        {Lumbar(), Body(), Head(), ArmR(), HandR(), Sword(MASA_SWORD_R), PlateR(),
         MirrorShape(ArmR(), MASA_ARM_L, MASA_HAND_L - MASA_HAND_R), MirrorShape(HandR(), MASA_HAND_L, 0),
         PartShape{MASA_SWORD_L, Sword(MASA_SWORD_R).pieces}, Bow(), MirrorShape(PlateR(), MASA_PLATE_L, 0), LegR(),
         BootR(), ThighR(), MirrorShape(LegR(), MASA_LEG_L, MASA_BOOT_L - MASA_BOOT_R), MirrorShape(BootR(), MASA_BOOT_L, 0),
         MirrorShape(ThighR(), MASA_THIGH_L, 0)},
        MasaPoseRows()[0],
        {
            {kEmblemSlot, 0, EmblemR, "emblem plate on the right shoulder plate, facing out", "masa's emblems, textured with the player's emblem"},
            {kEmblemSlot, 1, EmblemL, "emblem plate on the left shoulder plate, facing out", "masa's emblems, textured with the player's emblem"},
            {KIT_MESH_BLADE, 0, Blade, "flat glowing sickle, 30 across", "masa's thrown blades"},
            {KIT_MESH_MAIN, 0, Arrow, "arrow along +Z from its nock, 55 long", "masa's arrows"},
            {KIT_MESH_MAIN, 1, Fire, "glowing square facing Z, two units across", "the fire at the arrow's tip"},
            {KIT_MESH_MAIN, 2, StringLink, "flat link a unit wide from z -1 to 0", "masa's bowstring"},
            {KIT_MESH_MAIN, 3, StringEnd, "ball of radius 0.5", "the bowstring's pieces"},
            {KIT_MESH_SUB, 0, TornadoRing, "open band of radius 1 round Y, 0.4 high", "the rings of masa's tornado"},
            {KIT_MESH_OPTION, 0, Grenade, "iron ball with a fuse cap, 26 high", "masa's hand grenades"},
        },
        {
            {"masa-blade.bmp", BladePicture, "pale blue blade glow"},
            {"masa-fire1.bmp", FireOne, "blue-white flame"},
            {MASA_FIRE_TEXTURE, FireTwo, "red flame of the second mode"},
            {"masa-tornado.bmp", TornadoOne, "pale blue wind streaks"},
            {MASA_TORNADO_TEXTURE, TornadoTwo, "red wind streaks of the second mode"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
