// What the core and the weapons do for zeph, with zeph's kit set up from the generated tree and
// driven as the controllers drive it: the wing strike passes through other weapons where a gun
// strike bounces, the last gun strike of the second combo turns toward its target twelve times as
// fast, the flight form's emptied stocks come back after 30 s and not at them, BOOST burns the gauge
// faster and an empty gauge locks it out, below the water in flight zeph only stops where another
// flyer is lifted, GUARD with SUPPORT or the water takes it out of flight form, the laser leaves the
// gun's muzzle and fires on an empty stock stamping the time, the shield is drawn until the gauge
// is empty, and a multi-lock spreads the missile pair over the picked shots.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/arena.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "kits/zeph_parts.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/kit_scene.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"

namespace {

float Degrees(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&a, &b)))) * 57.29578f;
}

D3DXVECTOR3 Forward(Robot& r) {
    D3DXVECTOR3 z;
    r.headingNode.GetWorldAxisZ(&z);
    D3DXVec3Normalize(&z, &z);
    return z;
}

class ZephCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetTestClock(&clock);
        keptWater = g_Arena.hasWater;
        keptHalfWidth = g_Arena.halfWidth;
        keptHalfHeight = g_Arena.halfHeight;
        Build();
    }
    void TearDown() override {
        for (short s = 1; s < ROBOT_COUNT; ++s) g_Robots[s].Release();
        g_Arena.hasWater = keptWater;
        g_Arena.halfWidth = keptHalfWidth;
        g_Arena.halfHeight = keptHalfHeight;
        SetTestClock(nullptr);
    }
    void Build() {
        g_GameState.battleRule = 0;
        Robot& r = SetUpKitRobot(0, 0, ROBOT_KIND_ZEPH, D3DXVECTOR3(0, 0, 0), 1);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        g_GameState.frameCounter = 0;
        // A first frame standing, as the controls request before anything else.
        short idle[4] = {0, 0, 0, 0};
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        r.UpdateZeph(idle, &mainFire, &subFire, &optionFire);
        r.Animate(idle, false);
    }
    // A computer robot of the kind in slot 1, standing at the point and facing -Z.
    Robot& Other(short kind, const D3DXVECTOR3& at) { return SetUpKitRobot(1, 1, kind, at, -1); }
    // zeph's kit for frames as the ground controller runs it: the first frame requests `first`,
    // later ones what runs; during(frame) runs before each update; the flags go to the fire
    // routines. Stops early when until() holds after a frame.
    void Run(short first, int frames, const std::function<void(Robot&)>& during = nullptr,
             const std::function<bool(Robot&)>& until = nullptr) {
        Robot& r = g_Robots[0];
        for (int f = 0; f < frames; ++f) {
            if (during) during(r);
            short actions[4];
            for (int c = 0; c < 4; ++c) actions[c] = f == 0 && first >= 0 ? first : r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateZeph(actions, &mainFire, &subFire, &optionFire);
            r.Animate(actions, false);
            r.RunWeaponStep(mainFire, subFire, optionFire, false);
            g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
            clock.Advance(33);
            if (until && until(r)) return;
        }
    }
    void TakeOff() {
        TakeOffZeph(g_Robots[0]);
        ASSERT_TRUE(g_Robots[0].InFlightForm());
    }

    ManualClock clock{50000};
    RobotBench bench;
    uint8_t keptWater = 0;
    float keptHalfWidth = 0, keptHalfHeight = 0;
};

// The melee button as the controls give it: 1 through the first chain until strike `branch` runs,
// then 2.
std::function<void(Robot&)> BranchAt(short branch) {
    return [branch](Robot& r) {
        const short m = r.channelMotion[MOTION_CHANNEL_TORSO];
        if (m >= 23) return;
        if (r.meleeComboButton == -1 && m >= 12 && m <= 18 && m % 2 == 0) r.meleeComboButton = m == branch ? 2 : 1;
    };
}

std::function<bool(Robot&)> AtMotion(short m) {
    return [m](Robot& r) { return r.channelMotion[MOTION_CHANNEL_TORSO] == m; };
}

