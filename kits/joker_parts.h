// joker's build: the giant of the game, three times the others' part scale. A lumbar on long legs
// with boots, a compact body with a head, five daggers floating around the body, a right arm and a
// left arm whose hand holds the great sword, two jets on the body's back and a bubble shield. Read
// by joker's kit and by the asset generator, which shapes each part's mesh to this tree.
#pragma once

#include "kits/kit_table.h"

#define JOKER_BODY 1
#define JOKER_FIRST_DAGGER 3
#define JOKER_DAGGER_COUNT 5
#define JOKER_ARM_R 8
#define JOKER_SWORD 12

inline constexpr KitPartTable kJokerParts = {
    "joker",
    "mesh\\joker",
    0.06f,
    0.06f,
    17,
    {"joker-lumbar.X", "joker-body.X", "joker-head.X", "joker-dagger.X", "joker-dagger.X", "joker-dagger.X",
     "joker-dagger.X", "joker-dagger.X", "joker-arm-r.X", "joker-hand-r.X", "joker-arm-l.X", "joker-hand-l.X",
     "joker-sword.X", "joker-leg-r.X", "joker-boots-r.X", "joker-leg-l.X", "joker-boots-l.X"},
    {KIT_NO_PARENT, 0, 1, 1, 1, 1, 1, 1, 1, 8, 1, 10, 11, 0, 13, 0, 15},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2, right leg, right foot: the sword is both the gun and the blade
    {0, 1, 2, 8, 9, 10, 11, 12, 12, KIT_NO_ROLE, KIT_NO_ROLE, KIT_NO_ROLE, 13, 14},
    {0, 8, 10, 13},
    {8, 2, 3, 4},
    1,
    0,
    {
        {0, 1.69f, 0},            // 0 lumbar
        {0, -0.02f, 0},           // 1 body
        {0, 0.2f, 0},             // 2 head
        {0.55f, 0.16f, 0.37f},    // 3-7 the daggers, around the body
        {0.67f, 0.2f, -0.38f},
        {0, 0.18f, -0.46f},
        {-0.67f, 0.2f, -0.38f},
        {-0.55f, 0.16f, 0.37f},
        {0.24f, 0.14f, 0},        // 8 right arm
        {0, -0.42f, 0},           // 9 right hand
        {-0.24f, 0.14f, 0},       // 10 left arm
        {0, -0.42f, 0},           // 11 left hand
        {0.01f, -0.38f, 0},       // 12 sword, in the left fist
        {0.13f, -0.08f, 0},       // 13 right leg
        {0, -0.76f, 0},           // 14 right boot
        {-0.13f, -0.08f, 0},      // 15 left leg
        {0, -0.76f, 0},           // 16 left boot
    },
    2,
    0,
    1,
    {{0.07f, 0.03f, -0.04f}, {-0.07f, 0.03f, -0.04f}},
    {{-0.1141f, -0.1041f, 0.012f, 0.9879f},
     {0.1141f, -0.1041f, 0.012f, -0.9879f}},
    0,  // "shield-B.x"
    1,
    {{"joker-emblem.X", JOKER_ARM_R, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    4,
    {
        {KIT_MESH_MAIN, 0, "joker-laser.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 1, "joker-laser-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "joker-dagger.X", KIT_BLACK_KEY, 0.06f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "joker-sword.X", KIT_BLACK_KEY, 0.06f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
