// Computer shira robots in whole headless battles, run by their own controller: against a computer
// bacc in a ground and a space arena, and against each other under the all-shira rule. They fire all
// three weapons (no mines in the all-shira rule), the gun points at the locked target, the hover
// flame burns, and nothing of the tanks turns to NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "kits/shira_parts.h"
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

}  // namespace
