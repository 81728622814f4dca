// giga set up from the asset tree the build generated: every file its kit opens, the part tree,
// the channels, the spheres, the feet on the ground through every motion it starts, the motion
// tables and root positions, the tuning read from the meshes' boxes and the battle-rule-2 cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/globals.h"
#include "game/language.h"
#include "kits/giga_parts.h"
#include "kits/giga_tables.h"
#include "kits/kind_table.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"

namespace {

class GigaSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpGiga(0);
    }
    Robot& SetUpGiga(short rule) {
        g_GameState.battleRule = rule;
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_GIGA, false);
        return r;
    }
    RobotBench bench;  // its folder puts the program folder back when it goes
};

bool Identity(const D3DXQUATERNION& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

// Table units scaled to the part scale: 0.023 x 50.
const float kScale = 1.15f;

TEST_F(GigaSetupTest, EveryFileTheKitOpensLoadsFromItsFolder) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_GIGA));
    for (int i = 0; i < kGigaParts.partCount; ++i)
        EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << kGigaParts.partFiles[i];
    for (Mesh* m : {&r.emblemMeshes[0], &r.emblemMeshes[1], &r.mainMeshes[0], &r.subMeshes[0], &r.subMeshes[1],
                    &r.optionMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    EXPECT_NE(bench.Log().find("load(" + BuiltProgramFolder() + "mesh/giga/giga-lumbar.X) ... ok."),
              std::string::npos);
    EXPECT_FLOAT_EQ(r.mainNodes[0].scale, 0.03f);
    EXPECT_FLOAT_EQ(r.subNodes[0].scale, 1.0f);
    EXPECT_FLOAT_EQ(r.subNodes[1].scale, 1.0f);
    EXPECT_FLOAT_EQ(r.optionNodes[0].scale, 0.03f);
    for (Object3D* n : {&r.mainNodes[0], &r.subNodes[0], &r.subNodes[1], &r.optionNodes[0]})
        EXPECT_EQ(n->parent, nullptr);
    // Emblem 0 rides on the shield and is hidden with an empty shield gauge; emblem 1 on the arm.
    EXPECT_EQ(r.emblemCount, 2);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[GIGA_SHIELD]);
    EXPECT_EQ(r.emblemNodes[1].parent, &r.partNodes[GIGA_ARM_R]);
    EXPECT_EQ(r.emblemOnShield, 1);
    // Two mirrored jets low on the back, on the body; no bubble.
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[GIGA_BODY]) << j;
    EXPECT_EQ(r.jetRotations[0], D3DXQUATERNION(0.2269f, -0.0924f, 0.0216f, -0.9693f));
    EXPECT_EQ(r.jetRotations[1], D3DXQUATERNION(-0.2269f, -0.0924f, 0.0216f, 0.9693f));
    D3DXVECTOR3 jet;
    r.jetNodes[1].GetScaledPosition(&jet);
    EXPECT_NEAR(jet.x, 0.1643f * kScale, 1e-4f);
    EXPECT_NEAR(jet.z, -0.4078f * kScale, 1e-4f);
    EXPECT_EQ(r.shieldBubbleSize, 0.0f);
}

