// shira's action state machine driven by scripted action sequences, as its controller requests
// them on all four channels: what each frame's update left (motions, fire flags, sounds, counters)
// is traced and checked, with the all-shira rule's quicker timers, the network gating of a remote
// human and the weapon states sent by the machine that drives the robot.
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

void SetUpShiraDirectly(Robot& r, int battleRule, short team, short sentinel);  // shira_setup_test.cpp

namespace {

// The torso channel carries shira's three parts. The checks read it for poses and the arm channel
// for shots.
const short TORSO = MOTION_CHANNEL_TORSO, ARM = MOTION_CHANNEL_RIGHT_ARM;

// One entry of a trace, copied after the update of that frame. Entry f therefore shows what update
// f left behind, not what it started from.
struct Frame {
    short motion[4], action[4], frame[4];
    // UpdateShira writes these through pointers. Run zeroes them for each frame, so a non-zero
    // value belongs to this update alone.
    uint8_t mainFire, subFire, optionFire;
    // Whether the bench's main and sub sounds were playing after the update. Run stops the sounds
    // before it, so true means the sound started in this frame.
    bool main, sub;
    // Copies of the robot's own running counters, which carry over from frame to frame, unlike the
    // flags above.
    short volley, subCounter, optionCounter;
};
typedef std::vector<Frame> Trace;

Frames MainShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }); }
Frames SubShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.subFire != 0; }); }
Frames OptionShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.optionFire != 0; }); }
// Mines use the same sound as the guns, so the mine script reads its sound through this as well.
Frames MainSounds(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.main; }); }

// The channel that carries the parts and the one that fires ran the same motions at the same frames
// (the two empty channels may see a burst's end a step early).
void ExpectChannelsTogether(const Trace& t) {
    // A failed ASSERT leaves this helper but not its caller. The first mismatch is reported once
    // and the script's other checks still run.
    for (int i = 0; i < (int)t.size(); ++i) ASSERT_EQ(t[i].motion[ARM], t[i].motion[TORSO]) << "frame " << i;
}

// One scripted run. Run calls prepare once, puts the channels at rest, then calls during before
// each update; the test calls check on the finished trace.
struct Script {
    const char* name;
    short action;  // the first request on every channel; later frames request what runs
    int frames;
    // May be null. Channel actions, motions and frames set here are lost, because Run overwrites
    // them right afterwards.
    std::function<void(Robot&)> prepare;
    std::function<void(Robot&, int frame)> during;  // before each frame's update
    // Run does not call this, but the parameterised test calls it without a null check, so every
    // entry of kScripts must supply one.
    std::function<void(const Trace&, Robot&)> check;
};

// GoogleTest finds this by its name and argument type and prints the script's description with a
// failing parameter.
void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

// Shared by the sender hook and Run, which stamps it with the current frame so that each recorded
// send tells when it happened.
RecordingSenders g_Sent;

// Slot 0 is this machine's player in a two-player network battle.
void BecomeLocalNetworkPlayer() {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
    g_PlayerSlots[0].state = SLOT_HUMAN;
    // The hook keeps pointing at g_Sent until TearDown removes it.
    SetNetSenders(&g_Sent);
}

void BecomeRemoteWaiting() {
    BecomeRemoteHuman();
    // -1 stands for no weapon state waiting. A script plays the peer by writing a slot number here
    // in its during step.
    g_NetInterp[0].pendingWeaponSlot = -1;
    // A marker that differs from idle, so that a later idle in this array is known to come from
    // the update.
    for (short& a : g_NetInterp[0].pendingAction) a = -7;
    g_NetInterp[0].remoteFlag = 0;
}

// Repeats the whole setup under rule 3, so a script that also changes fields of the robot must
// change them after this call.
void Rule3(Robot& r) { SetUpShiraDirectly(r, 3, 0, 0); }

