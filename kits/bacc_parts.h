// bacc's build: a lumbar with a three-part tail, a body with head, two arms with hands and two
// legs with boots, six jets on the body and a bubble shield. Read by bacc's kit and by the asset
// generator, which shapes each part's mesh to this tree.
#pragma once

#include "kits/kit_table.h"

inline constexpr KitPartTable kBaccParts = {
    "bacc",
    "mesh\\bacc",
    0.019f,
    0.019f,
    14,
    {"bacc-lumbar.X", "bacc-tail-1.X", "bacc-tail-2.X", "bacc-tail-3.X", "bacc-body.X", "bacc-head.X",
     "bacc-arm-r.X", "bacc-hand-r.X", "bacc-arm-l.X", "bacc-hand-l.X", "bacc-leg-r.X", "bacc-boots-r.X",
     "bacc-leg-l.X", "bacc-boots-l.X"},
    {KIT_NO_PARENT, 0, 1, 2, 0, 4, 4, 6, 4, 8, 4, 10, 4, 12},
    // root, body, head, right arm, right hand, left arm, left hand, gun, blade, blade 2, shield,
    // shield 2, right leg, right foot
    {0, 4, 5, 6, 7, 8, 9, 7, 7, 9, 7, KIT_NO_ROLE, 10, 11},
    {0, 6, 8, 10},
    {6, 2, 2, 4},
    2,
    0,
    {
        {0, 1.2106f, 0},          // 0 lumbar
        {0, 0.02f, -0.22f},       // 1 tail 1, behind the lumbar
        {0, -0.06f, -0.3f},       // 2 tail 2
        {0, -0.06f, -0.26f},      // 3 tail 3
        {0, 0.15f, 0.12f},        // 4 body
        {0, 0.42f, 0.08f},        // 5 head
        {0.3962f, 0.039f, 0.0578f},   // 6 right arm
        {0, -0.4f, 0},            // 7 right hand
        {-0.3962f, 0.039f, 0.0578f},  // 8 left arm
        {0, -0.4f, 0},            // 9 left hand
        {0.2301f, -0.48f, -0.1412f},   // 10 right leg
        {0.12f, -0.52f, 0.15f},        // 11 right boot
        {-0.2301f, -0.48f, -0.1412f},  // 12 left leg
        {-0.12f, -0.52f, 0.15f},       // 13 left boot
    },
    6,
    0,
    4,
    {{0.7335f, 0.0631f, -0.9083f},
     {0.3698f, -0.3751f, -1.0596f},
     {0.3808f, 0.0069f, -1.2177f},
     {-0.7335f, 0.0631f, -0.9083f},
     {-0.3698f, -0.3751f, -1.0596f},
     {-0.3808f, 0.0069f, -1.2177f}},
    {{-0.1048f, -0.4049f, -0.0771f, 0.905f},
     {-0.05f, -0.3f, -0.04f, 0.9514f},
     {-0.15f, -0.2f, -0.06f, 0.9664f},
     {0.1048f, -0.4049f, -0.0771f, -0.905f},
     {0.05f, -0.3f, -0.04f, -0.9514f},
     {0.15f, -0.2f, -0.06f, -0.9664f}},
    0,
    1,
    {{"bacc-emblem.X", 4, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    5,
    {
        {KIT_MESH_SPECIAL, 0, "bacc-special.X", KIT_NO_COLOR_KEY, 0.1f, 4, {0, 80.526f, 34.737f}, 1,
         {-0.51f, 0, 0, 0.86f}},
        {KIT_MESH_MAIN, 0, "bacc-plazma.X", KIT_NO_COLOR_KEY, 1.5f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "bacc-missile-1.x", KIT_BLACK_KEY, 0.02f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 1, "bacc-missile-2.x", KIT_BLACK_KEY, 0.02f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 2, "bacc-fire.x", KIT_NO_COLOR_KEY, 0.5f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
