// tarta's action state machine driven by scripted action sequences on a robot set up from the
// generated tree: the motion trace, the laser bursts and rocket volleys on the global beat, the
// horn throws of both modes, the two melee chains with the blast at the sword's point, the flow
// into a horn throw and the braid's dash, the switch to the second mode, the remote waits and the
// weapon states this machine sends.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/tarta_parts.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

namespace {

// Plays scripted action requests through tarta's update one frame at a time and checks the
// recorded trace of motions, fire flags, sounds and sphere states. Each script is run by the
// shared kit harness, whose per-frame callback takes stock for the shots fired and notes how many
// weapon states have gone out. Robot 0, the explosions and the network globals are shared by all
// the runs, so Fresh has to rebuild them before a script that must not inherit the previous one's
// state. The tests after the script table cover sending, the change of mode, the direction of the
// dash and requests that keep changing, partly by calling UpdateTarta directly.
struct FrameTrace : KitTraceFrame {
    int sent;  // weapon states sent so far
};
typedef std::vector<FrameTrace> Trace;

typedef KitScript<FrameTrace> Script;

// Stands in for the network senders while a test runs and keeps each weapon state that was sent,
// in order.
WeaponStateLog g_Sent;

class TartaUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        // Both globals are saved before Fresh puts its own spark count in place, so that TearDown
        // can restore what was there before the test.
        keptSparks = g_GameState.sparkCount;
        keptFrame = g_GameState.frameCounter;
        SetProgramFolderForTests(BuiltProgramFolder());
        SetNetSenders(&g_Sent);
        Fresh();
    }
    void TearDown() override {
        // The log is detached so that nothing sent after this test ends up in it.
        SetNetSenders(nullptr);
        g_GameState.sparkCount = keptSparks;
        g_GameState.frameCounter = keptFrame;
        g_Explosions.ResetAll();
    }
    // Brings robot 0 and the globals a script may have changed back to a known start: single play,
    // a human in slot 0, no pending network input, no sent states and no blasts. It leaves robot 1
    // alone, which the dash test relies on for its target.
    void Fresh() {
        g_Robots[0].Release();
        g_GameState.gameMode = GAME_MODE_SINGLE;
        g_GameState.localSlot = 0;
        g_GameState.sparkCount = 10;
        g_NetPlayState.playerCount = 0;
        g_PlayerSlots[0].state = SLOT_HUMAN;
        ClearNetInterp();
        g_Sent.sent.clear();
        g_Explosions.ResetAll();
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_TARTA, false);
        r.airState = 0;
        // With -1 there is no target; a script that wants one writes a robot's index here after
        // Fresh.
        r.lockTarget = -1;
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }

    // Runs the script; the fire flags take one round of stock each, as the fire routines would.
    Trace Run(const Script& s) {
        KitLoop<FrameTrace> loop;
        loop.counter = KIT_COUNTER_IS_FRAME;
        loop.record = [](FrameTrace& t, Robot& r) {
            // The machine reads the stock to decide whether a burst goes on, so without this step
            // a volley with three rockets would not run out after the third.
            if (t.mainFire) r.mainStock -= 1;
            if (t.subFire) r.subStock -= 1;
            if (t.optionFire) r.optionStock -= 1;
            // This is a running total, so the last frame's value tells whether anything was sent
            // during the whole script.
            t.sent = (int)g_Sent.sent.size();
        };
        return RunKitScript(bench, loop, s);
    }

    RobotBench bench;
    int32_t keptSparks = 0;
    short keptFrame = 0;
};

// The remote scripts copy these into the pending actions, so that a remote robot asks for the same
// thing as the local scripts' laser and rocket requests.
const short kMain[4] = {4, 4, 0, 0};
const short kSpecial[4] = {14, 14, 14, 14};

auto MainFires = [](const FrameTrace& t) { return t.mainFire != 0; };
auto SubFires = [](const FrameTrace& t) { return t.subFire != 0; };
auto OptionFires = [](const FrameTrace& t) { return t.optionFire != 0; };

