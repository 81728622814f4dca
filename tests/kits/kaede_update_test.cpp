// kaede's action state machine driven by scripted action sequences: what each frame's update left
// (motions, fire flags, sounds, spheres, the chain counter, the push of the vanish) is traced and
// checked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "kits/kaede_tables.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kaede_lock_state.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"

// Drives UpdateKaede frame by frame and checks what it leaves on the robot. Most cases are rows of
// kScripts: Run hands a row to the shared harness, which records a Frame per update, and the row's
// check then reads the trace together with the robot's final state. The throw-pose and vanish
// fixtures call the update directly. The robots are globals, so the fixtures that alter the others
// take their state before each test and give it back afterwards. Expected frames follow from the
// motion durations: a motion of duration d entered at frame f first ends at f + d + 1.
void SetUpKaedeDirectly(int battleRule, short sentinel, bool ranged);  // kaede_setup_test.cpp

namespace {

// One traced frame. The base holds the motions, fire flags and spheres; the members here are what
// kaede's checks need besides, filled in by the two callbacks in Run.
struct Frame : KitTraceFrame {
    // These tell whether a sound was played in the frame. They are separate from fire flags such
    // as mainFire, so a check can require both on the same frame.
    bool main, sub, sword0, sword1, charge, footstep;
    // Copied each frame because the robot changes them during a chain; at the end of a run only
    // the last strike's values would be left.
    short meleeShotId, reaction3;
    // Where the root is blending to, not where it is. The rising slash changes this at once while
    // the pose follows later.
    D3DXQUATERNION rootTarget;
};
typedef std::vector<Frame> Trace;

// The torso's motions in the order they ran, each once per run.
std::vector<short> TorsoMotions(const Trace& t) {
    // A motion that restarts itself appears once here: nine runs of 30 give a single 30. Use Runs
    // to count those.
    std::vector<short> m;
    for (const Frame& f : t)
        if (m.empty() || m.back() != f.motion[0]) m.push_back(f.motion[0]);
    return m;
}

// How many times the torso entered motion m.
int Runs(const Trace& t, short m) {
    // A new run starts when the motion changes to m, or when m goes on but its frame count drops
    // back. Frames 0 1 2 0 1 2 of the same motion are two runs.
    int n = 0;
    for (int i = 0; i < (int)t.size(); ++i)
        if (t[i].motion[0] == m && (i == 0 || t[i - 1].motion[0] != m || t[i].channelFrame[0] < t[i - 1].channelFrame[0]))
            ++n;
    return n;
}

typedef KitScript<Frame> Script;

// Shared by the scripts, so one that expects silence has to clear it before it runs.
WeaponStateLog g_Sent;

class KaedeUpdateTest : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        // Robot 0 is set up afresh for each test; the others are only borrowed, so their state is
        // taken before anything below changes it.
        for (int i = 1; i < ROBOT_COUNT; ++i) kept[i].Take(g_Robots[i]);
        SetProgramFolderForTests(BuiltProgramFolder());
        // The clock starts at 5000 and moves 33 per frame, which makes the times noted by the
        // robot exact numbers.
        SetTestClock(&clock);
        SetUpKaedeDirectly(0, 0, false);
        g_Robots[0].airState = 0;
        // No target, so a slash or vanish takes its direction from the heading unless a script
        // calls TargetAt.
        g_Robots[0].lockTarget = -1;
        for (int i = 1; i < ROBOT_COUNT; ++i) g_Robots[i].lockTarget = -1;
        // With the counter at 0, frame numbers and counter values agree, which the checks on
        // multiples of 6 rely on.
        g_GameState.frameCounter = 0;
    }
    // The clock and the kept states are members of the fixture, so the global pointers must let go
    // of the clock before it is destroyed. The senders are removed too, or a network script would
    // leave its log installed for the next test.
    void TearDown() override {
        for (int i = 1; i < ROBOT_COUNT; ++i) kept[i].Give(g_Robots[i]);
        SetNetSenders(nullptr);
        SetTestClock(nullptr);
    }

    Trace Run(const Script& s) {
        // The harness is shared with other kits; these settings and callbacks are what adapts it
        // to kaede.
        KitLoop<Frame> loop;
        loop.counter = KIT_COUNTER_COUNTS_ON;
        loop.clearsGuarding = false;
        loop.clock = &clock;
        // The blend target is read straight after the update, before the rest of the frame can
        // change it.
        loop.afterUpdate = [](Frame& t, Robot& r) { t.rootTarget = r.blendTargetRotations[0]; };
        // Runs once the frame's sounds are known, and gives the entries of the sound array names
        // that the checks can use.
        loop.record = [](Frame& t, Robot& r) {
            t.main = t.sounds[RobotBench::MAIN];
            t.sub = t.sounds[RobotBench::SUB];
            t.sword0 = t.sounds[RobotBench::SWORD0];
            t.sword1 = t.sounds[RobotBench::SWORD1];
            t.charge = t.sounds[RobotBench::CHARGE];
            t.footstep = t.sounds[RobotBench::FOOTSTEP];
            t.meleeShotId = r.meleeShotId;
            t.reaction3 = r.meleeReaction[3];
        };
        return RunKitScript(bench, loop, s);
    }

    ManualClock clock{5000};
    RobotBench bench;
    // Entry 0 stays unfilled, since the loops start at robot 1.
    LockState kept[ROBOT_COUNT];
};

