// Whole battles through the headless runner: short ones in ground, water and space arenas, and the
// same seed giving the same battle frame by frame.
#include <string>
#include <vector>

#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

// One parameter set. The two kinds fill slots 0 and 1, which fight for red and blue.
struct ShortBattle {
    const char* name;
    short arena;
    short kinds[2];
    unsigned seed;
};

class ShortBattles : public BattleStage, public ::testing::WithParamInterface<ShortBattle> {};

}  // namespace

// The leader rule ends a battle at the first loss.
TEST_P(ShortBattles, EndsWithAWinnerAndTheRobotsInTheArena) {
    const ShortBattle& b = GetParam();
    BattlePlan plan;
    plan.seed = b.seed;
    plan.arena = b.arena;
    plan.rule = 1;
    plan.kinds = {b.kinds[0], b.kinds[1]};
    // Keeps the first fault only: once it is set, later frames are not checked, so the message
    // names the frame where things went wrong and not its consequences.
    std::string fault;
    const BattleOutcome o = runner->Run(plan, [&](int frame) {
        if (fault.empty()) fault = RobotsInBoundsAndFinite(frame);
    });
    EXPECT_EQ(fault, "");
    // The winner and the counters below mean something only for a battle that ended, so the test
    // stops here otherwise.
    ASSERT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_TRUE(o.reachedResult);
    EXPECT_TRUE(o.winner == WINNER_RED || o.winner == WINNER_BLUE) << DescribeOutcome(o);
    // With one robot a side, the team number is also the slot: if red wins, the loser is slot 1
    // and 1 - loser is slot 0.
    const int loser = o.winner == WINNER_RED ? 1 : 0;
    EXPECT_EQ(g_BattleStats[loser].deaths, 1u);
    EXPECT_GT(g_BattleStats[1 - loser].hits, 0u);
}

// The last argument names each case after its arena. These names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Arenas, ShortBattles,
                         ::testing::Values(ShortBattle{"TrainingRoom", 0, {ROBOT_KIND_BACC, ROBOT_KIND_CERBE}, 3},
                                           ShortBattle{"BridgeOverWater", 6, {ROBOT_KIND_BACC, ROBOT_KIND_CERBE}, 4},
                                           ShortBattle{"EmptySpace", 12, {ROBOT_KIND_CERBE, ROBOT_KIND_BACC}, 11}),
                         [](const ::testing::TestParamInfo<ShortBattle>& info) { return std::string(info.param.name); });

TEST_F(BattleStage, OneSeedGivesOneBattleFrameByFrame) {
    BattlePlan plan;
    plan.seed = 1234;
    plan.arena = 1;
    plan.rule = 0;
    plan.frameCap = 600;
    plan.kinds = {ROBOT_KIND_BACC, ROBOT_KIND_CERBE, ROBOT_KIND_PHILO, ROBOT_KIND_ICARUS};
    // One hash for each frame, so a divergence can be traced to the frame where it starts and not
    // just noticed at the end.
    std::vector<uint64_t> first, second, other;
    const BattleOutcome a = runner->Run(plan, [&](int) { first.push_back(HashBattleState()); });
    const BattleOutcome b = runner->Run(plan, [&](int) { second.push_back(HashBattleState()); });
    // The callback runs once a frame, so 600 entries also show that the battle lasted to its frame
    // cap.
    ASSERT_EQ(first.size(), 600u);
    ASSERT_EQ(second.size(), first.size());
    // Stops at the first frame that differs, since all later ones would probably differ too.
    // Frames are counted from 1, hence f + 1.
    for (size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "frame " << f + 1;
    EXPECT_EQ(a.hash, b.hash);
    // Another seed is another battle: the hash sees the game.
    plan.seed = 4321;
    runner->Run(plan, [&](int) { other.push_back(HashBattleState()); });
    EXPECT_NE(other.back(), first.back());
}
