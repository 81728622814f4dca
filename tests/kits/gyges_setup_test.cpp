// gyges set up from the asset tree the build generated: every file its kit opens, the one emblem
// plate on both shields, the part tree, the channels, the spheres, the feet on the ground through
// every motion it starts, the motion tables and positions, the tuning read from the hammer's box
// and the battle-rule-2 cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/globals.h"
#include "game/language.h"
#include "kits/gyges_parts.h"
#include "kits/gyges_tables.h"
#include "kits/kind_table.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"

namespace {

class GygesSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpGyges(0);
    }
    Robot& SetUpGyges(short rule) {
        g_GameState.battleRule = rule;
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_GYGES, false);
        return r;
    }
    RobotBench bench;
};

bool Same(const D3DXQUATERNION& q, const KitQuat& k) { return q.x == k.x && q.y == k.y && q.z == k.z && q.w == k.w; }

// Table units scaled to the part scale: 0.023 x 50.
const float kScale = 1.15f;

TEST_F(GygesSetupTest, EveryFileTheKitOpensLoadsFromItsFolder) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    for (int i = 0; i < kGygesParts.partCount; ++i)
        EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << kGygesParts.partFiles[i];
    for (Mesh* m : {&r.emblemMeshes[0], &r.mainMeshes[0], &r.mainMeshes[1], &r.mainMeshes[2], &r.subMeshes[0],
                    &r.subMeshes[1], &r.optionMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    // The thrown hammer is the hammer part's file, whatever the case of its name.
    EXPECT_EQ(r.mainMeshes[0].boxMax.x, r.partMeshes[GYGES_HAMMER_R].boxMax.x);
    EXPECT_EQ(r.mainMeshes[0].boxMin.z, r.partMeshes[GYGES_HAMMER_L].boxMin.z);
    const float scales[6] = {0.023f, 1.0f, 1.0f, 0.4f, 0.7f, 0.1f};
    Object3D* nodes[6] = {&r.mainNodes[0], &r.mainNodes[1], &r.mainNodes[2], &r.subNodes[0], &r.subNodes[1],
                          &r.optionNodes[0]};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(nodes[k]->scale, scales[k]) << k;
        EXPECT_EQ(nodes[k]->parent, nullptr) << k;
    }
    // One plate mesh, one node on each shield, both with the slot's picture.
    EXPECT_EQ(r.emblemCount, 2);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[GYGES_SHIELD_R]);
    EXPECT_EQ(r.emblemNodes[1].parent, &r.partNodes[GYGES_SHIELD_L]);
    EXPECT_EQ(r.emblemNodes[0].mesh, &r.emblemMeshes[0]);
    EXPECT_EQ(r.emblemNodes[1].mesh, &r.emblemMeshes[0]);
    EXPECT_EQ(r.emblemMeshes[1].d3dxMesh, nullptr);
    EXPECT_EQ(r.emblemNodes[0].overrideTexture, r.emblemNodes[1].overrideTexture);
    EXPECT_EQ(r.emblemOnShield, 1);
    // Two jets one above the other on the back's centre line, on the body; no bubble.
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[GYGES_BODY]) << j;
    EXPECT_EQ(r.jetRotations[0], D3DXQUATERNION(0.1296f, 0, 0, 0.9916f));
    EXPECT_EQ(r.jetRotations[1], D3DXQUATERNION(-0.2426f, 0, 0, 0.9701f));
    D3DXVECTOR3 jet;
    r.jetNodes[1].GetScaledPosition(&jet);
    EXPECT_NEAR(jet.x, 0, 1e-5f);
    EXPECT_NEAR(jet.y, -0.49f * kScale, 1e-4f);
    EXPECT_NEAR(jet.z, -0.13f * kScale, 1e-4f);
    EXPECT_EQ(r.shieldBubbleSize, 0.0f);
}

