// gyges' kit with the real fire routines, shot flights and drawing rules behind its flags, on a
// robot set up from the generated tree: each hammer leaves where it hangs below its own hand, flies
// out to its range and back to that hand, a throw launches only the hammers that are back, the
// flying hammer's chain runs from the hand to the hammer, the held hammers ride on their parts, the
// walls are lobbed over the line to the target and stand where they come down, the wave stands
// before the body for its duration, aimed at the locked enemy and taking the first multi-lock pick,
// and the body drawn leaves out the flying hammers and the broken shields. Against other kits,
// fired by the real fire routines as well: a hammer on its way out turns back from a missile it
// meets and a hammer flying back meets nothing; the wave holds a growing beam at its surface while
// it stands and cuts through a laser; a hammer hurts and flies on; a wall hurts only once it stands.
// A picture shows the hammers out on their chains, the walls, the wave and the broken shields.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/view.h"
#include "game/game_state.h"
#include "kits/gyges_parts.h"
#include "platform/os/paths.h"
#include "platform/render/d3dx_math.h"
#include "robot/battle_stats.h"
#include "robot/computer_player.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/kits/kit_scene.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"
#include "weapons/chain_drawing.h"
#include "weapons/explosions.h"

namespace {

const short kThrow[4] = {4, 4, 4, 4};
const short kWalls[4] = {6, 6, 6, 6};
const short kMelee2[4] = {10, 10, 10, 10};
const short kSpecial[4] = {14, 14, 14, 14};

float Elevation(const D3DXVECTOR3& d) { return (float)ElevationDegrees(d.x, d.y, d.z); }

class GygesWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        Build();
    }
    void TearDown() override {
        g_GameState.battleRule = 0;
        for (short s = 1; s < ROBOT_COUNT; ++s) g_Robots[s].Release();
        g_Explosions.ResetAll();
    }
    void Build() {
        g_GameState.battleRule = 0;
        Robot& r = SetUpKitRobot(0, 0, ROBOT_KIND_GYGES, D3DXVECTOR3(0, 0, 0), 1);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        r.inputDirection = 0;
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }
    // A computer bacc from the tree in slot 1, its root part ahead of gyges' by the offset.
    Robot& Enemy(const D3DXVECTOR3& offset) {
        Robot& e = SetUpKitRobot(1, 1, ROBOT_KIND_BACC, offset, -1);
        ShiftRobot(e, RootPoint(g_Robots[0]) + offset - RootPoint(e));
        return e;
    }

    // Frames of the kit as the ground controller runs it: the first frame requests `first` (null:
    // what runs goes on), later frames what runs; the flags go to the fire routines and every shot
    // table moves on. each runs after the frame's weapons with the frame's flags, and may stop the
    // run.
    void Run(const short* first, int frames, const std::function<void(int, bool, bool, bool)>& each = nullptr) {
        Robot& r = g_Robots[0];
        stop = false;
        for (int f = 0; f < frames && !stop; ++f) {
            g_GameState.frameCounter = (short)(frame++ % 1000);
            short actions[4];
            for (int c = 0; c < 4; ++c) actions[c] = f == 0 && first ? first[c] : r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.guarding = 0;
            r.UpdateGyges(actions, &mainFire, &subFire, &optionFire);
            r.Animate(actions, false);
            r.RunWeaponStep(mainFire, subFire, optionFire, false);
            if (each) each(f, mainFire != 0, subFire != 0, optionFire != 0);
        }
    }
    void RunUntilFire(const short* first, int frames) {
        Run(first, frames, [this](int, bool main, bool sub, bool option) { stop = main || sub || option; });
    }
    // A computer robot of the kind in the slot (of team 1 for odd slots), standing at the point
    // and facing +Z.
    Robot& Other(short slot, short kind, const D3DXVECTOR3& at) {
        return SetUpKitRobot(slot, (short)(slot % 2), kind, at, 1);
    }
    // Runs until the robot stands again after what it was asked.
    void RunToStand(const short first[4]) {
        Robot& r = g_Robots[0];
        Run(first, 1);
        for (int f = 0; f < 120 && r.channelMotion[MOTION_CHANNEL_TORSO] != 0; ++f) Run(nullptr, 1);
        ASSERT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], 0);
    }

    int frame = 0;
    bool stop = false;
    RobotBench bench;
};

