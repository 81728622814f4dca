// maika set up from the asset tree the build generated: one rigid part turned upright, its jets at
// the tail, the weapon meshes whose boxes give the shot shapes, and the tuning of a light flier.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "game/game_state.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/maika_parts.h"
#include "kits/maika_tables.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"

void SetUpIcarusDirectly(int battleRule, short sentinel);  // icarus_setup_test.cpp

// What Robot::Setup does around maika's setup: the reset, the heading and body nodes at the origin,
// the kind block cleared (then the sentinel in the roles maika leaves alone), the kind's setup,
// the first pose with the turn that stands the lying mesh up, the jets' rotations and the gauges.
void SetUpMaikaDirectly(Robot& r, int battleRule, short sentinel) {
    BeginSetupByHand(r, ROBOT_KIND_MAIKA, battleRule, 0, true);
    for (int k = PART_ROLE_BLADE; k <= PART_ROLE_SHIELD_2; ++k) r.partRole[k] = sentinel;
    KitSetup(r, kMaikaKit);
    r.partNodes[0].SetQuaternion(r.motionRotations[3][0]);
    r.partNodes[0].RotateX(1.5707963f);
    for (int j = 0; j < r.jetCount; ++j) r.jetNodes[j].SetQuaternion(r.jetRotations[j]);
    r.armour = r.maxArmour;
    FinishSetupByHand(r);
}

namespace {

class MaikaSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpMaikaDirectly(g_Robots[0], 0, 0);
    }
    RobotBench bench;  // restores the globals, the program folder among them
};

D3DXVECTOR3 World(Object3D& n) {
    D3DXVECTOR3 p;
    n.GetWorldPosition(&p);
    return p;
}

D3DXVECTOR3 Unit(D3DXVECTOR3 v) {
    D3DXVec3Normalize(&v, &v);
    return v;
}

TEST_F(MaikaSetupTest, EveryFileTheKitOpensLoadsFromTheMaikaFolder) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.partCount, 1);
    EXPECT_NE(r.partMeshes[0].d3dxMesh, nullptr);
    for (Mesh* m : {&r.emblemMeshes[0], &r.mainMeshes[0], &r.subMeshes[0], &r.subMeshes[1], &r.optionMeshes[0],
                    &r.optionMeshes[1], &r.optionMeshes[2]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    // The tree writes the folder as the kit names it; the kit's mixed ".X"/".x" names resolve.
    EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "mesh/Maika/maika.X"));
    EXPECT_NE(bench.Log().find("mesh/Maika/maika.X) ... ok."), std::string::npos);
    EXPECT_NE(bench.Log().find("mesh/Maika/maika-chain-f.x) ... ok."), std::string::npos);
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[0]);
    EXPECT_EQ(r.emblemOnShield, 1);
    EXPECT_EQ(r.shieldBubbleSize, 0.0f) << "no shield bubble";
    // The weapon nodes stand free at the origin at their own scales.
    struct Node {
        Object3D* node;
        float scale;
    } nodes[] = {{&r.mainNodes[0], 0.2f},   {&r.subNodes[0], 0.02f},   {&r.subNodes[1], 0.5f},
                 {&r.optionNodes[0], 0.3f}, {&r.optionNodes[1], 1.0f}, {&r.optionNodes[2], 1.0f}};
    for (const Node& n : nodes) {
        EXPECT_EQ(n.node->parent, nullptr);
        EXPECT_FLOAT_EQ(n.node->scale, n.scale);
    }
}

