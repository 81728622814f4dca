// icarus: a slender winged swordsman. Six long vanes hang folded down its back and fan out in the
// air, a tall swept crest on the helmet, a double-ended sword and a gun in the right hand, a kite
// shield on the left forearm and two jets between the wings. Its parts follow kits/icarus_parts.h;
// the sizes below are mesh units (50 to a table unit).
#include <cmath>

#include "kits/icarus_parts.h"
#include "kits/icarus_tables.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

enum {
    kLumbar, kBody, kHead, kWingHR, kWingMR, kWingLR, kWingHL, kWingML, kWingLL, kArmR, kHandR, kGun, kSword,
    kSword2, kArmL, kHandL, kShield, kLegR, kBootR, kLegL, kBootL
};

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kRight{1, 0, 0};

PartShape Lumbar() {
    return {kLumbar,
            {
                Run(Solid::Box, {0, -7, 0}, kUp, 11, 20, 13, Paint::Colour2, 0.85f),
                Run(Solid::Wedge, {0, -4, 6.5f}, kDown, 8, 10, 3, Paint::Colour3, 0.4f),
                Mirrored(Run(Solid::Ball, {5.5f, -4, 0}, kRight, 6, 7, 7, Paint::Joint)),
                ToChild(Solid::Cylinder, {0, 0, 0}, kBody, 9, 8, Paint::Joint),
            }};
}

PartShape Body() {
    PartShape s{kBody,
                {
                    // A narrow waist widening to a broad chest.
                    Run(Solid::Box, {0, -1, 0}, kUp, 12, 14, 12, Paint::Colour1, 1.55f),
                    Run(Solid::Box, {0, 3, 6}, kUp, 7, 12, 4, Paint::Colour2, 0.9f),
                    Mirrored(Run(Solid::Ball, {12.5f, 7, 0}, kRight, 7, 8, 8, Paint::Joint)),
                    ToChild(Solid::Cylinder, {0, 9, 0}, kHead, 5, 5, Paint::Joint),
                    // The back plate the wings and jets hang on.
                    Run(Solid::Box, {0, 0, -6}, kBack, 6, 16, 13, Paint::Colour3, 0.85f),
                }};
    for (const ShapePiece& n : JetNozzles(kIcarusParts, 4, 6, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

PartShape Head() {
    return {kHead,
            {
                Run(Solid::Cylinder, {0, 0, 0}, kUp, 3, 4, 4, Paint::Joint),
                Run(Solid::Box, {0, 2, -0.5f}, kUp, 10, 9.5f, 10, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, 6.5f, 4.5f}, kFront, 1.5f, 7.5f, 2.2f, Paint::Lens),
                // The crest: a tall fin swept back over the helmet.
                Run(Solid::Wedge, {0, 10.5f, 1}, Normalize({0, 1, -0.8f}), 12, 1.8f, 9, Paint::Colour3, 0.2f),
                Mirrored(Run(Solid::Wedge, {4.2f, 6, 0}, Normalize({0.3f, 1, -0.6f}), 6, 1.2f, 4, Paint::Colour1, 0.2f)),
            }};
}

// A wing vane hanging from its root along -Y, narrowing to a point: folded it lies along the back.
PartShape Wing(int part, float length, float width) {
    return {part,
            {
                Run(Solid::Ball, {0, -1.5f, 0}, kUp, 3, 3.5f, 3.5f, Paint::Joint),
                Run(Solid::Wedge, {0, 0, -1}, kDown, length, width, 1.6f, Paint::Colour1, 0.25f),
                Run(Solid::Wedge, {0, -2, -1.8f}, kDown, length * 0.7f, width * 0.45f, 1, Paint::Colour2, 0.3f),
            }};
}

PartShape ArmR() {
    return {kArmR,
            {
                Run(Solid::Box, {1.5f, -4, 0}, kUp, 8, 10, 10, Paint::Colour1, 0.8f),
                ToChild(Solid::Cylinder, {0, 0, 0}, kHandR, 5, 5, Paint::Joint, 0.9f),
                Run(Solid::Box, {0, -8, 0}, kDown, 8, 6.5f, 6.5f, Paint::Colour2, 0.9f),
            }};
}

// The forearm guard and fist; the gun and the sword hang on it.
PartShape HandR() {
    return {kHandR,
            {
                Run(Solid::Ball, {0, -1.5f, 0}, kUp, 3, 5, 5, Paint::Joint),
                Run(Solid::Box, {0, -1, 0}, kDown, 6, 5.5f, 6, Paint::Colour2, 0.9f),
                Run(Solid::Box, {0, -6, 0.5f}, kDown, 4.5f, 5, 5.5f, Paint::Joint),
            }};
}

// The gun along +Z from the grip; the pose turns it down the forearm, so it fires past the fist.
PartShape Gun() {
    return {kGun,
            {
                Run(Solid::Box, {0, 0, -3}, kFront, 9, 3, 4, Paint::Metal),
                Run(Solid::Cylinder, {0, 0.5f, 5}, kFront, 9, 1.8f, 1.8f, Paint::Joint),
            }};
}

// The sword along +Z from the grip: guard, blade and a short pommel behind. The second blade is
// this mesh again, turned half a turn, so the pommel carries the other blade in special mode.
PartShape Sword() {
    return {kSword,
            {
                Run(Solid::Cylinder, {0, 0, -5}, kFront, 7, 2, 2, Paint::Joint),
                Run(Solid::Box, {0, 0, 1.5f}, kFront, 1.5f, 9, 2.5f, Paint::Colour3),
                Run(Solid::Box, {0, 0, 3}, kFront, 46, 1.2f, 3.6f, Paint::Metal),
                Run(Solid::Wedge, {0, 0, 49}, kFront, 8, 1.2f, 3.6f, Paint::Metal, 0.05f),
            }};
}

PartShape Shield() {
    return {kShield,
            {
                // A kite shield on the outside of the forearm, its face toward -X.
                Run(Solid::Box, {-1.5f, -12, 1}, kUp, 18, 2.5f, 15, Paint::Colour1),
                Run(Solid::Wedge, {-1.5f, -12, 1}, kDown, 9, 2.5f, 15, Paint::Colour1, 0.05f),
                Run(Solid::Box, {-2.6f, -8, 1}, kUp, 10, 1, 5, Paint::Colour3),
                Run(Solid::Box, {0, -1, 0}, kDown, 3, 2, 3, Paint::Joint),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, -3, 0}, kUp, 6, 7, 7, Paint::Joint),
                ToChild(Solid::Box, {0, -2, 0}, kBootR, 7.5f, 8, Paint::Colour2, 0.8f),
                Run(Solid::Box, {0.5f, -8, 2}, kDown, 14, 6, 5, Paint::Colour1, 0.8f),
            }};
}

