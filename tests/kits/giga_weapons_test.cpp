// giga's kit with the real fire routines, shot styles and melee code behind its flags, on a robot
// set up from the generated tree: the rocket leaves the bazooka's muzzle, the four beams leave the
// raised launchers' muzzles pointing forward and end the hold when the beams are given up, the saws
// leave both boots sideways, the charged blow is the strike the melee code deals, and the
// melee-only rule leaves the bazooka without a shot and caps the saws at two.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "kits/giga_parts.h"
#include "platform/os/paths.h"
#include "robot/melee_hits.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"

namespace {

class GigaWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpGiga();
    }
    void SetUpGiga() {
        Robot& r = g_Robots[0];
        r.Release();
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_GIGA, false);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
        r.airState = 0;
        r.lockTarget = -1;
        r.lockChanged = 0;
        for (int f = 0; f < 3; ++f) r.Animate(nullptr, false);
    }
    // Frames of the requests on every channel (the main weapon only on torso and right arm), the
    // flags handed to the fire routines as the controller does; stops after the first frame that
    // fired when stopOnFire is set. Returns the frames that fired.
    int Run(short action, int frames, bool subHeld = false, bool stopOnFire = true) {
        Robot& r = g_Robots[0];
        int fired = 0;
        for (int f = 0; f < frames; ++f) {
            g_GameState.frameCounter = (short)f;
            const bool mainOnly = action == ROBOT_ACTION_MAIN_WEAPON;
            short actions[4] = {action, action, mainOnly ? (short)0 : action, mainOnly ? (short)0 : action};
            if (f > 0)
                for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
            uint8_t mainFire = 0, subFire = 0, optionFire = 0;
            r.UpdateGiga(actions, &mainFire, &subFire, &optionFire, subHeld);
            r.Animate(actions, false);
            if (mainFire) r.FireMainWeapon(false);
            if (subFire) r.FireSubWeapon(false);
            if (optionFire) r.FireOptionWeapon();
            if (mainFire || subFire || optionFire) {
                ++fired;
                if (stopOnFire) break;
            }
        }
        return fired;
    }
    RobotBench bench;
};

int Live(const ShotTable& t) {
    int n = 0;
    for (int i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i];
    return n;
}

D3DXVECTOR3 World(Object3D& n) {
    D3DXVECTOR3 p;
    n.GetWorldPosition(&p);
    return p;
}

D3DXVECTOR3 AxisZ(Object3D& n) {
    D3DXVECTOR3 z;
    n.GetWorldAxisZ(&z);
    D3DXVec3Normalize(&z, &z);
    return z;
}

float Gap(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

TEST_F(GigaWeaponsTest, TheRocketLeavesTheBazookasMuzzleAndPaysOneOfTen) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(Run(ROBOT_ACTION_MAIN_WEAPON, 30), 1);
    ASSERT_EQ(Live(r.mainShots), 1);
    EXPECT_EQ(r.mainStock, 9);
    // From the gun's tip along the shot's flight, at the height of a levelled arm.
    Object3D& gun = r.partNodes[r.partRole[PART_ROLE_GUN]];
    const D3DXVECTOR3 muzzle =
        World(gun) + r.mainShots.direction[0] * (r.partNodes[0].scale * r.partMeshes[GIGA_GUN].boxMax.z);
    EXPECT_LT(Gap(r.mainShots.launchPoint[0], muzzle), 0.05f);
    EXPECT_GT(r.mainShots.launchPoint[0].y, 1.2f);
    EXPECT_LT(r.mainShots.launchPoint[0].y, 2.4f);
    D3DXVECTOR3 forward;
    r.bodyNode.GetWorldAxisZ(&forward);
    D3DXVec3Normalize(&forward, &forward);
    EXPECT_GT(D3DXVec3Dot(&r.mainShots.direction[0], &forward), 0.9f);
}

TEST_F(GigaWeaponsTest, FourBeamsLeaveTheRaisedLaunchersForwardAndLetGoWhenTheBeamsAreGivenUp) {
    Robot& r = g_Robots[0];
    const short stock = r.subStock;
    ASSERT_EQ(Run(ROBOT_ACTION_SUB_WEAPON, 60), 1);
    ASSERT_EQ(Live(r.subShots), 4);
    EXPECT_EQ(r.subStock, stock - 4);  // one for each beam
    D3DXVECTOR3 forward;
    r.bodyNode.GetWorldAxisZ(&forward);
    D3DXVec3Normalize(&forward, &forward);
    float headTop = World(r.partNodes[r.partRole[PART_ROLE_HEAD]]).y;
    for (short m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        const short part = (short)(GIGA_TOP_FIRE_R + m);
        EXPECT_EQ(r.subShots.variant[m], part);
        Object3D& launcher = r.partNodes[part];
        const D3DXVECTOR3 z = AxisZ(launcher);
        const D3DXVECTOR3 muzzle = World(launcher) + z * (r.partNodes[0].scale * r.partMeshes[part].boxMax.z);
        EXPECT_LT(Gap(r.subShots.launchPoint[m], muzzle), 0.05f);
        // The raised rack fires over the shoulders, forward.
        EXPECT_GT(D3DXVec3Dot(&z, &forward), 0.9f);
        EXPECT_GT(r.subShots.launchPoint[m].y, headTop - 0.5f);
    }
    // Held while the torso keeps the beams; given up, the beam's step ends the hold.
    r.UpdateShotStyles();
    EXPECT_LT(r.subAttackCounter, r.subAttackFrames);
    r.channelAction[MOTION_CHANNEL_TORSO] = ROBOT_ACTION_IDLE;
    r.UpdateShotStyles();
    EXPECT_EQ(r.subAttackCounter, r.subAttackFrames);
}

