// kaede set up from the asset tree the build generated. The tests take the steps of Robot::Setup
// around the kind's setup themselves, so that they can mark the entries kaede must leave alone
// between the clear of the kind block and the kind's setup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "kits/kaede_parts.h"
#include "kits/kaede_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

// What Robot::Setup does around a kind's setup: the reset, the heading and body nodes at the
// origin, the kind block cleared (then the sentinel in the entries kaede leaves alone), the
// kind's setup, and the gauges filled.
void SetUpKaedeDirectly(int battleRule, short sentinel, bool ranged) {
    // The callers read the result from robot 0, so a second call simply sets the same robot up
    // again in another rule or mode.
    Robot& r = g_Robots[0];
    BeginSetupByHand(r, ROBOT_KIND_KAEDE, battleRule, 0, false);
    // The mode goes in before the kit's setup, because the sword rows come out in the melee or the
    // ranged grip depending on it.
    r.rangedMode = ranged ? 1 : 0;
    // With sentinel 0 these entries look just as the clear left them. A value such as 77 shows
    // whether the kit's setup wrote to them.
    r.meleeDamage[5] = r.meleeDamage[11] = r.meleeDamage[12] = sentinel;
    r.meleeReaction[5] = r.meleeReaction[6] = sentinel;
    KitSetup(r, kKaedeKit);
    FinishSetupByHand(r);
}

namespace {

// Gives each test a kaede already set up under battle rule 0 in the melee grip. Tests that need
// another rule, mode or sentinel call SetUpKaedeDirectly again, which replaces the first setup.
class KaedeSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test touches
        // meshes without a running app.
        ASSERT_TRUE(bench.app.started());
        // Must come before the setup, which loads the meshes from this folder.
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpKaedeDirectly(0, 0, false);
    }

    RobotBench bench;  // restores the globals, the program folder among them
};

// One NaN or infinity among the sixteen elements is enough to fail, so a broken rotation is caught
// as well as a broken position.
bool Finite(const D3DXMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m.m[i][j])) return false;
    return true;
}

// The lowest world y of the boots' box corners.
float FeetY(Robot& r) {
    // Starting from infinity lets the first boot replace the value whatever its height, even below
    // the floor.
    float low = INFINITY;
    // Parts 13 and 16 hang below the calves 12 and 15.
    for (int part : {13, 16}) {
        float l, h;
        WorldSpanY(r, part, &l, &h);
        low = std::min(low, l);
    }
    return low;
}

// The motions kaede starts.
bool Uses(short m) { return m <= 40 && !(m >= 17 && m <= 20) && !(m >= 31 && m <= 34); }

// Compares the components, not the rotation they stand for: q and -q turn a body the same way but
// fail here. That is wanted, since the rows should arrive from the tables unchanged.
void ExpectQuat(const D3DXQUATERNION& q, const KitQuat& e, const char* what) {
    EXPECT_FLOAT_EQ(q.x, e.x) << what;
    EXPECT_FLOAT_EQ(q.y, e.y) << what;
    EXPECT_FLOAT_EQ(q.z, e.z) << what;
    EXPECT_FLOAT_EQ(q.w, e.w) << what;
}