TEST_F(GygesWeaponsTest, EachHammerLeavesWhereItHangsBelowItsOwnHand) {
    Robot& r = g_Robots[0];
    const short stock = r.mainStock;
    D3DXVECTOR3 launch[2];
    int fired = 0;
    Run(kThrow, 30, [&](int, bool main, bool, bool) {
        if (!main) return;
        ++fired;
        for (short i = 0; i < 2; ++i) launch[i] = r.mainShots.launchPoint[i];
        // At the foot of the hand's chain, in the hand's own frame, where the hammer part joins.
        for (short i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const short hand = i == 0 ? GYGES_HAND_R : GYGES_HAND_L, other = i == 0 ? GYGES_HAND_L : GYGES_HAND_R;
            const short hammer = i == 0 ? GYGES_HAMMER_R : GYGES_HAMMER_L;
            const D3DXVECTOR3 local = PointInPart(r, hand, launch[i]);
            const Mesh& m = r.partMeshes[hand];
            EXPECT_NEAR(local.y, m.boxMin.y, 0.5f) << "at the bottom of the hand's box";
            EXPECT_GE(local.x, m.boxMin.x);
            EXPECT_LE(local.x, m.boxMax.x);
            EXPECT_GE(local.z, m.boxMin.z);
            EXPECT_LE(local.z, m.boxMax.z);
            EXPECT_LT(Gap(launch[i], PartPoint(r, hammer)), 0.1f) << "where the hammer hangs";
            EXPECT_LT(Gap(launch[i], PartPoint(r, hand)), Gap(launch[i], PartPoint(r, other)));
        }
    });
    EXPECT_EQ(fired, 1);
    ASSERT_EQ(LiveShotCount(r.mainShots), 2);
    EXPECT_EQ(r.mainShots.live[0] + r.mainShots.live[1], 2) << "the hammers keep shots 0 and 1";
    EXPECT_EQ(r.mainShots.shotId[0], r.mainShots.shotId[1]) << "one throw, one shot counted";
    EXPECT_EQ(r.mainStock, stock - 2);
    EXPECT_LT(launch[0].x * launch[1].x, 0.0f) << "one from each side";
}

TEST_F(GygesWeaponsTest, AHammerFliesOutToItsRangeAndBackToItsHandWhereItEnds) {
    Robot& r = g_Robots[0];
    r.inputDirection = 3;  // the right hammer alone
    int launchedAt = -1, turnedAt = -1, endedAt = -1;
    float farthest = 0;
    D3DXVECTOR3 launch(0, 0, 0), last(0, 0, 0);
    Run(kThrow, 1);
    Run(nullptr, 300, [&](int f, bool main, bool, bool) {
        const ShotTable& t = r.mainShots;
        if (main) launchedAt = f, launch = t.launchPoint[0];
        if (launchedAt < 0 || endedAt >= 0) return;
        if (!t.live[0]) {
            endedAt = f;
            return;
        }
        last = t.position[0];
        farthest = std::fmax(farthest, Gap(t.position[0], launch));
        if (turnedAt < 0 && t.state[0] == 1) turnedAt = f;
    });
    ASSERT_GE(launchedAt, 0);
    EXPECT_EQ(r.mainShots.live[1], 0) << "the left hammer stayed in hand";
    // 45 at 0.7 a frame: out for 64 steps, turned on the 65th.
    EXPECT_EQ(turnedAt - launchedAt, 64);
    EXPECT_NEAR(farthest, 45.0f, 0.75f);
    ASSERT_GT(endedAt, turnedAt);
    EXPECT_NEAR(endedAt - turnedAt, 64, 4) << "back at the speed it went, to a hand that moved";
    D3DXVECTOR3 start;
    r.GetChainStartPoint(&start, 0);
    EXPECT_LT(Gap(last, start), 0.5f + 0.7f) << "it ends at the hand";
    EXPECT_EQ(r.mainShots.state[0], 1);
}

// A hammer coming home while a new throw winds up stays out at the hand instead of ending, and the
// throw sends it off again rather than launching another.
TEST_F(GygesWeaponsTest, AHammerHomeDuringAThrowIsHeldOutAndSentOffAgain) {
    Robot& r = g_Robots[0];
    ShotTable& t = r.mainShots;
    r.inputDirection = 3;  // the right hammer alone
    RunToStand(kThrow);
    ASSERT_EQ(t.live[0], 1);
    D3DXVECTOR3 start;
    for (int f = 0; f < 200; ++f) {
        r.GetChainStartPoint(&start, 0);
        if (t.state[0] == 1 && Gap(t.position[0], start) < 4.0f) break;
        Run(nullptr, 1);
    }
    ASSERT_EQ(t.state[0], 1) << "on its way back";
    const short stock = r.mainStock;
    int fired = 0, heldHome = 0;
    Run(kThrow, 30, [&](int, bool main, bool, bool) {
        fired += main;
        r.GetChainStartPoint(&start, 0);
        if (t.state[0] == 1 && Gap(t.position[0], start) < 0.5f) heldHome += t.live[0];
    });
    EXPECT_GT(heldHome, 0) << "home, and held out by the throw";
    EXPECT_EQ(fired, 0) << "no new hammer";
    EXPECT_EQ(r.mainStock, stock);
    EXPECT_EQ(t.live[0], 1);
    EXPECT_EQ(t.state[0], 0) << "sent off again";
    EXPECT_EQ(t.hitArmed[0], 0);
}

