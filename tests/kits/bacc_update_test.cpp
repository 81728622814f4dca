/*
 * Runs bacc's action logic frame by frame from scripted requests and compares the recorded
 * motions, shots, sounds and strike spheres with exact frame numbers. A script gives a starting
 * action per channel, a frame count, optional hooks that change the robot before the run or during
 * it, and a check that reads the trace and the final robot. Channel 0 is the torso, 1 the right
 * arm and 3 the legs, and trace index 0 is the first frame run. One test walks through all the
 * scripts, resetting the globals between them; two more cover a constantly changing request and
 * the per-kind extra update argument.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kits/kind_table.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"
#include "weapons/explosions.h"

namespace {

typedef KitTraceFrame FrameTrace;

typedef std::vector<FrameTrace> Trace;

typedef KitScript<FrameTrace> Script;

class BaccUpdateTest : public ::testing::Test {
protected:
    // Also called by hand between scripts, so it has to leave slot 0 as a fresh bacc each time.
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        g_Robots[0].team = 0;
        g_Robots[0].Setup(true, 0, ROBOT_KIND_BACC, false);
        // On the ground, which the footstep and landing scripts rely on; a script that wants the
        // air sets it in its own hook.
        g_Robots[0].airState = 0;
    }

    Trace Run(const Script& s) { return RunKitScript(bench, KitLoop<FrameTrace>{}, s); }

    RobotBench bench;
};

// The hooks may be null. The two scripts with a remote human also set the trailing flag, which the
// others leave at its default.
const Script kScripts[] = {
    {"a main tap fires once, at the end of motion 5, on the right arm only",
     {0, 4, 0, 0}, 45, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 5 is still there on frame 20 and 6 begins on 21, so the shot falls on the very
         // frame of the change. Motion 6 then covers frames 21 to 36 without firing again.
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.mainFire != 0; }), Frames({21}));
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.sounds[RobotBench::MAIN]; }), Frames({21}));
         EXPECT_EQ(t[20].motion[1], 5);
         EXPECT_EQ(t[21].motion[1], 6);
         EXPECT_EQ(t[36].motion[1], 6);
         EXPECT_EQ(t[37].motion[1], 0);
         EXPECT_EQ(t[37].action[1], ROBOT_ACTION_IDLE);
         EXPECT_EQ(r.mainVolleyCount, 1);
     }},
    {"a main action on torso and right arm still fires once",
     {4, 4, 0, 0}, 30, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         // Two channels run the action, yet the result equals the single-arm script: one shot, on
         // frame 21.
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.mainFire != 0; }), Frames({21}));
     }},
    {"the sub weapon fires once per action, at the first end of motion 9, and holds 30 frames",
     {6, 6, 6, 6}, 70, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         // Motion 9 begins on 16 and first ends on 32. It still stands on 60, so the long hold
         // after the shot must not fire a second time.
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.subFire != 0; }), Frames({32}));
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.sounds[RobotBench::SUB]; }), Frames({32}));
         EXPECT_EQ(FirstFrameOf(t, 0, 9), 16);
         EXPECT_EQ(t[60].motion[0], 9);
         EXPECT_EQ(t[61].motion[0], 0);
         EXPECT_EQ(r.subFiring, 1);
     }},
    {"walking alternates 1 and 2 with a footstep from the torso at each end",
     {1, 1, 1, 1}, 32, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         // Each walking motion lasts 15 frames: 1 covers 0 to 14, 2 covers 15 to 29, then 1
         // returns on 30. One step per change shows that the four walking channels don't each play
         // their own.
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.sounds[RobotBench::FOOTSTEP]; }), Frames({15, 30}));
         EXPECT_EQ(t[14].motion[3], 1);
         EXPECT_EQ(t[15].motion[3], 2);
         EXPECT_EQ(t[30].motion[1], 1);
     }},
    {"no footsteps in the air",
     {1, 1, 1, 1}, 32, [](Robot& r) { r.airState = 2; }, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_TRUE(FramesWhere(t, [](const FrameTrace& f) { return f.sounds[RobotBench::FOOTSTEP]; }).empty());
     }},
    {"the first chain goes on with button 1 and branches into the second with button 2",
     {8, 8, 8, 8}, 64, nullptr,
     [](Robot& r, int f) {
         // Both presses fall inside a strike and take effect at its end. The one on 12 falls in
         // motion 12, frames 8 to 16, and leads to 13 on 17; the one on 28 falls in motion 14,
         // frames 25 to 33, and leads to 25 on 34.
         if (f == 12) r.meleeComboButton = 1;
         if (f == 28) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FirstFrameOf(t, 0, 12), 8);
         EXPECT_EQ(FirstFrameOf(t, 0, 13), 17);
         EXPECT_EQ(FirstFrameOf(t, 0, 14), 25);
         EXPECT_EQ(FirstFrameOf(t, 0, 25), 34);
         EXPECT_EQ(t[34].action[0], ROBOT_ACTION_MELEE_2);
         // The branch changes the action itself, and the pending action has to move with it or the
         // two would disagree.
         EXPECT_EQ(g_NetInterp[0].pendingAction[0], ROBOT_ACTION_MELEE_2);
         EXPECT_EQ(FirstFrameOf(t, 0, 26), 51);
         EXPECT_EQ(t[61].motion[0], 26);
         EXPECT_EQ(t[62].motion[0], 0);  // entered at 25: ends two frames after the end of 26
         // The left fist strikes in 12, the right in 14, the tail in 26.
         EXPECT_TRUE(t[8].spheres[1] && !t[8].spheres[0]);
         EXPECT_TRUE(t[25].spheres[0] && !t[25].spheres[1]);
         EXPECT_TRUE(t[51].spheres[2]);
         EXPECT_FALSE(t[62].spheres[2]);
         EXPECT_TRUE(t[8].sounds[RobotBench::SWORD0]);
         EXPECT_TRUE(t[51].sounds[RobotBench::SWORD1]);
         EXPECT_EQ(t[8].motion[3], 12);  // every channel follows the chain
     }},
    {"without a press the strike waits ten frames on the legs' count and ends",
     {8, 8, 8, 8}, 40, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FirstFrameOf(t, 0, 12), 8);
         // 12 ends at 17; the legs count 1..10 over frames 17..26; frame 27 ends it.
         EXPECT_EQ(t[26].motion[0], 12);
         EXPECT_EQ(t[27].motion[0], 0);
         EXPECT_EQ(t[27].action[0], ROBOT_ACTION_IDLE);
         EXPECT_TRUE(t[17].sounds[RobotBench::FOOTSTEP]);
     }},
    {"button 1 after the last strike of the first chain ends it as without a press",
     {8, 8, 8, 8}, 70, nullptr,
     [](Robot& r, int f) {
         // Presses are spread over the whole chain, so one is there whenever a strike looks for
         // it.
         if (f == 10 || f == 20 || f == 30 || f == 40 || f == 45) r.meleeComboButton = 1;
     },
     [](const Trace& t, Robot&) {
         // Measured from where 16 first shows, so the lengths of the earlier motions don't matter.
         // The sums match strike 12 in the script above: it starts on 8, ends on 17, waits through
         // 26 and is idle on 27.
         int last = FirstFrameOf(t, 0, 16);
         // Stops the check before a missing motion 16 could turn into wrong trace indexes.
         ASSERT_GT(last, 0);
         int end = last + 9;  // 16 lasts 8 frames, then the ten-frame wait
         EXPECT_EQ(t[end + 9].motion[0], 16);
         EXPECT_EQ(t[end + 10].motion[0], 0);
     }},
    {"the second chain started directly blasts once at the end of 28 and ends 15 frames later",
     {10, 10, 10, 10}, 56, [](Robot& r) { r.sideCameraFlag = 1; }, nullptr,
     [](const Trace& t, Robot& r) {
         // Action 10 has no lead-in: motion 27 is there on the first frame, while the first chain
         // reaches its strike on frame 8.
         EXPECT_EQ(t[0].motion[0], 27);
         // The hook set the flag to 1, so a 0 here shows that the chain cleared it.
         EXPECT_EQ(r.sideCameraFlag, 0);
         EXPECT_EQ(FirstFrameOf(t, 0, 28), 25);
         EXPECT_TRUE(t[25].sounds[RobotBench::SWORD1]);
         // Motion 28 runs 12 frames from 25, so it ends on 37, where the count starts. The pose is
         // then held through 52.
         EXPECT_EQ(t[37].counter, 1);  // the legs set the blast off and count it
         EXPECT_EQ(t[52].motion[0], 28);
         EXPECT_EQ(t[53].motion[0], 0);
         // One blast at the fist's tip, with the strike's damage and shot id.
         int blasts = 0;
         // The whole row of owner 0 is searched, as the slot used isn't part of the rule. The
         // robot's explosionShotIds share the index e with these records.
         for (int e = 0; e < EXPLOSIONS_PER_OWNER; ++e) {
             const Explosion& x = g_Explosions.records[0][e];
             if (!x.Live()) continue;
             ++blasts;
             EXPECT_EQ(x.source, EXPLOSION_SOURCE_ROBOT);
             EXPECT_EQ(x.damage, 150.0f);
             EXPECT_EQ(x.duration, 30);
             EXPECT_EQ(r.explosionShotIds[e], r.meleeShotId);
             D3DXVECTOR3 fist;
             r.partNodes[7].GetWorldPosition(&fist);
             D3DXVECTOR3 d = x.position - fist;
             // The distance grows with the robot's scale, so it is compared with 18 scaled units
             // and not with a fixed length.
             EXPECT_NEAR(D3DXVec3Length(&d), 18 * r.partNodes[0].scale, 0.02f);
         }
         EXPECT_EQ(blasts, 1);
     }},
    {"entered at 23 with more than 250 boost the chain ends at the end of 24 with a quick boost",
     {8, 8, 8, 8}, 40, [](Robot& r) { r.boost = 251; },
     [](Robot& r, int f) {
         if (f == 10) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 23), 17);
         EXPECT_EQ(FirstFrameOf(t, 0, 24), 26);
         // Both fists are live in 24, unlike strikes 12 and 14, which light one each.
         EXPECT_TRUE(t[26].spheres[0] && t[26].spheres[1]);
         EXPECT_EQ(t[34].motion[0], 24);
         EXPECT_EQ(t[35].motion[0], 0);
         // The quick boost costs 250, so 251 leaves 1. The next script shows that the test is
         // strict: exactly 250 isn't enough and nothing is spent.
         EXPECT_EQ(r.boost, 1);
         EXPECT_EQ(r.quickBoostFrames, 5);
         EXPECT_EQ(r.airState, 1);
     }},
    {"entered at 23 with 250 boost the chain waits its 16 frames instead",
     {8, 8, 8, 8}, 60, [](Robot& r) { r.boost = 250; },
     [](Robot& r, int f) {
         if (f == 10) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot& r) {
         // Motion 24 ends on 35 as before, but now the pose is held: 35 + 16 gives 51 as the first
         // idle frame.
         EXPECT_EQ(t[35].motion[0], 24);
         EXPECT_EQ(t[50].motion[0], 24);
         EXPECT_EQ(t[51].motion[0], 0);
         EXPECT_EQ(r.boost, 250);
     }},
    {"entered at 29 the tail lash loops until the legs have counted eight passes",
     {8, 8, 8, 8}, 200, nullptr,
     [](Robot& r, int) {
         // Presses follow the current motion and not fixed frames, so the script reaches 29
         // whatever the lengths on the way.
         short m = r.channelMotion[0];
         if (m == 12 || m == 14) r.meleeComboButton = 1;
         if (m == 16) r.meleeComboButton = 2;
     },
     [](const Trace& t, Robot&) {
         int entry = FirstFrameOf(t, 0, 29);
         ASSERT_GT(entry, 0);
         int passes = 0;
         // A pass is counted where 30 gives way to 31. The search starts one past the entry, so i
         // - 1 stays within the trace.
         for (int i = entry + 1; i < (int)t.size(); ++i)
             if (t[i].motion[0] == 31 && t[i - 1].motion[0] == 30) ++passes;
         EXPECT_EQ(passes, 8);
         EXPECT_EQ(t.back().motion[0], 0);
     }},
    {"every strike takes a new shot id from the statistics",
     {8, 8, 8, 8}, 40, [](Robot&) { g_BattleStats[0].shots = 0; },
     [](Robot& r, int) {
         // Pressing during 12 alone carries the chain to 14 and no further, which keeps the count
         // at two strikes.
         if (r.channelMotion[0] == 12) r.meleeComboButton = 1;
     },
     [](const Trace&, Robot& r) {
         // Strikes 12 and 14 counted two shots, each with the next id after the reset's 0.
         EXPECT_EQ(g_BattleStats[0].shots, 2u);
         EXPECT_EQ(r.meleeShotId, 2);
     }},
    {"the special blow lights the body-sized sphere for motion 41 and ends for every robot",
     {14, 14, 14, 14}, 22, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 41), 9);
         // Sphere 3 is lit exactly as long as motion 41 stands, frames 9 to 17, and is out on the
         // frame that returns to idle.
         EXPECT_FALSE(t[8].spheres[3]);
         EXPECT_TRUE(t[9].spheres[3]);
         EXPECT_TRUE(t[17].spheres[3]);
         EXPECT_FALSE(t[18].spheres[3]);
         EXPECT_EQ(t[18].motion[0], 0);
         EXPECT_EQ(t[18].action[0], ROBOT_ACTION_IDLE);
         EXPECT_TRUE(FramesWhere(t, [](const FrameTrace& f) { return f.optionFire != 0; }).empty());
         // Its hit comes from the option slot's values.
         EXPECT_EQ(r.optionDamage, 380);
         EXPECT_EQ(r.optionReaction, 2);
         EXPECT_NEAR(r.weaponSphereRadii[3], r.partNodes[0].scale * 26 * 1.6f, 1e-5f);
     }},
    {"a landing holds motion 7 until the torso has counted 16 frames",
     {5, 5, 5, 5}, 24,
     [](Robot& r) {
         // The count starts from 0 and the lock is on, so the final 16 and 0 are the landing's own
         // work.
         r.landingFrames = 0;
         r.actionLock = 1;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[19].motion[0], 7);
         EXPECT_EQ(t[19].motion[3], 7);
         EXPECT_EQ(t[20].motion[0], 0);
         EXPECT_EQ(t[20].motion[3], 0);
         EXPECT_EQ(r.actionLock, 0);
         EXPECT_EQ(r.landingFrames, 16);
     }},
    {"the mode change flips the ranged mode once, on the right arm, and takes the legs' motion",
     {7, 7, 7, 0}, 12, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.rangedMode, 0);
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.sounds[RobotBench::CHANGE]; }), Frames({5}));
         EXPECT_EQ(t[4].motion[1], 10);
         // The legs weren't given the action and stand in motion 0, so the arm takes 0 when motion
         // 10 ends on frame 5.
         EXPECT_EQ(t[5].motion[1], 0);
         EXPECT_EQ(t[5].action[2], ROBOT_ACTION_IDLE);
     }},
    {"the guard pose is held and guards once it stands",
     {3, 3, 3, 0}, 12, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         // Frame 11 is the last of the run: the pose hasn't dropped back to idle by itself.
         EXPECT_EQ(t[11].motion[1], 4);
         EXPECT_EQ(r.guarding, 1);
     }},
    {"a knock-back holds 36 for the stun frames and ends the reaction",
     {11, 11, 11, 11}, 20,
     [](Robot& r) {
         r.stunElapsed = 0;
         // With 6 stun frames motion 36 stands from 4 to 12, and frame 13 returns to idle and
         // clears both reaction fields.
         r.stunFrames = 6;
         r.reactionKind = 1;
         r.inHitReaction = 1;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(FirstFrameOf(t, 0, 36), 4);
         EXPECT_EQ(t[12].motion[0], 36);
         EXPECT_EQ(t[13].motion[0], 0);
         EXPECT_EQ(r.reactionKind, 0);
         EXPECT_EQ(r.inHitReaction, 0);
     }},
    {"a remote human's motion 5 waits for the peer's weapon state, however long",
     {0, 4, 0, 0}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         g_NetInterp[0].pendingAction[1] = ROBOT_ACTION_MAIN_WEAPON;
         // No weapon state has arrived yet. A local robot would fire on 21; this one holds motion
         // 5 until the hook supplies the slot on 40.
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f) {
         if (f == 40) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     [](const Trace& t, Robot&) {
         // The hook runs before the frame's update, so the shot falls on the same frame as the
         // arrival.
         EXPECT_EQ(FramesWhere(t, [](const FrameTrace& f) { return f.mainFire != 0; }), Frames({40}));
         EXPECT_EQ(t[39].motion[1], 5);
         EXPECT_EQ(g_NetInterp[0].pendingWeaponSlot, ATTACK_SLOT_MAIN);  // bacc leaves it to the battle
         // At the end of 6 the follow-up goes to the peer's pending action, here the legs' idle.
         EXPECT_EQ(g_NetInterp[0].pendingAction[1], ROBOT_ACTION_IDLE);
         EXPECT_EQ(t.back().motion[1], 0);
     },
     true},
    {"a remote human's strike waits for its peer's combo button",
     {8, 8, 8, 8}, 40,
     [](Robot&) {
         BecomeRemoteHuman();
         for (short& a : g_NetInterp[0].pendingAction) a = ROBOT_ACTION_MELEE_1;
     },
     nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FirstFrameOf(t, 0, 12), 8);
         // A local strike without a press is idle on 27, while this one is still in 12 on frame
         // 39, the last of the run.
         EXPECT_EQ(t.back().motion[0], 12);  // no button arrived: it never ends by itself
     },
     true},
};

TEST_F(BaccUpdateTest, ScriptedActionSequences) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        // The fixture is built once for the whole table, so what a script changed would reach the
        // next. The robot is released before it is set up again, and the mode, slots and network
        // state that a remote script alters go back to a local single game first.
        g_Robots[0].Release();
        g_GameState.gameMode = GAME_MODE_SINGLE;
        g_GameState.localSlot = 0;
        g_NetPlayState.playerCount = 0;
        g_PlayerSlots[0].state = SLOT_HUMAN;
        ClearNetInterp();
        // A fatal failure in here returns from SetUp alone and doesn't stop the loop.
        SetUp();
        Trace t = Run(s);
        s.check(t, g_Robots[0]);
    }
}

TEST_F(BaccUpdateTest, AChannelWhoseRequestChangesEveryFrameNeverAdvances) {
    Robot& r = g_Robots[0];
    uint8_t m = 0, s = 0, o = 0;
    for (int f = 0; f < 10; ++f) {
        // Walk on even frames and guard on odd ones, so no request equals the one before. Each
        // change starts its motion again at frame 0, and the motion shown is the new request's, 1
        // or 4.
        short a = f % 2 ? ROBOT_ACTION_GUARD : ROBOT_ACTION_WALK;
        short actions[4] = {a, a, a, a};
        r.UpdateBacc(actions, &m, &s, &o);
        EXPECT_EQ(r.channelFrame[0], 0);
        EXPECT_EQ(r.channelMotion[0], f % 2 ? 4 : 1);
    }
}

TEST(KindTableTest, TheFifthArgumentFollowsEachKindsRule) {
    const int bits = 0x100 | 0x200;
    // No component is zero, so a movement left zeroed can't pass for this one.
    const D3DXVECTOR3 step(1, 2, 3);
    struct Case {
        short kind;
        bool remote;
        uint8_t held;
        bool movement;
    } cases[] = {
        {ROBOT_KIND_GIGA, false, 1, false}, {ROBOT_KIND_GIGA, true, 0, false},  {ROBOT_KIND_MASA, false, 1, false},
        {ROBOT_KIND_MASA, true, 0, false},  {ROBOT_KIND_KAEDE, true, 0, true},  {ROBOT_KIND_ZEPH, false, 0, false},
        {ROBOT_KIND_BACC, false, 0, false}, {(short)42, false, 0, false},
    };
    // With both bits set, GIGA and MASA report the button for a local robot but not for a remote
    // one. KAEDE gets the movement even when remote. Kind 42 isn't in the table and gets neither,
    // without failing.
    for (const Case& c : cases) {
        KitUpdateExtra e = FormUpdateExtra(c.kind, bits, c.remote, step);
        EXPECT_EQ(e.buttonHeld, c.held) << c.kind;
        EXPECT_EQ(e.movement == step, c.movement) << c.kind;
    }
    // One bit alone shows which is needed: GIGA gives 0 without 0x200, and MASA gives 0 without
    // 0x100.
    EXPECT_EQ(FormUpdateExtra(ROBOT_KIND_GIGA, 0x100, false, step).buttonHeld, 0);
    EXPECT_EQ(FormUpdateExtra(ROBOT_KIND_MASA, 0x200, false, step).buttonHeld, 0);
    // Out-of-range kinds on either side give null, so a caller has to test the result before using
    // it.
    EXPECT_EQ(FindKind(13), nullptr);
    EXPECT_EQ(FindKind(-1), nullptr);
}

}  // namespace
