// masa's action state machine driven by scripted action sequences: what each frame's update left
// (motions, requests, fire flags, sounds, spheres, the counters and the thrown blades) is traced and
// checked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/masa_parts.h"
#include "kits/masa_tables.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "tests/kits/kit_test_support.h"
#include "tests/kits/kit_update_harness.h"
#include "tests/support/robot_fixture.h"

// Plays a table of scripted inputs on robot 0 and compares the recorded per-frame trace, plus the
// robot's final state, with exact frame numbers. Each Script supplies the first requests, optional
// hooks and a check. The fixture builds the robot, Run turns the script into a KitScript for the
// shared loop and adds named fields to each recorded frame, and the test body passes the trace to
// the check. Robots, sound tables, the clock and the network senders are process-wide, so SetUp
// must come before the run and TearDown has to detach what the scripts installed.
void SetUpMasaDirectly(int battleRule, short sentinel);  // masa_setup_test.cpp

namespace {

// Adds readable names to the shared trace record: the flags are filled from the bench's indexed
// sound slots, while the counters and the number of live blades are copied from the robot after a
// frame. The checks can therefore look back at values the robot has since overwritten.
struct Frame : KitTraceFrame {
    bool arrow, grenade, sub, sword0, sword1, charge, footstep;
    short mainCounter, subCounter, blades;
};
typedef std::vector<Frame> Trace;

// Collapses the torso channel into its order of motions, so 11, 11, 12, 12, 0 becomes 11, 12, 0. A
// motion that restarts directly after itself shows up once; one that returns after another, as 29
// does after 32, is listed again. Durations are lost, so checks of length use FirstFrameOf.
std::vector<short> TorsoMotions(const Trace& t) {
    std::vector<short> m;
    for (const Frame& f : t)
        if (m.empty() || m.back() != f.motion[0]) m.push_back(f.motion[0]);
    return m;
}

int LiveBlades(const Robot& r) {
    int n = 0;
    // The flags are summed, so this is a count only while each live entry is 0 or 1.
    for (uint8_t l : r.bladeShots.live) n += l;
    return n;
}

// Rows fill this by position, so the field order is part of the table's format. Prepare, during
// and held may be null; check may not, because the test body calls it unconditionally.
struct Script {
    const char* name;
    short first[4];  // the first frame's requests; later frames request what runs, as the controls do
    int frames;
    std::function<void(Robot&)> prepare;
    std::function<void(Robot&, int frame)> during;  // before each frame's update
    std::function<bool(int frame)> held;             // ATTACK1 held; none: never
    std::function<void(const Trace&, Robot&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the sentence in a failure message
// instead of the struct's raw bytes. It has to stay in the same namespace as Script.
void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

// Lives at namespace scope because the table's lambdas are built before any fixture exists and
// have no fixture member to capture. Its contents outlast a test, so a script that expects an
// empty log clears it first.
WeaponStateLog g_Sent;

class MasaUpdateTest : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no script drives a robot on a
        // bench that did not start.
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        // The clock is installed before the robot is built and the script runs, so times stored on
        // the robot come from the manual clock; the second mode's start time is later expected to
        // be exactly 5000.
        SetTestClock(&clock);
        SetUpMasaDirectly(0, 0);
        // These assignments follow the setup call so that they have the last word on the starting
        // state: grounded, swords out, frame count zero. A script's prepare step may then override
        // them.
        g_Robots[0].airState = 0;
        g_Robots[0].rangedMode = 0;  // the swords out
        g_GameState.frameCounter = 0;
        // The arrow's sound and the grenade's, told apart (the bench restores both).
        g_MainWeaponSounds[0][0] = &bench.sounds[RobotBench::MAIN];
        // The grenade's sound borrows the CHANGE slot, which makes its flag distinct from the
        // arrow's. The change sound's own entry is emptied below so that playing it cannot set the
        // same flag.
        g_MainWeaponSounds[0][1] = &bench.sounds[RobotBench::CHANGE];
        g_ChangeSounds[0] = nullptr;
    }
    void TearDown() override {
        // The senders point at the global log, so they are detached here; otherwise a later test
        // would run with a recorder it never asked for.
        SetNetSenders(nullptr);
        SetTestClock(nullptr);
        Robot& other = g_Robots[1];
        // Undoes the position given by PlaceTarget, so a target placed for one lock-on script does
        // not stay there for the next.
        other.partNodes[0].SetLocalPosition(0, 0, 0);
    }

