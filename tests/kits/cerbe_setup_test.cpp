// cerbe's setup on the bench's marker boxes: the layout, the tables and tuning it writes, the
// naginata spheres, the motions no table covers, and the melee-only battle rule.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/cerbe_parts.h"
#include "kits/cerbe_tables.h"
#include "game/globals.h"
#include "game/language.h"
#include "kits/kind_table.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

// Runs a kind's setup on the global robot in slot 0 and reads back the record it fills: part
// layout, node parents and scales, motion tables, weapon sizes and stocks. The fixture only starts
// the app; each test that reads a record calls setup itself, after putting in place whatever setup
// must read or overwrite. As the robot is a global, leftovers of an earlier kind are part of what
// is tested. Expected sizes are worked out from the mesh boxes, so they follow the bench's
// markers, while the tables are compared with literal numbers.
class CerbeSetupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bench.app.started()); }
    Robot& SetUpAs(short kind) {
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, kind, false);
        return r;
    }
    RobotBench bench;
};

// Compares exactly, so a rotation that was calculated and came out slightly off fails, and so does
// w = -1, although it turns nothing either.
bool Identity(const D3DXQUATERNION& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

TEST_F(CerbeSetupTest, TheMenusOfferCerbe) { EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_CERBE)); }

TEST_F(CerbeSetupTest, WritesItsLayoutJetsEmblemsAndWeaponMeshes) {
    g_Robots[0].shieldBubbleNode.mesh = &g_ShieldMeshes[0];  // as a bacc built before left it
    Robot& r = SetUpAs(ROBOT_KIND_CERBE);
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(r.partCount, 18);
    // Indexed by role. A part may serve several roles: 0 stands in three places, 7 and 11 in two
    // each.
    const short roles[PART_ROLE_COUNT] = {0, 3, 4, 5, 6, 10, 11, 11, 7, 0, 7, 0, 14, 15};
    for (int i = 0; i < PART_ROLE_COUNT; ++i) EXPECT_EQ(r.partRole[i], roles[i]) << "role " << i;
    // The four channels cover the parts without gap or overlap: 0 to 4, 5 to 9, 10 to 13 and 14 to
    // 17, together the 18 of partCount.
    const short first[4] = {0, 5, 10, 14}, count[4] = {5, 5, 4, 4};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.channelFirstPart[c], first[c]);
        EXPECT_EQ(r.channelPartCount[c], count[c]);
    }
    EXPECT_EQ(r.bladePartCount, 1);
    EXPECT_EQ(r.shieldPartCount, 0);
    // Starts at 1 because the root part has no parent part; it hangs on the body node, checked
    // next.
    for (int i = 1; i < r.partCount; ++i) EXPECT_EQ(r.partNodes[i].parent, &r.partNodes[kCerbeParts.parents[i]]) << i;
    EXPECT_EQ(r.partNodes[0].parent, &r.bodyNode);
    EXPECT_FLOAT_EQ(r.partNodes[0].scale, 0.021f);
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[3]);
    EXPECT_EQ(r.emblemCount, 2);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[5]);
    EXPECT_EQ(r.emblemNodes[1].parent, &r.partNodes[10]);
    EXPECT_EQ(r.shieldBubbleNode.mesh, nullptr);  // cerbe has no bubble, nor keeps one of the kind before
    for (Mesh* m : {&r.bladeMesh, &r.mainMeshes[0], &r.subMeshes[0], &r.optionMeshes[0], &r.optionMeshes[1],
                    &r.optionMeshes[2]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    EXPECT_FLOAT_EQ(r.bladeNode.scale, 0.025f);
    EXPECT_FLOAT_EQ(r.mainNodes[0].scale, 0.9f);
    EXPECT_FLOAT_EQ(r.subNodes[0].scale, 0.2f);
    EXPECT_FLOAT_EQ(r.optionNodes[0].scale, 0.03f);
    EXPECT_FLOAT_EQ(r.optionNodes[2].scale, 1.0f);
    // Sizes read from the meshes' boxes.
    EXPECT_FLOAT_EQ(r.mainRadius, 0.9f * r.mainMeshes[0].boxMax.x);
    // The box depth at node scale, tripled: a box reaching z = 5 would give 0.03 * 5 * 3 = 0.45.
    EXPECT_FLOAT_EQ(r.optionRadius, 0.03f * r.optionMeshes[0].boxMax.z * 3.0f);
    EXPECT_FLOAT_EQ(r.optionLength, r.optionRadius);
}

TEST_F(CerbeSetupTest, TheMiddleNaginataSpheresAreHalfAsLargeAgain) {
    Robot& r = SetUpAs(ROBOT_KIND_CERBE);
    // In the naginata's mesh units, which the spheres take at the part scale.
    const float l = r.partMeshes[CERBE_NAGINATA].boxMax.z * 1.3f * 0.021f;
    // With a zero length the radius checks below would hold for spheres of no size, so the test
    // stops here.
    ASSERT_GT(l, 0.0f);
    EXPECT_FLOAT_EQ(r.weaponSphereRadii[0], 0.25f * l);
    // The centres lie 0.5 L apart, and an outer and a middle radius add up to 0.25 L + 0.375 L =
    // 0.625 L, so neighbouring spheres overlap and leave no gap along the blade.
    EXPECT_FLOAT_EQ(r.weaponSphereRadii[1], 1.5f * r.weaponSphereRadii[0]);
    EXPECT_FLOAT_EQ(r.weaponSphereRadii[2], 1.5f * r.weaponSphereRadii[3]);
    EXPECT_FLOAT_EQ(r.weaponSphereRadii[3], r.weaponSphereRadii[0]);
    // Along the blade at -0.75 L, -0.25 L, 0.25 L and 0.75 L.
    const float along[4] = {-0.75f, -0.25f, 0.25f, 0.75f};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(r.weaponSphereNodes[s].parent, &r.partNodes[CERBE_NAGINATA]);
        D3DXVECTOR3 p;
        r.weaponSphereNodes[s].GetScaledPosition(&p);
        EXPECT_NEAR(p.z, along[s] * l, 0.01f * l) << s;
        // Setup leaves the spheres off; the attack motions switch them on.
        EXPECT_EQ(r.weaponSphereEnabled[s], 0);
    }
}

