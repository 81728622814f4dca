// Whole battles of every kind in the kind table against a computer bacc through the headless runner,
// one row each, and rows of their own for what a kind does that others do not: the weapons and
// motions it shows, its flight form, its second mode, its swords alone under the melee-only rule,
// shira's gun on its target and its hover flame. Every row watches the same things each frame: the
// robots in the arena and finite, down to their live shots.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "kits/shira_parts.h"
#include "kits/tarta_parts.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"

namespace {

const char* const kKindNames[ROBOT_KIND_COUNT] = {"philo", "tarta", "cerbe", "icarus", "giga", "zeph", "bacc",
                                                  "masa",  "kaede", "gyges", "maika",  "shira", "joker"};

// What the watched robots (slot 0, and every other slot of the row's kind) did over a row's battles.
struct Seen {
    std::string fault;  // the first robot out of the arena or not finite
    int activeFrames = 0;
    // Frames with a live shot in the table.
    int mainFrames = 0, subFrames = 0, optionFrames = 0, bladeFrames = 0;
    std::set<short> torsoMotions, rightArmMotions;
    int flownFrames = 0, landings = 0;
    int secondModeFrames = 0;
    // Slot 0's fewest shots and hits in one of the row's battles.
    uint32_t fewestShots = UINT32_MAX, fewestHits = UINT32_MAX;
    // What a kind's own watch counts.
    std::map<std::string, int> tally;
    // Per slot: in flight form, and the torso action, in the frame before.
    bool wasFlying[ROBOT_COUNT] = {};
    short lastTorsoAction[ROBOT_COUNT] = {};
};

enum Ending : short {
    MAY_REACH_THE_CAP,   // ends by potential, or runs to the frame cap
    ENDS_BY_POTENTIAL,   // before the cap, into the result scene
    ENDS_WITH_A_WINNER,  // and one team is left
};

struct KindBattle {
    const char* name;
    short kind;
    unsigned seed;
    short rule;
    std::vector<short> arenas;
    Ending ending;
    // The kind's own look at one of its robots in each frame it is present, and its checks at the end.
    void (*watch)(short slot, Seen& seen);
    void (*check)(const Seen& seen);
    short enemy = ROBOT_KIND_BACC;
};

bool Showed(const std::set<short>& motions, short first, short last) {
    auto m = motions.lower_bound(first);
    return m != motions.end() && *m <= last;
}

// What a kind's own watch counted under the name, 0 when it never counted it.
int Tally(const Seen& s, const char* name) {
    auto t = s.tally.find(name);
    return t == s.tally.end() ? 0 : t->second;
}

int LiveShots(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i] != 0;
    return n;
}

void Look(const KindBattle& b, short s, Seen& w) {
    Robot& r = g_Robots[s];
    if (r.state == ROBOT_STATE_ABSENT) return;
    if (b.watch) b.watch(s, w);
    w.lastTorsoAction[s] = r.channelAction[MOTION_CHANNEL_TORSO];
    w.mainFrames += LiveShots(r.mainShots) > 0;
    w.subFrames += LiveShots(r.subShots) > 0;
    w.optionFrames += LiveShots(r.optionShots) > 0;
    w.bladeFrames += LiveShots(r.bladeShots) > 0;
    if (r.state != ROBOT_STATE_ACTIVE) return;
    ++w.activeFrames;
    w.torsoMotions.insert(r.channelMotion[MOTION_CHANNEL_TORSO]);
    w.rightArmMotions.insert(r.channelMotion[MOTION_CHANNEL_RIGHT_ARM]);
    const bool flying = r.InFlightForm();
    w.flownFrames += flying;
    w.landings += w.wasFlying[s] && !flying;
    w.wasFlying[s] = flying;
    w.secondModeFrames += r.specialState != 0;
}

class KindBattles : public BattleStage, public ::testing::WithParamInterface<KindBattle> {};

}  // namespace