// A bacc's lit weapon sphere brought onto a lit sphere of zeph's in each stage of a strike: the
// gun strike bounces both, the wing strike from its launch to its return passes through.
TEST_F(ZephCoreTest, TheWingStrikeNeverClashesWhereAGunStrikeBounces) {
    struct Case {
        const char* name;
        short action, motion;
        bool clashes;
    } cases[] = {
        {"the first gun strike", ROBOT_ACTION_MELEE_1, 12, true},
        {"the wing launched", ROBOT_ACTION_MELEE_2, 32, false},
        {"the wing high", ROBOT_ACTION_MELEE_2, 33, false},
        {"the gun coming back", ROBOT_ACTION_MELEE_2, 34, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Robot& r = g_Robots[0];
        Run(c.action, 80, nullptr, AtMotion(c.motion));
        ASSERT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], c.motion);
        short lit = -1;
        for (short w = 0; w < WEAPON_SPHERE_COUNT && lit < 0; ++w)
            if (r.weaponSphereEnabled[w]) lit = w;
        ASSERT_GE(lit, 0) << "a weapon sphere is lit";
        Robot& bacc = Other(ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 1.5f));
        for (short w = 0; w < WEAPON_SPHERE_COUNT; ++w) bacc.weaponSphereEnabled[w] = w == 0;
        ShiftRobot(bacc, WorldPoint(r.weaponSphereNodes[lit]) - WorldPoint(bacc.weaponSphereNodes[0]));
        r.recoveryFrames = bacc.recoveryFrames = 0;
        bacc.CheckMeleeClashes();
        r.CheckMeleeClashes();
        EXPECT_EQ(bacc.recoveryFrames, c.clashes ? 8 : 0);
        EXPECT_EQ(r.recoveryFrames, c.clashes ? 8 : 0);
    }
}

// With its target off to the side, the second combo's gun strike 29 turns the heading at twelve
// times the rate of the other strikes: the slerp toward the aim takes limit / chord of the turn.
TEST_F(ZephCoreTest, ItsLastGunStrikeTurnsTowardTheTargetTwelveTimesAsFast) {
    struct Case {
        short branch, motion;
        float limit;
    } cases[] = {{16, 27, 0.03f}, {18, 29, 0.36f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        Build();
        Robot& r = g_Robots[0];
        Run(ROBOT_ACTION_MELEE_1, 200, BranchAt(c.branch), AtMotion(c.motion));
        ASSERT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], c.motion);
        ASSERT_EQ(r.channelAction[MOTION_CHANNEL_TORSO], ROBOT_ACTION_MELEE_2);
        // The target well off to the right of where it faces, at its height.
        const D3DXVECTOR3 before = Forward(r);
        D3DXVECTOR3 side(before.z, 0, -before.x);
        Other(ROBOT_KIND_BACC, WorldPoint(r.headingNode) + side * 10.0f);
        r.lockTarget = 1;
        r.specialCounter = 0;
        r.dashState = 0;
        // Where the heading would face: from the core to the target's aim point.
        D3DXVECTOR3 aim, toAim;
        r.GetAimPoint(&aim, 1, false, r.subTargetKind, r.subTargetSlot, 0);
        toAim = aim - RootPoint(r);
        D3DXVec3Normalize(&toAim, &toAim);
        const D3DXVECTOR3 chord = before - toAim;
        const float whole = Degrees(before, toAim);
        ASSERT_GT(whole, 60.0f);
        const D3DXVECTOR3 none(0, 0, 0);
        const float zero = 0.0f;
        r.TurnRobot(&none, &zero, &zero);
        const D3DXVECTOR3 after = Forward(r);
        EXPECT_NEAR(Degrees(before, after), whole * c.limit / D3DXVec3Length(&chord), 0.05f);
        EXPECT_GT(D3DXVec3Dot(&after, &side), 0.0f) << "toward the target";
        r.lockTarget = -1;
    }
}

TEST_F(ZephCoreTest, InFlightItsEmptiedStocksComeBackAfterThirtySecondsAndNotAtThem) {
    Robot& r = g_Robots[0];
    TakeOff();
    r.mainStock = r.subStock = 0;
    r.mainEmptyTime = r.subEmptyTime = timeGetTime();
    ASSERT_GT(r.mainStockMax, 0);
    ASSERT_GT(r.subStockMax, 0);
    clock.Advance(30000);
    uint32_t input = 0;
    r.ControlFlightForm(&input);
    ASSERT_TRUE(r.InFlightForm());
    EXPECT_EQ(r.mainStock, 0);
    EXPECT_EQ(r.subStock, 0);
    clock.Advance(1);
    r.ControlFlightForm(&input);
    EXPECT_EQ(r.mainStock, r.mainStockMax);
    EXPECT_EQ(r.subStock, r.subStockMax);
}

