// zeph's action state machine driven by scripted action sequences, on the ground and in flight
// form: what each frame's update left (motions, fire flags, sounds, spheres, the chain counter) is
// traced and checked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "kits/zeph_parts.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"

// The declaration has to stay outside the unnamed namespace below. Inside it, it would declare a
// separate function local to this file, with no definition to link to.
void SetUpZephDirectly(int battleRule, short sentinel);  // zeph_setup_test.cpp

namespace {

// The fields the common trace lacks: named copies of the sound flags, the missile counter and the
// flame size. The record function in Run fills them once the common part of the frame is there.
struct Frame : KitTraceFrame {
    bool main, sub, sword0, sword1, change, footstep;
    short subCounter;
    float flame;
};
typedef std::vector<Frame> Trace;

typedef KitScript<Frame> Script;

// Flight form as the change leaves it: every channel holding the end of the flight pose.
void PutInFlight(Robot& r) {
    // The frame is set after the motion is started, so that the pose counts as played through.
    // Motion 40 lasts 8 frames, so each channel rests at frame 8. The channels also need the
    // special action, because an attack in flight returns to that action and pose.
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        r.channelAction[c] = ROBOT_ACTION_SPECIAL;
        r.StartChannelMotion(c, 40, 0);
        r.channelFrame[c] = r.motionDurations[40];
    }
    r.airState = 1;
}

class ZephUpdateTest : public ::testing::TestWithParam<Script> {
protected:
    // The clock is replaced before the setup so that times read from it are repeatable. Ground
    // state and a frame counter of zero come last, as the starting point each script may then
    // change. The flight scripts depend on that counter, because their lasers fire on its
    // multiples of 8.
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        SetUpZephDirectly(0, 0);
        g_Robots[0].airState = 0;
        g_GameState.frameCounter = 0;
    }
    // Both pointers are cleared while their targets still exist. The clock is a member of this
    // fixture and would otherwise be left dangling once the test object is gone.
    void TearDown() override {
        SetNetSenders(nullptr);
        SetTestClock(nullptr);
    }

    Trace Run(const Script& s) {
        KitLoop<Frame> loop;
        loop.counter = KIT_COUNTER_COUNTS_ON;
        loop.clearsGuarding = false;
        loop.clock = &clock;
        // This runs once per traced frame. It gives the sound flags their names and copies the
        // values that the next frame's update may change.
        loop.record = [](Frame& t, Robot& r) {
            t.main = t.sounds[RobotBench::MAIN];
            t.sub = t.sounds[RobotBench::SUB];
            t.sword0 = t.sounds[RobotBench::SWORD0];
            t.sword1 = t.sounds[RobotBench::SWORD1];
            t.change = t.sounds[RobotBench::CHANGE];
            t.footstep = t.sounds[RobotBench::FOOTSTEP];
            t.subCounter = r.subAttackCounter;
            t.flame = r.flameSize;
        };
        return RunKitScript(bench, loop, s);
    }

    // Time starts at 5000 ms and the loop moves it 33 ms a frame, so something stamped on frame 3
    // reads 5099. The weapon change script relies on this.
    ManualClock clock{5000};
    RobotBench bench;
};

// The melee button the controls would give: 1 through the first chain until its strike `branch`
// is under way, then 2; nothing once the second chain runs.
std::function<void(Robot&, int)> BranchAt(short branch) {
    // The button is written just when it reads -1, so an answer once given stands. With branch 14,
    // strike 12 gets 1 and strike 14 gets 2. A branch of -1 matches no strike, so all four get 1.
    // From motion 23 on nothing is written, so a 2 given earlier stays in place during the second
    // chain.
    return [branch](Robot& r, int) {
        short m = r.channelMotion[0];
        if (m >= 23) return;
        if (r.meleeComboButton == -1 && m >= 12 && m <= 18 && (m % 2) == 0)
            r.meleeComboButton = m == branch ? 2 : 1;
    };
}

