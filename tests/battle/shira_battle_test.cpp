// Shira tanks in the battle frame, run by their own controller: computer shira robots in whole
// headless battles against a computer bacc in a ground and a space arena and against each other under
// the all-shira rule (all three weapons fired, no mines under that rule, the gun on the locked target,
// the hover flame, the hull leaning on dunes, nothing turned to NaN); the player's tank driven by W and
// the mouse under that rule; a remote shira's flame and aim on this machine.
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

int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i] != 0;
    return n;
}

struct Watch {
    bool finite = true;
    int mainShots = 0, subShots = 0, mines = 0;
    int lockedFrames = 0, gunOnTarget = 0;
    int groundFrames = 0, flameLit = 0, flameFull = 0;
    float steepestLean = 0.0f;
    short lastTorso[ROBOT_COUNT] = {};
};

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

// One frame of what slot s shows: its nodes, its shots, where its gun points and its flame.
void Look(short s, Watch& w) {
    Robot& r = g_Robots[s];
    if (r.state != ROBOT_STATE_ACTIVE) return;
    w.finite &= FiniteNode(r.headingNode) && FiniteNode(r.bodyNode);
    for (int i = 0; i < r.partCount; ++i) w.finite &= FiniteNode(r.partNodes[i]);
    w.mainShots += Live(r.mainShots) > 0;
    w.subShots += Live(r.subShots) > 0;
    w.mines += Live(r.optionShots) > 0;
    const short t = r.lockTarget;
    if (t >= 0 && t < ROBOT_COUNT && g_Robots[t].state == ROBOT_STATE_ACTIVE && !r.lockOnSubTargets) {
        ++w.lockedFrames;
        D3DXVECTOR3 from, to, gun;
        r.partNodes[SHIRA_TURRET].GetWorldPosition(&from);
        g_Robots[t].partNodes[g_Robots[t].partRole[PART_ROLE_ROOT]].GetWorldPosition(&to);
        D3DXVECTOR3 d = to - from;
        D3DXVec3Normalize(&d, &d);
        r.partNodes[SHIRA_GUN].GetWorldAxisZ(&gun);
        D3DXVec3Normalize(&gun, &gun);
        if (D3DXVec3Dot(&d, &gun) > std::cos(15.0f * 0.017453293f)) ++w.gunOnTarget;
    }
    // The flame is out while the tank lies or lands, and in the frame such an action ends.
    const short torso = r.channelAction[MOTION_CHANNEL_TORSO], last = w.lastTorso[s];
    w.lastTorso[s] = torso;
    const bool engineOut = torso == ROBOT_ACTION_KNOCKED_DOWN || torso == ROBOT_ACTION_LAND ||
                           last == ROBOT_ACTION_KNOCKED_DOWN || last == ROBOT_ACTION_LAND;
    if (g_GameState.spaceArena != 1 && r.airState == 0 && !engineOut) {
        ++w.groundFrames;
        w.flameLit += r.flameSize > 0.0f && r.flameSize <= 0.3f;
        w.flameFull += r.flameSize == 0.3f;
        const float up = r.bodyNode.local._22 / std::sqrt(r.bodyNode.local._21 * r.bodyNode.local._21 +
                                                          r.bodyNode.local._22 * r.bodyNode.local._22 +
                                                          r.bodyNode.local._23 * r.bodyNode.local._23);
        w.steepestLean = std::fmax(w.steepestLean, std::acos(std::fmin(1.0f, up)) / 0.017453293f);
    }
}

struct ShiraBattle {
    const char* name;
    short arena;
    short rule;
    short kinds[2];
    unsigned seed;
    bool hilly;
};

class ShiraBattles : public BattleStage, public ::testing::WithParamInterface<ShiraBattle> {};

TEST_P(ShiraBattles, FightsToTheEndAimingItsGunAndFiringItsWeapons) {
    const ShiraBattle& b = GetParam();
    BattlePlan plan;
    plan.seed = b.seed;
    plan.arena = b.arena;
    plan.rule = b.rule;
    plan.kinds = {b.kinds[0], b.kinds[1]};
    Watch w;
    const BattleOutcome o = runner->Run(plan, [&](int) {
        Look(0, w);
        if (b.kinds[1] == ROBOT_KIND_SHIRA) Look(1, w);
    });
    ASSERT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_TRUE(o.winner == WINNER_RED || o.winner == WINNER_BLUE) << DescribeOutcome(o);
    EXPECT_TRUE(w.finite);
    EXPECT_GT(g_BattleStats[0].shots, 0u);
    EXPECT_GT(w.mainShots, 0);
    EXPECT_GT(w.subShots, 0);
    if (b.rule == 3) {
        EXPECT_EQ(w.mines, 0) << "no mines in the all-shira rule";
    } else {
        EXPECT_GT(w.mines, 0);
    }
    ASSERT_GT(w.lockedFrames, 0);
    EXPECT_GT(w.gunOnTarget, w.lockedFrames * 3 / 4) << "the gun points at the target most of the time it is locked";
    // On the ground the engine always runs; it has to grow back after a landing or a fall.
    EXPECT_EQ(w.flameLit, w.groundFrames);
    EXPECT_GE(w.flameFull, w.groundFrames * 3 / 4);
    if (b.hilly) {
        EXPECT_GT(w.steepestLean, 10.0f) << "the hull leans on the slopes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Battles, ShiraBattles,
    ::testing::Values(ShiraBattle{"TrainingRoom", 0, 1, {ROBOT_KIND_SHIRA, ROBOT_KIND_BACC}, 5, false},
                      ShiraBattle{"Desert", 7, 1, {ROBOT_KIND_SHIRA, ROBOT_KIND_BACC}, 6, true},
                      ShiraBattle{"EmptySpace", 12, 1, {ROBOT_KIND_SHIRA, ROBOT_KIND_BACC}, 8, false},
                      ShiraBattle{"AllShiraRule", 0, 3, {ROBOT_KIND_SHIRA, ROBOT_KIND_SHIRA}, 9, false}),
    [](const ::testing::TestParamInfo<ShiraBattle>& info) { return std::string(info.param.name); });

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
