// giga's build: a heavy lumbar with two hip plates, a broad body with a backpack that carries the
// two jets and the launcher rack (a back base, a turning base and four launchers), a head, a right
// arm with the bazooka on its forearm and the axe in its fist, a left arm with a shield, and two
// legs with boots and heel stoppers. Read by giga's kit and by the asset generator, which shapes
// each part's mesh to this tree.
#pragma once

#include "kits/kit_table.h"

#define GIGA_LUMBAR 0
#define GIGA_BODY 3
#define GIGA_BACK_BASE 5
#define GIGA_TURN_BASE 6  // the rack's turning base, aimed at the target
#define GIGA_TOP_FIRE_R 7  // the four launchers, 7-10
#define GIGA_TOP_FIRE_L 8
#define GIGA_SIDE_FIRE_R 9
#define GIGA_SIDE_FIRE_L 10
#define GIGA_ARM_R 11
#define GIGA_HAND_R 12
#define GIGA_GUN 13
#define GIGA_AXE 14
#define GIGA_SHIELD 17
#define GIGA_BOOT_R 19
#define GIGA_BOOT_L 22

inline constexpr KitPartTable kGigaParts = {
    "giga",
    "mesh\\giga",
    0.023f,
    0.023f,
    24,
    {"giga-lumbar.X", "giga-skirt-r.X", "giga-skirt-l.X", "giga-body.X", "giga-head.X", "giga-back-base.X",
     "giga-rev-base.X", "giga-top-fire-r.X", "giga-top-fire-l.X", "giga-side-fire-r.X", "giga-side-fire-l.X",
     "giga-arm-r.X", "giga-hand-r.X", "giga-gun.X", "giga-axe.X", "giga-arm-l.X", "giga-hand-l.X",
     "giga-shield.X", "giga-leg-r.X", "giga-boots-r.X", "giga-stopper-r.X", "giga-leg-l.X", "giga-boots-l.X",
     "giga-stopper-l.X"},
    {KIT_NO_PARENT, 0, 0, 0, 3, 3, 5, 6, 6, 6, 6, 3, 11, 12, 12, 3, 15, 16, 0, 18, 19, 0, 21, 22},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2, right leg, right foot
    {0, 3, 4, 11, 12, 15, 16, 13, 14, KIT_NO_ROLE, 17, KIT_NO_ROLE, 18, 19},
    {0, 11, 15, 18},
    {11, 4, 3, 6},
    1,
    1,
    {
        {0.0091f, 1.3896f, 0.001f},     // 0 lumbar
        {0.17f, -0.02f, 0.01f},         // 1 right hip plate
        {-0.17f, -0.02f, 0.01f},        // 2 left hip plate
        {0, 0.11f, 0},                  // 3 body
        {0, 0.36f, 0.04f},              // 4 head
        {0.0019f, 0.1725f, -0.2949f},   // 5 back base, behind the body
        {0, 0.2f, 0},                   // 6 turning base, atop the back base
        {0.09f, 0.07f, 0},              // 7 upper right launcher
        {-0.09f, 0.07f, 0},             // 8 upper left launcher
        {0.2f, -0.02f, 0},              // 9 side right launcher
        {-0.2f, -0.02f, 0},             // 10 side left launcher
        {0.2904f, 0.2399f, -0.004f},    // 11 right arm
        {0, -0.36f, 0},                 // 12 right forearm
        {0.11f, -0.12f, 0},             // 13 bazooka, on the forearm's outer side
        {0, -0.3f, 0.02f},              // 14 axe, in the fist
        {-0.2904f, 0.2399f, -0.004f},   // 15 left arm
        {0, -0.36f, 0},                 // 16 left forearm
        {-0.11f, -0.15f, 0.02f},        // 17 shield, on the forearm's outer side
        {0.13f, -0.12f, 0},             // 18 right leg
        {0, -0.62f, 0},                 // 19 right boot
        {0, -0.5f, -0.14f},             // 20 right heel stopper
        {-0.13f, -0.12f, 0},            // 21 left leg
        {0, -0.62f, 0},                 // 22 left boot
        {0, -0.5f, -0.14f},             // 23 left heel stopper
    },
    2,
    0,
    GIGA_BODY,
    {{-0.1643f, -0.125f, -0.4078f}, {0.1643f, -0.125f, -0.4078f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}},
    {{0.2269f, -0.0924f, 0.0216f, -0.9693f},
     {-0.2269f, -0.0924f, 0.0216f, 0.9693f}},
    -1,
    2,
    {{"giga-emblem-2.X", GIGA_SHIELD, {0, 0, 0}, 1.0f}, {"giga-emblem-1.X", GIGA_ARM_R, {0, 0, 0}, 1.0f}},
    4,
    {
        {KIT_MESH_MAIN, 0, "giga-bazooka.X", KIT_NO_COLOR_KEY, 0.03f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "giga-laser.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 1, "giga-laser-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "giga-saw.x", KIT_BLACK_KEY, 0.03f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
