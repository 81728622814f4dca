// zeph set up from the asset tree the build generated. The tests take the steps of Robot::Setup
// around the kind's setup themselves, so that they can mark the entries zeph must leave alone
// between the clear of the kind block and the kind's setup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "game/game_state.h"
#include "game/language.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/zeph_parts.h"
#include "kits/zeph_tables.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

// What Robot::Setup does around a kind's setup: the reset, the heading and body nodes at the
// origin, the kind block cleared (then the sentinel in the entries zeph leaves alone), the kind's
// setup, and the gauges filled.
void SetUpZephDirectly(int battleRule, short sentinel) {
    Robot& r = g_Robots[0];
    BeginSetupByHand(r, ROBOT_KIND_ZEPH, battleRule, 0, true);
    // The marks go in after the clear and before the kind's setup, because a mark written earlier
    // would be wiped. Two of the three fields are compared as floats later, and a short such as 77
    // converts to float exactly.
    r.meleeDamage[5] = sentinel;
    r.optionLength = sentinel;
    r.explosionScale[ATTACK_SLOT_MAIN] = sentinel;
    KitSetup(r, kZephKit);
    FinishSetupByHand(r);
}

namespace {

// Each test starts from a zeph set up afresh in slot 0 under battle rule 0 with a zero sentinel. A
// test that needs another rule or sentinel runs the setup again over the same slot.
class ZephSetupTest : public ::testing::Test {
protected:
    // The program folder has to point at the built tree before the setup runs, because the setup
    // opens its mesh files from there. The assertion stops the test early if the bench's app did
    // not start.
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpZephDirectly(0, 0);
    }

    RobotBench bench;  // restores the globals, the program folder among them
};

// Both NaN and infinity count as failures, and one bad element out of the sixteen is enough to
// reject the matrix.
bool Finite(const D3DXMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m.m[i][j])) return false;
    return true;
}

// The lower of the two feet decides, so a pose with one foot raised still counts as standing.
// Starting from infinity makes the first foot's low point replace it without a special case.
float FeetY(Robot& r) {
    float low = INFINITY;
    for (int part : {14, 16}) {
        float l, h;
        WorldSpanY(r, part, &l, &h);
        low = std::min(low, l);
    }
    return low;
}

