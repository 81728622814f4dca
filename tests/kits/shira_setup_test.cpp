// shira set up from the asset tree the build generated: a hover tank of hull, turret and gun, its
// thrusters under the hull, the weapon meshes whose boxes give the shot shapes, and the values of
// its normal rules and of the rule where every robot is a shira.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/game_state.h"
#include "game/globals.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/shira_parts.h"
#include "kits/shira_tables.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"

void SetUpMaikaDirectly(Robot& r, int battleRule, short sentinel);  // maika_setup_test.cpp

// What Robot::Setup does around shira's setup: the reset, the heading and body nodes at the origin,
// the kind block cleared (then the sentinel in the roles shira leaves alone), the kind's setup,
// the first pose, the thrusters' rotations and the gauges.
void SetUpShiraDirectly(Robot& r, int battleRule, short team, short sentinel) {
    BeginSetupByHand(r, ROBOT_KIND_SHIRA, battleRule, team, true);
    for (int k = PART_ROLE_BLADE; k <= PART_ROLE_SHIELD_2; ++k) r.partRole[k] = sentinel;
    KitSetup(r, kShiraKit);
    for (int i = 0; i < r.partCount; ++i) r.partNodes[i].SetQuaternion(r.motionRotations[3][i]);
    for (int j = 0; j < r.jetCount; ++j) r.jetNodes[j].SetQuaternion(r.jetRotations[j]);
    r.armour = r.maxArmour;
    FinishSetupByHand(r);
}

namespace {

class ShiraSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpShiraDirectly(g_Robots[0], 0, 0, 0);
    }
    RobotBench bench;  // restores the globals, the program folder among them
};

D3DXVECTOR3 World(Object3D& n) {
    D3DXVECTOR3 p;
    n.GetWorldPosition(&p);
    return p;
}

TEST_F(ShiraSetupTest, EveryFileLoadsFromItsFolderAndTheMinesFollowTheTeam) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.partCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << i;
    for (Mesh* m : {&r.emblemMeshes[0], &r.mainMeshes[0], &r.subMeshes[0], &r.subMeshes[1], &r.optionMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    EXPECT_NE(bench.Log().find("mesh/shira/shira-low.X) ... ok."), std::string::npos);
    EXPECT_NE(bench.Log().find("mesh/shira/shira-mine-r.x) ... ok."), std::string::npos);
    EXPECT_EQ(bench.Log().find("shira-mine-b.x"), std::string::npos) << "a red robot loads only the red mine";
    // The weapon nodes stand free at the origin at their own scales; the mine's lamp is the flame.
    struct Node {
        Object3D* node;
        float scale;
    } nodes[] = {{&r.mainNodes[0], 0.2f}, {&r.subNodes[0], 0.02f}, {&r.subNodes[1], 0.5f},
                 {&r.optionNodes[0], 0.01f}, {&r.optionNodes[1], 0.01f}};
    for (const Node& n : nodes) {
        EXPECT_EQ(n.node->parent, nullptr);
        EXPECT_FLOAT_EQ(n.node->scale, n.scale);
    }
    EXPECT_EQ(r.optionNodes[1].mesh, &g_JetMeshes[0]);
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[SHIRA_HULL]);
    EXPECT_EQ(r.emblemNodes[1].overrideTexture, r.emblemNodes[0].overrideTexture);
    EXPECT_EQ(r.emblemOnShield, 0);
    EXPECT_EQ(r.shieldBubbleNode.mesh, nullptr) << "no shield bubble";

    // The two mines are told apart by their lamps.
    auto lamp = [](const Mesh& m) {
        D3DCOLORVALUE c{};
        for (DWORD k = 0; k < m.materialCount; ++k)
            if (m.materials[k].Emissive.r + m.materials[k].Emissive.b > 0) c = m.materials[k].Emissive;
        return c;
    };
    const D3DCOLORVALUE red = lamp(r.optionMeshes[0]);
    EXPECT_GT(red.r, red.b);
    SetUpShiraDirectly(r, 0, 1, 0);
    EXPECT_NE(bench.Log().find("mesh/shira/shira-mine-b.x) ... ok."), std::string::npos);
    ASSERT_NE(r.optionMeshes[0].d3dxMesh, nullptr);
    const D3DCOLORVALUE blue = lamp(r.optionMeshes[0]);
    EXPECT_GT(blue.b, blue.r);
}

