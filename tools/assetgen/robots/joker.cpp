// joker: a giant knight on long legs with a jester's horned helm, broad spiked pauldrons, a great
// sword in the left fist and five daggers floating around its chest. Its parts follow
// kits/joker_parts.h; the sizes below are mesh units (50 to a table unit), which the part scale of
// 0.06 makes three times the others' size.
#include <cmath>

#include "kits/joker_parts.h"
#include "kits/joker_tables.h"
#include "tools/assetgen/robots/robot_effects.h"
#include "tools/assetgen/robots/robot_models.h"

namespace assetgen {
namespace {

enum {
    kLumbar, kBody, kHead, kDagger0, kDagger1, kDagger2, kDagger3, kDagger4, kArmR, kHandR, kArmL, kHandL, kSword,
    kLegR, kBootR, kLegL, kBootL
};

const Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kBack{0, 0, -1}, kFront{0, 0, 1}, kRight{1, 0, 0};

PartShape Lumbar() {
    return {kLumbar,
            {
                Run(Solid::Box, {0, -7, 0}, kUp, 9, 18, 11, Paint::Colour2, 0.9f),
                Run(Solid::Box, {0, 1, 0}, kUp, 2, 14, 9, Paint::Joint),
                Mirrored(Run(Solid::Ball, {6.5f, -8, 0}, kUp, 7, 7, 7, Paint::Joint)),
                // A tasset plate before each hip.
                Mirrored(Run(Solid::Wedge, {6.5f, -3, 4.5f}, Normalize({0.15f, -1, 0.2f}), 11, 8, 2, Paint::Colour1, 0.6f)),
            }};
}

// A barrel chest over a narrow waist, a collar round the neck and the jets' plate on the back.
PartShape Body() {
    PartShape s{kBody,
                {
                    Run(Solid::Box, {0, -1, 0}, kUp, 5, 11, 9, Paint::Joint),
                    Run(Solid::Box, {0, 2, 0}, kUp, 9, 22, 13, Paint::Colour1, 1.0f),
                    Run(Solid::Wedge, {0, 3, 6.5f}, kFront, 3, 14, 8, Paint::Colour3, 0.4f),
                    Run(Solid::Cylinder, {0, 9, 0}, kUp, 2.5f, 9, 9, Paint::Colour2),
                    Mirrored(Run(Solid::Ball, {12, 7, 0}, kUp, 6, 7, 7, Paint::Joint)),
                    Run(Solid::Box, {0, 3, -6.5f}, kBack, 2, 13, 8, Paint::Colour2),
                }};
    for (const ShapePiece& n : JetNozzles(kJokerParts, 3, 4, Paint::Metal)) s.pieces.push_back(n);
    // A thin glowing tether from the chest to each floating dagger: what holds them in their ring.
    for (int d = kDagger0; d <= kDagger4; ++d) {
        Vec3 joint = JointInParent(kJokerParts, d), from{0, 6, 0};
        Vec3 way{joint.x - from.x, joint.y - from.y, joint.z - from.z};
        float length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
        s.pieces.push_back(Run(Solid::Cylinder, from, Normalize(way), length, 0.7f, 0.7f, Paint::Glow, 0.6f));
    }
    return s;
}

// A round helm with a slit visor and the jester's two horns curling out and up.
PartShape Head() {
    return {kHead,
            {
                Run(Solid::Ball, {0, -0.5f, 0}, kUp, 9, 8.5f, 9, Paint::Colour2),
                Run(Solid::Box, {0, 3, 3.8f}, kFront, 1.2f, 6, 1.5f, Paint::Lens),
                Mirrored(Run(Solid::Wedge, {3, 5, 0}, Normalize({1, 0.5f, 0}), 9, 3, 3, Paint::Colour1, 0.2f)),
                Mirrored(Run(Solid::Wedge, {10.5f, 8.5f, 0}, Normalize({0.3f, 1, 0}), 6, 2.5f, 2.5f, Paint::Colour3, 0.1f)),
                Run(Solid::Wedge, {0, 7.5f, 0}, kUp, 5, 3, 4, Paint::Colour3, 0.2f),
            }};
}

// A dagger along +Z from its grip: pommel, guard, a glowing edge.
PartShape Dagger(int part) {
    return {part,
            {
                Run(Solid::Cylinder, {0, 0, -6}, kFront, 6, 1.8f, 1.8f, Paint::Joint),
                Run(Solid::Box, {0, 0, 0}, kFront, 1.5f, 7, 2.2f, Paint::Colour3),
                Run(Solid::Wedge, {0, 0, 1.5f}, kFront, 22, 3.6f, 1.0f, Paint::Metal, 0.05f),
                Run(Solid::Box, {0, 0, 1.5f}, kFront, 14, 0.8f, 1.4f, Paint::Glow, 0.5f),
            }};
}

// The upper arm under a broad pauldron with a spike.
PartShape ArmR() {
    return {kArmR,
            {
                Run(Solid::Ball, {1, -3, 0}, kUp, 9, 13, 12, Paint::Colour1),
                Run(Solid::Wedge, {6, 2, 0}, Normalize({0.6f, 1, 0}), 7, 4, 4, Paint::Colour3, 0.1f),
                ToChild(Solid::Cylinder, {0, -4, 0}, kHandR, 6.5f, 6.5f, Paint::Colour2, 0.9f),
                Run(Solid::Ball, {0, -21, 0}, kUp, 5.5f, 6, 6, Paint::Joint),
            }};
}

// Forearm in a gauntlet and a fist; the left one holds the sword's grip.
PartShape HandR() {
    return {kHandR,
            {
                Run(Solid::Box, {0, 0, 0}, kDown, 13, 7, 7, Paint::Colour1, 1.15f),
                Run(Solid::Box, {0, -4, 0}, kDown, 5, 8.5f, 8.5f, Paint::Colour3),
                Run(Solid::Ball, {0, -15.5f, 0}, kDown, 6.5f, 7, 7, Paint::Joint),
            }};
}

// The great sword along +Z from the grip: pommel, a wide guard, a long blade narrowing to its point.
PartShape Sword() {
    return {kSword,
            {
                Run(Solid::Cylinder, {0, 0, -12}, kFront, 13, 2.4f, 2.4f, Paint::Joint),
                Run(Solid::Ball, {0, 0, -14}, kFront, 3.5f, 3.5f, 3.5f, Paint::Colour3),
                Run(Solid::Box, {0, 0, 0}, kFront, 3, 20, 3.5f, Paint::Colour3),
                Run(Solid::Box, {0, 0, 3}, kFront, 54, 8, 1.6f, Paint::Metal, 0.8f),
                Run(Solid::Wedge, {0, 0, 57}, kFront, 12, 6.4f, 1.3f, Paint::Metal, 0.05f),
                Run(Solid::Box, {0, 0, 3}, kFront, 48, 1.5f, 2.0f, Paint::Colour1),
            }};
}

PartShape LegR() {
    return {kLegR,
            {
                Run(Solid::Ball, {0, -3, 0}, kUp, 8, 9, 9, Paint::Joint),
                ToChild(Solid::Box, {0, 0, 0}, kBootR, 8, 9, Paint::Colour2, 0.85f),
                Run(Solid::Box, {0, -4, 0.5f}, kDown, 20, 11, 11, Paint::Colour1, 0.8f),
                Run(Solid::Ball, {0, -38, 2.5f}, kUp, 6, 8, 6, Paint::Colour3),
            }};
}

// A long greave down to a broad armoured foot standing on the ground.
PartShape BootR() {
    return {kBootR,
            {
                Run(Solid::Ball, {0, -2, 0}, kUp, 6, 7.5f, 7.5f, Paint::Joint),
                Run(Solid::Box, {0, 0, 0.5f}, kDown, 34, 8, 9, Paint::Colour2, 1.25f),
                Run(Solid::Wedge, {0, -2, 4.5f}, kDown, 18, 7, 3, Paint::Colour1, 0.5f),
                Grounded(Run(Solid::Box, {0, -34, 2.5f}, kDown, 0, 13, 20, Paint::Colour1, 1.1f), true),
                Grounded(Run(Solid::Wedge, {0, 3, 12.5f}, kFront, 5, 12, 5, Paint::Metal, 0.4f), false),
            }};
}

// The emblem plate on the outer face of the right pauldron.
MeshBuilder EmblemMesh() {
    return EmblemPlate(7, 7, Affine::Translate({8.2f, -3, 0}) * Affine::RotateY(kPi / 2), true);
}

MeshBuilder DaggerMesh() { return BuildPartMesh(kJokerParts, Dagger(kDagger0)); }
MeshBuilder SwordMesh() { return BuildPartMesh(kJokerParts, Sword()); }
MeshBuilder Laser() { return BeamRibbonMesh("joker-laser.png"); }
MeshBuilder LaserFlare() { return FacingGlowMesh("joker-laser-f.png", 2); }
Image LaserPicture() { return BeamPicture(Rgba(255, 225, 225), Rgba(255, 20, 20), 741); }
Image FlarePicture() { return GlowPicture(Rgba(255, 240, 240), Rgba(255, 30, 30), 742); }

RobotView PortraitView() {
    RobotView v;
    // From the front left, far enough back for the whole giant and its floating daggers.
    v.eye = {-4.9f, 4.8f, 8.6f};
    v.target = {0.0f, 3.3f, 0.0f};
    v.fovY = 0.82f;
    return v;
}

}  // namespace

const RobotModel& JokerModel() {
    static const RobotModel model = {
        &kJokerParts,
        {Lumbar(), Body(), Head(), Dagger(kDagger0), Dagger(kDagger1), Dagger(kDagger2), Dagger(kDagger3),
         Dagger(kDagger4), ArmR(), HandR(), MirrorShape(ArmR(), kArmL, kHandL - kHandR),
         MirrorShape(HandR(), kHandL, 0), Sword(), LegR(), BootR(), MirrorShape(LegR(), kLegL, kBootL - kBootR),
         MirrorShape(BootR(), kBootL, 0)},
        JokerPoseRows()[0],  // the kit's own stand
        {
            {kEmblemSlot, 0, EmblemMesh, "emblem plate on the right pauldron, facing out",
             "joker's emblem, textured with the player's emblem"},
            {KIT_MESH_MAIN, 0, Laser, "crossed glowing ribbons from z 0 back to -1", "joker's lasers"},
            {KIT_MESH_MAIN, 1, LaserFlare, "glowing square facing Z, two units across", "the flare of joker's lasers"},
            {KIT_MESH_SUB, 0, DaggerMesh, "the floating dagger, 22 long along +Z", "joker's thrown daggers"},
            {KIT_MESH_OPTION, 0, SwordMesh, "the great sword, 69 long along +Z", "joker's thrown sword"},
        },
        {
            {"joker-laser.png", LaserPicture, "red-white ribbon glow"},
            {"joker-laser-f.png", FlarePicture, "red flare"},
        },
        PortraitView(),
    };
    return model;
}

}  // namespace assetgen