// In flight over water, below its surface: zeph's requests are all dropped and nothing lifts it;
// a maika in the same place is pushed back up.
TEST_F(ZephCoreTest, BelowTheWaterInFlightItOnlyStopsWhereAMaikaIsLifted) {
    g_Arena.hasWater = 1;
    g_Arena.halfWidth = 100.0f;  // well inside the bounds
    g_Arena.halfHeight = 50.0f;
    Robot& r = g_Robots[0];
    TakeOff();
    StandRobot(r, D3DXVECTOR3(0, -0.4f, 0), 1);
    short actions[4];
    for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
    ASSERT_EQ(actions[0], ROBOT_ACTION_SPECIAL);
    r.pushVector = D3DXVECTOR3(0, 0, 0);
    r.ClampToArena(actions, true);
    EXPECT_EQ(r.pushVector.y, 0.0f);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_IDLE);

    Robot& maika = Other(ROBOT_KIND_MAIKA, D3DXVECTOR3(5, -0.4f, 0));
    maika.airState = 1;
    for (int c = 0; c < 4; ++c) actions[c] = ROBOT_ACTION_SPECIAL;
    maika.pushVector = D3DXVECTOR3(0, 0, 0);
    maika.ClampToArena(actions, true);
    EXPECT_NEAR(maika.pushVector.y, 0.4f, 1e-5f);
    for (short a : actions) EXPECT_EQ(a, ROBOT_ACTION_SPECIAL);
}

// Flown by the flight controller, the gauge burns 3 every second frame, BOOST 2 more a frame while
// it speeds zeph up to its maximum; let go, the speed eases back to cruise; out of gauge it lands
// with the boost locked out for 30 frames.
TEST_F(ZephCoreTest, InFlightBoostBurnsTheGaugeFasterAndTheEmptyGaugeLocksItOut) {
    Robot& r = g_Robots[0];
    g_Arena.halfWidth = 100.0f;
    g_Arena.halfHeight = 50.0f;
    TakeOff();
    StandRobot(r, D3DXVECTOR3(0, 8, 0), 1);
    ASSERT_GT(r.maxFlightSpeed, r.flightCruiseSpeed);
    g_GameState.frameCounter = 0;
    auto fly = [&](uint32_t held, int frames) {
        for (int f = 0; f < frames && r.InFlightForm(); ++f) {
            uint32_t input = held;
            r.ControlFlightForm(&input);
            g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
            clock.Advance(33);
        }
    };
    short boost = r.boost;
    float speed = r.flightSpeed;
    fly(INPUT_BOOST, 10);
    ASSERT_TRUE(r.InFlightForm());
    EXPECT_EQ(boost - r.boost, 5 * 3 + 10 * 2);
    EXPECT_NEAR(r.flightSpeed, std::fmin(speed + 10 * r.flightAcceleration, r.maxFlightSpeed), 1e-4f);
    EXPECT_GT(r.flightSpeed, r.flightCruiseSpeed);
    boost = r.boost;
    fly(0, 60);
    ASSERT_TRUE(r.InFlightForm());
    EXPECT_EQ(boost - r.boost, 30 * 3);
    EXPECT_NEAR(r.flightSpeed, r.flightCruiseSpeed, 1e-4f) << "back at cruise";
    r.boost = 4;
    fly(INPUT_BOOST, 10);
    EXPECT_FALSE(r.InFlightForm());
    EXPECT_EQ(r.boost, 0);
    EXPECT_LE(r.boostLockout, 30);
    EXPECT_GT(r.boostLockout, 20) << "locked out for 30 frames from the moment it ran out";
}

