// Recorded battles played back against the trace of every robot's state that their recording
// wrote: each robot the record drives equals the battle's in every field after every frame. The
// same battles fought with every second frame undrawn or seen from the free camera give the same
// robots and the same end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "robot/robot.h"
#include "tests/battle/battle_stage.h"
#include "tools/battle_runner/robot_trace.h"

namespace {

// What a row's battle must have shown for the row to test what it names.
enum Shows { SHOWS_FLIGHT, SHOWS_FIRING_IN_THE_AIR, SHOWS_SHIRA };

// One row of the suite. The test copies kinds, arena and seed into a BattlePlan and cap into its
// frameCap, while name becomes the last part of the test's name, so it must be unique and made of
// letters and digits.
struct TracedBattle {
    const char* name;
    std::vector<short> kinds;
    short arena;
    unsigned seed;
    int cap;
    Shows shows;
};

// A robot in the air with a shot it fired under way.
bool FiresInTheAir(const Robot& r) {
    // A robot in flight form is left out even while its shots are live; SHOWS_FLIGHT is the tally
    // that counts it.
    if (r.airState == 0 || r.InFlightForm()) return false;
    for (short i = 0; i < SHOTS_PER_SLOT; ++i)
        if (r.mainShots.live[i] || r.subShots.live[i]) return true;
    return false;
}

// Counts the active robots that show the wanted thing in the current frame. The test adds this up
// over the battle, so two robots in flight form for 10 frames give 20, and only a sum of zero
// fails the row.
int Tally(Shows shows) {
    int n = 0;
    for (const Robot& r : g_Robots) {
        if (r.state != ROBOT_STATE_ACTIVE) continue;
        if (shows == SHOWS_FLIGHT && r.InFlightForm()) ++n;
        // Only cerbe and joker count here, so in a row such as SixOnTheGround, which has no joker,
        // the cerbe itself must fire in the air.
        if (shows == SHOWS_FIRING_IN_THE_AIR && (r.kind == ROBOT_KIND_CERBE || r.kind == ROBOT_KIND_JOKER) &&
            FiresInTheAir(r))
            ++n;
        if (shows == SHOWS_SHIRA && r.kind == ROBOT_KIND_SHIRA) ++n;
    }
    return n;
}

class ReplayTraceTest : public BattleStage, public ::testing::WithParamInterface<TracedBattle> {
protected:
    void TearDown() override { runner->SetSkipDraw(0); }