TEST_F(KaedeSetupTest, EveryFileTheKitOpensLoads) {
    Robot& r = g_Robots[0];
    const KitPartTable& t = kKaedeParts;
    ASSERT_EQ(r.partCount, 17);
    // A mesh that did not load leaves a null d3dxMesh, and the message then gives its file name.
    for (int i = 0; i < t.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << t.partFiles[i];
    for (Mesh* m : {&r.emblemMeshes[0], &r.mainMeshes[0], &r.subMeshes[0]}) EXPECT_NE(m->d3dxMesh, nullptr);
    // Searches the log for the loader's whole line, so both the full path and the closing "ok."
    // have to match.
    EXPECT_NE(bench.Log().find("load(" + BuiltProgramFolder() + "mesh/kaede/kaede-lumbar.X) ... ok."),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "png/kaede.png")) << "the portrait";
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[11]) << "the emblem follows the right thigh";
    // Compares addresses: the bubble shares a global mesh and has no copy of its own.
    EXPECT_EQ(r.shieldBubbleNode.mesh, &g_ShieldMeshes[1]);
    EXPECT_FLOAT_EQ(r.shieldBubbleSize, 2.2f);
    EXPECT_EQ(r.mainNodes[0].mesh, &r.mainMeshes[0]);
    EXPECT_FLOAT_EQ(r.mainNodes[0].scale, 0.2f);
    EXPECT_FLOAT_EQ(r.subNodes[0].scale, 0.025f);
    EXPECT_EQ(r.optionMeshes[0].d3dxMesh, nullptr) << "no option mesh";
    EXPECT_EQ(r.specialMesh.d3dxMesh, nullptr) << "no special mesh";
}

TEST_F(KaedeSetupTest, FourJetsOnTheBodyAndTheCalvesTheCalfOnesAtHalfSize) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.jetCount, 4);
    // The first two entries are the full-size jets on the body, which leaves the two on the calves
    // for the smaller size. The order of the jets therefore matters.
    EXPECT_EQ(r.fullSizeJets, 2);
    const Object3D* parents[4] = {&r.partNodes[1], &r.partNodes[1], &r.partNodes[12], &r.partNodes[15]};
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(r.jetNodes[j].parent, parents[j]);
        EXPECT_EQ(r.jetNodes[j].mesh, &g_JetMeshes[0]);
        // In the parent's frame, at the table's place in the world's scale.
        D3DXVECTOR3 p;
        // Table offsets are in model units of 1/50 of the part scale's base, so they come out
        // multiplied by 0.021 * 50 = 1.05.
        r.jetNodes[j].GetScaledPosition(&p);
        const KitVec3& o = kKaedeParts.jetOffsets[j];
        EXPECT_NEAR(p.x, o.x * 1.05f, 1e-4f);
        EXPECT_NEAR(p.y, o.y * 1.05f, 1e-4f);
        EXPECT_NEAR(p.z, o.z * 1.05f, 1e-4f);
        const KitQuat& q = kKaedeParts.jetRotations[j];
        // Exact equality works because the rotation is copied from the table without arithmetic.
        EXPECT_EQ(r.jetRotations[j], D3DXQUATERNION(q.x, q.y, q.z, q.w));
    }
    // The two body jets mirror each other. Negating all of jet 1 gives (-0.1141, 0.1041, -0.0120,
    // 0.9879), the same rotation, which differs from jet 0 only in the signs of y and z.
    EXPECT_EQ(r.jetRotations[0], D3DXQUATERNION(-0.1141f, -0.1041f, 0.0120f, 0.9879f));
    EXPECT_EQ(r.jetRotations[1], D3DXQUATERNION(0.1141f, -0.1041f, 0.0120f, -0.9879f));
}

