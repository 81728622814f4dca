// kaede: a slim, long-legged swordswoman. Tall pointed ears on a small helmet with a long tail of
// plumes down the back, a short skirt of plates, two short swords, heeled boots and a jet behind
// each calf. Its parts follow kits/kaede_parts.h; the sizes below are mesh units (50 to a table
// unit).
#include <cmath>

#include "kits/kaede_parts.h"
#include "kits/kaede_tables.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

enum {
    kLumbar, kBody, kHead, kEarR, kEarL, kArmR, kHandR, kSwordR, kArmL, kHandL, kSwordL, kLegR, kCalfR, kBootR,
    kLegL, kCalfL, kBootL
};

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kRight{1, 0, 0};

PartShape Lumbar() {
    return {kLumbar,
            {
                Run(Solid::Box, {0, -6, 0}, kUp, 10, 11, 8, Paint::Colour2, 0.85f),
                // The skirt: a plate before and behind, flaring down.
                Run(Solid::Wedge, {0, -2, 4.5f}, kDown, 10, 10, 1.5f, Paint::Colour1, 1.3f),
                Run(Solid::Wedge, {0, -2, -4.5f}, kDown, 11, 11, 1.5f, Paint::Colour1, 1.3f),
                Mirrored(Run(Solid::Ball, {5, -5, 0}, kRight, 5, 5.5f, 5.5f, Paint::Joint)),
                ToChild(Solid::Cylinder, {0, 0, 0}, kBody, 6, 5, Paint::Joint),
            }};
}

PartShape Body() {
    PartShape s{kBody,
                {
                    // A narrow waist widening to the chest.
                    Run(Solid::Box, {0, 0, 0}, kUp, 8, 8, 7, Paint::Colour2, 1.35f),
                    Run(Solid::Box, {0, 7, 0.5f}, kUp, 8, 13, 9, Paint::Colour1, 0.85f),
                    Run(Solid::Box, {0, 10, 4.6f}, kFront, 1, 3, 2, Paint::Lens),
                    Mirrored(Run(Solid::Ball, {10, 10.5f, 0}, kRight, 4.5f, 5, 5, Paint::Joint)),
                    ToChild(Solid::Cylinder, {0, 13, -1}, kHead, 3, 3, Paint::Joint),
                    // The pack on the back the two jets blow from.
                    Run(Solid::Box, {0, 5, -4}, kBack, 4.5f, 10, 8, Paint::Colour3, 0.8f),
                }};
    std::vector<ShapePiece> jets = JetNozzles(kKaedeParts, 3, 5, Paint::Metal);
    s.pieces.push_back(jets[0]);
    s.pieces.push_back(jets[1]);
    return s;
}

PartShape Head() {
    return {kHead,
            {
                Run(Solid::Cylinder, {0, 0, 0}, kUp, 2, 3, 3, Paint::Joint),
                Run(Solid::Box, {0, 1.5f, 0}, kUp, 7.5f, 7.5f, 8, Paint::Colour2, 0.8f),
                Run(Solid::Box, {0, 4.5f, 3.8f}, kFront, 1, 5.5f, 2, Paint::Lens),
                Run(Solid::Wedge, {0, 2, 3.5f}, kFront, 2.5f, 5, 2.5f, Paint::Colour1, 0.4f),
                // The plume tail, swept down the back.
                Run(Solid::Wedge, {0, 6.5f, -3.5f}, Normalize({0, -1, -0.45f}), 17, 3.5f, 2, Paint::Colour3, 0.2f),
            }};
}

// An ear standing up from its root, narrowing to a point; both ears load this one mesh.
PartShape Ear() {
    return {kEarR,
            {
                Run(Solid::Wedge, {0, 0, 0}, kUp, 10, 4, 1.5f, Paint::Colour1, 0.1f),
                Run(Solid::Wedge, {0, 1, 0.6f}, kUp, 7, 2.2f, 0.6f, Paint::Colour3, 0.1f),
            }};
}

