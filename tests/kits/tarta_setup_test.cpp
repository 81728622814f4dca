// tarta set up from the asset tree the build generated: every file its kit opens, the part tree,
// the channels, the spheres, the feet on the ground, the pose rows and durations, the tuning, the
// two modes and the battle-rule-2 cuts; and pictures of it standing, firing and striking, in both
// modes, rendered from its model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/globals.h"
#include "game/language.h"
#include "kits/kind_table.h"
#include "kits/tarta_parts.h"
#include "kits/tarta_tables.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

namespace {

// Puts tarta on robot slot 0 and compares what its setup leaves there with fixed numbers: meshes,
// node tree, channels, hit spheres, pose rows, stocks and movement values. The fixture runs
// SetUpTarta(0) before each of its tests, and a test that needs another rule or mode applies it to
// that same shared robot. The battle rule is written ahead of Setup because the stock limits
// depend on it, and HoldPose then settles the robot in its stand so that world positions can be
// read. The picture test needs no robot: it joins the generator's model with the kit's poses,
// checks that every panel shows something and writes the sheets as PNG files.
Robot& SetUpTarta(short rule) {
    g_GameState.battleRule = rule;
    Robot& r = g_Robots[0];
    r.Release();
    r.team = 0;
    r.Setup(true, 0, ROBOT_KIND_TARTA, false);
    HoldPose(r, 0);
    return r;
}

class TartaSetupTest : public ::testing::Test {
protected:
    // The program folder has to be set before the robot, since the meshes are loaded from it. If
    // the bench has not started, the assertion ends SetUp and the test body is not run.
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpTarta(0);
    }
    // The rule is a global and one test leaves it at 2, so it goes back to 0 for whatever runs
    // next.
    void TearDown() override { g_GameState.battleRule = 0; }
    RobotBench bench;  // its folder puts the program folder back when it goes
};

// Compares component by component, so a quaternion and its negative count as different although
// they turn a part the same way. The tolerance suits expected values written with four decimals.
bool SameQuat(const D3DXQUATERNION& q, const KitQuat& e) {
    return std::fabs(q.x - e.x) < 1e-4f && std::fabs(q.y - e.y) < 1e-4f && std::fabs(q.z - e.z) < 1e-4f &&
           std::fabs(q.w - e.w) < 1e-4f;
}

// Every part's world position, for comparing poses.
void PartPositions(Robot& r, D3DXVECTOR3 out[TARTA_PART_COUNT]) {
    for (int i = 0; i < TARTA_PART_COUNT; ++i) r.partNodes[i].GetWorldPosition(&out[i]);
}

// A marker is an opaque diffuse colour of exactly pure red, white or green. Exact float comparison
// works because 0 and 1 have exact float forms. One such material is enough, and a mesh without
// materials has no marker.
bool HasMarker(const Mesh& m) {
    for (DWORD k = 0; k < m.materialCount; ++k) {
        const D3DCOLORVALUE& d = m.materials[k].Diffuse;
        if (d.a == 1.0f && ((d.r == 1 && d.g == 0 && d.b == 0) || (d.r == 1 && d.g == 1 && d.b == 1) ||
                            (d.r == 0 && d.g == 1 && d.b == 0)))
            return true;
    }
    return false;
}