TEST_F(KaedeSetupTest, PartTreeHasNoCycleAndTheChannelsCoverEveryPart) {
    Robot& r = g_Robots[0];
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        // The step limit ends the walk if the parents form a loop. With 17 parts a sound chain
        // reaches the body node in at most 17 steps; a loop runs out of steps and a broken chain
        // ends at null, and both fail the comparison.
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= r.partCount) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i << " does not reach the body node";
    }
    // Entry 0 is a placeholder. The loop starts at 1, and the root's way to the body node is
    // covered by the walk above.
    const int parents[17] = {-1, 0, 1, 2, 2, 1, 5, 6, 1, 8, 9, 0, 11, 12, 0, 14, 15};
    for (int i = 1; i < 17; ++i) EXPECT_EQ(r.partNodes[i].parent, &r.partNodes[parents[i]]) << "part " << i;
    // A multiset keeps duplicates, so a part driven by two channels counts 2. The total of 17
    // further rules out channel entries beyond the last part.
    std::multiset<int> covered;
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int k = 0; k < r.channelPartCount[c]; ++k) covered.insert(r.channelFirstPart[c] + k);
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(covered.count(i), 1u) << "part " << i;
    EXPECT_EQ(covered.size(), 17u);
    // The roles, the second shield left alone; the right foot is the calf.
    const short roles[PART_ROLE_COUNT] = {0, 1, 2, 5, 6, 8, 9, 7, 7, 10, 7, r.partRole[PART_ROLE_SHIELD_2], 11, 12};
    // The second shield's expected value was read from the robot itself, so that entry passes
    // whatever it holds.
    for (int k = 0; k < PART_ROLE_COUNT; ++k) EXPECT_EQ(r.partRole[k], roles[k]) << k;
    EXPECT_EQ(r.bladePartCount, 2);
    EXPECT_EQ(r.shieldPartCount, 0);
}

TEST_F(KaedeSetupTest, SpheresLieAlongBothSwordsAndDownTheRightCalf) {
    Robot& r = g_Robots[0];
    EXPECT_GT(r.bodySphereRadius, 0.0f);
    // All sphere sizes derive from the sword's length in the mesh. With boxMax.z = 40, s is 60, a
    // is 30 and k is 42.
    const float s = 1.5f * r.partMeshes[KAEDE_RIGHT_SWORD_PART].boxMax.z;
    ASSERT_GT(s, 30.0f) << "a sword, not a knife";
    // Two spheres of radius a at a and 3a touch at 2a and together reach from the hilt to 4a: with
    // a = 30 they span 0 to 60 and 60 to 120. The calf's sphere, with its centre k below the
    // joint, spans 0 to 2k downwards.
    const float a = 0.5f * s, k = 0.7f * s;
    struct Row {
        int sphere;
        Object3D* parent;
        D3DXVECTOR3 centre;
        float radius;
    } rows[] = {
        {0, &r.partNodes[7], {0, 0, a}, a},       {1, &r.partNodes[7], {0, 0, 3 * a}, a},
        {2, &r.partNodes[10], {0, 0, a}, a},      {3, &r.partNodes[10], {0, 0, 3 * a}, a},
        {4, &r.partNodes[12], {0, -k, 0}, k},
    };
    // Centres and radii above are in mesh units; the part scale 0.021 brings them to world size,
    // so a radius of 30 becomes 0.63.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sphere);
        const Object3D& n = r.weaponSphereNodes[row.sphere];
        EXPECT_EQ(n.parent, row.parent);
        D3DXVECTOR3 p;
        n.GetScaledPosition(&p);
        EXPECT_NEAR(p.x, row.centre.x * 0.021f, 1e-4f);
        EXPECT_NEAR(p.y, row.centre.y * 0.021f, 1e-4f);
        EXPECT_NEAR(p.z, row.centre.z * 0.021f, 1e-4f);
        EXPECT_NEAR(r.weaponSphereRadii[row.sphere], row.radius * 0.021f, 1e-5f);
    }
}

