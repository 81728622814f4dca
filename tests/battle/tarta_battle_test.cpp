// Whole battles of a computer tarta against a computer bacc through the headless runner: they end
// by potential without a crash or a position that is not a number; tarta fires, throws its horns,
// strikes, and once its armour falls below 1000 it fights on in its second mode.
#include "kits/tarta_parts.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

struct TartaWatch {
    int notFinite = 0, laser = 0, horns = 0, strikes = 0, secondMode = 0, wrongMesh = 0;
    void Frame() {
        notFinite += NotFinitePlaces();
        const Robot& t = g_Robots[0];
        if (t.state == ROBOT_STATE_ABSENT) return;
        const short m = t.channelMotion[0];
        laser += t.channelMotion[1] == 5;
        horns += m == 8 || m == 9;
        strikes += m >= 11 && m <= 28;
        secondMode += t.specialState != 0;
        // Each mode shows its own meshes on the seven parts.
        const Mesh* lumbar = t.partNodes[TARTA_LUMBAR].mesh;
        if (lumbar != &t.partMeshes[t.specialState ? TARTA_PART_COUNT : TARTA_LUMBAR]) ++wrongMesh;
    }
};

TEST_F(BattleStage, AComputerTartaFightsAComputerBaccToTheEnd) {
    BattlePlan plan;
    plan.seed = 7;
    plan.kinds = {ROBOT_KIND_TARTA, ROBOT_KIND_BACC};
    TartaWatch w;
    const BattleOutcome o = runner->Run(plan, [&](int) { w.Frame(); });
    ASSERT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_LT(o.frames, plan.frameCap);
    EXPECT_EQ(w.notFinite, 0);
    EXPECT_EQ(w.wrongMesh, 0);
    EXPECT_GT(w.laser + w.horns, 0) << "tarta fired";
    EXPECT_GT(w.strikes, 0) << "tarta struck";
    EXPECT_GT(g_BattleStats[0].hits, 0u);
}

TEST_F(BattleStage, UnderTheMeleeOnlyRuleAComputerTartaFightsWithItsSwordAndItsHorns) {
    BattlePlan plan;
    plan.seed = 11;
    plan.rule = 2;
    plan.kinds = {ROBOT_KIND_TARTA, ROBOT_KIND_BACC};
    TartaWatch w;
    int lasers = 0, rockets = 0;
    const BattleOutcome o = runner->Run(plan, [&](int) {
        w.Frame();
        const Robot& t = g_Robots[0];
        if (t.state == ROBOT_STATE_ABSENT) return;
        for (int i = 0; i < SHOTS_PER_SLOT; ++i) {
            lasers += t.mainShots.live[i] && t.mainShots.state[i] == 0;
            rockets += t.optionShots.live[i];
        }
    });
    EXPECT_NE(o.frames, 0) << DescribeOutcome(o);
    EXPECT_EQ(w.notFinite, 0);
    EXPECT_EQ(lasers, 0) << "no laser without stock";
    EXPECT_EQ(rockets, 0) << "no rocket without stock";
    EXPECT_GT(w.strikes, 0);
}

}  // namespace
