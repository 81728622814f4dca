// joker as the game loads it from the generated tree: the layout, tables and tuning its setup
// writes, a consistent record standing on the ground with its parts joined, the bounding boxes
// meaning what the setup and the weapons read, the melee-only rule, and pictures of it standing,
// firing and striking in tests/robots/ of the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "kits/joker_parts.h"
#include "kits/joker_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "robot/robot.h"
#include "tests/kits/joker_test_setup.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/support/robot_pictures.h"
#include "tests/support/test_support.h"

namespace {

typedef RobotPanel Panel;

// Exact on purpose: it is used on table slots that must hold identity itself. The opposite sign, w
// = -1, is the same rotation but fails here.
bool Identity(const D3DXQUATERNION& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

// Compares component by component, so a quaternion and its negative count as different although
// they turn alike.
bool Near(const D3DXQUATERNION& q, const KitQuat& k) {
    return std::fabs(q.x - k.x) < 1e-6f && std::fabs(q.y - k.y) < 1e-6f && std::fabs(q.z - k.z) < 1e-6f &&
           std::fabs(q.w - k.w) < 1e-6f;
}

// Far enough back for a robot six high with its sword raised.
const D3DXVECTOR3 kFrontLeft(-8.0f, 6.0f, 11.0f), kSide(13.5f, 4.4f, 0), kBackRight(8.0f, 6.5f, -11.0f),
    kFront(0, 4.6f, 13.5f), kAt(0, 3.6f, 0);

class JokerSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.SetUp(ROBOT_KIND_JOKER));
    }
    // Sets up the same robot once more, so a test can change g_GameState.battleRule and see what
    // the setup makes of it.
    Robot& Again() {
        SetUpJoker(*robot);
        return *robot;
    }
    float DrawSheet(const Panel (&panels)[4], const std::string& file) { return bench.DrawSheet(panels, file); }

    RobotPictureBench bench;
    // These references give the tests short names for members of the bench. Members are
    // initialised in the order they are declared, so the bench has to stay above them.
    std::unique_ptr<Robot>& robot = bench.robot;
    const std::string& here = bench.here;
};

TEST_F(JokerSetupTest, TheMenusOfferJoker) { EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_JOKER)); }