TEST_F(GigaSetupTest, TheRecordIsATreeWithItsChannelsSpheresAndFeetOnTheGround) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.partCount, 24);
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= ROBOT_MAX_PARTS) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i;
        if (i > 0) {
            EXPECT_EQ(r.partNodes[i].parent, &r.partNodes[kGigaParts.parents[i]]) << i;
        }
    }
    EXPECT_EQ(r.partNodes[0].parent, &r.bodyNode);
    EXPECT_FLOAT_EQ(r.partNodes[0].scale, 0.023f);
    const short first[4] = {0, 11, 15, 18}, count[4] = {11, 4, 3, 6};
    int owners[ROBOT_MAX_PARTS] = {};
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        EXPECT_EQ(r.channelFirstPart[c], first[c]);
        EXPECT_EQ(r.channelPartCount[c], count[c]);
        for (int i = r.channelFirstPart[c]; i < r.channelFirstPart[c] + r.channelPartCount[c]; ++i) owners[i] += 1;
    }
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(owners[i], 1) << "part " << i;
    // The roles giga writes; blade 2 and shield 2 stay as the clear left them.
    const short roles[PART_ROLE_COUNT] = {0, 3, 4, 11, 12, 15, 16, 13, 14, 0, 17, 0, 18, 19};
    for (int i = 0; i < PART_ROLE_COUNT; ++i) EXPECT_EQ(r.partRole[i], roles[i]) << "role " << i;
    EXPECT_EQ(r.bladePartCount, 1);
    EXPECT_EQ(r.shieldPartCount, 1);

    EXPECT_GT(r.bodySphereRadius, 0.3f);
    EXPECT_GT(r.bodySize, 1.5f);
    EXPECT_LT(r.bodySize, 3.0f);
    // Two spheres share 1.3 axe lengths; the third, far out, is built but never switched on.
    const float length = r.partMeshes[GIGA_AXE].boxMax.z;
    EXPECT_GT(length, 30.0f);
    for (int s = 0; s < 2; ++s) EXPECT_FLOAT_EQ(r.weaponSphereRadii[s], 0.023f * 1.3f * length / 4) << s;
    EXPECT_FLOAT_EQ(r.weaponSphereRadii[2], 0.023f * 40);
    const float along[3] = {1.3f * length / 4, 3 * 1.3f * length / 4, 40};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(r.weaponSphereNodes[s].parent, &r.partNodes[GIGA_AXE]) << s;
        D3DXVECTOR3 p;
        r.weaponSphereNodes[s].GetScaledPosition(&p);
        EXPECT_NEAR(p.z, along[s] * 0.023f, 1e-3f) << s;
        EXPECT_EQ(r.weaponSphereEnabled[s], 0) << s;
    }

    // Holding every motion it starts, the parts stay finite and together, and the feet stay on
    // the ground where it stands.
    D3DXVECTOR3 feet, core;
    r.headingNode.GetWorldPosition(&feet);
    for (short m = 0; m <= 40; ++m) {
        if ((m >= 17 && m <= 20) || (m >= 31 && m <= 34)) continue;
        SCOPED_TRACE(m);
        HoldPose(r, m);
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXVECTOR3 p, d;
            r.partNodes[i].GetWorldPosition(&p);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
            d = p - core;
            EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
        }
        const float lowest = LowestPartY(r) - feet.y;
        if (m == 0) {
            EXPECT_NEAR(lowest, 0.0f, 0.05f) << "the stand's feet on the ground";
        }
        if (m != 37 && m != 38) {
            EXPECT_GT(lowest, -0.15f) << "into the ground";
            EXPECT_LT(lowest, 0.25f) << "off the ground";
        }
    }
}

