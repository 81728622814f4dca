// philo set up from the asset tree the build generated: every file its kit opens, the part tree,
// the channels, the spheres, the feet on the ground, the shared pose tables, the tuning and the
// battle-rule-2 cuts; and pictures of it standing, firing and striking, rendered from its model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/globals.h"
#include "game/language.h"
#include "kits/kind_table.h"
#include "kits/philo_parts.h"
#include "kits/philo_tables.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

namespace {

// Each test starts with philo already set up in slot 0 under battle rule 0. The tests read
// g_Robots[0] directly, and one that needs another rule has to release that robot and call
// SetupPhilo again.
class PhiloSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        // This has to come before the setup, because the kit's meshes are loaded from the program
        // folder, as the log check in the first test confirms.
        SetProgramFolderForTests(BuiltProgramFolder());
        SetupPhilo(0);
    }
    Robot& SetupPhilo(short rule) {
        // The rule is written before Setup runs, since the stocks and blade values that the rule 2
        // test reads are those the setup leaves behind.
        g_GameState.battleRule = rule;
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_PHILO, false);
        return r;
    }
    RobotBench bench;  // its folder puts the program folder back when it goes
};

// Compares two whole pose rows, unused part slots included, with exact equality. A nearly equal
// pose fails, and so does the same rotation stored with its signs flipped, so a match means
// identical table values.
bool SameRotations(const Robot& r, short a, short b) {
    for (int i = 0; i < ROBOT_MAX_PARTS; ++i) {
        const D3DXQUATERNION &p = r.motionRotations[a][i], &q = r.motionRotations[b][i];
        if (p.x != q.x || p.y != q.y || p.z != q.z || p.w != q.w) return false;
    }
    return true;
}

TEST_F(PhiloSetupTest, EveryFileTheKitOpensLoadsFromItsFolder) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_PHILO));
    for (int i = 0; i < kPhiloParts.partCount; ++i)
        EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << kPhiloParts.partFiles[i];
    for (Mesh* m : {&r.emblemMeshes[0], &r.specialMesh, &r.bladeMesh, &r.mainMeshes[0], &r.mainMeshes[1],
                    &r.subMeshes[0], &r.optionMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    // The match covers the whole path, so a mesh found in some other folder would not satisfy it.
    EXPECT_NE(bench.Log().find("load(" + BuiltProgramFolder() + "mesh/philo/philo-lumbar.X) ... ok."),
              std::string::npos);
    // The nodes the table cannot name: the beam's flare shares the laser's, the pods carry the
    // booster flame, the glint waits at the sword tip at double scale.
    EXPECT_EQ(r.subNodes[1].mesh, &r.mainMeshes[1]);
    // Comparing addresses shows that the pods use the shared jet mesh itself and hold no copy.
    EXPECT_EQ(r.optionNodes[1].mesh, &g_JetMeshes[0]);
    EXPECT_FLOAT_EQ(r.optionNodes[1].scale, 0.01f);
    EXPECT_FLOAT_EQ(r.optionNodes[0].scale, 0.06f);
    EXPECT_FLOAT_EQ(r.bladeNode.scale, 0.025f);
    EXPECT_EQ(r.specialNode.parent, &r.partNodes[PHILO_SWORD]);
    D3DXVECTOR3 tip;
    r.specialNode.GetLocalPosition(&tip);
    // The blade lies along its local z axis, so the far end of its box on z is the tip.
    EXPECT_FLOAT_EQ(tip.z, r.partMeshes[PHILO_SWORD].boxMax.z);
    EXPECT_FLOAT_EQ(r.specialNode.scale, 2.0f);
    // The emblem rides on the shield and is hidden with an empty shield gauge.
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[PHILO_SHIELD]);
    EXPECT_EQ(r.emblemOnShield, 1);
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[PHILO_BODY]) << j;
}