PartShape ArmR() {
    return {kArmR,
            {
                Run(Solid::Box, {1.5f, -3, 0}, kUp, 7, 7, 7, Paint::Colour1, 0.8f),
                ToChild(Solid::Cylinder, {0, 0, 0}, kHandR, 3.5f, 3.5f, Paint::Joint),
                Run(Solid::Box, {0, -4, 0}, kDown, 9, 4.5f, 4.5f, Paint::Colour2),
            }};
}

// The forearm with its bracer and the fist the sword is held in.
PartShape HandR() {
    return {kHandR,
            {
                Run(Solid::Ball, {0, -1, 0}, kUp, 2.5f, 4, 4, Paint::Joint),
                Run(Solid::Box, {0, -1, 0}, kDown, 9, 5, 5.5f, Paint::Colour1, 0.85f),
                Run(Solid::Box, {0, -10, 0.5f}, kDown, 4.5f, 4, 4.5f, Paint::Joint),
            }};
}

// A short sword along +Z from the grip: pommel and handle behind, a small guard, the blade and its
// point. Both hands hold this one mesh.
PartShape Sword() {
    return {kSwordR,
            {
                Run(Solid::Cylinder, {0, 0, -4}, kFront, 6, 1.5f, 1.5f, Paint::Joint),
                Run(Solid::Box, {0, 0, 1.5f}, kFront, 1, 1.5f, 5, Paint::Colour3),
                Run(Solid::Box, {0, 0, 2.5f}, kFront, 24, 0.8f, 2.6f, Paint::Metal, 0.9f),
                Run(Solid::Wedge, {0, 0, 26.5f}, kFront, 4, 0.8f, 2.35f, Paint::Metal, 0.05f),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, -2.5f, 0}, kUp, 5, 6, 6, Paint::Joint),
                ToChild(Solid::Box, {0, -2, 0}, kCalfR, 6.5f, 7, Paint::Colour2, 0.75f),
                Run(Solid::Box, {0, -5, 2.5f}, kDown, 16, 6, 3, Paint::Colour1, 0.8f),
            }};
}

// Knee guard, a long shin and the pod behind it that carries the calf jet.
PartShape CalfR() {
    PartShape s{kCalfR,
                {
                    Run(Solid::Ball, {0, -1.5f, 0}, kUp, 3, 5.5f, 5.5f, Paint::Joint),
                    Run(Solid::Wedge, {0, 2, 2.5f}, kUp, 5, 5, 2.5f, Paint::Colour3, 0.3f),
                    ToChild(Solid::Box, {0, -2, 0}, kBootR, 5.5f, 6, Paint::Colour1, 0.7f),
                    Run(Solid::Box, {0, -4, 2.8f}, kDown, 22, 5, 2, Paint::Colour3, 0.6f),
                    Run(Solid::Box, {2.5f, -1, -2.5f}, kDown, 8, 3, 3, Paint::Colour2),
                }};
    s.pieces.push_back(JetNozzles(kKaedeParts, 2.5f, 4, Paint::Metal)[2]);
    return s;
}

// The ankle, a narrow foot to a point and a heel spike.
PartShape BootR() {
    return {kBootR,
            {
                Run(Solid::Ball, {0, -1, 0}, kUp, 2, 4.5f, 4.5f, Paint::Joint),
                Grounded(Run(Solid::Box, {0, 0, 0}, kDown, 0, 5, 6, Paint::Colour2, 1.1f), true),
                Grounded(Run(Solid::Wedge, {0, 2, 3}, kFront, 8, 5, 4, Paint::Colour1, 0.25f), false),
                Grounded(Run(Solid::Box, {0, 4, -3.5f}, kDown, 4, 1.5f, 1.5f, Paint::Joint, 0.6f), false),
            }};
}

// The emblem plate on the outside of the right thigh; both sides show.
MeshBuilder Emblem() {
    return EmblemPlate(5.5f, 7, Affine::Translate({3.9f, -13, 0.5f}) * Affine::RotateY(kPi / 2), true);
}