TEST_F(ShiraSetupTest, HullTurretAndGunFormATreeOnOneChannel) {
    SetUpShiraDirectly(g_Robots[0], 0, 0, 77);
    Robot& r = g_Robots[0];
    const short roles[PART_ROLE_COUNT] = {0, 1, 2, 0, 0, 0, 0, 2, 77, 77, 77, 77, 0, 0};
    for (int k = 0; k < PART_ROLE_COUNT; ++k) EXPECT_EQ(r.partRole[k], roles[k]) << "role " << k;
    ExpectSoundPartTree(r);
    ExpectPartsJoined(r, kShiraParts);
    EXPECT_EQ(r.channelPartCount[MOTION_CHANNEL_TORSO], 3);
    EXPECT_EQ(r.bladePartCount, 0);
    EXPECT_EQ(r.shieldPartCount, 0);
    EXPECT_EQ(r.partNodes[SHIRA_HULL].parent, &r.bodyNode);
    EXPECT_EQ(r.partNodes[SHIRA_TURRET].parent, &r.partNodes[SHIRA_HULL]);
    EXPECT_EQ(r.partNodes[SHIRA_GUN].parent, &r.partNodes[SHIRA_TURRET]);
    EXPECT_FLOAT_EQ(r.partNodes[SHIRA_HULL].scale, 0.023f);
    EXPECT_FLOAT_EQ(r.partNodes[SHIRA_GUN].GetWorldScale(), 0.023f);
}

TEST_F(ShiraSetupTest, FourThrustersUnderTheHullCornersBlowStraightDown) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.jetCount, 4);
    EXPECT_EQ(r.fullSizeJets, 0);
    D3DXVECTOR3 hull = World(r.partNodes[SHIRA_HULL]);
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[SHIRA_HULL]);
        EXPECT_EQ(r.jetNodes[j].mesh, &g_JetMeshes[1]) << "the hover flame";
        EXPECT_EQ(r.jetRotations[j], D3DXQUATERNION(0, 0, 0, 1));
        // Each sits at its table offset from the hull's joint, scaled as the parts are.
        const KitVec3& o = kShiraParts.jetOffsets[j];
        D3DXVECTOR3 p = World(r.jetNodes[j]) - hull;
        EXPECT_NEAR(p.x, o.x * 1.15f, 1e-4f);
        EXPECT_NEAR(p.y, o.y * 1.15f, 1e-4f);
        EXPECT_NEAR(p.z, o.z * 1.15f, 1e-4f);
    }
    // The flames leave from the bottom of the hull's mesh.
    const Mesh& m = r.partMeshes[SHIRA_HULL];
    EXPECT_LT(m.boxMin.y, kShiraParts.jetOffsets[0].y * 50);
    EXPECT_GT(m.boxMin.y, kShiraParts.jetOffsets[0].y * 50 - 5.0f);
}

TEST_F(ShiraSetupTest, ItHoversLowWithItsSpheresAlongTheHull) {
    Robot& r = g_Robots[0];
    HoldPose(r, 0);
    float low, high;
    RobotSpanY(r, &low, &high);
    // The thruster flames (up to 0.3 long) bridge what is left to the ground.
    EXPECT_GT(low, 0.3f) << "it floats";
    EXPECT_LT(low, 0.6f) << "but low";
    EXPECT_NEAR(high, r.height, 0.15f) << "the gun's top near its camera height";
    float hullLow, hullHigh;
    WorldSpanY(r, SHIRA_HULL, &hullLow, &hullHigh);
    HoldPose(r, 7);
    float landedLow, landedHigh;
    WorldSpanY(r, SHIRA_HULL, &landedLow, &landedHigh);
    EXPECT_NEAR(hullLow - landedLow, 0.4f * 1.15f, 1e-3f) << "it sinks when it lands";
    EXPECT_NEAR(landedLow, 0.0f, 0.05f) << "onto the ground, not into it";
    // Four spheres from the nose back, each a quarter of the hull's length.
    const Mesh& m = r.partMeshes[SHIRA_HULL];
    EXPECT_NEAR(r.bodySphereRadius, 0.023f * (m.boxMax.z - m.boxMin.z) * 0.25f, 1e-4f);
    EXPECT_GT(r.bodySphereRadius, 0.3f);
    EXPECT_LT(r.bodySphereRadius, 0.5f);
    for (float radius : r.weaponSphereRadii) EXPECT_EQ(radius, 0.0f) << "no melee spheres";
    // The barrels reach forward past the nose.
    D3DXVECTOR3 gun = World(r.partNodes[SHIRA_GUN]);
    EXPECT_GT(gun.z + 0.023f * r.partMeshes[SHIRA_GUN].boxMax.z, 0.023f * m.boxMax.z);
}