TEST_F(CerbeSetupTest, MotionsAndDurations) {
    Robot& r = SetUpAs(ROBOT_KIND_BACC);  // a kind before that poses the motions cerbe leaves
    // A half turn about x, planted in three motions that cerbe has no table for. Setup has to
    // write identity over it, or the loop below finds it.
    r.motionRotations[18][2] = D3DXQUATERNION(1, 0, 0, 0);
    r.motionRotations[33][4] = D3DXQUATERNION(1, 0, 0, 0);
    r.motionRotations[45][0] = D3DXQUATERNION(1, 0, 0, 0);
    r.Setup(true, 0, ROBOT_KIND_CERBE, false);
    // Runs to ROBOT_MAX_PARTS, past cerbe's 18 parts, so unused entries are cleared as well.
    for (short m : {17, 18, 19, 20, 31, 32, 33, 34, 42, 45, 49})
        for (int i = 0; i < ROBOT_MAX_PARTS; ++i) EXPECT_TRUE(Identity(r.motionRotations[m][i])) << m << " " << i;
    for (int i = 0; i < ROBOT_MAX_PARTS; ++i) EXPECT_EQ(r.motionRotations[5][i], r.motionRotations[6][i]) << i;
    // The stand's given rows.
    EXPECT_EQ(r.motionRotations[0][0], D3DXQUATERNION(0.0496f, 0.1443f, -0.0057f, 0.9883f));
    EXPECT_EQ(r.motionRotations[0][4], D3DXQUATERNION(-0.0094f, -0.3335f, -0.0033f, 0.9427f));
    for (int i : {8, 9, 12, 13, 18, 23}) EXPECT_TRUE(Identity(r.motionRotations[0][i])) << i;
    // Pairs of motion and duration. The last three motions have no table and must read 0, whatever
    // the kind before had there.
    const short durations[][2] = {{0, 8},  {1, 10}, {4, 8},  {5, 6},  {6, 28},  {7, 4},  {8, 20},  {9, 10},
                                  {10, 4}, {16, 7}, {21, 10}, {25, 18}, {27, 14}, {29, 20}, {30, 8}, {35, 3},
                                  {37, 0}, {39, 15}, {40, 14}, {41, 14}, {17, 0}, {31, 0}, {45, 0}};
    for (const auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    // The root overrides and the launchers pushed out in 41, scaled as every position.
    const float k = 0.021f * 50;
    // k is 1.05, so the root height of 1.07 is stored as 1.1235.
    EXPECT_NEAR(r.motionPositions[7][0].y, 1.07f * k, 1e-5f);
    EXPECT_NEAR(r.motionPositions[9][0].y, 0.86f * k, 1e-5f);
    EXPECT_NEAR(r.motionPositions[38][0].y, 0.25f * k, 1e-5f);
    EXPECT_NEAR(r.motionPositions[39][0].y, 0.67f * k, 1e-5f);
    EXPECT_NEAR(r.motionPositions[0][0].y, 1.5f * k, 1e-5f);
    EXPECT_NEAR(r.motionPositions[41][CERBE_LAUNCH_R].x, 0.1465f * k, 1e-5f);
    EXPECT_NEAR(r.motionPositions[41][CERBE_LAUNCH_L].x, -0.1465f * k, 1e-5f);
    // Motion 40 keeps the launcher at its rest offset, so the push outwards belongs to 41.
    EXPECT_NEAR(r.motionPositions[40][CERBE_LAUNCH_R].x, 0.0066f * k, 1e-5f);
}

TEST_F(CerbeSetupTest, InTheMeleeOnlyRuleTheRangedWeaponsAreGoneAndBladesFlyTwelve) {
    for (short rule : {0, 2}) {
        SCOPED_TRACE(rule);
        // Set before the setup call, which takes the stocks and the blade range from the rule.
        g_GameState.battleRule = rule;
        Robot& r = SetUpAs(ROBOT_KIND_CERBE);
        const bool melee = rule == 2;
        EXPECT_EQ(r.mainStock, melee ? 0 : 16);
        EXPECT_EQ(r.subStock, melee ? 0 : 8);
        EXPECT_EQ(r.optionStock, melee ? 0 : 4);
        EXPECT_EQ(r.optionLiveCap, melee ? 0 : 4);
        EXPECT_FLOAT_EQ(r.bladeRange, melee ? 12.0f : 20.0f);
        // The thrown blades stay in both rules; the melee-only one just shortens their range.
        EXPECT_EQ(r.hasThrownBlades, 1);
    }
}

}  // namespace
