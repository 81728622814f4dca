// tarta's build: a lumbar with a body, a head trailing a three-segment braid down its back, a
// sword arm whose forearm carries the laser, a shield arm and two legs, a pair of jets on the body
// and the emblem on the shield. Seven parts have a second mesh for the second mode. Read by
// tarta's kit and by the asset generator, which shapes each part's mesh to this tree.
#pragma once

#include "kits/kit_table.h"

// Parts as the table numbers them.
enum TartaPart : short {
    TARTA_LUMBAR, TARTA_BODY, TARTA_HEAD, TARTA_HEAR_1, TARTA_HEAR_2, TARTA_HEAR_3, TARTA_ARM_R, TARTA_HAND_R,
    TARTA_SWORD, TARTA_ARM_L, TARTA_HAND_L, TARTA_SHIELD, TARTA_LEG_R, TARTA_BOOT_R, TARTA_LEG_L, TARTA_BOOT_L,
};

#define TARTA_PART_COUNT 16
#define TARTA_MODE_MESHES 7

// The parts whose meshes the second mode swaps, in the order of their second meshes (part mesh
// slots 16-22), and the files of those meshes.
inline constexpr short kTartaModeParts[TARTA_MODE_MESHES] = {
    TARTA_LUMBAR, TARTA_ARM_R, TARTA_HAND_R, TARTA_ARM_L, TARTA_HAND_L, TARTA_BOOT_R, TARTA_BOOT_L,
};
inline constexpr const char* kTartaModeFiles[TARTA_MODE_MESHES] = {
    "tarta-lumbar2.x", "tarta-arm-r2.x", "tarta-hand-r2.x", "tarta-arm-l2.x",
    "tarta-hand-l2.x", "tarta-boots-r2.x", "tarta-boots-l2.x",
};

inline constexpr KitPartTable kTartaParts = {
    "tarta",
    "mesh\\tarta",
    0.021f,
    0.021f,
    TARTA_PART_COUNT,
    {"tarta-lumbar1.x", "tarta-body.x", "tarta-head.x", "tarta-hear-1.X", "tarta-hear-2.X", "tarta-hear-3.X",
     "tarta-arm-r1.x", "tarta-hand-r1.x", "tarta-sword.x", "tarta-arm-l1.x", "tarta-hand-l1.x", "tarta-shield.x",
     "tarta-leg-r.x", "tarta-boots-r1.x", "tarta-leg-l.x", "tarta-boots-l1.x"},
    {KIT_NO_PARENT, 0, 1, 2, 3, 4, 1, 6, 7, 1, 9, 10, 0, 12, 0, 14},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2, right leg, right foot
    {TARTA_LUMBAR, TARTA_BODY, TARTA_HEAD, TARTA_ARM_R, TARTA_HAND_R, TARTA_ARM_L, TARTA_HAND_L, TARTA_HAND_R,
     TARTA_SWORD, KIT_NO_ROLE, TARTA_SHIELD, KIT_NO_ROLE, TARTA_LEG_R, TARTA_BOOT_R},
    {0, 6, 9, 12},
    {6, 3, 3, 4},
    1,
    1,
    {
        {0.0004f, 1.5111f, 0},  // 0 lumbar
        {0, 0.1f, 0},           // 1 body
        {0, 0.25f, 0},          // 2 head
        {0, 0.03f, -0.09f},     // 3 braid, from the back of the head
        {0, -0.16f, -0.17f},    // 4
        {0, -0.31f, -0.12f},    // 5 its weighted end
        {0.14f, 0.14f, 0},      // 6 right arm
        {0, -0.3f, 0},          // 7 right forearm with the laser
        {0, -0.35f, 0},         // 8 sword, in the right fist
        {-0.14f, 0.14f, 0},     // 9 left arm
        {0, -0.3f, 0},          // 10 left forearm
        {0, -0.35f, 0},         // 11 shield, at the left fist
        {0.13f, -0.04f, 0},     // 12 right leg
        {0, -0.65f, 0},         // 13 right boot
        {-0.13f, -0.04f, 0},    // 14 left leg
        {0, -0.65f, 0},         // 15 left boot
    },
    2,
    0,
    TARTA_BODY,
    {{0.12f, 0.1f, -0.07f}, {-0.12f, 0.1f, -0.07f}},
    {{-0.1381f, -0.1331f, 0.0563f, 0.9798f},
     {0.1381f, -0.1331f, 0.0563f, -0.9798f}},
    -1,
    1,
    {{"tarta-emblem-1.X", TARTA_SHIELD, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    6,
    {
        {KIT_MESH_MAIN, 0, "tarta-laser.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 1, "tarta-laser-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "tarta-horn.x", KIT_BLACK_KEY, 0.3f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 1, "tarta-chain.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 2, "tarta-chain-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "tarta-rocket.x", KIT_BLACK_KEY, 0.025f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