// Durations under both rules; every motion is the identity pose at the scaled offsets.
TEST_F(ShiraSetupTest, EveryMotionIsTheIdentityAtTheScaledOffsetsAndATimer) {
    for (int rule : {0, 3}) {
        SCOPED_TRACE(rule);
        SetUpShiraDirectly(g_Robots[0], rule, 0, 0);
        Robot& r = g_Robots[0];
        for (short m = 0; m < MOTIONS_PER_ROBOT; ++m) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(r.motionRotations[m][i], D3DXQUATERNION(0, 0, 0, 1)) << m;
            short expected = 8;
            switch (m) {
            case 5: expected = rule == 3 ? 5 : 4; break;
            case 6: expected = rule == 3 ? 5 : 18; break;
            case 7: expected = 4; break;
            case 8: expected = rule == 3 ? 4 : 8; break;
            case 9: expected = rule == 3 ? 8 : 20; break;
            case 35: expected = 6; break;
            case 37: case 38: case 41: expected = 20; break;
            default: break;
            }
            EXPECT_EQ(r.motionDurations[m], expected) << m;
            float root = m == 7 || m == 38 ? 0.3f : m == 39 ? 0.5f : 0.7f;
            EXPECT_NEAR(r.motionPositions[m][0].y, root * 1.15f, 1e-5f) << m;
            EXPECT_NEAR(r.motionPositions[m][1].z, -0.12f * 1.15f, 1e-5f) << m;
            EXPECT_NEAR(r.motionPositions[m][2].y, 0.08f * 1.15f, 1e-5f) << m;
            EXPECT_EQ(r.motionPositions[m][3], D3DXVECTOR3(0, 0, 0));
        }
    }
}

TEST_F(ShiraSetupTest, TheAllShiraRuleSlowsItAndDoublesItsShots) {
    Robot& base = g_Robots[0];
    const float mainRadius = base.mainRadius, mainLength = base.mainLength, subRadius = base.subRadius;

    struct Rule {
        int rule;
        float walk, mainSpeed, mainTurn, subSpeed, shapeFactor;
        short mainDamage, mainStock, subFrames, subStock, optionStock, optionCap;
    } rules[] = {
        {0, 0.225f, 1.0f, 0.1f, 0.65f, 1, 45, 32, 10, 12, 8, 8},
        // Rule 2 admits no shira, so it changes nothing of it.
        {2, 0.225f, 1.0f, 0.1f, 0.65f, 1, 45, 32, 10, 12, 8, 8},
        {3, 0.17f, 0.8f, 0.3f, 0.45f, 2, 30, 60, 24, 20, 0, 0},
    };
    for (const Rule& k : rules) {
        SCOPED_TRACE(k.rule);
        SetUpShiraDirectly(g_Robots[0], k.rule, 0, 0);
        Robot& r = g_Robots[0];
        EXPECT_FLOAT_EQ(r.walkSpeed, k.walk);
        EXPECT_FLOAT_EQ(r.airSpeed, k.walk);
        EXPECT_FLOAT_EQ(r.mainSpeed, k.mainSpeed);
        EXPECT_FLOAT_EQ(r.mainTurnRate, k.mainTurn);
        EXPECT_FLOAT_EQ(r.mainRange, 40);
        EXPECT_FLOAT_EQ(r.subSpeed, k.subSpeed);
        EXPECT_FLOAT_EQ(r.subRange, 45);
        EXPECT_FLOAT_EQ(r.mainRadius, mainRadius * k.shapeFactor);
        EXPECT_FLOAT_EQ(r.mainLength, mainLength * k.shapeFactor);
        EXPECT_FLOAT_EQ(r.subRadius, subRadius * k.shapeFactor);
        EXPECT_EQ(r.mainDamage, k.mainDamage);
        EXPECT_EQ(r.mainStockMax, k.mainStock);
        EXPECT_EQ(r.subAttackFrames, k.subFrames);
        EXPECT_EQ(r.subStockMax, k.subStock);
        EXPECT_EQ(r.optionStockMax, k.optionStock);
        EXPECT_EQ(r.optionLiveCap, k.optionCap);
        EXPECT_EQ(r.mainStock, k.mainStock);
    }
}

}  // namespace