// The button the weapon controls would leave during the strike that starts at `strike`.
std::function<void(Robot&, int)> PressDuring(short strike, short button) {
    return [strike, button](Robot& r, int) {
        // The button is set once, while the strike's torso frame reads 3, well before the strike
        // ends and the choice of the next motion is made. Motion 12, for example, starts at frame
        // 9 in the first chain and its follower at frame 18.
        if (r.channelMotion[MOTION_CHANNEL_TORSO] == strike && r.channelFrame[MOTION_CHANNEL_TORSO] == 3)
            r.meleeComboButton = button;
    };
}

int LiveBlasts(float damage) {
    int n = 0;
    // Counts slot 0's live blasts of one exact damage value, which tells the thrust's blast from
    // others; whole numbers such as 90 compare exactly as floats.
    for (const Explosion& e : g_Explosions.records[0]) n += e.Live() && e.damage == damage;
    return n;
}

// A row holds its name, the request for each channel, the number of frames, a step before the run,
// a step on each frame and the check. The frame numbers follow from the durations: a motion of
// duration n keeps its channel for n + 1 frames, so motion 11, with duration 8, hands over to 12
// at frame 9.
const Script kScripts[] = {
    {"a tap just after a beat fires on the next beat, again ten frames later, and never a third",
     {4, 4, 0, 0}, 70, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 5 ends at frame 13 (counter 16): the beats at 20 and 30 fire, the one at 40 ends it.
         EXPECT_EQ(FramesWhere(t, MainFires), (Frames{17, 27}));
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.sounds[RobotBench::MAIN]; }), (Frames{17, 27}));
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_RIGHT_ARM, 6), 37);
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 6), 37);
         EXPECT_EQ(MotionRuns(t, MOTION_CHANNEL_RIGHT_ARM), (std::vector<short>{5, 6, 0}));
         // Motion 6 starts at frame 37 and has duration 20, so it covers frames 37 to 57 and the
         // arm is at rest at 58.
         EXPECT_EQ(t[58].motion[MOTION_CHANNEL_RIGHT_ARM], 0);
         EXPECT_EQ(r.mainVolleyCount, 2);
         EXPECT_EQ(r.channelAction[MOTION_CHANNEL_RIGHT_ARM], 0);
     },
     false, 3},
    {"an empty stock ends the burst on the first beat without a laser", {4, 4, 0, 0}, 30,
     [](Robot& r) { r.mainStock = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(FramesWhere(t, MainFires).empty());
         // Here the counter equals the frame number. Motion 5 is over at frame 13, and the next
         // multiple of ten is 20, where the burst ends for want of a round.
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_RIGHT_ARM, 6), 20);
     }},
    {"a live next main slot ends the burst too", {4, 4, 0, 0}, 30,
     [](Robot& r) { r.mainShots.live[r.mainShots.nextShot] = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(FramesWhere(t, MainFires).empty());
         // A slot that is still live cannot take a new shot, so the result is the same as with no
         // stock.
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_RIGHT_ARM, 6), 20);
     }},
    {"a horn throw in the first mode leaves at the end of motion 8 and never runs motion 9", {6, 6, 6, 6}, 40,
     [](Robot& r) { r.subFiring = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 8 has duration 12, so the horn leaves at frame 13.
         EXPECT_EQ(FramesWhere(t, SubFires), (Frames{13}));
         EXPECT_TRUE(t[13].sounds[RobotBench::SUB]);
         for (int c = 0; c < 4; ++c) EXPECT_EQ(MotionRuns(t, c), (std::vector<short>{8, 0})) << c;
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 0), 22);  // ten frames of hold
         EXPECT_EQ(r.subFiring, 0);
     }},
    {"a horn throw under a melee attack holds sixteen frames", {6, 6, 6, 6}, 40,
     [](Robot& r) { r.attackLock = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, SubFires), (Frames{13}));
         // The throw is still at frame 13; just the hold grows from ten to sixteen frames, which
         // moves the return to rest from 22 to 28.
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 0), 28);
     }},
    {"in the second mode's ranged mode the throw comes from motion 9", {6, 6, 6, 6}, 40,
     [](Robot& r) {
         // The state is written directly instead of bringing the armour down, so the row tests how
         // the machine chooses its motion and not the switch itself.
         r.specialState = 1;
         r.rangedMode = 1;
     },
     nullptr,
     [](const Trace& t, Robot&) {
         for (int c = 0; c < 4; ++c) EXPECT_EQ(MotionRuns(t, c), (std::vector<short>{9, 0})) << c;
         EXPECT_EQ(FramesWhere(t, SubFires), (Frames{13}));
     }},
    {"in the second mode's melee mode it is motion 8 again", {6, 6, 6, 6}, 40,
     [](Robot& r) {
         r.specialState = 1;
         r.rangedMode = 0;
     },
     nullptr, [](const Trace& t, Robot&) { EXPECT_EQ(MotionRuns(t, 0), (std::vector<short>{8, 0})); }},
    {"a volley with three rockets in stock fires three on the 8-frame beat, then waits five beats",
     {14, 14, 14, 14}, 90, [](Robot& r) { r.optionStock = 3; }, nullptr,
     [](const Trace& t, Robot& r) {
         // The rockets leave on multiples of eight. After the third the stock is empty, and five
         // beats of eight frames bring the return to rest to 40 + 40 = 80.
         EXPECT_EQ(FramesWhere(t, OptionFires), (Frames{24, 32, 40}));
         EXPECT_TRUE(t[0].sounds[RobotBench::CHARGE]);
         EXPECT_TRUE(t[24].sounds[RobotBench::SUB]);
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 0), 80);
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_LEGS, 0), 80);
         EXPECT_EQ(r.rocketCount, 3);
         EXPECT_EQ(r.optionStock, 0);
     }},
    {"a full volley stops at the eighth rocket", {14, 14, 14, 14}, 130, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         // Eight rockets end the volley even with stock left: the last goes at frame 80, the wait
         // lasts until 120, and eight rounds remain.
         EXPECT_EQ(FramesWhere(t, OptionFires), (Frames{24, 32, 40, 48, 56, 64, 72, 80}));
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 0), 120);
         EXPECT_EQ(r.optionStock, 8);
     }},
    {"in the second mode the special is motion 41, fired once, without a charge", {14, 14, 14, 14}, 50,
     [](Robot& r) { r.specialState = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         for (int c = 0; c < 4; ++c) EXPECT_EQ(MotionRuns(t, c), (std::vector<short>{41, 0})) << c;
         // Motion 41 has duration 30, so its single shot comes at frame 31, off the eight-frame
         // beat that the first mode's volley follows.
         EXPECT_EQ(FramesWhere(t, OptionFires), (Frames{31}));
         EXPECT_TRUE(t[31].sounds[RobotBench::MAIN]);
         EXPECT_FALSE(t[0].sounds[RobotBench::CHARGE]);
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 0), 40);
         for (int b = 2; b <= 5; ++b) EXPECT_EQ(r.effectBursts[b].finished, 1) << b;
     }},
    {"the first chain goes on by the same button and ends after the last strike's wait", {8, 8, 8, 8}, 80,
     nullptr,
     [](Robot& r, int) {
         short m = r.channelMotion[MOTION_CHANNEL_TORSO];
         if ((m == 12 || m == 14 || m == 16) && r.channelFrame[MOTION_CHANNEL_TORSO] == 3) r.meleeComboButton = 1;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MotionRuns(t, MOTION_CHANNEL_TORSO), (std::vector<short>{11, 12, 13, 14, 15, 16, 0}));
         const int strike = FirstFrameOf(t, 0, 12);
         EXPECT_EQ(strike, 9);
         EXPECT_TRUE(t[strike].sounds[RobotBench::SWORD0]);
         // Spheres 0 to 2 lie along the sword and sphere 3 hangs on the braid, so a sword strike
         // must switch on the first three and leave the last one off.
         for (int s = 0; s < 3; ++s) EXPECT_EQ(t[strike].spheres[s], 1) << s;
         EXPECT_EQ(t[strike].spheres[3], 0);
         // The same button after 16 only waits ten frames.
         const int last = FirstFrameOf(t, 0, 16);
         EXPECT_EQ(FirstFrameOf(t, 0, 0), last + 9 + 10);
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"the other button after 12 thrusts, the point bursts once on the legs' end and the wait is 15",
     {8, 8, 8, 8}, 70, nullptr, PressDuring(12, 2),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MotionRuns(t, MOTION_CHANNEL_LEGS), (std::vector<short>{11, 12, 23, 24, 0}));
         // The script still asks for action 8 here. The machine itself changes the channel's
         // action when motion 12 ends at frame 18 and the other button has been pressed.
         EXPECT_EQ(t[18].action[0], ROBOT_ACTION_MELEE_2);
         const int thrust = FirstFrameOf(t, 0, 24);
         // Motion 12 gives way at frame 18, and motion 23, with duration 10, takes eleven frames:
         // 18 + 11 = 29.
         EXPECT_EQ(thrust, 29);
         EXPECT_TRUE(t[thrust].sounds[RobotBench::SWORD1]);
         for (int s = 0; s < 4; ++s) EXPECT_EQ(t[thrust].spheres[s], 0) << "the thrust's blast does the hitting";
         EXPECT_EQ(t[thrust + 10].counter, 0);
         EXPECT_EQ(t[thrust + 11].counter, 1);  // the blast's frame
         EXPECT_EQ(LiveBlasts(90), 1);
         // The thrust starts at 29, so the blast falls on frame 40 and the torso is back at rest
         // at 56.
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 0), thrust + 11 + 16);
         EXPECT_EQ(r.attackLock, 0);
     }},
    {"the other button during the sweep flows into a horn throw on the torso", {8, 8, 8, 8}, 80, nullptr,
     [](Robot& r, int f) {
         // Button 1 after motion 12 carries the chain on to 13 and 14, button 2 after 14 branches
         // to 25 and the sweep 26, and button 2 during the sweep asks for the horn.
         PressDuring(12, 1)(r, f);
         PressDuring(14, 2)(r, f);
         PressDuring(26, 2)(r, f);
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MotionRuns(t, MOTION_CHANNEL_TORSO), (std::vector<short>{11, 12, 13, 14, 25, 26, 8, 0}));
         const int sweep = FirstFrameOf(t, 0, 26);
         for (int s = 0; s < 3; ++s) EXPECT_EQ(t[sweep].spheres[s], 1) << s;
         const int horn = FirstFrameOf(t, 0, 8);
         // The sweep has duration 9, so the torso is free ten frames after it starts.
         EXPECT_EQ(horn, sweep + 10);
         EXPECT_EQ(t[horn].action[0], ROBOT_ACTION_SUB_WEAPON);
         // The other channels wait the sweep's sixteen frames out.
         EXPECT_EQ(t[horn].motion[MOTION_CHANNEL_LEGS], 26);
         EXPECT_EQ(FramesWhere(t, SubFires), (Frames{horn + 13}));
         // The throw belongs to the torso alone. The legs stay in motion 26 until sixteen frames
         // after the torso has left it, three frames after the horn has gone.
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_LEGS, 0), horn + 16);
     }},
    {"without a sub stock the sweep only waits", {8, 8, 8, 8}, 80, [](Robot& r) { r.subStock = 0; },
     [](Robot& r, int f) {
         PressDuring(12, 1)(r, f);
         PressDuring(14, 2)(r, f);
         PressDuring(26, 2)(r, f);
     },
     [](const Trace& t, Robot&) {
         // The buttons are the same as in the row before; the empty sub stock alone keeps motion 8
         // out of the chain.
         EXPECT_EQ(MotionRuns(t, MOTION_CHANNEL_TORSO), (std::vector<short>{11, 12, 13, 14, 25, 26, 0}));
         EXPECT_TRUE(FramesWhere(t, SubFires).empty());
     }},
    {"the other button after 16 dashes in with the braid striking", {8, 8, 8, 8}, 100, nullptr,
     [](Robot& r, int f) {
         PressDuring(12, 1)(r, f);
         PressDuring(14, 1)(r, f);
         PressDuring(16, 2)(r, f);
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MotionRuns(t, MOTION_CHANNEL_TORSO), (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 0}));
         const int dash = FirstFrameOf(t, 0, 28);
         // The dash strikes with the braid, so the sphere states are the reverse of a sword
         // strike's.
         EXPECT_EQ(t[dash].spheres[3], 1);
         EXPECT_EQ(t[dash].spheres[0], 0);
         EXPECT_EQ(t[dash].counter, 8);
         EXPECT_TRUE(t[dash].sounds[RobotBench::SWORD1]);
         // Eight frames of wait after the 7-frame lunge.
         EXPECT_EQ(FirstFrameOf(t, MOTION_CHANNEL_TORSO, 0), dash + 8 + 8);
         // There is no lock target in this row, so the dash goes straight ahead along z.
         EXPECT_EQ(r.dashDirection, D3DXVECTOR3(0, 0, 1));
         EXPECT_EQ(r.lungeActive, 0);
     }},
    {"the air attack strikes with the sword and chains into the first chain", {9, 9, 9, 9}, 60, nullptr,
     PressDuring(22, 1),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MotionRuns(t, 0)[0], 21);
         EXPECT_EQ(MotionRuns(t, 0)[1], 22);
         // After the air strike the pressed button leads to motion 11, the opening of the first
         // ground chain.
         EXPECT_EQ(MotionRuns(t, 0)[2], 11);
         const int strike = FirstFrameOf(t, 0, 22);
         for (int s = 0; s < 3; ++s) EXPECT_EQ(t[strike].spheres[s], 1) << s;
     }},
    {"the mode change turns the ranged mode over on the right arm", {7, 7, 7, 0}, 10,
     [](Robot& r) { r.rangedMode = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 10 has duration 4, so the change takes effect at frame 5, together with its
         // sound.
         EXPECT_EQ(FirstFrameOf(t, 1, 0), 5);
         EXPECT_TRUE(t[5].sounds[RobotBench::CHANGE]);
         EXPECT_EQ(r.rangedMode, 1);
     }},
    {"a landing holds sixteen frames", {5, 5, 5, 5}, 30,
     [](Robot& r) {
         r.landingFrames = 0;
         r.actionLock = 1;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         // Sixteen frames of hold, counted from frame 5 itself, end at frame 20, and the action
         // lock is released by then.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), 5 + 15);
         EXPECT_EQ(r.actionLock, 0);
     }},
    {"a remote human's burst waits for its peer and fires when the weapon state comes", {4, 4, 0, 0}, 40,
     [](Robot&) {
         BecomeRemoteHuman();
         // A remote robot takes its requests from the pending actions, so they are filled with
         // what the script asks for; -1 means that no weapon state is waiting.
         for (int c = 0; c < 4; ++c) g_NetInterp[0].pendingAction[c] = kMain[c];
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f) {
         if (f == 25) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, MainFires), (Frames{25}));  // off the beat: the peer decided
         // Firing uses the weapon state up. Were it left in place, the same message would fire
         // again on a later frame.
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1);
         EXPECT_EQ(t[24].motion[1], 5);
         // A remote robot's shots were decided by its peer, so this machine must not send them out
         // again.
         EXPECT_EQ(t.back().sent, 0);
     },
     true},
    {"a remote human's volley fires a rocket per weapon state", {14, 14, 14, 14}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         for (int c = 0; c < 4; ++c) g_NetInterp[0].pendingAction[c] = kSpecial[c];
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f) {
         // The two states come three frames apart, closer than the eight-frame beat, which shows
         // that a remote volley keeps to its messages and not to the counter.
         if (f == 30 || f == 33) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_OPTION;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FramesWhere(t, OptionFires), (Frames{30, 33}));
         EXPECT_EQ(r.rocketCount, 2);
         EXPECT_EQ(t.back().motion[0], 40) << "the peer ends the volley";
     },
     true},
};

