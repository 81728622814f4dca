// The wreck step of the battle frame and the drawing order it shares with the robots' drawing
// (Robot::AimDashAtTarget, Robot::SetDestroyed, Robot::RunWreckSequence in robot.h).
#pragma once

#include "game/game_state.h"

// Fills order with the slots of the robots present (not absent), farthest from the camera of
// g_ViewMatrix first, an earlier slot first on equal distance; returns their number, the rest of
// order is 0.
short SortRobotsByCameraDistance(short order[PLAYER_SLOT_COUNT]);
// Every battle frame, drawn or not: each destroyed robot's wreck step, farthest first.
void RunWreckSequences();