TEST_F(TartaSetupTest, EveryFileTheKitOpensLoadsFromItsFolder) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_TARTA));
    for (int i = 0; i < TARTA_PART_COUNT; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << kTartaParts.partFiles[i];
    // The second mode's meshes lie behind the sixteen part meshes in the same array, so mode mesh
    // k is found at 16 + k, from 16 to 22.
    for (int k = 0; k < TARTA_MODE_MESHES; ++k)
        EXPECT_NE(r.partMeshes[16 + k].d3dxMesh, nullptr) << kTartaModeFiles[k];
    for (Mesh* m : {&r.emblemMeshes[0], &r.mainMeshes[0], &r.mainMeshes[1], &r.subMeshes[0], &r.subMeshes[1],
                    &r.subMeshes[2], &r.optionMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    // A mesh pointer alone would not tell which folder the file came from; the log line ties the
    // load to the built program folder.
    EXPECT_NE(bench.Log().find("load(" + BuiltProgramFolder() + "mesh/tarta/tarta-lumbar2.x) ... ok."),
              std::string::npos);
    // The second mode's meshes get no node of their own and stay off the parts in the first mode.
    for (int i = 0; i < TARTA_PART_COUNT; ++i) EXPECT_EQ(r.partNodes[i].mesh, &r.partMeshes[i]) << i;
    EXPECT_FLOAT_EQ(r.subNodes[0].scale, 0.3f);
    EXPECT_FLOAT_EQ(r.optionNodes[0].scale, 0.025f);
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[TARTA_SHIELD]);
    EXPECT_EQ(r.emblemOnShield, 1);
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[TARTA_BODY]) << j;
        D3DXVECTOR3 p;
        r.jetNodes[j].GetWorldPosition(&p);
        D3DXVECTOR3 body;
        r.partNodes[TARTA_BODY].GetWorldPosition(&body);
        // The two jets mirror each other across the body: 0.12 table units times 1.05 puts them
        // 0.126 to either side, jet 0 on the positive x side.
        EXPECT_NEAR(p.x - body.x, (j == 0 ? 0.12f : -0.12f) * 1.05f, 0.02f) << "the jets sit on the back";
    }
    EXPECT_TRUE(SameQuat(r.jetRotations[1], {0.1381f, -0.1331f, 0.0563f, -0.9798f}));
    // The colours replace the markers on all 23 meshes, the second mode's too.
    for (int m = 0; m < TARTA_PART_COUNT + TARTA_MODE_MESHES; ++m) EXPECT_TRUE(HasMarker(r.partMeshes[m])) << m;
    // The markers were required to be present just before this, so finding none afterwards proves
    // that the colouring step reached each mesh, including those that no node is showing.
    D3DCOLORVALUE c[3];
    r.ApplyKindColours(&c[0], &c[1], &c[2]);
    for (int m = 0; m < TARTA_PART_COUNT + TARTA_MODE_MESHES; ++m) EXPECT_FALSE(HasMarker(r.partMeshes[m])) << m;
}

