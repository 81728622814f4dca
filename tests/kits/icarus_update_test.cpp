// icarus' action state machine driven by scripted action sequences: what each frame's update left
// (motions, fire flags, sounds, spheres, the chain counter) is traced and checked.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/game_state.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"

void SetUpIcarusDirectly(int battleRule, short sentinel);  // icarus_setup_test.cpp

namespace {

// Adds named sound flags to what the shared trace frame already records. Run fills them each
// frame, so the checks can ask for a sound by name instead of by its slot.
struct Frame : KitTraceFrame {
    bool main, sub, sword0, sword1, charge;
};
typedef std::vector<Frame> Trace;
// The torso's motions in the order they ran, each once per run.
std::vector<short> TorsoMotions(const Trace& t) {
    // Keeps a motion only when it differs from the one before it, so frames spent in one motion
    // collapse to one entry. Torso motions 11, 11, 12, 12, 0 become 11, 12, 0, while a motion that
    // returns later is listed again.
    std::vector<short> m;
    for (const Frame& f : t)
        if (m.empty() || m.back() != f.motion[0]) m.push_back(f.motion[0]);
    return m;
}

typedef KitScript<Frame> Script;

// Each script gets a fresh fixture, so what one script does to the robot's stocks, gauges or air
// state is set up anew for the next.
class IcarusUpdateTest : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        SetUpIcarusDirectly(0, 0);
        // Puts the robot on the ground, since the air state decides how the lunge aims. The script
        // for the air lunge sets it to 1 in its own preparation.
        g_Robots[0].airState = 0;
        // Bursts fire on multiples of 4 of this counter, so a fixed start is what makes the
        // expected frame numbers repeatable.
        g_GameState.frameCounter = 0;
    }
    void TearDown() override {
        // The senders and the clock are held outside the fixture, and the clock they were given is
        // a member of it. Both are detached here, before that member is destroyed.
        SetNetSenders(nullptr);
        SetTestClock(nullptr);
    }

    Trace Run(const Script& s) {
        KitLoop<Frame> loop;
        loop.counter = KIT_COUNTER_COUNTS_ON;
        loop.clearsGuarding = false;
        loop.clock = &clock;
        // Runs for each recorded frame and copies the sound slots into the named flags. The robot
        // is not needed for that, so its parameter has no name.
        loop.record = [](Frame& t, Robot&) {
            t.main = t.sounds[RobotBench::MAIN];
            t.sub = t.sounds[RobotBench::SUB];
            t.sword0 = t.sounds[RobotBench::SWORD0];
            t.sword1 = t.sounds[RobotBench::SWORD1];
            t.charge = t.sounds[RobotBench::CHARGE];
        };
        return RunKitScript(bench, loop, s);
    }

    // Starts at 5000 so that the special's start time has a known, non-zero value to be checked
    // against.
    ManualClock clock{5000};
    RobotBench bench;
};

// The melee button the controls would give: 1 through the first chain until its strike `branch`
// is under way, then 2; nothing once the second chain runs.
std::function<void(Robot&, int)> BranchAt(short branch) {
    // The branch is captured by value, because the returned function outlives this call and is run
    // on each frame of the script.
    return [branch](Robot& r, int) {
        short m = r.channelMotion[0];
        if (m >= 23) return;
        // A button is given only while none is waiting (-1) and only during the even motions 12 to
        // 18, which are the strikes; the odd ones wind up. BranchAt(14) gives 1 in motion 12 and 2
        // in motion 14, leading to 25 and 26. BranchAt(-1) matches no motion, so the first chain
        // runs through.
        if (r.meleeComboButton == -1 && m >= 12 && m <= 18 && (m % 2) == 0)
            r.meleeComboButton = m == branch ? 2 : 1;
    };
}

// The weapon states sent, as (slot, attack slot, operation).
WeaponStateLog g_Sent;