TEST_F(PhiloSetupTest, TheRecordIsATreeWithItsChannelsSpheresAndFeetOnTheGround) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.partCount, 14);
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        // The climb ends at the body node, at a null parent or at the step limit. The limit keeps
        // a loop among the parents from hanging the test; the comparison below then fails instead.
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= ROBOT_MAX_PARTS) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i;
        if (i > 0) {
            EXPECT_EQ(r.partNodes[i].parent, &r.partNodes[kPhiloParts.parents[i]]) << i;
        }
    }
    // A channel owns one run of consecutive parts. Counting the owners shows both kinds of error:
    // 0 for a part left in a gap, 2 for one where two runs overlap.
    int owners[ROBOT_MAX_PARTS] = {};
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int i = r.channelFirstPart[c]; i < r.channelFirstPart[c] + r.channelPartCount[c]; ++i) owners[i] += 1;
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(owners[i], 1) << "part " << i;
    EXPECT_EQ(r.partRole[PART_ROLE_BLADE], PHILO_SWORD);
    EXPECT_EQ(r.partRole[PART_ROLE_GUN], PHILO_GUN);
    EXPECT_EQ(r.partRole[PART_ROLE_SHIELD], PHILO_SHIELD);
    EXPECT_EQ(r.bladePartCount, 1);
    EXPECT_EQ(r.shieldPartCount, 1);

    EXPECT_GT(r.bodySphereRadius, 0.0f);
    EXPECT_GT(r.bodySize, 1.5f);
    EXPECT_LT(r.bodySize, 3.0f);
    // Two spheres share 1.3 blade lengths; the third, far out, is the dash strike's.
    const float length = r.partMeshes[PHILO_SWORD].boxMax.z;
    EXPECT_GT(length, 40.0f);
    // The diameters of the two spheres add up to 1.3 blade lengths, hence the division by 4. A
    // blade 40 units long would get 0.021 x 1.3 x 40 / 4 = 0.273.
    for (int s = 0; s < 2; ++s) EXPECT_FLOAT_EQ(r.weaponSphereRadii[s], 0.021f * 1.3f * length / 4) << s;
    EXPECT_FLOAT_EQ(r.weaponSphereRadii[2], 0.021f * 40);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(r.weaponSphereNodes[s].parent, &r.partNodes[PHILO_SWORD]) << s;
    // The pod's hit size comes from its mesh.
    EXPECT_FLOAT_EQ(r.optionRadius, 0.06f * r.optionMeshes[0].boxMax.z);
    EXPECT_EQ(r.optionRadius, r.optionLength);
    EXPECT_GT(r.optionRadius, 0.1f);

    // Standing and holding every motion it starts, the parts stay finite and together.
    D3DXVECTOR3 feet, core;
    r.headingNode.GetWorldPosition(&feet);
    for (short m = 0; m <= 40; ++m) {
        if (m == 19 || m == 20) continue;
        SCOPED_TRACE(m);
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            r.SnapshotChannelPose(c);
            r.StartChannelMotion(c, m, 0);
            // Moving the frame counter straight to the motion's duration lets a single Animate
            // show the pose at the motion's end, without stepping through the frames before it.
            r.channelFrame[c] = r.motionDurations[m];
        }
        r.Animate(nullptr, false);
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXVECTOR3 p, d;
            r.partNodes[i].GetWorldPosition(&p);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
            d = p - core;
            // The distance is taken from the root part, so one part flung away by a bad rotation
            // or offset shows up by its index.
            EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
        }
        if (m == 0) {
            EXPECT_NEAR(LowestPartY(r), feet.y, 0.05f) << "the stand's feet on the ground";
        }
    }
}

TEST_F(PhiloSetupTest, SharedPoseTablesDurationsAndRootOverrides) {
    Robot& r = g_Robots[0];
    EXPECT_TRUE(SameRotations(r, 17, 11));
    EXPECT_TRUE(SameRotations(r, 18, 12));
    for (short k = 0; k < 4; ++k) EXPECT_TRUE(SameRotations(r, 31 + k, 11 + k)) << k;
    // Two rows that must differ: without this check, a table filled with one and the same pose
    // would pass the comparisons above.
    EXPECT_FALSE(SameRotations(r, 11, 12));
    // Motions that share rotations still have lengths of their own: 17 lasts 5 frames and 31 lasts
    // 6, though both show the pose of motion 11.
    struct Duration {
        short motion, frames;
    } durations[] = {{0, 8}, {5, 8}, {6, 18}, {8, 20}, {9, 12}, {17, 5}, {18, 7}, {23, 10}, {24, 7},
                     {27, 18}, {28, 7}, {29, 14}, {31, 6}, {34, 5}, {37, 0}, {38, 0}, {39, 15}, {40, 20}};
    for (const Duration& d : durations) EXPECT_EQ(r.motionDurations[d.motion], d.frames) << d.motion;
    // Table units scaled to the part scale: 0.021 x 50.
    const float f = 1.05f;
    // The stand's root height comes to 1.6134 x 1.05 = 1.694.
    EXPECT_NEAR(r.motionPositions[0][0].y, 1.6134f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[27][0].y, 3.4634f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[27][0].z, -0.155f * f, 1e-4f);
    // This offset is only about 0.0043, so it gets a tolerance ten times tighter; 1e-4 would
    // already allow an error of two percent.
    EXPECT_NEAR(r.motionPositions[28][0].x, 0.0041f * f, 1e-5f);
    EXPECT_NEAR(r.motionPositions[38][0].y, 0.4534f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[45][PHILO_ARM_R].x, 0.279f * f, 1e-4f);
    // Index 20 lies beyond philo's 14 parts, and such slots must hold a zero offset.
    EXPECT_EQ(r.motionPositions[10][20], D3DXVECTOR3(0, 0, 0));
}

