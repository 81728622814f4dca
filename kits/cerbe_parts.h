// cerbe's build: a lumbar with front and back skirt plates, a body with head, a right arm holding
// the naginata, a left arm that throws the fireballs, a launcher pod on each shoulder, two legs with
// boots and two jets on the back. Read by cerbe's kit and by the asset generator, which shapes each
// part's mesh to this tree.
#pragma once

#include "kits/kit_table.h"

// The parts the update poses itself: the shoulder mounts and the option launchers on them.
#define CERBE_SHOULDER_R 8
#define CERBE_LAUNCH_R 9
#define CERBE_SHOULDER_L 12
#define CERBE_LAUNCH_L 13
#define CERBE_NAGINATA 7

inline constexpr KitPartTable kCerbeParts = {
    "cerbe",
    "mesh\\cerbe",
    0.021f,
    0.021f,
    18,
    {"cerbe-lumbar.X", "cerbe-skirt-f.X", "cerbe-skirt-b.X", "cerbe-body.X", "cerbe-head.X", "cerbe-arm-r.X",
     "cerbe-hand-r.X", "cerbe-naginata.X", "cerbe-shoulder-r.X", "cerbe-launch-r.X", "cerbe-arm-l.X",
     "cerbe-hand-l.X", "cerbe-shoulder-l.X", "cerbe-launch-l.X", "cerbe-leg-r.X", "cerbe-boots-r.X",
     "cerbe-leg-l.X", "cerbe-boots-l.X"},
    {KIT_NO_PARENT, 0, 0, 0, 3, 3, 5, 6, 5, 8, 3, 10, 10, 12, 0, 14, 0, 16},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2, right leg, right foot
    {0, 3, 4, 5, 6, 10, 11, 11, 7, KIT_NO_ROLE, 7, KIT_NO_ROLE, 14, 15},
    {0, 5, 10, 14},
    {5, 5, 4, 4},
    1,
    0,
    {
        {0, 1.5f, 0},                  // 0 lumbar
        {0, -0.06f, 0.16f},            // 1 front skirt
        {0, -0.06f, -0.16f},           // 2 back skirt
        {0, 0.1f, 0},                  // 3 body
        {0, 0.32f, 0},                 // 4 head
        {0.25f, 0.25f, 0},             // 5 right arm
        {0, -0.38f, 0},                // 6 right hand
        {-0.0497f, -0.3f, 0.0051f},    // 7 naginata, in the fist
        {0.05f, 0.04f, 0},             // 8 right shoulder mount, over the arm's joint
        {0.0066f, 0.0096f, 0},         // 9 right launcher
        {-0.25f, 0.25f, 0},            // 10 left arm
        {0, -0.38f, 0},                // 11 left hand
        {-0.05f, 0.04f, 0},            // 12 left shoulder mount
        {-0.0066f, 0.0096f, 0},        // 13 left launcher
        {0.12f, -0.1301f, -0.0179f},   // 14 right leg
        {0, -0.66f, 0},                // 15 right boot
        {-0.12f, -0.1301f, -0.0179f},  // 16 left leg
        {0, -0.66f, 0},                // 17 left boot
    },
    2,
    0,
    3,
    {{0.1f, 0.21f, -0.1303f}, {-0.1f, 0.21f, -0.1303f}},
    {{-0.1141f, -0.1041f, 0.012f, 0.9879f},
     {0.1141f, -0.1041f, 0.012f, -0.9879f}},
    -1,
    2,
    {{"cerbe-emblem-1.X", 5, {0, 0, 0}, 1.0f}, {"cerbe-emblem-2.X", 10, {0, 0, 0}, 1.0f}},
    6,
    {
        {KIT_MESH_BLADE, 0, "cerbe-blade.X", KIT_NO_COLOR_KEY, 0.025f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 0, "cerbe-f-ball.x", KIT_NO_COLOR_KEY, 0.9f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "cerbe-wall.x", KIT_NO_COLOR_KEY, 0.2f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "cerbe-option.x", KIT_BLACK_KEY, 0.03f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 1, "cerbe-chain.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 2, "cerbe-chain-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