// The melee button the controls would give: 1 through the first chain until its strike `branch`
// is under way, then 2; nothing once the second chain runs.
std::function<void(Robot&, int)> BranchAt(short branch) {
    // The returned function runs before each frame's update. The branch is captured by value
    // because the function outlives this call.
    return [branch](Robot& r, int) {
        short m = r.channelMotion[0];
        // From 23 on the second chain runs by itself and needs no button.
        if (m >= 23) return;
        // The strikes are the even motions 12, 14 and 16, and -1 means that no button is noted
        // yet. With branch 14 the press is 1 during 12 and 2 during 14. With -1 no strike matches,
        // so the first chain runs to its end.
        if (r.meleeComboButton == -1 && m >= 12 && m <= 16 && (m % 2) == 0) r.meleeComboButton = m == branch ? 2 : 1;
    };
}

// Takes a pointer to the flag, so that one function serves each weapon. Flags of the base frame
// work too, as such pointers convert to the derived type.
Frames Fired(const Trace& t, uint8_t Frame::*flag) {
    return FramesWhere(t, [flag](const Frame& f) { return f.*flag != 0; });
}

// Compares all KIT_MAX_PARTS entries exactly, including those past kaede's 17 parts, because a
// throw table is copied as a whole.
bool SamePose(const D3DXQUATERNION* motion, const KitQuat* rows) {
    for (int i = 0; i < KIT_MAX_PARTS; ++i)
        if (motion[i] != D3DXQUATERNION(rows[i].x, rows[i].y, rows[i].z, rows[i].w)) return false;
    return true;
}

// A lock-on target in slot 1 whose root stands at p in the world.
void TargetAt(Robot& r, D3DXVECTOR3 p) {
    // The aim reads the root of the locked robot, so role, parent and position all have to be set.
    // Without a parent the local position is the world position. The fixture's Give undoes this
    // for robot 1.
    r.lockTarget = 1;
    Robot& t = g_Robots[1];
    t.partRole[PART_ROLE_ROOT] = 0;
    t.partNodes[0].parent = nullptr;
    t.partNodes[0].SetLocalPosition(p.x, p.y, p.z);
}

