// gyges: a squat, barrel-chested brawler with a crested helmet, a tall booster on its back riding
// on two rollers, great pauldrons, forearms that reach forward each holding a hammer on its chain
// and a round-cornered shield on the outer side, and heavy legs. Pairs of hands, hammers, shields,
// rollers and boots share one file, so their shapes are the same on both sides. Its parts follow
// kits/gyges_parts.h; the sizes below are mesh units (50 to a table unit).
#include <cmath>

#include "kits/gyges_parts.h"
#include "kits/gyges_tables.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

enum {
    kLumbar, kBody, kHead, kBooster, kRollerR, kRollerL, kArmR, kHandR, kHammerR, kShieldR, kArmL, kHandL,
    kHammerL, kShieldL, kLegR, kBootR, kLegL, kBootL
};

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kOut{1, 0, 0};

PartShape Lumbar() {
    return {kLumbar,
            {
                Run(Solid::Box, {0, -8, 0}, kUp, 13, 22, 16, Paint::Colour2, 0.85f),
                Run(Solid::Wedge, {0, -2, 8}, kDown, 11, 10, 3, Paint::Colour3, 0.5f),
                Mirrored(Run(Solid::Ball, {8.5f, -5, 0}, kOut, 3, 9, 9, Paint::Joint)),
            }};
}

PartShape Body() {
    PartShape s{kBody,
                {
                    // A narrow waist, the barrel chest, a collar, shoulder sockets.
                    Run(Solid::Cylinder, {0, -3, 0}, kUp, 8, 14, 13, Paint::Joint),
                    Run(Solid::Box, {0, 3, 1}, kUp, 17, 34, 22, Paint::Colour1, 1.1f),
                    Run(Solid::Wedge, {0, 7, 11.5f}, kFront, 4, 22, 11, Paint::Colour3, 0.4f),
                    Run(Solid::Cylinder, {0, 19, 1}, kUp, 3, 10, 10, Paint::Joint),
                    Mirrored(Run(Solid::Ball, {18, 6, 1}, kUp, 9, 9, 9, Paint::Joint)),
                    // The lower jet's housing low on the back.
                    Run(Solid::Box, {0, 2, -10}, kDown, 26, 9, 8, Paint::Colour2, 0.8f),
                }};
    for (const ShapePiece& n : JetNozzles(kGygesParts, 6, 6, Paint::Metal)) s.pieces.push_back(n);
    return s;
}

// A low helmet with a wide visor, cheek guards and a tall crest from front to back.
PartShape Head() {
    return {kHead,
            {
                Run(Solid::Box, {0, 0, -1}, kUp, 11, 13, 14, Paint::Colour1, 0.9f),
                Run(Solid::Box, {0, 5, 6}, kFront, 1.5f, 11, 3, Paint::Lens),
                Mirrored(Run(Solid::Wedge, {5.5f, 2, 2}, kFront, 5, 2, 6, Paint::Colour2, 0.5f)),
                Run(Solid::Wedge, {0, 10, 6}, Normalize({0, 0.2f, -1}), 18, 2.5f, 9, Paint::Colour3, 0.3f),
            }};
}

// The tall booster pack on the back, the rollers' axle under it.
PartShape Booster() {
    return {kBooster,
            {
                Run(Solid::Box, {0, 8, -4}, kDown, 18, 20, 10, Paint::Colour2, 0.9f),
                Run(Solid::Box, {0, 9, -9.5f}, kDown, 14, 14, 3, Paint::Colour3),
                Run(Solid::Cylinder, {-9, -9.5f, -9}, kOut, 18, 3, 3, Paint::Joint),
            }};
}

// A broad wheel across X, the same on both sides.
PartShape Roller(int part) {
    return {part,
            {
                Run(Solid::Cylinder, {-2.5f, 0, 0}, kOut, 5, 10, 10, Paint::Colour2),
                Run(Solid::Cylinder, {-1.5f, 0, 0}, kOut, 3, 11, 11, Paint::Metal),
            }};
}