TEST_F(TartaUpdateTest, ScriptedActionSequences) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        // Rows change stocks, modes and pending input, so each one starts from a rebuilt robot.
        Fresh();
        Trace t = Run(s);
        s.check(t, g_Robots[0]);
    }
}

TEST_F(TartaUpdateTest, ThisMachineSendsItsWeaponStates) {
    // This has to come after the fixture's Fresh, which sets single play. The three runs below
    // follow one another without another Fresh, so network mode holds and just the log is emptied
    // between them.
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_NetPlayState.playerCount = 2;
    typedef std::vector<std::vector<short>> Sent;
    Run({"laser", {4, 4, 0, 0}, 40, nullptr, nullptr, nullptr});
    // Forty frames hold two laser beats, at 20 and 30, so two equal states are expected, one for
    // each shot.
    EXPECT_EQ(g_Sent.sent, (Sent(2, {0, ATTACK_SLOT_MAIN, 0})));
    g_Sent.sent.clear();
    Run({"horn", {6, 6, 6, 6}, 30, nullptr, nullptr, nullptr});
    EXPECT_EQ(g_Sent.sent, (Sent{{0, ATTACK_SLOT_SUB, 0}}));
    g_Sent.sent.clear();
    // Two rockets go at frames 24 and 32, and the stock of 2 leaves no third.
    Run({"rockets", {14, 14, 14, 14}, 40, [](Robot& r) { r.optionStock = 2; }, nullptr, nullptr});
    EXPECT_EQ(g_Sent.sent, (Sent(2, {0, ATTACK_SLOT_OPTION, 0})));
    // Outside network play nothing is sent.
    Fresh();
    // Fresh has put single play back, so the same laser burst must leave the log empty.
    Run({"laser", {4, 4, 0, 0}, 40, nullptr, nullptr, nullptr});
    EXPECT_TRUE(g_Sent.sent.empty());
}

