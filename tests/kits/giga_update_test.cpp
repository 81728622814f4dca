// giga's action state machine driven by scripted action sequences on a robot set up from the
// generated tree: the motion trace, the fire flags and their timing, the sounds, the chains of both
// combos, the charged blow and its thresholds, the slam, the launcher rack's aim and sweep, the
// lost lock that cancels the beams, the remote waits and the weapon states this machine sends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/giga_parts.h"
#include "kits/kind_table.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"
#include "weapons/explosions.h"

namespace {

// Checks giga's action state machine by replaying scripted requests on the robot in slot 0 and
// judging the recorded frames. Fresh rebuilds that robot and clears the globals the cases share,
// then Run applies a script's setup and per-frame hook and returns one trace entry per frame. A
// check reads both that trace and the robot as the last frame left it, so a script's length
// decides which final values it sees. Most cases come from one table; the charge, the rack's aim
// and the sweep have tests of their own because they compare several runs or read rotations.
typedef KitTraceFrame FrameTrace;
typedef std::vector<FrameTrace> Trace;

// Shared by every test here, because the senders are registered by pointer and the script lambdas
// capture nothing. Its list therefore outlives a run, and Fresh has to empty it before the next
// one.
RecordingSenders g_Sent;

typedef KitScript<FrameTrace> Script;

class GigaUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        // Read before Fresh sets the shared spark count to 10, so that TearDown gives back the
        // value that stood before the test.
        keptSparks = g_GameState.sparkCount;
        SetProgramFolderForTests(BuiltProgramFolder());
        SetNetSenders(&g_Sent);
        Fresh();
    }
    void TearDown() override {
        // The pointer to the recorder goes first, so nothing that runs after this test still
        // reports into it.
        SetNetSenders(nullptr);
        g_GameState.sparkCount = keptSparks;
        g_Explosions.ResetAll();
    }
    // Also called between cases inside one test, so it must undo whatever a script's hooks
    // changed: the network mode, the slot's state, pending actions and weapon slots, the lock, and
    // explosions still alive. The mode and slot globals are set before Setup, while the lock and
    // air fields come after it so that Setup cannot overwrite them. Only slot 0 is rebuilt; a
    // target placed in slot 1 stays.
    void Fresh() {
        g_Robots[0].Release();
        g_GameState.gameMode = GAME_MODE_SINGLE;
        g_GameState.localSlot = 0;
        g_GameState.sparkCount = 10;
        g_NetPlayState = NetPlayState{};
        g_PlayerSlots[0].state = SLOT_HUMAN;
        ClearNetInterp();
        g_Sent.weaponStates.clear();
        g_Explosions.ResetAll();
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_GIGA, false);
        r.airState = 0;
        r.lockTarget = -1;
        r.lockChanged = 0;
        r.inputDirection = 0;
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }

    Trace Run(const Script& s) {
        KitLoop<FrameTrace> loop;
        loop.counter = KIT_COUNTER_IS_FRAME;
        // Stamps the recorder before the update runs, so a weapon state sent during frame 17 is
        // kept with 17 and can be compared with the frame of the fire flag.
        loop.beforeUpdate = [](Robot&, int f) { g_Sent.frame = f; };
        loop.record = [](FrameTrace&, Robot& r) { r.lockChanged = 0; };  // the lock-on code raises it for one frame
        return RunKitScript(bench, loop, s);
    }

    RobotBench bench;
    int32_t keptSparks = 0;
};

// Our own robot in a two-player network battle: it sends its weapon states.
void DriveInNetworkBattle() {
    // Runs as a script's setup, after Fresh has put the game back to single player. Slot 0 is both
    // the local slot and the robot under test, which is why these cases expect a sent state where
    // the same script outside network play expects none.
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
}

// Every channel already runs motion m of action a, at frame 0.
void RunningOnAll(Robot& r, short a, short m) {
    // Lets a case begin in the middle of a chain. The action is written along with the motion so
    // that the machine takes the request as one already under way; a new action 10 would start at
    // 29 and never reach 23, 25 or 27 directly.
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        r.channelAction[c] = a;
        r.SnapshotChannelPose(c);
        r.StartChannelMotion(c, m, 0);
    }
}

// Turns a flag member into a predicate for FramesWhere. Comparing the result with a full list of
// frames checks two things at once: Frames({17}) fails if the flag comes late and also if it comes
// twice.
auto Where(uint8_t FrameTrace::*flag) {
    return [flag](const FrameTrace& f) { return f.*flag != 0; };
}
auto Sound(RobotBench::SoundId id) {
    return [id](const FrameTrace& f) { return f.sounds[id]; };
}
// The third sphere has to be off in both states: it sits far beyond the axe, and a strike that
// switched it on would hit at a distance the blade does not reach.
bool AxeSpheres(const FrameTrace& f, uint8_t on) { return f.spheres[0] == on && f.spheres[1] == on && f.spheres[2] == 0; }

