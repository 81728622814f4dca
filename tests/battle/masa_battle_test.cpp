// A computer masa fights a computer bacc to the end, in both rules, through the headless battle
// runner: the battle ends by potential, nothing of either robot turns to NaN on the way, and masa
// uses its weapons and swords.
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

// Every part and live shot of the active robots has a place.
bool AllFinite() {
    for (Robot& r : g_Robots) {
        if (r.state != ROBOT_STATE_ACTIVE) continue;
        D3DXVECTOR3 p;
        for (int i = 0; i < r.partCount; ++i)
            if (!FinitePoint(*r.partNodes[i].GetWorldPosition(&p))) return false;
        for (const ShotTable* t : {&r.mainShots, &r.subShots, &r.optionShots, &r.bladeShots})
            for (int i = 0; i < SHOTS_PER_SLOT; ++i)
                if (t->live[i] && !FinitePoint(t->position[i])) return false;
    }
    return true;
}

struct Seen {
    bool finite = true;
    int badFrame = -1;
    bool arrow = false, tornado = false, grenade = false, blade = false, secondChain = false, secondMode = false;
};

void Watch(Seen& s, int frame) {
    if (s.finite && !AllFinite()) s.finite = false, s.badFrame = frame;
    Robot& m = g_Robots[0];
    if (m.state != ROBOT_STATE_ACTIVE) return;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) {
        s.arrow = s.arrow || m.mainShots.live[i];
        s.tornado = s.tornado || m.subShots.live[i];
        s.grenade = s.grenade || m.optionShots.live[i];
        s.blade = s.blade || m.bladeShots.live[i];
    }
    short torso = m.channelMotion[MOTION_CHANNEL_TORSO];
    s.secondChain = s.secondChain || (torso >= 23 && torso <= 34);
    s.secondMode = s.secondMode || m.specialState != 0;
}

TEST_F(BattleStage, AComputerMasaFightsAComputerBaccToTheEnd) {
    BattlePlan plan;
    plan.seed = 3;
    plan.kinds = {ROBOT_KIND_MASA, ROBOT_KIND_BACC};
    Seen seen;
    const BattleOutcome o = runner->Run(plan, [&](int frame) { Watch(seen, frame); });
    EXPECT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_LT(o.frames, plan.frameCap);
    EXPECT_TRUE(seen.finite) << "first at frame " << seen.badFrame;
    EXPECT_TRUE(seen.arrow || seen.tornado || seen.grenade) << "masa fired nothing";
    EXPECT_TRUE(seen.secondMode) << "a long fight takes it below 800 armour";
}

TEST_F(BattleStage, AComputerMasaFightsWithTheSwordsAloneInTheMeleeRule) {
    BattlePlan plan;
    plan.seed = 5;
    plan.rule = 2;
    plan.kinds = {ROBOT_KIND_MASA, ROBOT_KIND_BACC};
    Seen seen;
    const BattleOutcome o = runner->Run(plan, [&](int frame) { Watch(seen, frame); });
    EXPECT_TRUE(o.ended) << DescribeOutcome(o);
    EXPECT_TRUE(seen.finite) << "first at frame " << seen.badFrame;
    EXPECT_FALSE(seen.arrow || seen.tornado || seen.grenade) << "no stocks in the melee rule";
    EXPECT_TRUE(seen.secondChain || seen.blade) << "the swords were used";
}

}  // namespace