TEST_F(JokerSetupTest, WritesItsLayoutJetsBubbleEmblemAndWeaponMeshes) {
    Robot& r = *robot;
    const KitPartTable& t = kJokerParts;
    EXPECT_EQ(r.partCount, 17);
    const short roles[PART_ROLE_COUNT] = {0, 1, 2, 8, 9, 10, 11, 12, 12, 0, 0, 0, 13, 14};
    for (int i = 0; i < PART_ROLE_COUNT; ++i) EXPECT_EQ(r.partRole[i], roles[i]) << "role " << i;
    // The four channels follow one another without gap or overlap: parts 0 to 7, 8 and 9, 10 to
    // 12, and 13 to 16, which adds up to the 17 parts.
    const short first[4] = {0, 8, 10, 13}, count[4] = {8, 2, 3, 4};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.channelFirstPart[c], first[c]);
        EXPECT_EQ(r.channelPartCount[c], count[c]);
    }
    EXPECT_EQ(r.bladePartCount, 1);
    EXPECT_EQ(r.shieldPartCount, 0);
    EXPECT_EQ(r.partNodes[0].parent, &r.bodyNode);
    // Starts at 1 because part 0 hangs from the body node, which has no index among the parts.
    for (int i = 1; i < r.partCount; ++i) EXPECT_EQ(r.partNodes[i].parent, &r.partNodes[t.parents[i]]) << i;
    EXPECT_FLOAT_EQ(r.partNodes[0].scale, 0.06f);
    for (int i = 0; i < r.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << t.partFiles[i];
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[JOKER_BODY]) << j;
        // Both jets use one shared global mesh, so the robot does not hold a copy for each.
        EXPECT_EQ(r.jetNodes[j].mesh, &g_JetMeshes[0]) << j;
    }
    EXPECT_EQ(r.jetRotations[0], D3DXQUATERNION(-0.1141f, -0.1041f, 0.012f, 0.9879f));
    // This is the first jet's turn mirrored left to right. A quaternion and its negative are the
    // same rotation, so negating all four numbers gives (-0.1141, 0.1041, -0.012, 0.9879), which
    // differs from the first only in the signs of y and z.
    EXPECT_EQ(r.jetRotations[1], D3DXQUATERNION(0.1141f, -0.1041f, 0.012f, -0.9879f));
    EXPECT_EQ(r.shieldBubbleNode.mesh, &g_ShieldMeshes[0]);
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[JOKER_ARM_R]);
    EXPECT_NE(r.emblemMeshes[0].d3dxMesh, nullptr);
    for (Mesh* m : {&r.mainMeshes[0], &r.mainMeshes[1], &r.subMeshes[0], &r.optionMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    EXPECT_FLOAT_EQ(r.mainNodes[0].scale, 1.0f);
    EXPECT_FLOAT_EQ(r.mainNodes[1].scale, 1.0f);
    // The thrown dagger and sword carry the parts' scale of 0.06, so they keep their size when
    // they leave the hand; the main weapon's nodes stay at 1.
    EXPECT_FLOAT_EQ(r.subNodes[0].scale, 0.06f);
    EXPECT_FLOAT_EQ(r.optionNodes[0].scale, 0.06f);
    // The thrown dagger and sword are the parts' own meshes.
    EXPECT_EQ(r.subMeshes[0].boxMax, r.partMeshes[JOKER_FIRST_DAGGER].boxMax);
    // Equal boxes stand in for equal meshes here, since the two are loaded into separate Mesh
    // objects.
    EXPECT_EQ(r.optionMeshes[0].boxMax, r.partMeshes[JOKER_SWORD].boxMax);
}

TEST_F(JokerSetupTest, TheEntriesJokerNeverUsesKeepWhatTheyHeld) {
    Robot& r = *robot;
    // Three different values, so an entry copied over another would show as well as one
    // overwritten.
    r.meleeDamage[5] = 77;
    r.meleeDamage[12] = 78;
    r.meleeReaction[6] = 5;
    // Without the kind block's clearing, as a kind's setup alone.
    KitSetup(r, kJokerKit);
    EXPECT_EQ(r.meleeDamage[5], 77);
    EXPECT_EQ(r.meleeDamage[12], 78);
    EXPECT_EQ(r.meleeReaction[6], 5);
    EXPECT_EQ(r.meleeDamage[11], 0);
}

TEST_F(JokerSetupTest, TwoSpheresAlongTheSword) {
    Robot& r = *robot;
    // A quarter of 1.4 times the sword's reach serves as the radius of both spheres. The second
    // centre is drawn back by 30. With a reach of 80 the radius is 28 and the centres are 28 and
    // 54, so the far sphere ends at 82.
    const float l = r.partMeshes[JOKER_SWORD].boxMax.z * 1.4f * 0.25f;
    ASSERT_GT(l, 20.0f);
    const float centres[2] = {l, 3 * l - 30};
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(r.weaponSphereNodes[s].parent, &r.partNodes[JOKER_SWORD]) << s;
        D3DXVECTOR3 p;
        r.weaponSphereNodes[s].GetScaledPosition(&p);
        EXPECT_NEAR(p.z, centres[s] * 0.06f, 1e-3f) << s;
        EXPECT_NEAR(p.x, 0, 1e-5f);
        EXPECT_FLOAT_EQ(r.weaponSphereRadii[s], l * 0.06f) << s;
        // The setup places the spheres but leaves them off; they would otherwise hit from the
        // first frame on.
        EXPECT_EQ(r.weaponSphereEnabled[s], 0);
    }
    // Both on the blade: the second ends near the point.
    EXPECT_LT(centres[1] + l, r.partMeshes[JOKER_SWORD].boxMax.z * 1.15f);
    // Together with the line above this keeps the far end between 0.9 and 1.15 of the blade. That
    // end is 1.4 times the reach less 30, so the two bounds hold for reaches between 60 and 120
    // units.
    EXPECT_GT(centres[1] + l, r.partMeshes[JOKER_SWORD].boxMax.z * 0.9f);
    // A radius of zero marks the spheres that this kind does not place.
    for (int s = 2; s < WEAPON_SPHERE_COUNT; ++s) EXPECT_EQ(r.weaponSphereRadii[s], 0.0f) << s;
}