    Trace Run(const Script& s) {
        // Taken as its own copy so that the adapter lambda below can capture the function by value
        // and does not depend on the Script reference.
        std::function<bool(int)> held = s.held;
        KitScript<Frame> k = {s.name, {s.first[0], s.first[1], s.first[2], s.first[3]}, s.frames, s.prepare,
                              KitDuring(s.during, [held](Robot&, int f, short*, KitUpdateExtra& e) {
                                  // The emptiness test comes first because calling an empty
                                  // std::function throws. A script without a held function
                                  // therefore reports the button as released on each frame, which
                                  // is what makes it a tap.
                                  e.buttonHeld = held && held(f);
                              }),
                              s.check};
        KitLoop<Frame> loop;
        loop.counter = KIT_COUNTER_COUNTS_ON;
        loop.clearsGuarding = false;
        loop.clock = &clock;
        // Translates slot numbers into named flags for one frame. The blade count is taken here
        // too, so a check can tell on which frame a blade appeared, not just how many remain at
        // the end.
        loop.record = [](Frame& t, Robot& r) {
            t.arrow = t.sounds[RobotBench::MAIN];
            t.grenade = t.sounds[RobotBench::CHANGE];
            t.sub = t.sounds[RobotBench::SUB];
            t.sword0 = t.sounds[RobotBench::SWORD0];
            t.sword1 = t.sounds[RobotBench::SWORD1];
            t.charge = t.sounds[RobotBench::CHARGE];
            t.footstep = t.sounds[RobotBench::FOOTSTEP];
            t.mainCounter = r.mainAttackCounter;
            t.subCounter = r.subAttackCounter;
            t.blades = (short)LiveBlades(r);
        };
        return RunKitScript(bench, loop, k);
    }

