// cerbe's action state machine driven by scripted requests, frame by frame: the motion trace, the
// fire flags and sounds, the chains and their waits, the fire-wall ring, the guard spin, the
// launchers that follow the options, and what it sends in a network battle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/sound_effects.h"
#include "kits/cerbe_parts.h"
#include "kits/cerbe_tables.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"

namespace {

// Drives cerbe's update with requested actions and compares what it did, frame by frame, with
// frame numbers worked out from the motion durations. Most cases are rows of one script table: a
// row gives the requests, the run's length, optional hooks before the run and in each frame, and a
// check of the trace and the final robot. They share the global robot, game state, network records
// and message recorder, so the test that walks the table resets these before each row. The
// remaining tests call the update directly, to look at single frames, the launchers and the option
// targets.
typedef KitTraceFrame FrameTrace;

typedef std::vector<FrameTrace> Trace;
typedef KitScript<FrameTrace> Script;

// The game messages cerbe's update sends, as the checks read them.
RecordingSenders g_Senders;

Frames MainFires(const Trace& t) { return FramesWhere(t, [](const FrameTrace& f) { return f.mainFire != 0; }); }
Frames Sounds(const Trace& t, RobotBench::SoundId id) {
    return FramesWhere(t, [id](const FrameTrace& f) { return f.sounds[id]; });
}

// Every channel already runs motion m of action a, at frame 0.
void RunningOnAll(Robot& r, short a, short m) {
    // The action is written too, so a script requesting the same action carries on from motion m
    // instead of starting that action afresh. As the motion is already running when the script
    // begins, it ends at the frame equal to its duration: 27 lasts 14 frames and gives way at
    // frame 14.
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        r.channelAction[c] = a;
        r.SnapshotChannelPose(c);
        r.StartChannelMotion(c, m, 0);
    }
}

// Slot 0 is this machine's player in a two-player network battle.
void BecomeDrivenHere() {
    // The row loop puts these three values back before the next script, so a script may call this
    // without undoing it.
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
}

class CerbeUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        g_MainWeaponSounds[0][0] = &bench.sounds[RobotBench::MAIN];  // cerbe's fireball is main00
        // Installed before the robot is set up, so messages from any later update reach the
        // recorder.
        SetNetSenders(&g_Senders);
        SetUpCerbe();
    }
    // The senders are a global setting and would otherwise stay in force for tests after this
    // fixture.
    void TearDown() override { SetNetSenders(nullptr); }

    // Apart from SetUp because the script table needs a newly built robot for each row. airState
    // is set after Setup, so each row starts from the same value whatever Setup wrote.
    void SetUpCerbe() {
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_CERBE, false);
        r.airState = 0;
    }

    Trace Run(const Script& s) {
        KitLoop<FrameTrace> loop;
        // The counter that times the fireballs equals the script's frame, which puts the multiples
        // of 8 at frames 8, 16 and 24.
        loop.counter = KIT_COUNTER_IS_FRAME;
        // Stamps the frame on the recorder before the update, so each recorded message carries the
        // frame it was sent in.
        loop.beforeUpdate = [](Robot&, int f) { g_Senders.frame = f; };
        return RunKitScript(bench, loop, s);
    }

    RobotBench bench;
};

// True only when the four agree with the wanted value; a mixed set fails for 0 as well as for 1.
bool AllSpheres(const FrameTrace& f, uint8_t on) {
    for (int i = 0; i < 4; ++i)
        if (f.spheres[i] != on) return false;
    return true;
}

