// What the network says about the robots another machine drives, and the few session values the
// robot kits read. Plain data of the simulation: zero (no session, one player) until network play
// fills it, so the kits behave as in single play.
#pragma once

#include <cstdint>

#include "game/game_state.h"
#include "platform/render/d3dx_math.h"

struct NetInterp {
    D3DXVECTOR3 targetPosition;     // last accepted MotionSync position
    D3DXQUATERNION targetRotation;  // last MotionSync heading rotation
    float flightRoll;               // last MotionSync flight roll, degrees
    short interpolationFrames;      // frames over which the battle moves the robot to the target
    short pendingAction[4];         // RobotAction per MotionChannel from the last ActionState
    short pendingWeaponSlot;        // attack slot of the last WeaponState, -1 none
    short remoteFlag;               // a kit asks the battle to land the remote robot
};

// Lifetime: battle (cleared by the battle setup, ResetBattleRecord).
extern NetInterp g_NetInterp[PLAYER_SLOT_COUNT];

// The session as the kits see it.
struct NetPlayState {
    uint32_t playerCount;  // players in the session (0 or 1: no other machine)
    uint8_t isHost;        // this machine hosts the session (decides for the computer robots)
    char playerNames[PLAYER_SLOT_COUNT][16];  // the session's player names by slot
    // --- the rest of the session's player table, kept in replay headers ---
    uint32_t playerIds[PLAYER_SLOT_COUNT];  // the session's player ids by slot
    uint32_t localId;
    short localSlot;
    uint32_t hostId;
    short hostSlot;
};

// Lifetime: session (written by network play while a session runs; kept over its battles).
extern NetPlayState g_NetPlayState;

// The record as the battle setup leaves it: nothing pending.
void ClearNetInterp();