// A throw without a direction launches a new hammer only into the hand that has its hammer back;
// the hammer still out flies on (its hit spent) or is sent off again (its hit still armed).
TEST_F(GygesWeaponsTest, AThrowLaunchesOnlyTheHammersThatAreBack) {
    struct Case {
        uint8_t armed;
        bool sentOff;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.armed));
        Build();
        Robot& r = g_Robots[0];
        ShotTable& t = r.mainShots;
        const short stock = r.mainStock;
        r.inputDirection = 7;  // the left hammer alone
        RunToStand(kThrow);
        ASSERT_EQ(t.live[1], 1);
        ASSERT_EQ(t.live[0], 0);
        ASSERT_EQ(r.mainStock, stock - 1);
        t.hitArmed[1] = c.armed;
        const short framesOut = t.frames[1];
        r.inputDirection = 0;
        int fired = 0;
        Run(kThrow, 30, [&](int f, bool main, bool, bool) {
            if (!main) return;
            ++fired;
            // Sent off, 19 of its 64 frames out are counted (and this frame's step); else it flew on.
            EXPECT_EQ(t.frames[1], c.sentOff ? 19 + 1 : framesOut + f + 1);
            EXPECT_EQ(t.hitArmed[1], 0);
            EXPECT_EQ(t.state[1], 0);
            stop = true;
        });
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(t.live[0], 1) << "the right hand's hammer leaves";
        EXPECT_EQ(t.live[1], 1);
        EXPECT_EQ(LiveShotCount(t), 2);
        EXPECT_EQ(r.mainStock, stock - 2) << "one stock for the one new hammer";
    }
}

TEST_F(GygesWeaponsTest, AFlyingHammersChainRunsFromTheHandToTheHammer) {
    Robot& r = g_Robots[0];
    Run(kThrow, 40);
    ASSERT_EQ(r.mainShots.live[0], 1);
    D3DXVECTOR3 start;
    r.GetChainStartPoint(&start, 0);
    const D3DXVECTOR3 hammer = r.mainShots.position[0];
    ASSERT_GT(Gap(start, hammer), 5.0f) << "the hammer is well out";
    D3DXVECTOR3 a, b, c;
    ASSERT_TRUE(r.ChainPoints(0, 0, &a, &b, &c));
    EXPECT_LT(Gap(a, start), 1e-4f);
    EXPECT_LT(Gap(c, hammer), 1e-4f);
    r.DrawChain(0, 0);
    ASSERT_EQ(r.chainSampleCount, CHAIN_DRAW_SAMPLES);
    EXPECT_LT(Gap(r.chainSamples[0], start), 1e-3f);
    EXPECT_LT(Gap(r.chainSamples[r.chainSampleCount - 1], hammer), 1e-3f);
    // Through its middle point: some sample lies on it, and none strays off the line between.
    float nearest = 1e9f;
    for (int s = 0; s < r.chainSampleCount; ++s) {
        const D3DXVECTOR3& q = r.chainSamples[s];
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << s;
        nearest = std::fmin(nearest, Gap(q, b));
        EXPECT_LT(Gap(q, start) + Gap(q, hammer), Gap(start, hammer) + 0.05f) << s;
    }
    EXPECT_LT(nearest, Gap(start, hammer) / (CHAIN_DRAW_SAMPLES - 1));
    // The chain is drawn with the kit's link and joint meshes.
    EXPECT_EQ(r.mainNodes[1].mesh, &r.mainMeshes[1]);
    EXPECT_EQ(r.mainNodes[2].mesh, &r.mainMeshes[2]);
    EXPECT_NE(r.mainMeshes[1].d3dxMesh, nullptr);
    EXPECT_NE(r.mainMeshes[2].d3dxMesh, nullptr);
}