TEST_F(MaikaSetupTest, OnePartCoversEveryRoleButTheBladesAndShields) {
    SetUpMaikaDirectly(g_Robots[0], 0, 77);
    Robot& r = g_Robots[0];
    for (int k = 0; k < PART_ROLE_COUNT; ++k) {
        bool unwritten = k >= PART_ROLE_BLADE && k <= PART_ROLE_SHIELD_2;
        EXPECT_EQ(r.partRole[k], unwritten ? 77 : 0) << "role " << k;
    }
    EXPECT_EQ(r.channelFirstPart[0], 0);
    EXPECT_EQ(r.channelPartCount[0], 1);
    for (int c = 1; c < MOTION_CHANNEL_COUNT; ++c) EXPECT_EQ(r.channelPartCount[c], 0) << c;
    EXPECT_EQ(r.bladePartCount, 0);
    EXPECT_EQ(r.shieldPartCount, 0);
    EXPECT_EQ(r.partNodes[0].parent, &r.bodyNode);
    EXPECT_FLOAT_EQ(r.partNodes[0].scale, 0.025f);
}

TEST_F(MaikaSetupTest, TheTurnStandsItUpWithTheJetsAtTheTail) {
    Robot& r = g_Robots[0];
    D3DXVECTOR3 y, z;
    r.partNodes[0].GetWorldAxisY(&y);
    r.partNodes[0].GetWorldAxisZ(&z);
    y = Unit(y), z = Unit(z);
    EXPECT_NEAR(y.z, 1.0f, 1e-5f) << "the mesh's nose (+Y) points forward";
    EXPECT_NEAR(z.y, -1.0f, 1e-5f) << "its top (-Z) points up";
    ASSERT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[0]);
        D3DXVECTOR3 p = World(r.jetNodes[j]);
        // In world units the jets keep their table offsets, turned with the craft.
        const KitVec3& o = kMaikaParts.jetOffsets[j];
        EXPECT_NEAR(p.x, o.x, 1e-4f);
        EXPECT_NEAR(p.z, o.y, 1e-4f) << "behind the robot";
        EXPECT_NEAR(p.y, -o.z, 1e-4f);
        const KitQuat& q = kMaikaParts.jetRotations[j];
        EXPECT_EQ(r.jetRotations[j], D3DXQUATERNION(q.x, q.y, q.z, q.w));
    }
    // The jets sit inside the engines' nozzles at the mesh's tail.
    const Mesh& m = r.partMeshes[0];
    EXPECT_LT(m.boxMin.y, kMaikaParts.jetOffsets[0].y * 40.0f);
    EXPECT_GT(m.boxMin.y, kMaikaParts.jetOffsets[0].y * 40.0f - 4.0f);
}

TEST_F(MaikaSetupTest, RestsOnTheGroundWithItsSpheresAlongTheFuselage) {
    Robot& r = g_Robots[0];
    HoldPose(r, MAIKA_REST_MOTION);
    r.partNodes[0].RotateX(1.5707963f);  // as the flight attitude keeps it
    float low, high;
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(low, 0.0f, 0.2f) << "its belly at the heading node";
    EXPECT_GT(high, 0.3f);
    EXPECT_LT(high, 1.0f) << "a low craft, far below its camera height";
    EXPECT_NEAR(r.height, 2.2f, 1e-6f);
    // Four spheres from the nose to the tail, each of a quarter of the length times 1.2.
    const Mesh& m = r.partMeshes[0];
    const float quarter = (m.boxMax.y - m.boxMin.y) * 0.25f;
    EXPECT_NEAR(r.bodySphereRadius, 0.025f * quarter * 1.2f, 1e-5f);
    EXPECT_GT(r.bodySphereRadius, 0.4f);
    EXPECT_LT(r.bodySphereRadius, 0.8f);
    float lastZ = 1e9f;
    for (int k = 0; k < BODY_SPHERE_COUNT; ++k) {
        D3DXVECTOR3 p = World(r.bodySphereNodes[k]);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        EXPECT_LT(p.z, lastZ) << "from the nose back";
        lastZ = p.z;
    }
    for (float radius : r.weaponSphereRadii) EXPECT_EQ(radius, 0.0f) << "no melee spheres";
}