D3DXVECTOR3 Vec(const KitVec3& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

// The motions zeph starts.
bool Uses(short m) { return m <= 40 && m != 19 && m != 20; }

TEST_F(ZephSetupTest, EveryFileTheKitOpensLoadsAndHangsWhereItShould) {
    Robot& r = g_Robots[0];
    const KitPartTable& t = kZephParts;
    ASSERT_EQ(r.partCount, 17);
    // A mesh that failed to load leaves a null pointer, and the message then names the file. The
    // expectation does not stop the loop, so one run reports every missing part.
    for (int i = 0; i < t.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << t.partFiles[i];
    for (Mesh* m : {&r.emblemMeshes[0], &r.mainMeshes[0], &r.mainMeshes[1], &r.subMeshes[0], &r.subMeshes[1]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    // The mixed ".X" names resolve to the generated files.
    EXPECT_NE(bench.Log().find("load(" + BuiltProgramFolder() + "mesh/zeph/zeph-wing.X) ... ok."), std::string::npos);
    EXPECT_EQ(r.specialMesh.d3dxMesh, nullptr) << "no special mesh";
    EXPECT_EQ(r.bladeMesh.d3dxMesh, nullptr) << "no thrown blades";
    EXPECT_EQ(r.optionMeshes[0].d3dxMesh, nullptr) << "no option weapon";
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[ZEPH_SHIELD_PART]);
    EXPECT_FLOAT_EQ(r.emblemNodes[0].scale, 1.0f);
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[ZEPH_BODY_PART]) << "jets on the body";
    // The second jet's quaternion is the first with all four signs turned, which is the same
    // rotation, about -73 degrees around X. The comparison goes component by component, so the
    // signs still have to match the table.
    EXPECT_EQ(r.jetRotations[0], D3DXQUATERNION(-0.5972f, 0, 0, 0.8021f));
    EXPECT_EQ(r.jetRotations[1], D3DXQUATERNION(0.5972f, 0, 0, -0.8021f));
    D3DXVECTOR3 jet;
    r.jetNodes[1].GetScaledPosition(&jet);
    EXPECT_NEAR(jet.x, -0.34f, 1e-4f);
    EXPECT_NEAR(jet.z, -0.26f, 1e-4f);
    // The weapon nodes at the scales the shots are drawn with.
    EXPECT_FLOAT_EQ(r.mainNodes[0].scale, 1.0f);
    EXPECT_FLOAT_EQ(r.mainNodes[1].scale, 1.0f);
    EXPECT_FLOAT_EQ(r.subNodes[0].scale, 0.02f);
    EXPECT_FLOAT_EQ(r.subNodes[1].scale, 0.5f);
    EXPECT_EQ(r.shieldBubbleSize, 0.0f) << "no bubble shield";
}

TEST_F(ZephSetupTest, PartTreeHasNoCycleTheChannelsCoverEveryPartAndThePartsJoin) {
    Robot& r = g_Robots[0];
    ExpectSoundPartTree(r);
    ExpectPartsJoined(r, kZephParts);
    // The channels take consecutive runs of parts: 0 to 6, 7 to 9, 10 to 12 and 13 to 16. Each
    // first part is the previous first plus its count, and 13 + 4 gives the 17 parts, so no part
    // is left out or driven twice.
    const short firsts[4] = {0, 7, 10, 13}, counts[4] = {7, 3, 3, 4};
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        EXPECT_EQ(r.channelFirstPart[c], firsts[c]);
        EXPECT_EQ(r.channelPartCount[c], counts[c]);
    }
    // The wing and the horn move with the torso; the horn rides on the wing.
    EXPECT_EQ(r.partNodes[ZEPH_HORN_PART].parent, &r.partNodes[ZEPH_WING_PART]);
    EXPECT_EQ(r.partNodes[ZEPH_WING_PART].parent, &r.partNodes[ZEPH_BODY_PART]);
    EXPECT_EQ(r.partNodes[ZEPH_GUN_PART].parent, &r.partNodes[8]);
    EXPECT_EQ(r.partNodes[ZEPH_SHIELD_PART].parent, &r.partNodes[11]);
    // The entries for the second blade and the second shield are taken from the robot itself, so
    // they match whatever they hold. zeph has one blade part and one shield part, as the two
    // counts below check.
    const short roles[PART_ROLE_COUNT] = {0, 3, 4, 7, 8, 10, 11, 9, 9, r.partRole[PART_ROLE_BLADE_2], 12,
                                          r.partRole[PART_ROLE_SHIELD_2], 13, 14};
    for (int k = 0; k < PART_ROLE_COUNT; ++k) EXPECT_EQ(r.partRole[k], roles[k]) << k;
    EXPECT_EQ(r.bladePartCount, 1);
    EXPECT_EQ(r.shieldPartCount, 1);
}

TEST_F(ZephSetupTest, TwoSpheresCoverTheGunAndOneSitsOnTheWing) {
    Robot& r = g_Robots[0];
    EXPECT_GT(r.bodySphereRadius, 0.0f);
    // A quarter of the gun's length is the radius of both gun spheres. For a gun 40 units long g
    // is 10, so centres at 10 and 30 cover 0 to 40 with the spheres touching at 20.
    const float g = r.partMeshes[ZEPH_GUN_PART].boxMax.z / 4;
    const float w = 0.6f * r.partMeshes[ZEPH_WING_PART].boxMax.x;
    EXPECT_GT(g, 6.0f) << "a rifle, not a pistol";
    EXPECT_GT(w, 10.0f) << "the wing pack spreads wide";
    struct Row {
        int sphere;
        Object3D* parent;
        D3DXVECTOR3 centre;
        float radius;
    } rows[] = {
        {0, &r.partNodes[ZEPH_GUN_PART], {0, 0, g}, g},
        {1, &r.partNodes[ZEPH_GUN_PART], {0, 0, 3 * g}, g},
        {2, &r.partNodes[ZEPH_WING_PART], {0, 0.5f * w - 15, -10}, w},
    };
    // The rows are in mesh units and the nodes in world units, hence the factor 0.02. With g at 10
    // the second gun sphere sits 0.6 along the gun with a radius of 0.2.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sphere);
        const Object3D& n = r.weaponSphereNodes[row.sphere];
        EXPECT_EQ(n.parent, row.parent);
        D3DXVECTOR3 p;
        n.GetScaledPosition(&p);
        EXPECT_NEAR(p.x, row.centre.x * 0.02f, 1e-4f);
        EXPECT_NEAR(p.y, row.centre.y * 0.02f, 1e-4f);
        EXPECT_NEAR(p.z, row.centre.z * 0.02f, 1e-4f);
        EXPECT_NEAR(r.weaponSphereRadii[row.sphere], row.radius * 0.02f, 1e-5f);
    }
}