// Through the spin of the second combo the hammers are held on their chains: their shots end and
// follow the hammer parts, whether the frame is drawn or not.
TEST_F(GygesWeaponsTest, TheSpinHoldsTheHammersOnTheirParts) {
    Robot& r = g_Robots[0];
    r.rangedMode = 0;
    Run(kThrow, 30);
    ASSERT_EQ(LiveShotCount(r.mainShots), 2);
    for (int f = 0; f < 200 && (r.mainShots.live[0] || r.mainShots.live[1]); ++f) Run(nullptr, 1);
    ASSERT_EQ(LiveShotCount(r.mainShots), 0) << "both hammers back";
    bool spun = false;
    Run(kMelee2, 1);
    for (int f = 0; f < 80 && !spun; ++f) {
        Run(nullptr, 1);
        if (r.channelMotion[0] != 27 && r.channelMotion[0] != 28) continue;
        spun = true;
        for (short i = 0; i < 2; ++i) r.mainShots.live[i] = 1;
        r.UpdateShotStyles();
        for (short i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const short part = i == 0 ? GYGES_HAMMER_R : GYGES_HAMMER_L;
            EXPECT_EQ(r.mainShots.live[i], 0);
            EXPECT_LT(Gap(r.mainShots.position[i], PartPoint(r, part)), 1e-4f);
        }
    }
    EXPECT_TRUE(spun) << "the second combo reached the spin";
}

TEST_F(GygesWeaponsTest, TheWallsAreLobbedOverTheLineToTheTargetAndStandWhereTheyComeDown) {
    Robot& r = g_Robots[0];
    Enemy(D3DXVECTOR3(0, 0, 4));  // nearer than 11
    r.lockTarget = 1;
    const short stock = r.subStock;
    int fired = 0;
    D3DXVECTOR3 line(0, 0, 0);
    float lobbed = 0, bent = 0;
    Run(kWalls, 70, [&](int, bool, bool sub, bool) {
        if (!sub) return;
        ++fired;
        ShotTable& t = r.subShots;
        ASSERT_EQ(LiveShotCount(t), 5);
        // The fifth has no spread: it rises over the line to the target moved 11 further on by the
        // distance as degrees, at least 11. The frame's flight already bent it once.
        Robot& e = g_Robots[1];
        const D3DXVECTOR3 target = RootPoint(e) + D3DXVECTOR3(0, 0, 11);
        line = target - t.launchPoint[4];
        lobbed = Elevation(t.direction[4]) + 1.0f - Elevation(line);
        const float before = Elevation(t.direction[4]);
        r.UpdateSubShots();
        bent = before - Elevation(t.direction[4]);
        stop = true;
    });
    EXPECT_EQ(fired, 1);
    EXPECT_LT(r.subStock, stock);
    EXPECT_NEAR(lobbed, 11.0f, 0.1f);
    EXPECT_NEAR(bent, 1.0f, 0.01f) << "the lobbed fire bends down a degree a frame";
    // Each wall stops where it comes down and stands there for its 40 frames.
    ShotTable& t = r.subShots;
    int flying = 0;
    while (t.state[4] == 0 && t.live[4] && flying < 300) r.UpdateSubShots(), ++flying;
    ASSERT_EQ(t.live[4], 1);
    ASSERT_EQ(t.state[4], 1);
    const D3DXVECTOR3 standing = t.position[4];
    EXPECT_GT(standing.z, 1.0f) << "ahead of the robot";
    for (int f = 0; f < r.subSegmentFrames; ++f) r.UpdateSubShots();
    EXPECT_EQ(t.position[4], standing);
    EXPECT_EQ(t.live[4], 1);
    r.UpdateSubShots();
    EXPECT_EQ(t.live[4], 0) << "its 40 frames are up";
}

TEST_F(GygesWeaponsTest, TheWaveStandsBeforeTheBodyForItsDuration) {
    Robot& r = g_Robots[0];
    const short stock = r.optionStock;
    int fired = 0, firedAt = -1;
    Run(kSpecial, 40, [&](int f, bool, bool, bool option) {
        if (option) ++fired, firedAt = f;
    });
    EXPECT_EQ(fired, 1);
    ASSERT_EQ(LiveShotCount(r.optionShots), 1);
    EXPECT_EQ(r.optionStock, stock - 1);
    const ShotTable& t = r.optionShots;
    short n = 0;
    while (!t.live[n]) ++n;
    // 2.5 before the root along the body's front, where the robot faces.
    const D3DXVECTOR3 root = RootPoint(r);
    EXPECT_NEAR(Gap(t.position[n], root), 2.5f, 1e-3f);
    EXPECT_GT(t.position[n].z - root.z, 2.4f);
    const D3DXVECTOR3 at = t.position[n];
    int frames = 40 - firedAt;  // the fire frame's update and those after it
    while (t.live[n] && frames < 400) r.UpdateOptionShots(), ++frames;
    EXPECT_EQ(frames, r.explosionDuration[ATTACK_SLOT_OPTION] + 1);
    EXPECT_EQ(t.position[n], at) << "it never moves";
}

