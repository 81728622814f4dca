// Shira tanks in the battle frame, run by their own controller: the player's tank driven by W and the
// mouse under the all-shira rule, and a remote shira's flame and aim on this machine. (Whole battles
// of computer shira tanks are rows of the every-kind battle test.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app.h"
#include "engine/view.h"
#include "game/battle_drivers.h"
#include "game/battle_next_scenes.h"
#include "game/battle_scene.h"
#include "game/game_state.h"
#include "kits/shira_parts.h"
#include "platform/input/dik_codes.h"
#include "platform/input/fake_input.h"
#include "robot/net_interp.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

// Single play of two shira tanks in the training room, the first played at this machine, fought
// up to the battle scene's first frame.
class ShiraFrames : public BattleStage {
protected:
    void StartShiraPair(short rule) {
        Choose(0, rule, {{SLOT_HUMAN, 0, ROBOT_KIND_SHIRA, 1}, {SLOT_COMPUTER, 1, ROBOT_KIND_SHIRA, 1}});
        RunSetup();
        for (int n = 0; g_App.scene == SingleIntroScene && n < 1000; ++n) RunFrame();
        ASSERT_EQ(g_App.scene, BattleScene);
    }
};

TEST_F(ShiraFrames, UnderTheAllShiraRuleThePlayerDrivesByWSADAndTheMouseButtons) {
    StartShiraPair(3);
    Robot& r = g_Robots[0];
    ASSERT_EQ(g_SlotDrivers[0], SLOT_DRIVER_LOCAL);
    // W drives the tank forward along its view.
    runner->Input().keys[DIK_W] = 0x80;
    D3DXVECTOR3 from;
    r.headingNode.GetLocalPosition(&from);
    for (int f = 0; f < 10; ++f) RunFrame();
    runner->Input().keys[DIK_W] = 0;
    D3DXVECTOR3 to, ahead(r.headingNode.local._31, 0, r.headingNode.local._33);
    r.headingNode.GetLocalPosition(&to);
    D3DXVECTOR3 moved = to - from;
    moved.y = 0;
    D3DXVec3Normalize(&ahead, &ahead);
    EXPECT_GT(D3DXVec3Dot(&moved, &ahead), 1.0f);
    // The left button held past its click window fires the vulcans.
    const short stock = r.mainStock;
    runner->Input().mouseButtons[0] = 0x80;
    for (int f = 0; f < 20; ++f) RunFrame();
    runner->Input().mouseButtons[0] = 0;
    EXPECT_LT(r.mainStock, stock);
    EXPECT_GT(g_BattleStats[0].shots, 0u);
}

TEST_F(ShiraFrames, ARemoteShiraBurnsItsFlameAndAimsItsTurretHere) {
    StartShiraPair(0);
    MakeSlotRemote(1);
    ASSERT_EQ(g_SlotDrivers[1], SLOT_DRIVER_REMOTE);
    Robot& r = g_Robots[1];
    // Its peer reports it stands, locked on to the tank across the room, which lies to its left.
    r.headingNode.SetOrientation(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0));
    r.bodyNode.SetOrientation(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0));
    r.lockTarget = 0;
    r.flameSize = 0.0f;
    for (short& a : g_NetInterp[1].pendingAction) a = ROBOT_ACTION_IDLE;
    for (int f = 0; f < 40; ++f) BattleScene();
    EXPECT_FLOAT_EQ(r.flameSize, 0.3f);
    D3DXVECTOR3 from, to, gun;
    r.partNodes[SHIRA_TURRET].GetWorldPosition(&from);
    g_Robots[0].partNodes[g_Robots[0].partRole[PART_ROLE_ROOT]].GetWorldPosition(&to);
    D3DXVECTOR3 d = to - from;
    d.y = 0;
    D3DXVec3Normalize(&d, &d);
    r.partNodes[SHIRA_GUN].GetWorldAxisZ(&gun);
    gun.y = 0;
    D3DXVec3Normalize(&gun, &gun);
    EXPECT_GT(D3DXVec3Dot(&d, &gun), 0.99f) << "the turret has turned to the target";
}

}  // namespace