int LiveExplosions() {
    int n = 0;
    for (const Explosion& e : g_Explosions.records[0]) n += e.Live();
    return n;
}

// The sub button held from frame `from` for `frames` frames.
std::function<void(Robot&, int, short*, KitUpdateExtra&)> HoldSub(int from, int frames) {
    // The range is half open: HoldSub(0, 15) holds frames 0 to 14 and frame 15 is the first
    // released one. The numbers are captured by value because the hook is called long after this
    // function has returned.
    return [=](Robot&, int f, short*, KitUpdateExtra& held) { held.buttonHeld = f >= from && f < from + frames; };
}

// How to work out the frames below: a motion of duration d started during frame f ends at frame f
// + d + 1. Motion 8 lasts 16, so from frame 0 it gives way to 9 at 17, and 9, also 16 long, first
// ends at 34. A motion that RunningOnAll starts before the run ends one frame sooner, at d: 23
// lasts 18 and is followed by 24 at 18. Changing a duration in giga's tables moves these numbers.
const Script kScripts[] = {
    {"the bazooka fires once from the right arm at the end of motion 5, then 6 returns to standing",
     {4, 4, 0, 0}, 40, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[16].motion[1], 5);
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::mainFire)), Frames({17}));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::MAIN)), Frames({17}));
         // Motion 6 begins on the frame of the shot and lasts 18, so it ends at 17 + 18 + 1 = 36.
         // The check on 35 pins the last frame before the return to standing.
         EXPECT_EQ(t[17].motion[0], 6);
         EXPECT_EQ(t[35].motion[1], 6);
         EXPECT_EQ(t[36].motion[1], 0);
         EXPECT_EQ(t[36].action[1], ROBOT_ACTION_IDLE);
         EXPECT_EQ(r.rangedActive, 0);
         EXPECT_TRUE(g_Sent.weaponStates.empty());  // outside network play nothing is sent
     }},
    {"driven here, the bazooka sends its weapon state",
     {4, 4, 0, 0}, 20, [](Robot&) { DriveInNetworkBattle(); }, nullptr,
     [](const Trace&, Robot&) { EXPECT_EQ(g_Sent.weaponStates, std::vector<Sent>({{17, 0, ATTACK_SLOT_MAIN, 0}})); }},
    {"a remote human's bazooka waits for its peer's weapon state, and 6 leaves the legs' action to the peer",
     {0, 0, 0, 0}, 50,
     [](Robot&) {
         BecomeRemoteHuman();
         // The requests of the script are all 0 here; a remote robot takes its actions from these
         // pending fields instead. The slot of -1 means no weapon state has come yet, so the shot
         // has to wait although motion 5 ends at 17.
         g_NetInterp[0].pendingAction[0] = g_NetInterp[0].pendingAction[1] = ROBOT_ACTION_MAIN_WEAPON;
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f, short*, KitUpdateExtra&) {
         if (f == 25) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(t[24].motion[1], 5);
         // Firing eight frames late moves everything after it: motion 6 now runs from 25 and ends
         // at 44. Our own robot would stand on that same frame, but here only the pending action
         // changes at 44 and the motion follows at 45.
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::mainFire)), Frames({25}));
         // 6 leaves the follow-up to the peer: the legs' action, which the next frame then runs.
         EXPECT_EQ(t[44].motion[1], 6);
         EXPECT_EQ(g_NetInterp[0].pendingAction[1], ROBOT_ACTION_IDLE);
         EXPECT_EQ(t[45].motion[1], 0);
         EXPECT_TRUE(g_Sent.weaponStates.empty());
     },
     true},
    {"the beams charge at the start, fire once at the first end of 9 and hold 75 frames",
     {6, 6, 6, 6}, 120, nullptr,
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         if (f != 1) return;
         for (int b = 0; b < 4; ++b) EXPECT_EQ(r.effectBursts[b].finished, 0) << b;  // the charge glows
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::CHARGE)), Frames({0}));
         EXPECT_EQ(FirstFrameOf(t, 0, 9), 17);
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::subFire)), Frames({34}));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SUB)), Frames({34}));
         // The hold counts the firing frame as its first, so 75 frames from 34 end at 108, and the
         // motion changes on the very frame the count reaches 75. All four channels must leave
         // together.
         for (int c = 0; c < 4; ++c) {
             EXPECT_EQ(t[107].motion[c], 9) << c;
             EXPECT_EQ(t[108].motion[c], 0) << c;
         }
         EXPECT_EQ(r.subAttackCounter, 75);
         EXPECT_EQ(r.subFiring, 1);
         EXPECT_TRUE(g_Sent.weaponStates.empty());
     }},
    {"driven here, the beams send the sub weapon's state once",
     {6, 6, 6, 6}, 60, [](Robot&) { DriveInNetworkBattle(); }, nullptr,
     [](const Trace&, Robot&) { EXPECT_EQ(g_Sent.weaponStates, std::vector<Sent>({{34, 0, ATTACK_SLOT_SUB, 0}})); }},
    {"a remote human's beams wait for the peer without counting the hold",
     {0, 0, 0, 0}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_SUB_WEAPON;
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         // Motion 9 first ended at 34, so by now a hold that counted while waiting would stand at
         // 6. If it did, the beams of a late peer would be cut short.
         if (f == 40) {
             EXPECT_EQ(r.subAttackCounter, 0);
         }
         if (f == 45) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_SUB;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::subFire)), Frames({45}));
         // Counting starts with the shot: frames 45 to 59 are 15, the last frame of this run.
         EXPECT_EQ(r.subAttackCounter, 15);
     },
     true},
    {"losing the lock target cancels the beams: every request becomes 0 on that frame",
     {6, 6, 6, 6}, 60, [](Robot& r) { r.lockTarget = 1; },
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         // Set for this frame alone, since the loop's record step clears lockChanged after the
         // update. Both fields matter: the change must be reported and the new target must be
         // none.
         if (f == 40) {
             r.lockChanged = 1;
             r.lockTarget = -1;
         }
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[39].motion[0], 9);
         for (int c = 0; c < 4; ++c) {
             EXPECT_EQ(t[39].requested[c], ROBOT_ACTION_SUB_WEAPON) << c;
             // The script asks for action 6 on every frame, and this hook leaves the requests
             // alone, so idle here means that the update rewrote the caller's array. Animate and
             // the controller then see the cancelled request too, not the old one.
             EXPECT_EQ(t[40].requested[c], ROBOT_ACTION_IDLE) << c;
             EXPECT_EQ(t[40].motion[c], 0) << c;
             EXPECT_EQ(t[40].action[c], ROBOT_ACTION_IDLE) << c;
         }
         EXPECT_EQ(r.attackLock, 0);
     }},
    {"changing to another target does not cancel the beams",
     {6, 6, 6, 6}, 60, [](Robot& r) { r.lockTarget = 1; },
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         if (f == 40) {
             r.lockChanged = 1;
             // Any target that is not -1 keeps the beams going, although lockChanged is raised
             // just as in the case before.
             r.lockTarget = 2;
         }
     },
     [](const Trace& t, Robot&) {
         for (int c = 0; c < 4; ++c) EXPECT_EQ(t[59].motion[c], 9) << c;
     }},
    {"a lost lock outside the beams changes nothing",
     {4, 4, 0, 0}, 20, [](Robot& r) { r.lockTarget = 1; },
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         if (f == 5) {
             r.lockChanged = 1;
             r.lockTarget = -1;
         }
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(t[5].requested[1], ROBOT_ACTION_MAIN_WEAPON);
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::mainFire)), Frames({17}));
     }},
    {"standing still during the beams, the legs take a new request at once",
     {6, 6, 6, 6}, 60, nullptr,
     [](Robot& r, int f, short* actions, KitUpdateExtra&) {
         // The direction stays 0 until five frames after the walk is requested, so the legs are
         // free at 40. The later movement shows that the torso holds motion 9 even when the legs
         // have gone their own way.
         r.inputDirection = f >= 45 ? 1 : 0;
         if (f >= 40) actions[3] = ROBOT_ACTION_WALK;
     },
     [](const Trace& t, Robot&) {
         // Standing still the legs take the walk at once; moving they cannot start it.
         EXPECT_EQ(t[40].motion[3], 1);
         EXPECT_EQ(t[40].action[3], ROBOT_ACTION_WALK);
         EXPECT_EQ(t[59].motion[0], 9);
     }},
    {"the sweep frames hold the legs' new request back",
     {6, 6, 6, 6}, 60, nullptr,
     [](Robot& r, int f, short* actions, KitUpdateExtra&) {
         // Movement begins before the walk is requested at 40, so no standing frame comes between
         // in which the legs could slip out of the beams.
         r.inputDirection = f >= 35 ? 1 : 0;
         if (f >= 40) actions[3] = ROBOT_ACTION_WALK;
     },
     [](const Trace& t, Robot&) {
         for (int f = 40; f < 60; ++f) EXPECT_EQ(t[f].motion[3], 9) << f;
         EXPECT_EQ(t[59].action[3], ROBOT_ACTION_SUB_WEAPON);
     }},
    {"the mode change ends after 4 frames, taking the legs' motion, and turns the mode on the right arm",
     {0, 7, 0, 0}, 8, [](Robot& r) { r.rangedMode = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[4].motion[1], 10);
         EXPECT_EQ(t[5].motion[1], 0);
         EXPECT_EQ(t[5].action[1], ROBOT_ACTION_IDLE);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::CHANGE)), Frames({5}));
         EXPECT_EQ(r.rangedMode, 1);
     }},
    {"walking alternates 1 and 2 with a footstep from the torso at each end",
     {1, 1, 1, 1}, 24, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::FOOTSTEP)), Frames({11, 22}));
         EXPECT_EQ(t[11].motion[3], 2);
         EXPECT_EQ(t[22].motion[3], 1);
     }},
    {"the landing holds until the torso has counted 16 frames",
     {5, 5, 5, 5}, 24, [](Robot& r) { r.landingFrames = 0; r.actionLock = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 7 lasts 4 and first ends at 5. That frame counts as 1, so the sixteenth is frame
         // 20, where torso and legs stand up together and the action lock is given back.
         EXPECT_EQ(t[19].motion[0], 7);
         EXPECT_EQ(t[20].motion[0], 0);
         EXPECT_EQ(t[20].motion[3], 0);
         EXPECT_EQ(r.actionLock, 0);
     }},
    {"the first combo: 11 to 12 with the axe spheres, a same-button press goes on, the other branches",
     {8, 8, 8, 8}, 60, nullptr,
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         if (f == 12) r.meleeComboButton = 1;
         if (f == 30) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot& r) {
         // The chain adds up from the durations: 11 lasts 8 and ends at 9, 12 lasts 8 and ends at
         // 18, 13 lasts 7 and ends at 26, 14 lasts 8 and ends at 35. The spheres are on for the
         // strike 12 only, so they go off as 13 winds up.
         EXPECT_EQ(FirstFrameOf(t, 0, 12), 9);
         EXPECT_TRUE(AxeSpheres(t[9], 1));
         EXPECT_TRUE(AxeSpheres(t[18], 0));
         EXPECT_EQ(FirstFrameOf(t, 0, 13), 18);
         EXPECT_EQ(FirstFrameOf(t, 0, 14), 26);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD0)), Frames({9, 26}));
         // The other button after 14 enters the second combo at 25.
         EXPECT_EQ(FirstFrameOf(t, 0, 25), 35);
         // Entering the second combo changes the action as well as the motion. Both the channel's
         // action and the pending one must follow, or the next frame would still be running the
         // first combo.
         EXPECT_EQ(t[35].action[0], ROBOT_ACTION_MELEE_2);
         EXPECT_EQ(g_NetInterp[0].pendingAction[0], ROBOT_ACTION_MELEE_2);
         EXPECT_EQ(FirstFrameOf(t, 0, 26), 45);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD1)), Frames({45}));
         EXPECT_TRUE(AxeSpheres(t[45], 1));
         EXPECT_EQ(r.comboFromFirst, 1);
     }},
    {"without a press the first strike waits 10 frames on the legs' count and ends",
     {8, 8, 8, 8}, 30, [](Robot& r) { r.meleeActive = 1; r.attackLock = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         // The footstep marks the end of 12 at frame 18, which counts as 1. The count is 10 at 27,
         // but the motion still stands there: the wait is tested before it is counted up, so the
         // return to standing comes one frame later, unlike the hold of the beams.
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::FOOTSTEP)), Frames({18}));
         EXPECT_EQ(t[27].motion[0], 12);
         EXPECT_EQ(t[27].counter, 10);
         EXPECT_EQ(t[28].motion[0], 0);
         EXPECT_EQ(t[28].action[3], ROBOT_ACTION_IDLE);
         EXPECT_EQ(r.meleeActive, 0);
         EXPECT_EQ(r.attackLock, 0);
     }},
    {"a same-button press after 16 ends the chain after the 10-frame wait",
     {8, 8, 8, 8}, 14,
     [](Robot& r) {
         RunningOnAll(r, ROBOT_ACTION_MELEE_1, 16);
         r.specialCounter = 0;  // as the wind-up 15 left it
     },
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         if (f == 5) r.meleeComboButton = 1;
     },
     [](const Trace& t, Robot&) {
         // Motion 16 is the last strike of this chain, so the same button has nothing to lead to.
         // These frames lie inside the wait that began at 8; a further strike would show up in
         // them as another motion.
         EXPECT_EQ(t[8].motion[0], 16);  // ended at frame 8 and waits
         EXPECT_EQ(t[12].motion[0], 16);
         EXPECT_EQ(t[13].motion[0], 16);
     }},
    {"the other button after 16 enters the slam at 27 with the second charge burst",
     {8, 8, 8, 8}, 12,
     [](Robot& r) {
         RunningOnAll(r, ROBOT_ACTION_MELEE_1, 16);
         // Stopped beforehand so that finished being 0 at the end can only mean that entering the
         // slam started the burst again.
         r.effectBursts[3].Stop();
     },
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         if (f == 5) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 27), 8);
         EXPECT_EQ(t[8].action[3], ROBOT_ACTION_MELEE_2);
         EXPECT_EQ(r.effectBursts[3].finished, 0);
     }},
    {"the air attack: 21 to 22, a same-button press goes back to 11",
     {9, 9, 9, 9}, 24, nullptr,
     [](Robot& r, int f, short*, KitUpdateExtra&) {
         if (f == 12) r.meleeComboButton = 1;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FirstFrameOf(t, 0, 22), 9);
         EXPECT_TRUE(AxeSpheres(t[9], 1));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD0)), Frames({9}));
         // Motion 22 lasts 10 and ends at 9 + 11 = 20, where the press made at 12 is answered. It
         // is remembered until then, so a press need not fall on the last frame.
         EXPECT_EQ(FirstFrameOf(t, 0, 11), 20);
         EXPECT_TRUE(AxeSpheres(t[20], 0));
     }},
    {"the air attack's wind-up leaves the wait counter: left at 10, 22 ends without a wait",
     {9, 9, 9, 9}, 24, [](Robot& r) { r.specialCounter = 10; }, nullptr,
     [](const Trace& t, Robot&) {
         // The wait after 22 is over once the counter has reached 10. As 21 does not reset it, the
         // leftover 10 already satisfies the test when 22 ends at 20. A case that needs the full
         // wait has to start from 0.
         EXPECT_EQ(t[9].counter, 10);
         EXPECT_EQ(t[19].motion[0], 22);
         for (int c = 0; c < 4; ++c) EXPECT_EQ(t[20].motion[c], 0) << c;
     }},
    {"the second combo's first cut starts its wait at 12, so it holds 4 frames",
     {10, 10, 10, 10}, 34, [](Robot& r) { RunningOnAll(r, ROBOT_ACTION_MELEE_2, 23); }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 24), 18);
         // The wait after 24 runs to 16, and 24 ends at 27 with the counter still at 12. Frames 27
         // to 30 raise it to 16, so standing comes at 31. Starting from 0 would make it sixteen
         // frames instead of four.
         EXPECT_EQ(t[18].counter, 12);
         EXPECT_TRUE(AxeSpheres(t[18], 1));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD1)), Frames({18}));
         EXPECT_EQ(t[30].motion[0], 24);
         EXPECT_EQ(t[31].motion[0], 0);
         EXPECT_TRUE(AxeSpheres(t[31], 0));
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"after 26 more than 250 boost quick-boosts and ends the combo at once",
     {10, 10, 10, 10}, 24,
     [](Robot& r) {
         RunningOnAll(r, ROBOT_ACTION_MELEE_2, 25);
         // One above the limit, paired with exactly 250 in the next case, so the two together pin
         // the comparison as strictly greater. The boost takes the place of the wait: 26 ends at
         // 18 and no frame is held.
         r.boost = 251;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 26), 9);
         EXPECT_TRUE(AxeSpheres(t[9], 1));
         EXPECT_GT(r.quickBoostFrames, 0);
         EXPECT_EQ(t[17].motion[0], 26);
         for (int c = 0; c < 4; ++c) EXPECT_EQ(t[18].motion[c], 0) << c;
     }},
    {"with exactly 250 boost the combo waits 16 frames instead",
     {10, 10, 10, 10}, 40,
     [](Robot& r) {
         RunningOnAll(r, ROBOT_ACTION_MELEE_2, 25);
         r.boost = 250;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.quickBoostFrames, 0);
         // The footstep at 18 counts as 1 and frame 33 as 16, so standing comes at 34. No quick
         // boost may start on the way.
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::FOOTSTEP)), Frames({18}));
         EXPECT_EQ(t[33].motion[0], 26);
         EXPECT_EQ(t[34].motion[0], 0);
     }},
    {"the slam goes off once at the axe head, from the legs channel, then 28 holds 34 frames",
     {10, 10, 10, 10}, 60, [](Robot& r) { RunningOnAll(r, ROBOT_ACTION_MELEE_2, 27); }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 28), 10);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD1)), Frames({10}));
         EXPECT_TRUE(AxeSpheres(t[10], 0));  // the blast does the damage
         EXPECT_EQ(t[18].counter, 0);
         EXPECT_EQ(t[19].counter, 1);
         // All four channels run motion 27, yet just one of them may set off the blast. With each
         // channel doing so there would be four, and four times the damage.
         EXPECT_EQ(LiveExplosions(), 1);
         // After the blast next still gives the index of the record just filled, which is how the
         // check finds it. The robot keeps a shot id under the same index, and it must be the
         // current melee shot's so that the blast belongs to this strike.
         const Explosion& e = g_Explosions.records[0][g_Explosions.next[0]];
         EXPECT_EQ(e.source, EXPLOSION_SOURCE_ROBOT);
         EXPECT_FLOAT_EQ(e.damage, 50);
         EXPECT_FLOAT_EQ(e.scale, 0.5f);
         EXPECT_EQ(e.duration, 60);
         EXPECT_EQ(r.explosionShotIds[g_Explosions.next[0]], r.meleeShotId);
         EXPECT_EQ(r.effectBursts[3].finished, 1);
         EXPECT_EQ(t[53].motion[0], 28);
         EXPECT_EQ(t[54].motion[0], 0);
         EXPECT_EQ(t[54].motion[3], 0);
     }},
    {"action 10 starts the charge at 29 with its burst and sound on the torso",
     {10, 10, 10, 10}, 3, [](Robot& r) { r.specialCounter = 7; r.comboFromFirst = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         // A new action 10 enters at 29, whereas a chain from the first combo enters at 25 or 27.
         // The leftovers set beforehand, 7 and 1, must both be cleared, or the charge would start
         // with frames nobody held.
         EXPECT_EQ(t[0].motion[0], 29);
         EXPECT_EQ(t[0].motion[3], 29);
         EXPECT_EQ(t[0].counter, 0);
         EXPECT_EQ(r.comboFromFirst, 0);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::CHARGE)), Frames({0}));
         EXPECT_EQ(r.effectBursts[4].finished, 0);
     }},
    {"a blow released on the first frame past 29 strikes with 200 and a flinch",
     {10, 10, 10, 10}, 45, nullptr, HoldSub(0, 15),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[14].motion[0], 29);
         // Motion 29 lasts 14 and ends at 15, the first frame on which the button is up. No held
         // frame has been counted, so the blow earns its base of 200.
         EXPECT_EQ(FirstFrameOf(t, 0, 30), 15);
         for (int c = 0; c < 4; ++c) EXPECT_EQ(t[15].motion[c], 30) << c;
         EXPECT_EQ(r.meleeDamage[10], 200);
         EXPECT_EQ(r.meleeReaction[4], 1);
         EXPECT_TRUE(AxeSpheres(t[15], 1));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD1)), Frames({15}));
         EXPECT_EQ(r.effectBursts[4].finished, 1);
         // 30 then waits 16 frames from 0.
         EXPECT_EQ(t[38].motion[0], 30);
         EXPECT_EQ(t[39].motion[0], 0);
         EXPECT_TRUE(g_Sent.weaponStates.empty());
     }},
    {"driven here, the release sends the melee source's state with the charge",
     {10, 10, 10, 10}, 20, [](Robot&) { DriveInNetworkBattle(); }, HoldSub(0, 15),
     [](const Trace&, Robot&) { EXPECT_EQ(g_Sent.weaponStates, std::vector<Sent>({{15, 0, 6, 2}})); }},
    {"a remote human's charge counts until its peer's weapon state releases it",
     {0, 0, 0, 0}, 45,
     [](Robot&) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_MELEE_2;
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f, short*, KitUpdateExtra& held) {
         held.buttonHeld = 1;  // ignored for a remote robot
         if (f == 40) g_NetInterp[0].pendingWeaponSlot = 6;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[39].motion[0], 29);
         // Frames 15 to 39 make 25 counted frames, giving 200 + 25 * 32 = 1000 and reaction 5. The
         // button stays held throughout, so only the weapon state arriving at 40 can have released
         // the blow.
         EXPECT_EQ(t[39].counter, 25);
         EXPECT_EQ(FirstFrameOf(t, 0, 30), 40);
         EXPECT_EQ(r.meleeDamage[10], 1000);
         EXPECT_EQ(r.meleeReaction[4], 5);
     },
     true},
    {"holding the sub button during 29's own frames adds nothing",
     {10, 10, 10, 10}, 20, nullptr, HoldSub(0, 14),
     [](const Trace&, Robot& r) { EXPECT_EQ(r.meleeDamage[10], 200); }},
    {"the saws leave once at the end of 40 with main01, then every channel holds ten frames",
     {14, 14, 14, 14}, 40, [](Robot& r) { r.optionAttackCounter = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[26].motion[0], 40);
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::optionFire)), Frames({27}));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::MAIN)), Frames({27}));
         for (int c = 0; c < 4; ++c) {
             // Motion 40 lasts 26 and ends at 27. The firing frame is the first of the ten held,
             // so 36 is the tenth and the channels leave on it, counted the same way as the beams.
             EXPECT_EQ(t[35].motion[c], 40) << c;
             EXPECT_EQ(t[36].motion[c], 0) << c;
         }
         EXPECT_EQ(r.optionAttackCounter, 10);
         EXPECT_TRUE(g_Sent.weaponStates.empty());
     }},
    {"driven here, the saws send the option's state",
     {14, 14, 14, 14}, 30, [](Robot& r) { DriveInNetworkBattle(); r.optionAttackCounter = 0; }, nullptr,
     [](const Trace&, Robot&) { EXPECT_EQ(g_Sent.weaponStates, std::vector<Sent>({{27, 0, ATTACK_SLOT_OPTION, 0}})); }},
    {"a remote human's saws wait for its peer",
     {0, 0, 0, 0}, 40,
     [](Robot& r) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_SPECIAL;
         g_NetInterp[0].pendingWeaponSlot = -1;
         r.optionAttackCounter = 0;
     },
     [](Robot&, int f, short*, KitUpdateExtra&) {
         if (f == 33) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_OPTION;
     },
     [](const Trace& t, Robot&) { EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::optionFire)), Frames({33})); },
     true},
};