// Flown by the flight controller, zeph leaves flight form and lands upright when GUARD and SUPPORT
// are held together, and when it goes below the water; it flies on otherwise.
TEST_F(ZephCoreTest, GuardWithSupportOrTheWaterTakesItOutOfFlightForm) {
    struct Case {
        const char* name;
        uint32_t input;
        float y;
        bool leaves;
    } cases[] = {
        {"flying on", 0, 6.0f, false},
        {"guard alone", INPUT_GUARD, 6.0f, false},
        {"guard and support", INPUT_GUARD | INPUT_SUPPORT, 6.0f, true},
        {"below the water", 0, -0.4f, true},
    };
    g_Arena.hasWater = 1;
    g_Arena.halfWidth = 100.0f;
    g_Arena.halfHeight = 50.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Robot& r = g_Robots[0];
        TakeOff();
        StandRobot(r, D3DXVECTOR3(0, c.y, 0), 1);
        int flown = 0;
        for (; flown < 60 && r.InFlightForm(); ++flown) {
            uint32_t input = c.input;
            r.ControlFlightForm(&input);
            g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
            clock.Advance(33);
        }
        EXPECT_EQ(!r.InFlightForm(), c.leaves) << flown;
        if (!c.leaves) continue;
        EXPECT_LT(flown, 5) << "at once";
        D3DXVECTOR3 x;
        r.bodyNode.GetWorldAxisX(&x);
        EXPECT_NEAR(x.y, 0.0f, 1e-4f) << "upright";
    }
}

// The laser leaves the gun in the right hand a gun's length from its grip, at the muzzle end.
TEST_F(ZephCoreTest, TheLaserLeavesTheGunsMuzzle) {
    Robot& r = g_Robots[0];
    D3DXVECTOR3 launch(0, 0, 0), tip(0, 0, 0), grip(0, 0, 0), hand(0, 0, 0);
    float length = 0;
    int fired = 0;
    for (int f = 0; f < 40 && !fired; ++f) {
        short actions[4];
        for (int c = 0; c < 4; ++c) actions[c] = f == 0 ? (short)ROBOT_ACTION_MAIN_WEAPON : r.channelAction[c];
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        r.UpdateZeph(actions, &mainFire, &subFire, &optionFire);
        r.Animate(actions, false);
        if (!mainFire) continue;
        const short n = r.mainShots.nextShot;
        r.FireMainWeapon(false);
        ++fired;
        launch = r.mainShots.launchPoint[n];
        Object3D& gun = r.partNodes[ZEPH_GUN_PART];
        D3DXVECTOR3 z;
        gun.GetWorldAxisZ(&z);
        D3DXVec3Normalize(&z, &z);
        length = r.partNodes[0].scale * r.partMeshes[ZEPH_GUN_PART].boxMax.z;
        grip = WorldPoint(gun);
        tip = grip + z * length;
        hand = WorldPoint(r.partNodes[r.partRole[PART_ROLE_RIGHT_HAND]]);
    }
    ASSERT_EQ(fired, 1);
    ASSERT_GT(length, 0.3f);
    EXPECT_NEAR(Gap(launch, grip), length, 1e-3f);
    EXPECT_LT(Gap(launch, tip), 0.25f * length) << "at the muzzle end";
    EXPECT_GT(Gap(launch, hand), 0.3f) << "ahead of the hand";
}

// The laser goes out on an empty stock all the same, and each shot stamps the empty time: on the
// ground, and in flight where the second laser of a volley is free.
TEST_F(ZephCoreTest, TheLaserFiresOnAnEmptyStockAndStampsTheTimeEachShot) {
    for (bool inFlight : {false, true}) {
        SCOPED_TRACE(inFlight);
        Build();
        Robot& r = g_Robots[0];
        if (inFlight) TakeOff();
        r.mainStock = 0;
        std::vector<DWORD> fired;
        for (int f = 0; f < 60; ++f) {
            short actions[4];
            for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            if (f == 0) {
                actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_MAIN_WEAPON;
                if (!inFlight) actions[MOTION_CHANNEL_TORSO] = ROBOT_ACTION_MAIN_WEAPON;
            }
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateZeph(actions, &mainFire, &subFire, &optionFire);
            r.Animate(actions, false);
            if (mainFire) {
                r.FireMainWeapon(inFlight);
                fired.push_back(timeGetTime());
            }
            g_GameState.frameCounter = (short)((g_GameState.frameCounter + 1) % 1000);
            clock.Advance(33);
        }
        int live = 0;
        for (int i = 0; i < SHOTS_PER_SLOT; ++i) live += r.mainShots.live[i];
        ASSERT_EQ(fired.size(), inFlight ? 2u : 1u);
        EXPECT_EQ(live, (int)fired.size()) << "every laser left";
        EXPECT_EQ(r.mainEmptyTime, fired.back()) << "stamped by the last";
        EXPECT_EQ(r.mainStock, 0);
    }
}