PartShape ArmR() {
    return {kArmR,
            {
                // A great rounded pauldron, the upper arm down to the elbow.
                Run(Solid::Ball, {2, -3, 0}, kUp, 12, 16, 16, Paint::Colour1),
                Run(Solid::Box, {3, -6, 0}, kDown, 2, 15, 16, Paint::Colour3),
                ToChild(Solid::Cylinder, {0, 0, 0}, kHandR, 9, 9, Paint::Colour2, 0.9f),
                Run(Solid::Ball, {0, -30, 0}, kUp, 7, 8, 8, Paint::Joint),
            }};
}

// Forearm, a heavy fist and the chain it holds, down to where the hammer hangs (the thrown chain
// leaves from its end); symmetric, as one file serves both hands.
PartShape Hand(int part) {
    return {part,
            {
                Run(Solid::Box, {0, 0, 0}, kDown, 22, 11, 11, Paint::Colour1, 1.15f),
                Run(Solid::Box, {0, -6, 0}, kDown, 4, 13, 13, Paint::Colour3),
                Run(Solid::Box, {0, -22, 0}, kDown, 10, 13, 12, Paint::Joint, 0.9f),
                // The bracket the shield sits on, out to either side.
                Run(Solid::Box, {-9, -11.5f, 0}, kOut, 18, 3, 4, Paint::Joint),
                Run(Solid::Cylinder, {0, -32, 0}, kDown, 41, 2.2f, 2.2f, Paint::Metal),
                Run(Solid::Box, {0, -40, 0}, kDown, 4, 4.5f, 4.5f, Paint::Joint),
                Run(Solid::Box, {0, -52, 0}, kDown, 4, 4.5f, 4.5f, Paint::Joint),
                Run(Solid::Box, {0, -64, 0}, kDown, 4, 4.5f, 4.5f, Paint::Joint),
            }};
}

// The hammer at the end of its chain: its joint is where the chain holds it, the head lies beyond
// it along +Z (ahead when it flies).
PartShape Hammer(int part) {
    return {part,
            {
                Run(Solid::Cylinder, {0, 0, -2}, kFront, 6, 4, 4, Paint::Metal),
                Run(Solid::Box, {0, 0, 3}, kFront, 26, 20, 20, Paint::Colour2, 0.9f),
                Run(Solid::Box, {0, 0, 5}, kFront, 3, 22, 22, Paint::Metal),
                Run(Solid::Box, {0, 0, 24}, kFront, 3, 22, 22, Paint::Metal),
                Run(Solid::Wedge, {0, 0, 29}, kFront, 5, 10, 10, Paint::Colour3, 0.2f),
            }};
}

// A shield plate facing its +Z, which the stand turns to face out from the hand.
PartShape Shield(int part) {
    return {part,
            {
                Run(Solid::Box, {0, 8, 1.5f}, kDown, 30, 20, 3, Paint::Colour1, 0.85f),
                Run(Solid::Box, {0, 8, 3}, kDown, 2.5f, 20, 1, Paint::Colour3),
                Run(Solid::Box, {0, -19.5f, 3}, kDown, 2.5f, 17, 1, Paint::Colour3),
                Run(Solid::Box, {0, 0, -2}, kFront, 3, 5, 5, Paint::Joint),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, -4, 0}, kUp, 9, 11, 11, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, kBootR, 13, 14, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, -4, 1}, kDown, 15, 15, 15, Paint::Colour1, 0.85f),
                Run(Solid::Wedge, {0, -25, 6}, kDown, 8, 9, 4, Paint::Colour3, 0.5f),
            }};
}

// Shin and a broad foot whose sole stands on the ground; symmetric, as one file serves both.
PartShape Boot(int part) {
    return {part,
            {
                Run(Solid::Ball, {0, -3, 0}, kUp, 7, 9, 9, Paint::Joint),
                Run(Solid::Box, {0, 0, 0.5f}, kDown, 22, 13, 13, Paint::Colour1, 1.2f),
                Run(Solid::Wedge, {0, -3, 6.5f}, kDown, 13, 10, 4, Paint::Colour3, 0.6f),
                Grounded(Run(Solid::Box, {0, 7, 3}, kDown, 7, 17, 26, Paint::Colour2, 1.05f), false),
                Grounded(Run(Solid::Wedge, {0, 3.5f, 15}, kFront, 6, 14, 7, Paint::Metal, 0.5f), false),
            }};
}