TEST_F(TartaSetupTest, TheRecordIsATreeWithItsChannelsSpheresAndFeetOnTheGround) {
    Robot& r = g_Robots[0];
    ASSERT_EQ(r.partCount, 16);
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        // The climb is limited to ROBOT_MAX_PARTS steps so that a loop in the parent links ends as
        // a failed comparison instead of hanging the test. A chain that runs out at null fails the
        // same comparison.
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= ROBOT_MAX_PARTS) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i;
        // Part 0 is the root of the tree, so the comparison with the parent table starts at part
        // 1.
        if (i > 0) {
            EXPECT_EQ(r.partNodes[i].parent, &r.partNodes[kTartaParts.parents[i]]) << i;
        }
    }
    // Counts how many channel ranges cover each part. A gap between ranges would leave a 0 and an
    // overlap would give a 2; both are wrong, because each part must take its motion from exactly
    // one channel.
    int owners[ROBOT_MAX_PARTS] = {};
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int i = r.channelFirstPart[c]; i < r.channelFirstPart[c] + r.channelPartCount[c]; ++i) owners[i] += 1;
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(owners[i], 1) << "part " << i;
    EXPECT_EQ(r.channelFirstPart[MOTION_CHANNEL_LEFT_ARM], 9);
    EXPECT_EQ(r.partRole[PART_ROLE_GUN], TARTA_HAND_R);
    EXPECT_EQ(r.partRole[PART_ROLE_BLADE], TARTA_SWORD);
    EXPECT_EQ(r.partRole[PART_ROLE_SHIELD], TARTA_SHIELD);
    EXPECT_EQ(r.partRole[PART_ROLE_RIGHT_FOOT], TARTA_BOOT_R);
    EXPECT_EQ(r.bladePartCount, 1);
    EXPECT_EQ(r.shieldPartCount, 1);

    EXPECT_GT(r.bodySphereRadius, 0.0f);
    // Three spheres share 1.3 sword lengths; the fourth hangs from the braid's weighted end.
    const float sword = r.partMeshes[TARTA_SWORD].boxMax.z;
    // Mesh lengths are in model units and 0.021 is the part scale, so a blade of 50 units would be
    // 1.05 long in the world.
    EXPECT_GT(sword * 0.021f, 0.9f) << "a long sword";
    for (int s = 0; s < 3; ++s) {
        // Three spheres laid end to end cover 1.3 blade lengths, so each radius is a sixth of
        // that. A blade of 50 units gives 0.021 x 1.3 x 50 / 6 = 0.2275.
        EXPECT_FLOAT_EQ(r.weaponSphereRadii[s], 0.021f * 1.3f * sword / 6) << s;
        EXPECT_EQ(r.weaponSphereNodes[s].parent, &r.partNodes[TARTA_SWORD]) << s;
    }
    // The braid's last part hangs down from its pivot, so its reach is the size of the box's
    // lowest y.
    const float weight = std::fabs(r.partMeshes[TARTA_HEAR_3].boxMin.y);
    EXPECT_GT(weight, 5.0f);
    EXPECT_FLOAT_EQ(r.weaponSphereRadii[3], 0.021f * 1.2f * weight);
    EXPECT_EQ(r.weaponSphereNodes[3].parent, &r.partNodes[TARTA_HEAR_3]);
    D3DXVECTOR3 c;
    r.weaponSphereNodes[3].GetLocalPosition(&c);
    // The centre is given in the part's own units while the radius already carries the 0.021
    // scale. With a reach of 10 the centre lies 12 units down, 0.252 in the world, and the radius
    // is 0.252 too, so the sphere just touches the part's pivot.
    EXPECT_FLOAT_EQ(c.y, -1.2f * weight);
    // The hit shapes of the horn and the rocket come from their meshes.
    EXPECT_FLOAT_EQ(r.subRadius, 0.3f * r.subMeshes[0].boxMax.x);
    // The horn is as long as its radius, unlike the rocket, whose length comes from its own z
    // extent.
    EXPECT_EQ(r.subLength, r.subRadius);
    EXPECT_FLOAT_EQ(r.optionRadius, 0.025f * r.optionMeshes[0].boxMax.x);
    EXPECT_FLOAT_EQ(r.optionLength, 0.025f * r.optionMeshes[0].boxMax.z);
    EXPECT_GT(r.subRadius, 0.2f);
    EXPECT_GT(r.optionLength, r.optionRadius);

    // Standing and holding every motion it poses, the parts stay finite and together.
    D3DXVECTOR3 feet, core;
    r.headingNode.GetWorldPosition(&feet);
    for (short m = 0; m <= 41; ++m) {
        // Not every number from 0 to 41 has a pose; those for which TartaPose returns null are
        // skipped.
        if (!TartaPose(m)) continue;
        SCOPED_TRACE(m);
        HoldPose(r, m);
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXVECTOR3 p, d;
            r.partNodes[i].GetWorldPosition(&p);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
            // Distance is taken from the root part, and the robot's own height serves as the
            // limit: a part further off than that has come loose from the body.
            d = p - core;
            EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
        }
        if (m == 0) {
            EXPECT_NEAR(LowestPartY(r), feet.y, 0.05f) << "the stand's feet on the ground";
        }
        // The crouches lower the root without sinking the feet far into the floor.
        if (m == 7 || m == 39) {
            EXPECT_GT(LowestPartY(r), feet.y - 0.25f);
        }
    }
    float low, high;
    // The loop leaves the robot in the last motion it held, so the stand has to be put back before
    // its height is measured.
    HoldPose(r, 0);
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(high - low, r.height, 0.3f) << "as tall as its height";
}

