// Robots for the combat tests: g_Robots entries with plain parts and three body spheres stacked
// one above the other, their tuning filled by the test (the kinds need no kit), and everything the
// tests touch put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/os/clock.h"
#include "robot/robot.h"
#include "tests/robot/battle_state_guard.h"
#include "tests/support/effect_scene.h"

class CombatTest : public EffectScene {
protected:
    void SetUp() override;
    void TearDown() override;

    // Robot in slot s, team s % 2, standing at p facing +Z: body sphere k centred at p + (0, 0.5 +
    // 0.6 k, 0) with radius 0.5, part k at p + (0, 1, 0.05 k), 1000 armour and 400 shield.
    Robot& MakeRobot(short s, short kind, D3DXVECTOR3 p = D3DXVECTOR3(0, 0, 0));
    // Turns the robot's body to face the heading in degrees (0 is +Z, 90 is +X).
    static void Face(Robot& r, float degrees);
    // A local hit of damage and reaction from the attacker, along direction.
    static HitRecord Hit(short attacker, D3DXVECTOR3 direction, short damage, short reaction = HIT_REACTION_FLINCH);
    static D3DXVECTOR3 Centre(Robot& r, short k);
    // The robot's attack slot 0-2 fires shots of the kind, with that kind's flags.
    static void Arm(Robot& r, short attackSlot, short kind, short damage, float radius, float length);
    // Shot n of the table live at the point, flying along direction, counted as a new shot.
    static void Launch(Robot& r, ShotTable& t, short n, D3DXVECTOR3 at, D3DXVECTOR3 direction);
    static int LiveCount(const ShotTable& t);

    std::unique_ptr<BattleStateGuard> guard;
    ManualClock clock{100000};
    int16_t savedSparkIndex = 0;
};