class ShiraUpdateTest : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no script runs without a
        // started app.
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        SetUpShiraDirectly(g_Robots[0], 0, 0, 0);
        // shira's guns and mines sound the slot's second main sound, its missiles the sub sound.
        g_MainWeaponSounds[0][0] = nullptr;
        // The slot's first main sound is null, so MainSounds can record a shot only through this
        // second entry.
        g_MainWeaponSounds[0][1] = &bench.sounds[RobotBench::MAIN];
        g_SubWeaponSounds[0] = &bench.sounds[RobotBench::SUB];
        // Starting from 0 makes the trace index equal the game's frame counter during a test's
        // first run, so a shot on a multiple of 6 shows up at index 6 or 12.
        g_GameState.frameCounter = 0;
        g_Sent = RecordingSenders();
    }
    void TearDown() override {
        // Both hooks hold plain pointers. The clock is a member of this fixture and would dangle
        // in the next test if it stayed installed.
        SetNetSenders(nullptr);
        SetTestClock(nullptr);
    }

    // Plays a script on robot 0 and returns one entry per frame. It does not reset the frame
    // counter or the recorded sends, so a second run in the same test continues from the first.
    Trace Run(const Script& s) {
        Robot& r = g_Robots[0];
        if (s.prepare) s.prepare(r);
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            // Every channel begins standing with motion 0 at frame 8, its full duration, so the
            // first request starts from a finished pose.
            r.channelAction[c] = ROBOT_ACTION_IDLE;
            r.channelMotion[c] = 0;
            r.channelFrame[c] = 8;
        }
        Trace trace;
        for (int f = 0; f < s.frames; ++f) {
            if (s.during) s.during(r, f);
            short actions[4];
            // After frame 0 each channel is asked for the action it already has. Once the update
            // turns a channel to idle, the following frames request idle too and the robot stays
            // standing.
            for (short c = 0; c < 4; ++c) actions[c] = f == 0 ? s.action : r.channelAction[c];
            bench.StopSounds();
            g_Sent.frame = f;
            Frame t = {};
            r.UpdateShira(actions, &t.mainFire, &t.subFire, &t.optionFire);
            for (int c = 0; c < 4; ++c) {
                t.motion[c] = r.channelMotion[c];
                t.action[c] = r.channelAction[c];
                t.frame[c] = r.channelFrame[c];
            }
            t.main = bench.Playing(RobotBench::MAIN);
            t.sub = bench.Playing(RobotBench::SUB);
            t.volley = r.mainVolleyCount;
            t.subCounter = r.subAttackCounter;
            t.optionCounter = r.optionAttackCounter;
            trace.push_back(t);
            // Advanced after the entry is stored, so update f ran with the counter at f. The
            // counter wraps from 999 to 0.
            g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
            clock.Advance(33);
        }
        return trace;
    }

    // Declared before the bench, so it is destroyed after it.
    ManualClock clock{5000};
    RobotBench bench;
};