TEST_F(TartaSetupTest, PoseRowsDurationsAndRootOverrides) {
    Robot& r = g_Robots[0];
    for (short part : {TARTA_HEAR_1, TARTA_HEAR_2, TARTA_HEAR_3, TARTA_SWORD, TARTA_BOOT_R})
        EXPECT_TRUE(SameQuat(r.motionRotations[0][part], {0, 0, 0, 1})) << part;
    EXPECT_TRUE(SameQuat(r.motionRotations[0][TARTA_SHIELD], {0.5646f, 0, 0, 0.8253f}));
    for (short part = 0; part <= TARTA_HEAR_3; ++part)
        EXPECT_TRUE(SameQuat(r.motionRotations[9][part], {0, 0, 0, 1})) << part;
    EXPECT_TRUE(SameQuat(r.motionRotations[9][TARTA_SHIELD], {0.7291f, -0.0937f, -0.6563f, 0.1702f}));
    // Rows are ROBOT_MAX_PARTS wide but tarta fills sixteen entries; the rest must be identity
    // rotations.
    for (short m : {0, 9, 28, 41})
        for (int i = 16; i < ROBOT_MAX_PARTS; ++i) EXPECT_TRUE(SameQuat(r.motionRotations[m][i], {0, 0, 0, 1}));
    struct Duration {
        short motion, frames;
    } durations[] = {{0, 8},  {1, 10}, {2, 10}, {5, 12}, {6, 20}, {7, 4},  {8, 12}, {9, 12}, {10, 4},
                     {11, 8}, {16, 8}, {21, 10}, {22, 9}, {24, 10}, {26, 9}, {27, 12}, {28, 7}, {35, 3},
                     {36, 3}, {37, 0}, {38, 0}, {39, 15}, {40, 20}, {41, 30}};
    for (const Duration& d : durations) EXPECT_EQ(r.motionDurations[d.motion], d.frames) << d.motion;
    // Motions tarta never enters keep what the cleared block held.
    for (short m : {17, 20, 29, 34, 42}) EXPECT_EQ(r.motionDurations[m], 0) << m;
    // Table units scaled to the part scale: 0.021 x 50.
    const float f = 1.05f;
    // The second index is the part, and part 0 is the root. The stand's 1.5111 becomes 1.5867
    // after scaling, while the crouch of motion 7 lowers it to 1.0711 x 1.05 = 1.1247.
    EXPECT_NEAR(r.motionPositions[0][0].y, 1.5111f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[0][0].x, 0.0004f * f, 1e-6f);
    EXPECT_NEAR(r.motionPositions[7][0].y, 1.0711f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[28][0].y, 1.1811f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[38][0].y, 0.3911f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[39][0].y, 0.7512f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[45][TARTA_HEAR_2].z, -0.17f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[45][TARTA_SHIELD].y, -0.35f * f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[12][TARTA_LEG_L].x, -0.13f * f, 1e-4f);
    // Part 20 lies beyond tarta's sixteen, so its position stays zero.
    EXPECT_EQ(r.motionPositions[10][20], D3DXVECTOR3(0, 0, 0));
}

TEST_F(TartaSetupTest, ItStartsInModeOneAndTheBattleRuleTwoLeavesItsHorns) {
    EXPECT_EQ(g_Robots[0].specialState, 0);

    // Melee only: no laser, no rockets, but ten horns that reach 12.
    Robot& cut = SetUpTarta(2);
    // These limits come from setting the robot up again under rule 2; the fixture had already set
    // it up under rule 0.
    EXPECT_EQ(cut.mainStockMax, 0);
    EXPECT_EQ(cut.optionStockMax, 0);
    EXPECT_EQ(cut.subStockMax, 10);
    EXPECT_FLOAT_EQ(cut.subRange, 12);
    EXPECT_EQ(cut.subDamage, 150);
}