// A row holds the name, the action of each of the four channels, the number of frames, a hook
// before the run, a hook before each frame and the check. Either hook may be null. Tests are named
// by position, so a new row in the middle renames those after it.
const Script kScripts[] = {
    // The main weapon's burst.
    {"a held main trigger fires a burst of three, six frames apart, on multiples of 6",
     {4, 4, 4, 4}, 40, [](Robot&) { g_GameState.frameCounter = 990; }, nullptr,
     [](const Trace& t, Robot& r) {
         // The counter starts at 990 and wraps at 1000. Motion 5 ends at frame 7 (counter 997),
         // frame 10 is the wrap to 0, and the next multiples, 6 and 12, fall on frames 16 and 22.
         Frames shots = Fired(t, &Frame::mainFire);
         ASSERT_EQ(shots, Frames({10, 16, 22})) << "motion 5 ends at frame 7, the first multiple of 6 is the wrap to 0";
         for (int s : shots) EXPECT_EQ(t[s].frameCounter % 6, 0);
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.main; }), shots);
         EXPECT_EQ(r.mainVolleyCount, 3);
         // After the third shot the later channels stop at once, the torso and the arm six frames on.
         EXPECT_EQ(t[22].motion[0], 5);
         EXPECT_EQ(t[22].motion[1], 5);
         EXPECT_EQ(t[22].motion[2], 6);
         EXPECT_EQ(t[22].motion[3], 6);
         EXPECT_EQ(t[27].motion[1], 5);
         EXPECT_EQ(t[28].motion[0], 6);
         EXPECT_EQ(t[28].motion[1], 6);
     }},
    {"the burst count starts again with every main action",
     {4, 4, 0, 0}, 2, [](Robot& r) { r.mainVolleyCount = 3; }, nullptr,
     [](const Trace&, Robot& r) { EXPECT_EQ(r.mainVolleyCount, 0); }},
    {"a burst with one shot of stock fires once",
     {4, 4, 0, 0}, 40, [](Robot& r) { r.mainStock = 1; },
     [](Robot& r, int) {
         // The harness does not run the fire routine, so the script takes the round away itself.
         // With the stock at 0 the burst has to stop at the next chance to fire.
         if (r.mainVolleyCount > 0) r.mainStock = 0;  // the fire routine spends it
     },
     [](const Trace& t, Robot&) { EXPECT_EQ(Fired(t, &Frame::mainFire).size(), 1u); }},
    {"a burst whose next main slot is still live ends on the next multiple of 6 without a shot",
     {4, 4, 0, 0}, 30, [](Robot& r) { r.mainShots.live[r.mainShots.nextShot] = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 5 ends at frame 7 and the counter started at 0, so the decision falls on frame
         // 12: no shot, and the arm moves on to 6.
         EXPECT_TRUE(Fired(t, &Frame::mainFire).empty());
         EXPECT_EQ(t[11].motion[1], 5);
         EXPECT_EQ(t[12].motion[1], 6);
         // Robot 0's shot table is global, so the mark set before the run is cleared again. No
         // shot was fired, so nextShot still points at the same slot.
         r.mainShots.live[r.mainShots.nextShot] = 0;
     }},
    {"under the melee-only rule the burst ends without a shot and the vanish still works",
     {4, 4, 0, 0}, 30, [](Robot&) { SetUpKaedeDirectly(2, 0, false); }, nullptr,
     [](const Trace& t, Robot& r) {
         // Rule 2 leaves the main stock at 0, so the burst ends at frame 12, the first multiple of
         // 6 after the motion's end at 7.
         EXPECT_TRUE(Fired(t, &Frame::mainFire).empty());
         EXPECT_EQ(t[12].motion[1], 6);
         EXPECT_EQ(r.optionStock, 4);
     }},
    {"driven here in a network battle, a burst sends one weapon state per shot",
     {4, 4, 0, 0}, 40, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Fired(t, &Frame::mainFire).size(), 3u);
         // Three equal messages, one for each shot and none for the start or the end of the burst.
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>(3, {0, ATTACK_SLOT_MAIN, 0})));
     }},
    {"outside network play nothing is sent",
     {4, 4, 0, 0}, 40, [](Robot&) { g_Sent.sent.clear(); SetNetSenders(&g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         // The log is installed as the sender here, so its silence comes from not being in a
         // network battle and not from a missing sender.
         EXPECT_EQ(Fired(t, &Frame::mainFire).size(), 3u);
         EXPECT_TRUE(g_Sent.sent.empty());
     }},
    {"a remote human's burst fires only on its peer's weapon states and never ends itself",
     {4, 4, 0, 0}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         // -1 means that no weapon state from the peer is waiting.
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int frame) {
         // The hook runs before the update, so a state placed at frame 20 fires in frame 20.
         if (frame == 20 || frame == 31 || frame == 40) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Fired(t, &Frame::mainFire), Frames({20, 31, 40})) << "not bound to multiples of 6, nor to three";
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1) << "reset after each shot";
         // A burst driven here would have left 5 by now; this one stays in it for the whole run,
         // as the peer decides when it is over.
         for (int i = 1; i < (int)t.size(); ++i) EXPECT_EQ(t[i].motion[1], 5) << "frame " << i;
     }},

    // The sub weapon's throw.
    {"the throw fires once at the end of 8 and holds ten counted frames",
     {6, 6, 6, 6}, 40, [](Robot& r) { r.subFiring = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_TRUE(t[0].charge) << "the charge sound with the new action";
         // Motion 8 lasts 14 frames from frame 0, so its first end, and with it the throw, comes
         // at frame 15.
         EXPECT_EQ(Fired(t, &Frame::subFire), Frames({15})) << "motion 8 lasts 14 frames";
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sub; }), Frames({15}));
         EXPECT_EQ(t[15].motion[0], 9);
         EXPECT_EQ(t[32].motion[0], 9);
         // Motion 9 starts at frame 15 and first ends at 24. That frame counts as 1, so the count
         // reaches 10 at frame 33.
         EXPECT_EQ(t[33].motion[0], 0) << "9's 8 frames, then the count to 10";
         for (int c = 0; c < 4; ++c) EXPECT_EQ(t[33].motion[c], 0) << "every channel follows the torso's count";
         EXPECT_EQ(r.subAttackCounter, 10);
         EXPECT_EQ(r.subFiring, 0) << "kaede does not mark the firing hold";
     }},
    {"the throw leaves an after-image of the pose it was thrown in",
     {6, 6, 6, 6}, 16, [](Robot& r) { r.snapshotPartRotations[6] = D3DXQUATERNION(0, 0, 0, 0); }, nullptr,
     [](const Trace&, Robot& r) {
         D3DXQUATERNION q;
         r.partNodes[6].GetQuaternion(&q);
         // The hook put in all zeros, which is no rotation, so a taken snapshot has to differ. The
         // run of 16 frames stops on the frame of the throw.
         EXPECT_NE(r.snapshotPartRotations[6], D3DXQUATERNION(0, 0, 0, 0));
     }},
    {"driven here, the throw sends its weapon state once",
     {6, 6, 6, 6}, 40, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         // The hold after the throw lasts many frames, but the state is sent with the shot and not
         // again while the count runs.
         EXPECT_EQ(Fired(t, &Frame::subFire), Frames({15}));
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>{{0, ATTACK_SLOT_SUB, 0}}));
     }},
    {"a remote human's throw waits for its peer and leaves its weapon state in place",
     {6, 6, 6, 6}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int frame) {
         // Well after motion 8 would have ended by itself, so a throw that did not wait would show
         // at frame 15.
         if (frame == 40) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_SUB;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Fired(t, &Frame::subFire), Frames({40}));
         // The wind-up is held until the peer's state arrives.
         EXPECT_EQ(t[39].motion[0], 8);
         // Unlike the main weapon's burst, which sets the slot back to -1 after a shot.
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, ATTACK_SLOT_SUB);
     }},

    // Mode change, landing, the walk.
    {"a weapon change puts the entered mode's grip in place at once and turns the mode on the right arm",
     {7, 7, 0, 0}, 8, [](Robot& r) { r.rangedMode = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 0 is read although the arm ran motion 10: the grip is written into the pose
         // rows, so later motions pick it up.
         const D3DXQUATERNION& q = r.motionRotations[0][7];
         EXPECT_EQ(q, D3DXQUATERNION(kKaedeRangedGrip[0].x, kKaedeRangedGrip[0].y, kKaedeRangedGrip[0].z,
                                     kKaedeRangedGrip[0].w));
         EXPECT_EQ(t[4].motion[1], 10);
         EXPECT_EQ(t[5].motion[1], 0) << "4 frames, then the legs' motion";
         EXPECT_EQ(r.rangedMode, 1);
         // The change is noted at frame 5, where motion 10 ends: 5000 + 5 * 33 = 5165.
         EXPECT_EQ(r.modeChangeTime, 5000u + 5 * 33);
     }},
    {"the landing crouch holds to 16 counted frames",
     {5, 5, 5, 5}, 24, [](Robot& r) {
         r.actionLock = 1;
         r.landingFrames = 0;  // as the landing starts it
     }, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 7 lasts 4 frames and first ends at frame 5. Counting that as 1, the count
         // reaches 16 at frame 20, and the lock is released with it.
         EXPECT_EQ(t[19].motion[0], 7);
         EXPECT_EQ(t[20].motion[0], 0);
         EXPECT_EQ(r.actionLock, 0);
     }},
    {"the walk steps with the torso's cycle and only on the ground",
     {1, 1, 1, 1}, 30, nullptr,
     [](Robot& r, int frame) { r.airState = frame < 15 ? 0 : 1; },
     [](const Trace& t, Robot&) {
         // Motions 1 and 2 last 6 frames and so change every 7. The changes at 7 and 14 are on the
         // ground and sound; the one at 21 comes after the hook lifted the robot at 15.
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.footstep; }), Frames({7, 14}));
         EXPECT_EQ(t[7].motion[0], 2);
         EXPECT_EQ(t[14].motion[0], 1);
         EXPECT_EQ(t[21].motion[0], 2) << "the cycle goes on in the air, silent";
     }},

    // The first chain and the air attack.
    {"the first chain's three strikes: right sword, left sword, both; a same-button press after 16 ends it",
     {8, 8, 8, 8}, 80, nullptr, BranchAt(-1),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 0}));
         Frames cuts = FramesWhere(t, [](const Frame& f) { return f.sword0; });
         ASSERT_EQ(cuts.size(), 3u);
         const uint8_t on[3][5] = {{1, 1, 0, 0, 0}, {0, 0, 1, 1, 0}, {1, 1, 0, 0, 0}};
         for (int k = 0; k < 3; ++k)
             for (int s = 0; s < 5; ++s) EXPECT_EQ(t[cuts[k]].spheres[s], on[k][s]) << "strike " << k << " sphere " << s;
         // A new id sets a strike apart from the one before it.
         EXPECT_NE(t[cuts[0]].meleeShotId, t[cuts[1]].meleeShotId);
         EXPECT_NE(t[cuts[1]].meleeShotId, t[cuts[2]].meleeShotId);
         // Motion 16 lasts 7 frames, so it first ends 8 frames after it was entered.
         int end16 = FirstFrameOf(t, 0, 16) + 8;
         EXPECT_EQ(t[end16 + 9].motion[0], 16) << "the ten-frame wait, counted from the end";
         EXPECT_EQ(t[end16 + 10].motion[0], 0);
     }},
    {"the air attack strikes with both swords and waits ten frames",
     {9, 9, 9, 9}, 40, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{21, 22, 0}));
         int strike = FirstFrameOf(t, 0, 22);
         // Motion 21 lasts 10 frames from frame 0, so the strike begins at 11.
         EXPECT_EQ(strike, 11);
         EXPECT_TRUE(t[strike].sword0);
         // Spheres 0 and 1 lie on the right sword, 2 and 3 on the left and 4 on the right calf,
         // which stays off here.
         for (int s = 0; s < 4; ++s) EXPECT_EQ(t[strike].spheres[s], 1) << s;
         EXPECT_EQ(t[strike].spheres[4], 0);
         // The strike's 10 frames end 11 frames after it began, at 22, and ten frames of waiting
         // lead to 32.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), strike + 11 + 10);
         // The spheres go off at the end of the strike, so the wait itself hits nobody.
         EXPECT_EQ(t[strike + 11].spheres[0], 0);
     }},

    // The second chain.
    {"the other button after 12 kicks: 23 then 24 with the calf's sphere, and the wait to 16",
     {8, 8, 8, 8}, 70, nullptr, BranchAt(12),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 23, 24, 0}));
         int kick = FirstFrameOf(t, 0, 24);
         // Motion 23 lasts 16 frames, hence 17 to the kick.
         EXPECT_EQ(kick, FirstFrameOf(t, 0, 23) + 17);
         EXPECT_EQ(t[kick].spheres[4], 1);
         EXPECT_EQ(t[kick].spheres[0], 0);
         EXPECT_TRUE(t[kick].sword1);
         EXPECT_EQ(t[kick].counter, 0);
         // The kick's 8 frames end after 9, and the count that started at 0 needs 16 more frames
         // to reach 16.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), kick + 9 + 16);
         EXPECT_EQ(t[kick + 9].spheres[4], 0) << "off while it waits";
     }},
    {"the other button after 14 is the jumping kick, which ends without the wait",
     {8, 8, 8, 8}, 60, nullptr, BranchAt(14),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 25, 26, 0}));
         int kick = FirstFrameOf(t, 0, 26);
         EXPECT_EQ(t[kick].counter, 14);
         EXPECT_EQ(t[kick].spheres[4], 1);
         // Motion 26 lasts 10 frames, so idle follows at its first end with nothing added.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), kick + 11);
     }},
    {"the other button after 16 kicks five times, the fifth knocking down hard, each a new strike",
     {8, 8, 8, 8}, 120, nullptr, BranchAt(16),
     [](const Trace& t, Robot& r) {
         // The pair 27 and 28 runs five times. Both motions alternate, so the repeats stay visible
         // in this list.
         EXPECT_EQ(TorsoMotions(t),
                   (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 27, 28, 27, 28, 27, 28, 27, 28, 0}));
         int enter = FirstFrameOf(t, 0, 27);
         EXPECT_EQ(t[enter].reaction3, HIT_REACTION_FLINCH);
         Frames kicks = FramesWhere(t, [](const Frame& f) { return f.sword1; });
         ASSERT_EQ(kicks.size(), 5u);
         // Each kick needs an id of its own to count as a new strike.
         for (int k = 1; k < 5; ++k) EXPECT_NE(t[kicks[k]].meleeShotId, t[kicks[k - 1]].meleeShotId);
         for (int k = 0; k < 4; ++k) EXPECT_EQ(t[kicks[k]].reaction3, HIT_REACTION_FLINCH) << k;
         // The reaction is one shared entry that the chain rewrites, so it has to be a flinch
         // during the first four kicks and change for the fifth alone.
         EXPECT_EQ(t[kicks[4]].reaction3, HIT_REACTION_HARD_KNOCKDOWN);
         EXPECT_EQ(r.meleeReaction[3], HIT_REACTION_HARD_KNOCKDOWN);
         // The counter starts at 0, so it can be compared with a frame index.
         EXPECT_TRUE(FramesWhere(t, [enter](const Frame& f) { return f.footstep && f.frameCounter > enter; }).empty())
             << "no footsteps in the kicks";
         // The last kick's end, then the wait from 4 to 16.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), kicks[4] + 5 + 12);
     }},
    {"the second chain from standing is the rising slash: nine turns over, then the wait",
     {10, 10, 10, 10}, 80, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{29, 30, 0}));
         EXPECT_EQ(r.comboFromFirst, 0);
         // Motion 29 lasts 12 frames, so the slash begins at 13.
         int slash = FirstFrameOf(t, 0, 30);
         EXPECT_EQ(slash, 13);
         for (int s = 0; s < 4; ++s) EXPECT_EQ(t[slash].spheres[s], 1) << s;
         // The list above shows 30 once; the nine turns are told apart by the frame count falling
         // back.
         EXPECT_EQ(Runs(t, 30), 9);
         // Each repetition turns the root's target over by 179 degrees about its x axis.
         int turns = 0;
         // Nine runs have eight changes between them. The first slash is left out by starting one
         // frame after it.
         for (int i = slash + 1; i < (int)t.size() && t[i].motion[0] == 30; ++i)
             if (t[i].rootTarget != t[i - 1].rootTarget) ++turns;
         EXPECT_EQ(turns, 8);
         int last = FirstFrameOf(t, 0, 0) - 1;
         D3DXQUATERNION eight;
         const D3DXVECTOR3 x(1, 0, 0);
         // 3.1241395 is 179 degrees in radians. Eight turns make 1432 degrees, which is 8 degrees
         // short of four full circles, so an error in the turn would add up and show.
         D3DXQuaternionRotationAxis(&eight, &x, 8 * 3.1241395f);
         const D3DXQUATERNION& q = t[last].rootTarget;
         // A quaternion and its negative are the same rotation, so the size of the dot product is
         // compared with 1 and not the components.
         float dot = q.x * eight.x + q.y * eight.y + q.z * eight.z + q.w * eight.w;
         EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
         // From the start at 13: nine slashes of 5 frames lead to 58, and 8 more frames to idle at
         // 66.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), slash + 9 * 5 + 8) << "nine slashes of 5 frames, then 8 to 16";
         EXPECT_EQ(t[last].spheres[0], 0);
     }},
    {"without a target the rising slash dashes up and ahead at 45 degrees",
     {10, 10, 10, 10}, 14, nullptr, nullptr,
     [](const Trace&, Robot& r) {
         // The run has 14 frames, so it stops at frame 13, where the slash begins and the dash has
         // just been set.
         EXPECT_NEAR(r.dashDirection.x, 0.0f, 1e-6f);
         EXPECT_NEAR(r.dashDirection.y, 0.70710678f, 1e-5f);
         EXPECT_NEAR(r.dashDirection.z, 0.70710678f, 1e-5f);
         EXPECT_EQ(r.dashState, 1);
         EXPECT_EQ(r.dashFrame, 0);
         // One step of speed means that the dash has been started but has not yet gained any
         // speed.
         EXPECT_FLOAT_EQ(r.dashSpeed, r.dashSpeedStep) << "the dash started";
         EXPECT_EQ(r.lungeActive, 0);
         EXPECT_EQ(r.attackLock, 0);
     }},
    {"with a target ahead the rising slash lifts the line to it by 60 degrees",
     {10, 10, 10, 10}, 14, [](Robot& r) { TargetAt(r, D3DXVECTOR3(0, 1.5f, 10000)); }, nullptr,
     [](const Trace&, Robot& r) {
         // The target is so far off that its small height difference from the root hardly tilts
         // the line. Lifted by 60 degrees, (0, 0, 1) becomes (0, 0.866, 0.5).
         EXPECT_NEAR(r.dashDirection.x, 0.0f, 1e-5f);
         EXPECT_NEAR(r.dashDirection.y, 0.8660254f, 1e-4f);
         EXPECT_NEAR(r.dashDirection.z, 0.5f, 1e-4f);
         EXPECT_EQ(r.lungeActive, 1);
     }},
    {"with a target behind it never dashes backwards, only up",
     {10, 10, 10, 10}, 14, [](Robot& r) { TargetAt(r, D3DXVECTOR3(3, 1.6485f, -10)); }, nullptr,
     [](const Trace&, Robot& r) {
         // The target stands at kaede's own root height, 1.57 * 1.05 = 1.6485, so the line to it
         // is level and points backwards. The horizontal part is dropped, and what is left points
         // straight up with length 1.
         EXPECT_EQ(r.dashDirection.x, 0.0f);
         EXPECT_EQ(r.dashDirection.z, 0.0f);
         EXPECT_NEAR(r.dashDirection.y, 1.0f, 1e-5f);
     }},

    // The vanish.
    {"the vanish with no direction jumps 10 straight up on the first end of 40 and holds seven more frames",
     {14, 14, 14, 14}, 20,
     [](Robot& r) {
         // The other values are leftovers that the vanish must replace: a fall under way has to
         // stop, and a count of 5 has to start again, or the hold would be too short.
         r.inputDirection = 0;
         r.verticalSpeed = -0.3f;
         r.optionAttackCounter = 5;
         g_GameState.sparkCount = 5;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_NEAR(r.pushVector.x, 0.0f, 1e-5f);
         EXPECT_NEAR(r.pushVector.y, 10.0f, 1e-4f);
         EXPECT_NEAR(r.pushVector.z, 0.0f, 1e-5f);
         EXPECT_EQ(r.verticalSpeed, 0.0f);
         EXPECT_EQ(r.optionStock, 3);
         EXPECT_EQ(t[15].motion[0], 40);
         // Motion 40 lasts 8 frames and first ends at 9. That frame counts as 1, so the count
         // reaches 8 at frame 16.
         EXPECT_EQ(t[16].motion[0], 0) << "the first end at frame 9, and the count to 8";
         EXPECT_EQ(r.optionAttackCounter, 8);
         EXPECT_EQ(r.muzzleSprays[0].finished, 0) << "the puff";
         EXPECT_EQ(r.muzzleSprays[0].count, 20);
         // The root stands at 1.6485; the tolerance leaves room for the pose.
         EXPECT_NEAR(r.muzzleSprays[0].position.y, 1.57f * 1.05f, 0.3f) << "at the root";
         // Kaede gives up its own lock as well and gets the same eight-frame camera transition as
         // the robots that lose theirs.
         EXPECT_EQ(r.lockChanged, 1);
         EXPECT_EQ(r.cameraTransitionFrames, 8);
         EXPECT_EQ(r.cameraTransitionLength, 8);
         // The vanish uses the option stock but fires no option shot, so the flag stays off
         // through the run.
         for (const Frame& f : t) EXPECT_EQ(f.optionFire, 0);
     }},
    {"the last vanish empties the stock and notes the time",
     {14, 14, 14, 14}, 12, [](Robot& r) { r.optionStock = 1; }, nullptr,
     [](const Trace&, Robot& r) {
         EXPECT_EQ(r.optionStock, 0);
         // The stock is spent at the first end of the motion, at frame 9: 5000 + 9 * 33 = 5297.
         EXPECT_EQ(r.optionEmptyTime, 5000u + 9 * 33);
     }},
    {"a vanish without stock still happens and leaves the stock at 0",
     {14, 14, 14, 14}, 12, [](Robot& r) { r.optionStock = 0; r.optionEmptyTime = 7; }, nullptr,
     [](const Trace&, Robot& r) {
         EXPECT_EQ(r.optionStock, 0);
         EXPECT_NEAR(r.pushVector.y, 10.0f, 1e-4f);
         // The 7 put in before the run is replaced, so the time is noted even when there was
         // nothing left to spend.
         EXPECT_EQ(r.optionEmptyTime, 5000u + 9 * 33);
     }},
    {"driven here, the vanish sends a weapon state on every frame of its hold",
     {14, 14, 14, 14}, 20, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr,
     [](const Trace&, Robot&) {
         // Eight messages for the frames 9 to 16, where the main and sub weapons send one per
         // shot.
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>(8, {0, ATTACK_SLOT_OPTION, 0})));
     }},
    {"a remote human's vanish waits for its peer; a weapon state left from before lets it pass at once",
     {14, 14, 14, 14}, 40,
     [](Robot&) {
         BecomeRemoteHuman();
         g_NetInterp[0].pendingWeaponSlot = -1;
         g_NetInterp[0].pendingAction[0] = ROBOT_ACTION_SPECIAL;
     },
     [](Robot& r, int frame) {
         // The checks below run before the update of frame 25, long after the motion's own end at
         // 9, so they show that the vanish was really waiting.
         if (frame != 25) return;
         EXPECT_EQ(r.optionAttackCounter, 0) << "nothing before the peer's state";
         EXPECT_EQ(r.pushVector, D3DXVECTOR3(0, 0, 0));
         // A main weapon's state is used on purpose: the vanish waits for a state to be there and
         // does not look at which weapon it names.
         g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[24].motion[0], 40);
         EXPECT_GE(r.optionAttackCounter, 8) << "the hold ran once the state came";
         // The push is set at the start of the hold. Repeating it on later frames would have added
         // up to more than 10.
         EXPECT_NEAR(r.pushVector.y, 10.0f, 1e-4f) << "and the jump only once";
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, ATTACK_SLOT_MAIN) << "not reset";
         // The peer's request for the special action is used up, so it cannot start a second
         // vanish.
         EXPECT_EQ(g_NetInterp[0].pendingAction[0], ROBOT_ACTION_IDLE);
     }},

    // Hit reactions.
    {"a knock-back holds for its stun frames",
     {11, 11, 11, 11}, 14, [](Robot& r) { r.stunFrames = 5; r.stunElapsed = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{35, 36, 0}));
         // Motion 35 lasts 3 frames, so 36 begins at 4.
         EXPECT_EQ(FirstFrameOf(t, 0, 36), 4);
         // Motion 36 first ends at 8. With that frame counted as 1, the five stun frames are over
         // at 12.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), 4 + 4 + 4);
     }},
};

