// gyges' build: a lumbar carrying the body and both legs, a head, a back booster with two rollers
// under it, and two arms whose hands each hold a hammer on a chain and a shield. Hands, hammers,
// shields, rollers and boots share one file a pair. Read by gyges' kit and by the asset generator,
// which shapes each part's mesh to this tree.
#pragma once

#include "kits/kit_table.h"

#define GYGES_LUMBAR 0
#define GYGES_BODY 1
#define GYGES_HEAD 2
#define GYGES_BOOSTER 3
#define GYGES_ROLLER_R 4
#define GYGES_ROLLER_L 5
#define GYGES_ARM_R 6
#define GYGES_HAND_R 7
#define GYGES_HAMMER_R 8
#define GYGES_SHIELD_R 9
#define GYGES_ARM_L 10
#define GYGES_HAND_L 11
#define GYGES_HAMMER_L 12
#define GYGES_SHIELD_L 13
#define GYGES_LEG_R 14
#define GYGES_BOOT_R 15
#define GYGES_LEG_L 16
#define GYGES_BOOT_L 17

inline constexpr KitPartTable kGygesParts = {
    "gyges",
    "mesh\\gyges",
    0.023f,
    0.023f,
    18,
    {"gyges-lumbar.X", "gyges-body.X", "gyges-head.X", "gyges-booster.X", "gyges-roler.X", "gyges-roler.X",
     "gyges-arm-r.X", "gyges-hand.X", "gyges-hammer.X", "gyges-shield.X", "gyges-arm-l.X", "gyges-hand.X",
     "gyges-hammer.X", "gyges-shield.X", "gyges-leg-r.X", "gyges-boots.X", "gyges-leg-l.X", "gyges-boots.X"},
    {KIT_NO_PARENT, 0, 1, 1, 3, 3, 1, 6, 7, 7, 1, 10, 11, 11, 0, 14, 0, 16, 0, 0, 0, 0, 0, 0},
    // root, body, head, right arm, right hand, left arm, left hand, gun (the right arm: no gun part),
    // blade, blade 2, shield, shield 2, right leg, right foot
    {0, 1, 2, 6, 7, 10, 11, 6, 8, 12, 9, 13, 14, 15},
    {0, 6, 10, 14},
    {6, 4, 4, 4},
    2,
    2,
    {
        {0, 1.3f, 0},             // 0 lumbar
        {0, 0.1f, 0},             // 1 body
        {0, 0.38f, 0.02f},        // 2 head
        {0, 0.21f, -0.23f},       // 3 booster, on the back
        {0.18f, -0.19f, -0.18f},  // 4 right roller, under the booster
        {-0.18f, -0.19f, -0.18f}, // 5 left roller
        {0.43f, 0.12f, 0.02f},    // 6 right arm
        {0, -0.6f, 0},            // 7 right hand
        {0, -1.46f, -0.02f},      // 8 right hammer, out at the end of its chain
        {0.18f, -0.23f, 0},       // 9 right shield, on the hand's outer side
        {-0.43f, 0.12f, 0.02f},   // 10 left arm
        {0, -0.6f, 0},            // 11 left hand
        {0, -1.46f, -0.02f},      // 12 left hammer
        {-0.18f, -0.23f, 0},      // 13 left shield
        {0.17f, -0.1f, 0},        // 14 right leg
        {0, -0.6f, 0},            // 15 right boot
        {-0.17f, -0.1f, 0},       // 16 left leg
        {0, -0.6f, 0},            // 17 left boot
    },
    2,
    0,
    GYGES_BODY,
    // One above the other on the centre line of the back.
    {{0, -0.14f, -0.39f}, {0, -0.49f, -0.13f}},
    {{0.1296f, 0, 0, 0.9916f},
     {-0.2426f, 0, 0, 0.9701f}},
    -1,
    2,
    // One plate file for both shields; the kit loads it once.
    {{"gyges-emblem.X", GYGES_SHIELD_R, {0, 0, 0}, 1.0f}, {"gyges-emblem.X", GYGES_SHIELD_L, {0, 0, 0}, 1.0f}},
    6,
    {
        // The thrown hammer is the hammer part's own file.
        {KIT_MESH_MAIN, 0, "gyges-hammer.x", KIT_NO_COLOR_KEY, 0.023f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 1, "gyges-chain.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 2, "gyges-chain-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "gyges-wall.x", KIT_NO_COLOR_KEY, 0.4f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 1, "gyges-fire.x", KIT_BLACK_KEY, 0.7f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "gyges-wave.X", KIT_BLACK_KEY, 0.1f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