// The emblem plate on a shield's outer face.
MeshBuilder ShieldEmblem() {
    return EmblemPlate(11, 11, Affine::Translate({0, -6, 4.2f}) * Affine::RotateY(kPi), true);
}

MeshBuilder ChainLink() { return BeamRibbonMesh("gyges-chain.png"); }
MeshBuilder ChainJoint() { return FacingGlowMesh("gyges-chain-f.png", 2); }
Image ChainPicture() { return BeamPicture(Rgba(235, 235, 240), Rgba(90, 95, 110), 931); }
Image ChainJointPicture() { return GlowPicture(Rgba(240, 240, 250), Rgba(110, 120, 140), 932); }

// A wall slab standing on its foot, ten across and ten high (the game stretches it as it rises).
MeshBuilder Wall() {
    MeshBuilder m;
    uint32_t rock = m.AddMaterial(PlainMaterial(0.55f, 0.38f, 0.2f, 10));
    uint32_t edge = m.AddMaterial(PlainMaterial(0.75f, 0.55f, 0.3f, 10));
    m.AddBox({10, 10, 3}, rock, Affine::Translate({0, 5, 0}));
    m.AddBox({11, 1.5f, 3.6f}, edge, Affine::Translate({0, 9.5f, 0}));
    return m;
}

// The glow a wall rises from and the wave's ring, both facing Z for the game to turn to the eye.
MeshBuilder Fire() { return FacingGlowMesh("gyges-fire.png", 2); }
MeshBuilder WaveMesh() { return FacingGlowMesh("gyges-wave.png", 2); }
Image FirePicture() { return GlowPicture(Rgba(255, 240, 200), Rgba(255, 110, 20), 933); }

// A bright ring that fades inward and outward.
Image WavePicture() {
    Image img(64, 64);
    img.Shade([](float x, float y) {
        float u = x / 32 - 1, v = y / 32 - 1, r = std::sqrt(u * u + v * v);
        float ring = std::fmax(0.0f, 1 - std::fabs(r - 0.8f) / 0.18f);
        return WithAlpha(Mix(Rgba(80, 80, 255), Rgba(230, 235, 255), ring), ring);
    });
    return img;
}

RobotView PortraitView() {
    RobotView v;
    // From the right and a little ahead, so both hammers reach out on their chains beside it.
    v.eye = {4.4f, 2.0f, 2.6f};
    v.target = {0.0f, 1.15f, 0.95f};
    v.fovY = 0.72f;
    return v;
}

}  // namespace

const RobotModel& GygesModel() {
    static const RobotModel model = {
        &kGygesParts,
        {Lumbar(), Body(), Head(), Booster(), Roller(kRollerR), Roller(kRollerL), ArmR(), Hand(kHandR),
         Hammer(kHammerR), Shield(kShieldR), MirrorShape(ArmR(), kArmL, kHandL - kHandR), Hand(kHandL),
         Hammer(kHammerL), Shield(kShieldL), LegR(), Boot(kBootR), MirrorShape(LegR(), kLegL, kBootL - kBootR),
         Boot(kBootL)},
        GygesPoseRows()[0],  // the kit's own stand
        {
            {kEmblemSlot, 0, ShieldEmblem, "emblem plate on a shield's outer face",
             "gyges' emblems, one on each shield"},
            {KIT_MESH_MAIN, 1, ChainLink, "crossed glowing ribbons from z 0 back to -1", "the links of the hammers' chains"},
            {KIT_MESH_MAIN, 2, ChainJoint, "glowing square facing Z, two units across", "the joints of the hammers' chains"},
            {KIT_MESH_SUB, 0, Wall, "earthen slab 10 wide and 10 high on its foot", "gyges' walls"},
            {KIT_MESH_SUB, 1, Fire, "glowing square facing Z, two units across", "the glow a wall rises from"},
            {KIT_MESH_OPTION, 0, WaveMesh, "glowing ring facing Z, two units across", "gyges' wave"},
        },
        {
            {"gyges-chain.png", ChainPicture, "steel ribbon glow"},
            {"gyges-chain-f.png", ChainJointPicture, "steel glow"},
            {"gyges-fire.png", FirePicture, "orange fire glow"},
            {"gyges-wave.png", WavePicture, "blue-white ring"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
