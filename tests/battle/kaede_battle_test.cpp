// A whole battle of a computer kaede against a computer bacc through the headless runner: it ends
// by potential without a crash or a position that is not a number, and kaede uses its weapons, its
// chains and its vanish on the way.
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

TEST_F(BattleStage, AComputerKaedeFightsAComputerBaccToTheEnd) {
    BattlePlan plan;
    plan.seed = 3;
    plan.kinds = {ROBOT_KIND_KAEDE, ROBOT_KIND_BACC};
    int notFinite = 0, burst = 0, thrown = 0, chains = 0, vanish = 0;
    const BattleOutcome o = runner->Run(plan, [&](int) {
        notFinite += NotFinitePlaces();
        const Robot& k = g_Robots[0];
        short m = k.channelMotion[0];
        burst += m == 5;
        thrown += m == 9;
        chains += m >= 11 && m <= 30;
        vanish += m == 40;
    });
    ASSERT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_LT(o.frames, plan.frameCap);
    EXPECT_EQ(notFinite, 0);
    EXPECT_GT(burst + thrown, 0) << "kaede fired";
    EXPECT_GT(chains, 0) << "kaede struck";
    EXPECT_GT(vanish, 0) << "kaede vanished";
    EXPECT_GT(g_BattleStats[0].hits, 0u);
}

TEST_F(BattleStage, UnderTheMeleeOnlyRuleAComputerKaedeFightsWithItsSwordsAndItsVanishOnly) {
    BattlePlan plan;
    plan.seed = 5;
    plan.rule = 2;
    plan.kinds = {ROBOT_KIND_KAEDE, ROBOT_KIND_BACC};
    int notFinite = 0, fired = 0, chains = 0;
    const BattleOutcome o = runner->Run(plan, [&](int) {
        const Robot& k = g_Robots[0];
        if (k.state == ROBOT_STATE_ABSENT) return;
        for (int i = 0; i < SHOTS_PER_SLOT; ++i) fired += k.mainShots.live[i] + k.subShots.live[i];
        short m = k.channelMotion[0];
        chains += m >= 11 && m <= 30;
        D3DXVECTOR3 p;
        k.headingNode.GetLocalPosition(&p);
        if (!FinitePoint(p)) ++notFinite;
    });
    EXPECT_NE(o.frames, 0) << DescribeOutcome(o);
    EXPECT_EQ(notFinite, 0);
    EXPECT_EQ(fired, 0) << "no fire shot and no throw without stock";
    EXPECT_GT(chains, 0);
}

}  // namespace