TEST_F(JokerSetupTest, MotionsDurationsAndPositions) {
    Robot& r = *robot;
    // Rows that no pose group fills have to stay at identity for all part slots, not just for the
    // 17 parts in use.
    for (short m : {17, 18, 19, 20, 31, 32, 33, 34, 42, 45, 49})
        for (int i = 0; i < ROBOT_MAX_PARTS; ++i) EXPECT_TRUE(Identity(r.motionRotations[m][i])) << m << " " << i;
    // In rows that are filled, the slots from 17 up belong to no part and must keep identity.
    for (short m : {0, 5, 8, 12, 24, 28, 41})
        for (int i = 17; i < ROBOT_MAX_PARTS; ++i) EXPECT_TRUE(Identity(r.motionRotations[m][i])) << m << " " << i;
    // The melee-mode volley looks like the ranged one.
    for (int i = 0; i < ROBOT_MAX_PARTS; ++i) {
        // Motions 29 and 30 repeat 8 and 9 in rotation, and in duration further down. A change to
        // one pair has to be made to the other as well.
        EXPECT_EQ(r.motionRotations[29][i], r.motionRotations[8][i]) << i;
        EXPECT_EQ(r.motionRotations[30][i], r.motionRotations[9][i]) << i;
        EXPECT_EQ(r.motionPositions[29][i], r.motionPositions[8][i]) << i;
    }
    EXPECT_EQ(r.motionDurations[29], r.motionDurations[8]);
    EXPECT_EQ(r.motionDurations[30], r.motionDurations[9]);
    // The rows the design gives.
    EXPECT_TRUE(Near(r.motionRotations[0][JOKER_FIRST_DAGGER], {0.558f, -0.236f, 0.434f, 0.667f}));
    EXPECT_TRUE(Near(r.motionRotations[8][JOKER_FIRST_DAGGER], {0, 0.125f, 0, 0.992f}));
    EXPECT_TRUE(Near(r.motionRotations[41][JOKER_SWORD], {0.565f, 0, 0, 0.825f}));
    // The five daggers of the stand tilt five ways.
    for (int a = 0; a < JOKER_DAGGER_COUNT; ++a)
        for (int b = a + 1; b < JOKER_DAGGER_COUNT; ++b)
            EXPECT_NE(r.motionRotations[0][JOKER_FIRST_DAGGER + a], r.motionRotations[0][JOKER_FIRST_DAGGER + b])
                << a << " " << b;
    // Pairs of motion and duration in frames. Motions 37 and 38 have a duration of 0 although 38
    // holds a pose, while 17, 31 and 45 are 0 because their rows are empty.
    const short durations[][2] = {{0, 8},   {1, 16},  {2, 16},  {3, 10},  {4, 8},   {5, 20},  {6, 6},
                                  {7, 8},   {8, 20},  {9, 8},   {10, 4},  {11, 10}, {16, 10}, {21, 12},
                                  {22, 12}, {23, 18}, {24, 10}, {25, 12}, {26, 10}, {27, 14}, {28, 10},
                                  {29, 20}, {30, 8},  {35, 4},  {36, 4},  {37, 0},  {38, 0},  {39, 15},
                                  {40, 24}, {41, 10}, {17, 0},  {31, 0},  {45, 0}};
    for (const auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    // Scaled by 0.06 x 50.
    const float k = 3.0f;
    // The body offset 1.69 in the table becomes 1.69 x 3 = 5.07 in the world.
    EXPECT_NEAR(r.motionPositions[0][0].y, 1.69f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[7][0].y, 0.97f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[38][0].y, 0.27f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[39][0].y, 0.93f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[40][0].y, 1.69f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[12][JOKER_SWORD].y, -0.38f * k, 1e-4f);
    for (int d = 0; d < JOKER_DAGGER_COUNT; ++d) {
        const short p = JOKER_FIRST_DAGGER + d;
        for (short m : {8, 29}) {
            // In the volley all five daggers rise to one height, 1.2 x 3 = 3.6 above their parent,
            // while x stays at each dagger's own offset and keeps them spread.
            EXPECT_NEAR(r.motionPositions[m][p].y, 1.2f * k, 1e-4f) << m << " " << d;
            EXPECT_NEAR(r.motionPositions[m][p].x, kJokerParts.partOffsets[p].x * k, 1e-4f);
        }
        // Motion 9 takes the daggers back to their own heights, so the lift of motion 8 must not
        // carry over into it.
        EXPECT_NEAR(r.motionPositions[9][p].y, kJokerParts.partOffsets[p].y * k, 1e-4f) << d;
    }
    EXPECT_NEAR(r.motionPositions[8][0].y, 1.69f * k, 1e-4f);
}

TEST_F(JokerSetupTest, TheMeleeOnlyRuleLeavesNoStockNorOptionCap) {
    for (short rule : {0, 2}) {
        SCOPED_TRACE(rule);
        g_GameState.battleRule = rule;
        // The rule is written before this call because the setup reads it while filling the
        // stocks. Rule 2 comes second, so the stocks left by rule 0 have to be brought down to
        // zero.
        Robot& r = Again();
        const bool melee = rule == 2;
        EXPECT_EQ(r.mainStock, melee ? 0 : 56);
        EXPECT_EQ(r.subStock, melee ? 0 : 25);
        EXPECT_EQ(r.optionStock, melee ? 0 : 4);
        // The option cap is 0 and the sub cap 5 under both rules, so only the stocks tell them
        // apart.
        EXPECT_EQ(r.optionLiveCap, 0);
        EXPECT_EQ(r.subLiveCap, 5);
        EXPECT_EQ(r.meleeDamage[7], 250);
    }
}

TEST_F(JokerSetupTest, AConsistentRecordWithItsPartsJoined) {
    Robot& r = *robot;
    ExpectSoundPartTree(r);
    ExpectPartsJoined(r, kJokerParts);
    EXPECT_GT(r.bodySphereRadius, 0.9f);
    // What the setup and the weapons read of the boxes: the head above its joint, the boot's sole
    // at the ground below the heading node, a sword reaching forward from the grip, daggers
    // pointing forward from theirs.
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_HEAD]].boxMax.y, 8.0f);
    // Adds up the joints from the body down through parts 13 and 14, in mesh units. The foot's box
    // bottom is negative and should cancel the sum, which puts the sole at the level of the
    // heading node.
    float legs = 0;
    for (int p : {0, 13, 14}) legs += kJokerParts.partOffsets[p].y * 50;
    // The tolerance of 0.6 is in mesh units, which is 0.6 x 0.06 = 0.036 in the world.
    EXPECT_NEAR(legs + r.partMeshes[r.partRole[PART_ROLE_RIGHT_FOOT]].boxMin.y, 0.0f, 0.6f);
    EXPECT_GT(r.partMeshes[JOKER_SWORD].boxMax.z, 60.0f);
    // The box also reaches behind the grip, so the origin lies within the sword and not at its
    // end.
    EXPECT_LT(r.partMeshes[JOKER_SWORD].boxMin.z, 0.0f);
    EXPECT_GT(r.partMeshes[JOKER_FIRST_DAGGER].boxMax.z, 15.0f);
    EXPECT_GT(r.emblemMeshes[0].boxMin.x, 5.0f);  // out on the right pauldron
}