// Locked on to an enemy, the wave is aimed at it and the enemy is warned of it.
TEST_F(GygesWeaponsTest, TheWaveIsAimedAtTheLockedEnemyAndWarnsIt) {
    Robot& r = g_Robots[0];
    Robot& e = Enemy(D3DXVECTOR3(6, 0, 20));
    const AiState kept = g_AiStates[1];
    g_AiStates[1] = AiState{};
    r.lockTarget = 1;
    int fired = 0;
    Run(kSpecial, 40, [&](int, bool, bool, bool option) { fired += option; });
    ASSERT_EQ(fired, 1);
    const short n = FirstLiveShot(r.optionShots);
    ASSERT_GE(n, 0);
    const ShotTable& t = r.optionShots;
    EXPECT_EQ(t.target[n].robot, 1);
    EXPECT_EQ(t.target[n].targetClass, 0);
    D3DXVECTOR3 to = RootPoint(e) - t.position[n];
    D3DXVec3Normalize(&to, &to);
    EXPECT_GT(D3DXVec3Dot(&to, &t.direction[n]), 0.98f) << "toward the enemy";
    EXPECT_EQ(g_AiStates[1].threats.attacker[0], 0);
    EXPECT_EQ(g_AiStates[1].threats.attackSlot[0], ATTACK_SLOT_OPTION);
    g_AiStates[1] = kept;
}

// The wave takes the first pick of the list, even where a tarta set up in the same record before left
// its rocket count behind.
TEST_F(GygesWeaponsTest, AMultiLockGivesTheWaveTheFirstPickedShot) {
    Robot& r = g_Robots[0];
    r.rocketCount = 2;
    Enemy(D3DXVECTOR3(0, 0, 20));
    r.lockTarget = 1;
    r.lockOnSubTargets = 1;
    r.subTargetKind[0] = 2, r.subTargetSlot[0] = 4;
    r.subTargetKind[1] = 3, r.subTargetSlot[1] = 7;
    int fired = 0;
    Run(kSpecial, 40, [&](int, bool, bool, bool option) { fired += option; });
    ASSERT_EQ(fired, 1);
    short n = 0;
    while (n < SHOTS_PER_SLOT && !r.optionShots.live[n]) ++n;
    ASSERT_LT(n, SHOTS_PER_SLOT);
    EXPECT_EQ(r.optionShots.target[n].robot, 1);
    EXPECT_EQ(r.optionShots.target[n].targetClass, 2);
    EXPECT_EQ(r.optionShots.target[n].shot, 4);
}

// The body leaves out a hammer while its shot flies (from the shadow too) and the shields by the
// gauge: the first below half, both when it is gone (the shadow keeps the shields).
TEST_F(GygesWeaponsTest, TheBodyLeavesOutFlyingHammersAndBrokenShields) {
    struct Case {
        const char* name;
        uint8_t live0, live1;
        float shield;  // share of the full gauge
        bool hammerR, hammerL, shieldR, shieldL;
    } cases[] = {
        {"all in hand", 0, 0, 1.0f, true, true, true, true},
        {"right hammer out", 1, 0, 1.0f, false, true, true, true},
        {"both out", 1, 1, 1.0f, false, false, true, true},
        {"at half", 0, 0, 0.5f, true, true, true, true},
        {"below half", 0, 0, 0.49f, true, true, false, true},
        {"broken", 0, 0, 0.0f, true, true, false, false},
    };
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.shieldPartCount, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.mainShots.live[0] = c.live0, r.mainShots.live[1] = c.live1;
        r.shield = (short)std::lround(r.maxShield * c.shield);
        EXPECT_EQ(r.BodyAdmitsPart(GYGES_HAMMER_R), c.hammerR);
        EXPECT_EQ(r.BodyAdmitsPart(GYGES_HAMMER_L), c.hammerL);
        EXPECT_EQ(r.ShadowAdmitsPart(GYGES_HAMMER_R), c.hammerR);
        EXPECT_EQ(r.ShadowAdmitsPart(GYGES_HAMMER_L), c.hammerL);
        EXPECT_EQ(r.BodyAdmitsPart(GYGES_SHIELD_R), c.shieldR);
        EXPECT_EQ(r.BodyAdmitsPart(GYGES_SHIELD_L), c.shieldL);
        EXPECT_TRUE(r.ShadowAdmitsPart(GYGES_SHIELD_R));
        EXPECT_TRUE(r.ShadowAdmitsPart(GYGES_SHIELD_L));
        for (short p : {GYGES_BODY, GYGES_HAND_R, GYGES_HAND_L, GYGES_BOOT_R}) EXPECT_TRUE(r.BodyAdmitsPart(p)) << p;
    }
    r.mainShots.live[0] = r.mainShots.live[1] = 0;
}

using GygesCombatTest = GygesWeaponsTest;