TEST_F(ZephSetupTest, StandsOnTheGroundAndHoldsTogetherThroughEveryMotion) {
    Robot& r = g_Robots[0];
    // The table leaves these two durations at zero, so a length has to be put in before their
    // poses are held below.
    r.motionDurations[37] = r.motionDurations[38] = 10;  // set at hit time
    for (short m = 0; m < MOTIONS_PER_ROBOT; ++m) {
        // Motions 41 and 42 are taken along although zeph does not start them. Their rows are zero
        // quaternions, and the matrices built from them must still be finite.
        if (!Uses(m) && m != 41 && m != 42) continue;
        SCOPED_TRACE(m);
        HoldPose(r, m);
        D3DXVECTOR3 core;
        // The root part's position is the reference for the distance check: no part may drift
        // further from it than the robot is tall, which would show a part torn off its parent.
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXMATRIX world;
            r.partNodes[i].GetWorldMatrix(&world);
            ASSERT_TRUE(Finite(world)) << "part " << i;
            if (m == 32 || m == 33) continue;  // the wing is flung up from the back
            D3DXVECTOR3 d = D3DXVECTOR3(world._41, world._42, world._43) - core;
            EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
        }
        // On the ground the feet stay on the floor; the air poses, the falls and the flight leave it.
        if (m != 3 && m != 21 && m != 22 && m != 37 && m != 38 && m != 40 && m != 41 && m != 42) {
            // The tolerance depends on the motion: 0.01 for the stand, 0.1 for motions 1 and 2,
            // and 0.25 for the other ground poses, whose bent legs fit the floor less closely.
            EXPECT_NEAR(FeetY(r), 0.0f, m == 0 ? 0.01f : m == 1 || m == 2 ? 0.1f : 0.25f);
        }
    }
    HoldPose(r, 0);
    // This looks at the parts in general and not just the feet, so a gun or wing tip hanging below
    // the soles fails here even when the feet are right.
    EXPECT_NEAR(LowestPartY(r), 0.0f, 0.03f) << "standing, nothing reaches below the soles";
    D3DXVECTOR3 head;
    r.partNodes[4].GetWorldPosition(&head);
    // The top of the head is its node's height plus the mesh's upper bound in world units. A bound
    // of 10 units would add 0.2. The head's own tilt is left out, which the tolerance allows for.
    EXPECT_NEAR(head.y + r.partMeshes[4].boxMax.y * 0.02f, r.height, 0.2f) << "as tall as its height";
}