// The checks see robot 0 as the last frame left it; values from earlier frames have to come from
// the trace.
TEST_P(KaedeUpdateTest, Script) {
    const Script& s = GetParam();
    Trace t = Run(s);
    s.check(t, g_Robots[0]);
}

INSTANTIATE_TEST_SUITE_P(Sequences, KaedeUpdateTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return "s" + std::to_string(info.index); });

// The throw's pose by the direction held: copied into 8 and 9 before the torso starts 8, so the
// torso blends toward it from the first frame.
struct ThrowCase {
    short direction;
    short table;
};

// One update of robot 0 is all these cases need, so neither the clock nor the state of the other
// robots is handled here.
class KaedeThrowPoseTest : public ::testing::TestWithParam<ThrowCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpKaedeDirectly(0, 0, false);
    }
    RobotBench bench;
};

TEST_P(KaedeThrowPoseTest, TheDirectionPicksTheTable) {
    Robot& r = g_Robots[0];
    // Has to be in place before the update, as the table is chosen in the frame that starts the
    // throw.
    r.inputDirection = (uint8_t)GetParam().direction;
    short actions[4] = {6, 6, 6, 6};
    uint8_t m = 0, s = 0, o = 0;
    r.UpdateKaede(actions, &m, &s, &o, D3DXVECTOR3(0, 0, 0));
    const KitQuat (*rows)[KIT_MAX_PARTS] = KaedeThrowRows(GetParam().table);
    // Both halves are copied at the start, so the release in motion 9 matches the wind-up even if
    // the direction changes in between.
    EXPECT_TRUE(SamePose(r.motionRotations[8], rows[0]));
    EXPECT_TRUE(SamePose(r.motionRotations[9], rows[1]));
    // The blend targets have to be the new wind-up. If the torso started motion 8 before the copy,
    // they would hold the previous throw's pose.
    for (int i = 0; i < r.partCount; ++i)
        EXPECT_EQ(r.blendTargetRotations[i], D3DXQUATERNION(rows[0][i].x, rows[0][i].y, rows[0][i].z, rows[0][i].w))
            << "part " << i;
}