TEST_F(MaikaSetupTest, ThePartTreeHasNoCycleAndTheChannelCoversThePart) {
    Robot& r = g_Robots[0];
    const Object3D* n = &r.partNodes[0];
    int steps = 0;
    while (n && n != &r.bodyNode && steps <= 2) n = n->parent, ++steps;
    EXPECT_EQ(n, &r.bodyNode);
    std::multiset<int> covered;
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int k = 0; k < r.channelPartCount[c]; ++k) covered.insert(r.channelFirstPart[c] + k);
    EXPECT_EQ(covered, std::multiset<int>({0}));
}

TEST_F(MaikaSetupTest, TheMeshCarriesTheMarkerColoursAndTheBoxesGiveTheShotShapes) {
    Robot& r = g_Robots[0];
    bool marker[3] = {};
    for (DWORD k = 0; k < r.partMeshes[0].materialCount; ++k) {
        const D3DCOLORVALUE& d = r.partMeshes[0].materials[k].Diffuse;
        marker[0] |= d.r == 1 && d.g == 0 && d.b == 0;
        marker[1] |= d.r == 1 && d.g == 1 && d.b == 1;
        marker[2] |= d.r == 0 && d.g == 1 && d.b == 0;
    }
    EXPECT_TRUE(marker[0] && marker[1] && marker[2]) << "all three body colours have something to replace";
    EXPECT_FLOAT_EQ(r.mainRadius, 0.2f * r.mainMeshes[0].boxMax.x);
    EXPECT_FLOAT_EQ(r.mainLength, 2 * 0.2f * r.mainMeshes[0].boxMax.z);
    EXPECT_FLOAT_EQ(r.subRadius, 0.02f * r.subMeshes[0].boxMax.x);
    EXPECT_FLOAT_EQ(r.subLength, 0.02f * r.subMeshes[0].boxMax.z);
    EXPECT_FLOAT_EQ(r.optionRadius, 0.3f * r.optionMeshes[0].boxMax.x);
    EXPECT_FLOAT_EQ(r.optionLength, r.optionRadius);
    // Sizes a player reads as a round, a missile and a drone.
    EXPECT_NEAR(r.mainRadius, 0.12f, 0.02f);
    EXPECT_NEAR(r.mainLength, 1.2f, 0.1f);
    EXPECT_NEAR(r.subRadius, 0.12f, 0.02f);
    EXPECT_NEAR(r.subLength, 0.56f, 0.05f);
    EXPECT_NEAR(r.optionRadius, 0.5f, 0.05f);
    // The options fire from the tip of their barrel, ahead of their centre.
    EXPECT_GT(r.optionMeshes[0].boxMax.z, 2.0f);
    // The emblem plate lies on top of the left wing.
    EXPECT_LT(r.emblemMeshes[0].boxMax.x, -10.0f);
    EXPECT_LT(r.emblemMeshes[0].boxMax.z, r.partMeshes[0].boxMax.z);
}

TEST_F(MaikaSetupTest, EveryMotionIsTheIdentityPoseOfTheOnePartAndATimer) {
    Robot& r = g_Robots[0];
    for (short m = 0; m < MOTIONS_PER_ROBOT; ++m) {
        EXPECT_EQ(r.motionRotations[m][0], D3DXQUATERNION(0, 0, 0, 1)) << m;
        EXPECT_EQ(r.motionPositions[m][0], D3DXVECTOR3(0, 0, 0)) << m;
        short expected = 1;
        switch (m) {
        case 5: expected = 4; break;
        case 8: case 11: expected = 8; break;
        case 6: expected = 18; break;
        case 9: case 12: case 35: case 37: expected = 20; break;
        default: break;
        }
        EXPECT_EQ(r.motionDurations[m], expected) << m;
    }
}

TEST_F(MaikaSetupTest, BattleRuleTwoTakesEveryStockAndTheOptionCap) {
    SetUpMaikaDirectly(g_Robots[0], 2, 0);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.mainStockMax, 0);
    EXPECT_EQ(r.subStockMax, 0);
    EXPECT_EQ(r.optionStockMax, 0);
    EXPECT_EQ(r.optionLiveCap, 0);
    EXPECT_EQ(r.mainStock, 0);
}

}  // namespace