TEST_F(GigaWeaponsTest, TheSawsLeaveBothBootsSideways) {
    Robot& r = g_Robots[0];
    const short stock = r.optionStock;
    ASSERT_EQ(Run(ROBOT_ACTION_SPECIAL, 40), 1);
    ASSERT_EQ(Live(r.optionShots), 2);
    EXPECT_EQ(r.optionStock, stock - 2);
    D3DXVECTOR3 right;
    r.bodyNode.GetWorldAxisX(&right);
    D3DXVec3Normalize(&right, &right);
    for (short i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const float side = i == 0 ? 1.0f : -1.0f;
        EXPECT_GT(D3DXVec3Dot(&r.optionShots.direction[i], &right) * side, 0.99f);
        const D3DXVECTOR3 boot = World(r.partNodes[i == 0 ? GIGA_BOOT_R : GIGA_BOOT_L]);
        EXPECT_LT(Gap(r.optionShots.position[i], boot + r.optionShots.direction[i]), 0.05f);
        EXPECT_LT(r.optionShots.position[i].y, 1.2f);  // low, at the boots
    }
}

TEST_F(GigaWeaponsTest, TheChargedBlowIsTheStrikeTheMeleeCodeDeals) {
    Robot& r = g_Robots[0];
    // 15 frames to the end of 29, then 30 counted: a blow-away of 1160.
    Run(ROBOT_ACTION_MELEE_2, 45, true, false);
    ASSERT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], 29);
    Run(ROBOT_ACTION_MELEE_2, 1, false, false);
    ASSERT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], 30);
    MeleeStrike strike;
    ASSERT_TRUE(MeleeStrikeOf(r, &strike));
    EXPECT_EQ(strike.damage, 200 + 30 * 32);
    EXPECT_EQ(strike.reaction, 5);
    EXPECT_EQ(r.weaponSphereEnabled[0], 1);
    EXPECT_EQ(r.weaponSphereEnabled[2], 0);
}

// Moves the robot so that the world point `from` of it comes to `to`.
void Shift(Robot& r, const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
    for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
        D3DXVECTOR3 p;
        n->GetLocalPosition(&p);
        p += to - from;
        n->SetLocalPosition(p.x, p.y, p.z);
    }
}

TEST_F(GigaWeaponsTest, TheChargedBlowPassesThroughWeaponsAndHurtsWithItsCharge) {
    Robot& r = g_Robots[0];
    Run(ROBOT_ACTION_MELEE_2, 45, true, false);
    Run(ROBOT_ACTION_MELEE_2, 1, false, false);
    ASSERT_EQ(r.channelMotion[MOTION_CHANNEL_TORSO], 30);
    r.recoveryFrames = 0;
    Robot& other = g_Robots[1];
    other.team = 1;
    other.Setup(false, 1, ROBOT_KIND_GIGA, false);
    other.recoveryFrames = 0;
    HoldPose(other, 24);
    other.weaponSphereEnabled[0] = other.weaponSphereEnabled[1] = 1;
    // The other's axe crosses giga's: the blow goes through it, another strike would bounce.
    Shift(other, World(other.weaponSphereNodes[0]), World(r.weaponSphereNodes[0]));
    other.CheckMeleeClashes();
    EXPECT_EQ(other.recoveryFrames, 0);
    r.CheckMeleeClashes();
    EXPECT_EQ(r.recoveryFrames, 0);
    r.channelMotion[MOTION_CHANNEL_TORSO] = 24;
    other.CheckMeleeClashes();
    EXPECT_EQ(other.recoveryFrames, 8);
    r.channelMotion[MOTION_CHANNEL_TORSO] = 30;
    // Its body where the axe swings: hurt by the charged blow and blown away.
    other.recoveryFrames = 0;
    other.weaponSphereEnabled[0] = other.weaponSphereEnabled[1] = 0;
    const short armour = other.armour;
    Shift(other, World(other.bodySphereNodes[0]), World(r.weaponSphereNodes[0]));
    other.CheckMeleeHits();
    EXPECT_EQ(other.reactionKind, 5);
    EXPECT_EQ(armour - other.armour, (short)std::trunc(1160 * (double)other.damageTakenFactor));
}

TEST_F(GigaWeaponsTest, InTheMeleeOnlyRuleTheBazookaIsEmptyAndTwoSawsAtMostFly) {
    g_GameState.battleRule = 2;
    SetUpGiga();
    Robot& r = g_Robots[0];
    Run(ROBOT_ACTION_MAIN_WEAPON, 40, false, false);
    EXPECT_EQ(Live(r.mainShots), 0);
    SetUpGiga();
    Run(ROBOT_ACTION_SPECIAL, 40);
    EXPECT_EQ(Live(r.optionShots), 2);
    r.optionAttackCounter = 0;
    r.FireOptionWeapon();  // a second pair would pass the cap of two
    EXPECT_EQ(Live(r.optionShots), 2);
}

}  // namespace