TEST_F(TartaUpdateTest, BelowAThousandArmourTheSecondModeStartsOnceWithSparks) {
    Robot& r = g_Robots[0];
    // Exactly 1000 is still the first mode; 999 is the first value that changes it.
    r.armour = 1000;
    short idle[4] = {0, 0, 0, 0};
    uint8_t m = 0, s = 0, o = 0;
    r.UpdateTarta(idle, &m, &s, &o);
    EXPECT_EQ(r.specialState, 0);
    EXPECT_FLOAT_EQ(r.walkSpeed, 0.13f);
    // The emitter's next index moves on when sparks are made, so comparing it before and after
    // shows whether the switch gave off any.
    const int16_t sparks = g_SparkEmitter.next;
    r.armour = 999;
    r.UpdateTarta(idle, &m, &s, &o);
    EXPECT_EQ(r.specialState, 1);
    EXPECT_NE(g_SparkEmitter.next, sparks);
    // Slots 16 and 22 are the first and last of the second mode's seven meshes, so these two lines
    // check both ends of the swap.
    EXPECT_EQ(r.partNodes[TARTA_LUMBAR].mesh, &r.partMeshes[16]);
    EXPECT_EQ(r.partNodes[TARTA_BOOT_L].mesh, &r.partMeshes[22]);
    EXPECT_FLOAT_EQ(r.walkSpeed, 0.16f);
    EXPECT_FLOAT_EQ(r.damageTakenFactor, 1.02f);
    // Once: a later frame leaves it as it is, and the next animation step has the root repaired.
    const int16_t after = g_SparkEmitter.next;
    // The armour is still 999 here, so what keeps the switch from happening again is specialState,
    // already at 1.
    r.Animate(idle, false);
    r.UpdateTarta(idle, &m, &s, &o);
    EXPECT_EQ(g_SparkEmitter.next, after);
    EXPECT_NEAR(r.partNodes[0].local._22, r.partNodes[0].scale, 0.01f);
    // A respawn brings the first mode back.
    r.Setup(true, 0, ROBOT_KIND_TARTA, true);
    EXPECT_EQ(r.specialState, 0);
    EXPECT_EQ(r.partNodes[TARTA_LUMBAR].mesh, &r.partMeshes[TARTA_LUMBAR]);
    EXPECT_FLOAT_EQ(r.walkSpeed, 0.13f);
}

