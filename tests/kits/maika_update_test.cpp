// maika's action state machine driven by scripted action sequences, as the flight-form controller
// requests them: what each frame's update left on the arm channel (motion, frame, fire flags,
// sounds) is traced and checked, with the network gating of a remote human and the weapon states
// sent by the machine that drives the robot.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/support/robot_fixture.h"

// The definition must stay outside that file's unnamed namespace and keep these parameter types,
// or this file no longer links.
void SetUpMaikaDirectly(Robot& r, int battleRule, short sentinel);  // maika_setup_test.cpp

namespace {

// Run and the hand-written request arrays put the arm's request in the second place, so they rely
// on this index being 1.
const short ARM = MOTION_CHANNEL_RIGHT_ARM;

// What one update left behind, copied at once because the next update overwrites it. The
// frameCounter here is the value the update ran at, before Run moves it on.
struct Frame {
    short motion[4], action[4], frame[4];
    uint8_t mainFire, subFire, optionFire;
    bool main, sub;
    short volley, frameCounter;
};
typedef std::vector<Frame> Trace;

// The arm's motions in the order they ran, each once per run.
std::vector<short> ArmMotions(const Trace& t) {
    // Only neighbouring repeats are dropped, so a motion that comes back after another is listed
    // again. A sub volley that rests at the end reads 8, 9, 40.
    std::vector<short> m;
    for (const Frame& f : t)
        if (m.empty() || m.back() != f.motion[ARM]) m.push_back(f.motion[ARM]);
    return m;
}

Frames MainShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }); }
Frames SubShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.subFire != 0; }); }
Frames OptionShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.optionFire != 0; }); }

// One case of the parameterised test. The arm's request is arm on the first frame. After that it
// is arm again if held, else the action the channel runs, and a non-empty sequence overrides both.
struct Script {
    const char* name;
    short arm;   // the arm's first request; the other channels get the flight pose's 14
    bool held;   // the same requests every frame; otherwise later frames request what runs
    int frames;
    std::function<void(Robot&)> prepare;
    std::function<void(Robot&, int frame)> during;  // before each frame's update
    std::function<void(const Trace&, Robot&)> check;
    std::vector<short> sequence = {};  // when given, the arm's request of each frame in turn
};

// GoogleTest finds this overload by the argument's type and prints the name when a case fails, in
// place of the object's raw bytes.
void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

// The weapon states sent, as (slot, attack slot, operation).
WeaponStateLog g_Sent;

// Slot 0 as a remote player with nothing received yet: -1 means no weapon state is waiting. The
// pending actions are zeroed so that a check can tell when the kit itself writes
// ROBOT_ACTION_SPECIAL there.
void BecomeRemoteWaiting() {
    BecomeRemoteHuman();
    g_NetInterp[0].pendingWeaponSlot = -1;
    for (short& a : g_NetInterp[0].pendingAction) a = 0;
}

// Within this namespace the name hides the header's struct Sent, whose entries also carry a frame.
// Here an entry is just the three values that WeaponStateLog stores.
typedef std::vector<std::vector<short>> Sent;