TEST_F(GygesSetupTest, TheRecordIsATreeWithItsChannelsSpheresAndFeetOnTheGround) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.partCount, 18);
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= ROBOT_MAX_PARTS) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i;
        if (i > 0) {
            EXPECT_EQ(r.partNodes[i].parent, &r.partNodes[kGygesParts.parents[i]]) << i;
        }
    }
    const short first[4] = {0, 6, 10, 14}, count[4] = {6, 4, 4, 4};
    int owners[ROBOT_MAX_PARTS] = {};
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        EXPECT_EQ(r.channelFirstPart[c], first[c]);
        EXPECT_EQ(r.channelPartCount[c], count[c]);
        for (int i = r.channelFirstPart[c]; i < r.channelFirstPart[c] + r.channelPartCount[c]; ++i) owners[i] += 1;
    }
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(owners[i], 1) << "part " << i;
    // All fourteen roles; the gun role is the right arm.
    const short roles[PART_ROLE_COUNT] = {0, 1, 2, 6, 7, 10, 11, 6, 8, 12, 9, 13, 14, 15};
    for (int i = 0; i < PART_ROLE_COUNT; ++i) EXPECT_EQ(r.partRole[i], roles[i]) << "role " << i;
    EXPECT_EQ(r.bladePartCount, 2);
    EXPECT_EQ(r.shieldPartCount, 2);

    EXPECT_GT(r.bodySphereRadius, 0.3f);
    EXPECT_GT(r.bodySize, 1.5f);
    EXPECT_LT(r.bodySize, 3.0f);
    // One sphere on each hand and one on each hammer, spacing and radius 0.6 of the hand's length.
    const float s = -0.6f * r.partMeshes[GYGES_HAND_R].boxMin.y;
    EXPECT_GT(s, 10.0f);
    const short parts[4] = {GYGES_HAND_R, GYGES_HAMMER_R, GYGES_HAND_L, GYGES_HAMMER_L};
    const D3DXVECTOR3 centres[4] = {{0, -s, 0}, {0, 0, -30 + s}, {0, -s, 0}, {0, 0, -30 + s}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.weaponSphereNodes[k].parent, &r.partNodes[parts[k]]);
        EXPECT_FLOAT_EQ(r.weaponSphereRadii[k], 0.023f * s);
        D3DXVECTOR3 p;
        r.weaponSphereNodes[k].GetScaledPosition(&p);
        EXPECT_NEAR(p.y, centres[k].y * 0.023f, 1e-3f);
        EXPECT_NEAR(p.z, centres[k].z * 0.023f, 1e-3f);
        EXPECT_EQ(r.weaponSphereEnabled[k], 0);
    }

    D3DXVECTOR3 feet, core;
    r.headingNode.GetWorldPosition(&feet);
    for (short m = 0; m <= 41; ++m) {
        if (m == 6 || (m >= 15 && m <= 20) || (m >= 29 && m <= 34)) continue;
        SCOPED_TRACE(m);
        HoldPose(r, m);
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXVECTOR3 p, d;
            r.partNodes[i].GetWorldPosition(&p);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
            d = p - core;
            EXPECT_LT(D3DXVec3Length(&d), 3.6f) << "part " << i;  // the hammers reach far on their chains
        }
        const float lowest = LowestPartY(r) - feet.y;
        if (m == 0) {
            EXPECT_NEAR(lowest, 0.0f, 0.05f) << "the stand's feet on the ground";
        }
        if (m != 37 && m != 38) {
            EXPECT_GT(lowest, -0.2f) << "into the ground";
            EXPECT_LT(lowest, 0.3f) << "off the ground";
        }
    }
}

