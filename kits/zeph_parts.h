// zeph's build: a lumbar with two back skirts and the legs, a body carrying the head and a wing
// pack with a horn on its back, a right arm whose hand holds the gun (also its melee weapon) and a
// left arm with a shield. Two jets on the body. Read by zeph's kit and by the asset generator.
#pragma once

#include "kits/kit_table.h"

#define ZEPH_BODY_PART 3
#define ZEPH_WING_PART 5
#define ZEPH_HORN_PART 6
#define ZEPH_GUN_PART 9
#define ZEPH_SHIELD_PART 12

inline constexpr KitPartTable kZephParts = {
    "zeph",
    "mesh\\zeph",
    0.02f,
    0.02f,
    17,
    {"zeph-lumbar.x", "zeph-skirt-r.x", "zeph-skirt-l.x", "zeph-body.x", "zeph-head.x", "zeph-wing.X",
     "zeph-horn.X", "zeph-arm-r.x", "zeph-hand-r.x", "zeph-gun.x", "zeph-arm-l.x", "zeph-hand-l.x",
     "zeph-shield.X", "zeph-leg-r.x", "zeph-boots-r.x", "zeph-leg-l.x", "zeph-boots-l.x"},
    {KIT_NO_PARENT, 0, 0, 0, 3, 3, 5, 3, 7, 8, 3, 10, 11, 0, 13, 0, 15},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade (the gun again),
    // blade 2 and shield 2 not written, shield, right leg, right foot
    {0, 3, 4, 7, 8, 10, 11, 9, 9, KIT_NO_ROLE, 12, KIT_NO_ROLE, 13, 14},
    {0, 7, 10, 13},
    {7, 3, 3, 4},
    1,
    1,
    {
        {0, 1.5442f, 0},               // 0 lumbar
        {0.03f, -0.01f, -0.13f},       // 1 skirt, right: behind the hip
        {-0.03f, -0.01f, -0.13f},      // 2 skirt, left
        {0, 0.0375f, 0},               // 3 body
        {0, 0.40f, 0.01f},             // 4 head
        {0, 0.0802f, -0.1403f},        // 5 wing pack, behind the body
        {0, 0.17f, -0.12f},            // 6 horn, on the wing pack
        {0.25f, 0.30f, 0},             // 7 right arm
        {0, -0.33f, 0},                // 8 right hand
        {-0.0656f, -0.3664f, 0.0057f}, // 9 gun, below the right hand
        {-0.25f, 0.30f, 0},            // 10 left arm
        {0, -0.33f, 0},                // 11 left hand
        {0, -0.37f, -0.06f},           // 12 shield, below the left hand
        {0.10f, -0.07f, 0},            // 13 right leg
        {0, -0.70f, 0.02f},            // 14 right boot
        {-0.10f, -0.07f, 0},           // 15 left leg
        {0, -0.70f, 0.02f},            // 16 left boot
    },
    2,
    0,
    ZEPH_BODY_PART,
    {{0.34f, -0.06f, -0.26f},
     {-0.34f, -0.06f, -0.26f}},
    {{-0.5972f, 0, 0, 0.8021f},
     {0.5972f, 0, 0, -0.8021f}},
    -1,  // no bubble shield
    1,
    {{"zeph-emblem.X", ZEPH_SHIELD_PART, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    4,
    {
        {KIT_MESH_MAIN, 0, "zeph-laser.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 1, "zeph-laser-f.x", KIT_NO_COLOR_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "zeph-missile.x", KIT_BLACK_KEY, 0.02f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 1, "zeph-fire.x", KIT_NO_COLOR_KEY, 0.5f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};

// The part offsets of the flight form (motion 40): the part offsets but for the body, the gun
// pushed forward beside the body and the shield; table units.
inline constexpr KitVec3 kZephFlightBody = {0, 0.0675f, 0};
inline constexpr KitVec3 kZephFlightGun = {-0.2256f, -0.0964f, 0.4557f};
inline constexpr KitVec3 kZephFlightShield = {-0.07f, -0.47f, -0.01f};