    // Declared before the bench, so it is destroyed after it; the bench's teardown still finds a
    // living clock object.
    ManualClock clock{5000};
    RobotBench bench;
};

// The melee button the controls would give: 1 through the first chain until its strike `branch`
// is under way, then 2; in the second chain `second` from motion 27 on (-1: leave it).
std::function<void(Robot&, int)> BranchAt(short branch, short second = -1) {
    return [branch, second](Robot& r, int) {
        // This is the motion left by the previous frame's update, since the hook runs before the
        // current one. A choice written here is therefore read by the update that follows at once.
        short m = r.channelMotion[0];
        // Placed ahead of the early return because 27 and 28 are also at or above 23. It writes on
        // each frame of those motions, whereas the first chain's button is written only while it
        // is still -1.
        if (m >= 27 && m <= 28 && second >= 0) r.meleeComboButton = second;
        if (m >= 23) return;
        // The even motions 12 to 18 are the strikes, and -1 means that no choice has been made
        // yet. With branch 14, motion 12 gets 1 and goes on to 13, then 14 gets 2 and leads to 25.
        // A branch of -1 matches no strike, so the chain runs to its end.
        if (r.meleeComboButton == -1 && m >= 12 && m <= 18 && (m % 2) == 0)
            r.meleeComboButton = m == branch ? 2 : 1;
    };
}

// Takes a pointer to a uint8_t member, which suits the fire flags. The sound flags are bool, a
// different member type, so their checks pass a lambda to FramesWhere instead.
Frames Fired(const Trace& t, uint8_t Frame::*flag) {
    return FramesWhere(t, [flag](const Frame& f) { return f.*flag != 0; });
}

// A target for the lock-on, its root part at p.
void PlaceTarget(D3DXVECTOR3 p) {
    Robot& t = g_Robots[1];
    t.partRole[PART_ROLE_ROOT] = 0;
    // Without a parent the local position is also the world position, so p can be given directly
    // in world coordinates.
    t.partNodes[0].parent = nullptr;
    t.partNodes[0].SetLocalPosition(p.x, p.y, p.z);
}

// The roll of thrown blade n about its flight, in degrees, as the robot facing +Z sees it: turned
// from the body's up toward -X is positive.
float BladeRoll(const Robot& r, int n) {
    const D3DXVECTOR3& up = r.bladeShots.up[n];
    // Measures the up vector in the XY plane and ignores its z part. Up (0, 1, 0) gives 0 degrees
    // and (-0.7, 0.7, 0) gives +45; the factor converts radians to degrees.
    return std::atan2(-up.x, up.y) * 57.29578f;
}

// Compares exactly, with no tolerance, because the expected guard pose is a table entry that
// should arrive in the robot unchanged by arithmetic.
bool Same(const D3DXQUATERNION& a, const KitQuat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// The table is built during static initialization, before a robot is set up. Each lambda therefore
// reaches robot state through its parameters or globals when it runs, not when the row is created.
const Script kScripts[] = {
    // --- the bow ---
    {"a tap raises the bow and looses the arrow on the first frame past motion 6, standing 7 frames later",
     {4, 4, 4, 0}, 40, nullptr, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_TRUE(t[0].charge) << "the charge sound with the new action";
         EXPECT_EQ(t[0].counter, 0);
         EXPECT_EQ(FirstFrameOf(t, 0, 6), 9) << "motion 5 lasts 8 frames";
         // Motion 6 lasts 12 frames; the release is its first end.
         EXPECT_EQ(Fired(t, &Frame::mainFire), Frames({22}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.arrow; }), Frames({22}));
         // The counter starts at 1 on the firing frame, so it reads 7 on frame 28 and the robot
         // stands on frame 29, seven frames after the shot.
         EXPECT_EQ(t[22].mainCounter, 1);
         EXPECT_EQ(t[28].motion[0], 6);
         EXPECT_EQ(t[28].mainCounter, 7);
         for (int c = 0; c < 3; ++c) EXPECT_EQ(t[29].motion[c], 0) << "back to standing, channel " << c;
         EXPECT_EQ(t[29].action[0], 0);
         EXPECT_EQ(r.effectBursts[1].finished, 1) << "the charge ends with the shot";
         EXPECT_EQ(t[22].counter, 0) << "a tap carries no charge";
     }},
    {"held, the bow stays drawn and the charge stops growing at 50 frames; the release looses it",
     {4, 4, 4, 0}, 120, nullptr, nullptr, [](int f) { return f < 100; },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Fired(t, &Frame::mainFire), Frames({100}));
         EXPECT_EQ(t[22].counter, 1) << "the first frame past motion 6 charges";
         // Charging begins on frame 22 with 1, so frame 40 reads 40 - 21 = 19 and frame 71 reads
         // 50. From there to frame 99 the value stays put, which shows the cap.
         EXPECT_EQ(t[40].counter, 19);
         EXPECT_EQ(t[71].counter, 50);
         EXPECT_EQ(t[99].counter, 50);
         EXPECT_EQ(t[100].counter, 50) << "the arrow takes the charge with it";
         for (int i = 22; i < 100; ++i) ASSERT_EQ(t[i].motion[0], 6) << "frame " << i;
         // The release on frame 100 is followed by the same seven-frame hold as a tap: 22 to 29
         // there, 100 to 107 here. Charging does not lengthen the recovery.
         EXPECT_EQ(t[107].motion[0], 0);
     }},
    {"in ranged mode a locked body target nearer than 11 looses the arrow at once, though held",
     {4, 4, 4, 0}, 40,
     [](Robot& r) {
         // The near-target release needs ranged mode and a lock, so both are set. Depth 10.5 here
         // and 11.0 in the next script bracket the limit, which itself does not loose the arrow.
         r.rangedMode = 1;
         r.lockTarget = 1;
         PlaceTarget(D3DXVECTOR3(0, 1.6f, 10.5f));
     },
     nullptr, [](int) { return true; },
     [](const Trace& t, Robot&) { EXPECT_EQ(Fired(t, &Frame::mainFire), Frames({22})); }},
    {"a locked target 11 or farther keeps the held bow drawn",
     {4, 4, 4, 0}, 40,
     [](Robot& r) {
         r.rangedMode = 1;
         r.lockTarget = 1;
         PlaceTarget(D3DXVECTOR3(0, 1.628f, 11.0f));
     },
     nullptr, [](int) { return true; },
     [](const Trace& t, Robot&) { EXPECT_TRUE(Fired(t, &Frame::mainFire).empty()); }},
    {"a near target locked among several, or in melee mode, keeps the held bow drawn",
     {4, 4, 4, 0}, 40,
     [](Robot& r) {
         r.rangedMode = 1;
         r.lockTarget = 1;
         // Target distance and mode would loose the arrow by themselves, so this value is the one
         // condition that holds it back at first.
         r.lockOnSubTargets = 1;
         PlaceTarget(D3DXVECTOR3(0, 1.6f, 4));
     },
     [](Robot& r, int f) {
         // Swaps the obstacle midway: frames 22 to 29 test the several-target condition, and from
         // frame 30 only melee mode keeps the bow drawn. Both stretches lie after the first end of
         // motion 6, when a release would be possible.
         if (f == 30) r.lockOnSubTargets = 0, r.rangedMode = 0;
     },
     [](int) { return true; }, [](const Trace& t, Robot&) { EXPECT_TRUE(Fired(t, &Frame::mainFire).empty()); }},
    {"driven here in a network battle, the release sends the main weapon state with its charge",
     {4, 4, 4, 0}, 40, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr, [](int f) { return f < 30; },
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Fired(t, &Frame::mainFire), Frames({30}));
         // Comparing the whole log also proves that there was exactly one message. The button is
         // let go on frame 30, after the eight charging frames 22 to 29.
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>{{0, ATTACK_SLOT_MAIN, 2}}));
     }},
    {"outside network play nothing is sent",
     {6, 6, 6, 6}, 50, [](Robot&) { g_Sent.sent.clear(); SetNetSenders(&g_Sent); }, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Fired(t, &Frame::subFire).size(), 1u);
         EXPECT_TRUE(g_Sent.sent.empty());
     }},
    {"a remote human's bow holds and charges until its peer's weapon state, whatever the button",
     {4, 4, 4, 0}, 80,
     [](Robot&) {
         BecomeRemoteHuman();
         // Clears the slot so that no leftover state can trigger the shot; the release must come
         // from the value written on frame 60.
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f) {
         if (f == 60) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_MAIN;
     },
     nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(Fired(t, &Frame::mainFire), Frames({60}));
         // Frames 22 to 59 add 38, and the firing frame adds none. No held function is given, so a
         // local robot would already have fired on frame 22.
         EXPECT_EQ(t[60].counter, 38);
         EXPECT_EQ(g_NetInterp[0].pendingAction[0], 0) << "the peer's next action state decides";
         // A local robot would be standing by frame 67, seven frames after the shot. The remote
         // one is still in the action on frame 79 because it waits for its peer to end it.
         EXPECT_EQ(t[79].action[0], ROBOT_ACTION_MAIN_WEAPON);
     }},

    // --- the tornado ---
    {"the tornado leaves once, from the torso, at the first end of motion 9 and holds 20 counted frames",
     {6, 6, 6, 6}, 60, [](Robot& r) { r.subFiring = 0; }, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_TRUE(t[0].charge);
         EXPECT_EQ(FirstFrameOf(t, 0, 9), 15) << "motion 8 lasts 14 frames";
         EXPECT_EQ(Fired(t, &Frame::subFire), Frames({24}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sub; }), Frames({24}));
         EXPECT_EQ(t[42].motion[0], 9);
         // Counting frame 24 as the first, the twentieth is frame 43, which already shows the
         // standing motion.
         EXPECT_EQ(t[43].motion[0], 0) << "the firing frame is the first of the 20";
         EXPECT_EQ(t[43].motion[3], 0);
         EXPECT_EQ(r.effectBursts[0].finished, 1);
         EXPECT_EQ(r.subFiring, 0) << "masa does not mark the firing hold";
     }},
    {"driven here, the tornado sends its weapon state once",
     {6, 6, 6, 6}, 40, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr, nullptr,
     [](const Trace&, Robot&) { EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>{{0, ATTACK_SLOT_SUB, 0}})); }},
    {"a remote human's tornado waits for its peer",
     {6, 6, 6, 6}, 60,
     [](Robot&) {
         BecomeRemoteHuman();
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f) {
         // Frame 45 is well past frame 24, where the local tornado leaves, so the gap shows the
         // wait.
         if (f == 45) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_SUB;
     },
     nullptr, [](const Trace& t, Robot&) { EXPECT_EQ(Fired(t, &Frame::subFire), Frames({45})); }},

    // --- the grenade ---
    {"the grenade leaves at the end of motion 41 and the throw holds 10 counted frames",
     {14, 14, 14, 14}, 40, nullptr, nullptr, nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(FirstFrameOf(t, 0, 41), 13);
         EXPECT_EQ(Fired(t, &Frame::optionFire), Frames({22}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.grenade; }), Frames({22}));
         EXPECT_EQ(t[30].motion[0], 41);
         // With frame 22 counted as the first of ten, the hold runs out on frame 31.
         EXPECT_EQ(t[31].motion[0], 0);
     }},
    {"driven here, the grenade sends its weapon state; a remote human's waits for its peer",
     {14, 14, 14, 14}, 40, [](Robot&) { BecomeLocalNetworkPlayer(g_Sent); }, nullptr, nullptr,
     [](const Trace&, Robot&) {
         EXPECT_EQ(g_Sent.sent, (std::vector<std::vector<short>>{{0, ATTACK_SLOT_OPTION, 0}}));
     }},
    {"a remote human's grenade waits for its peer",
     {14, 14, 14, 14}, 50,
     [](Robot&) {
         BecomeRemoteHuman();
         g_NetInterp[0].pendingWeaponSlot = -1;
     },
     [](Robot&, int f) {
         if (f == 35) g_NetInterp[0].pendingWeaponSlot = ATTACK_SLOT_OPTION;
     },
     nullptr, [](const Trace& t, Robot&) { EXPECT_EQ(Fired(t, &Frame::optionFire), Frames({35})); }},
    {"pressed to the right, the throw turns the root 55 degrees that way, at the start and again at 41",
     {14, 14, 14, 14}, 14, [](Robot& r) { r.inputDirection = 3; }, nullptr, nullptr,
     [](const Trace&, Robot& r) {
         // Multiplying the inverse of the plain rotation by the turned one leaves only the added
         // turn. The script's 14 frames end on frame 13, the first of motion 41, so this looks at
         // the turn applied for the second time.
         D3DXQUATERNION plain(r.motionRotations[41][0]), turned = r.blendTargetRotations[0], d, inv;
         D3DXQuaternionInverse(&inv, &plain);
         D3DXQuaternionMultiply(&d, &inv, &turned);
         // A rotation's angle is twice the arc cosine of w. The absolute value is needed because q
         // and -q are the same rotation, and the minimum keeps rounding above 1 from giving NaN.
         EXPECT_NEAR(2 * std::acos(std::min(1.0f, std::fabs(d.w))) * 57.29578f, 55.0f, 0.1f);
         D3DXQUATERNION q;
         r.partNodes[0].GetQuaternion(&q);
         EXPECT_FALSE(q == turned) << "the node keeps its own rotation; only the blend target turns";
     }},
    {"without a side pressed the throw keeps the root's own rotation",
     {14, 14, 14, 14}, 3, [](Robot& r) { r.inputDirection = 1; }, nullptr, nullptr,
     [](const Trace&, Robot& r) { EXPECT_EQ(r.blendTargetRotations[0], r.motionRotations[40][0]); }},

    // --- the first chain and the air attack ---
    {"in the first mode the first chain runs its four strikes with the same button and throws nothing",
     {8, 8, 8, 8}, 120, nullptr, BranchAt(-1), nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 17, 18, 0}));
         Frames cuts = FramesWhere(t, [](const Frame& f) { return f.sword0; });
         EXPECT_EQ(cuts.size(), 4u);
         for (int c : cuts) EXPECT_EQ(t[c].spheres[0] + t[c].spheres[1] + t[c].spheres[2] + t[c].spheres[3], 4);
         EXPECT_EQ(LiveBlades(r), 0);
         EXPECT_EQ(r.specialState, 0);
     }},
    {"in the second mode each of the first chain's four swings throws a blade",
     {8, 8, 8, 8}, 120, [](Robot& r) { r.armour = 799; }, BranchAt(-1), nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.specialState, 1) << "799 armour switches";
         EXPECT_EQ(r.specialStartTime, 5000u);
         EXPECT_FLOAT_EQ(r.walkSpeed, 0.2f);
         Frames cuts = FramesWhere(t, [](const Frame& f) { return f.sword0; });
         ASSERT_EQ(cuts.size(), 4u);
         // Blades thrown earlier are still live at each later cut, so the count climbs 1, 2, 3, 4
         // instead of showing one at a time.
         for (int k = 0; k < 4; ++k) EXPECT_EQ(t[cuts[k]].blades, k + 1) << "a blade with cut " << k;
         // Rolled -45, +45, 0 and -45 degrees, in the order of the cuts.
         const float rolls[4] = {-45, 45, 0, -45};
         for (int k = 0; k < 4; ++k) EXPECT_NEAR(BladeRoll(r, k), rolls[k], 8.0f) << "blade " << k;
     }},
    {"800 armour keeps the first mode",
     {0, 0, 0, 0}, 3, [](Robot& r) { r.armour = 800; }, nullptr, nullptr,
     [](const Trace&, Robot& r) {
         EXPECT_EQ(r.specialState, 0);
         EXPECT_FLOAT_EQ(r.walkSpeed, 0.19f);
     }},
    {"the first chain ends after the 10-frame wait without a press",
     {8, 8, 8, 8}, 40, nullptr,
     [](Robot& r, int) {
         // Replaces the undecided -1 with 0, an answer that names neither button, so the chain
         // runs out its wait and ends.
         if (r.meleeComboButton == -1 && r.channelMotion[0] == 12) r.meleeComboButton = 0;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 0}));
         int end = FirstFrameOf(t, 0, 0);
         // Motion 12 begins on frame 10, its play ends by frame 16, and ten more frames of waiting
         // bring standing on frame 26.
         EXPECT_EQ(end, 10 + 6 + 10) << "11 (9 frames), 12 (5), then ten frames of wait";
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"in ranged mode the other button ends the chain rather than branch",
     {8, 8, 8, 8}, 40, [](Robot& r) { r.rangedMode = 1; }, BranchAt(12), nullptr,
     [](const Trace& t, Robot&) { EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 0})); }},
    {"a remote human's strike waits at its end for the peer's combo button",
     {8, 8, 8, 8}, 60, [](Robot&) { BecomeRemoteHuman(); },
     [](Robot& r, int f) {
         if (f == 50) r.meleeComboButton = 1;
     },
     nullptr,
     [](const Trace& t, Robot&) {
         for (int i = 16; i < 50; ++i) ASSERT_EQ(t[i].motion[0], 12) << "frame " << i;
         // The button written before frame 50's update takes effect within it, so the peer's
         // answer costs no extra frame.
         EXPECT_EQ(t[50].motion[0], 13);
     }},
    {"the air attack in the second mode throws two blades, and the same button goes on to 11",
     {9, 9, 9, 9}, 30, [](Robot& r) { r.armour = 100; },
     [](Robot& r, int) {
         if (r.channelMotion[0] == 22 && r.meleeComboButton == -1) r.meleeComboButton = 1;
     },
     nullptr,
     [](const Trace& t, Robot&) {
         int strike = FirstFrameOf(t, 0, 22);
         EXPECT_EQ(strike, 11);
         EXPECT_EQ(t[strike].blades, 2);
         EXPECT_TRUE(t[strike].sword0);
         EXPECT_EQ(t[strike].spheres[0] + t[strike].spheres[3], 2);
         // The strike starts on frame 11 and the chain continues on frame 21.
         EXPECT_EQ(FirstFrameOf(t, 0, 11), strike + 10);
     }},

    // --- the second chain ---
    {"the other button after 12 throws the ring of eight at the end of 23, in the first mode too",
     {8, 8, 8, 8}, 80, nullptr, BranchAt(12), nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 23, 24, 0}));
         int throwFrame = FirstFrameOf(t, 0, 24);
         EXPECT_EQ(t[throwFrame].counter, -10);
         EXPECT_TRUE(t[throwFrame].sword1);
         EXPECT_EQ(t[throwFrame].blades, 8);
         EXPECT_EQ(t[throwFrame].action[0], ROBOT_ACTION_MELEE_2);
         // The branch changes the running action as well as the motion, and this network field is
         // updated even though the script sets up no network battle.
         EXPECT_EQ(g_NetInterp[0].pendingAction[0], ROBOT_ACTION_MELEE_2);
         // The counter is set to -10 at the throw and the robot stands 37 frames later; the 26 is
         // the waiting part of that sum.
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - throwFrame, 10 + 1 + 26);
         EXPECT_EQ(r.meleeActive, 0);
     }},
    {"after 14 the heavy blow's wait is 2 frames",
     {8, 8, 8, 8}, 80, nullptr, BranchAt(14), nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 25, 26, 0}));
         int blow = FirstFrameOf(t, 0, 26);
         EXPECT_EQ(t[blow].counter, 14);
         EXPECT_EQ(t[blow].spheres[0] + t[blow].spheres[2], 2);
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - blow, 10 + 1 + 2);
     }},
    {"after 16 the rising cut ends after 16 frames without the other button",
     {8, 8, 8, 8}, 100, nullptr, BranchAt(16, 0), nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 0}));
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - FirstFrameOf(t, 0, 28), 8 + 1 + 16);
         EXPECT_TRUE(Fired(t, &Frame::subFire).empty());
     }},
    {"the other button in the rising cut with sub stock dashes forward into the tornado",
     {8, 8, 8, 8}, 120, [](Robot& r) { r.inputDirection = 5; }, BranchAt(16, 2), nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 8, 9, 0}));
         int flow = FirstFrameOf(t, 0, 8);
         EXPECT_EQ(t[flow].action[0], ROBOT_ACTION_SUB_WEAPON);
         // The torso has gone on to the tornado while channel 3 is still in the cut, so the
         // channels must be judged separately on this frame.
         EXPECT_EQ(t[flow].motion[3], 28) << "the later channels end their cut";
         // Prepare set this to 5, so 0 shows that the flow into the dash clears the direction and
         // the dash goes straight ahead.
         EXPECT_EQ(r.inputDirection, 0);
         EXPECT_EQ(r.dashState, 1);
         EXPECT_EQ(r.dashDirection, D3DXVECTOR3(0, 0, 1));
         EXPECT_EQ(Fired(t, &Frame::subFire).size(), 1u);
     }},
    {"without sub stock the other button in the rising cut ends the chain",
     {8, 8, 8, 8}, 100, [](Robot& r) { r.subStock = 0; }, BranchAt(16, 2), nullptr,
     [](const Trace& t, Robot&) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 27, 28, 0}));
     }},
    {"after 18 the slash sequence 29-32 runs twice, then waits 15 frames",
     {8, 8, 8, 8}, 200, nullptr, BranchAt(18), nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{11, 12, 13, 14, 15, 16, 17, 18, 29, 30, 31, 32, 29, 30, 31,
                                                        32, 0}));
         EXPECT_EQ(FramesWhere(t, [](const Frame& f) { return f.sword1; }).size(), 4u);
         int last = (int)t.size() - 1;
         while (last > 0 && t[last].motion[0] != 32) --last;
         // The torso starts in motion 11, so the first 0 in the trace is the end of the chain and
         // must directly follow the last 32.
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - last, 1) << "past the last 32";
         int second32 = last;
         while (t[second32 - 1].motion[0] == 32) --second32;
         // Walking back from the last 32 isolates the second pass, since FirstFrameOf would find
         // the first. That pass lasts 22 frames, of which 15 are the final wait.
         EXPECT_EQ(last - second32 + 1, 6 + 1 + 15);
         EXPECT_EQ(LiveBlades(r), 0) << "no blades in the first mode";
     }},
    {"in the second mode the slash sequence throws seven blades",
     {8, 8, 8, 8}, 200, [](Robot& r) { r.armour = 10; }, BranchAt(18), nullptr,
     [](const Trace& t, Robot& r) {
         int start = FirstFrameOf(t, 0, 29);
         EXPECT_EQ(t[start].blades, 4) << "the first chain's four";
         EXPECT_EQ(LiveBlades(r), 4 + 7);
         // After 29, 30, 31 and the first 32, then 29, 30, 31 again.
         const float rolls[7] = {0, -20, -70, 70, 0, -20, -70};
         for (int k = 0; k < 7; ++k) EXPECT_NEAR(BladeRoll(r, 4 + k), rolls[k], 12.0f) << "blade " << 4 + k;
     }},
    {"the second chain from standing is the dash: it starts two frames long, runs 34 and waits 6 frames",
     {10, 10, 10, 10}, 40, nullptr, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(TorsoMotions(t), (std::vector<short>{33, 34, 0}));
         int spin = FirstFrameOf(t, 0, 34);
         EXPECT_EQ(spin, 7);
         EXPECT_EQ(t[spin].counter, 10);
         EXPECT_TRUE(t[spin].sword1);
         for (const Frame& f : t) EXPECT_EQ(f.spheres[0] + f.spheres[1] + f.spheres[2] + f.spheres[3], 0);
         // Motion 34 starts on frame 7 and standing returns 19 frames later, on frame 26.
         EXPECT_EQ(FirstFrameOf(t, 0, 0) - spin, 12 + 1 + 6);
         EXPECT_EQ(r.dashDirection, D3DXVECTOR3(0, 0, 1));
         EXPECT_EQ(r.dashState, 1);
         EXPECT_EQ(r.lungeActive, 0);
         EXPECT_EQ(r.comboFromFirst, 0);
     }},
    {"the dash starts two frames early",
     {10, 10, 10, 10}, 8, nullptr, nullptr, nullptr,
     [](const Trace&, Robot& r) {
         EXPECT_EQ(r.dashFrame, -2);
         EXPECT_FLOAT_EQ(r.dashSpeed, r.dashSpeedStep);
     }},
    {"in the air the dash turns to the locked target, level across and never backwards",
     {10, 10, 10, 10}, 8,
     [](Robot& r) {
         r.airState = 1;
         r.lockTarget = 1;
         PlaceTarget(D3DXVECTOR3(4, 6, 10));
     },
     nullptr, nullptr,
     [](const Trace&, Robot& r) {
         const D3DXVECTOR3& d = r.dashDirection;
         // The target is 4 units to the side, yet the sideways part must be zero: only height and
         // forward distance steer the dash. The length check then shows the remaining direction is
         // still normalized.
         EXPECT_EQ(d.x, 0.0f);
         EXPECT_GT(d.y, 0.2f);
         EXPECT_GT(d.z, 0.7f);
         EXPECT_NEAR(D3DXVec3Length(&d), 1.0f, 1e-5f);
         EXPECT_EQ(r.lungeActive, 1);
         EXPECT_EQ(r.dashState, 1);
     }},

    // --- walking, guarding, landing, reactions ---
    {"the walk's footsteps come from the legs channel, on the ground only",
     {1, 1, 1, 1}, 40, nullptr,
     [](Robot& r, int f) { r.airState = f >= 30 ? 1 : 0; }, nullptr,
     [](const Trace& t, Robot&) {
         Frames steps = FramesWhere(t, [](const Frame& f) { return f.footstep; });
         // The cycle is 9 frames, so the next step would fall on frame 36; the robot is airborne
         // from frame 30 and it stays silent.
         EXPECT_EQ(steps, Frames({9, 18, 27})) << "one a cycle end, none in the air";
     }},
    {"walking under a guard keeps the root turned for the walk and restarts the torso's guard",
     {3, 3, 3, 1}, 12, nullptr, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[9].motion[3], 2);
         EXPECT_EQ(r.blendTargetRotations[0], r.motionRotations[2][0]);
         EXPECT_EQ(t[9].motion[0], 4);
     }},
    {"below half the shield the guard takes its second pose and the running guard ends",
     {3, 3, 3, 0}, 20, nullptr,
     [](Robot& r, int f) {
         // One below the integer half is the first value on the low side; the next script uses the
         // half itself and keeps pose A.
         if (f == 10) r.shield = r.maxShield / 2 - 1;
     },
     nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(r.guarding, 1);
         EXPECT_EQ(t[9].action[0], ROBOT_ACTION_GUARD);
         // The update writes zero into the request array it was handed, so the caller also sees
         // that the guard has ended.
         for (int c = 0; c < 3; ++c) EXPECT_EQ(t[10].requested[c], 0) << "the caller's request, channel " << c;
         EXPECT_EQ(t[10].action[0], 0);
         EXPECT_TRUE(Same(r.motionRotations[4][5], MasaGuardPoseB()[5]));
         EXPECT_EQ(t[11].action[0], 0) << "once: the pose is B now";
     }},
    {"at exactly half the shield the guard keeps pose A",
     {3, 3, 3, 0}, 5, [](Robot& r) { r.shield = r.maxShield / 2; }, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         EXPECT_EQ(t[4].action[0], ROBOT_ACTION_GUARD);
         EXPECT_TRUE(Same(r.motionRotations[4][0], MasaGuardPoseA()[0]));
     }},
    {"the landing crouch holds until 16 landing frames",
     {5, 5, 5, 5}, 30, [](Robot& r) { r.landingFrames = 0; r.actionLock = 1; }, nullptr, nullptr,
     [](const Trace& t, Robot& r) {
         // The crouch ends on frame 20, and the action lock set in prepare must be released by
         // then.
         EXPECT_EQ(FirstFrameOf(t, 0, 0), 5 + 15);
         EXPECT_EQ(r.actionLock, 0);
     }},
    {"the knock-back holds for the stun frames",
     {11, 11, 11, 11}, 20, [](Robot& r) { r.stunFrames = 5; r.stunElapsed = 0; }, nullptr, nullptr,
     [](const Trace& t, Robot&) { EXPECT_EQ(TorsoMotions(t), (std::vector<short>{35, 36, 0})); }},
};

TEST_P(MasaUpdateTest, Script) {
    const Script& s = GetParam();
    Trace t = Run(s);
    s.check(t, g_Robots[0]);
}

// GoogleTest names may hold only letters, digits and underscores, so the row index stands in for
// the sentence. Inserting a row renumbers those after it, which matters to filters that pick tests
// by number.
INSTANTIATE_TEST_SUITE_P(Sequences, MasaUpdateTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return "s" + std::to_string(info.index); });

}  // namespace