// Each script gets a freshly set up maika in slot 0, at rest on all channels. Run calls
// UpdateMaika directly, without the controller or the animation, and the script's check then reads
// the trace and the robot. The update raises fire flags but launches no shots, so scripts that
// need stock spent or a shot in flight arrange it in their during hook.
class MaikaUpdateTest : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        SetUpMaikaDirectly(g_Robots[0], 0, 0);
        // maika's vulcan sound is the first of the slot's main sounds.
        g_MainWeaponSounds[0][0] = &bench.sounds[RobotBench::MAIN];
        g_MainWeaponSounds[0][1] = nullptr;
        g_GameState.frameCounter = 0;
        Robot& r = g_Robots[0];
        // Action SPECIAL, motion 40 and frame 1 are the same three values the update leaves when a
        // channel returns to rest, so a script's first request starts from a settled pose.
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            r.channelAction[c] = ROBOT_ACTION_SPECIAL;
            r.channelMotion[c] = 40;
            r.channelFrame[c] = 1;
        }
    }
    void TearDown() override {
        // Scripts may leave g_Sent installed as the senders, so it is taken out before the next
        // test.
        SetNetSenders(nullptr);
        SetTestClock(nullptr);
    }

    // The order within a frame matters: the hook runs first so that the update sees its changes,
    // and the trace is taken before the counter and the clock move on.
    Trace Run(const Script& s) {
        Robot& r = g_Robots[0];
        if (s.prepare) s.prepare(r);
        Trace trace;
        for (int f = 0; f < s.frames; ++f) {
            if (s.during) s.during(r, f);
            short actions[4] = {ROBOT_ACTION_SPECIAL, s.arm, ROBOT_ACTION_SPECIAL, ROBOT_ACTION_SPECIAL};
            // Asking for what already runs stands for a released trigger. Once the kit puts the
            // arm to rest this follows it to SPECIAL, so a script that isn't held gets one burst
            // and no second.
            if (f > 0 && !s.held) actions[ARM] = r.channelAction[ARM];
            if (!s.sequence.empty()) actions[ARM] = s.sequence[f % s.sequence.size()];
            // With the sounds stopped before the update, a sound found playing afterwards was
            // started by this frame.
            bench.StopSounds();
            Frame t = {};
            r.UpdateMaika(actions, &t.mainFire, &t.subFire, &t.optionFire);
            for (int c = 0; c < 4; ++c) {
                t.motion[c] = r.channelMotion[c];
                t.action[c] = r.channelAction[c];
                t.frame[c] = r.channelFrame[c];
            }
            t.main = bench.Playing(RobotBench::MAIN);
            t.sub = bench.Playing(RobotBench::SUB);
            t.volley = r.mainVolleyCount;
            t.frameCounter = g_GameState.frameCounter;
            trace.push_back(t);
            // The counter wraps from 999 to 0, and the burst rhythm has to survive that.
            g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
            clock.Advance(33);
        }
        return trace;
    }

    ManualClock clock{5000};
    RobotBench bench;
};

