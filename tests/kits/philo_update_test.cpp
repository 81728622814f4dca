// philo's action state machine driven by scripted action sequences on a robot set up from the
// generated tree: the motion trace, the fire flags and their timing, the sounds, the chains of
// both combos, the blade throws, the charge, the arm aim of the beam, the remote waits and the
// weapon states this machine sends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/philo_parts.h"
#include "platform/os/paths.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"

namespace {

// The sounds philo plays besides the bench's: main00 of the laser and the jump strike's touch.
enum ExtraSound { LASER, TOUCH, EXTRA_COUNT };

// One frame of a run. It adds to the harness's record what these scripts need beyond it: the two
// extra sounds, the live blades and the running count of sent weapon states.
struct FrameTrace : KitTraceFrame {
    bool extra[EXTRA_COUNT];
    int blades;  // live thrown blades
    int sent;    // weapon states sent so far
};
typedef std::vector<FrameTrace> Trace;
typedef KitScript<FrameTrace> Script;

// Takes the place of the network senders and keeps the attack slot of each weapon state in the
// order sent. The other messages are dropped, so a script can let the robot act as in a network
// battle without any connection.
struct WeaponStateLog : NetSenders {
    std::vector<short> slots;
    void SendWeaponState(short, short attackSlot, short) override { slots.push_back(attackSlot); }
    void SendHitEvent(short, short, short, short, short, short, uint8_t, uint8_t, uint8_t) override {}
    void SendKillEvent(short, short) override {}
    void SendMotionSync(short, uint8_t, uint8_t) override {}
    void SendActionState(short) override {}
    void SendMeleeCombo(short, short, short) override {}
    void SendQuickMessageEvent(short, uint8_t) override {}
    void SendMatchEnd(short, uint8_t) override {}
};

// This is global because the checks in the script table capture nothing and still need to read the
// slots.
WeaponStateLog g_Sent;

// Runs philo alone on the bench with two global sound pointers and the network senders replaced.
// What is replaced here is kept first and put back in TearDown, since those globals outlive the
// fixture.
class PhiloUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        keptLaser = g_MainWeaponSounds[0][0];
        keptTouch = g_TouchSounds[0];
        // The tone is loaded before the program folder is switched to the built tree a few lines
        // below.
        for (Sound& s : extra) s.Load("wav/tone.wav");
        g_MainWeaponSounds[0][0] = &extra[LASER];
        g_TouchSounds[0] = &extra[TOUCH];
        keptSparks = g_GameState.sparkCount;
        SetProgramFolderForTests(BuiltProgramFolder());
        SetNetSenders(&g_Sent);
        Fresh();
    }
    void TearDown() override {
        SetNetSenders(nullptr);
        // The globals must stop pointing at the fixture's own sounds before these are destroyed
        // with it.
        g_MainWeaponSounds[0][0] = keptLaser;
        g_TouchSounds[0] = keptTouch;
        g_GameState.sparkCount = keptSparks;
    }
    // Brings robot, game mode, network state and send log back to one starting point. Several
    // scripts run within one test and some of them switch to a network battle or leave pending
    // actions, so this has to run before each of them.
    void Fresh() {
        g_Robots[0].Release();
        g_GameState.gameMode = GAME_MODE_SINGLE;
        g_GameState.localSlot = 0;
        g_GameState.sparkCount = 10;
        g_NetPlayState.playerCount = 0;
        g_PlayerSlots[0].state = SLOT_HUMAN;
        ClearNetInterp();
        g_Sent.slots.clear();
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_PHILO, false);
        r.airState = 0;
        // A few passes without actions put the nodes into the standing pose before a script reads
        // positions from them.
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }

    // Plays one script through the shared harness and returns a record for each frame. The two
    // hooks add philo's own part: one silences the extra sounds before an update, the other reads
    // them, the blades and the sent count after it.
    Trace Run(const Script& s) {
        KitLoop<FrameTrace> loop;
        // A tone still ringing from an earlier frame would be counted again. Stopping it before
        // each update means that a sound found playing afterwards was started in that very frame.
        loop.beforeUpdate = [this](Robot&, int) {
            for (Sound& x : extra)
                if (x.buffer) x.buffer->Stop();
        };
        loop.record = [this](FrameTrace& t, Robot& r) {
            for (int i = 0; i < EXTRA_COUNT; ++i) t.extra[i] = extra[i].IsPlaying() == 1;
            // The count is added up in place, so it relies on the record arriving with blades at
            // 0.
            for (uint8_t live : r.bladeShots.live) t.blades += live != 0;
            // This is a running total, so the frame where it rises is the frame of the send.
            t.sent = (int)g_Sent.slots.size();
        };
        return RunKitScript(bench, loop, s);
    }

    // Declared before the extra sounds and therefore destroyed after them, so the bench's app
    // outlives the sounds loaded while it ran.
    RobotBench bench;
    Sound extra[EXTRA_COUNT];
    Sound* keptLaser = nullptr;
    Sound* keptTouch = nullptr;
    int32_t keptSparks = 0;
};