TEST_F(TartaUpdateTest, AnAirborneDashStrikeTurnsToItsTargetButNeverBack) {
    // The target is set up once, outside the loop, because Fresh rebuilds robot 0 alone.
    Robot& target = g_Robots[1];
    target.team = 1;
    target.Setup(false, 1, ROBOT_KIND_TARTA, false);
    struct Case {
        D3DXVECTOR3 at;
        bool forward;
    } cases[] = {{D3DXVECTOR3(3, 4, 10), true}, {D3DXVECTOR3(0, 3, -20), false}};
    for (const Case& c : cases) {
        Fresh();
        // Both nodes are moved to the same place, and the Animate call that follows brings the
        // parts along before the dash aims.
        target.headingNode.SetLocalPosition(c.at.x, c.at.y, c.at.z);
        target.bodyNode.SetLocalPosition(c.at.x, c.at.y, c.at.z);
        target.Animate(nullptr, false);
        bool lunged = false;
        // This starting value has neither zero x nor unit length, so the checks below fail if the
        // dash never happens and nothing is recorded.
        D3DXVECTOR3 dir(9, 9, 9);
        Run({"dash", {8, 8, 8, 8}, 100,
             [](Robot& r) {
                 // These come after Fresh has put the robot on the ground without a target; the
                 // dash turns towards a target when it is airborne and has one locked.
                 r.airState = 1;
                 r.lockTarget = 1;
             },
             [&](Robot& r, int f) {
                 // The direction is read one frame into motion 28, when the lunge has begun and
                 // its aim is set.
                 if (r.channelMotion[MOTION_CHANNEL_TORSO] == 28 && r.channelFrame[MOTION_CHANNEL_TORSO] == 1) {
                     lunged = r.lungeActive != 0;
                     dir = r.dashDirection;
                 }
                 PressDuring(12, 1)(r, f);
                 PressDuring(14, 1)(r, f);
                 PressDuring(16, 2)(r, f);
             },
             nullptr});
        EXPECT_TRUE(lunged);
        // The first target stands 3 to the side, yet x stays 0: the dash tilts up or down but does
        // not turn sideways.
        EXPECT_EQ(dir.x, 0.0f);
        if (c.forward) {
            EXPECT_GT(dir.z, 0.3f);
            EXPECT_GT(dir.y, 0.0f);
        } else {
            // With x and z both 0 and a length of 1, the direction is purely vertical. A target 20
            // behind therefore takes away the forward part and does not reverse it.
            EXPECT_EQ(dir.z, 0.0f) << "never back";
        }
        EXPECT_NEAR(D3DXVec3Length(&dir), 1.0f, 1e-4f);
    }
    // Slot 1 is emptied and marked absent so that later tests do not find a second robot there.
    target.Release();
    target.state = ROBOT_STATE_ABSENT;
}

TEST_F(TartaUpdateTest, AChannelWhoseRequestChangesEveryFrameNeverAdvances) {
    Robot& r = g_Robots[0];
    uint8_t m = 0, s = 0, o = 0;
    for (int f = 0; f < 20; ++f) {
        // Channel 0 is asked for 6 on even frames and 4 on odd ones. Each change starts the
        // channel over at frame 0, so neither the throw nor the laser gets through the thirteen
        // frames it needs before firing.
        short actions[4] = {(short)(f % 2 ? 4 : 6), 0, 0, 0};
        r.UpdateTarta(actions, &m, &s, &o);
        EXPECT_EQ(r.channelFrame[0], 0);
    }
    // The three flags are joined with a bitwise or, so a single one still set after the last
    // update is enough to fail.
    EXPECT_EQ(m | s | o, 0);
}

}  // namespace