TEST_F(GigaUpdateTest, ScriptedActionSequences) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        // Comes before the script's own setup, which Run applies. The other way round it would
        // wipe what the setup prepared.
        Fresh();
        Trace t = Run(s);
        s.check(t, g_Robots[0]);
    }
}

// The charge counted in frames past the end of 29 and what the blow earns: the boundaries are 10
// and 25, and the count stops at 50.
TEST_F(GigaUpdateTest, TheChargedBlowGrowsWithTheFramesTheButtonIsHeld) {
    struct Case {
        int held;  // frames past 29's end
        // Each held frame adds 32 to 200: 9 give 488 and 10 give 520. The rows sit on both sides
        // of each step, 9 and 10, 24 and 25, so a limit moved by one frame fails. With 50 and 80
        // giving the same 1800, the count must stop at 50.
        short damage, reaction;
    } cases[] = {{0, 200, 1}, {1, 232, 1}, {9, 488, 1}, {10, 520, 3}, {24, 968, 3}, {25, 1000, 5}, {50, 1800, 5},
                 {80, 1800, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        Fresh();
        // Motion 29 takes frames 0 to 14, so holding 15 + held frames leaves exactly held of them
        // to count. The two extra frames let the release at 15 + held happen inside the run.
        Script s = {"charge", {10, 10, 10, 10}, 15 + c.held + 2, nullptr, HoldSub(0, 15 + c.held), nullptr};
        Trace t = Run(s);
        // Checked for the 80 row as well: reaching the limit does not let the blow go, and it
        // still waits for the button until frame 95.
        EXPECT_EQ(FirstFrameOf(t, 0, 30), 15 + c.held);
        EXPECT_EQ(g_Robots[0].meleeDamage[10], c.damage);
        EXPECT_EQ(g_Robots[0].meleeReaction[4], c.reaction);
    }
}

// The rack's aim at the end of 8: the turning base toward the lock target, the launchers splayed
// wide on the move and hardly at all standing.
TEST_F(GigaUpdateTest, TheRackTurnsToTheTargetAndSplaysByTheMovement) {
    auto angle = [](const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
        // A quaternion and its negative are the same rotation, hence the absolute value. Rounding
        // can lift the product of equal rotations just above 1, where acos has no result, so it is
        // capped.
        float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::fmin(d, 1.0f)) * 57.29578f;
    };
    Robot& target = g_Robots[1];
    target.team = 1;
    target.Setup(false, 1, ROBOT_KIND_BACC, false);
    // Placed after Setup, and once for all runs, since Fresh leaves slot 1 alone. The distance to
    // the side makes the turn large enough to tell from no turn at all.
    target.bodyNode.SetLocalPosition(20, 0, -10);  // far off to the right
    target.headingNode.SetLocalPosition(20, 0, -10);
    for (bool moving : {false, true}) {
        for (bool locked : {false, true}) {
            SCOPED_TRACE(testing::Message() << "moving " << moving << " locked " << locked);
            Fresh();
            Robot& r = g_Robots[0];
            // Eighteen frames end with frame 17, the one on which 8 gives way to 9 and the aim is
            // written. Motion 9's own table entry is the reference, so each angle below is just
            // what the aim added to it.
            Script s = {"raise", {6, 6, 6, 6}, 18,
                        [=](Robot& g) { g.lockTarget = locked ? 1 : -1; },
                        [=](Robot& g, int, short*, KitUpdateExtra&) { g.inputDirection = moving ? 1 : 0; }, nullptr};
            Run(s);
            ASSERT_EQ(r.channelMotion[0], 9);
            const D3DXQUATERNION* nine = r.motionRotations[9];
            const float turn = angle(r.blendTargetRotations[GIGA_TURN_BASE], nine[GIGA_TURN_BASE]);
            if (locked) {
                EXPECT_GT(turn, 20.0f);
            } else {
                EXPECT_LT(turn, 0.2f);
            }
            EXPECT_NEAR(angle(r.blendTargetRotations[GIGA_TOP_FIRE_R], nine[GIGA_TOP_FIRE_R]),
                        moving ? 20.02f : 1.0f, 0.2f);
            EXPECT_NEAR(angle(r.blendTargetRotations[GIGA_SIDE_FIRE_L], nine[GIGA_SIDE_FIRE_L]), moving ? 30 : 4,
                        0.2f);
            // The rest of the torso keeps motion 9's pose as its target; the parts themselves
            // are where the blend had them.
            EXPECT_EQ(r.blendTargetRotations[GIGA_BODY], nine[GIGA_BODY]);
        }
    }
    // Locked on, the raised rack's muzzles point at the target's side once the blend has run.
    Fresh();
    Robot& r = g_Robots[0];
    // Frames 17 to 33 blend into motion 9, and the run stops just before the beams fire at 34. The
    // parts have then reached the aimed pose, which the blend targets alone would not show.
    Script s = {"aim", {6, 6, 6, 6}, 34, [](Robot& g) { g.lockTarget = 1; }, nullptr, nullptr};
    Run(s);
    D3DXVECTOR3 z;
    r.partNodes[GIGA_TURN_BASE].GetWorldAxisZ(&z);
    D3DXVec3Normalize(&z, &z);
    EXPECT_GT(z.x, 0.5f);
}