INSTANTIATE_TEST_SUITE_P(Directions, KaedeThrowPoseTest,
                         ::testing::Values(ThrowCase{0, KAEDE_THROW_BOTH}, ThrowCase{1, KAEDE_THROW_LEFT},
                                           ThrowCase{2, KAEDE_THROW_RIGHT}, ThrowCase{3, KAEDE_THROW_RIGHT},
                                           ThrowCase{4, KAEDE_THROW_RIGHT}, ThrowCase{5, KAEDE_THROW_RIGHT},
                                           ThrowCase{6, KAEDE_THROW_LEFT}, ThrowCase{7, KAEDE_THROW_LEFT},
                                           ThrowCase{8, KAEDE_THROW_LEFT}));

// The vanish across three other robots: two locked on kaede lose it, with their sub targets and
// tried targets, and take the same camera transition; the third keeps its lock on another robot.
// Every shot homing on kaede loses its target; shots on others keep theirs.
class KaedeVanishTest : public ::testing::Test {
protected:
    // The other robots are taken before the test plants its locks and shots in them, and TearDown
    // gives them back.
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        for (int i = 1; i < ROBOT_COUNT; ++i) kept[i].Take(g_Robots[i]);
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpKaedeDirectly(0, 0, false);
    }
    void TearDown() override {
        for (int i = 1; i < ROBOT_COUNT; ++i) kept[i].Give(g_Robots[i]);
    }
    // The frames of motion 40 up to its first end.
    void RunVanish() {
        Robot& r = g_Robots[0];
        // Motion 40 lasts 8 frames, so its first end, where the vanish acts, is the tenth update.
        // Fewer would change nothing, and more would run into the hold.
        for (int f = 0; f < 10; ++f) {
            short actions[4] = {14, 14, 14, 14};
            uint8_t m = 0, s = 0, o = 0;
            r.UpdateKaede(actions, &m, &s, &o, D3DXVECTOR3(0, 0, 0));
        }
    }
    RobotBench bench;
    LockState kept[ROBOT_COUNT];
};