    // The battle fought again another way, compared with the trace of its first run.
    BattleOutcome FightAgainst(BattlePlan plan, const std::string& trace, int skipDraw, short watched,
                               std::string* report) {
        // A new comparer for each fight reads the trace from its first frame. The check is
        // EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
        RobotTraceComparer comparer;
        EXPECT_TRUE(comparer.Open(trace)) << comparer.Report();
        runner->SetSkipDraw(skipDraw);
        // plan is a copy, so changing the watched slot and clearing the path leaves the caller's
        // plan as it was for the next fight.
        plan.watchedSlot = watched;
        plan.recordPath.clear();
        const BattleOutcome o = runner->Run(plan, [&](int frame) { comparer.Frame(frame); });
        runner->SetSkipDraw(0);
        // The frame count is known only once the run has returned, and the report is taken after
        // this call.
        comparer.Finish(o.frames);
        *report = comparer.Differs() ? comparer.Report() : "";
        return o;
    }
};

// Fights the battle once while writing both a replay and a trace, plays the replay against the
// trace, then fights twice more from the same seed against that same trace.
TEST_P(ReplayTraceTest, ThePlaybackAndTheBattleFoughtUndrawnOrFromTheFreeCameraKeepEveryRobot) {
    const TracedBattle& b = GetParam();
    BattlePlan plan;
    plan.kinds = b.kinds;
    plan.arena = b.arena;
    plan.seed = b.seed;
    plan.frameCap = b.cap;
    plan.recordPath = folder.Path() + "/battle.rep";
    const std::string trace = folder.Path() + "/battle.trace";

    RobotTraceWriter writer;
    ASSERT_TRUE(writer.Open(trace));
    int shown = 0;
    const BattleOutcome fought = runner->Run(plan, [&](int frame) {
        writer.Frame(frame);
        shown += Tally(b.shows);
    });
    // The trace has to be closed before the comparer below opens the same file.
    ASSERT_TRUE(writer.Close());
    // Keeps a battle that stops almost at once from passing with hardly anything compared; exactly
    // 100 frames still fails.
    ASSERT_GT(fought.frames, 100) << DescribeOutcome(fought);
    EXPECT_GT(shown, 0) << "the battle shows what the row names";

    RobotTraceComparer comparer;
    ASSERT_TRUE(comparer.Open(trace)) << comparer.Report();
    BattleOutcome played;
    // The recorded length is the cap, so a playback that would run on is stopped there, and one
    // that ends early is caught by the count of compared frames below.
    ASSERT_TRUE(runner->Replay(plan.recordPath, fought.frames, &played, [&](int frame) { comparer.Frame(frame); }));
    EXPECT_FALSE(comparer.Differs()) << comparer.Report();
    EXPECT_EQ(comparer.FramesCompared(), fought.frames);
    EXPECT_EQ(played.hash, fought.hash);

    // Each row changes one thing from the first fight: the first skips drawing but watches the own
    // robot, the second draws every frame but watches from the free camera.
    struct Again {
        const char* name;
        int skipDraw;
        short watched;
    } again[] = {{"every second frame undrawn", 2, WATCH_OWN_ROBOT}, {"the free camera", 0, WATCH_FREE_CAMERA}};
    for (const Again& a : again) {
        SCOPED_TRACE(a.name);
        std::string report;
        const BattleOutcome o = FightAgainst(plan, trace, a.skipDraw, a.watched, &report);
        EXPECT_EQ(report, "");
        EXPECT_EQ(o.frames, fought.frames);
        EXPECT_EQ(o.hash, fought.hash) << DescribeOutcome(o) << " against " << DescribeOutcome(fought);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ReplayTraceTest,
    ::testing::Values(
        TracedBattle{"MaikaFliesAgainstIcarus", {ROBOT_KIND_MAIKA, ROBOT_KIND_ICARUS}, 0, 1, 900, SHOWS_FLIGHT},
        TracedBattle{"CerbeAndJokerFireInTheAir", {ROBOT_KIND_CERBE, ROBOT_KIND_JOKER}, 0, 1, 900,
                     SHOWS_FIRING_IN_THE_AIR},
        TracedBattle{"ShirasTanksUnderWater",
                     {ROBOT_KIND_SHIRA, ROBOT_KIND_SHIRA, ROBOT_KIND_ICARUS, ROBOT_KIND_BACC},
                     5,
                     1,
                     600,
                     SHOWS_SHIRA},
        TracedBattle{"FourInSpace",
                     {ROBOT_KIND_ZEPH, ROBOT_KIND_MAIKA, ROBOT_KIND_CERBE, ROBOT_KIND_JOKER},
                     12,
                     3,
                     600,
                     SHOWS_FLIGHT},
        TracedBattle{"SixOnTheGround",
                     {ROBOT_KIND_PHILO, ROBOT_KIND_TARTA, ROBOT_KIND_CERBE, ROBOT_KIND_ICARUS, ROBOT_KIND_GIGA,
                      ROBOT_KIND_ZEPH},
                     0,
                     1,
                     600,
                     SHOWS_FIRING_IN_THE_AIR},
        TracedBattle{"SixWithGygesJokerShiraAndMaika",
                     {ROBOT_KIND_GYGES, ROBOT_KIND_JOKER, ROBOT_KIND_PHILO, ROBOT_KIND_SHIRA, ROBOT_KIND_MAIKA,
                      ROBOT_KIND_KAEDE},
                     0,
                     1,
                     600,
                     SHOWS_FLIGHT}),
    [](const ::testing::TestParamInfo<TracedBattle>& info) { return std::string(info.param.name); });

}  // namespace