// Each row holds a name, the requested action per channel, the number of frames, a hook before the
// run, a hook in each frame, and the check. The hooks may be null. The rows with a remote human
// end in an extra true.
const Script kScripts[] = {
    {"a held main attack fires two fireballs eight frames apart, on multiples of 8, then ends",
     {4, 4, 0, 0}, 60, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         const RecordingSenders& s = g_Senders;
         // Frame 0 is a multiple of 8 too, yet the attack starts there without a shot.
         EXPECT_EQ(MainFires(t), Frames({8, 16}));
         EXPECT_EQ(Sounds(t, RobotBench::MAIN), Frames({8, 16}));
         EXPECT_EQ(t[6].motion[1], 5);
         EXPECT_EQ(t[23].motion[1], 5);  // held between the shots
         EXPECT_EQ(t[24].motion[1], 6);  // the third multiple of 8 ends the attack
         EXPECT_EQ(t[24].motion[0], 6);
         // A motion of duration d started at frame f gives way at f + d + 1. Motion 6 starts at 24
         // and lasts 28, so it still plays at 52 and is gone at 53. The frame numbers in the other
         // rows follow the same sum.
         EXPECT_EQ(t[52].motion[1], 6);
         EXPECT_EQ(t[53].motion[1], 0);
         EXPECT_EQ(t[53].action[1], ROBOT_ACTION_IDLE);
         EXPECT_EQ(r.mainVolleyCount, 2);
         EXPECT_TRUE(s.weaponStates.empty());  // not a network battle
     }},
    {"the main attack ends without firing while the next main shot is still live",
     {4, 4, 0, 0}, 30, [](Robot& r) { r.mainShots.live[r.mainShots.nextShot] = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(MainFires(t).empty());
         // The attack ends at the first multiple of 8, where the first shot would have left, and
         // not at 24 as after two shots.
         EXPECT_EQ(FirstFrameOf(t, 1, 6), 8);
     }},
    {"the main attack ends without firing on an empty stock",
     {4, 4, 0, 0}, 30, [](Robot& r) { r.mainStock = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(MainFires(t).empty());
         EXPECT_EQ(FirstFrameOf(t, 1, 6), 8);
     }},
    {"a new main attack starts its fireball count again",
     {4, 4, 0, 0}, 3, [](Robot& r) { r.mainVolleyCount = 2; }, nullptr,
     [](const Trace&, Robot& r) { EXPECT_EQ(r.mainVolleyCount, 0); }},
    {"driven here, each fireball sends its weapon state",
     {4, 4, 0, 0}, 30, [](Robot&) { BecomeDrivenHere(); }, nullptr,
     [](const Trace& t, Robot&) {
         const RecordingSenders& s = g_Senders;
         EXPECT_EQ(MainFires(t), Frames({8, 16}));
         // The first number is the frame and the third tells the weapon: 0 here, 1 for the sub
         // weapon and 2 for the options.
         EXPECT_EQ(s.weaponStates, (std::vector<Sent>{{8, 0, 0, 0}, {16, 0, 0, 0}}));
     }},
    {"a remote human's fireball waits for its peer's weapon state, whatever the frame count",
     {0, 0, 0, 0}, 40,
     [](Robot&) {
         BecomeRemoteHuman();
         // The robot follows these pending actions, on channels 0 and 1, and not the script's own
         // requests, which are 0. A weapon slot of -1 means that no shot is waiting.
         g_NetInterp[0].pendingAction[0] = g_NetInterp[0].pendingAction[1] = ROBOT_ACTION_MAIN_WEAPON;
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f, short*) {
         // Neither 13 nor 30 is a multiple of 8, so a shot there can come only from the peer's
         // message.
         if (f == 13 || f == 30) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         const RecordingSenders& s = g_Senders;
         EXPECT_EQ(MainFires(t), Frames({13, 30}));
         EXPECT_EQ(t[39].motion[1], 5);  // the peer ends the attack, not this machine
         // Firing uses the message up, so one message gives one fireball.
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1);
         EXPECT_TRUE(s.weaponStates.empty());
     },
     true},
    {"the sub weapon charges at the start, fires once at the first end of 9 and holds 40 frames",
     {6, 6, 6, 6}, 80, [](Robot& r) { r.subFiring = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(Sounds(t, RobotBench::CHARGE), Frames({0}));
         // Motion 9 starts at 21 and lasts 10, so its first end is at 32. Counting 32 as the first
         // of the 40 frames held, the last is 71, where the stand returns.
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.subFire != 0; }), Frames({32}));
         EXPECT_EQ(Sounds(t, RobotBench::SUB), Frames({32}));
         EXPECT_EQ(FirstFrameOf(t, 0, 9), 21);
         EXPECT_EQ(t[70].motion[0], 9);
         EXPECT_EQ(t[71].motion[0], 0);
         EXPECT_EQ(t[71].motion[3], 0);
         EXPECT_EQ(r.subFiring, 0);  // cerbe leaves it alone
     }},
    {"driven here, the sub weapon sends its state once",
     {6, 6, 6, 6}, 40, [](Robot&) { BecomeDrivenHere(); }, nullptr,
     [](const Trace&, Robot&) {
         const RecordingSenders& s = g_Senders;
         EXPECT_EQ(s.weaponStates, (std::vector<Sent>{{32, 0, 1, 0}}));
     }},
    {"the mode change ends after 4 frames and turns the mode once, on the left arm",
     {0, 0, 7, 0}, 8, [](Robot& r) { r.rangedMode = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[4].motion[2], 10);
         EXPECT_EQ(t[5].motion[2], 0);
         // The change comes with the end of motion 10, 0 + 4 + 1 = 5. The single sound shows one
         // turn, where the mode alone could not tell one from three.
         EXPECT_EQ(Sounds(t, RobotBench::CHANGE), Frames({5}));
         EXPECT_EQ(r.rangedMode, 1);
     }},
    {"the guard holds and its naginata spins and cuts from the end of motion 4",
     {3, 3, 3, 3}, 14, [](Robot& r) { r.snapshotPartRotations[0] = D3DXQUATERNION(1, 0, 0, 0); }, nullptr,
     [](const Trace& t, Robot& r) {
         // The after-image was taken from the pose the guard began in.
         EXPECT_NE(r.snapshotPartRotations[0], D3DXQUATERNION(1, 0, 0, 0));
         // Motion 4 lasts 8 frames, so 8 is its last frame before the spin and the first with
         // cutting spheres is 9.
         EXPECT_TRUE(AllSpheres(t[8], 0));
         EXPECT_TRUE(AllSpheres(t[9], 1));
         EXPECT_TRUE(AllSpheres(t[13], 1));
         EXPECT_EQ(t[13].motion[1], 4);
         // The frame stays at the motion's duration of 8 while the guard is held, and does not
         // start over.
         EXPECT_EQ(r.channelFrame[1], 8);
         EXPECT_EQ(r.guarding, 1);
         EXPECT_EQ(r.meleeActive, 1);
     }},
    {"leaving the guard on the torso clears the guard and the spheres before the new action",
     {3, 3, 3, 3}, 16, nullptr,
     [](Robot& r, int f, short* actions) {
         // Planted in the middle of the guard, so that finding it cleared at the end is the work
         // of leaving the guard.
         if (f == 12) r.attackLock = 1;
         if (f >= 15)
             for (int c = 0; c < 4; ++c) actions[c] = ROBOT_ACTION_IDLE;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_TRUE(AllSpheres(t[14], 1));
         // The spheres go off in the very frame the request changes, before a cut could carry over
         // into the next action.
         EXPECT_TRUE(AllSpheres(t[15], 0));
         EXPECT_EQ(r.guarding, 0);
         EXPECT_EQ(r.attackLock, 0);
         EXPECT_EQ(t[15].motion[0], 0);
     }},
    {"the first chain: 11 to 12 with four spheres, a same-button press goes on, the other branches",
     {8, 8, 8, 8}, 64, nullptr,
     [](Robot& r, int f, short*) {
         // Pressed while 12 plays, from 8 to 15. The press is kept until the motion ends at 16 and
         // decides there what follows.
         if (f == 10) r.meleeComboButton = 1;
         // Pressed during 14, which plays from 24 to 31, so the branch is taken at 32.
         if (f == 28) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 12), 8);
         EXPECT_TRUE(AllSpheres(t[8], 1));
         EXPECT_TRUE(AllSpheres(t[16], 0));
         EXPECT_EQ(FirstFrameOf(t, 0, 13), 16);
         EXPECT_EQ(FirstFrameOf(t, 0, 14), 24);
         // The other button after 14 enters the second chain at 25.
         EXPECT_EQ(FirstFrameOf(t, 0, 25), 32);
         EXPECT_EQ(t[32].action[0], ROBOT_ACTION_MELEE_2);
         // The script still asks for action 8, so the branch has to change the action itself. The
         // pending action is changed along with it, keeping the network record in step with the
         // channel.
         EXPECT_EQ(g_NetInterp[0].pendingAction[0], ROBOT_ACTION_MELEE_2);
         // One sound for each cut, at the start of 12 and of 14; the wind-up 13 between them is
         // silent.
         EXPECT_EQ(Sounds(t, RobotBench::SWORD0), Frames({8, 24}));
         // 25 lasts 18 frames; the spin starts with the counter at 14 and waits two frames.
         EXPECT_EQ(FirstFrameOf(t, 0, 26), 51);
         EXPECT_EQ(Sounds(t, RobotBench::SWORD1), Frames({51}));
         EXPECT_TRUE(AllSpheres(t[51], 1));
         EXPECT_EQ(t[61].motion[0], 26);
         EXPECT_EQ(t[62].motion[0], 0);
         EXPECT_EQ(t[62].action[3], ROBOT_ACTION_IDLE);
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"the other button after 12 and after 16 enters the second chain at 23 and at 27",
     {8, 8, 8, 8}, 40, nullptr,
     [](Robot& r, int f, short*) {
         // The same moment as the first press in the row before, but with the other button: at 16
         // the chain goes to 23 instead of 13.
         if (f == 10) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot&) { EXPECT_EQ(FirstFrameOf(t, 0, 23), 16); }},
    {"a same-button press after 16 ends the chain after the 10-frame wait",
     {8, 8, 8, 8}, 8,
     [](Robot& r) {
         RunningOnAll(r, ROBOT_ACTION_MELEE_1, 16);
         r.specialCounter = 0;  // as the wind-up 15 left it
     },
     [](Robot& r, int f, short*) {
         // The press falls in the very frame in which 16 ends, since a motion started before the
         // run ends at its duration, 7.
         if (f == 7) r.meleeComboButton = 1;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(t[7].motion[0], 16);  // ended at frame 7 and now waits
         EXPECT_EQ(t[7].counter, 1);
     }},
    {"the second chain's slam raises the ring of fire walls once, from the legs channel",
     {10, 10, 10, 10}, 42,
     [](Robot& r) {
         RunningOnAll(r, ROBOT_ACTION_MELEE_2, 27);
         // Two records before the end of the table, so that the four walls have to wrap round: 14,
         // 15, 0, 1. Record 0 is made live under another shot id, to show that the ring does not
         // look for a free record.
         r.subShots.nextShot = 14;
         r.subShots.live[0] = 1;
         r.subShots.shotId[0] = 30;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 28), 14);
         EXPECT_EQ(Sounds(t, RobotBench::SWORD1), Frames({14}));
         // Motion 28 starts at 14 and reaches its first end at 23. The counter leaving 0 marks the
         // ring as raised, which keeps it from going up again during the wait.
         EXPECT_EQ(t[23].counter, 1);
         EXPECT_TRUE(AllSpheres(t[38], 0));
         EXPECT_EQ(t[38].motion[0], 28);
         EXPECT_EQ(t[39].motion[0], 0);
         // Straight into records 14, 15, 0 and 1, over the live shot there.
         const ShotTable& s = r.subShots;
         EXPECT_EQ(s.nextShot, 2);
         D3DXVECTOR3 feet, forward;
         r.headingNode.GetWorldPosition(&feet);
         r.bodyNode.GetWorldAxisZ(&forward);
         const short records[4] = {14, 15, 0, 1};
         // Quarter turns from the robot's forward: ahead, to one side, behind, to the other side.
         // The cosine is 0 for both sides, so it does not tell them apart.
         const float cosines[4] = {1, 0, -1, 0};
         for (int k = 0; k < 4; ++k) {
             short i = records[k];
             SCOPED_TRACE(i);
             EXPECT_EQ(s.live[i], 1);
             // The four walls share the robot's melee shot id, which also replaces the 30 planted
             // in record 0.
             EXPECT_EQ(s.shotId[i], r.meleeShotId);
             EXPECT_EQ(s.deflectedBy[i], -1);
             EXPECT_EQ(s.hitArmed[i], 1);
             EXPECT_EQ(s.state[i], 1);  // on the ground of a ground arena
             EXPECT_EQ(s.frames[i], 0);
             EXPECT_EQ(s.target[i].robot, r.lockTarget);
             EXPECT_NEAR(D3DXVec3Dot(&s.direction[i], &forward), cosines[k], 1e-4f);
             // Each wall stands at the feet plus its own direction, so taking both away from its
             // position must leave nothing.
             D3DXVECTOR3 d = s.position[i] - feet - s.direction[i];
             EXPECT_LT(D3DXVec3Length(&d), 1e-4f);
         }
         // The count kept under the shared id starts five short of the limit instead of at 0; with
         // a limit of 20 it would be 15.
         EXPECT_EQ(r.subSegmentCounts[r.meleeShotId], r.subSegmentLimit - 5);
     }},
    {"a remote human's slam waits for its peer's weapon state before the ring goes up",
     {0, 0, 0, 0}, 34,
     [](Robot& r) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_MELEE_2;
         g_NetInterp[0].pendingWeaponSlot = -1;
         RunningOnAll(r, ROBOT_ACTION_MELEE_2, 27);
     },
     [](Robot&, int f, short*) {
         // Seven frames after the first end of 28 at 23, where a robot driven here would have
         // raised the ring.
         if (f == 30) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_SUB;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[23].motion[3], 28);
         // Motion 28 has ended by now, but the counter waits at 0 for the peer and starts in the
         // frame the message comes.
         EXPECT_EQ(t[29].counter, 0);
         EXPECT_EQ(t[30].counter, 1);
         int live = 0;
         for (int i = 0; i < SHOTS_PER_SLOT; ++i) live += r.subShots.live[i];
         EXPECT_EQ(live, 4);
     },
     true},
    {"driven here, the ring sends the sub weapon's state",
     {10, 10, 10, 10}, 26, [](Robot& r) { BecomeDrivenHere(); RunningOnAll(r, ROBOT_ACTION_MELEE_2, 27); }, nullptr,
     [](const Trace&, Robot&) {
         const RecordingSenders& s = g_Senders;
         EXPECT_EQ(s.weaponStates, (std::vector<Sent>{{23, 0, 1, 0}}));
     }},
    {"action 10 starts the throw at 29, whose end sends a fan of three blades; 30 waits 21 frames",
     {10, 10, 10, 10}, 54, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[0].motion[0], 29);
         // The throw lasts 20 frames, so 30 begins at 21 and the blades leave with it. Motion 30
         // first ends at 30, and 21 frames later, at 51, the stand is back.
         EXPECT_EQ(FirstFrameOf(t, 0, 30), 21);
         EXPECT_EQ(Sounds(t, RobotBench::SWORD1), Frames({21}));
         int blades = 0;
         for (int i = 0; i < SHOTS_PER_SLOT; ++i) blades += r.bladeShots.live[i];
         EXPECT_EQ(blades, 3);
         EXPECT_EQ(t[50].motion[0], 30);
         EXPECT_EQ(t[51].motion[0], 0);
     }},
    {"the dashing cut quick-boosts and ends at once with more than 250 boost",
     {10, 10, 10, 10}, 22, [](Robot& r) { RunningOnAll(r, ROBOT_ACTION_MELEE_2, 23); r.boost = 251; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 24), 10);
         EXPECT_TRUE(AllSpheres(t[10], 1));
         EXPECT_GT(r.quickBoostFrames, 0);
         // Motion 24 starts at 10 and ends at 19, and the stand follows at once. The boost of 251
         // is the smallest that allows this; the next row takes 250.
         EXPECT_EQ(t[19].motion[0], 0);
         EXPECT_EQ(t[19].motion[3], 0);
     }},
    {"with 250 boost the dashing cut waits 16 frames instead",
     {10, 10, 10, 10}, 40, [](Robot& r) { RunningOnAll(r, ROBOT_ACTION_MELEE_2, 23); r.boost = 250; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.quickBoostFrames, 0);
         EXPECT_EQ(t[34].motion[0], 24);
         // The first end is at 19 as with the boost, and the 16 frames of waiting lead to 35.
         EXPECT_EQ(t[35].motion[0], 0);
         EXPECT_EQ(Sounds(t, RobotBench::FOOTSTEP), Frames({19}));
     }},
    {"the special sends the options out on the first end of 41 and holds ten frames",
     {14, 14, 14, 14}, 44, [](Robot&) { BecomeDrivenHere(); }, nullptr,
     [](const Trace& t, Robot& r) {
         const RecordingSenders& s = g_Senders;
         EXPECT_EQ(FirstFrameOf(t, 0, 41), 15);
         // Motion 41 starts at 15 and lasts 14, so it first ends at 30. With 30 counted as the
         // first of the ten frames, the tenth is 39, where the stand returns.
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.optionFire != 0; }), Frames({30}));
         EXPECT_EQ(Sounds(t, RobotBench::SUB), Frames({30}));
         EXPECT_EQ(s.weaponStates, (std::vector<Sent>{{30, 0, 2, 0}}));
         EXPECT_EQ(t[38].motion[0], 41);
         EXPECT_EQ(t[39].motion[0], 0);
         EXPECT_EQ(t[39].motion[2], 0);
         EXPECT_EQ(r.optionAttackCounter, 10);
     }},
    {"a remote human's option attack waits for its peer",
     {0, 0, 0, 0}, 40,
     [](Robot&) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_SPECIAL;
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f, short*) {
         // Later than 30, where the first end of 41 would send the options out for a robot driven
         // here.
         if (f == 35) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_OPTION;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.optionFire != 0; }), Frames({35}));
     },
     true},
    {"walking alternates 1 and 2 with a footstep from the torso at each end",
     {1, 1, 1, 1}, 24, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Sounds(t, RobotBench::FOOTSTEP), Frames({11, 22}));
         EXPECT_EQ(t[11].motion[3], 2);
         EXPECT_EQ(t[22].motion[3], 1);
     }},
};