TEST_F(KaedeVanishTest, NoRobotKeepsItsLockAndNoShotItsTarget) {
    // Each robot starts with values that differ from the cleared ones, so a field the vanish
    // forgot, or one it should have left alone, shows up.
    for (int i = 1; i < ROBOT_COUNT; ++i) {
        Robot& o = g_Robots[i];
        o.lockTarget = -1;
        o.lockCooldown = 9;
        o.lockChanged = 0;
        o.cameraTransitionFrames = 0;
        // The eye depends on the robot's number, so a transition that took its start from another
        // robot's camera would be noticed.
        o.cameraEyeHistory[0] = D3DXVECTOR3((float)i, 2, -5);
        o.cameraTransitionEye = D3DXVECTOR3(0, 0, 0);
        for (int k = 0; k < 8; ++k) o.subTargetKind[k] = 1, o.subTargetSlot[k] = 0, o.subTargetDistance[k] = 20;
        for (uint8_t& t : o.triedTargets) t = 1;
        // Empties all shot targets first, so that the ones planted below are the only ones in
        // these robots.
        for (ShotTable* t : {&o.mainShots, &o.subShots, &o.optionShots})
            for (ShotTarget& s : t->target) s = {-1, SHOT_TARGET_ROBOT, 0};
    }
    g_Robots[1].lockTarget = 0;
    g_Robots[2].lockTarget = 0;
    g_Robots[3].lockTarget = 1;
    g_Robots[1].mainShots.target[3] = {0, SHOT_TARGET_ROBOT, 0};
    g_Robots[2].subShots.target[5] = {0, SHOT_TARGET_ROBOT, 0};
    // The target names kaede as the robot but one of its shots as the thing aimed at; it has to be
    // dropped like the shots homing on the body.
    g_Robots[3].optionShots.target[15] = {0, SHOT_TARGET_SUB_SHOT, 2};  // homing on one of kaede's shots
    g_Robots[3].optionShots.target[2] = {1, SHOT_TARGET_ROBOT, 0};
    RunVanish();

    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        Robot& o = g_Robots[i];
        EXPECT_EQ(o.lockTarget, -1);
        EXPECT_EQ(o.lockChanged, 1);
        // The cooldown of 9 is cleared too, so the robot does not have to wait it out before it
        // looks for a target again.
        EXPECT_EQ(o.lockCooldown, 0);
        EXPECT_EQ(o.cameraTransitionFrames, 8);
        EXPECT_EQ(o.cameraTransitionLength, 8);
        EXPECT_EQ(o.cameraTransitionEye, D3DXVECTOR3((float)i, 2, -5)) << "from the eye it shows";
        // The whole list is cleared and not just its first entry, since each entry pointed at
        // kaede.
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(o.subTargetKind[k], 0);
            EXPECT_EQ(o.subTargetSlot[k], 0);
            EXPECT_EQ(o.subTargetDistance[k], 0.0f);
        }
        for (uint8_t t : o.triedTargets) EXPECT_EQ(t, 0);
    }
    // Its lock is on robot 1, so nothing about its view may change, even though one of its shots
    // was homing on kaede.
    Robot& third = g_Robots[3];
    EXPECT_EQ(third.lockTarget, 1);
    EXPECT_EQ(third.lockChanged, 0);
    EXPECT_EQ(third.lockCooldown, 9);
    EXPECT_EQ(third.cameraTransitionFrames, 0);
    EXPECT_EQ(third.subTargetKind[0], 1);
    EXPECT_EQ(third.triedTargets[0], 1);
    EXPECT_EQ(g_Robots[1].mainShots.target[3].robot, -1);
    EXPECT_EQ(g_Robots[2].subShots.target[5].robot, -1);
    EXPECT_EQ(third.optionShots.target[15].robot, -1);
    EXPECT_EQ(third.optionShots.target[2].robot, 1) << "a shot on another robot keeps its target";
}