// Knee guard, a long greave down to the floor and a pointed foot.
PartShape BootR() {
    return {kBootR,
            {
                Run(Solid::Ball, {0, -3, 0}, kUp, 6, 6, 6, Paint::Joint),
                Run(Solid::Wedge, {0, 2, 2.5f}, kUp, 6, 5, 3, Paint::Colour3, 0.3f),
                Grounded(Run(Solid::Box, {0, 0, 0}, kDown, 0, 6.5f, 8, Paint::Colour1, 1.2f), true),
                Grounded(Run(Solid::Wedge, {0, 2, 4}, kFront, 8, 7, 4, Paint::Metal, 0.4f), false),
                Grounded(Run(Solid::Box, {0, 2, -5}, kFront, 6, 7, 4, Paint::Joint), false),
            }};
}

MeshMaterial Plain(float r, float g, float b) {
    MeshMaterial m;
    m.diffuse = {r, g, b, 1};
    return m;
}

// The emblem plate on the shield's face, in the shield part's frame; both sides show.
MeshBuilder Emblem() { return EmblemPlate(8, 8, Affine::Translate({-3.0f, -3, 1}) * Affine::RotateY(kPi / 2), true); }

// The glow at the sword's tip in special mode.
MeshBuilder Special() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(TexturedMaterial("icarus-special.png", {1, 1, 1}));
    m.AddSphere(5, 14, 8, mat);
    return m;
}