TEST_F(GygesSetupTest, MotionsDurationsAndPositions) {
    Robot& r = g_Robots[0];
    const short durations[][2] = {{0, 8},   {1, 12},  {2, 12},  {3, 8},   {4, 6},   {5, 16},  {7, 4},
                                  {8, 30},  {9, 10},  {10, 4},  {11, 10}, {12, 8},  {13, 10}, {14, 8},
                                  {21, 10}, {22, 8},  {23, 18}, {24, 10}, {25, 12}, {26, 12}, {27, 14},
                                  {28, 10}, {35, 3},  {36, 3},  {37, 0},  {38, 0},  {39, 15}, {40, 12},
                                  {41, 8}};
    for (const auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    for (short m : {6, 15, 20, 29, 34, 42, 49}) EXPECT_EQ(r.motionDurations[m], 0) << m;
    // The stand: hammers turned about X and shields about Y against their hands, the arms out.
    const KitQuat* stand = GygesPoseRows()[0];
    for (int i : {GYGES_HAMMER_R, GYGES_HAMMER_L}) {
        EXPECT_NEAR(std::fabs(stand[i].x), 0.7071f, 1e-3f) << i;
        EXPECT_NEAR(stand[i].y, 0, 1e-6f);
    }
    for (int i : {GYGES_SHIELD_R, GYGES_SHIELD_L}) EXPECT_NEAR(std::fabs(stand[i].y), 0.7071f, 1e-3f) << i;
    // Only the first rows of the air, guard and throw tables are in; the mirrored guard swaps the
    // arms and hands.
    EXPECT_FALSE(Same(r.motionRotations[3][0], GygesAirPose()[0]));
    const KitQuat* mirrored = GygesMirroredGuardPose();
    EXPECT_FALSE(Same(r.motionRotations[4][GYGES_ARM_R], mirrored[GYGES_ARM_R]));
    EXPECT_EQ(mirrored[GYGES_ARM_R].x, (float)r.motionRotations[4][GYGES_ARM_L].x);
    EXPECT_EQ(mirrored[GYGES_ARM_R].y, -(float)r.motionRotations[4][GYGES_ARM_L].y);
    EXPECT_EQ(mirrored[GYGES_HAND_L].z, -(float)r.motionRotations[4][GYGES_HAND_R].z);
    EXPECT_FALSE(Same(r.motionRotations[5][GYGES_ARM_R], GygesHammerOutThrowPose()[GYGES_ARM_R]));
    // Positions: the offsets in every motion, the roots of 3, 7, 38 and 39, the spin's hammers.
    struct Root {
        short motion;
        float y;
    } roots[] = {{0, 1.3f}, {3, 1.18f}, {7, 1.11f}, {38, 0.35f}, {39, 0.91f}, {28, 1.3f}};
    for (const Root& o : roots) EXPECT_NEAR(r.motionPositions[o.motion][0].y, o.y * kScale, 1e-4f) << o.motion;
    for (short m = 0; m < MOTIONS_PER_ROBOT; ++m)
        for (int i = 1; i < ROBOT_MAX_PARTS; ++i) {
            const KitVec3& o = kGygesParts.partOffsets[i];
            D3DXVECTOR3 table(o.x * kScale, o.y * kScale, o.z * kScale);
            if (m == 28 && (i == GYGES_HAMMER_R || i == GYGES_HAMMER_L)) table = D3DXVECTOR3(0, -1.8f * kScale, 0);
            const D3DXVECTOR3 d = r.motionPositions[m][i] - table;
            ASSERT_LT(D3DXVec3Length(&d), 1e-5f) << m << " " << i;
        }
    EXPECT_NEAR(r.motionPositions[0][GYGES_HAMMER_R].y, -1.46f * kScale, 1e-5f);
    EXPECT_NEAR(r.motionPositions[0][GYGES_SHIELD_L].x, -0.18f * kScale, 1e-5f);
}

TEST_F(GygesSetupTest, InTheMeleeOnlyRuleItKeepsItsWave) {
    Robot& r = g_Robots[0];
    r.Release();
    SetUpGyges(2);
    EXPECT_EQ(r.mainStockMax, 0);
    EXPECT_EQ(r.subStockMax, 0);
    EXPECT_EQ(r.mainStock, 0);
    EXPECT_EQ(r.subStock, 0);
    EXPECT_EQ(r.optionStockMax, 4);
    EXPECT_EQ(r.optionStock, 4);
    r.Release();
    SetUpGyges(0);
}

}  // namespace