// Each of the row's battles ends as the row says, both robots fought, and nothing left the arena or
// stopped being a number; then the kind's own checks.
TEST_P(KindBattles, FightToTheEndAsTheRowSays) {
    const KindBattle& b = GetParam();
    Seen seen;
    for (short arena : b.arenas) {
        SCOPED_TRACE("arena " + std::to_string(arena));
        BattlePlan plan;
        plan.seed = b.seed;
        plan.arena = arena;
        plan.rule = b.rule;
        plan.kinds = {b.kind, b.enemy};
        std::fill(std::begin(seen.wasFlying), std::end(seen.wasFlying), false);
        std::fill(std::begin(seen.lastTorsoAction), std::end(seen.lastTorsoAction), 0);
        const BattleOutcome o = runner->Run(plan, [&](int frame) {
            if (seen.fault.empty()) seen.fault = RobotsInBoundsAndFinite(frame);
            for (short s = 0; s < (short)plan.kinds.size(); ++s)
                if (s == 0 || plan.kinds[s] == b.kind) Look(b, s, seen);
        });
        EXPECT_EQ(seen.fault, "");
        if (b.ending == MAY_REACH_THE_CAP) {
            EXPECT_TRUE(o.ended || o.frames == plan.frameCap) << DescribeOutcome(o);
        } else {
            ASSERT_TRUE(o.ended) << DescribeOutcome(o);
            EXPECT_LT(o.frames, plan.frameCap);
        }
        if (o.ended) {
            EXPECT_TRUE(o.reachedResult);
        }
        if (b.ending == ENDS_WITH_A_WINNER) {
            EXPECT_TRUE(o.winner == WINNER_RED || o.winner == WINNER_BLUE) << DescribeOutcome(o);
        }
        // Both fought: each landed something on the other.
        EXPECT_GT(g_BattleStats[0].shots + g_BattleStats[0].hits, 0u);
        EXPECT_GT(g_BattleStats[0].hits + g_BattleStats[1].hits, 0u) << DescribeOutcome(o);
        seen.fewestShots = std::min(seen.fewestShots, g_BattleStats[0].shots);
        seen.fewestHits = std::min(seen.fewestHits, g_BattleStats[0].hits);
    }
    if (b.check) b.check(seen);
}