const Script kScripts[] = {
    {"driven here in a network battle, the laser sends its weapon state once",
     {6, 6, 6, 6}, 70, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         // Frame 34 is also what the script without a network expects, so sending the state does
         // not delay the shot.
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.subFire != 0; }), Frames({34}));
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>{{0, ATTACK_SLOT_SUB, 0}}));
     }},
    {"outside network play nothing is sent",
     {4, 4, 0, 0}, 40, [](Robot&) { g_Sent.sent.clear(); SetNetSenders(&g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         // Three shots have to happen first, otherwise an empty log would prove nothing.
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }).size(), 3u);
         EXPECT_TRUE(g_Sent.sent.empty());
     }},
    {"driven here, a burst sends one weapon state per bullet",
     {4, 4, 0, 0}, 40, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }).size(), 3u);
         // One identical entry for each bullet: a state sent only at the start of the burst would
         // leave one entry here instead of three.
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>(3, {0, ATTACK_SLOT_MAIN, 0})));
     }},
    {"a remote human's burst fires only on its peer's weapon states and never ends itself",
     {4, 4, 0, 0}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         // Minus one means that no shot is waiting. A value left from before would let the robot
         // fire ahead of its peer.
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int frame) {
         // The two orders are 11 frames apart, so they cannot both fall on multiples of 4. A
         // remote robot that still kept the local burst rhythm would miss one of them.
         if (frame == 20 || frame == 31) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }), Frames({20, 31}));
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, -1) << "reset after each bullet";
         // Frame 0 is left out of the check. From frame 1 on the arm must stay in motion 5 for the
         // whole run, since two bullets do not end a burst that only the peer may end.
         for (int i = 1; i < (int)t.size(); ++i) EXPECT_EQ(t[i].motion[1], 5) << "frame " << i;
     }},
    {"a remote human's sub shot waits for its peer",
     {6, 6, 6, 6}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int frame) {
         // Comes well after frame 34, where a robot driven here would fire, so an early shot shows
         // that it did not wait.
         if (frame == 45) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_SUB;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.subFire != 0; }), Frames({45}));
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, ATTACK_SLOT_SUB) << "the sub hold does not reset it";
     }},

    {"a held main trigger fires a burst of three, four frames apart, on multiples of 4",
     {4, 4, 0, 0}, 40, [](Robot&) { g_GameState.frameCounter = 984; }, nullptr,
     [](const Trace& t, Robot& r) {
         Frames shots = FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; });
         // Fatal on a mismatch, because the lines below index the three shots.
         ASSERT_EQ(shots.size(), 3u);
         for (int s : shots) EXPECT_EQ(t[s].frameCounter % 4, 0) << "frame " << s;
         EXPECT_EQ(shots[1] - shots[0], 4);
         EXPECT_EQ(shots[2] - shots[1], 4);
         // The counter starts at 984 and the first shot falls on 996. It wraps after 999, so four
         // frames later it reads 0, still a multiple of 4, and the third shot follows on 4.
         EXPECT_EQ(t[shots[0]].frameCounter, 996);
         EXPECT_EQ(t[shots[1]].frameCounter, 0) << "the wrap from 999 keeps the rhythm";
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.main; }), shots);
         EXPECT_EQ(t[shots[2]].motion[1], 5);
         // The end of the burst waits for the same rhythm as its shots, so motion 5 lasts four
         // frames beyond the third bullet.
         EXPECT_EQ(t[shots[2] + 4].motion[1], 6) << "the next multiple of 4 ends the burst";
         EXPECT_EQ(r.mainVolleyCount, 3);
     }},
    {"a burst with one bullet of stock fires once",
     {4, 4, 0, 0}, 40, [](Robot& r) { r.mainStock = 1; },
     [](Robot& r, int) {
         if (r.mainVolleyCount > 0) r.mainStock = 0;  // the fire routine spends it
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }).size(), 1u);
     }},
    {"a burst whose next main slot is still live ends without a shot",
     {4, 4, 0, 0}, 30, [](Robot& r) { r.mainShots.live[r.mainShots.nextShot] = 1; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(FramesWhere(t, [](const Frame& f) { return f.mainFire != 0; }).empty());
         // Seeing motion 6 shows that the burst ended by itself. A robot stuck in motion 5 would
         // also have fired nothing.
         EXPECT_FALSE(FramesWhere(t, [](const Frame& f) { return f.motion[1] == 6; }).empty());
     }},
    {"the sub weapon charges, fires once on the torso channel and holds 30 counted frames",
     {6, 6, 6, 6}, 70, [](Robot& r) { r.subFiring = 0; }, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_TRUE(t[0].charge) << "the charge sound with the new action";
         Frames shots = FramesWhere(t, [](const Frame& f) { return f.subFire != 0; });
         // Motion 8 (20 frames) and 9 (12 frames) pass before the shot.
         EXPECT_EQ(shots, Frames({34}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sub; }), Frames({34}));
         // The firing frame counts as the first of the 30.
         EXPECT_EQ(t[34 + 28].motion[0], 9);
         // Frame 34 counts as 1, so frame 62 is the 29th and still holds motion 9, and frame 63 is
         // the 30th and already stands.
         EXPECT_EQ(t[34 + 29].motion[0], 0) << "back to standing after the 30-frame hold";
         EXPECT_EQ(r.effectBursts[0].finished, 1) << "the charge effect ends with the shot";
         EXPECT_EQ(r.subFiring, 0) << "icarus does not mark the firing hold";
     }},
    {"the first chain runs its four strikes with the same button, then waits 10 frames",
     {8, 8, 8, 8}, 120, nullptr, BranchAt(-1),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 17, 18, 0}));
         Frames cuts = FramesWhere(t, [](const Frame& f) { return f.sword0; });
         EXPECT_EQ(cuts.size(), 4u) << "a sword sound with each strike";
         for (int c : cuts) {
             // Spheres 0 and 1 lie on the first blade, and both have to be on in the very frame
             // that plays the sword sound.
             EXPECT_EQ(t[c].spheres[0] + t[c].spheres[1], 2);
             EXPECT_EQ(t[c].spheres[2] + t[c].spheres[3], 0) << "the second blade is off outside the mode";
         }
     }},
    {"in special mode the strikes arm both blades",
     {8, 8, 8, 8}, 40, [](Robot& r) { r.specialState = 1; }, BranchAt(-1),
     [](const Trace& t, Robot&) {
         Frames cuts = FramesWhere(t, [](const Frame& f) { return f.sword0; });
         // Without a cut the loop below would check nothing and the script would pass for no
         // reason.
         ASSERT_FALSE(cuts.empty());
         for (int c : cuts) EXPECT_EQ(t[c].spheres[0] + t[c].spheres[1] + t[c].spheres[2] + t[c].spheres[3], 4);
     }},
    {"the other button after 12 throws the ring of blades at the end of 23",
     {8, 8, 8, 8}, 80, nullptr, BranchAt(12),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 23, 24, 0}));
         int throwFrame = FramesWhere(t, [](const Frame& f) { return f.motion[0] == 24; })[0];
         // The counter starts below zero to lengthen the wait that follows the throw.
         EXPECT_EQ(t[throwFrame].counter, -10);
         EXPECT_TRUE(t[throwFrame].sword1);
         int live = 0;
         for (uint8_t l : r.bladeShots.live) live += l;
         EXPECT_EQ(live, 8) << "a ring of eight";
         // The wait counts from -10 to 16 after the throw's 12 frames.
         int stand = throwFrame;
         while (stand < (int)t.size() && t[stand].motion[0] != 0) ++stand;
         // Motion 24 lasts its 12 frames, one more frame ends it, and the count from -10 to 16
         // takes 26, which makes 39 frames from the throw to the stand.
         EXPECT_EQ(stand - throwFrame, 12 + 1 + 26);
     }},
    {"the kick after 14 ends at once, with a quick boost when the gauge allows",
     {8, 8, 8, 8}, 60, nullptr, BranchAt(14),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 25, 26, 0}));
         int kick = FramesWhere(t, [](const Frame& f) { return f.motion[0] == 26; })[0];
         EXPECT_EQ(t[kick].spheres[4], 1) << "the boot's sphere";
         EXPECT_GT(r.quickBoostFrames, 0);
         // The gauge starts at 510 and the quick boost takes 250, leaving 260.
         EXPECT_EQ(r.boost, 510 - 250);
     }},
    {"the kick without enough boost ends without one",
     {8, 8, 8, 8}, 60, [](Robot& r) { r.boost = 250; }, BranchAt(14),
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 25, 26, 0}));
         // The gauge holds exactly the 250 that a quick boost costs and still none starts, so the
         // kick needs more than the price and not just the price.
         EXPECT_EQ(r.quickBoostFrames, 0);
     }},
    {"the jumping kick after 16 ends two frames after its pose",
     {8, 8, 8, 8}, 90, nullptr, BranchAt(16),
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 0}));
         Frames kick = FramesWhere(t, [](const Frame& f) { return f.motion[0] == 28; });
         // Counts the frames in motion 28: 8 + 1 + 2 = 11. Held against the lunge's wait of 26
         // frames, this kick hands control back early.
         EXPECT_EQ((int)kick.size(), 8 + 1 + 2) << "its 8 frames, the end and two frames of wait";
     }},
    {"the dash strike after 18 strikes four times, each with a sword sound",
     {8, 8, 8, 8}, 220, nullptr, BranchAt(18),
     [](const Trace& t, Robot& r) {
         // Motions 29 and 30 come four times over: each strike is followed by a new wind-up, and
         // only the fourth gives way to the stand.
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 17, 18, 29, 30, 29, 30, 29, 30, 29,
                                                        30, 0}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sword1; }).size(), 4u);
         EXPECT_EQ(r.comboFromFirst, 0);
         // The dash begins with its frame count already at 2, whereas the lunge of the second
         // chain begins its dash at 0.
         EXPECT_EQ(r.dashFrame, 2) << "the strike's dash is two frames shorter";
         EXPECT_EQ(r.dashState, 1);
         int strike = FramesWhere(t, [](const Frame& f) { return f.motion[0] == 30; })[0];
         EXPECT_EQ(t[strike].spheres[0] + t[strike].spheres[1], 2);
     }},
    {"the second chain from standing is the lunge with its 26-frame wait",
     {10, 10, 10, 10}, 60, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{31, 32, 0}));
         Frames lunge = FramesWhere(t, [](const Frame& f) { return f.motion[0] == 32; });
         EXPECT_EQ(t[lunge[0]].spheres[5], 1);
         // Motion 32 lasts 7 frames, then one frame ends it and 26 are waited, 34 in all.
         EXPECT_EQ((int)lunge.size(), 7 + 1 + 26);
         EXPECT_EQ(r.dashDirection, D3DXVECTOR3(0, 0, 1)) << "on the ground, straight ahead";
         // A speed of exactly one step shows that the dash has begun to gather speed, and has done
         // so just once.
         EXPECT_FLOAT_EQ(r.dashSpeed, r.dashSpeedStep) << "the dash started";
         EXPECT_EQ(r.dashState, 1);
         EXPECT_EQ(r.dashFrame, 0);
     }},
    {"in the air the lunge turns to the locked target, level across and never backwards",
     {10, 10, 10, 10}, 20,
     [](Robot& r) {
         r.airState = 1;
         r.lockTarget = 1;
         Robot& t = g_Robots[1];
         t.partRole[PART_ROLE_ROOT] = 0;
         // With no parent the local position is the world position, so the target stands at
         // exactly (4, 6, 10).
         t.partNodes[0].parent = nullptr;
         t.partNodes[0].SetLocalPosition(4, 6, 10);
     },
     nullptr,
     [](const Trace&, Robot& r) {
         const D3DXVECTOR3& d = r.dashDirection;
         // The target is 4 to the side, yet the direction has no x part: the lunge pitches towards
         // its target and does not swerve. Seen from the world origin, 6 up and 10 ahead would
         // give about 0.51 and 0.86; the looser bounds below allow for the robot's own height.
         EXPECT_EQ(d.x, 0.0f);
         EXPECT_GT(d.y, 0.2f);
         EXPECT_GT(d.z, 0.7f);
         EXPECT_NEAR(D3DXVec3Length(&d), 1.0f, 1e-5f);
         EXPECT_EQ(r.lungeActive, 1);
         g_Robots[1].partNodes[0].SetLocalPosition(0, 0, 0);
     }},
    {"the special starts the mode and its pose ends back in standing",
     {14, 14, 14, 14}, 30, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.specialState, 1);
         EXPECT_EQ(r.specialStartTime, 5000u);
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{40, 0}));
         // Motion 40 lasts 20 frames and its closing frame is the 21st, so frame 20 still shows it
         // and frame 21 is the first one standing.
         EXPECT_EQ(t[20].motion[0], 40);
         EXPECT_EQ(t[21].motion[0], 0);
         for (const Frame& f : t) EXPECT_EQ(f.optionFire, 0);
     }},
    {"the air attack's wind-up keeps the wait counter: one left at 10 ends 22 without a wait", {9, 9, 9, 9}, 40,
     [](Robot& r) { r.specialCounter = 10; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{21, 22, 0}));
         const int strike = FirstFrameOf(t, 0, 22);
         // The strike takes over the 10 set before the run. Had the wind-up reset the counter,
         // motion 22 would go on for a wait after its 10 frames instead of ending one frame later.
         EXPECT_EQ(t[strike].counter, 10);
         EXPECT_EQ(FirstFrameOf(t, 0, 0), strike + 10 + 1);  // 22 lasts 10 frames
     }},
};

TEST_P(IcarusUpdateTest, Script) {
    const Script& s = GetParam();
    Trace t = Run(s);
    // The check sees the whole trace and also the robot as the last frame left it, which is where
    // end values such as the boost gauge are read.
    s.check(t, g_Robots[0]);
}

// Test names may hold only letters, digits and underscores, so the scripts' descriptions cannot
// serve and the index does. A script inserted in the middle of the table therefore renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Sequences, IcarusUpdateTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return "s" + std::to_string(info.index); });

}  // namespace