TEST_F(TartaSetupTest, TheSecondModeSwapsSevenMeshesAndKeepsTheRobotWhereItStands) {
    Robot& r = g_Robots[0];
    // A pose other than the stand is held, so the positions compared later are not simply those of
    // a fresh setup.
    HoldPose(r, 5);
    D3DXVECTOR3 before[TARTA_PART_COUNT];
    PartPositions(r, before);
    // This must be a copy: SetTartaMode changes the root's matrix in place, and the checks below
    // need the earlier values.
    const D3DXMATRIX rootBefore = r.partNodes[0].local;
    Object3D* parents[TARTA_PART_COUNT];
    for (int i = 0; i < TARTA_PART_COUNT; ++i) parents[i] = r.partNodes[i].parent;

    r.SetTartaMode(2);
    for (int k = 0; k < TARTA_MODE_MESHES; ++k) {
        const short part = kTartaModeParts[k];
        EXPECT_EQ(r.partNodes[part].mesh, &r.partMeshes[16 + k]) << part;
    }
    // These parts have no second mesh, so they must go on showing the one in their own slot.
    for (short part : {TARTA_BODY, TARTA_HEAD, TARTA_SWORD, TARTA_SHIELD, TARTA_LEG_R, TARTA_LEG_L})
        EXPECT_EQ(r.partNodes[part].mesh, &r.partMeshes[part]) << part;
    for (int i = 0; i < TARTA_PART_COUNT; ++i) EXPECT_EQ(r.partNodes[i].parent, parents[i]) << i;
    EXPECT_FLOAT_EQ(r.damageTakenFactor, 1.02f);
    EXPECT_FLOAT_EQ(r.walkSpeed, 0.16f);
    EXPECT_FLOAT_EQ(r.airSpeed, 0.18f);
    EXPECT_FLOAT_EQ(r.maxRiseSpeed, 0.2f);
    EXPECT_FLOAT_EQ(r.riseAcceleration, 0.012f);
    EXPECT_FLOAT_EQ(r.gravity, 0.012f);
    EXPECT_FLOAT_EQ(r.dashSpeedStep, 0.055f);
    EXPECT_EQ(r.dashDuration, 24);
    // The root's kept matrix takes the part scale once more, its place stays...
    EXPECT_NEAR(r.partNodes[0].local._11, rootBefore._11 * 0.021f, 1e-7f);
    // The _42 entry is the matrix's vertical translation, which the extra scaling must not touch,
    // hence the exact comparison.
    EXPECT_EQ(r.partNodes[0].local._42, rootBefore._42);
    EXPECT_FLOAT_EQ(r.partNodes[0].scale, 0.021f);
    // ...and the next animation step puts every part back where it stood.
    r.Animate(nullptr, false);
    D3DXVECTOR3 after[TARTA_PART_COUNT];
    PartPositions(r, after);
    for (int i = 0; i < TARTA_PART_COUNT; ++i) {
        D3DXVECTOR3 d = after[i] - before[i];
        EXPECT_LT(D3DXVec3Length(&d), 1e-4f) << "part " << i;
    }
    EXPECT_NEAR(r.partNodes[0].local._11, rootBefore._11, 1e-5f);

    // Mode 1 again: the parts' own meshes and movement.
    r.SetTartaMode(1);
    // Going back means that each swapped part points at the mesh under its own index again, not at
    // 16 + k.
    for (short part : kTartaModeParts) EXPECT_EQ(r.partNodes[part].mesh, &r.partMeshes[part]) << part;
    EXPECT_FLOAT_EQ(r.walkSpeed, 0.13f);
    EXPECT_FLOAT_EQ(r.damageTakenFactor, 0.9f);
}