// The fire shot: a flat flame facing the camera, 6 units across (1.2 at its scale).
MeshBuilder Fire() { return FacingGlowMesh("kaede-fire.png", 6); }

// The sub shot: a crescent of light in the XZ plane, spun about Y as it flies (0.8 across at its
// scale).
MeshBuilder Crescent() {
    MeshBuilder m;
    MeshMaterial glow = PlainMaterial(1.0f, 0.45f, 0.85f);
    glow.emissive = {1.0f, 0.4f, 0.8f};
    uint32_t mat = m.AddMaterial(glow);
    std::vector<Vec2> outline;
    const int steps = 12;
    for (int k = 0; k <= steps; ++k) {  // the outer edge, a half circle
        float a = kPi * float(k) / steps;
        outline.push_back({16 * std::cos(a), 16 * std::sin(a)});
    }
    for (int k = steps - 1; k > 0; --k) {  // the inner edge, flatter, back to the start
        float a = kPi * float(k) / steps;
        outline.push_back({13 * std::cos(a), 7 * std::sin(a)});
    }
    Affine flat;
    flat.m[1][1] = 0, flat.m[1][2] = -1, flat.m[2][1] = 1, flat.m[2][2] = 0;
    m.AddExtrusion(outline, -0.7f, 0.7f, mat, flat);
    return m;
}

// The fox fire: a pale core in a cyan flame licking upward, black around it (keyed and added).
Image FirePicture() {
    Image img(64, 64);
    img.Shade([](float x, float y) {
        float u = x / 32 - 1, v = y / 32 - 1;
        float n = TileFbm(x / 64 * 4, y / 64 * 4, 4, 3, 828);
        float tongue = std::sqrt(u * u * 1.6f + (v + 0.25f) * (v + 0.25f) * (v < -0.25f ? 0.45f : 1.2f));
        float heat = std::clamp(1.15f - tongue * 1.4f + (n - 0.5f) * 0.6f, 0.0f, 1.0f);
        Rgba c = Mix(Rgba(0, 0, 0), Rgba(30, 220, 230), std::clamp(heat * 1.8f, 0.0f, 1.0f));
        return Mix(c, Rgba(235, 255, 255), std::clamp((heat - 0.6f) * 2.5f, 0.0f, 1.0f));
    });
    return img;
}

RobotView PortraitView() {
    RobotView v;
    // From the front right, so that the ears, both swords and the thigh's emblem show.
    v.eye = {2.3f, 1.55f, 3.0f};
    v.target = {0.0f, 1.12f, 0.0f};
    v.fovY = 0.6f;
    return v;
}

}  // namespace

const RobotModel& KaedeModel() {
    static const RobotModel model = {
        &kKaedeParts,
        {Lumbar(), Body(), Head(), Ear(), PartShape{kEarL, Ear().pieces}, ArmR(), HandR(), Sword(),
         MirrorShape(ArmR(), kArmL, kHandL - kHandR), MirrorShape(HandR(), kHandL, kSwordL - kSwordR),
         PartShape{kSwordL, Sword().pieces}, LegR(), CalfR(), BootR(), MirrorShape(LegR(), kLegL, kCalfL - kCalfR),
         MirrorShape(CalfR(), kCalfL, kBootL - kBootR), MirrorShape(BootR(), kBootL, 0)},
        KaedePoseRows()[0],
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the outside of the right thigh", "kaede's emblem, textured with the player's emblem"},
            {KIT_MESH_MAIN, 0, Fire, "flat square facing +Z, 6 across, fox-fire picture", "kaede's fire shots"},
            {KIT_MESH_SUB, 0, Crescent, "glowing pink crescent in the XZ plane, 32 across", "kaede's thrown sub shots"},
        },
        {
            {"kaede-fire.png", FirePicture, "cyan flame on black"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