TEST_F(PhiloSetupTest, TheBattleRuleTwoCuts) {
    Robot& r = g_Robots[0];
    // The fixture has already set the robot up under rule 0, so it is released before the second
    // setup.
    r.Release();
    Robot& cut = SetupPhilo(2);
    EXPECT_EQ(cut.mainStockMax, 0);
    EXPECT_EQ(cut.subStockMax, 0);
    EXPECT_EQ(cut.optionStockMax, 0);
    EXPECT_EQ(cut.optionLiveCap, 0);
    EXPECT_FLOAT_EQ(cut.bladeRange, 12);
    EXPECT_FLOAT_EQ(cut.bladeDamage, 180);  // the blades still fly, only shorter
    EXPECT_EQ(cut.mainStock, 0);
}

// Pictures of philo's model in the kit's own poses, for people to look at.
TEST(PhiloPictures, StandingFiringAndStriking) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel("philo");
    ASSERT_NE(model, nullptr);
    const std::vector<assetgen::MeshBuilder> parts = assetgen::BuildRobotParts(*model);
    // One picture file of four motions, laid out as two rows of two panels, each 320 by 240.
    struct Sheet {
        const char* file;
        short motions[4];
    } sheets[] = {
        {"philo-standing.png", {0, 0, 1, 4}},
        {"philo-firing.png", {5, 9, 40, 10}},
        {"philo-striking.png", {11, 12, 14, 16}},
        {"philo-second-combo.png", {23, 24, 26, 30}},
    };
    assetgen::RobotView views[2] = {model->portrait, model->portrait};
    // The second view keeps the portrait's other settings and moves only the eye, to show the same
    // pose from another side.
    views[1].eye = {3.6f, 1.5f, 0.6f};
    const std::string here = std::filesystem::current_path().string() + "/robots/";
    std::filesystem::create_directories(here);
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.file);
        assetgen::Image sheet(640, 480);
        for (int v = 0; v < 4; ++v) {
            const KitQuat* pose = nullptr;
            // Pose rows are stored in the order of kPhiloPosedMotions, not by motion number, so
            // the row is found by searching that list. A motion missing from it leaves the pose
            // null and stops the test.
            for (int i = 0; i < PHILO_POSED_MOTIONS; ++i)
                if (kPhiloPosedMotions[i] == s.motions[v]) pose = PhiloPoseRows()[i];
            ASSERT_NE(pose, nullptr);
            // The other side is shown only in a right-hand panel that repeats the motion to its
            // left, such as the second 0 of the standing sheet. Testing for the odd column first
            // keeps the index v - 1 from going below zero.
            assetgen::RobotView view = views[v % 2 == 1 && s.motions[v] == s.motions[v - 1] ? 1 : 0];
            view.background = assetgen::Rgba(60, 70, 90);
            assetgen::Image panel = assetgen::RenderRobot(kPhiloParts, parts, pose, 320, 240, view);
            size_t covered = 0;
            for (int y = 0; y < panel.Height(); ++y)
                for (int x = 0; x < panel.Width(); ++x) covered += !(panel.At(x, y) == view.background);
            // At least one pixel in thirty must differ from the background, which is more than
            // 2560 of the panel's 76800.
            EXPECT_GT(covered, size_t(320 * 240 / 30)) << "motion " << s.motions[v] << " hardly shows";
            sheet.Draw(panel, (v % 2) * 320, (v / 2) * 240);
        }
        WriteFileBytes(here + s.file, assetgen::EncodePng(sheet));
    }
}

}  // namespace