TEST_F(GigaSetupTest, MotionsDurationsAndPositions) {
    Robot& r = g_Robots[0];
    r.Release();
    r.Setup(true, 0, ROBOT_KIND_BACC, false);  // a kind before that poses motions giga leaves
    r.motionRotations[18][2] = D3DXQUATERNION(1, 0, 0, 0);
    r.motionRotations[33][4] = D3DXQUATERNION(1, 0, 0, 0);
    r.motionRotations[41][0] = D3DXQUATERNION(1, 0, 0, 0);
    r.Release();
    SetUpGiga(0);
    for (short m : {17, 18, 19, 20, 31, 32, 33, 34, 41, 45, 49}) {
        EXPECT_EQ(r.motionDurations[m], 0) << m;
        for (int i = 0; i < ROBOT_MAX_PARTS; ++i) EXPECT_TRUE(Identity(r.motionRotations[m][i])) << m << " " << i;
    }
    const short durations[][2] = {{0, 8},   {1, 10},  {2, 10},  {3, 8},   {4, 8},   {5, 16},  {6, 18},
                                  {7, 4},   {8, 16},  {9, 16},  {10, 4},  {11, 8},  {12, 8},  {13, 7},
                                  {14, 8},  {15, 7},  {16, 8},  {21, 8},  {22, 10}, {23, 18}, {24, 8},
                                  {25, 9},  {26, 8},  {27, 10}, {28, 8},  {29, 14}, {30, 7},  {35, 3},
                                  {36, 3},  {37, 0},  {38, 0},  {39, 15}, {40, 26}};
    for (const auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    // The stand keeps root, body, head, axe, boots and stoppers straight; the rack lies folded.
    for (int i : {0, 3, 4, 14, 19, 20, 22, 23}) EXPECT_TRUE(Identity(r.motionRotations[0][i])) << i;
    for (int i : {5, 6, 7, 8, 9, 10}) EXPECT_FALSE(Identity(r.motionRotations[0][i])) << i;
    // Motions 8 and 9 alone move a part besides the root: the rack rises 0.17 and goes back 0.1.
    for (short m = 0; m < MOTIONS_PER_ROBOT; ++m)
        for (int i = 1; i < ROBOT_MAX_PARTS; ++i) {
            const KitVec3& o = kGigaParts.partOffsets[i];
            const D3DXVECTOR3 table(o.x * kScale, o.y * kScale, o.z * kScale);
            if ((m == 8 || m == 9) && i == GIGA_BACK_BASE) continue;
            const D3DXVECTOR3 d = r.motionPositions[m][i] - table;
            ASSERT_LT(D3DXVec3Length(&d), 1e-5f) << m << " " << i;
        }
    for (short m : {8, 9}) {
        const D3DXVECTOR3 rack = r.motionPositions[m][GIGA_BACK_BASE] - r.motionPositions[0][GIGA_BACK_BASE];
        EXPECT_NEAR(rack.y, 0.17f * kScale, 1e-4f);
        EXPECT_NEAR(rack.z, -0.1f * kScale, 1e-4f);
        EXPECT_NEAR(r.motionPositions[m][0].y, 1.2796f * kScale, 1e-4f);
    }
    struct Root {
        short motion;
        float x, y, z;
    } roots[] = {{0, 0.0091f, 1.3896f, 0.001f},   {7, -0.0047f, 1.0404f, -0.0002f}, {38, 0.0091f, 0.5296f, 0.001f},
                 {39, 0.0091f, 0.8996f, 0.001f},  {23, 0.0091f, 1.3896f, 0.001f},   {27, 0.0091f, 1.3896f, 0.001f},
                 {28, 0.0895f, 0.8379f, -0.0096f}, {29, -0.0031f, 1.1399f, 0.0001f}, {30, -0.0031f, 1.1399f, 0.0001f},
                 {40, 0.0091f, 1.3896f, 0.001f}};
    for (const Root& o : roots) {
        SCOPED_TRACE(o.motion);
        EXPECT_NEAR(r.motionPositions[o.motion][0].x, o.x * kScale, 1e-5f);
        EXPECT_NEAR(r.motionPositions[o.motion][0].y, o.y * kScale, 1e-4f);
        EXPECT_NEAR(r.motionPositions[o.motion][0].z, o.z * kScale, 1e-5f);
    }
}

TEST_F(GigaSetupTest, InTheMeleeOnlyRuleItKeepsTwoSawsFlyingThirty) {
    Robot& r = g_Robots[0];
    r.Release();
    SetUpGiga(2);
    EXPECT_EQ(r.mainStockMax, 0);
    EXPECT_EQ(r.subStockMax, 0);
    EXPECT_EQ(r.mainStock, 0);
    EXPECT_EQ(r.subStock, 0);
    EXPECT_EQ(r.optionLiveCap, 2);
    EXPECT_FLOAT_EQ(r.optionRange, 30);
    EXPECT_EQ(r.optionStockMax, 8);  // the saws stay
    EXPECT_EQ(r.optionStock, 8);
}

}  // namespace