TEST_F(CerbeUpdateTest, ScriptedActionSequences) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        // The order matters: the old robot is released, then the mode, slots, network records and
        // recorded messages go back to a single-player start, and only then is cerbe built again.
        // Without this a network row would change the rows after it.
        g_Robots[0].Release();
        g_GameState.gameMode = GAME_MODE_SINGLE;
        g_GameState.localSlot = 0;
        g_NetPlayState.playerCount = 0;
        g_PlayerSlots[0].state = SLOT_HUMAN;
        ClearNetInterp();
        g_Senders.weaponStates.clear();
        SetUpCerbe();
        Trace t = Run(s);
        s.check(t, g_Robots[0]);
    }
}

TEST_F(CerbeUpdateTest, TheGuardSpinTurnsTheHandThirtyDegreesAFrameOnTheRightArmOnly) {
    Robot& r = g_Robots[0];
    uint8_t m = 0, s = 0, o = 0;
    short guard[4] = {3, 3, 3, 3};
    const short hand = r.partRole[PART_ROLE_RIGHT_HAND];
    D3DXQUATERNION before[ROBOT_MAX_PARTS];
    for (int f = 0; f < 12; ++f) {
        for (int i = 0; i < r.partCount; ++i) before[i] = r.blendTargetRotations[i];
        r.UpdateCerbe(guard, &m, &s, &o);
        r.Animate(guard, false);
        // The spin begins at the end of motion 4, at frame 9, so 10 is the first frame whose pose
        // before and after both belong to the spin.
        if (f < 10) continue;
        SCOPED_TRACE(f);
        // The hand turned by 30 degrees about its own y axis since the frame before.
        D3DXQUATERNION a = before[hand], b = r.blendTargetRotations[hand];
        // The absolute value is taken because a quaternion and its negative are the same rotation.
        float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        // The dot product of two rotations is the cosine of half the angle between them: 30
        // degrees a frame gives cos 15, about 0.966.
        EXPECT_NEAR(dot, std::cos(15.0f * 3.14159265f / 180), 1e-3f);
        for (int i = 0; i < r.partCount; ++i) {
            // The launchers and shoulders are left out because the update poses them by the live
            // options, apart from the guard.
            if (i == hand || i == CERBE_LAUNCH_R || i == CERBE_LAUNCH_L || i == CERBE_SHOULDER_R || i == CERBE_SHOULDER_L)
                continue;
            D3DXQUATERNION p = before[i], q = r.blendTargetRotations[i];
            EXPECT_NEAR(std::fabs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w), 1.0f, 1e-5f) << "part " << i;
        }
    }
}

