// A computer zeph against a computer bacc, headless, to the battle's end: it fires its laser and
// missiles through its kit, changes into flight form and back, hits, and nothing of either robot
// turns to NaN.
#include <gtest/gtest.h>

#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

TEST_F(BattleStage, AComputerZephFightsAComputerBaccToTheEnd) {
    int flownFrames = 0, landings = 0;
    bool mainFired = false, subFired = false, finite = true;
    for (short arena : {0, 5, 12}) {
        SCOPED_TRACE(arena);
        BattlePlan plan;
        plan.seed = 7;
        plan.arena = arena;
        plan.kinds = {ROBOT_KIND_ZEPH, ROBOT_KIND_BACC};
        bool wasFlying = false;
        const BattleOutcome o = runner->Run(plan, [&](int) {
            Robot& z = g_Robots[0];
            if (z.state != ROBOT_STATE_ACTIVE) return;
            const bool flying = z.InFlightForm();
            flownFrames += flying;
            landings += wasFlying && !flying;
            wasFlying = flying;
            for (short s = 0; s < 2; ++s) {
                D3DXVECTOR3 p;
                g_Robots[s].headingNode.GetWorldPosition(&p);
                finite &= FinitePoint(p);
            }
            for (int i = 0; i < z.partCount; ++i) finite &= FiniteNode(z.partNodes[i]);
            for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
                mainFired |= z.mainShots.live[i] != 0;
                subFired |= z.subShots.live[i] != 0;
            }
        });
        ASSERT_TRUE(o.ended) << DescribeOutcome(o);
        EXPECT_TRUE(o.winner == WINNER_RED || o.winner == WINNER_BLUE) << DescribeOutcome(o);
        EXPECT_GT(g_BattleStats[0].shots, 0u);
    }
    EXPECT_TRUE(finite);
    EXPECT_TRUE(mainFired);
    EXPECT_TRUE(subFired);
    EXPECT_GT(flownFrames, 0) << "the computer takes zeph into flight form";
    EXPECT_GT(landings, 0) << "and out of it again";
}

}  // namespace