// Every kind in the kind table, under the leader rule, for as long as five minutes of battle
// (RUNNER_DEFAULT_FRAME_CAP); a kind entered later joins by itself.
std::vector<KindBattle> EveryKindRows() {
    std::vector<KindBattle> rows;
    for (short kind : AvailableKinds())
        rows.push_back({kKindNames[kind], kind, 21u + (unsigned)kind, 1, {0}, MAY_REACH_THE_CAP, nullptr, nullptr});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(KindTable, KindBattles, ::testing::ValuesIn(EveryKindRows()),
                         [](const ::testing::TestParamInfo<KindBattle>& info) { return std::string(info.param.name); });

namespace {

void KaedeUsesEverything(const Seen& s) {
    EXPECT_TRUE(Showed(s.torsoMotions, 5, 5) || Showed(s.torsoMotions, 9, 9)) << "kaede fired";
    EXPECT_TRUE(Showed(s.torsoMotions, 11, 30)) << "kaede struck";
    EXPECT_TRUE(Showed(s.torsoMotions, 40, 40)) << "kaede vanished";
    EXPECT_GT(s.fewestHits, 0u);
}

void KaedeStrikesWithoutFiring(const Seen& s) {
    EXPECT_EQ(s.mainFrames + s.subFrames, 0) << "no fire shot and no throw without stock";
    EXPECT_TRUE(Showed(s.torsoMotions, 11, 30));
}

// Maika flies the whole battle in flight form.
void MaikaFliesAndFires(const Seen& s) {
    EXPECT_EQ(s.flownFrames, s.activeFrames);
    EXPECT_GT(s.mainFrames, 0);
    EXPECT_GT(s.subFrames, 0);
    EXPECT_GT(s.fewestShots, 0u);
    EXPECT_GT(s.fewestHits, 0u) << "maika hits its enemy";
}

void MasaFiresAndTurnsToItsSecondMode(const Seen& s) {
    EXPECT_GT(s.mainFrames + s.subFrames + s.optionFrames, 0) << "masa fired nothing";
    EXPECT_GT(s.secondModeFrames, 0) << "a long fight takes it below 800 armour";
}

void MasaUsesItsSwordsAlone(const Seen& s) {
    EXPECT_EQ(s.mainFrames + s.subFrames + s.optionFrames, 0) << "no stocks in the melee rule";
    EXPECT_TRUE(Showed(s.torsoMotions, 23, 34) || s.bladeFrames > 0) << "the swords were used";
}

// Each of tarta's modes shows its own meshes on the seven parts; in the melee-only rule no laser
// leaves its gun.
void TartaWatch(short slot, Seen& s) {
    const Robot& t = g_Robots[slot];
    const Mesh* lumbar = t.partNodes[TARTA_LUMBAR].mesh;
    if (lumbar != &t.partMeshes[t.specialState ? TARTA_PART_COUNT : TARTA_LUMBAR]) ++s.tally["wrong meshes"];
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) s.tally["lasers"] += t.mainShots.live[i] && t.mainShots.state[i] == 0;
}

void TartaFiresThrowsAndStrikes(const Seen& s) {
    EXPECT_EQ(Tally(s, "wrong meshes"), 0);
    EXPECT_TRUE(Showed(s.rightArmMotions, 5, 5) || Showed(s.torsoMotions, 8, 9)) << "tarta fired";
    EXPECT_TRUE(Showed(s.torsoMotions, 11, 28)) << "tarta struck";
    EXPECT_GT(s.fewestHits, 0u);
}

void TartaUsesItsSwordAndItsHorns(const Seen& s) {
    EXPECT_EQ(Tally(s, "wrong meshes"), 0);
    EXPECT_EQ(Tally(s, "lasers"), 0) << "no laser without stock";
    EXPECT_EQ(s.optionFrames, 0) << "no rocket without stock";
    EXPECT_TRUE(Showed(s.torsoMotions, 11, 28));
}

// Zeph changes into flight form and back.
void ZephFliesAndLands(const Seen& s) {
    EXPECT_GT(s.mainFrames, 0);
    EXPECT_GT(s.subFrames, 0);
    EXPECT_GT(s.fewestShots, 0u);
    EXPECT_GT(s.flownFrames, 0) << "the computer takes zeph into flight form";
    EXPECT_GT(s.landings, 0) << "and out of it again";
}

// Where shira's gun points while it is locked on, its flame on the ground, and how far its hull leans.
void ShiraWatch(short slot, Seen& w) {
    Robot& r = g_Robots[slot];
    if (r.state != ROBOT_STATE_ACTIVE) return;
    const short t = r.lockTarget;
    if (t >= 0 && t < ROBOT_COUNT && g_Robots[t].state == ROBOT_STATE_ACTIVE && !r.lockOnSubTargets) {
        ++w.tally["locked"];
        D3DXVECTOR3 from, to, gun;
        r.partNodes[SHIRA_TURRET].GetWorldPosition(&from);
        g_Robots[t].partNodes[g_Robots[t].partRole[PART_ROLE_ROOT]].GetWorldPosition(&to);
        D3DXVECTOR3 d = to - from;
        D3DXVec3Normalize(&d, &d);
        r.partNodes[SHIRA_GUN].GetWorldAxisZ(&gun);
        D3DXVec3Normalize(&gun, &gun);
        if (D3DXVec3Dot(&d, &gun) > std::cos(15.0f * 0.017453293f)) ++w.tally["gun on target"];
    }
    // The flame is out while the tank lies or lands, and in the frame such an action ends.
    const short torso = r.channelAction[MOTION_CHANNEL_TORSO], last = w.lastTorsoAction[slot];
    const bool engineOut = torso == ROBOT_ACTION_KNOCKED_DOWN || torso == ROBOT_ACTION_LAND ||
                           last == ROBOT_ACTION_KNOCKED_DOWN || last == ROBOT_ACTION_LAND;
    if (g_GameState.spaceArena != 1 && r.airState == 0 && !engineOut) {
        ++w.tally["ground"];
        w.tally["flame lit"] += r.flameSize > 0.0f && r.flameSize <= 0.3f;
        w.tally["flame full"] += r.flameSize == 0.3f;
        const D3DXMATRIX& m = r.bodyNode.local;
        const float up = m._22 / std::sqrt(m._21 * m._21 + m._22 * m._22 + m._23 * m._23);
        w.tally["leaning over 10 degrees"] += std::acos(std::fmin(1.0f, up)) / 0.017453293f > 10.0f;
    }
}

// Shira fires its vulcans and its cannon, points its gun at its target most of the time it is
// locked on, and on the ground its engine always runs; it has to grow back after a landing or a fall.
void ShiraAimsAndFires(const Seen& s) {
    EXPECT_GT(s.fewestShots, 0u);
    EXPECT_GT(s.mainFrames, 0);
    EXPECT_GT(s.subFrames, 0);
    ASSERT_GT(Tally(s, "locked"), 0);
    EXPECT_GT(Tally(s, "gun on target"), Tally(s, "locked") * 3 / 4) << "the gun points at the target";
    EXPECT_EQ(Tally(s, "flame lit"), Tally(s, "ground"));
    EXPECT_GE(Tally(s, "flame full"), Tally(s, "ground") * 3 / 4);
}

void ShiraLaysMines(const Seen& s) {
    ShiraAimsAndFires(s);
    EXPECT_GT(s.optionFrames, 0);
}

void ShiraLeansOnTheDunes(const Seen& s) {
    ShiraLaysMines(s);
    EXPECT_GT(Tally(s, "leaning over 10 degrees"), 0) << "the hull leans on the slopes";
}

void ShiraLaysNoMines(const Seen& s) {
    ShiraAimsAndFires(s);
    EXPECT_EQ(s.optionFrames, 0) << "no mines in the all-shira rule";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    OwnWays, KindBattles,
    ::testing::Values(
        KindBattle{"KaedeFiresStrikesAndVanishes", ROBOT_KIND_KAEDE, 3, 0, {0}, ENDS_BY_POTENTIAL, nullptr,
                   KaedeUsesEverything},
        KindBattle{"KaedeUnderTheMeleeOnlyRule", ROBOT_KIND_KAEDE, 5, 2, {0}, MAY_REACH_THE_CAP, nullptr,
                   KaedeStrikesWithoutFiring},
        KindBattle{"MaikaInGroundWaterAndSpace", ROBOT_KIND_MAIKA, 11, 0, {0, 5, 12}, ENDS_WITH_A_WINNER, nullptr,
                   MaikaFliesAndFires},
        KindBattle{"MasaFiresAndTurnsToItsSecondMode", ROBOT_KIND_MASA, 3, 0, {0}, ENDS_BY_POTENTIAL, nullptr,
                   MasaFiresAndTurnsToItsSecondMode},
        KindBattle{"MasaUnderTheMeleeOnlyRule", ROBOT_KIND_MASA, 5, 2, {0}, ENDS_BY_POTENTIAL, nullptr,
                   MasaUsesItsSwordsAlone},
        KindBattle{"TartaFiresThrowsAndStrikes", ROBOT_KIND_TARTA, 7, 0, {0}, ENDS_BY_POTENTIAL, TartaWatch,
                   TartaFiresThrowsAndStrikes},
        KindBattle{"TartaUnderTheMeleeOnlyRule", ROBOT_KIND_TARTA, 11, 2, {0}, MAY_REACH_THE_CAP, TartaWatch,
                   TartaUsesItsSwordAndItsHorns},
        KindBattle{"ZephInGroundWaterAndSpace", ROBOT_KIND_ZEPH, 9, 0, {0, 5, 12}, ENDS_WITH_A_WINNER, nullptr,
                   ZephFliesAndLands},
        KindBattle{"ShiraInTheTrainingRoom", ROBOT_KIND_SHIRA, 5, 1, {0}, ENDS_WITH_A_WINNER, ShiraWatch,
                   ShiraLaysMines},
        KindBattle{"ShiraOnTheDunes", ROBOT_KIND_SHIRA, 6, 1, {7}, ENDS_WITH_A_WINNER, ShiraWatch, ShiraLeansOnTheDunes},
        KindBattle{"ShiraInSpace", ROBOT_KIND_SHIRA, 8, 1, {12}, ENDS_WITH_A_WINNER, ShiraWatch, ShiraLaysMines},
        KindBattle{"ShiraUnderTheAllShiraRule", ROBOT_KIND_SHIRA, 9, 3, {0}, ENDS_WITH_A_WINNER, ShiraWatch,
                   ShiraLaysNoMines, ROBOT_KIND_SHIRA}),
    [](const ::testing::TestParamInfo<KindBattle>& info) { return std::string(info.param.name); });