// The kit's pose rows with the model's parts, in mode 1's meshes or in mode 2's.
assetgen::Image PosePanel(const assetgen::RobotModel& model, const std::vector<assetgen::MeshBuilder>& parts,
                          short motion, const assetgen::RobotView& view) {
    const KitQuat* pose = TartaPose(motion);
    EXPECT_NE(pose, nullptr) << motion;
    // A missing pose is recorded as a failure, and a blank panel of the usual size is returned so
    // that the rest of the sheet can still be drawn.
    if (!pose) return assetgen::Image(320, 240);
    assetgen::Image panel = assetgen::RenderRobot(*model.table, parts, pose, 320, 240, view);
    // Counts the pixels that differ from the view's background. The panel has 76800 pixels and
    // more than 2560 must be covered, which catches a robot that is out of view or far too small.
    size_t covered = 0;
    for (int y = 0; y < panel.Height(); ++y)
        for (int x = 0; x < panel.Width(); ++x) covered += !(panel.At(x, y) == view.background);
    EXPECT_GT(covered, size_t(320 * 240 / 30)) << "motion " << motion << " hardly shows";
    return panel;
}

// Pictures of tarta's model in the kit's own poses, for people to look at.
TEST(TartaPictures, StandingFiringAndStrikingInBothModes) {
    const assetgen::RobotModel* model = assetgen::FindRobotModel("tarta");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->altParts.size(), size_t(TARTA_MODE_MESHES));
    const std::vector<assetgen::MeshBuilder> first = assetgen::BuildRobotParts(*model);
    // The second mode starts as a copy of the first, and just the seven replaced parts are
    // rebuilt, the same swap SetTartaMode makes on a live robot.
    std::vector<assetgen::MeshBuilder> second = first;
    for (int k = 0; k < TARTA_MODE_MESHES; ++k) {
        const assetgen::AltPartMesh& a = model->altParts[k];
        EXPECT_EQ(std::string(a.file), kTartaModeFiles[k]);
        EXPECT_EQ(a.shape.part, kTartaModeParts[k]);
        second[a.shape.part] = assetgen::BuildPartMesh(*model->table, a.shape);
        EXPECT_GT(second[a.shape.part].FaceCount(), 0u);
        // A result of -1 means that no face was found with the wrong winding.
        EXPECT_EQ(second[a.shape.part].FirstMisWoundFace(), -1);
    }
    struct Sheet {
        const char* file;
        short motions[4];
        bool secondMode;
    } sheets[] = {
        {"tarta-standing.png", {0, 0, 1, 4}, false},
        {"tarta-firing.png", {5, 9, 40, 10}, false},
        {"tarta-striking.png", {11, 12, 14, 16}, false},
        {"tarta-second-combo.png", {24, 26, 27, 28}, false},
        {"tarta-second-mode.png", {0, 0, 9, 41}, true},
    };
    assetgen::RobotView views[2] = {model->portrait, model->portrait};
    views[1].eye = {-3.4f, 1.6f, -1.6f};  // from behind the left shoulder: the braid and the shield
    const std::string here = std::filesystem::current_path().string() + "/robots/";
    std::filesystem::create_directories(here);
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.file);
        assetgen::Image sheet(640, 480);
        for (int v = 0; v < 4; ++v) {
            // A right-hand panel that repeats the motion to its left is drawn from behind instead.
            // In the standing sheet, 0, 0, 1, 4, this applies to panel 1 but not to panel 3.
            // Testing v % 2 first also keeps panel 0 from reading motions[-1].
            assetgen::RobotView view = views[v % 2 == 1 && s.motions[v] == s.motions[v - 1] ? 1 : 0];
            // The background goes into the view because PosePanel compares pixels with it as well
            // as rendering on it.
            view.background = assetgen::Rgba(60, 70, 90);
            // Panels fill the 640 x 480 sheet row by row; panel 3 lands at 320, 240.
            sheet.Draw(PosePanel(*model, s.secondMode ? second : first, s.motions[v], view), (v % 2) * 320,
                       (v / 2) * 240);
        }
        WriteFileBytes(here + s.file, assetgen::EncodePng(sheet));
    }
}

}  // namespace
