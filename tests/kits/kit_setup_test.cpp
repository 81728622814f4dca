// What each kit writes through the shared setup steps: the effect colours (muzzle sprays, launch
// flashes, the first burst and, for the kinds with one, the second burst and the fourth burst's
// spread), and what the melee-only battle rule takes away.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

// Lowest and highest value of each colour channel, compared one by one with the integer bounds in
// ParticleParams.
struct Range {
    int rMin, rMax, gMin, gMax, bMin, bMax;
};

// What one kind's setup should leave in the robot's effects. The flags decide which fields count:
// subMuzzle is read only with hasSubMuzzle, and the second sizes and writesSpread only with
// hasSecondBurst.
struct EffectCase {
    short kind;
    const char* name;
    Range mainMuzzle;
    bool hasSubMuzzle;
    Range subMuzzle;
    ColorRGB mainFlash, subFlash;
    Range burst;
    bool hasSecondBurst;
    float secondSizeMin, secondSizeMax;
    bool writesSpread;  // the fourth burst's spread
};

// Rows are filled by position, so a field added to the struct has to be added at the same place in
// each row. philo has neither a sub muzzle nor a second burst to check, so its empty range and
// zero sizes are fillers that no check reads.
const EffectCase kCases[] = {
    {ROBOT_KIND_BACC, "bacc", {0, 64, 128, 255, 200, 255}, true, {128, 255, 128, 255, 128, 255}, {0, 255, 255},
     {255, 255, 255}, {128, 255, 64, 128, 240, 255}, true, 0.1f, 0.5f, true},
    {ROBOT_KIND_CERBE, "cerbe", {240, 255, 0, 128, 0, 128}, true, {240, 255, 0, 128, 0, 128}, {255, 128, 128},
     {255, 255, 255}, {240, 255, 0, 128, 0, 128}, true, 0.05f, 0.25f, true},
    {ROBOT_KIND_ICARUS, "icarus", {128, 255, 64, 255, 64, 192}, true, {0, 128, 240, 255, 128, 255}, {255, 255, 192},
     {64, 255, 255}, {0, 128, 240, 255, 128, 255}, true, 0.05f, 0.25f, true},
    {ROBOT_KIND_PHILO, "philo", {0, 128, 128, 255, 240, 255}, false, {}, {0, 255, 255}, {0, 255, 255},
     {0, 128, 128, 255, 250, 255}, false, 0, 0, false},
    {ROBOT_KIND_KAEDE, "kaede", {0, 128, 240, 255, 128, 255}, true, {240, 255, 0, 128, 128, 255}, {128, 255, 255},
     {128, 255, 255}, {0, 128, 240, 255, 128, 255}, true, 0.05f, 0.25f, true},
    {ROBOT_KIND_GIGA, "giga", {192, 128, 192, 64, 192, 255}, true, {64, 255, 0, 255, 240, 255}, {255, 255, 255},
     {0, 255, 255}, {64, 128, 0, 64, 240, 255}, true, 0.1f, 0.5f, false},
};

// Reports each bound separately and carries on after a mismatch, so one run shows all the wrong
// channels; what names the effect and the caller's trace names the kind.
void ExpectRange(const ParticleParams& p, const Range& e, const char* what) {
    EXPECT_EQ(p.rMin, e.rMin) << what;
    EXPECT_EQ(p.rMax, e.rMax) << what;
    EXPECT_EQ(p.gMin, e.gMin) << what;
    EXPECT_EQ(p.gMax, e.gMax) << what;
    EXPECT_EQ(p.bMin, e.bMin) << what;
    EXPECT_EQ(p.bMax, e.bMax) << what;
}

void ExpectColour(const ColorRGB& c, const ColorRGB& e, const char* what) {
    EXPECT_EQ(c.r, e.r) << what;
    EXPECT_EQ(c.g, e.g) << what;
    EXPECT_EQ(c.b, e.b) << what;
}