// zeph's one shield leaves the body and its shadow only when the gauge is empty; its gun, its
// melee weapon as well, is drawn in every mode.
TEST_F(ZephCoreTest, TheShieldIsDrawnUntilTheGaugeIsEmptyAndTheGunAlways) {
    struct Case {
        short shield;
        uint8_t ranged;
        bool drawn;
    } cases[] = {{1, 0, true}, {0, 0, false}, {0, 1, false}, {-1, 1, true}};
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.shieldPartCount, 1);
    ASSERT_EQ(r.partRole[PART_ROLE_SHIELD], ZEPH_SHIELD_PART);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shield << " " << int(c.ranged));
        r.shield = c.shield < 0 ? r.maxShield / 4 : c.shield;
        r.rangedMode = c.ranged;
        EXPECT_EQ(r.BodyAdmitsPart(ZEPH_SHIELD_PART), c.drawn);
        EXPECT_EQ(r.ShadowAdmitsPart(ZEPH_SHIELD_PART), c.drawn);
        EXPECT_TRUE(r.BodyAdmitsPart(ZEPH_GUN_PART));
        EXPECT_TRUE(r.ShadowAdmitsPart(ZEPH_GUN_PART));
        EXPECT_TRUE(r.BodyAdmitsPart(ZEPH_WING_PART));
    }
}

// Locked on to a giga's shots, the ground missile pair goes one to each picked shot, each leaving
// toward its own.
TEST_F(ZephCoreTest, AMultiLockSpreadsTheMissilePairOverThePickedShots) {
    Robot& r = g_Robots[0];
    Robot& giga = Other(ROBOT_KIND_GIGA, D3DXVECTOR3(0, 0, 30));
    r.lockTarget = 1;
    r.lockOnSubTargets = 1;
    r.subTargetKind[0] = SHOT_TARGET_SUB_SHOT, r.subTargetSlot[0] = 4;
    r.subTargetKind[1] = SHOT_TARGET_MAIN_SHOT, r.subTargetSlot[1] = 7;
    giga.subShots.live[4] = giga.mainShots.live[7] = 1;
    giga.subShots.position[4] = D3DXVECTOR3(-10, 5, 30);
    giga.mainShots.position[7] = D3DXVECTOR3(10, 5, 30);
    int fired = 0;
    for (int f = 0; f < 60 && !fired; ++f) {
        short actions[4];
        for (int c = 0; c < 4; ++c) actions[c] = f == 0 ? (short)ROBOT_ACTION_SUB_WEAPON : r.channelAction[c];
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        r.UpdateZeph(actions, &mainFire, &subFire, &optionFire);
        r.Animate(actions, false);
        if (subFire) r.FireSubWeapon(false), ++fired;
    }
    ASSERT_EQ(fired, 1);
    const ShotTable& s = r.subShots;
    const D3DXVECTOR3 picked[2] = {giga.subShots.position[4], giga.mainShots.position[7]};
    const short classes[2] = {SHOT_TARGET_SUB_SHOT, SHOT_TARGET_MAIN_SHOT}, slots[2] = {4, 7};
    int seen[2] = {};
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
        if (!s.live[i]) continue;
        const int k = s.target[i].targetClass == SHOT_TARGET_MAIN_SHOT;
        ++seen[k];
        EXPECT_EQ(s.target[i].robot, 1);
        EXPECT_EQ(s.target[i].targetClass, classes[k]);
        EXPECT_EQ(s.target[i].shot, slots[k]);
        D3DXVECTOR3 to = picked[k] - s.launchPoint[i];
        D3DXVec3Normalize(&to, &to);
        EXPECT_GT(D3DXVec3Dot(&to, &s.direction[i]), 0.999f) << i;
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 1);
    giga.subShots.live[4] = giga.mainShots.live[7] = 0;
}

}  // namespace