const Script kScripts[] = {
    {"the main trigger: a 4-frame lead-in, three rounds on multiples of 6, 18 frames of recovery",
     ROBOT_ACTION_MAIN_WEAPON, false, 50,
     [](Robot& r) {
         // Set to non-zero values beforehand, so that the zeros checked at the end prove the kit
         // cleared them.
         r.rangedActive = r.attackLock = r.inHitReaction = 1;
         r.torsoTwist = r.armTwist = 0.4f;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[0].motion[ARM], 5);
         EXPECT_EQ(t[0].volley, 0) << "a new burst counts from 0";
         // The counter starts at 0 and so equals the trace index. A motion of n frames begun on
         // frame s gives way on frame s + n + 1: the 4-frame lead-in is over by frame 5, and the
         // next multiple of 6 is 6.
         EXPECT_EQ(MainShots(t), Frames({6, 12, 18}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.main; }), Frames({6, 12, 18}));
         for (int i = 5; i < 24; ++i) EXPECT_EQ(t[i].frame[ARM], 4) << "held in motion 5, frame " << i;
         EXPECT_EQ(t[24].motion[ARM], 6) << "the next multiple of 6 ends the burst";
         EXPECT_EQ(t[42].motion[ARM], 6);
         // Recovery begins on frame 24 and lasts 18 frames, so rest comes on 24 + 18 + 1 = 43.
         EXPECT_EQ(t[43].motion[ARM], 40) << "rest after 18 frames";
         EXPECT_EQ(t[43].action[ARM], ROBOT_ACTION_SPECIAL);
         EXPECT_EQ(t[43].frame[ARM], 1);
         EXPECT_EQ(r.mainVolleyCount, 3);
         EXPECT_EQ(r.rangedActive + r.attackLock + r.inHitReaction, 0);
         EXPECT_EQ(r.torsoTwist, 0.0f);
         EXPECT_EQ(r.armTwist, 0.0f);
     }},
    {"the burst keeps the rhythm of the frame counter, whenever it starts",
     ROBOT_ACTION_MAIN_WEAPON, false, 40, [](Robot&) { g_GameState.frameCounter = 993; }, nullptr,
     [](const Trace& t, Robot&) {
         Frames shots = MainShots(t);
         ASSERT_EQ(shots.size(), 3u);
         for (int s : shots) EXPECT_EQ(t[s].frameCounter % 6, 0) << "frame " << s;
         // From 993, frame 3 runs at 996, still in the lead-in. The next multiple of 6 is reached
         // on frame 7, when the counter has wrapped to 0.
         EXPECT_EQ(t[shots[0]].frameCounter, 0) << "996 comes before the lead-in is over";
     }},
    {"with the lock held a burst is two silent rounds",
     ROBOT_ACTION_MAIN_WEAPON, false, 30, [](Robot& r) { r.manualLock = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t), Frames({6, 12}));
         EXPECT_TRUE(FramesWhere(t, [](const Frame& f) { return f.main; }).empty()) << "the options sound";
         EXPECT_EQ(t[18].motion[ARM], 6);
     }},
    {"the burst stops when the stock runs out",
     ROBOT_ACTION_MAIN_WEAPON, false, 30, [](Robot& r) { r.mainStock = 1; },
     [](Robot& r, int) {
         // The update only reads the stock, so the hook empties it once the first round has been
         // counted. The burst then ends on frame 12, where the second round was due.
         if (r.mainVolleyCount > 0) r.mainStock = 0;  // the fire routine spends it
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t), Frames({6}));
         EXPECT_EQ(t[12].motion[ARM], 6);
     }},
    {"the burst stops when the next main slot is still in flight",
     ROBOT_ACTION_MAIN_WEAPON, false, 30, nullptr,
     [](Robot& r, int frame) {
         // Frame 7 lies between the rounds due on 6 and 12, so the first has gone out and the
         // second finds its slot taken.
         if (frame == 7) r.mainShots.live[r.mainShots.nextShot] = 1;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MainShots(t), Frames({6}));
         EXPECT_EQ(t[12].motion[ARM], 6);
         // The flag is lowered again so that the marked shot doesn't outlast this script.
         r.mainShots.live[r.mainShots.nextShot] = 0;
     }},
    {"in the melee-only rule the trigger fires nothing",
     ROBOT_ACTION_MAIN_WEAPON, false, 30, [](Robot& r) { SetUpMaikaDirectly(r, 2, 0); }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(MainShots(t).empty());
         // Battle rule 2 leaves a main stock of 0, so the first multiple of 6 after the lead-in
         // ends the burst where a round would have gone out.
         EXPECT_EQ(t[6].motion[ARM], 6);
     }},
    {"the sub trigger fires one volley after 8 frames and recovers for 20",
     ROBOT_ACTION_SUB_WEAPON, false, 40, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(ArmMotions(t), (std::vector<short>{8, 9, 40}));
         EXPECT_EQ(SubShots(t), Frames({9}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sub; }), Frames({9}));
         // The volley leaves on 0 + 8 + 1 = 9, when motion 9 begins, and its 20 frames end on 9 +
         // 20 + 1 = 30.
         EXPECT_EQ(FirstFrameOf(t, ARM, 40), 30);
         EXPECT_TRUE(MainShots(t).empty());
         EXPECT_TRUE(OptionShots(t).empty());
     }},
    {"a melee request launches the options, not a strike",
     ROBOT_ACTION_MELEE_1, false, 40, [](Robot& r) { r.meleeShotId = 99; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(ArmMotions(t), (std::vector<short>{11, 12, 40}));
         EXPECT_EQ(OptionShots(t), Frames({9}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sub; }), Frames({9})) << "the sub weapon's sound";
         EXPECT_EQ(FirstFrameOf(t, ARM, 40), 30);
         EXPECT_TRUE(SubShots(t).empty());
         // The 99 set beforehand is a marker: a melee strike that took a new shot id would have
         // replaced it.
         EXPECT_EQ(r.meleeShotId, 99);
         for (uint8_t on : r.weaponSphereEnabled) EXPECT_EQ(on, 0);
     }},
    {"a knock-back lasts 20 frames and returns to rest",
     ROBOT_ACTION_KNOCK_BACK, false, 30, [](Robot& r) { r.reactionKind = 1; r.inHitReaction = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(ArmMotions(t), (std::vector<short>{35, 40}));
         EXPECT_EQ(FirstFrameOf(t, ARM, 40), 21);
         EXPECT_EQ(r.reactionKind, 0);
         EXPECT_EQ(r.inHitReaction, 0);
     }},
    {"a knock-down lasts 20 frames and returns to rest",
     ROBOT_ACTION_KNOCKED_DOWN, false, 30, [](Robot& r) { r.reactionKind = 2; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(ArmMotions(t), (std::vector<short>{37, 40}));
         EXPECT_EQ(FirstFrameOf(t, ARM, 40), 21);
         EXPECT_EQ(r.reactionKind, 0);
     }},
    {"melee 2 goes straight back to rest, every frame",
     ROBOT_ACTION_MELEE_2, true, 5, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         for (const Frame& f : t) {
             EXPECT_EQ(f.motion[ARM], 40);
             EXPECT_EQ(f.action[ARM], ROBOT_ACTION_SPECIAL);
             EXPECT_EQ(f.frame[ARM], 1);
         }
     }},
    {"the air attack, guard, walk, landing and get-up rest too, and nothing fires",
     ROBOT_ACTION_AIR_ATTACK, true, 6, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         for (const Frame& f : t) EXPECT_EQ(f.motion[ARM], 40);
         EXPECT_TRUE(MainShots(t).empty() && SubShots(t).empty() && OptionShots(t).empty());
         EXPECT_EQ(r.guarding, 0);
     },
     {ROBOT_ACTION_AIR_ATTACK, ROBOT_ACTION_GUARD, ROBOT_ACTION_WALK, ROBOT_ACTION_LAND, ROBOT_ACTION_GET_UP,
      ROBOT_ACTION_IDLE}},
    {"the other channels rest whatever they are asked",
     ROBOT_ACTION_SPECIAL, true, 6,
     nullptr,
     [](Robot& r, int) { r.channelAction[0] = ROBOT_ACTION_MAIN_WEAPON; },
     [](const Trace& t, Robot&) {
         // The hook puts the main weapon action on channel 0 before each update, so these values
         // show the update bringing it back to rest every time.
         for (const Frame& f : t)
             for (short c : {0, 2, 3}) {
                 EXPECT_EQ(f.action[c], ROBOT_ACTION_SPECIAL);
                 EXPECT_EQ(f.motion[c], 40);
                 EXPECT_EQ(f.frame[c], 1);
             }
         EXPECT_TRUE(MainShots(t).empty());
     }},
    {"motions 36, 38 and 39 have no end of their own",
     ROBOT_ACTION_SPECIAL, false, 6,
     [](Robot& r) {
         // No request leads to this motion here, so it is put on the channel by hand. Its duration
         // in the setup is 1 frame, yet the frame count runs on past it.
         r.channelMotion[ARM] = 36;
         r.channelFrame[ARM] = 0;
     },
     nullptr,
     [](const Trace& t, Robot&) {
         for (int i = 0; i < (int)t.size(); ++i) {
             EXPECT_EQ(t[i].motion[ARM], 36);
             EXPECT_EQ(t[i].frame[ARM], i + 1);
         }
     }},

    {"driven here, each round, the volley and the options send their weapon state",
     ROBOT_ACTION_MAIN_WEAPON, false, 45, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MainShots(t).size(), 3u);
         // Three equal entries, one for each round.
         EXPECT_EQ(g_Sent.sent, Sent(3, {0, ATTACK_SLOT_MAIN, 0}));
         g_Sent.sent.clear();
         // The second entry is the arm's: 6 asks for the sub volley and 8 for the options. The 45
         // frames already run have brought the arm back to rest, on frame 43.
         short sub[4] = {14, 6, 14, 14}, option[4] = {14, 8, 14, 14};
         uint8_t m = 0, s = 0, o = 0;
         // The request stays up for 35 frames. That covers the shot on frame 9 and the recovery up
         // to 30, but is too short for a repeat to reach its own shot, so each weapon sends once.
         for (int f = 0; f < 35; ++f) {
             r.UpdateMaika(sub, &m, &s, &o);
             g_GameState.frameCounter = (short)(g_GameState.frameCounter + 1);
         }
         for (int f = 0; f < 35; ++f) r.UpdateMaika(option, &m, &s, &o);
         EXPECT_EQ(g_Sent.sent, (Sent{{0, ATTACK_SLOT_SUB, 0}, {0, ATTACK_SLOT_OPTION, 0}}));
     }},
    {"outside network play nothing is sent",
     ROBOT_ACTION_MAIN_WEAPON, false, 30,
     [](Robot&) {
         g_Sent.sent.clear();
         // The log is installed but the game mode is left alone, so an empty log shows that the
         // kit held the messages back and not that nobody was listening.
         SetNetSenders(&g_Sent);
     },
     nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t).size(), 3u);
         EXPECT_TRUE(g_Sent.sent.empty());
     }},
    {"a remote human's rounds follow its peer's weapon states, on any frame, and never end the burst",
     ROBOT_ACTION_MAIN_WEAPON, false, 60, [](Robot&) { BecomeRemoteWaiting(); },
     [](Robot&, int frame) {
         // None of these frames is a multiple of 6, so a round on them can only come from the
         // peer's message.
         if (frame == 7 || frame == 31 || frame == 50) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t), Frames({7, 31, 50})) << "no frame gating and no limit of three";
         // Each message has to be used up by its round. If it stayed pending, the following frames
         // would fire as well.
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1) << "reset after each round";
         for (int i = 1; i < (int)t.size(); ++i) EXPECT_EQ(t[i].motion[ARM], 5) << "frame " << i;
     }},
    {"a remote human's volley waits for its peer, then recovers and leaves the rest to it",
     ROBOT_ACTION_SUB_WEAPON, false, 60, [](Robot&) { BecomeRemoteWaiting(); },
     [](Robot&, int frame) {
         // A volley driven here would leave on frame 9. The message comes long after that, which
         // shows motion 8 being held.
         if (frame == 25) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_SUB;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(SubShots(t), Frames({25}));
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1) << "the kit resets it after the volley";
         EXPECT_EQ(t[24].motion[ARM], 8) << "held while it waits";
         // By the local rule the recovery would be over on 25 + 20 + 1 = 46, so motion 9 on frame
         // 59 shows that a remote robot does not go to rest by itself.
         EXPECT_EQ(t[59].motion[ARM], 9) << "the peer's next action state ends the recovery";
         // BecomeRemoteWaiting had zeroed this, so the value was written by the kit: the rest is
         // left as a pending action and not put on the channel.
         EXPECT_EQ(g_NetInterp[0].pendingAction[ARM], ROBOT_ACTION_SPECIAL);
     }},
    {"a remote human's options wait for its peer too",
     ROBOT_ACTION_MELEE_1, false, 30, [](Robot&) { BecomeRemoteWaiting(); },
     [](Robot&, int frame) {
         if (frame == 15) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_OPTION;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(OptionShots(t), Frames({15}));
         EXPECT_EQ(t[16].motion[ARM], 12);
     }},
    {"a remote human's knock-back ends by its peer's next action",
     ROBOT_ACTION_KNOCK_BACK, false, 30, [](Robot& r) { BecomeRemoteWaiting(); r.reactionKind = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.reactionKind, 0);
         EXPECT_EQ(g_NetInterp[0].pendingAction[ARM], ROBOT_ACTION_SPECIAL);
         // A robot driven here is at rest from frame 21. This one still runs the knock-back on
         // frame 29, although its reactionKind is already cleared.
         EXPECT_EQ(t[29].action[ARM], ROBOT_ACTION_KNOCK_BACK);
     }},
};

TEST_P(MaikaUpdateTest, Script) {
    const Script& s = GetParam();
    Trace t = Run(s);
    s.check(t, g_Robots[0]);
}

// Cases are named by their position in kScripts, so inserting one renames those after it. The
// descriptive name shows up through PrintTo.
INSTANTIATE_TEST_SUITE_P(Sequences, MaikaUpdateTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return "s" + std::to_string(info.index); });

}  // namespace
