// maika's build: one rigid mesh, a small flying robot lying along its nose (+Y in the mesh, its top
// toward -Z) that the robot setup turns upright, two jets at its tail, an emblem plate on a wing and
// the vulcan, missile, flame, option and chain meshes. Read by maika's kit and by the asset
// generator.
#pragma once

#include "kits/kit_table.h"

// Every motion of maika is the identity pose of its one part; they are timers on the arm channel.
#define MAIKA_REST_MOTION 40

inline constexpr KitPartTable kMaikaParts = {
    "maika",
    "mesh\\Maika",
    0.025f,
    0.02f,
    1,
    {"maika.X"},
    {KIT_NO_PARENT},
    // Every role but the blades and shields is the one part.
    {0, 0, 0, 0, 0, 0, 0, 0, KIT_NO_ROLE, KIT_NO_ROLE, KIT_NO_ROLE, KIT_NO_ROLE, 0, 0},
    {0, 0, 0, 0},
    {1, 0, 0, 0},
    0,
    0,
    {{0, 0, 0}},  // the part stays at the body node's origin
    2,
    0,
    0,
    {{0.18f, -0.95f, -0.05f},
     {-0.18f, -0.95f, -0.05f}},
    // Both a quarter turn about x, so the flames leave backwards along the lying mesh.
    {{-0.706824f, 0, 0, 0.707388f},
     {0.706824f, 0, 0, -0.707388f}},
    -1,  // no shield
    1,
    {{"maika-emblem.X", 0, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    6,
    {
        {KIT_MESH_MAIN, 0, "maika-vulcan.X", KIT_BLACK_KEY, 0.2f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "maika-missile.x", KIT_BLACK_KEY, 0.02f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 1, "maika-fire.x", KIT_NO_COLOR_KEY, 0.5f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "maika-option.x", KIT_BLACK_KEY, 0.3f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 1, "maika-chain.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 2, "maika-chain-f.x", KIT_BLACK_KEY, 1.0f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
