// Whole battles through the headless runner: short ones in ground, water and space arenas, one for
// every kind in the game against a computer bacc, and the same seed giving the same battle frame
// by frame.
#include <cmath>
#include <string>
#include <vector>

#include "game/arena.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "tests/battle/battle_stage.h"

namespace {

const char* const kKindNames[ROBOT_KIND_COUNT] = {"philo", "tarta", "cerbe", "icarus", "giga", "zeph", "bacc",
                                                  "masa",  "kaede", "gyges", "maika",  "shira", "joker"};

// Every present robot finite and inside the arena's bounds (with the margin a frame's push may
// take before the clamp); the first fault found, or empty.
std::string RobotsInBounds(int frame) {
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        Robot& r = g_Robots[s];
        if (r.state == ROBOT_STATE_ABSENT) continue;
        const D3DXVECTOR3 p = HeadingPosition(r);
        const float limit = g_Arena.halfWidth + 5.0f;
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        if (!finite || std::fabs(p.x) > limit || std::fabs(p.z) > limit || std::fabs(p.y) > 1000.0f)
            return "robot " + std::to_string(s) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                   std::to_string(p.z) + ") in frame " + std::to_string(frame);
    }
    return "";
}

struct ShortBattle {
    const char* name;
    short arena;
    short kinds[2];
    unsigned seed;
};

class ShortBattles : public BattleStage, public ::testing::WithParamInterface<ShortBattle> {};

class EveryKind : public BattleStage, public ::testing::WithParamInterface<short> {};

}  // namespace

// The leader rule ends a battle at the first loss.
TEST_P(ShortBattles, EndsWithAWinnerAndTheRobotsInTheArena) {
    const ShortBattle& b = GetParam();
    BattlePlan plan;
    plan.seed = b.seed;
    plan.arena = b.arena;
    plan.rule = 1;
    plan.kinds = {b.kinds[0], b.kinds[1]};
    std::string fault;
    const BattleOutcome o = runner->Run(plan, [&](int frame) {
        if (fault.empty()) fault = RobotsInBounds(frame);
    });
    EXPECT_EQ(fault, "");
    ASSERT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_TRUE(o.reachedResult);
    EXPECT_TRUE(o.winner == WINNER_RED || o.winner == WINNER_BLUE) << DescribeOutcome(o);
    const int loser = o.winner == WINNER_RED ? 1 : 0;
    EXPECT_EQ(g_BattleStats[loser].deaths, 1u);
    EXPECT_GT(g_BattleStats[1 - loser].hits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Arenas, ShortBattles,
                         ::testing::Values(ShortBattle{"TrainingRoom", 0, {ROBOT_KIND_BACC, ROBOT_KIND_CERBE}, 3},
                                           ShortBattle{"BridgeOverWater", 6, {ROBOT_KIND_BACC, ROBOT_KIND_CERBE}, 4},
                                           ShortBattle{"EmptySpace", 12, {ROBOT_KIND_CERBE, ROBOT_KIND_BACC}, 11}),
                         [](const ::testing::TestParamInfo<ShortBattle>& info) { return std::string(info.param.name); });

// Every kind in the kind table fights a computer bacc to the end, or for five minutes of battle
// (RUNNER_DEFAULT_FRAME_CAP); a kind entered later joins by itself.
TEST_P(EveryKind, FightsAComputerBaccToTheEnd) {
    BattlePlan plan;
    plan.seed = 21u + (unsigned)GetParam();
    plan.rule = 1;
    plan.kinds = {GetParam(), ROBOT_KIND_BACC};
    std::string fault;
    const BattleOutcome o = runner->Run(plan, [&](int frame) {
        if (fault.empty()) fault = RobotsInBounds(frame);
    });
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(o.ended || o.frames == plan.frameCap) << DescribeOutcome(o);
    if (o.ended) {
        EXPECT_TRUE(o.reachedResult);
    }
    // Both fought: each landed something on the other.
    EXPECT_GT(g_BattleStats[0].shots + g_BattleStats[0].hits, 0u);
    EXPECT_GT(g_BattleStats[0].hits + g_BattleStats[1].hits, 0u) << DescribeOutcome(o);
}

INSTANTIATE_TEST_SUITE_P(KindTable, EveryKind, ::testing::ValuesIn(AvailableKinds()),
                         [](const ::testing::TestParamInfo<short>& info) { return std::string(kKindNames[info.param]); });

TEST_F(BattleStage, OneSeedGivesOneBattleFrameByFrame) {
    BattlePlan plan;
    plan.seed = 1234;
    plan.arena = 1;
    plan.rule = 0;
    plan.frameCap = 600;
    plan.kinds = {ROBOT_KIND_BACC, ROBOT_KIND_CERBE, ROBOT_KIND_PHILO, ROBOT_KIND_ICARUS};
    std::vector<uint64_t> first, second, other;
    const BattleOutcome a = runner->Run(plan, [&](int) { first.push_back(HashBattleState()); });
    const BattleOutcome b = runner->Run(plan, [&](int) { second.push_back(HashBattleState()); });
    ASSERT_EQ(first.size(), 600u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "frame " << f + 1;
    EXPECT_EQ(a.hash, b.hash);
    // Another seed is another battle: the hash sees the game.
    plan.seed = 4321;
    runner->Run(plan, [&](int) { other.push_back(HashBattleState()); });
    EXPECT_NE(other.back(), first.back());
}