TEST_F(KaedeSetupTest, StandsOnTheGroundAndHoldsTogetherThroughEveryMotion) {
    Robot& r = g_Robots[0];
    for (short m = 0; m <= 40; ++m) {
        // The skipped numbers have no pose of their own to hold.
        if (!Uses(m)) continue;
        SCOPED_TRACE(m);
        HoldPose(r, m);
        D3DXVECTOR3 core;
        // The root's position is the reference for the reach test below, so a lunge or a lowered
        // body does not count as a part flying off.
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXMATRIX w;
            r.partNodes[i].GetWorldMatrix(&w);
            // Fatal, because the distance check that follows means nothing once the matrix holds a
            // NaN.
            ASSERT_TRUE(Finite(w)) << "part " << i;
            // The matrices use row vectors, so the translation sits in the fourth row.
            D3DXVECTOR3 d = D3DXVECTOR3(w._41, w._42, w._43) - core;
            EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
        }
        // On the ground the soles stay at the floor, also where the root is lowered (the run, the
        // landing, the crouch before the rising slash, getting up); the air poses, the jumping
        // kick, the slash's turn, lying down and the vanish leave it.
        bool air = m == 3 || m == 21 || m == 22 || m == 25 || m == 26 || m == 30 || m == 37 || m == 38 || m == 40;
        if (!air) {
            // The tolerance depends on the pose: 0.01 for standing, 0.06 for motions 1, 2, 7 and
            // 39, and 0.12 for the other grounded ones, whose feet are posed less exactly.
            EXPECT_NEAR(FeetY(r), 0.0f, m == 0 ? 0.01f : m == 1 || m == 2 || m == 7 || m == 39 ? 0.06f : 0.12f);
        }
    }
    // The loop ended in motion 40, so the standing pose has to be put back before the height is
    // measured.
    HoldPose(r, 0);
    EXPECT_NEAR(LowestPartY(r), 0.0f, 0.03f) << "standing, nothing reaches below the soles";
    D3DXVECTOR3 head;
    r.partNodes[2].GetWorldPosition(&head);
    // Adds the top of the head's box, in world scale, to the head joint. This holds because the
    // head is upright when standing.
    EXPECT_NEAR(head.y + r.partMeshes[2].boxMax.y * 0.021f, r.height, 0.25f) << "as tall as its height";
}