// Our own robot in a two-player network battle: it sends its weapon states.
void DriveInNetworkBattle() {
    g_GameState.gameMode = GAME_MODE_NETWORK;
    g_GameState.localSlot = 0;
    g_NetPlayState.playerCount = 2;
}

// Presses the combo button while channel 0 runs a strike that reads it.
std::function<void(Robot&, int)> Press(short at12, short at14, short at16, short at18) {
    // The four arguments are the buttons for strikes 12, 14, 16 and 18, with -2 for no press.
    // Press(1, 1, 2, -2) answers 12 and 14 with the first button and 16 with the second, which
    // leads into the jump strike.
    return [=](Robot& r, int) {
        short m = r.channelMotion[0];
        short b = m == 12 ? at12 : m == 14 ? at14 : m == 16 ? at16 : m == 18 ? at18 : -2;
        // The value -1 means that no button has been taken yet. A button already there is left
        // alone, as a later press must not replace the first.
        if (b != -2 && r.meleeComboButton == -1) r.meleeComboButton = b;
    };
}

// Turns a flag of the record into a test on frames, so that FramesWhere can list the frames in
// which it was raised.
auto Where(uint8_t FrameTrace::*flag) {
    return [flag](const FrameTrace& f) { return f.*flag != 0; };
}
// Below this line the plain name Sound means this function and no longer the sound class that the
// fixture above uses.
auto Sound(RobotBench::SoundId id) {
    return [id](const FrameTrace& f) { return f.sounds[id]; };
}