TEST_F(ZephSetupTest, DurationsPosesAndPartPositionsAreZephs) {
    Robot& r = g_Robots[0];
    const short durations[][2] = {{0, 8},   {1, 10},  {5, 8},   {6, 20},  {7, 4},   {9, 7},   {10, 2},
                                  {11, 8},  {18, 7},  {21, 10}, {22, 12}, {23, 16}, {30, 8},  {31, 14},
                                  {32, 10}, {34, 12}, {35, 3},  {37, 0},  {38, 0},  {39, 15}, {40, 8}};
    for (auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    for (short m : {19, 20, 41, 42, 45, 49}) EXPECT_EQ(r.motionDurations[m], 0) << "never started: " << m;
    // 41 and 42 keep the zero rows of the second-combo table; the rest nobody starts keep the stand.
    for (short m : {41, 42})
        for (int i = 0; i < KIT_MAX_PARTS; ++i) EXPECT_EQ(r.motionRotations[m][i], D3DXQUATERNION(0, 0, 0, 0)) << m;
    for (short m : {19, 20, 43, 49})
        for (int i = 0; i < KIT_MAX_PARTS; ++i) EXPECT_EQ(r.motionRotations[m][i], r.motionRotations[0][i]) << m;
    // The knock-back, the fall, the get-up and the flight poses are copied over the zero rows.
    for (short m : {35, 36, 37, 38, 39, 40}) {
        // The expected row comes from the same lookup the pictures use, so this checks that the
        // setup copied it unchanged into the robot's own table, unused slots included.
        const KitQuat* row = ZephPoseOf(m);
        for (int i = 0; i < KIT_MAX_PARTS; ++i) {
            EXPECT_EQ(r.motionRotations[m][i], D3DXQUATERNION(row[i].x, row[i].y, row[i].z, row[i].w)) << m;
            // A row left at zero would have length 0, so the unit length also shows that the pose
            // was really filled in.
            EXPECT_NEAR(D3DXQuaternionLength(&r.motionRotations[m][i]), 1.0f, 1e-4f) << m;
        }
    }
    // Slots past the 17 parts hold the identity rotation. The loop stops before 41 because 41 and
    // 42 hold zero quaternions in these slots too.
    for (short m = 0; m < 41; ++m)
        for (int i = 17; i < KIT_MAX_PARTS; ++i) EXPECT_EQ(r.motionRotations[m][i], D3DXQUATERNION(0, 0, 0, 1)) << m;
    // Ground offsets everywhere but the overrides; the flight form's own three rows in motion 40.
    const KitPartTable& t = kZephParts;
    // Part 0 is left out because the root's height changes from motion to motion. It is checked
    // separately below.
    for (short m : {0, 5, 12, 30, 34, 39, 40, 41})
        for (int i = 1; i < KIT_MAX_PARTS; ++i) {
            if (m == 40 && (i == ZEPH_BODY_PART || i == ZEPH_GUN_PART || i == ZEPH_SHIELD_PART)) continue;
            EXPECT_EQ(r.motionPositions[m][i], Vec(t.partOffsets[i])) << m << " part " << i;
        }
    EXPECT_EQ(r.motionPositions[40][ZEPH_BODY_PART], D3DXVECTOR3(0, 0.0675f, 0));
    EXPECT_EQ(r.motionPositions[40][ZEPH_GUN_PART], D3DXVECTOR3(-0.2256f, -0.0964f, 0.4557f));
    EXPECT_EQ(r.motionPositions[40][ZEPH_SHIELD_PART], D3DXVECTOR3(-0.07f, -0.47f, -0.01f));
    // The root drops as the pose crouches or lies down: from 1.5442 in the stand by 0.51 in motion
    // 7, by 1.01 in 38 and by 0.88 in 39.
    EXPECT_EQ(r.motionPositions[0][0], D3DXVECTOR3(0, 1.5442f, 0));
    EXPECT_EQ(r.motionPositions[7][0], D3DXVECTOR3(0, 1.0342f, 0));
    EXPECT_EQ(r.motionPositions[38][0], D3DXVECTOR3(0, 0.5342f, 0));
    EXPECT_EQ(r.motionPositions[39][0], D3DXVECTOR3(0, 0.6642f, 0));
    // The wing strike: the wing at its mount, 5 and 10 units above it, then back.
    EXPECT_EQ(r.motionPositions[31][ZEPH_WING_PART], D3DXVECTOR3(0, 0.0802f, -0.1403f));
    // The raised y replaces the mount's 0.0802 and is not added to it, so the wing climbs 9.9198
    // between motions 31 and 33 in the body's own axes.
    EXPECT_EQ(r.motionPositions[32][ZEPH_WING_PART], D3DXVECTOR3(0, 5.0f, -0.1403f));
    EXPECT_EQ(r.motionPositions[33][ZEPH_WING_PART], D3DXVECTOR3(0, 10.0f, -0.1403f));
    EXPECT_EQ(r.motionPositions[34][ZEPH_WING_PART], D3DXVECTOR3(0, 0.0802f, -0.1403f));
}

TEST_F(ZephSetupTest, TheWingStrikeCarriesTheHornUpWithTheWing) {
    Robot& r = g_Robots[0];
    HoldPose(r, 31);
    D3DXVECTOR3 wing0, horn0;
    r.partNodes[ZEPH_WING_PART].GetWorldPosition(&wing0);
    r.partNodes[ZEPH_HORN_PART].GetWorldPosition(&horn0);
    // Holding another pose moves the nodes, so the positions of motion 31 had to be copied out
    // before this call.
    HoldPose(r, 33);
    D3DXVECTOR3 wing, horn;
    r.partNodes[ZEPH_WING_PART].GetWorldPosition(&wing);
    r.partNodes[ZEPH_HORN_PART].GetWorldPosition(&horn);
    EXPECT_GT(wing.y - wing0.y, 8.0f) << "ten units above the mount, give or take the body's lean";
    // The horn is a child of the wing, so its distance from the wing must stay small however far
    // the wing travels. A horn hung on the body would be left behind by almost ten units.
    D3DXVECTOR3 d = horn - wing;
    EXPECT_LT(D3DXVec3Length(&d), 0.5f) << "the horn stays on the wing";
    HoldPose(r, 34);
    r.partNodes[ZEPH_WING_PART].GetWorldPosition(&wing);
    EXPECT_LT(wing.y, 2.5f) << "back on its mount";
}

TEST_F(ZephSetupTest, EntriesZephDoesNotUseKeepWhatTheyHeld) {
    // The fixture's own setup used zero, which cannot be told from a cleared entry. A non-zero
    // mark shows whether the kind's setup wrote there.
    SetUpZephDirectly(0, 77);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.meleeDamage[5], 77);
    EXPECT_FLOAT_EQ(r.optionLength, 77);
    EXPECT_FLOAT_EQ(r.explosionScale[ATTACK_SLOT_MAIN], 77);
}