TEST_F(GygesCombatTest, AnOutgoingHammerTurnsBackFromAMissileAndAReturningOneMeetsNothing) {
    Robot& r = g_Robots[0];
    r.inputDirection = 3;  // the right hammer alone
    RunUntilFire(kThrow, 30);
    ShotTable& hammers = r.mainShots;
    ASSERT_EQ(hammers.live[0], 1);
    ASSERT_EQ(hammers.state[0], 0);
    for (int f = 0; f < 10; ++f) r.UpdateMainShots();
    // A zeph's missile pair, one of them brought onto the hammer coming its way.
    Robot& zeph = Other(1, ROBOT_KIND_ZEPH, D3DXVECTOR3(0, 0, 30));
    zeph.FireSubWeapon(false);
    ShotTable& missiles = zeph.subShots;
    const short m = FirstLiveShot(missiles);
    ASSERT_GE(m, 0);
    const short armour = r.armour;
    missiles.position[m] = hammers.position[0] + D3DXVECTOR3(0, 0, 0.1f);
    missiles.direction[m] = D3DXVECTOR3(0, 0, -1);
    const uint32_t hitsBefore = g_BattleStats[0].hits;
    zeph.CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_MAIN, -1);
    EXPECT_EQ(missiles.live[m], 0) << "the missile ends on the hammer";
    EXPECT_EQ(hammers.live[0], 1) << "the hammer does not end";
    EXPECT_EQ(hammers.state[0], 1) << "it turns back";
    EXPECT_EQ(g_BattleStats[0].hits, hitsBefore + 1);
    EXPECT_EQ(r.armour, armour) << "nobody takes damage from a clash";
    // On its way back the hammer takes part in no clash.
    r.UpdateMainShots();
    const short n = FirstLiveShot(missiles);
    ASSERT_GE(n, 0) << "the pair's other missile";
    missiles.position[n] = hammers.position[0] + D3DXVECTOR3(0, 0, 0.1f);
    zeph.CheckShotClashes(ATTACK_SLOT_SUB, ATTACK_SLOT_MAIN, -1);
    EXPECT_EQ(missiles.live[n], 1);
    EXPECT_EQ(hammers.live[0], 1);
    EXPECT_EQ(hammers.state[0], 1);
}

// A giga behind gyges grows its beams forward through gyges' wave: each beam that reaches the wave
// stops at its surface and grows no further while the wave stands; a zeph's laser through the wave
// is cut.
TEST_F(GygesCombatTest, TheWaveHoldsAGrowingBeamAtItsSurfaceAndCutsALaser) {
    Robot& r = g_Robots[0];
    RunUntilFire(kSpecial, 40);
    const short w = FirstLiveShot(r.optionShots);
    ASSERT_GE(w, 0);
    const D3DXVECTOR3 centre = r.optionShots.position[w];
    // giga raises its launchers through its own update and fires the four beams forward.
    Robot& giga = Other(1, ROBOT_KIND_GIGA, D3DXVECTOR3(0, 0, -12));
    for (int f = 0; f < 80 && FirstLiveShot(giga.subShots) < 0; ++f) {
        short actions[4];
        for (int c = 0; c < 4; ++c) actions[c] = f == 0 ? (short)ROBOT_ACTION_SUB_WEAPON : giga.channelAction[c];
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        giga.UpdateGiga(actions, &mainFire, &subFire, &optionFire, false);
        giga.Animate(actions, false);
        if (subFire) giga.FireSubWeapon(false);
    }
    ShotTable& beams = giga.subShots;
    ASSERT_GT(FirstLiveShot(beams), -1);
    bool held = false;
    D3DXVECTOR3 heldAt[SHOTS_PER_SLOT];
    bool met[SHOTS_PER_SLOT] = {};
    for (int f = 0; f < 60 && r.optionShots.live[w]; ++f) {
        g_GameState.frameCounter = (short)f;
        giga.UpdateSubShots();
        giga.UpdateShotStyles();
        r.UpdateOptionShots();
        r.CheckShotClashes(ATTACK_SLOT_OPTION, ATTACK_SLOT_SUB, -1);
        const float reach = (r.optionShots.frames[w] * r.explosionGrowth[ATTACK_SLOT_OPTION] +
                             r.explosionScale[ATTACK_SLOT_OPTION]) * 0.5f + giga.subRadius;
        for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
            if (!beams.live[i]) continue;
            // Beams whose line passes through the wave, once their tip has come to it.
            const D3DXVECTOR3 from = centre - beams.launchPoint[i];
            const float along = D3DXVec3Dot(&from, &beams.direction[i]);
            const D3DXVECTOR3 off = from - beams.direction[i] * along;
            if (D3DXVec3Length(&off) > reach - 0.1f) continue;
            // Where this frame's growth brings the tip: where it met the wave, within the step that
            // brought it there, and no further while the wave stands.
            const D3DXVECTOR3 tip = beams.position[i] + beams.direction[i] * giga.subSpeed;
            if (Gap(tip, centre) > reach) continue;
            held = true;
            if (!met[i]) {
                met[i] = true;
                heldAt[i] = tip;
                EXPECT_GT(Gap(tip, centre), reach - giga.subSpeed - 0.05f) << f << " beam " << i;
                EXPECT_LT(Gap(tip, beams.launchPoint[i]), along) << "on the near side";
            }
            EXPECT_LT(Gap(tip, heldAt[i]), 1e-3f) << f << " beam " << i;
        }
    }
    EXPECT_TRUE(held) << "a beam reached the wave";
    EXPECT_GT(FirstLiveShot(beams), -1) << "the beams are held, not ended";
    EXPECT_EQ(r.optionShots.live[w], 1);

    Robot& zeph = Other(3, ROBOT_KIND_ZEPH, D3DXVECTOR3(0.4f, 0, -8));
    zeph.FireMainWeapon(false);
    const short l = FirstLiveShot(zeph.mainShots);
    ASSERT_GE(l, 0);
    for (int f = 0; f < 12 && zeph.mainShots.live[l]; ++f) {
        zeph.UpdateMainShots();
        zeph.UpdateShotStyles();
        r.CheckShotClashes(ATTACK_SLOT_OPTION, ATTACK_SLOT_MAIN, -1);
    }
    EXPECT_EQ(zeph.mainShots.live[l], 0) << "the laser is cut";
    EXPECT_EQ(r.optionShots.live[w], 1) << "the wave stands on";
}