// All kinds are set up in turn on the same robot without a release in between, so each row also
// runs over what the row before it wrote. The order matters most for giga, which follows kaede.
TEST(KitSetupTest, EachKindWritesItsColoursAndBursts) {
    RobotBench bench;
    ASSERT_TRUE(bench.app.started());
    for (const EffectCase& e : kCases) {
        SCOPED_TRACE(e.name);
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, e.kind, false);
        ExpectRange(r.mainMuzzleParams, e.mainMuzzle, "main muzzle");
        if (e.hasSubMuzzle) ExpectRange(r.subMuzzleParams, e.subMuzzle, "sub muzzle");
        ExpectColour(r.mainFlashColour, e.mainFlash, "main flash");
        ExpectColour(r.subFlashColour, e.subFlash, "sub flash");
        ExpectRange(r.burstParams[0], e.burst, "burst");
        if (!e.hasSecondBurst) continue;
        const ParticleParams& c2 = r.burstParams[1];
        // The second burst keeps the first one's colours, so the same expected range serves both.
        // Life, growth and speed are the same for all kinds that have it; only the start sizes
        // come from the row.
        ExpectRange(c2, e.burst, "second burst");
        EXPECT_FLOAT_EQ(c2.lifeMin, 0.5f);
        EXPECT_FLOAT_EQ(c2.lifeMax, 0.7f);
        EXPECT_FLOAT_EQ(c2.sizeMin, e.secondSizeMin);
        EXPECT_FLOAT_EQ(c2.sizeMax, e.secondSizeMax);
        EXPECT_FLOAT_EQ(c2.sizeRateMin, 0.4f);
        EXPECT_FLOAT_EQ(c2.sizeRateMax, 0.6f);
        EXPECT_FLOAT_EQ(c2.speedMin, 50);
        EXPECT_FLOAT_EQ(c2.speedMax, 60);
        // The rest of the second burst is the first's.
        EXPECT_EQ(c2.alphaMin, r.burstParams[0].alphaMin);
        EXPECT_EQ(c2.alphaMax, r.burstParams[0].alphaMax);
        // giga writes no spread of its own and must show 0.15 here although kaede has just set 0.1
        // on the same robot, which proves that setup resets the box first. The other kinds
        // reaching this point narrow it to 0.1 on each side.
        const VelocityBox& v = r.effectBursts[3].velocityBox;
        if (!e.writesSpread) {  // as the reset left it
            EXPECT_FLOAT_EQ(v.minX, -0.15f);
            EXPECT_FLOAT_EQ(v.maxY, 0.15f);
            continue;
        }
        EXPECT_FLOAT_EQ(v.minX, -0.1f);
        EXPECT_FLOAT_EQ(v.maxX, 0.1f);
        EXPECT_FLOAT_EQ(v.minY, -0.1f);
        EXPECT_FLOAT_EQ(v.maxY, 0.1f);
        EXPECT_FLOAT_EQ(v.minZ, -0.1f);
        EXPECT_FLOAT_EQ(v.maxZ, 0.1f);
    }
}

// What the melee-only rule changes for a kind besides the main and sub stocks, which are expected
// to be 0 for every row. A value of -1 stands for no change, so 0 would be a real expectation.
struct MeleeOnlyCase {
    short kind;
    const char* name;
    bool clearsOptions;
    short bladeRange;   // -1: the kind's own
    short optionCap;    // -1: the kind's own unless cleared
    float optionRange;  // -1: the kind's own
};

// For example, giga keeps its option stock but has its live cap set to 2 and its option range to
// 30, while cerbe loses its options and gets a blade range of 12.
const MeleeOnlyCase kMeleeOnlyCases[] = {
    {ROBOT_KIND_BACC, "bacc", false, -1, -1, -1},
    {ROBOT_KIND_CERBE, "cerbe", true, 12, -1, -1},
    {ROBOT_KIND_ICARUS, "icarus", false, 12, -1, -1},
    {ROBOT_KIND_PHILO, "philo", true, 12, -1, -1},
    {ROBOT_KIND_KAEDE, "kaede", false, -1, -1, -1},
    {ROBOT_KIND_GIGA, "giga", false, -1, 2, 30},
};

// Sets each kind up twice on the same robot, first under rule 0 to learn its own values and then
// under rule 2, so the table need not repeat the kind's tuning.
TEST(KitSetupTest, TheMeleeOnlyRuleTakesTheStocksEachKindGivesUp) {
    RobotBench bench;
    ASSERT_TRUE(bench.app.started());
    // Copied after the assertion that can leave the test early; the later checks do not return, so
    // the restore at the end is reached.
    const GameState saved = g_GameState;
    for (const MeleeOnlyCase& e : kMeleeOnlyCases) {
        SCOPED_TRACE(e.name);
        Robot& r = g_Robots[0];
        r.team = 0;
        g_GameState.battleRule = 0;
        r.Setup(true, 0, e.kind, false);
        // Taken by value, because the second setup overwrites these fields in the same robot.
        const auto optionStock = r.optionStockMax;
        const auto optionCap = r.optionLiveCap;
        const auto bladeRange = r.bladeRange;
        const auto optionRange = r.optionRange;
        // Without a stock to begin with, the 0 expected under the melee-only rule would prove
        // nothing.
        EXPECT_GT(r.mainStockMax, 0);
        g_GameState.battleRule = 2;
        r.Setup(true, 0, e.kind, false);
        EXPECT_EQ(r.mainStockMax, 0);
        EXPECT_EQ(r.subStockMax, 0);
        EXPECT_EQ(r.optionStockMax, e.clearsOptions ? 0 : optionStock);
        // Clearing wins over the cap in the row: cerbe and philo expect 0, giga expects its 2, and
        // bacc, with -1, expects the cap noted under rule 0.
        EXPECT_EQ(r.optionLiveCap, e.clearsOptions ? 0 : e.optionCap >= 0 ? e.optionCap : optionCap);
        EXPECT_EQ(r.optionRange, e.optionRange >= 0 ? e.optionRange : optionRange);
        EXPECT_EQ(r.bladeRange, e.bladeRange >= 0 ? e.bladeRange : bladeRange);
    }
    g_GameState = saved;
}

}  // namespace