// The log sits at namespace scope because the setup and the check of a script are separate lambdas
// without captures, and both need it. It outlives each test, so a script that expects no messages
// has to empty it first.
WeaponStateLog g_Sent;

// The result lists frame indices, not shots: a frame with the fire flag raised appears once,
// whatever the flag's value.
Frames MainShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }); }
Frames SubShots(const Trace& t) { return FramesWhere(t, [](const Frame& f) { return f.subFire != 0; }); }
std::vector<short> TorsoMotions(const Trace& t) { return MotionRuns(t, 0); }

// The rotation's angle about X in degrees, for a turn about X only.
float DegreesAboutX(const D3DXQUATERNION& q) { return 2 * std::atan2(q.x, q.w) * 57.29578f; }

// A target standing at (x, y, z) in slot 1, its root part alone at that point.
void PlaceTarget(float x, float y, float z) {
    // With no parent, the local position of part 0 is also its world position, and the root role
    // is pointed at that part. The rest of the target is not set up, so a script using it should
    // need no more than this one point.
    Robot& t = g_Robots[1];
    t.partRole[PART_ROLE_ROOT] = 0;
    t.partNodes[0].parent = nullptr;
    t.partNodes[0].SetLocalPosition(x, y, z);
}

// Each entry gives a name, the starting action of the four channels, the number of frames, a
// preparation, a hook called with the frame number, and a check on the finished trace. A null
// preparation or hook means there is none. Some entries add three more values, the last of which
// turns animation off.
const Script kScripts[] = {
    // The main weapon.
    {"on the ground a main attack fires one laser at the end of its raise",
     {4, 4, 0, 0}, 40, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         // The raise, motion 5, lasts 8 frames and its end is seen on the frame after, so the
         // laser leaves on frame 9. Motion 6 starts on frame 10, and 10 + 20 + 1 gives the stand
         // on frame 31.
         EXPECT_EQ(MainShots(t), Frames({9}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.main; }), Frames({9}));
         EXPECT_EQ(t[9].motion[1], 5);
         EXPECT_EQ(FirstFrameOf(t, 1, 6), 10);
         EXPECT_EQ(FirstFrameOf(t, 1, 0), 31) << "6 lasts 20 frames, then standing";
         EXPECT_EQ(r.mainVolleyCount, 1);
         EXPECT_EQ(r.attackLock, 0);
     }},
    {"in flight a main attack fires two lasers eight frames apart, on multiples of 8",
     {14, 4, 14, 14}, 70, [](Robot& r) { PutInFlight(r); g_GameState.frameCounter = 990; }, nullptr,
     [](const Trace& t, Robot&) {
         // Starting at 990, the counter passes 992 during the raise, so the first laser waits for
         // the wrap to 0. The second comes at 8, and at 16 the burst ends and motion 6 begins.
         // That motion lasts 20 frames, hence the 21 until the flight pose returns.
         Frames shots = MainShots(t);
         ASSERT_EQ(shots.size(), 2u);
         for (int s : shots) EXPECT_EQ(t[s].frameCounter % 8, 0) << "frame " << s;
         EXPECT_EQ(t[shots[0]].frameCounter, 0) << "the wrap from 999 keeps the rhythm";
         EXPECT_EQ(shots[1] - shots[0], 8);
         EXPECT_EQ(t[shots[1] + 8].motion[1], 6) << "the next multiple of 8 ends the burst";
         // The attack returns to the flight pose; the torso never left it.
         int back = FirstFrameOf(t, 1, 40);
         ASSERT_GT(back, shots[1]);
         EXPECT_EQ(t[back].action[1], ROBOT_ACTION_SPECIAL);
         EXPECT_EQ(back - (shots[1] + 8), 21);
         for (const Frame& f : t) EXPECT_EQ(f.motion[0], 40);
     }},
    {"in flight, aiming at multi-lock sub-targets, a main attack fires one laser",
     {14, 4, 14, 14}, 60, [](Robot& r) { PutInFlight(r); r.lockOnSubTargets = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         // The raise ends at frame 9, but the shot waits for the next multiple of 8, which is 16.
         // Aiming at sub-targets limits the burst to one laser, so the following multiple, 24,
         // already brings motion 6.
         EXPECT_EQ(MainShots(t), Frames({16}));
         EXPECT_EQ(FirstFrameOf(t, 1, 6), 24);
     }},
    {"a main attack whose next slot is still live ends without a shot",
     {4, 4, 0, 0}, 30, [](Robot& r) { r.mainShots.live[r.mainShots.nextShot] = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         // The preparation marks the slot that the next laser would take as still in use. The
         // attack then moves on to motion 6 as soon as the raise ends, on frame 9, one frame
         // earlier than after a real shot.
         EXPECT_TRUE(MainShots(t).empty());
         EXPECT_EQ(FirstFrameOf(t, 1, 6), 9);
     }},
    {"a remote human's main attack fires on its peer's weapon states and never ends itself",
     {4, 4, 0, 0}, 60,
     [](Robot&) {
         // A pending slot of -1 means that no weapon state has come in. Without it a leftover
         // value could set off a shot before the hook asks for one.
         BecomeRemoteHuman();
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int frame) {
         // The shots are expected on the very frames in which the hook sets the slot, so the hook
         // acts before that frame's update.
         if (frame == 20 || frame == 31) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t), Frames({20, 31}));
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1) << "reset after each shot";
         // The robot stays in the raised pose for the whole script. The peer, not this side,
         // decides when the attack is over, so motion 6 must not appear even after two shots.
         for (int i = 1; i < (int)t.size(); ++i) EXPECT_EQ(t[i].motion[1], 5) << "frame " << i;
     }},
    {"driven here in a network battle, each laser sends its weapon state",
     {14, 4, 14, 14}, 60, [](Robot& r) { PutInFlight(r); BecomeLocalNetworkPlayer(g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t).size(), 2u);
         // The expected log is two equal messages: the count 2 comes first and the message after
         // it.
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>(2, {0, ATTACK_SLOT_MAIN, 0})));
     }},
    {"outside network play nothing is sent",
     {6, 6, 6, 6}, 60, [](Robot&) { g_Sent.sent.clear(); SetNetSenders(&g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         // One volley has to be seen first, or an empty log would prove nothing. The log was
         // emptied in the preparation because an earlier script may have filled it.
         EXPECT_EQ(SubShots(t).size(), 1u);
         EXPECT_TRUE(g_Sent.sent.empty());
     }},

    // The missiles.
    {"the missile attack fires once on the torso channel and holds 30 counted frames",
     {6, 6, 6, 6}, 60, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         // Motion 9 begins on frame 8 and lasts 7 frames, so the missiles leave on 8 + 7 + 1 = 16.
         // Counting that frame as 1, the 30th is frame 45, where the robot stands again.
         EXPECT_EQ(FirstFrameOf(t, 0, 9), 8);
         EXPECT_EQ(SubShots(t), Frames({16}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sub; }), Frames({16}));
         EXPECT_EQ(t[16 + 28].motion[0], 9);
         EXPECT_EQ(t[16 + 29].motion[0], 0) << "the firing frame counts as the first of the 30";
         EXPECT_EQ(t[16 + 29].motion[1], 0);
     }},
    {"in flight the missile attack counts on the right arm and returns to the flight pose",
     {14, 6, 14, 14}, 60, [](Robot& r) { PutInFlight(r); r.subAttackCounter = 7; }, nullptr,
     [](const Trace& t, Robot&) {
         // The count was set to 7 beforehand. Were it not cleared, the hold after the shot would
         // come out 7 frames short. The torso stays in the flight pose, so the right arm's channel
         // keeps the count here.
         EXPECT_EQ(t[8].subCounter, 0) << "the arm's raise clears the count in flight";
         EXPECT_EQ(SubShots(t), Frames({16}));
         EXPECT_EQ(t[16 + 28].motion[1], 9);
         EXPECT_EQ(t[16 + 29].motion[1], 40);
         EXPECT_EQ(t[16 + 29].action[1], ROBOT_ACTION_SPECIAL);
         for (const Frame& f : t) EXPECT_EQ(f.motion[0], 40);
     }},
    {"a remote human's missiles wait for its peer, without counting",
     {6, 6, 6, 6}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int frame) {
         if (frame == 40) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_SUB;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(SubShots(t), Frames({40}));
         // The count must not run while the peer is silent, or the hold would be partly used up
         // before the shot. It starts with the shot on frame 40 and so reads 2 after frame 41.
         EXPECT_EQ(t[39].subCounter, 0);
         EXPECT_EQ(t[41].subCounter, 2);
     }},
    {"moving without multi-lock, the wing lifts 30 degrees for the missiles",
     {6, 6, 6, 6}, 10, [](Robot& r) { r.inputDirection = 1; },
     [](Robot& r, int frame) {
         // By frame 9 motion 9 has been started, on frame 8, and has set its blend targets. The
         // target is read and not the part's current rotation, which is still on its way there.
         if (frame == 9) {
             EXPECT_NEAR(DegreesAboutX(r.blendTargetRotations[ZEPH_WING_PART]), 30.0f, 0.01f);
         }
     },
     [](const Trace&, Robot&) {}},
    {"standing still, the wing tips back 5 degrees for the missiles",
     {6, 6, 6, 6}, 10, [](Robot& r) { r.inputDirection = 0; },
     [](Robot& r, int frame) {
         if (frame == 9) {
             EXPECT_NEAR(DegreesAboutX(r.blendTargetRotations[ZEPH_WING_PART]), -5.0f, 0.01f);
         }
     },
     [](const Trace&, Robot&) {}},
    {"with multi-lock the wing tips back even while moving",
     {6, 6, 6, 6}, 10, [](Robot& r) { r.inputDirection = 1; r.lockOnSubTargets = 1; },
     [](Robot& r, int frame) {
         // Both conditions are set at once to show which one wins: moving alone would lift the
         // wing to 30 degrees, and multi-lock brings it back to -5.
         if (frame == 9) {
             EXPECT_NEAR(DegreesAboutX(r.blendTargetRotations[ZEPH_WING_PART]), -5.0f, 0.01f);
         }
     },
     [](const Trace&, Robot&) {}},

    // The first combo and the air attack.
    {"the first combo runs its four strikes with button 1, then waits 10 frames",
     {8, 8, 8, 8}, 120, nullptr, BranchAt(-1),
     [](const Trace& t, Robot& r) {
         // The torso trace lists a motion once for each unbroken run, so this is the order of the
         // poses without their lengths.
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 17, 18, 0}));
         Frames blows = FramesWhere(t, [](const Frame& f) { return f.sword0; });
         EXPECT_EQ(blows.size(), 4u) << "a swing sound with each strike";
         for (int b : blows) {
             // The sum is 2 when both gun spheres are lit. The wing's sphere must stay dark, as
             // the wing takes no part in these strikes.
             EXPECT_EQ(t[b].spheres[0] + t[b].spheres[1], 2) << "the gun's spheres";
             EXPECT_EQ(t[b].spheres[2], 0) << "not the wing's";
         }
         int last = FirstFrameOf(t, 0, 18), stand = FirstFrameOf(t, 0, 0);
         // Motion 18 lasts 7 frames. With one frame for its end and the wait of 10, the stand
         // comes 18 frames after the strike began.
         EXPECT_EQ(stand - last, 7 + 1 + 10) << "button 1 on the fourth strike lets the combo run out";
         EXPECT_EQ(r.comboFromFirst, 1);
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"the air attack goes on into the first combo with button 1",
     {9, 9, 9, 9}, 40, nullptr,
     [](Robot& r, int) {
         // The button is answered during motion 22, the blow itself. The script then stops at 40
         // frames with the torso in motion 12, so it sees one swing sound from the air attack and
         // one from the first strike.
         if (r.meleeComboButton == -1 && r.channelMotion[0] == 22) r.meleeComboButton = 1;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{21, 22, 11, 12}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sword0; }).size(), 2u);
     }},
    {"the air attack without a button waits 10 frames",
     {9, 9, 9, 9}, 50, [](Robot& r) { r.specialCounter = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{21, 22, 0}));
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - FirstFrameOf(t, 0, 22), 12 + 1 + 10);
     }},

    // The second combo.
    {"button 2 on strike 12 gives the swing 23-24, which ends two counted frames after its pose",
     {8, 8, 8, 8}, 60, nullptr, BranchAt(12),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 23, 24, 0}));
         int swing = FirstFrameOf(t, 0, 24);
         EXPECT_EQ(t[swing].counter, 14);
         EXPECT_TRUE(t[swing].sword1);
         EXPECT_EQ(t[swing].action[0], ROBOT_ACTION_MELEE_2);
         // The swing pose lasts 7 frames, so with one for its end and 2 counted ones the robot
         // stands 10 frames after the swing began. That is much shorter than the 18 frames after
         // the fourth strike of the first chain.
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - swing, 7 + 1 + 2);
     }},
    {"button 2 on strike 14 gives the dash blow, ending at once in a quick boost",
     {8, 8, 8, 8}, 60, nullptr, BranchAt(14),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 25, 26, 0}));
         // The boost shows that the blow turned into a dash. With enough boost no wait is added,
         // so just the 8 frames of motion 26 and one for its end pass.
         EXPECT_GT(r.quickBoostFrames, 0);
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - FirstFrameOf(t, 0, 26), 8 + 1);
     }},
    {"the dash blow without boost above 250 ends after 16 counted frames",
     {8, 8, 8, 8}, 70, [](Robot& r) { r.boost = 250; }, BranchAt(14),
     [](const Trace& t, Robot& r) {
         // The stock of 250 is the limit itself, which is not enough, as the boost has to be above
         // it. The blow then takes the slower way out: 8 + 1 + 16, or 25 frames, against 9 with
         // the quick boost.
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 25, 26, 0}));
         EXPECT_EQ(r.quickBoostFrames, 0);
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - FirstFrameOf(t, 0, 26), 8 + 1 + 16);
     }},
    {"button 2 held after strike 16 leads from the overhead 27-28 into the wing strike",
     {8, 8, 8, 8}, 140, nullptr, BranchAt(16),
     [](const Trace& t, Robot&) {
         // The 2 given on strike 16 is still there when motion 28 ends, since the hook leaves the
         // button alone from 23 on. That is what carries the chain on into 31.
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 31, 32, 33, 34, 0}));
     }},
    {"the overhead 27-28 without button 2 ends after 16 counted frames",
     {8, 8, 8, 8}, 90, nullptr,
     [](Robot& r, int f) {
         // The first call brings the chain to the overhead, and the line after it then takes the
         // button away. The order cannot disturb the branch, because the first call does nothing
         // once motion 27 runs.
         BranchAt(16)(r, f);
         if (r.channelMotion[0] == 27) r.meleeComboButton = 0;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 0}));
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - FirstFrameOf(t, 0, 28), 8 + 1 + 16);
     }},
    {"button 2 on strike 18 gives the gun strike, firing at the 10th and 20th counted frame",
     {8, 8, 8, 8}, 140, nullptr, BranchAt(18),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 17, 18, 29, 30, 0}));
         int pose = FirstFrameOf(t, 0, 30);
         // 30 lasts 8 frames; its end counts from the 9th on.
         EXPECT_EQ(MainShots(t), Frames({pose + 8 + 10, pose + 8 + 20}));
         EXPECT_EQ(FirstFrameOf(t, 0, 0), pose + 8 + 30);
         EXPECT_EQ(r.comboFromFirst, 1) << "the gun strike came out of the first combo";
         EXPECT_TRUE(FramesWhere(t, [](const Frame& f) { return f.main; }).empty()) << "silent shots";
     }},
    {"the gun strike with an empty main stock ends at the 10th counted frame without firing",
     {8, 8, 8, 8}, 140, [](Robot& r) { r.mainStock = 0; }, BranchAt(18),
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(MainShots(t).empty());
         // The stock is looked at when the first shot is due. With none left the strike stops
         // there, 18 frames after the pose began, 20 frames sooner than with both shots.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), FirstFrameOf(t, 0, 30) + 8 + 10);
     }},
    {"driven here, the gun strike sends a weapon state with each shot",
     {8, 8, 8, 8}, 140, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, BranchAt(18),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(MainShots(t).size(), 2u);
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>(2, {0, ATTACK_SLOT_MAIN, 0})));
     }},
    {"the second combo from standing is the wing strike, lit on the wing from 31's end to 34's",
     {10, 10, 10, 10}, 60, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{31, 32, 33, 34, 0}));
         EXPECT_EQ(r.comboFromFirst, 0);
         int launch = FirstFrameOf(t, 0, 32), high = FirstFrameOf(t, 0, 33), back = FirstFrameOf(t, 0, 34),
             stand = FirstFrameOf(t, 0, 0);
         // Motion 31 lasts 14 frames and starts on frame 0, so the launch comes on frame 15. The
         // scripts with a target stop after 16 frames, which makes the launch their last frame.
         EXPECT_EQ(launch, 14 + 1);
         // The four loops cover the whole strike. Nothing is lit on the wing before the launch,
         // and its sphere then stays lit until the stand. The gun's two spheres join for motion
         // 34, and on the standing frame all three are out again. An edge off by one frame fails
         // with that frame's number.
         for (int i = 0; i < launch; ++i) EXPECT_EQ(t[i].spheres[2], 0) << i;
         for (int i = launch; i < stand; ++i) EXPECT_EQ(t[i].spheres[2], 1) << i;
         for (int i = launch; i < back; ++i) EXPECT_EQ(t[i].spheres[0] + t[i].spheres[1], 0) << i;
         for (int i = back; i < stand; ++i) EXPECT_EQ(t[i].spheres[0] + t[i].spheres[1], 2) << i;
         for (int s = 0; s < 3; ++s) EXPECT_EQ(t[stand].spheres[s], 0);
         EXPECT_EQ(stand - back, 12 + 1) << "ends as soon as 34 does";
         EXPECT_FLOAT_EQ(t[launch].flame, 1.5f);
         // A swing sound as the wing leaves and as the gun follows; none as the wing rises on.
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sword1; }), Frames({launch, back}));
         EXPECT_EQ(t[high].motion[0], 33);
     }},
    {"with a target above, the wing strike leans the body back toward it",
     {10, 10, 10, 10}, 16,
     [](Robot& r) {
         r.lockTarget = 1;
         PlaceTarget(0, 12, 6);
     },
     nullptr,
     [](const Trace&, Robot& r) {
         // From the gathered pose the body turns back by the elevation from the wing to the target.
         float gathered = DegreesAboutX(r.motionRotations[31][ZEPH_BODY_PART]);
         // The elevation is worked out again from the wing's position at the end of the script.
         // For a wing at height 2 and z 0, the target at height 12 and z 6 gives atan2(10, 6),
         // about 59 degrees. The tolerance of 1.5 leaves room for the wing having moved since the
         // angle was taken.
         D3DXVECTOR3 wing;
         r.partNodes[ZEPH_WING_PART].GetWorldPosition(&wing);
         float e = std::atan2(12 - wing.y, 6 - wing.z) * 57.29578f;
         EXPECT_NEAR(DegreesAboutX(r.blendTargetRotations[ZEPH_BODY_PART]), gathered - e, 1.5f);
         g_Robots[1].partNodes[0].SetLocalPosition(0, 0, 0);
     }},
    {"a target high overhead leans the body back by no more than 60 degrees",
     {10, 10, 10, 10}, 16,
     [](Robot& r) {
         r.lockTarget = 1;
         PlaceTarget(0, 60, 1);
     },
     nullptr,
     [](const Trace&, Robot& r) {
         float gathered = DegreesAboutX(r.motionRotations[31][ZEPH_BODY_PART]);
         // A wing at height 2 would see this target at about 89 degrees, so the limit of 60
         // applies. The tolerance can be tight here, because at the limit the wing's exact
         // position no longer matters.
         EXPECT_NEAR(DegreesAboutX(r.blendTargetRotations[ZEPH_BODY_PART]), gathered - 60, 0.01f);
         g_Robots[1].partNodes[0].SetLocalPosition(0, 0, 0);
     }},
    {"without a target the wing strike's body keeps its pose",
     {10, 10, 10, 10}, 16, [](Robot& r) { r.lockTarget = -1; }, nullptr,
     [](const Trace&, Robot& r) {
         // Exact equality is asked for, since without a target the pose of motion 32 is taken as
         // it is. The scripts with a target measure from motion 31's pose instead.
         EXPECT_EQ(r.blendTargetRotations[ZEPH_BODY_PART], r.motionRotations[32][ZEPH_BODY_PART]);
     }},

    // Form changes.
    {"the special plays the flight pose, turning the body to the heading, then holds it",
     {14, 14, 14, 14}, 20,
     [](Robot& r) {
         // The heading is turned to face along X, so a body that did not follow it would show a
         // forward axis far from X. The flight rates start at 0.3, as their clearing could not be
         // seen from zero.
         r.headingNode.SetOrientation(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0));
         r.flightYawRate = r.flightPitchRate = r.flightRoll = 0.3f;
         r.cameraTransitionRequest = 0;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         for (const Frame& f : t)
             for (int c = 0; c < 4; ++c) EXPECT_EQ(f.motion[c], 40);
         EXPECT_EQ(r.cameraTransitionRequest, 1);
         EXPECT_EQ(r.flightYawRate, 0.0f);
         EXPECT_EQ(r.flightPitchRate, 0.0f);
         EXPECT_EQ(r.flightRoll, 0.0f);
         // Motion 40 lasts 8 frames and the script runs for 20, so the channel has stayed at its
         // last frame and did not start over. The flight form check below goes with that state.
         EXPECT_EQ(r.channelFrame[0], r.motionDurations[40]) << "the pose holds: the robot is in flight";
         EXPECT_TRUE(r.InFlightForm());
         D3DXVECTOR3 z;
         r.bodyNode.GetWorldAxisZ(&z);
         // A component above 0.9 puts the body's forward axis within about 26 degrees of the
         // heading. The turn is gradual, so full alignment is not asked for.
         EXPECT_GT(z.x, 0.9f) << "the body turned toward the heading";
         for (const Frame& f : t) EXPECT_EQ(f.optionFire, 0) << "no option weapon";
     }},
    {"leaving flight form stands the body upright and picks a new target",
     {0, 0, 0, 0}, 1,
     [](Robot& r) {
         PutInFlight(r);
         r.lockTarget = 3;
         r.cameraTransitionRequest = 0;
         // This forward looks downward and the up vector leans to one side, so the body starts
         // with both pitch and roll. The check can then tell which of the two is removed.
         D3DXVECTOR3 f(0.3f, -0.5f, 0.8f);
         r.bodyNode.SetOrientation(f, D3DXVECTOR3(0.6f, 0.8f, 0));
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.cameraTransitionRequest, 1);
         EXPECT_NE(r.lockTarget, 3) << "the target is picked anew";
         D3DXVECTOR3 x, z;
         r.bodyNode.GetWorldAxisX(&x);
         r.bodyNode.GetWorldAxisZ(&z);
         // A level right axis means that the roll is gone. The dot product below shows that the
         // pitch is kept, so upright here does not mean looking level. The forward vector is
         // normalized first because its length is about 0.99.
         EXPECT_NEAR(x.y, 0.0f, 1e-5f) << "no roll left";
         D3DXVECTOR3 f(0.3f, -0.5f, 0.8f);
         D3DXVec3Normalize(&f, &f);
         EXPECT_NEAR(D3DXVec3Dot(&z, &f), 1.0f, 1e-5f) << "forward unchanged";
         EXPECT_EQ(t[0].motion[0], 0);
     },
     false, 0, false},  // not animated
    {"leaving flight form in space keeps the body's orientation",
     {0, 0, 0, 0}, 1,
     [](Robot& r) {
         PutInFlight(r);
         g_GameState.spaceArena = 1;
         r.bodyNode.SetOrientation(D3DXVECTOR3(0.3f, -0.5f, 0.8f), D3DXVECTOR3(0.6f, 0.8f, 0));
     },
     nullptr,
     [](const Trace&, Robot& r) {
         D3DXVECTOR3 x;
         r.bodyNode.GetWorldAxisX(&x);
         // With this forward and up the right axis starts with a y of about -0.5. Levelling the
         // body would bring it to 0, so anything beyond 0.3 in size shows that the roll was left
         // alone.
         EXPECT_GT(std::fabs(x.y), 0.3f) << "the roll stays";
         // The arena flag is global, so it is put back to 0 to keep the scripts after this one out
         // of space.
         g_GameState.spaceArena = 0;
     },
     false, 0, false},  // not animated

    // Standard motions.
    {"landing holds 16 counted frames",
     {5, 5, 5, 5}, 30, [](Robot& r) { r.landingFrames = 0; r.actionLock = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         // The landing pose takes 4 frames before the count of 16 starts, so the stand comes on
         // frame 20. The action lock was set to 1 beforehand to show that the landing's end
         // releases it.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), 4 + 16);
         EXPECT_EQ(r.actionLock, 0);
     }},
    {"the weapon change toggles the mode on the right arm, with its sound",
     {7, 7, 7, 0}, 10, [](Robot& r) { r.rangedMode = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.rangedMode, 0);
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.change; }), Frames({3}));
         // The time is that of frame 3, when the change takes effect and its sound plays: 5000 +
         // 99 ms.
         EXPECT_EQ(r.modeChangeTime, 5000u + 3 * 33);
     }},
    {"a knock-back holds for the stun frames, then the robot stands",
     {11, 11, 11, 11}, 20, [](Robot& r) { r.stunFrames = 5; r.stunElapsed = 0; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{35, 36, 0}));
         // Motion 36 takes 3 frames and the 5 stun frames follow, so the robot stands 8 frames
         // after 36 began. A longer stun lengthens the second part and not the pose.
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - FirstFrameOf(t, 0, 36), 3 + 5);
     }},
    {"the walk alternates its two steps with footsteps",
     {1, 1, 1, 1}, 45, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{1, 2, 1, 2, 1}));
         // A footstep falls on each change from one step to the next, every 11 frames. The last
         // frame of the script, 44, is the start of the fifth step, so the trace ends with a run
         // of one frame.
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.footstep; }), Frames({11, 22, 33, 44}));
     }},
};

TEST_P(ZephUpdateTest, Script) {
    const Script& s = GetParam();
    // The script's own check runs after the last frame and sees both the trace and the robot as
    // that frame left it. It runs before the general checks, so its messages come first.
    Trace t = Run(s);
    s.check(t, g_Robots[0]);
    // Whatever the script, nothing starts a motion zeph has no pose for, nor raises the option flag.
    for (const Frame& f : t) {
        EXPECT_EQ(f.optionFire, 0);
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(f.motion[c] <= 40 && f.motion[c] != 19 && f.motion[c] != 20) << f.motion[c];
    }
}

// The tests are named by position, because the script names contain spaces and commas that a test
// name may not have. A script put in the middle of the table renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Sequences, ZephUpdateTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return "s" + std::to_string(info.index); });

}  // namespace