// A hammer that meets an enemy hurts it and flies on: it does not end on the hit, its hit stays
// armed (a throw would send it off again), and while the enemy recovers the battle's hit tests
// leave it alone.
TEST_F(GygesCombatTest, AHammerHurtsAndFliesOn) {
    Robot& r = g_Robots[0];
    r.inputDirection = 3;
    RunUntilFire(kThrow, 30);
    ShotTable& hammers = r.mainShots;
    ASSERT_EQ(hammers.live[0], 1);
    for (int f = 0; f < 5; ++f) r.UpdateMainShots();
    Robot& bacc = Other(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 20));
    bacc.recoveryFrames = 0;
    ShiftRobot(bacc, hammers.position[0] - WorldPoint(bacc.bodySphereNodes[0]));
    const short armour = bacc.armour;
    bacc.ResolveHits();
    EXPECT_LT(bacc.armour, armour) << "hurt";
    EXPECT_GT(bacc.recoveryFrames, 0);
    EXPECT_EQ(hammers.live[0], 1) << "the hammer flies on";
    EXPECT_EQ(hammers.hitArmed[0], 1);
    const short hurt = bacc.armour;
    r.UpdateMainShots();
    bacc.ResolveHits();
    EXPECT_EQ(bacc.armour, hurt) << "not again while it recovers";
}

// A bacc brought into a wall of gyges' volley: untouched while the wall is lobbed through the air,
// hurt by it once it stands where it came down.
TEST_F(GygesCombatTest, AWallHurtsOnlyOnceItStands) {
    Robot& r = g_Robots[0];
    RunUntilFire(kWalls, 70);
    ShotTable& walls = r.subShots;
    const short w = FirstLiveShot(walls);
    ASSERT_GE(w, 0);
    ASSERT_EQ(walls.state[w], 0);
    Robot& bacc = Other(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 20));
    bacc.recoveryFrames = 0;
    const short armour = bacc.armour;
    auto standIn = [&](const D3DXVECTOR3& p) {
        D3DXVECTOR3 c;
        bacc.bodySphereNodes[0].GetWorldPosition(&c);
        ShiftRobot(bacc, p - c);
    };
    standIn(walls.position[w]);
    bacc.CheckShotHits(ATTACK_SLOT_SUB);
    EXPECT_EQ(bacc.armour, armour) << "a flying wall hits nothing";
    EXPECT_EQ(walls.live[w], 1);
    for (int f = 0; f < 300 && walls.live[w] && walls.state[w] == 0; ++f) r.UpdateSubShots();
    ASSERT_EQ(walls.state[w], 1);
    for (int f = 0; f < 10; ++f) r.UpdateSubShots();  // risen a quarter
    ASSERT_EQ(walls.live[w], 1);
    standIn(walls.position[w] + D3DXVECTOR3(0, 0.5f, 0));
    bacc.CheckShotHits(ATTACK_SLOT_SUB);
    EXPECT_LT(bacc.armour, armour) << "the standing wall burns";
}