// A thrown blade: a flat four-pointed star in the XZ plane, 30 units across (0.9 at its scale).
MeshBuilder Blade() {
    MeshBuilder m;
    uint32_t edge = m.AddMaterial(Plain(0.85f, 0.88f, 0.92f));
    std::vector<Vec2> star;
    for (int k = 0; k < 8; ++k) {
        float a = kPi / 4 * float(k), r = k % 2 ? 4.0f : 15.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Affine flat;
    flat.m[1][1] = 0, flat.m[1][2] = -1, flat.m[2][1] = 1, flat.m[2][2] = 0;
    m.AddExtrusion(star, -0.6f, 0.6f, edge, flat);
    return m;
}

// A bullet: a bright slug along +Z, 8 units long (1.2 at its scale).
MeshBuilder Bullet() {
    MeshBuilder m;
    MeshMaterial glow = Plain(1.0f, 0.9f, 0.55f);
    glow.emissive = {1.0f, 0.85f, 0.5f};
    uint32_t mat = m.AddMaterial(glow);
    m.AddSphere(1, 10, 6, mat, Affine::Scale(1, 1, 4));
    return m;
}

// The laser's carrier: never seen, the ribbon is.
MeshBuilder Dummy() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Plain(0, 0, 0));
    m.AddBox({2, 2, 2}, mat);
    return m;
}

// The ribbon: a bright core along its length fading to the edges, to be drawn additively.
Image LaserPicture() {
    Image img(64, 64);
    img.Shade([](float x, float y) {
        float v = std::fabs(y / 32 - 1);
        float n = TileFbm(x / 64 * 4, y / 64, 4, 2, 715);
        float core = std::clamp(1 - v * 1.15f, 0.0f, 1.0f);
        core = core * core * (0.85f + 0.3f * n);
        Rgba c = Mix(Rgba(0, 0, 0), Rgba(40, 240, 220), std::clamp(core * 1.6f, 0.0f, 1.0f));
        return Mix(c, Rgba(235, 255, 255), std::clamp((core - 0.55f) * 2.5f, 0.0f, 1.0f));
    });
    return img;
}

Image SpecialPicture() {
    Image img(64, 64);
    img.Shade([](float x, float y) {
        float n = TileFbm(x / 64 * 6 + y / 64 * 2, y / 64 * 4, 6, 4, 716);
        float streak = std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f);
        return WithAlpha(Mix(Rgba(60, 200, 255), Rgba(240, 255, 255), streak), 0.5f + 0.5f * streak);
    });
    return img;
}

RobotView PortraitView() {
    RobotView v;
    // From the front left, so that the shield, the sword and the folded wings show.
    v.eye = {-2.4f, 1.75f, 3.1f};
    v.target = {0.0f, 1.05f, -0.2f};
    v.fovY = 0.62f;
    return v;
}

}  // namespace

const RobotModel& IcarusModel() {
    static const RobotModel model = {
        &kIcarusParts,
        {Lumbar(), Body(), Head(), Wing(kWingHR, 34, 7), Wing(kWingMR, 30, 6), Wing(kWingLR, 24, 5),
         MirrorShape(Wing(kWingHR, 34, 7), kWingHL, 0), MirrorShape(Wing(kWingMR, 30, 6), kWingML, 0),
         MirrorShape(Wing(kWingLR, 24, 5), kWingLL, 0), ArmR(), HandR(), Gun(), Sword(),
         PartShape{kSword2, Sword().pieces}, MirrorShape(ArmR(), kArmL, kHandL - kHandR),
         MirrorShape(HandR(), kHandL, 0), Shield(), LegR(), BootR(), MirrorShape(LegR(), kLegL, kBootL - kBootR),
         MirrorShape(BootR(), kBootL, 0)},
        IcarusPoseRows()[0],
        {
            {kEmblemSlot, 0, Emblem, "emblem plate on the shield's face", "icarus' emblem, textured with the player's emblem"},
            {KIT_MESH_SPECIAL, 0, Special, "glowing ball, radius 5", "icarus' special mode, at the sword tip"},
            {KIT_MESH_BLADE, 0, Blade, "flat four-pointed star, 30 across", "icarus' thrown blades"},
            {KIT_MESH_MAIN, 0, Bullet, "bright slug along +Z", "icarus' bullets"},
            {KIT_MESH_SUB, 0, Dummy, "small black box", "carrier of icarus' laser shots"},
        },
        {
            {"icarus-laser.bmp", LaserPicture, "cyan ribbon, bright along its middle"},
            {"icarus-special.png", SpecialPicture, "cyan swirling streaks"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
