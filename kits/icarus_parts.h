// icarus' build: a lumbar with the legs, a body carrying the head, six wing segments (three a
// side), a right arm whose hand holds a gun and a double-ended sword, and a left arm with a
// shield. Two jets on the back. Read by icarus' kit and by the asset generator.
#pragma once

#include "kits/kit_table.h"

// The sword part; the second blade is a copy of it hanging at the same point, turned half a turn.
#define ICARUS_SWORD_PART 12
#define ICARUS_SECOND_BLADE_PART 13

inline constexpr KitPartTable kIcarusParts = {
    "icarus",
    "mesh\\icarus",
    0.021f,
    0.021f,
    21,
    {"icarus-lumbar.X", "icarus-body.X", "icarus-head.X", "icarus-high-r.X", "icarus-middle-r.X",
     "icarus-low-r.X", "icarus-high-l.X", "icarus-middle-l.X", "icarus-low-l.X", "icarus-arm-r.X",
     "icarus-hand-r.X", "icarus-gun.X", "icarus-sword.X", "icarus-sword.X", "icarus-arm-l.X", "icarus-hand-l.X",
     "icarus-shield.X", "icarus-leg-r.X", "icarus-boots-r.X", "icarus-leg-l.X", "icarus-boots-l.X"},
    {KIT_NO_PARENT, 0, 1, 1, 1, 1, 1, 1, 1, 1, 9, 10, 10, 12, 1, 14, 15, 0, 17, 0, 19},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2 (not written), right leg, right foot
    {0, 1, 2, 9, 10, 14, 15, 11, 12, 13, 16, KIT_NO_ROLE, 17, 18},
    {0, 9, 14, 17},
    {10, 5, 3, 4},
    2,
    1,
    {
        {0, 1.52f, 0},              // 0 lumbar
        {0, 0.09f, 0},              // 1 body
        {0, 0.19f, 0},              // 2 head
        {0.09f, 0.15f, -0.17f},     // 3 high wing, right: the shoulder blade
        {0.07f, 0.09f, -0.18f},     // 4 middle wing, right
        {0.05f, 0.03f, -0.17f},     // 5 low wing, right
        {-0.09f, 0.15f, -0.17f},    // 6 high wing, left
        {-0.07f, 0.09f, -0.18f},    // 7 middle wing, left
        {-0.05f, 0.03f, -0.17f},    // 8 low wing, left
        {0.25f, 0.14f, 0},          // 9 right arm
        {0, -0.34f, 0},             // 10 right hand
        {0.07f, -0.06f, 0},         // 11 gun, on the back of the hand
        {0, -0.14f, 0.01f},         // 12 sword, in the fist
        {0, 0, 0},                  // 13 second blade, at the first one's grip
        {-0.25f, 0.14f, 0},         // 14 left arm
        {0, -0.34f, 0},             // 15 left hand
        {-0.07f, -0.08f, 0},        // 16 shield, outside the forearm
        {0.11f, -0.06f, 0},         // 17 right leg
        {0, -0.72f, 0.02f},         // 18 right boot
        {-0.11f, -0.06f, 0},        // 19 left leg
        {0, -0.72f, 0.02f},         // 20 left boot
    },
    2,
    0,
    1,
    {{0.100391f, 0.002048f, -0.271366f},
     {-0.100391f, 0.002048f, -0.271366f}},
    {{-0.1141f, -0.1041f, 0.0120f, 0.9879f},
     {0.1141f, -0.1041f, 0.0120f, -0.9879f}},
    -1,
    1,
    {{"icarus-emblem.X", 16, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    4,
    {
        // The special glow goes to the sword's tip once the sword's box is known.
        {KIT_MESH_SPECIAL, 0, "icarus-special.X", KIT_NO_COLOR_KEY, 2.0f, ICARUS_SWORD_PART, {0, 0, 0}, 0,
         {0, 0, 0, 1}},
        {KIT_MESH_BLADE, 0, "icarus-blade.X", KIT_NO_COLOR_KEY, 0.03f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 0, "icarus-bullet.x", KIT_NO_COLOR_KEY, 0.15f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "icarus-dummy.x", KIT_BLACK_KEY, 0.02f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};

// The laser ribbons' texture, in the kind's folder.
#define ICARUS_RIBBON_TEXTURE "icarus-laser.bmp"