// Pictures of what the drawing rules and the shot drawing make of gyges as a player sees it: the
// hammers flying out on their chains with the hands empty, the walls standing with the wave before
// the body, and both shields gone with the gauge.
TEST(GygesWeaponPictures, ChainsWallsWaveAndBrokenShieldsAreDrawnToTheRobotsFolder) {
    RobotPictureBench bench;
    ASSERT_TRUE(bench.SetUp(ROBOT_KIND_GYGES));
    Robot& r = *bench.robot;
    // The shots are drawn out to the battle's view distance.
    const float keptFar = g_GameState.farDistance;
    g_GameState.farDistance = 100.0f;
    int panel = -1;
    bench.hold = [&panel](Robot& g, short motion) {
        ++panel;
        HoldPose(g, motion);
        for (ShotTable* t : {&g.mainShots, &g.subShots, &g.optionShots}) *t = ShotTable{};
        g.shield = g.maxShield;
        g.channelAction[0] = ROBOT_ACTION_IDLE;
        if (panel < 2) {
            // Both hammers out ahead, the right one farther and lower.
            for (short i = 0; i < 2; ++i) {
                D3DXVECTOR3 start;
                g.GetChainStartPoint(&start, i);
                ShotTable& t = g.mainShots;
                t.live[i] = 1, t.hitArmed[i] = 1;
                t.position[i] = start + D3DXVECTOR3(i == 0 ? 0.5f : -0.5f, i == 0 ? -0.3f : 0.4f, i == 0 ? 4.5f : 3.0f);
                t.direction[i] = D3DXVECTOR3(0, 0, 1);
                t.up[i] = D3DXVECTOR3(0, 1, 0);
            }
        } else if (panel == 2) {
            // A row of walls standing ahead, and the wave grown before the body.
            ShotTable& w = g.subShots;
            for (short k = 0; k < 5; ++k) {
                w.live[k] = 1, w.state[k] = 1, w.frames[k] = 24;
                w.position[k] = D3DXVECTOR3(-1.6f + 0.8f * k, 0, 5.5f + 0.3f * (k % 2));
                w.direction[k] = D3DXVECTOR3(0, 0, 1);
                w.up[k] = D3DXVECTOR3(0, 1, 0);
            }
            ShotTable& o = g.optionShots;
            D3DXVECTOR3 root;
            g.partNodes[g.partRole[PART_ROLE_ROOT]].GetWorldPosition(&root);
            o.live[0] = 1, o.frames[0] = 20;
            o.position[0] = root + D3DXVECTOR3(0, 0, 2.5f);
            o.direction[0] = D3DXVECTOR3(0, 0, 1);
            o.up[0] = D3DXVECTOR3(0, 1, 0);
        } else {
            g.shield = 0;
        }
    };
    bench.drawsPart = [](Robot& g, int part) { return g.BodyAdmitsPart(part); };
    bench.extra = [](Robot& g, int) {
        g.DrawMainShots();
        g.DrawSubShots();
        g.DrawOptionShots();
    };
    const D3DXVECTOR3 at(0, 1.1f, 2.0f);
    const RobotPanel panels[4] = {{D3DXVECTOR3(8.0f, 3.6f, -1.5f), D3DXVECTOR3(0, 1.2f, 3.2f), 5},
                                  {D3DXVECTOR3(7.5f, 1.4f, 2.2f), at, 5},
                                  {D3DXVECTOR3(3.6f, 3.2f, -3.4f), D3DXVECTOR3(0, 1.0f, 3.0f), 41},
                                  {D3DXVECTOR3(3.2f, 2.0f, 4.0f), D3DXVECTOR3(0, 1.1f, 0), 0}};
    // The hammer part lent to the flying hammers comes back as it was.
    Object3D& hammer = r.partNodes[GYGES_HAMMER_R];
    Object3D* const parent = hammer.parent;
    const float scale = hammer.scale;
    EXPECT_GT(bench.DrawSheet(panels, "gyges-chains-walls-wave-shields.png"), 0.03f);
    EXPECT_EQ(r.chainSampleCount, CHAIN_DRAW_SAMPLES) << "the chains were drawn";
    EXPECT_EQ(hammer.parent, parent);
    EXPECT_EQ(hammer.parent, &r.partNodes[GYGES_HAND_R]);
    EXPECT_EQ(hammer.scale, scale);
    HoldPose(r, 0);
    D3DXVECTOR3 start;
    r.GetChainStartPoint(&start, 0);
    EXPECT_LT(Gap(PartPoint(r, GYGES_HAMMER_R), start), 0.1f) << "hanging from the hand again";
    EXPECT_FALSE(r.BodyAdmitsPart(GYGES_SHIELD_R));
    EXPECT_FALSE(r.BodyAdmitsPart(GYGES_SHIELD_L));
    g_GameState.farDistance = keptFar;
}

}  // namespace
