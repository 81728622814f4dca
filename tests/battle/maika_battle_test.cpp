// A computer maika against a computer bacc, headless, to the battle's end: it flies the whole
// battle in flight form, fires its vulcan and missiles through its kit and hits, and nothing of either
// robot turns to NaN.
#include <gtest/gtest.h>

#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

TEST_F(BattleStage, AComputerMaikaFightsAComputerBaccToTheEnd) {
    for (short arena : {0, 5, 12}) {
        SCOPED_TRACE(arena);
        BattlePlan plan;
        plan.seed = 11;
        plan.arena = arena;
        plan.kinds = {ROBOT_KIND_MAIKA, ROBOT_KIND_BACC};
        bool mainFired = false, subFired = false, alwaysFlying = true, finite = true;
        const BattleOutcome o = runner->Run(plan, [&](int) {
            Robot& m = g_Robots[0];
            if (m.state != ROBOT_STATE_ACTIVE) return;
            alwaysFlying &= m.InFlightForm();
            for (short s = 0; s < 2; ++s) {
                D3DXVECTOR3 p;
                g_Robots[s].headingNode.GetWorldPosition(&p);
                finite &= FinitePoint(p);
            }
            for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
                mainFired |= m.mainShots.live[i] != 0;
                subFired |= m.subShots.live[i] != 0;
            }
        });
        ASSERT_TRUE(o.ended) << DescribeOutcome(o);
        EXPECT_TRUE(o.winner == WINNER_RED || o.winner == WINNER_BLUE) << DescribeOutcome(o);
        EXPECT_TRUE(finite);
        EXPECT_TRUE(alwaysFlying);
        EXPECT_TRUE(mainFired);
        EXPECT_TRUE(subFired);
        EXPECT_GT(g_BattleStats[0].shots, 0u);
        EXPECT_GT(g_BattleStats[0].hits, 0u) << "maika hits its enemy";
    }
}

}  // namespace