TEST_F(CerbeUpdateTest, TheLaunchersFollowTheOptionsOfTheirSide) {
    Robot& r = g_Robots[0];
    uint8_t m = 0, s = 0, o = 0;
    short stand[4] = {0, 0, 0, 0};
    auto rotation = [](const KitQuat& q) { return D3DXQUATERNION(q.x, q.y, q.z, q.w); };
    const KitQuat* out = CerbePoseOf(41);
    const KitQuat* rest = CerbePoseOf(0);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(rest, nullptr);
    struct Case {
        short side;
        bool right, left;
    };
    // Even sides belong to the right arm and odd ones to the left. In each case the other arm must
    // stay at rest.
    for (const Case& c : {Case{0, true, false}, Case{2, true, false}, Case{1, false, true}, Case{3, false, true}}) {
        SCOPED_TRACE(c.side);
        // Clears the option of the case before, which would otherwise hold its own side's launcher
        // out.
        r.optionShots = ShotTable{};
        r.optionShots.live[5] = 1;
        r.optionShots.side[5] = c.side;
        r.UpdateCerbe(stand, &m, &s, &o);
        // Read after the update, since the positions are written into the row of the motion each
        // arm is playing then.
        const short rightMotion = r.channelMotion[MOTION_CHANNEL_RIGHT_ARM];
        const short leftMotion = r.channelMotion[MOTION_CHANNEL_LEFT_ARM];
        EXPECT_EQ(r.blendTargetRotations[CERBE_LAUNCH_R], rotation((c.right ? out : rest)[CERBE_LAUNCH_R]));
        EXPECT_EQ(r.blendTargetRotations[CERBE_SHOULDER_R], rotation((c.right ? out : rest)[CERBE_SHOULDER_R]));
        EXPECT_EQ(r.blendTargetRotations[CERBE_LAUNCH_L], rotation((c.left ? out : rest)[CERBE_LAUNCH_L]));
        EXPECT_EQ(r.blendTargetRotations[CERBE_SHOULDER_L], rotation((c.left ? out : rest)[CERBE_SHOULDER_L]));
        // Written as the tables give them, without the motion scale of 1.05.
        const KitVec3& restR = kCerbeParts.partOffsets[CERBE_LAUNCH_R];
        const KitVec3& restL = kCerbeParts.partOffsets[CERBE_LAUNCH_L];
        // Exact, so a scaled value would fail: 0.1465 times 1.05 would be about 0.1538.
        EXPECT_EQ(r.motionPositions[rightMotion][CERBE_LAUNCH_R],
                  c.right ? D3DXVECTOR3(0.1465f, 0.0096f, 0) : D3DXVECTOR3(restR.x, restR.y, restR.z));
        EXPECT_EQ(r.motionPositions[leftMotion][CERBE_LAUNCH_L],
                  c.left ? D3DXVECTOR3(-0.1465f, 0.0096f, 0) : D3DXVECTOR3(restL.x, restL.y, restL.z));
    }
    // During the special, launchers without options keep the special's own pose.
    r.optionShots = ShotTable{};
    short special[4] = {14, 14, 14, 14};
    r.UpdateCerbe(special, &m, &s, &o);
    // A copy, not a reference, so the second update cannot change both sides of the comparison.
    const D3DXVECTOR3 scaled = r.motionPositions[40][CERBE_LAUNCH_R];
    r.UpdateCerbe(special, &m, &s, &o);
    EXPECT_EQ(r.motionPositions[40][CERBE_LAUNCH_R], scaled);
    // The offset still carries the motion scale, so the update did not write the table's bare
    // value over it.
    EXPECT_NEAR(scaled.x, kCerbeParts.partOffsets[CERBE_LAUNCH_R].x * 1.05f, 1e-5f);
}

TEST_F(CerbeUpdateTest, AMainAttackOnTheTorsoAimsEveryLiveOptionAtTheLockTarget) {
    Robot& r = g_Robots[0];
    uint8_t m = 0, s = 0, o = 0;
    r.lockTarget = 1;
    r.optionShots.live[2] = r.optionShots.live[7] = 1;
    // The three values differ from the 1, 0 and 0 expected below, so each field has to be written.
    r.optionShots.target[2] = r.optionShots.target[7] = {-1, 2, 3};
    r.optionShots.target[9] = {-1, 2, 3};  // not live: left alone
    short main[4] = {4, 4, 0, 0};
    // One update is enough: the options are aimed as the attack starts, before any fireball
    // leaves.
    r.UpdateCerbe(main, &m, &s, &o);
    for (short j : {2, 7}) {
        EXPECT_EQ(r.optionShots.target[j].robot, 1);
        EXPECT_EQ(r.optionShots.target[j].targetClass, 0);
        EXPECT_EQ(r.optionShots.target[j].shot, 0);
    }
    EXPECT_EQ(r.optionShots.target[9].robot, -1);
}

}  // namespace
