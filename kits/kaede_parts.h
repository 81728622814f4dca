// kaede's build: a slim, long-legged swordswoman. A lumbar carrying a body with the head and its two
// ears, two arms each holding a short sword, and legs of three segments (thigh, calf, boot). Two
// jets on the back and one behind each calf. Read by kaede's kit and by the asset generator.
#pragma once

#include "kits/kit_table.h"

#define KAEDE_RIGHT_SWORD_PART 7
#define KAEDE_LEFT_SWORD_PART 10
#define KAEDE_RIGHT_THIGH_PART 11
#define KAEDE_RIGHT_CALF_PART 12
#define KAEDE_LEFT_CALF_PART 15

inline constexpr KitPartTable kKaedeParts = {
    "kaede",
    "mesh\\kaede",
    0.021f,
    0.021f,
    17,
    {"kaede-lumbar.X", "kaede-body.X", "kaede-head.X", "kaede-ear.X", "kaede-ear.X", "kaede-arm-r.X",
     "kaede-hand-r.X", "kaede-sword.X", "kaede-arm-l.X", "kaede-hand-l.X", "kaede-sword.X", "kaede-leg-r.X",
     "kaede-calf-r.X", "kaede-boots-r.X", "kaede-leg-l.X", "kaede-calf-l.X", "kaede-boots-l.X"},
    {KIT_NO_PARENT, 0, 1, 2, 2, 1, 5, 6, 1, 8, 9, 0, 11, 12, 0, 14, 15},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2 (not written), right leg, right foot (the calf)
    {0, 1, 2, 5, 6, 8, 9, 7, 7, 10, 7, KIT_NO_ROLE, 11, 12},
    {0, 5, 8, 11},
    {5, 3, 3, 6},
    2,
    0,
    {
        {0, 1.57f, 0},            // 0 lumbar
        {0, 0.10f, 0},            // 1 body
        {0, 0.30f, -0.04f},       // 2 head
        {0.06f, 0.14f, -0.03f},   // 3 ear, right
        {-0.06f, 0.14f, -0.03f},  // 4 ear, left
        {0.20f, 0.21f, 0},        // 5 right arm
        {0, -0.30f, 0},           // 6 right hand
        {0, -0.26f, 0.01f},       // 7 sword, in the right fist
        {-0.20f, 0.21f, 0},       // 8 left arm
        {0, -0.30f, 0},           // 9 left hand
        {0, -0.26f, 0.01f},       // 10 sword, in the left fist
        {0.10f, -0.10f, 0},       // 11 right thigh
        {0, -0.60f, 0},           // 12 right calf
        {0, -0.67f, 0},           // 13 right boot
        {-0.10f, -0.10f, 0},      // 14 left thigh
        {0, -0.60f, 0},           // 15 left calf
        {0, -0.67f, 0},           // 16 left boot
    },
    4,
    0,
    1,  // jets 0 and 1; KitMoveJetsToParts puts 2 and 3 on the calves
    {{0.09f, 0.09f, -0.13f},
     {-0.09f, 0.09f, -0.13f},
     {0.08f, -0.08f, -0.06f},
     {-0.08f, -0.08f, -0.06f}},
    {{-0.1141f, -0.1041f, 0.0120f, 0.9879f},
     {0.1141f, -0.1041f, 0.0120f, -0.9879f},
     {-0.5f, 0, 0, 0.8660254f},  // the calf jets blow down and back
     {-0.5f, 0, 0, 0.8660254f}},
    1,  // the second bubble mesh, "shield-R.x"
    1,
    {{"kaede-emblem.X", KAEDE_RIGHT_THIGH_PART, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    2,
    {
        {KIT_MESH_MAIN, 0, "kaede-fire.X", KIT_BLACK_KEY, 0.2f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "kaede-sub.x", KIT_BLACK_KEY, 0.025f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};

// The part each jet hangs on: two on the body, one behind each calf.
inline constexpr short kKaedeJetParts[4] = {1, 1, KAEDE_RIGHT_CALF_PART, KAEDE_LEFT_CALF_PART};