const Script kScripts[] = {
    {"the main trigger: a 4-frame lead-in, two pairs on multiples of 6, 18 frames of recovery",
     ROBOT_ACTION_MAIN_WEAPON, 45,
     [](Robot& r) {
         // Flags, twists and the volley count start dirty so that the checks prove the update
         // clears them.
         r.rangedActive = r.attackLock = r.inHitReaction = 1;
         r.torsoTwist = r.armTwist = 0.4f;
         r.mainVolleyCount = 5;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         ExpectChannelsTogether(t);
         EXPECT_EQ(t[0].motion[ARM], 5);
         EXPECT_EQ(t[0].frame[ARM], 0);
         EXPECT_EQ(t[0].volley, 0) << "a new burst counts from 0";
         // Motion 5 lasts 4 frames, so 6 is the first multiple of 6 after the lead-in. Pairs leave
         // at 6 and 12, and 18 ends the burst. Motion 6 then runs its 18 frames to 36, and 37
         // stands.
         EXPECT_EQ(MainShots(t), Frames({6, 12}));
         EXPECT_EQ(MainSounds(t), Frames({6, 12}));
         EXPECT_EQ(t[17].motion[ARM], 5);
         EXPECT_EQ(t[18].motion[ARM], 6) << "the next multiple of 6 ends the burst";
         EXPECT_EQ(t[36].motion[ARM], 6);
         EXPECT_EQ(t[37].motion[ARM], 0) << "standing after 18 frames";
         EXPECT_EQ(t[37].action[ARM], ROBOT_ACTION_IDLE);
         EXPECT_EQ(t[37].frame[ARM], 1) << "without a pose copy";
         EXPECT_EQ(r.rangedActive + r.attackLock + r.inHitReaction, 0);
         EXPECT_EQ(r.torsoTwist, 0.0f);
         EXPECT_EQ(r.armTwist, 0.0f);
     }},
    {"all-shira rule: one pair on the first frame after the lead-in, the end on the next",
     ROBOT_ACTION_MAIN_WEAPON, 20, Rule3, nullptr,
     [](const Trace& t, Robot&) {
         // Motion 5 lasts 5 frames under this rule, so 6 is simply the next frame. The end at 7
         // shows that multiples of 6 play no part here. Five frames of motion 6 lead to standing
         // at 13.
         EXPECT_EQ(MainShots(t), Frames({6}));
         EXPECT_EQ(t[6].motion[ARM], 5);
         EXPECT_EQ(t[7].motion[ARM], 6);
         EXPECT_EQ(t[12].motion[ARM], 6);
         EXPECT_EQ(t[13].motion[ARM], 0) << "a 5-frame recovery";
     }},
    {"with the lock held the guns fire silently",
     ROBOT_ACTION_MAIN_WEAPON, 20, [](Robot& r) { r.lockHeld = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t), Frames({6, 12}));
         EXPECT_TRUE(MainSounds(t).empty());
     }},
    {"without stock the burst ends on the first acting frame without a shot",
     ROBOT_ACTION_MAIN_WEAPON, 10, [](Robot& r) { r.mainStock = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(MainShots(t).empty());
         EXPECT_EQ(t[5].motion[ARM], 5);
         EXPECT_EQ(t[6].motion[ARM], 6);
     }},
    {"the burst ends when the next main slot is still in flight",
     ROBOT_ACTION_MAIN_WEAPON, 20, nullptr,
     [](Robot& r, int frame) {
         // Set after the shot of frame 6, so that nextShot names the slot the pair due at 12 would
         // need. Setting it before frame 6 would mark the first pair's slot instead.
         if (frame == 7) r.mainShots.live[r.mainShots.nextShot] = 1;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MainShots(t), Frames({6}));
         EXPECT_EQ(t[12].motion[ARM], 6);
         // Takes back the mark made by hand. No shot has followed it, so nextShot still names the
         // same slot.
         r.mainShots.live[r.mainShots.nextShot] = 0;
     }},
    {"the sub trigger: 8 frames of lead-in, one pair from the arm, a hold of subAttackFrames",
     ROBOT_ACTION_SUB_WEAPON, 45, [](Robot& r) { r.subAttackCounter = 3; }, nullptr,
     [](const Trace& t, Robot& r) {
         ExpectChannelsTogether(t);
         EXPECT_EQ(t[0].motion[ARM], 8);
         EXPECT_EQ(t[0].subCounter, 0);
         // Motion 8 runs its 8 frames and the next update fires and starts motion 9. That lasts 20
         // frames, to 29. The counter is 1 at 30 and reaches subAttackFrames, 10, at 39, where the
         // robot stands.
         EXPECT_EQ(SubShots(t), Frames({9}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sub; }), Frames({9}));
         EXPECT_EQ(t[9].motion[ARM], 9);
         EXPECT_EQ(t[9].frame[ARM], 0);
         // 9 lasts 20 frames, then the torso counts to 10 while every channel holds.
         EXPECT_EQ(t[30].subCounter, 1);
         EXPECT_EQ(t[38].motion[ARM], 9);
         EXPECT_EQ(t[39].motion[ARM], 0);
         EXPECT_EQ(t[39].frame[ARM], 1);
         EXPECT_EQ(r.subAttackCounter, 10);
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1);
     }},
    {"all-shira rule: missiles after 4 frames, a hold of 24",
     ROBOT_ACTION_SUB_WEAPON, 45, Rule3, nullptr,
     [](const Trace& t, Robot&) {
         // Motion 8 lasts 4 frames here, so the pair leaves at 5. Motion 9 lasts 8, to 13, and the
         // 24 counts from 14 on end at 37.
         EXPECT_EQ(SubShots(t), Frames({5}));
         EXPECT_EQ(t[36].motion[ARM], 9);
         EXPECT_EQ(t[37].motion[ARM], 0) << "8 frames of 9 and 23 more counts";
     }},
    {"a mine once per special, on the first end of motion 40, then the pose holds ten counts",
     ROBOT_ACTION_SPECIAL, 30,
     [](Robot& r) {
         r.holdPosition = 1;
         r.optionAttackCounter = 4;
         r.rangedActive = 1;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         ExpectChannelsTogether(t);
         EXPECT_EQ(t[0].motion[TORSO], 40);
         EXPECT_EQ(t[0].optionCounter, 0);
         // Motion 40 lasts 8 frames, so its end is acted on at 9, where the counter becomes 1.
         // Nine more counts bring it to 10 at frame 18.
         EXPECT_EQ(OptionShots(t), Frames({9}));
         EXPECT_EQ(MainSounds(t), Frames({9}));
         EXPECT_EQ(t[9].optionCounter, 1);
         EXPECT_EQ(t[17].motion[TORSO], 40);
         EXPECT_EQ(t[18].motion[TORSO], 0);
         EXPECT_EQ(t[18].action[ARM], ROBOT_ACTION_IDLE);
         EXPECT_EQ(r.holdPosition, 0);
         EXPECT_EQ(r.rangedActive, 0) << "the action flags are cleared";
     }},
    {"the landing sinks for 16 frames",
     ROBOT_ACTION_LAND, 30, [](Robot& r) { r.actionLock = 1; r.landingFrames = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[0].motion[TORSO], 7);
         // Motion 7 lasts 4 frames and the 16 of the landing follow, which gives 20.
         EXPECT_EQ(t[19].motion[TORSO], 7);
         EXPECT_EQ(t[20].motion[TORSO], 0);
         EXPECT_EQ(r.actionLock, 0);
     }},
    {"a knock-back holds for its stun",
     ROBOT_ACTION_KNOCK_BACK, 40, [](Robot& r) { r.stunFrames = 10; r.stunElapsed = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MotionRuns(t, TORSO), std::vector<short>({35, 36, 0}));
         // Motion 35 lasts 6 frames, so 36 starts at 7 and its 8 frames end at 15. Ten frames of
         // stun then give 25.
         EXPECT_EQ(FirstFrameOf(t, TORSO, 36), 7);
         EXPECT_EQ(FirstFrameOf(t, TORSO, 0), 25) << "8 frames of 36, then the stun's 10";
     }},
    {"all-shira rule: a knock-back has no stun hold",
     ROBOT_ACTION_KNOCK_BACK, 30, [](Robot& r) { Rule3(r); r.stunFrames = 10; r.stunElapsed = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         // The 10 set in prepare is cleared by the update, and standing follows directly after
         // motion 36 has ended at 15.
         EXPECT_EQ(r.stunFrames, 0);
         EXPECT_EQ(FirstFrameOf(t, TORSO, 0), 16);
     }},
    {"a knock-down lies on in 38 and asks the battle to land a remote robot",
     ROBOT_ACTION_KNOCKED_DOWN, 60, [](Robot& r) { g_NetInterp[0].remoteFlag = 0; r.reactionKind = 2; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MotionRuns(t, TORSO), std::vector<short>({37, 38}));
         // Motion 37 lasts 20 frames. Motion 38 has run its own 20 by frame 41, yet the robot
         // still lies there at the last frame, 59.
         EXPECT_EQ(FirstFrameOf(t, TORSO, 38), 21);
         EXPECT_EQ(g_NetInterp[0].remoteFlag, 1);
         EXPECT_EQ(r.reactionKind, 0);
     }},
    {"getting up takes 8 frames",
     ROBOT_ACTION_GET_UP, 12, nullptr, nullptr,
     [](const Trace& t, Robot&) { EXPECT_EQ(FirstFrameOf(t, TORSO, 0), 9); }},
    {"airborne holds motion 3", ROBOT_ACTION_AIRBORNE, 20, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MotionRuns(t, TORSO), std::vector<short>({3}));
         // The frame count stops at the motion's duration of 8 instead of running on or starting
         // over.
         EXPECT_EQ(t[19].frame[TORSO], 8);
     }},

    // Network play.
    {"this machine's player sends each weapon state it fires",
     ROBOT_ACTION_MAIN_WEAPON, 40, [](Robot&) { BecomeLocalNetworkPlayer(); }, nullptr,
     [](const Trace&, Robot&) {
         // The first number of each entry is the frame. The sends fall on 6 and 12, the same
         // frames as the shots of the first script.
         EXPECT_EQ(g_Sent.weaponStates, std::vector<Sent>({{6, 0, 0, 0}, {12, 0, 0, 0}}));
     }},
    {"a remote human's guns wait for its peer; the recovery waits for its next action",
     ROBOT_ACTION_MAIN_WEAPON, 40, [](Robot&) { BecomeRemoteWaiting(); },
     [](Robot&, int frame) {
         // Frame 8 is deliberately no multiple of 6, so a shot there can only come from the peer's
         // state.
         if (frame == 8) g_NetInterp[0].pendingWeaponSlot = 3;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t), Frames({8})) << "on the frame its state came, whatever the counter";
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1);
         EXPECT_EQ(t[39].motion[ARM], 5) << "only its peer ends the burst";
         EXPECT_TRUE(g_Sent.weaponStates.empty());
     }},
    {"a remote human's missiles wait for its peer's state",
     ROBOT_ACTION_SUB_WEAPON, 30, [](Robot&) { BecomeRemoteWaiting(); },
     [](Robot&, int frame) {
         // The lead-in is over by frame 9. The robot waits in motion 8 until the state arrives,
         // and fires in that same frame because during runs before the update.
         if (frame == 15) g_NetInterp[0].pendingWeaponSlot = 2;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(SubShots(t), Frames({15}));
         EXPECT_EQ(t[14].motion[ARM], 8);
         EXPECT_EQ(t[15].motion[ARM], 9);
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1) << "the sub path resets it";
     }},
    {"a remote human's mine waits for its peer, and keeps the state it came with",
     ROBOT_ACTION_SPECIAL, 40, [](Robot&) { BecomeRemoteWaiting(); },
     [](Robot&, int frame) {
         if (frame == 12) g_NetInterp[0].pendingWeaponSlot = 1;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(OptionShots(t), Frames({12}));
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, 1) << "the mine path does not reset it";
         // A robot driven here would stand nine counts after its mine, at 21. This one is still in
         // motion 40 at frame 39, with the idle request stored as pending.
         EXPECT_EQ(g_NetInterp[0].pendingAction[TORSO], ROBOT_ACTION_IDLE) << "stands when its peer says";
         EXPECT_EQ(r.channelMotion[TORSO], 40);
     }},
};

