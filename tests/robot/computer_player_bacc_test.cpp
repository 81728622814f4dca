// The computer player against the real weapons: a bacc's shot fired at it while locked on enters
// its threat ring, it dodges, and the entry is retired once the shot has ended.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game_state.h"
#include "robot/computer_player.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "tests/robot/camera_ai_fixture.h"
#include "tests/support/robot_fixture.h"

TEST(ComputerPlayerUnderFire, AShotFiredAtItIsDodgedAndForgottenWhenGone) {
    RobotBench bench;
    ASSERT_TRUE(bench.app.started());
    AiState saved[AI_STATE_COUNT];
    memcpy(saved, g_AiStates, sizeof saved);
    ClearAiStates();
    g_GameState.gameLevel = 3;
    ASSERT_TRUE(SetUpBaccPair());
    Robot& computer = g_Robots[0];
    Robot& shooter = g_Robots[1];
    const D3DXVECTOR3 h = HeadingPosition(computer), f = HeadingForward(computer);
    const D3DXVECTOR3 p = h + 20.0f * f;
    shooter.headingNode.SetOrientation(-f, D3DXVECTOR3(0, 1, 0));
    shooter.bodyNode.SetOrientation(-f, D3DXVECTOR3(0, 1, 0));
    MoveRobotTo(1, p);
    short idle[4] = {0, 0, 0, 0};
    computer.Animate(idle, false);
    shooter.Animate(idle, false);
    shooter.lockTarget = 0;

    shooter.FireMainWeapon(false);
    const ThreatList& list = g_AiStates[0].threats;
    ASSERT_GE(list.next, 1);  // one entry per Shot of the trigger
    EXPECT_EQ(list.attacker[0], 1);
    EXPECT_EQ(list.attackSlot[0], ATTACK_SLOT_MAIN);
    ASSERT_TRUE(shooter.mainShots.live[list.shot[0]]);

    InputBits w = 0;
    ComputerPlayerThink(0, &w, false);
    EXPECT_EQ(g_AiStates[0].mode, AI_MODE_STOP);
    EXPECT_EQ(g_AiStates[0].wallTouched, 1);
    EXPECT_EQ(w & (INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT), 0u);

    // Once the shot is gone the entry is retired at the next scan.
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) shooter.mainShots.live[i] = 0;
    g_AiStates[0].mode = AI_MODE_NORMAL;
    ComputerPlayerThink(0, &w, false);
    for (short i = 0; i < list.next; ++i) EXPECT_EQ(list.attackSlot[i], -1) << i;
    memcpy(g_AiStates, saved, sizeof saved);
}