// The jump by the direction held: horizontal in a ground arena, along the full direction in space.
struct VanishCase {
    const char* name;
    bool space;
    short direction;
    bool pitched;  // the heading turned 30 degrees nose up
    D3DXVECTOR3 push;
};

// Takes the setup and RunVanish from the vanish fixture and adds the parameter, so the direction
// cases share one test body.
class KaedeVanishDirectionTest : public KaedeVanishTest, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(KaedeVanishDirectionTest, PushesTenUnits) {
    const VanishCase& v = GetParam();
    Robot& r = g_Robots[0];
    // Arena, direction and heading are all set before the vanish, because the push is worked out
    // at the end of its motion.
    g_GameState.spaceArena = v.space ? 1 : 0;
    r.inputDirection = (uint8_t)v.direction;
    // The forward and up vectors stay at right angles: 0.5 * 0.866 - 0.866 * 0.5 = 0.
    if (v.pitched) r.headingNode.SetOrientation(D3DXVECTOR3(0, 0.5f, 0.8660254f), D3DXVECTOR3(0, 0.8660254f, -0.5f));
    RunVanish();
    EXPECT_NEAR(r.pushVector.x, v.push.x, 1e-3f);
    EXPECT_NEAR(r.pushVector.y, v.push.y, 1e-3f);
    EXPECT_NEAR(r.pushVector.z, v.push.z, 1e-3f);
}