// Each script is a test of its own with a fresh fixture, so SetUp has restored the rule 0 robot
// before prepare runs.
TEST_P(ShiraUpdateTest, Sequence) {
    const Script& s = GetParam();
    Trace t = Run(s);
    s.check(t, g_Robots[0]);
}

// The descriptions hold spaces and punctuation that test names do not allow, so the index is used.
// Inserting a script shifts the names of those after it.
INSTANTIATE_TEST_SUITE_P(Sequences, ShiraUpdateTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return "s" + std::to_string(info.index); });

// Actions shira has no motion for stand it; the remote human's weapon states and the sends of the
// machine that drives it follow the same points.
TEST_F(ShiraUpdateTest, ActionsWithoutMotionsStand) {
    for (short a : {ROBOT_ACTION_IDLE, ROBOT_ACTION_WALK, ROBOT_ACTION_GUARD, ROBOT_ACTION_WEAPON_CHANGE,
                    ROBOT_ACTION_MELEE_1, ROBOT_ACTION_AIR_ATTACK, ROBOT_ACTION_MELEE_2}) {
        SCOPED_TRACE(a);
        Robot& r = g_Robots[0];
        // Starting inside motion 40 makes the checks below prove a real change to standing. Frame
        // 0 shows that motion 0 was started anew.
        for (short c = 0; c < 4; ++c) r.channelAction[c] = ROBOT_ACTION_SPECIAL, r.channelMotion[c] = 40;
        short actions[4] = {a, a, a, a};
        uint8_t m = 0, s = 0, o = 0;
        r.UpdateShira(actions, &m, &s, &o);
        for (short c = 0; c < 4; ++c) {
            EXPECT_EQ(r.channelMotion[c], 0);
            EXPECT_EQ(r.channelFrame[c], 0);
        }
        EXPECT_EQ(m + s + o, 0);
    }
}

TEST_F(ShiraUpdateTest, TheDrivingMachineSendsTheMissileAndMineStates) {
    BecomeLocalNetworkPlayer();
    // The fire comes at frame 9, so 12 frames are enough. The null check is allowed because Run is
    // called directly.
    Run({"", ROBOT_ACTION_SUB_WEAPON, 12, nullptr, nullptr, nullptr});
    Run({"", ROBOT_ACTION_SPECIAL, 12, nullptr, nullptr, nullptr});
    // Both runs number their frames from 0, so both sends carry frame 9. The list was not cleared
    // in between and keeps the order of the runs.
    EXPECT_EQ(g_Sent.weaponStates, std::vector<Sent>({{9, 0, ATTACK_SLOT_SUB, 0}, {9, 0, ATTACK_SLOT_OPTION, 0}}));
}

}  // namespace