TEST_F(JokerSetupTest, StandsFiresAndStrikesOnTheFloor) {
    Robot& r = *robot;
    HoldPose(r, 0);
    float low, high;
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(low, 0.0f, 0.06f) << "the stand's feet on the ground";
    EXPECT_GT(high, 5.6f);
    EXPECT_LT(high, 9.0f);  // the sword's point above the horns
    for (short m : {1, 2, 4, 5, 6, 7, 8, 9, 12, 14, 16, 24, 26, 28, 39, 40, 41}) {
        SCOPED_TRACE(m);
        HoldPose(r, m);
        RobotSpanY(r, &low, &high);
        // These poses may sink up to 0.45 or float up to 0.6, much looser than the stand's 0.06,
        // because a stride or lunge tilts the boots. Motions missing from the list are not held to
        // the floor here.
        EXPECT_GT(low, -0.45f);
        EXPECT_LT(low, 0.6f);
    }
    // The volley gathers the daggers above the head.
    HoldPose(r, 8);
    D3DXVECTOR3 dagger, head;
    r.partNodes[JOKER_FIRST_DAGGER].GetWorldPosition(&dagger);
    r.partNodes[r.partRole[PART_ROLE_HEAD]].GetWorldPosition(&head);
    // Compares the joints' origins in the world and not the boxes, so the dagger's grip itself is
    // above the head's joint.
    EXPECT_GT(dagger.y, head.y);

    // Each panel gives the eye, the point looked at and the motion held. This sheet keeps motion 0
    // and walks round the robot, while the later ones change the motion too.
    const Panel standing[4] = {{kFrontLeft, kAt, 0}, {kSide, kAt, 0}, {kBackRight, kAt, 0}, {kFront, kAt, 0}};
    EXPECT_GT(DrawSheet(standing, "joker-standing.png"), 0.03f) << "the robot hardly shows";
    const Panel firing[4] = {{kFrontLeft, kAt, 5}, {kSide, kAt, 6}, {kFrontLeft, kAt, 8}, {kFrontLeft, kAt, 9}};
    EXPECT_GT(DrawSheet(firing, "joker-firing.png"), 0.03f);
    const Panel striking[4] = {{kFrontLeft, kAt, 11}, {kSide, kAt, 12}, {kFrontLeft, kAt, 14}, {kSide, kAt, 16}};
    EXPECT_GT(DrawSheet(striking, "joker-striking.png"), 0.03f);
    const Panel chain[4] = {{kFrontLeft, kAt, 24}, {kFrontLeft, kAt, 26}, {kSide, kAt, 28}, {kSide, kAt, 41}};
    EXPECT_GT(DrawSheet(chain, "joker-second-chain-and-special.png"), 0.03f);
    const Panel others[4] = {{kFrontLeft, kAt, 1}, {kFrontLeft, kAt, 4}, {kSide, kAt, 7}, {kFrontLeft, kAt, 38}};
    // The bound is 0.01 here and 0.03 on the other sheets. In motion 38 the body lies at 0.27 x 3
    // = 0.81, far below the 5.07 of the stand, so much less of the robot rises into the picture.
    EXPECT_GT(DrawSheet(others, "joker-walk-guard-land-down.png"), 0.01f);
}

TEST_F(JokerSetupTest, ThePortraitIsRenderedFromTheModel) {
    // A tall narrow giant: it fills less of the wide frame than the others do.
    bench.ExpectPortraitFromModel("joker", 14);
}

}  // namespace
