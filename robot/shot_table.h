// The rings of shots inside a robot: one ShotTable per attack slot, 16 Shots each, kept as parallel
// arrays by shot index. The weapons, combat, drawing, the HUD, the computer player and the network
// read and write the same fields by slot, table and index; nothing here is ever allocated.
#pragma once

#include <cstdint>

#include "platform/render/d3dx_math.h"

#define SHOTS_PER_SLOT 16
#define ATTACK_SLOT_COUNT 4

enum AttackSlot : short {
    ATTACK_SLOT_MAIN = 0,
    ATTACK_SLOT_SUB = 1,
    ATTACK_SLOT_OPTION = 2,
    ATTACK_SLOT_BLADE = 3,
};

// What a shot homes on; a shot target's class is its attack slot + 1 (blades cannot be targeted).
enum ShotTargetClass : short {
    SHOT_TARGET_ROBOT = 0,
    SHOT_TARGET_MAIN_SHOT = 1,
    SHOT_TARGET_SUB_SHOT = 2,
    SHOT_TARGET_OPTION_SHOT = 3,
};

struct ShotTarget {
    short robot;        // slot 0-5, -1 none
    short targetClass;  // ShotTargetClass
    short shot;         // index in that robot's table, 0 for a robot target
};

// The one numbering of projectile behaviours for all slots (kinds 4 and 6 are used by no robot).
enum ShotKind : short {
    SHOT_KIND_NONE = 0,
    SHOT_KIND_LASER = 1,
    SHOT_KIND_GROWING_BEAM = 2,
    SHOT_KIND_TARTA_LASER = 3,
    SHOT_KIND_ICARUS_BULLET = 5,
    SHOT_KIND_TARTA_HORN = 7,
    SHOT_KIND_VULCAN = 8,
    SHOT_KIND_CERBE_WALL = 9,
    SHOT_KIND_MISSILE = 10,
    SHOT_KIND_BACC_MISSILES = 11,
    SHOT_KIND_CERBE_FIREBALL = 12,
    SHOT_KIND_GIGA_BAZOOKA = 13,
    SHOT_KIND_BACC_PLASMA = 14,
    SHOT_KIND_ICARUS_LASER = 15,
    SHOT_KIND_BACC_OPTION = 16,
    SHOT_KIND_GIGA_SAW = 17,
    SHOT_KIND_PHILO_OPTION = 18,
    SHOT_KIND_CHAINED_OPTION = 19,
    SHOT_KIND_TARTA_ROCKET = 20,
    SHOT_KIND_JOKER_DAGGER = 21,
    SHOT_KIND_JOKER_SWORD = 22,
    SHOT_KIND_BLADE = 23,
    SHOT_KIND_GYGES_WAVE = 24,
    SHOT_KIND_MASA_TORNADO = 25,
    SHOT_KIND_KAEDE_SUB = 26,
    SHOT_KIND_KAEDE_FIRE = 27,
    SHOT_KIND_MASA_ARROW = 28,
    SHOT_KIND_MASA_GRENADE = 29,
    SHOT_KIND_GYGES_HAMMER = 30,
    SHOT_KIND_GYGES_WALL = 31,
    SHOT_KIND_SHIRA_MINE = 32,
};
#define SHOT_KIND_COUNT 33

// One structure for all four tables: each table reads only the fields its slot carries (the
// comment names them), the others stay at their start values.
struct ShotTable {
    short nextShot;                          // all; 15 wraps to 0
    uint8_t live[SHOTS_PER_SLOT];            // all
    short shotId[SHOTS_PER_SLOT];            // all; statistics id 0-31
    ShotTarget target[SHOTS_PER_SLOT];       // all
    D3DXVECTOR3 position[SHOTS_PER_SLOT];    // all
    D3DXVECTOR3 direction[SHOTS_PER_SLOT];   // all
    D3DXVECTOR3 up[SHOTS_PER_SLOT];          // all
    D3DXVECTOR3 launchPoint[SHOTS_PER_SLOT]; // main, sub
    short frames[SHOTS_PER_SLOT];            // all
    float span[SHOTS_PER_SLOT];              // main, sub
    float beamHitDistance[SHOTS_PER_SLOT];   // main, sub
    D3DXVECTOR3 beamEnd[SHOTS_PER_SLOT];     // main, sub
    short side[SHOTS_PER_SLOT];              // sub, option
    short state[SHOTS_PER_SLOT];             // main, sub
    D3DXVECTOR3 origin[SHOTS_PER_SLOT];      // sub
    short variant[SHOTS_PER_SLOT];           // sub
    uint8_t hitArmed[SHOTS_PER_SLOT];        // main, sub, option
    uint8_t bladeKind[SHOTS_PER_SLOT];       // blade
    short deflectedBy[SHOTS_PER_SLOT];       // all; -1 none
    uint32_t launchTime[SHOTS_PER_SLOT];     // option; timeGetTime at launch
};