// 10 divided by the square root of 2, so that a diagonal push is also 10 long.
const float kDiag = 7.0710678f;
// The pitched cases tell the arenas apart. Forward (0, 0.5, 0.866) on the ground loses its height
// and is stretched back to length 10, giving (0, 0, 10); in space it stays (0, 5, 8.66). With no
// direction held, the push follows the heading's up vector even on the ground, giving (0, 8.66,
// -5).
INSTANTIATE_TEST_SUITE_P(
    Directions, KaedeVanishDirectionTest,
    ::testing::Values(VanishCase{"up", false, 0, false, {0, 10, 0}}, VanishCase{"forward", false, 1, false, {0, 0, 10}},
                      VanishCase{"forward_right", false, 2, false, {kDiag, 0, kDiag}},
                      VanishCase{"right", false, 3, false, {10, 0, 0}},
                      VanishCase{"back_right", false, 4, false, {kDiag, 0, -kDiag}},
                      VanishCase{"back", false, 5, false, {0, 0, -10}},
                      VanishCase{"back_left", false, 6, false, {-kDiag, 0, -kDiag}},
                      VanishCase{"left", false, 7, false, {-10, 0, 0}},
                      VanishCase{"forward_left", false, 8, false, {-kDiag, 0, kDiag}},
                      VanishCase{"pitched_forward_on_the_ground", false, 1, true, {0, 0, 10}},
                      VanishCase{"pitched_up_on_the_ground", false, 0, true, {0, 8.660254f, -5}},
                      VanishCase{"pitched_forward_in_space", true, 1, true, {0, 5, 8.660254f}}),
    [](const ::testing::TestParamInfo<VanishCase>& info) { return std::string(info.param.name); });

}  // namespace