TEST_F(KaedeSetupTest, DurationsAndPoseRowsAreKaede) {
    Robot& r = g_Robots[0];
    // Pairs of motion and duration. A duration of 0 does not mark an unused motion: 37 and 38 have
    // it and still carry poses.
    const short durations[][2] = {{0, 8},   {1, 6},   {2, 6},   {3, 8},   {4, 4},   {5, 6},   {6, 6},  {7, 4},
                                  {8, 14},  {9, 8},   {10, 4},  {11, 8},  {12, 7},  {13, 6},  {14, 7}, {15, 6},
                                  {16, 7},  {21, 10}, {22, 10}, {23, 16}, {24, 8},  {25, 8},  {26, 10}, {27, 4},
                                  {28, 4},  {29, 12}, {30, 4},  {35, 3},  {36, 3},  {37, 0},  {38, 0}, {39, 15},
                                  {40, 8}};
    for (auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    for (short m : {17, 18, 19, 20, 31, 32, 33, 34, 41}) {
        EXPECT_EQ(r.motionDurations[m], 0) << "never started: " << m;
        // Part 1 stands for the whole row here: a motion without a pose is left at the identity
        // rotation.
        EXPECT_EQ(r.motionRotations[m][1], D3DXQUATERNION(0, 0, 0, 1)) << "no pose: " << m;
    }

    // The quoted rows, and the tails of the rows past the parts.
    ExpectQuat(r.motionRotations[0][7], {0.5217f, -0.4648f, 0.5505f, 0.4569f}, "stand, right sword");
    ExpectQuat(r.motionRotations[0][10], {-0.5217f, -0.4648f, 0.5505f, -0.4569f}, "stand, left sword");
    // The raw table is read for row 3 because the setup replaces the sword entries of motion 3
    // with the grip of the mode, so the robot no longer holds these values.
    const KitQuat (*rows)[KIT_MAX_PARTS] = KaedePoseRows();
    ExpectQuat(D3DXQUATERNION(rows[3][7].x, rows[3][7].y, rows[3][7].z, rows[3][7].w),
               {0.5927f, 0.3851f, 0.6089f, -0.3599f}, "airborne table, right sword");
    ExpectQuat(D3DXQUATERNION(rows[3][10].x, rows[3][10].y, rows[3][10].z, rows[3][10].w),
               {-0.5927f, 0.3851f, 0.6089f, 0.3599f}, "airborne table, left sword");
    for (short m = 0; m <= 40; ++m) {
        if (!Uses(m)) continue;
        // The robot has 17 parts but a row has 24 entries, so 17 to 23 drive nothing.
        for (int i = 17; i < 24; ++i) {
            // Motions 4 and 7 end in zeros from entry 20 on, while their entries 17 to 19 are
            // identity like the rest.
            bool zero = (m == 4 || m == 7) && i >= 20;
            EXPECT_EQ(r.motionRotations[m][i], zero ? D3DXQUATERNION(0, 0, 0, 0) : D3DXQUATERNION(0, 0, 0, 1))
                << m << " row " << i;
        }
    }
    // The burst goes from 5 to 6, so equal poses mean the arms stay still at that change.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(r.motionRotations[5][i], r.motionRotations[6][i]) << "5 and 6, part " << i;
    // The both-swords throw is in 8 and 9 after the setup.
    for (int i = 0; i < 17; ++i) {
        // Index 1 is the release, held in motion 9; index 0 is the wind-up, held in motion 8.
        const KitQuat& q = KaedeThrowRows(KAEDE_THROW_BOTH)[1][i];
        EXPECT_EQ(r.motionRotations[9][i], D3DXQUATERNION(q.x, q.y, q.z, q.w)) << i;
    }
    // Offsets and root overrides, scaled to the part scale.
    const float k = 0.021f * 50;
    // The standing root height: 1.57 * 1.05 = 1.6485 in world units.
    EXPECT_NEAR(r.motionPositions[0][0].y, 1.57f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[12][2].y, 0.30f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[12][2].z, -0.04f * k, 1e-4f);
    EXPECT_NEAR(r.motionPositions[40][13].y, -0.67f * k, 1e-4f);
    EXPECT_EQ(r.motionPositions[3][20], D3DXVECTOR3(0, 0, 0));
    // Pairs of motion and root height before scaling. The motion is stored as a float and cast
    // back to an index below.
    const float roots[][2] = {{1, 1.27f}, {2, 1.27f}, {7, 0.96f},  {25, 1.8f}, {26, 1.9f},
                              {29, 1.35f}, {38, 0.25f}, {39, 0.71f}, {24, 1.57f}};
    for (auto& o : roots) {
        const D3DXVECTOR3& p = r.motionPositions[(int)o[0]][0];
        EXPECT_NEAR(p.y, o[1] * k, 1e-4f) << "motion " << o[0];
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST_F(KaedeSetupTest, TheGripFollowsTheModeInTheStandingAndReactionPosesOnly) {
    Robot& r = g_Robots[0];
    const short gripped[] = {0, 1, 2, 3, 7, 35, 36, 37, 38, 39};
    // Both hands are checked in each of these motions, since the setup has to write the grip into
    // two parts of ten rows.
    for (short m : gripped) {
        SCOPED_TRACE(m);
        ExpectQuat(r.motionRotations[m][7], kKaedeMeleeGrip[0], "melee, right");
        ExpectQuat(r.motionRotations[m][10], kKaedeMeleeGrip[1], "melee, left");
    }
    // Copied by value before the second setup, which rewrites the rows they come from.
    D3DXQUATERNION guard = r.motionRotations[4][7], combo = r.motionRotations[11][10];
    SetUpKaedeDirectly(0, 0, true);
    for (short m : gripped) {
        SCOPED_TRACE(m);
        ExpectQuat(r.motionRotations[m][7], kKaedeRangedGrip[0], "ranged, right");
        ExpectQuat(r.motionRotations[m][10], kKaedeRangedGrip[1], "ranged, left");
    }
    EXPECT_EQ(r.motionRotations[4][7], guard) << "the guard keeps its own";
    EXPECT_EQ(r.motionRotations[11][10], combo) << "the combo keeps its own";
    EXPECT_NE(r.motionRotations[5][7], r.motionRotations[0][7]) << "the fire pose keeps its own";
    // Switches the grip on a robot that is already set up, as a weapon change does in battle.
    // Motion 39 is checked because it is the last of the gripped rows.
    r.SetKaedeGripPose(false);
    ExpectQuat(r.motionRotations[39][10], kKaedeMeleeGrip[1], "back in melee");
}

TEST_F(KaedeSetupTest, IsInTheKindTableAndSetsUpThroughItInTheGripOfItsMode) {
    EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_KAEDE));
    Robot& r = g_Robots[0];
    r.team = 0;
    // Takes the full Robot::Setup instead of the steps by hand, which proves that the kind table
    // leads to the same kit.
    r.Setup(true, 0, ROBOT_KIND_KAEDE, false);
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(r.partCount, 17);
    // The body's reach from the lumbar: down to the ankle, as the right foot's role is the calf.
    EXPECT_GT(r.bodySize, 1.3f);
    EXPECT_LT(r.bodySize, 1.65f);
    EXPECT_EQ(r.optionStock, 4);
    EXPECT_EQ(r.mainStock, 30);
    EXPECT_EQ(r.subStock, 6);
    EXPECT_EQ(r.fullSizeJets, 2);
    // A new robot starts in ranged mode outside the melee-only rule, its swords in that grip.
    ASSERT_EQ(r.rangedMode, 1);
    ExpectQuat(r.motionRotations[0][7], kKaedeRangedGrip[0], "ranged, right");
    // Updates go through the table with this frame's movement.
    short actions[4] = {14, 14, 14, 14};
    uint8_t m = 0, s = 0, o = 0;
    // Action 14 on all four channels has to start motion 40, which shows that the call reached
    // kaede's own update.
    RunKindUpdate(r, actions, &m, &s, &o, FormUpdateExtra(ROBOT_KIND_KAEDE, 0, false, D3DXVECTOR3(1, 2, 3)));
    EXPECT_EQ(r.channelMotion[0], 40);
}

TEST_F(KaedeSetupTest, UnusedMeleeEntriesKeepWhatTheyHeld) {
    // The value 77 differs from what the clear leaves, so an entry that the kit's setup wrote,
    // even with 0, would show.
    SetUpKaedeDirectly(0, 77, false);
    Robot& r = g_Robots[0];
    for (int i : {5, 11, 12}) EXPECT_EQ(r.meleeDamage[i], 77) << i;
    for (int i : {5, 6}) EXPECT_EQ(r.meleeReaction[i], 77) << i;
}

TEST_F(KaedeSetupTest, BattleRuleTwoEmptiesTheStocksButKeepsTheVanishes) {
    SetUpKaedeDirectly(2, 0, false);
    Robot& r = g_Robots[0];
    // The maximum has to be 0 too, or a reload could fill the stock again.
    EXPECT_EQ(r.mainStockMax, 0);
    EXPECT_EQ(r.subStockMax, 0);
    EXPECT_EQ(r.mainStock, 0);
    EXPECT_EQ(r.subStock, 0);
    EXPECT_EQ(r.optionStockMax, 4);
    EXPECT_EQ(r.optionStock, 4);
}

// The throw tables by the direction held, as the weapon launches from the swords.
TEST(KaedeThrowTables, TheDirectionHeldPicksBothTheRightOrTheLeftSword) {
    // Indexed by direction: 0 throws with both swords, 1 and 6 to 8 with the left, 2 to 5 with the
    // right.
    const short expected[9] = {KAEDE_THROW_BOTH, KAEDE_THROW_LEFT,  KAEDE_THROW_RIGHT, KAEDE_THROW_RIGHT, KAEDE_THROW_RIGHT,
                               KAEDE_THROW_RIGHT, KAEDE_THROW_LEFT, KAEDE_THROW_LEFT,  KAEDE_THROW_LEFT};
    for (short d = 0; d < 9; ++d) EXPECT_EQ(KaedeThrowForDirection(d), expected[d]) << d;
    // The three tables differ: each throws with its own arms.
    auto same = [](const KitQuat* a, const KitQuat* b) {
        // One differing component in any row makes two tables different, so this shows they are
        // not copies, not how far apart they are.
        for (int i = 0; i < KIT_MAX_PARTS; ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w) return false;
        return true;
    };
    // Runs over the wind-up (0) and the release (1).
    for (int release = 0; release < 2; ++release) {
        EXPECT_FALSE(same(KaedeThrowRows(KAEDE_THROW_BOTH)[release], KaedeThrowRows(KAEDE_THROW_RIGHT)[release]));
        EXPECT_FALSE(same(KaedeThrowRows(KAEDE_THROW_RIGHT)[release], KaedeThrowRows(KAEDE_THROW_LEFT)[release]));
    }
}

// Pictures of the model, rendered as the portraits are, holding the kit's poses.
TEST(KaedePictures, StandingFiringAndStrikingAreDrawnToTheRobotsFolder) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel("kaede");
    ASSERT_NE(model, nullptr);
    std::vector<assetgen::MeshBuilder> parts = assetgen::BuildRobotParts(*model);
    const KitQuat (*rows)[KIT_MAX_PARTS] = KaedePoseRows();
    // Turns a motion number into its row in the packed table, where the groups follow one another
    // without gaps. If the first group held motions 0 to 16 and the next began at 21, motion 21
    // would be row 17. A motion outside the groups falls back to row 0.
    auto rowOf = [](short motion) {
        int row = 0;
        for (const KitPoseGroup& g : kKaedePoseGroups) {
            if (motion >= g.first && motion < g.first + g.count) return row + (motion - g.first);
            row += g.count;
        }
        return 0;
    };
    // One picture file with four panels; panel v shows motions[v] from eyes[v].
    struct Sheet {
        const char* file;
        short motions[4];
    } sheets[] = {{"kaede-standing.png", {0, 0, 1, 3}},
                  {"kaede-firing.png", {5, 8, 9, 4}},
                  {"kaede-striking.png", {11, 12, 14, 16}},
                  {"kaede-second-chain.png", {24, 26, 28, 30}}};
    // Forward is +z, so the last eye looks from behind and the others from the front or the side.
    const assetgen::Vec3 eyes[4] = {{2.6f, 1.8f, 3.3f}, {3.6f, 1.4f, 0.0f}, {-2.6f, 1.8f, 3.3f}, {-2.4f, 2.0f, -3.4f}};
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::filesystem::create_directories(std::string(cwd) + "/robots");
    for (const Sheet& s : sheets) {
        assetgen::Image sheet(640, 480);
        for (int v = 0; v < 4; ++v) {
            assetgen::RobotView view;
            view.eye = eyes[v];
            view.target = {0, 1.1f, 0};
            view.fovY = 0.75f;
            view.background = assetgen::Rgba(90, 110, 140);
            // Rendered at the full sheet size and halved afterwards, which smooths the edges.
            assetgen::Image shot = assetgen::RenderRobot(kKaedeParts, parts, rows[rowOf(s.motions[v])], 640, 480, view);
            // Counts the pixels that differ from the background. At least 640 * 480 / 50 = 6144
            // must, so an empty or badly aimed picture fails.
            size_t covered = 0;
            for (int y = 0; y < shot.Height(); ++y)
                for (int x = 0; x < shot.Width(); ++x) covered += !(shot.At(x, y) == view.background);
            EXPECT_GT(covered, size_t(640 * 480 / 50)) << s.file << " panel " << v;
            // Places the panels two by two: panel 3 goes to column 1, row 1, at (320, 240).
            sheet.Draw(shot.Downsample(2), (v % 2) * 320, (v / 2) * 240);
        }
        WriteFileBytes(std::string(cwd) + "/robots/" + s.file, assetgen::EncodePng(sheet));
    }
}

}  // namespace