// A row gives the name, the actions of the four channels, the number of frames, an optional
// preparation, an optional hook for each frame and the check; a final true marks the remote
// human's rows. Frames count from 0. A motion of n frames gives way n + 1 frames after it began,
// which is where most of the expected numbers come from.
const Script kScripts[] = {
    {"a main tap fires once at the end of motion 5, from the right arm, with main00",
     {0, 4, 0, 0}, 40, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         // Motion 5 lasts 8 frames and gives way at frame 9, where the shot leaves. Motion 6 lasts
         // 18, so the arm is idle again 19 frames later, at 28.
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::mainFire)), Frames({9}));
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.extra[LASER]; }), Frames({9}));
         EXPECT_EQ(t[8].motion[1], 5);
         EXPECT_EQ(t[27].motion[1], 6);
         EXPECT_EQ(t[28].motion[1], 0);
         EXPECT_EQ(t[28].action[1], ROBOT_ACTION_IDLE);
         EXPECT_EQ(t.back().sent, 0);  // outside network play nothing is sent
     }},
    {"a main action on the torso alone raises no fire flag",
     {4, 0, 0, 0}, 20, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(FramesWhere(t, Where(&FrameTrace::mainFire)).empty());
         // The torso does pass from 5 into 6 at the usual frame, so the missing flag is not due to
         // a motion that never ran.
         EXPECT_EQ(t[9].motion[0], 6);
     }},
    {"driven here in a network battle, the laser sends its weapon state once",
     {0, 4, 0, 0}, 20, [](Robot&) { DriveInNetworkBattle(); }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(t[8].sent, 0);
         EXPECT_EQ(t[9].sent, 1);
         // The whole list is compared, so a second send or one for another slot would fail here.
         EXPECT_EQ(g_Sent.slots, std::vector<short>({ATTACK_SLOT_MAIN}));
     }},
    {"the beam charges, fires once at the first end of motion 9 and holds 65 counted frames",
     {6, 6, 6, 6}, 110, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::CHARGE)), Frames({0}));
         // Motion 8 takes 20 frames, so 9 begins at 21. Its 12 frames end at 34, where the beam
         // fires.
         EXPECT_EQ(FirstFrameOf(t, 0, 9), 21);
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::subFire)), Frames({34}));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SUB)), Frames({34}));
         // The count includes the frame of the shot: 34 to 98 makes 65, and at the 65th the robot
         // already stands in motion 0.
         EXPECT_EQ(t[97].motion[0], 9);
         EXPECT_EQ(t[98].motion[0], 0);
         EXPECT_EQ(t[98].motion[3], 0);
         EXPECT_EQ(r.subFiring, 1);
         EXPECT_EQ(r.subAttackCounter, 65);
     }},
    {"philo's special sends the pods once the pose is reached and holds ten frames",
     {14, 14, 14, 14}, 40, [](Robot& r) { r.optionAttackCounter = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         // The pods leave at 21, when the 20 frames of motion 40 are over. Counting that frame as
         // the first, the tenth is 30, where the pose is dropped.
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::optionFire)), Frames({21}));
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::MAIN)), Frames({21}));  // main01
         EXPECT_EQ(t[29].motion[0], 40);
         EXPECT_EQ(t[30].motion[0], 0);
     }},
    {"walking alternates 1 and 2 with a footstep from the torso at each end",
     {1, 1, 1, 1}, 25, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         // Each walking motion runs for 11 frames in the trace, and the step sounds in the frame
         // where one changes into the other.
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::FOOTSTEP)), Frames({11, 22}));
         EXPECT_EQ(t[11].motion[3], 2);
         EXPECT_EQ(t[22].motion[3], 1);
     }},
    {"the landing holds until 16 counted frames",
     {5, 5, 5, 5}, 25, [](Robot& r) { r.landingFrames = 0; r.actionLock = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[19].motion[0], 7);
         EXPECT_EQ(t[20].motion[0], 0);
         // The lock was set to 1 before the run, so a 0 here shows that the landing itself has
         // released it.
         EXPECT_EQ(r.actionLock, 0);
     }},
    {"an unanswered first strike waits ten frames and ends",
     {8, 8, 8, 8}, 30, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 12), 9);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD0)), Frames({9}));
         // Both blade spheres are live from the first frame of the strike and must be off again
         // when its pose is reached at 17.
         EXPECT_EQ(t[9].spheres[0] + t[9].spheres[1], 2);
         EXPECT_EQ(t[17].spheres[0] + t[17].spheres[1], 0);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::FOOTSTEP)), Frames({17}));
         EXPECT_EQ(t[26].motion[0], 12);
         // The pose ends at 17, the wait for a button takes ten frames, and at 27 the robot stands
         // again.
         EXPECT_EQ(t[27].motion[0], 0);
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"the same button runs the first combo to 18, where it lets the combo run out",
     {8, 8, 8, 8}, 90, nullptr, Press(1, 1, 1, 1),
     [](const Trace& t, Robot& r) {
         // MotionRuns folds repeated frames into one entry, so the list shows the order of the
         // strikes whatever their lengths. Channel 3 has to follow the same chain.
         EXPECT_EQ(MotionRuns(t, 0), std::vector<short>({11, 12, 13, 14, 15, 16, 17, 18, 0}));
         EXPECT_EQ(MotionRuns(t, 3), MotionRuns(t, 0));
         EXPECT_EQ(t.back().blades, 0);
         EXPECT_EQ(r.channelAction[0], ROBOT_ACTION_IDLE);
     }},
    {"18 and the other button throw four blades, rolled -30, +30, -30, +30",
     {8, 8, 8, 8}, 130, nullptr, Press(1, 1, 1, 2),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(MotionRuns(t, 0),
                   std::vector<short>({11, 12, 13, 14, 15, 16, 17, 18, 31, 32, 33, 34, 31, 32, 33, 34, 0}));
         // The round 31 to 34 runs twice and leaves four blades, and none of them has expired by
         // the end of the run.
         EXPECT_EQ(t.back().blades, 4);
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.action[0] == ROBOT_ACTION_MELEE_2; }).empty(),
                   false);
         // The switch to the second action must also reach the pending network action, not just
         // the channels.
         EXPECT_EQ(g_NetInterp[0].pendingAction[0], ROBOT_ACTION_MELEE_2);
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"the second combo's action throws one blade straight ahead, then holds 16 frames",
     {10, 10, 10, 10}, 45, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FirstFrameOf(t, 0, 30), 15);
         EXPECT_EQ(t[14].blades, 0);
         // The blade appears in the same frame in which motion 30 begins and its sound plays.
         EXPECT_EQ(t[15].blades, 1);
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD1)), Frames({15}));
         EXPECT_EQ(t[38].motion[0], 30);
         EXPECT_EQ(t[39].motion[0], 0);
     }},
    {"12 and the other button: the dash strike holds 28 frames past its pose, straight ahead on the ground",
     {8, 8, 8, 8}, 70, nullptr, Press(2, -2, -2, -2),
     [](const Trace& t, Robot& r) {
         // Strike 12 runs from 9 to 17, and motion 23 takes 10 frames, so the thrust begins at 28.
         // Its 7 frames end at 36, and 28 more lead to 64, the first idle frame.
         EXPECT_EQ(FirstFrameOf(t, 0, 23), 17);
         EXPECT_EQ(FirstFrameOf(t, 0, 24), 28);
         EXPECT_EQ(t[28].spheres[2], 1);
         EXPECT_EQ(t[40].spheres[2], 1);  // kept through the thrust
         EXPECT_EQ(t[63].motion[0], 24);
         EXPECT_EQ(t[64].motion[0], 0);
         EXPECT_EQ(r.dashDirection, D3DXVECTOR3(0, 0, 1));
         EXPECT_EQ(r.dashState, 1);
         EXPECT_FLOAT_EQ(r.dashSpeed, r.dashSpeedStep);  // the dash runs
         EXPECT_EQ(r.dashLength, r.dashDuration);
         EXPECT_EQ(r.lungeActive, 0);
     }},
    {"an airborne dash strike toward a target never steers sideways nor back",
     {8, 8, 8, 8}, 40,
     [](Robot& r) {
         g_Robots[1].team = 1;
         g_Robots[1].Setup(false, 1, ROBOT_KIND_PHILO, false);
         g_Robots[1].headingNode.SetLocalPosition(7, 3, -14);  // behind, beside and above
         // The target was moved after its setup, so its nodes are animated once more before the
         // dash reads where it stands.
         g_Robots[1].Animate(nullptr, false);
         r.lockTarget = 1;
     },
     [](Robot& r, int f) {
         Press(2, -2, -2, -2)(r, f);
         // The robot is declared airborne again in every frame, so the dash strike sees it in the
         // air whatever an earlier update decided.
         r.airState = 1;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 24), 28);
         // The target stands 7 to the side and 14 behind. The sideways part has to vanish
         // completely and the forward part may not turn negative, yet a direction of full length
         // must remain.
         EXPECT_EQ(r.dashDirection.x, 0.0f);
         EXPECT_GE(r.dashDirection.z, 0.0f);
         EXPECT_NEAR(D3DXVec3Length(&r.dashDirection), 1.0f, 1e-4f);
         EXPECT_EQ(r.lungeActive, 1);
         EXPECT_EQ(r.dashFrame, -3);
         // Fresh releases only slot 0, so this script gives back its second robot itself.
         g_Robots[1].Release();
     }},
    {"14 and the other button with boost to spare: the sweep ends at once in a quick boost",
     {8, 8, 8, 8}, 60, [](Robot& r) { r.boost = 400; }, Press(1, 2, -2, -2),
     [](const Trace& t, Robot& r) {
         // The frame in which the sweep is over: its first frame plus its length plus one, as 12
         // goes from 9 to 9 + 7 + 1 = 17.
         int end = FirstFrameOf(t, 0, 26) + r.motionDurations[26] + 1;
         EXPECT_EQ(t[end - 1].motion[0], 26);
         EXPECT_EQ(t[end].motion[0], 0);
         // The quick boost costs 250, which leaves 150 of the 400.
         EXPECT_EQ(r.boost, 150);
         EXPECT_GT(r.quickBoostFrames, 0);
     }},
    {"with 250 boost or less the sweep holds 16 frames instead",
     {8, 8, 8, 8}, 80, [](Robot& r) { r.boost = 250; }, Press(1, 2, -2, -2),
     [](const Trace& t, Robot& r) {
         int end = FirstFrameOf(t, 0, 26) + r.motionDurations[26] + 1;
         EXPECT_EQ(t[end + 15].motion[0], 26);
         EXPECT_EQ(t[end + 16].motion[0], 0);
         // Exactly 250 does not count as enough, so the gauge must come out untouched.
         EXPECT_EQ(r.boost, 250);
     }},
    {"16 and the other button: the jump strike ends two frames after its pose, with no touch and no dust",
     {8, 8, 8, 8}, 90, nullptr, Press(1, 1, 2, -2),
     [](const Trace& t, Robot& r) {
         int end = FirstFrameOf(t, 0, 28) + r.motionDurations[28] + 1;
         EXPECT_EQ(t[end + 1].motion[0], 28);
         EXPECT_EQ(t[end + 2].motion[0], 0);
         EXPECT_TRUE(FramesWhere(t, [](const FrameTrace& f) { return f.extra[TOUCH]; }).empty());
         // The search begins at the jump strike itself, because earlier strikes of the chain do
         // play the footstep.
         for (int f = FirstFrameOf(t, 0, 28); f <= end + 2; ++f) EXPECT_FALSE(t[f].sounds[RobotBench::FOOTSTEP]) << f;
     }},
    {"the first combo run by the right arm alone plays its sword but takes no shot id",
     {0, 8, 0, 0}, 12, [](Robot& r) { r.meleeShotId = -7; r.meleeComboButton = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FramesWhere(t, Sound(RobotBench::SWORD0)), Frames({9}));
         // The value -7 was planted before the run, so finding it again shows that no new id was
         // written.
         EXPECT_EQ(r.meleeShotId, -7);
         EXPECT_EQ(r.meleeComboButton, 0);  // set by the torso only
     }},
    {"a remote human's laser waits for the peer's weapon state and sends nothing",
     {0, 0, 0, 0}, 40,
     [](Robot&) {
         BecomeRemoteHuman();
         // The script's own actions are zero; a remote human takes what it does from the pending
         // actions. A weapon slot of -1 means that no weapon state has arrived.
         g_NetInterp[0].pendingAction[1] = ROBOT_ACTION_MAIN_WEAPON;
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f) {
         if (f == 30) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         // The motion is over at frame 9 as for a local robot, but the arm stays in 5 until the
         // state arrives at 30 and fires in that same frame.
         EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::mainFire)), Frames({30}));
         EXPECT_EQ(t[29].motion[1], 5);
         EXPECT_EQ(t.back().sent, 0);
     },
     true},
    {"a remote human's special waits for the peer too",
     {0, 0, 0, 0}, 40,
     [](Robot& r) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_SPECIAL;
         g_NetInterp[0].pendingWeaponSlot = -1;
         r.optionAttackCounter = 0;
     },
     [](Robot&, int f) {
         // A local robot would send its pods at 21, so a state that arrives at 25 shows whether
         // the machine really waits.
         if (f == 25) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_OPTION;
     },
     [](const Trace& t, Robot&) { EXPECT_EQ(FramesWhere(t, Where(&FrameTrace::optionFire)), Frames({25})); },
     true},
    {"a remote human's strike waits for its peer's combo button",
     {0, 0, 0, 0}, 40,
     [](Robot&) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_MELEE_1;
     },
     nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FirstFrameOf(t, 0, 12), 9);
         // A local strike gives up at 27. This one still holds its pose in the last frame, since
         // no button has come from the peer.
         EXPECT_EQ(t.back().motion[0], 12);
     },
     true},
    {"a knock-down asks the battle to land the robot once the fall ends",
     {12, 12, 12, 12}, 4, [](Robot&) { g_NetInterp[0].remoteFlag = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         // The flag is cleared before the run, so the 1 found below comes from the fall. Motions
         // 37 and 38 have a length of 0, which is why the second is reached by frame 1.
         EXPECT_EQ(t[1].motion[0], 38);
         EXPECT_EQ(g_NetInterp[0].remoteFlag, 1);
     }},
};