// While moving in the beams the launchers sweep: the upper pair tilts 30 degrees and the side
// pair closes 33 over the 75 frames; standing still they keep the rack's aim.
TEST_F(GigaUpdateTest, TheLaunchersSweepOnlyWhileMoving) {
    auto angle = [](const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
        float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::fmin(d, 1.0f)) * 57.29578f;
    };
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving);
        Fresh();
        Robot& r = g_Robots[0];
        D3DXQUATERNION top, side;
        // The last frame is 107, since at 108 the hold ends and standing would replace the blend
        // targets being measured.
        Script s = {"sweep", {6, 6, 6, 6}, 108, nullptr,
                    [&](Robot& g, int f, short*, KitUpdateExtra&) {
                        g.inputDirection = moving && f >= 34 ? 1 : 0;
                        if (f == 34) {
                            // Taken before the update of frame 34, the first one that sweeps, so
                            // it holds the rack's aim without any sweep in it. Movement starts on
                            // this same frame to keep the aim itself equal in both runs.
                            top = g.blendTargetRotations[GIGA_TOP_FIRE_R];
                            side = g.blendTargetRotations[GIGA_SIDE_FIRE_R];
                        }
                    },
                    nullptr};
        Run(s);
        ASSERT_EQ(r.channelMotion[0], 9);
        // 74 sweep frames, from the one that fires to the last held one.
        EXPECT_NEAR(angle(r.blendTargetRotations[GIGA_TOP_FIRE_R], top), moving ? 74 * 30.0f / 75 : 0, 0.1f);
        // The upper pair should have turned 74 * 30 / 75 = 29.6 degrees and the side pair 32.56.
        // One frame more or less would change these by 0.4 and 0.44, well outside the tolerance,
        // so the start of the sweep is pinned to the frame.
        EXPECT_NEAR(angle(r.blendTargetRotations[GIGA_SIDE_FIRE_R], side), moving ? 74 * 33.0f / 75 : 0, 0.1f);
    }
}

TEST_F(GigaUpdateTest, TheKindTableRunsGigaWithTheHeldSubButton) {
    ASSERT_TRUE(IsKindAvailable(ROBOT_KIND_GIGA));
    Robot& r = g_Robots[0];
    short actions[4] = {10, 10, 10, 10};
    uint8_t m = 0, s = 0, o = 0;
    const D3DXVECTOR3 still(0, 0, 0);
    for (int f = 0; f < 25; ++f) {
        // ATTACK2 held for 20 frames, so 5 past the end of 29.
        KitUpdateExtra extra = FormUpdateExtra(ROBOT_KIND_GIGA, f < 20 ? 0x200 : 0, false, still);
        // Goes through the kind table instead of the script loop, so this also covers the path
        // from the button bits to the held flag that the other cases set by hand.
        RunKindUpdate(r, actions, &m, &s, &o, extra);
        r.Animate(actions, false);
    }
    // The release at 20 starts motion 30, which with its wait lasts well past frame 24, so the
    // strike is still showing when the run stops.
    EXPECT_EQ(r.channelMotion[0], 30);
    EXPECT_EQ(r.meleeDamage[10], 200 + 5 * 32);
}

}  // namespace
