// shira's build: a small hover tank of three rigid parts (hull, turret, gun), four downward
// thrusters under the hull, an emblem plate on the hull and the vulcan, missile, exhaust and mine
// meshes. Read by shira's kit and by the asset generator.
#pragma once

#include "kits/kit_table.h"

#define SHIRA_HULL 0
#define SHIRA_TURRET 1
#define SHIRA_GUN 2

// The mine row of the table is the red team's; the blue team lays this one instead.
#define SHIRA_OPTION_MINE_ROW 3
#define SHIRA_BLUE_MINE "shira-mine-b.x"

inline constexpr KitPartTable kShiraParts = {
    "shira",
    "mesh\\shira",
    0.023f,
    0.001f,  // the thrusters start tiny; the controller's flame sets their size
    3,
    {"shira-low.X", "shira-middle.X", "shira-high.X"},
    {KIT_NO_PARENT, SHIRA_HULL, SHIRA_TURRET},
    // The hull stands in for every limb; the turret is the body, the gun the head and the gun.
    {SHIRA_HULL, SHIRA_TURRET, SHIRA_GUN, SHIRA_HULL, SHIRA_HULL, SHIRA_HULL, SHIRA_HULL, SHIRA_GUN, KIT_NO_ROLE,
     KIT_NO_ROLE, KIT_NO_ROLE, KIT_NO_ROLE, SHIRA_HULL, SHIRA_HULL},
    {0, 0, 0, 0},
    {3, 0, 0, 0},  // one torso channel moves all three parts
    0,
    0,
    {{0, 0.7f, 0}, {0, 0.04f, -0.12f}, {0, 0.08f, -0.4f}},
    4,
    1,  // the hover flame
    SHIRA_HULL,
    {{0.27f, -0.25f, 0.45f},
     {0.27f, -0.25f, -0.4f},
     {-0.27f, -0.25f, 0.45f},
     {-0.27f, -0.25f, -0.4f}},
    // The flames point straight down the hull.
    {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},
    -1,  // no shield
    1,
    {{"shira-emblem.X", SHIRA_HULL, {0, 0, 0}, 1.0f}, {nullptr, KIT_NO_PARENT, {0, 0, 0}, 0}},
    4,
    {
        {KIT_MESH_MAIN, 0, "shira-vulcan.X", KIT_BLACK_KEY, 0.2f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 0, "shira-missile.x", KIT_BLACK_KEY, 0.02f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_SUB, 1, "shira-fire.x", KIT_NO_COLOR_KEY, 0.5f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
        {KIT_MESH_OPTION, 0, "shira-mine-r.x", KIT_BLACK_KEY, 0.01f, KIT_NO_PARENT, {0, 0, 0}, 0, {0, 0, 0, 1}},
    },
};