// The check receives the robot as the last frame left it, so a script can test both the trace and
// the final state. The trace scope names the failing row.
TEST_F(PhiloUpdateTest, ScriptedActionSequences) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        Fresh();
        Trace t = Run(s);
        s.check(t, g_Robots[0]);
    }
}

TEST_F(PhiloUpdateTest, TheChargeStartsOneBurstMoreThanLivePodsAtMostFiveAndTurnsThePods) {
    Robot& r = g_Robots[0];
    struct Case {
        int pods;
        int bursts;
    } cases[] = {{0, 1}, {2, 3}, {6, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pods);
        Fresh();
        // The pods are put in every second slot, so code that assumes the first slots are the live
        // ones would miss some of them.
        for (int s = 0; s < c.pods; ++s) r.optionShots.live[s * 2] = 1;
        r.lockTarget = 2;
        r.lockOnSubTargets = 0;
        uint8_t m = 0, s = 0, o = 0;
        short actions[4] = {6, 0, 0, 0};
        r.UpdatePhilo(actions, &m, &s, &o);
        // A burst is running while its finished flag is 0. With two pods bursts 0 to 2 must run;
        // with six the limit stops at five and burst 5 stays idle.
        for (int b = 0; b < 6; ++b) EXPECT_EQ(r.effectBursts[b].finished == 0, b < c.bursts) << "burst " << b;
        for (int p = 0; p < c.pods; ++p) EXPECT_EQ(r.optionShots.target[p * 2].robot, 2);
    }
    // With sub-targets each live pod takes the next pick, the first pod pick 1.
    Fresh();
    r.optionShots.live[1] = r.optionShots.live[4] = 1;
    r.lockTarget = 3;
    r.lockOnSubTargets = 1;
    r.subTargetKind[0] = 1, r.subTargetSlot[0] = 3;
    r.subTargetKind[1] = 2, r.subTargetSlot[1] = 7;
    uint8_t m = 0, s = 0, o = 0;
    short actions[4] = {6, 0, 0, 0};
    r.UpdatePhilo(actions, &m, &s, &o);
    // Picks are handed out starting from index 1 and wrapping round. The pod in slot 1 gets pick
    // 1, which is shot 7, and the pod in slot 4 comes back to pick 0, shot 3.
    EXPECT_EQ(r.optionShots.target[1].targetClass, 2);
    EXPECT_EQ(r.optionShots.target[1].shot, 7);
    EXPECT_EQ(r.optionShots.target[4].targetClass, 1);
    EXPECT_EQ(r.optionShots.target[4].shot, 3);
    // Without a target the pods keep theirs; a sub action on another channel charges nothing.
    Fresh();
    r.optionShots.live[0] = 1;
    r.optionShots.target[0] = {4, 1, 5};
    r.lockTarget = -1;
    // The first call charges on the right arm alone and must leave the bursts idle. The second
    // adds the torso, so a charge does run, but with nothing locked on the old target 4 and shot 5
    // must survive it.
    short armOnly[4] = {0, 6, 0, 0};
    r.UpdatePhilo(armOnly, &m, &s, &o);
    EXPECT_NE(r.effectBursts[0].finished, 0);
    short torso[4] = {6, 6, 0, 0};
    r.UpdatePhilo(torso, &m, &s, &o);
    EXPECT_EQ(r.optionShots.target[0].robot, 4);
    EXPECT_EQ(r.optionShots.target[0].shot, 5);
}