TEST_F(ZephSetupTest, MeleeOnlyRuleKeepsAShortLaserAndTakesTheMissiles) {
    // Battle rule 2 is applied by a second setup over the one from the fixture. The missiles'
    // stock must drop to zero while the laser keeps its stock of 12 with a range of 12.
    SetUpZephDirectly(2, 0);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.subStockMax, 0);
    EXPECT_FLOAT_EQ(r.mainRange, 12);
    EXPECT_EQ(r.mainStockMax, 12) << "the laser stays";
    EXPECT_EQ(r.optionStockMax, 0);
}

// Pictures of the model, rendered as the portraits are, holding the kit's poses.
TEST(ZephPictures, StandingFiringStrikingAndFlyingAreDrawnToTheRobotsFolder) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel("zeph");
    ASSERT_NE(model, nullptr);
    // The parts are built once and reused for all sixteen panels, since just the pose and the
    // camera change between them.
    std::vector<assetgen::MeshBuilder> parts = assetgen::BuildRobotParts(*model);
    struct Sheet {
        const char* file;
        short motions[4];
    } sheets[] = {{"zeph-standing.png", {0, 0, 1, 3}},
                  {"zeph-firing.png", {5, 8, 9, 4}},
                  {"zeph-striking.png", {11, 12, 14, 18}},
                  {"zeph-second-chain-and-flight.png", {30, 31, 32, 40}}};
    // Eye v goes with motion v of each sheet, so the standing sheet shows the stand from two sides
    // before motions 1 and 3.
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
            view.fovY = 0.8f;
            view.background = assetgen::Rgba(90, 110, 140);
            KitQuat pose[KIT_MAX_PARTS];
            const KitQuat* row = ZephPoseOf(s.motions[v]);
            for (int i = 0; i < KIT_MAX_PARTS; ++i) pose[i] = row[i];
            assetgen::Image shot = assetgen::RenderRobot(kZephParts, parts, pose, 640, 480, view);
            // Pixels that differ from the background are counted, and more than one in forty must
            // differ: 7680 of the 307200. An empty or badly framed picture fails here.
            size_t covered = 0;
            for (int y = 0; y < shot.Height(); ++y)
                for (int x = 0; x < shot.Width(); ++x) covered += !(shot.At(x, y) == view.background);
            EXPECT_GT(covered, size_t(640 * 480 / 40)) << s.file << " panel " << v;
            // Halving the 640 by 480 shot gives 320 by 240, so four fit the sheet. Panel 1 lands
            // at (320, 0), panel 2 at (0, 240) and panel 3 at (320, 240).
            sheet.Draw(shot.Downsample(2), (v % 2) * 320, (v / 2) * 240);
        }
        // The sheet is written even when a panel failed the coverage check, because that check
        // does not end the test, and the picture then shows what went wrong.
        WriteFileBytes(std::string(cwd) + "/robots/" + s.file, assetgen::EncodePng(sheet));
    }
}

}  // namespace
