// Robots for the weapon tests: g_Robots entries with plain parts standing in a row (part k at a
// known point, axes along the world's), tuning filled by the test, and an arena that is empty or
// holds hand-made walls. Everything the tests touch is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "platform/os/clock.h"
#include "robot/battle_stats.h"
#include "robot/computer_player.h"
#include "robot/robot.h"
#include "tests/weapons/battle_effect_scene.h"

class WeaponTest : public BattleEffectScene {
protected:
    void SetUp() override;
    void TearDown() override;

    // Robot in slot s as a kind, standing at p facing +Z: part k at p + PartOffset(k).
    Robot& MakeRobot(short s, short kind, D3DXVECTOR3 p = D3DXVECTOR3(0, 0, 0));
    static D3DXVECTOR3 PartOffset(short k);
    // A quad of the arena, its front seen with the corners clockwise.
    void AddQuad(const D3DXVECTOR3 (&corners)[4]);
    // A square wall across the Z axis at z, facing -Z, side 2 h, centred on (x, y).
    void AddWall(float x, float y, float z, float h);
    // A square wall across the X axis at x, facing -X, side 2 h, centred on (y, z).
    void AddSideWall(float x, float y, float z, float h);
    // A floor facing up at height y, side 2 h, centred on (x, z).
    void AddFloor(float x, float y, float z, float h);
    // Robot a locks onto robot b.
    static void Lock(Robot& a, short target) { a.lockTarget = target; }
    static int LiveCount(const ShotTable& t);

    AiState savedAi[ROBOT_COUNT];
    BattleStats savedStats[PLAYER_SLOT_COUNT];
    ManualClock clock{100000};
    short walls = 0;
};