// The angle in degrees between two rotations.
float AngleBetween(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    // A quaternion and its negative are the same rotation, so the sign of the product is dropped.
    // The limit of 1 keeps rounding from pushing acos outside its range. A product of 0.866 gives
    // 60 degrees.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::fmin(d, 1.0f)) * 57.29578f;
}

TEST_F(PhiloUpdateTest, TheBeamArmPitchesTowardTheTargetAtMostSixtyDegrees) {
    Robot& r = g_Robots[0];
    D3DXVECTOR3 shoulder;
    // At 20 ahead, a height of 5 asks for about 14 degrees, inside the band of 10 to 18. A height
    // of 200 asks for about 84 and has to stop at 60.
    struct Case {
        const char* name;
        float dy;       // the aim point's height over the shoulder, 20 ahead
        bool target;
        float low, high;  // the arm's turn from its motion-9 pose, degrees
    } cases[] = {
        {"no target", 0, false, 0, 0.1f},  // the node round trip of the rotations only
        {"a little above", 5, true, 10, 18},
        {"far above", 200, true, 59.9f, 60.1f},
        {"far below", -200, true, 59.9f, 60.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Robot& target = g_Robots[1];
        target.mainShots.position[3] = D3DXVECTOR3(0, 0, 0);
        r.partNodes[PHILO_ARM_R].GetWorldPosition(&shoulder);
        D3DXVECTOR3 forward;
        r.bodyNode.GetWorldAxisZ(&forward);
        D3DXVec3Normalize(&forward, &forward);
        // The aim point is stored as shot 3 of the other robot, which the sub-target pick below
        // names by kind 1 and slot 3. That allows an exact point without setting up a second
        // robot.
        target.mainShots.position[3] = shoulder + forward * 20 + D3DXVECTOR3(0, c.dy, 0);
        r.lockTarget = c.target ? 1 : -1;
        r.lockOnSubTargets = 1;
        r.subTargetKind[0] = 1, r.subTargetSlot[0] = 3;
        D3DXMATRIX heading = r.headingNode.local;
        uint8_t m = 0, s = 0, o = 0;
        short actions[4] = {6, 6, 6, 6};
        // The loop covers the length of motion 8 and the frame of the change, then stops as soon
        // as the arm enters 9, when the aim has just been set.
        for (int f = 0; f <= r.motionDurations[8] + 1; ++f) {
            r.UpdatePhilo(actions, &m, &s, &o);
            if (r.channelMotion[1] == 9) break;
        }
        ASSERT_EQ(r.channelMotion[1], 9);
        // The rotation is read from the blend's goal, not from the node, because the arm has not
        // yet moved there at the start of the motion.
        float turn = AngleBetween(r.blendTargetRotations[PHILO_ARM_R], r.motionRotations[9][PHILO_ARM_R]);
        EXPECT_GE(turn, c.low);
        EXPECT_LE(turn, c.high);
        // Only the arm is aimed; the heading node is given back as it was.
        EXPECT_EQ(r.blendTargetRotations[PHILO_HAND_R], r.motionRotations[9][PHILO_HAND_R]);
        // The sixteen floats of the matrix lie one after another from _11, so they can be walked
        // by index.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR((&r.headingNode.local._11)[i], (&heading._11)[i], 1e-5f) << i;
    }
    // The pitch goes the right way: up for a point above.
    Fresh();
    r.partNodes[PHILO_ARM_R].GetWorldPosition(&shoulder);
    D3DXVECTOR3 ahead;
    r.bodyNode.GetWorldAxisZ(&ahead);
    D3DXVec3Normalize(&ahead, &ahead);
    g_Robots[1].mainShots.position[3] = shoulder + ahead * 20 + D3DXVECTOR3(0, 200, 0);
    r.lockTarget = 1;
    r.lockOnSubTargets = 1;
    r.subTargetKind[0] = 1, r.subTargetSlot[0] = 3;
    uint8_t m = 0, s = 0, o = 0;
    short actions[4] = {6, 6, 6, 6};
    while (r.channelMotion[1] != 9) r.UpdatePhilo(actions, &m, &s, &o);
    // Here the motion is played to its end with animation, so that the gun, which hangs from the
    // aimed arm, shows the result in world space. The angle test above would accept a pitch in
    // either direction.
    for (int i = 0; i <= r.motionDurations[9]; ++i) {
        r.UpdatePhilo(actions, &m, &s, &o);
        r.Animate(actions, false);
    }
    D3DXVECTOR3 gunAxis;
    r.partNodes[PHILO_GUN].GetWorldAxisZ(&gunAxis);
    D3DXVec3Normalize(&gunAxis, &gunAxis);
    EXPECT_GT(gunAxis.y, 0.5f) << "the gun points up at the target";
}

}  // namespace
