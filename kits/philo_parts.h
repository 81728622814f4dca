// philo's build: a lumbar with a body, head, a sword-and-gun right arm, a shielded left arm and
// two long legs, a pair of jets on the back of the body and the emblem on the shield. Read by
// philo's kit and by the asset generator, which shapes each part's mesh to this tree.
#pragma once

#include "kits/kit_table.h"

// Parts as the table numbers them.
enum PhiloPart : short {
    PHILO_LUMBAR, PHILO_BODY, PHILO_HEAD, PHILO_ARM_R, PHILO_HAND_R, PHILO_GUN, PHILO_SWORD,
    PHILO_ARM_L, PHILO_HAND_L, PHILO_SHIELD, PHILO_LEG_R, PHILO_BOOT_R, PHILO_LEG_L, PHILO_BOOT_L,
};

inline constexpr KitPartTable kPhiloParts = {
    "philo",
    "mesh\\philo",
    0.021f,
    0.02f,
    14,
    {"philo-lumbar.X", "philo-body.X", "philo-head.X", "philo-arm-r.X", "philo-hand-r.X", "philo-gun.X",
     "philo-sword.X", "philo-arm-l.X", "philo-hand-l.X", "philo-shield.X", "philo-leg-r.X", "philo-boots-r.X",
     "philo-leg-l.X", "philo-boots-l.X"},
    {KIT_NO_PARENT, 0, 1, 1, 3, 4, 4, 1, 7, 8, 0, 10, 0, 12},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2, right leg, right foot
    {0, 1, 2, 3, 4, 7, 8, 5, 6, KIT_NO_ROLE, 9, KIT_NO_ROLE, 10, 11},
    {0, 3, 7, 10},
    {3, 4, 3, 4},
    1,
    1,
    {
        {0, 1.6134f, 0},                // 0 lumbar
        {0, 0.1f, 0},                   // 1 body, on the lumbar
        {0, 0.38f, 0.01f},              // 2 head
        {0.279f, 0.0461f, -0.0076f},    // 3 right arm, beside the body
        {0, -0.38f, 0},                 // 4 right hand
        {0, -0.33f, -0.05f},            // 5 gun, below the right hand
        {-0.0396f, -0.3349f, 0.0002f},  // 6 sword, below the right hand
        {-0.279f, 0.0461f, -0.0076f},   // 7 left arm
        {0, -0.38f, 0},                 // 8 left hand
        {-0.06f, -0.1f, 0.02f},         // 9 shield, on the outside of the left forearm
        {0.15f, -0.12f, 0},             // 10 right leg
        {0, -0.84f, 0.02f},             // 11 right boot
        {-0.15f, -0.12f, 0},            // 12 left leg
        {0, -0.84f, 0.02f},             // 13 left boot
    },
    2,
    0,
    PHILO_BODY,
    {{0.1621f, 0.1035f, -0.246f},
     {-0.1621f, 0.1035f, -0.246f}},
    {{-0.1141f, -0.1041f, 0.012f, 0.9879f},
     {0.1141f, -0.1041f, 0.012f, -0.9879f}},
    -1,
    1,
    {{"philo-emblem.X", PHILO_SHIELD, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    6,
    {
        // The special sits at the sword tip; the kit places it once the sword's length is known.
        {KIT_MESH_SPECIAL, 0, "philo-special.X", KIT_NO_COLOR_KEY, 2.0f, PHILO_SWORD, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_BLADE, 0, "philo-blade.X", KIT_NO_COLOR_KEY, 0.025f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 0, "philo-laser.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_MAIN, 1, "philo-laser-f.x", KIT_NO_COLOR_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "philo-laser2.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "philo-option.x", KIT_BLACK_KEY, 0.06f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
