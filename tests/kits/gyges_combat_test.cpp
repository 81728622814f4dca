// gyges' shots against other kits' shots, every robot set up from the generated tree and its shots
// fired by the real fire routines: a hammer on its way out turns back from a missile it meets and
// a hammer flying back meets nothing; the wave holds a growing beam at its surface while it stands
// and cuts through a laser; a wall hurts only once it stands.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "kits/gyges_parts.h"
#include "platform/os/paths.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "weapons/explosions.h"

namespace {

const short kThrow[4] = {4, 4, 4, 4};
const short kWalls[4] = {6, 6, 6, 6};
const short kSpecial[4] = {14, 14, 14, 14};

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

void Move(Robot& r, const D3DXVECTOR3& by) {
    for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
        D3DXVECTOR3 p;
        n->GetLocalPosition(&p);
        p += by;
        n->SetLocalPosition(p.x, p.y, p.z);
    }
    r.Animate(nullptr, false);
}

// Stands the robot at the point facing +Z (or -Z), whichever start its setup gave it.
void Place(Robot& r, const D3DXVECTOR3& at, float facing) {
    for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
        n->SetOrientation(D3DXVECTOR3(0, 0, facing), D3DXVECTOR3(0, 1, 0));
        n->SetLocalPosition(at.x, at.y, at.z);
    }
    r.Animate(nullptr, false);
}

short FirstLive(const ShotTable& t) {
    for (short i = 0; i < SHOTS_PER_SLOT; ++i)
        if (t.live[i]) return i;
    return -1;
}

class GygesCombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        g_GameState.battleRule = 0;
        Robot& r = g_Robots[0];
        r.Release();
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_GYGES, false);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        r.airState = 0;
        r.lockTarget = -1;
        r.inputDirection = 0;
        Place(r, D3DXVECTOR3(0, 0, 0), 1);
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }
    void TearDown() override {
        for (short s = 1; s < ROBOT_COUNT; ++s) g_Robots[s].Release();
        g_Explosions.ResetAll();
    }
    // A computer robot of the kind in the slot (of team 1 for odd slots), standing at the point
    // and facing +Z.
    Robot& Other(short slot, short kind, const D3DXVECTOR3& at) {
        Robot& o = g_Robots[slot];
        o.Release();
        o.team = (short)(slot % 2);
        o.Setup(false, slot, kind, false);
        o.airState = 0;
        o.lockTarget = -1;
        Place(o, at, 1);
        return o;
    }
    // gyges' kit for frames, its flags handed to the fire routines; stops after the frame that
    // fired when asked to.
    void Run(const short* first, int frames, bool stopOnFire) {
        Robot& r = g_Robots[0];
        for (int f = 0; f < frames; ++f) {
            g_GameState.frameCounter = (short)f;
            short actions[4];
            for (int c = 0; c < 4; ++c) actions[c] = f == 0 && first ? first[c] : r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateGyges(actions, &mainFire, &subFire, &optionFire);
            r.Animate(actions, false);
            r.RunWeaponStep(mainFire, subFire, optionFire, false);
            if (stopOnFire && (mainFire || subFire || optionFire)) return;
        }
    }
    RobotBench bench;
};

TEST_F(GygesCombatTest, AnOutgoingHammerTurnsBackFromAMissileAndAReturningOneMeetsNothing) {
    Robot& r = g_Robots[0];
    r.inputDirection = 3;  // the right hammer alone
    Run(kThrow, 30, true);
    ShotTable& hammers = r.mainShots;
    ASSERT_EQ(hammers.live[0], 1);
    ASSERT_EQ(hammers.state[0], 0);
    for (int f = 0; f < 10; ++f) r.UpdateMainShots();
    // A zeph's missile pair, one of them brought onto the hammer coming its way.
    Robot& zeph = Other(1, ROBOT_KIND_ZEPH, D3DXVECTOR3(0, 0, 30));
    zeph.FireSubWeapon(false);
    ShotTable& missiles = zeph.subShots;
    const short m = FirstLive(missiles);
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
    const short n = FirstLive(missiles);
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
    Run(kSpecial, 40, true);
    const short w = FirstLive(r.optionShots);
    ASSERT_GE(w, 0);
    const D3DXVECTOR3 centre = r.optionShots.position[w];
    // giga raises its launchers through its own update and fires the four beams forward.
    Robot& giga = Other(1, ROBOT_KIND_GIGA, D3DXVECTOR3(0, 0, -12));
    for (int f = 0; f < 80 && FirstLive(giga.subShots) < 0; ++f) {
        short actions[4];
        for (int c = 0; c < 4; ++c) actions[c] = f == 0 ? ROBOT_ACTION_SUB_WEAPON : giga.channelAction[c];
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        giga.UpdateGiga(actions, &mainFire, &subFire, &optionFire, false);
        giga.Animate(actions, false);
        if (subFire) giga.FireSubWeapon(false);
    }
    ShotTable& beams = giga.subShots;
    ASSERT_GT(FirstLive(beams), -1);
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
            if (Distance(tip, centre) > reach) continue;
            held = true;
            if (!met[i]) {
                met[i] = true;
                heldAt[i] = tip;
                EXPECT_GT(Distance(tip, centre), reach - giga.subSpeed - 0.05f) << f << " beam " << i;
                EXPECT_LT(Distance(tip, beams.launchPoint[i]), along) << "on the near side";
            }
            EXPECT_LT(Distance(tip, heldAt[i]), 1e-3f) << f << " beam " << i;
        }
    }
    EXPECT_TRUE(held) << "a beam reached the wave";
    EXPECT_GT(FirstLive(beams), -1) << "the beams are held, not ended";
    EXPECT_EQ(r.optionShots.live[w], 1);

    Robot& zeph = Other(3, ROBOT_KIND_ZEPH, D3DXVECTOR3(0.4f, 0, -8));
    zeph.FireMainWeapon(false);
    const short l = FirstLive(zeph.mainShots);
    ASSERT_GE(l, 0);
    for (int f = 0; f < 12 && zeph.mainShots.live[l]; ++f) {
        zeph.UpdateMainShots();
        zeph.UpdateShotStyles();
        r.CheckShotClashes(ATTACK_SLOT_OPTION, ATTACK_SLOT_MAIN, -1);
    }
    EXPECT_EQ(zeph.mainShots.live[l], 0) << "the laser is cut";
    EXPECT_EQ(r.optionShots.live[w], 1) << "the wave stands on";
}

// A bacc brought into a wall of gyges' volley: untouched while the wall is lobbed through the air,
// hurt by it once it stands where it came down.
TEST_F(GygesCombatTest, AWallHurtsOnlyOnceItStands) {
    Robot& r = g_Robots[0];
    Run(kWalls, 70, true);
    ShotTable& walls = r.subShots;
    const short w = FirstLive(walls);
    ASSERT_GE(w, 0);
    ASSERT_EQ(walls.state[w], 0);
    Robot& bacc = Other(1, ROBOT_KIND_BACC, D3DXVECTOR3(0, 0, 20));
    bacc.recoveryFrames = 0;
    const short armour = bacc.armour;
    auto standIn = [&](const D3DXVECTOR3& p) {
        D3DXVECTOR3 c;
        bacc.bodySphereNodes[0].GetWorldPosition(&c);
        Move(bacc, p - c);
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

}  // namespace
