// masa's build: a lumbar with two legs (each with a thigh plate), a body carrying the head, and two
// arms with a plate each; the right hand holds a sword, the left a second sword and the bow. Two
// jets on the back, an emblem on each arm plate. Read by masa's kit and by the asset generator.
#pragma once

#include "kits/kit_table.h"

enum MasaPart {
    MASA_LUMBAR, MASA_BODY, MASA_HEAD, MASA_ARM_R, MASA_HAND_R, MASA_SWORD_R, MASA_PLATE_R, MASA_ARM_L,
    MASA_HAND_L, MASA_SWORD_L, MASA_BOW, MASA_PLATE_L, MASA_LEG_R, MASA_BOOT_R, MASA_THIGH_R, MASA_LEG_L,
    MASA_BOOT_L, MASA_THIGH_L, MASA_PART_COUNT
};

inline constexpr KitPartTable kMasaParts = {
    "masa",
    "mesh\\masa",
    0.022f,
    0.022f,
    MASA_PART_COUNT,
    {"masa-lumbar.X", "masa-body.X", "masa-head.X", "masa-arm-r.X", "masa-hand-r.X", "masa-sword.X",
     "masa-arm-sr.X", "masa-arm-l.X", "masa-hand-l.X", "masa-sword.X", "masa-yumi.X", "masa-arm-sl.X",
     "masa-leg-r.X", "masa-boots-r.X", "masa-leg-sr.X", "masa-leg-l.X", "masa-boots-l.X", "masa-leg-sl.X"},
    {KIT_NO_PARENT, 0, 1, 1, 3, 4, 3, 1, 7, 8, 8, 7, 0, 12, 12, 0, 15, 15},
    // root, body, head, right arm, right hand, left arm, left hand, gun (the bow), blade, blade 2,
    // shield, shield 2 (the arm plates), right leg, right foot
    {0, 1, 2, 3, 4, 7, 8, 10, 5, 9, 6, 11, 12, 13},
    {0, 3, 7, 12},
    {3, 4, 5, 6},
    2,
    2,
    {
        {0, 1.48f, 0},          // 0 lumbar
        {0, 0.06f, 0},          // 1 body
        {0, 0.26f, 0},          // 2 head
        {0.35f, 0.13f, 0},      // 3 right arm
        {0, -0.3f, 0},          // 4 right hand (the forearm)
        {0, -0.27f, 0.02f},     // 5 right sword, in the fist
        {0.06f, 0.02f, 0},      // 6 right arm plate, over the shoulder
        {-0.35f, 0.13f, 0},     // 7 left arm
        {0, -0.3f, 0},          // 8 left hand
        {0, -0.27f, 0.02f},     // 9 left sword
        {0, -0.25f, 0},         // 10 bow, in the left fist
        {-0.06f, 0.02f, 0},     // 11 left arm plate
        {0.2f, -0.26f, 0},      // 12 right leg
        {0, -0.6f, 0},          // 13 right boot
        {0.07f, -0.04f, 0.02f}, // 14 right thigh plate
        {-0.2f, -0.26f, 0},     // 15 left leg
        {0, -0.6f, 0},          // 16 left boot
        {-0.07f, -0.04f, 0.02f} // 17 left thigh plate
    },
    2,
    0,
    MASA_BODY,
    {{0.11f, -0.01f, -0.27f},
     {-0.11f, -0.01f, -0.27f}},
    {{-0.1141f, -0.1041f, 0.012f, 0.9879f},
     {0.1141f, -0.1041f, 0.012f, -0.9879f}},
    -1,
    2,
    {{"masa-emblem-r.X", MASA_PLATE_R, {0, 0, 0}, 1.0f}, {"masa-emblem-l.X", MASA_PLATE_L, {0, 0, 0}, 1.0f}},
    7,
    {
        {KIT_MESH_BLADE, 0, "masa-blade.X", KIT_BLACK_KEY, 0.035f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 0, "masa-arrow.x", KIT_BLACK_KEY, 0.02f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 1, "masa-fire.x", KIT_NO_COLOR_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 2, "masa-chain.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 3, "masa-chain-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "masa-tornado.X", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "masa-h-grenade.X", KIT_BLACK_KEY, 0.01f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};

// The pictures two weapon nodes are drawn with, in the kind's folder: the fire of the arrow and the
// tornado of the second mode.
#define MASA_FIRE_TEXTURE "masa-fire2.bmp"
#define MASA_TORNADO_TEXTURE "masa-tornado1.bmp"
