// icarus set up from the asset tree the build generated. Most tests take the steps of Robot::Setup
// around the kind's setup themselves, so that they can mark the entries icarus must leave alone
// between the clear of the kind block and the kind's setup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "game/game_state.h"
#include "kits/icarus_parts.h"
#include "kits/kind_table.h"
#include "kits/icarus_tables.h"
#include "kits/kit_setup.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/robot_pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

// What Robot::Setup does around a kind's setup: the reset, the heading and body nodes at the
// origin, the kind block cleared (then the sentinel in the entries icarus leaves alone), the
// kind's setup, and the gauges filled.
void SetUpIcarusDirectly(int battleRule, short sentinel) {
    Robot& r = g_Robots[0];
    BeginSetupByHand(r, ROBOT_KIND_ICARUS, battleRule, 0, false);
    // These entries are marked after the kind block is cleared and before KitSetup runs. A mark
    // set earlier would be wiped by the clear, and one set after KitSetup would survive whatever
    // the setup wrote. UnusedMeleeEntriesKeepWhatTheyHeld passes 77 and reads the same three
    // entries back.
    r.meleeDamage[5] = r.meleeDamage[12] = sentinel;
    r.meleeReaction[6] = sentinel;
    KitSetup(r, kIcarusKit);
    FinishSetupByHand(r);
}

namespace {

class IcarusSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        // The folder has to be set before the kit's setup, which opens its mesh files below it.
        // Set later, the meshes would be looked for in another place.
        SetProgramFolderForTests(BuiltProgramFolder());
        SetUpIcarus(0);
    }

    // SetUp has already run this once with rule 0, so a test that calls it again sets up the same
    // g_Robots[0] a second time. References to that robot taken earlier stay valid.
    void SetUpIcarus(int battleRule, short sentinel = 0) { SetUpIcarusDirectly(battleRule, sentinel); }

    // Puts the robot in the finished pose of motion m without playing it frame by frame. Each
    // channel's frame is moved straight to the motion's duration, so the Animate call that follows
    // poses the end of the motion and not a blend out of the previous pose.
    static void HoldPose(Robot& r, short m) {
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            r.SnapshotChannelPose(c);
            r.StartChannelMotion(c, m, 0);
            r.channelFrame[c] = r.motionDurations[m];
        }
        r.Animate(nullptr, false);
    }

    RobotBench bench;  // restores the globals, the program folder among them
};

// A single NaN or infinity in any of the 16 elements fails the matrix. Ordinary comparisons with
// NaN are false, so a range check alone would not say clearly which part went wrong.
bool Finite(const D3DXMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m.m[i][j])) return false;
    return true;
}

// The lowest world y of the boots' box corners.
float FeetY(Robot& r) {
    // Starts at infinity so that the first boot's low corner replaces it, whatever its height.
    float low = INFINITY;
    for (int part : {18, 20}) {
        float l, h;
        WorldSpanY(r, part, &l, &h);
        low = std::min(low, l);
    }
    return low;
}

// The motions icarus starts.
bool Uses(short m) { return m <= 41 && m != 19 && m != 20 && m != 33 && m != 34 && m != 41; }

TEST_F(IcarusSetupTest, EveryFileTheKitOpensLoads) {
    Robot& r = g_Robots[0];
    const KitPartTable& t = kIcarusParts;
    // Fatal on a mismatch, because the loop below takes its bound from the kit's table and indexes
    // the robot's meshes with it.
    ASSERT_EQ(r.partCount, 21);
    for (int i = 0; i < t.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << t.partFiles[i];
    for (Mesh* m : {&r.emblemMeshes[0], &r.specialMesh, &r.bladeMesh, &r.mainMeshes[0], &r.subMeshes[0]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    // The log line holds the full path, which shows that the mesh came from the built tree and not
    // from some other folder.
    EXPECT_NE(bench.Log().find("load(" + BuiltProgramFolder() + "mesh/icarus/icarus-lumbar.X) ... ok."),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(BuiltProgramFolder() + "mesh/icarus/" ICARUS_RIBBON_TEXTURE));
    EXPECT_EQ(r.emblemCount, 1);
    EXPECT_EQ(r.emblemNodes[0].parent, &r.partNodes[16]);  // on the shield
    EXPECT_EQ(r.jetCount, 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r.jetNodes[j].parent, &r.partNodes[1]) << "jets on the body";
    EXPECT_EQ(r.shieldBubbleSize, 0.0f) << "no bubble shield";
    // The special glow at the sword's tip.
    EXPECT_EQ(r.specialNode.parent, &r.partNodes[ICARUS_SWORD_PART]);
    D3DXVECTOR3 tip;
    r.specialNode.GetScaledPosition(&tip);
    // The box is in mesh units and the node position in world units. A blade reaching 40 units
    // forward would put the glow at 40 x 0.021 = 0.84.
    EXPECT_NEAR(tip.z, r.partMeshes[ICARUS_SWORD_PART].boxMax.z * 0.021f, 1e-4f);  // in the world's scale
    EXPECT_GT(r.partMeshes[ICARUS_SWORD_PART].boxMax.z, 40.0f) << "a sword, not a knife";
}

TEST_F(IcarusSetupTest, PartTreeHasNoCycleAndTheChannelsCoverEveryPart) {
    Robot& r = g_Robots[0];
    for (int i = 0; i < r.partCount; ++i) {
        const Object3D* n = &r.partNodes[i];
        // Counts the climb so that a cycle ends the loop instead of hanging the test. A sound
        // chain reaches the body node within partCount steps; a cycle runs out of steps and a
        // broken chain ends on null, and both fail the comparison after the loop.
        int steps = 0;
        while (n && n != &r.bodyNode && steps <= r.partCount) n = n->parent, ++steps;
        EXPECT_EQ(n, &r.bodyNode) << "part " << i << " does not reach the body node";
    }
    // A multiset keeps duplicates, so a part claimed by two channels is told apart from one
    // claimed once, and a part left out counts 0.
    std::multiset<int> covered;
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        for (int k = 0; k < r.channelPartCount[c]; ++k) covered.insert(r.channelFirstPart[c] + k);
    // Part 9 is the one part that two channels share, which is why the total below is 21 + 1 = 22.
    // A part index outside the robot would also push the total past 22.
    for (int i = 0; i < r.partCount; ++i) EXPECT_EQ(covered.count(i), i == 9 ? 2u : 1u) << "part " << i;
    EXPECT_EQ(covered.size(), 22u);
    // The roles, the second shield left alone.
    const short roles[PART_ROLE_COUNT] = {0, 1, 2, 9, 10, 14, 15, 11, 12, 13, 16, r.partRole[PART_ROLE_SHIELD_2], 17, 18};
    // The entry for the second shield is compared with itself, so it passes with any value and the
    // loop needs no special case.
    for (int k = 0; k < PART_ROLE_COUNT; ++k) EXPECT_EQ(r.partRole[k], roles[k]) << k;
    EXPECT_EQ(r.bladePartCount, 2);
    EXPECT_EQ(r.shieldPartCount, 1);
}

TEST_F(IcarusSetupTest, SpheresLieAlongBothBladesTheBootAndTheSword) {
    Robot& r = g_Robots[0];
    EXPECT_GT(r.bodySphereRadius, 0.0f);
    for (int s = 0; s < WEAPON_SPHERE_COUNT; ++s) EXPECT_GT(r.weaponSphereRadii[s], 0.0f) << s;
    // A quarter of 1.3 times the sword's forward reach. With a reach of 100 this is 32.5: the
    // spheres centred at 32.5 and 97.5 touch at 65 and cover 0 to 130, and the two negative
    // centres mirror them for the other blade.
    const float blade = r.partMeshes[ICARUS_SWORD_PART].boxMax.z * 1.3f * 0.25f;
    struct Row {
        int sphere;
        Object3D* parent;
        D3DXVECTOR3 centre;
        float radius;
    } rows[] = {
        {0, &r.partNodes[12], {0, 0, blade}, blade},     {1, &r.partNodes[12], {0, 0, 3 * blade}, blade},
        {2, &r.partNodes[12], {0, 0, -blade}, blade},    {3, &r.partNodes[12], {0, 0, -3 * blade}, blade},
        {4, &r.partNodes[18], {0, -70, 0}, 40},          {5, &r.partNodes[12], {0, 0, 40}, 40},
    };
    // The rows are in the parts' own units and each comparison scales them by 0.021. Spheres 0 to
    // 3 and 5 all hang from part 12, so the second blade's pair follows the sword's node too.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sphere);
        const Object3D& n = r.weaponSphereNodes[row.sphere];
        EXPECT_EQ(n.parent, row.parent);
        D3DXVECTOR3 p;
        n.GetScaledPosition(&p);
        // Read back in the world's scale, the parts' 0.021.
        EXPECT_NEAR(p.x, row.centre.x * 0.021f, 1e-4f);
        EXPECT_NEAR(p.y, row.centre.y * 0.021f, 1e-4f);
        EXPECT_NEAR(p.z, row.centre.z * 0.021f, 1e-4f);
        EXPECT_NEAR(r.weaponSphereRadii[row.sphere], row.radius * 0.021f, 1e-5f);
    }
}

TEST_F(IcarusSetupTest, StandsOnTheGroundAndHoldsTogetherThroughEveryMotion) {
    Robot& r = g_Robots[0];
    for (short m = 0; m < 41; ++m) {
        if (!Uses(m)) continue;
        SCOPED_TRACE(m);
        HoldPose(r, m);
        D3DXVECTOR3 core;
        // Distances are taken from part 0 and not from the world origin, so a pose that lifts or
        // lowers the whole body does not count as parts flying off.
        r.partNodes[0].GetWorldPosition(&core);
        for (int i = 0; i < r.partCount; ++i) {
            D3DXMATRIX w;
            r.partNodes[i].GetWorldMatrix(&w);
            ASSERT_TRUE(Finite(w)) << "part " << i;
            // The fourth row of a Direct3D matrix holds the translation, which gives the part's
            // origin in the world.
            D3DXVECTOR3 d = D3DXVECTOR3(w._41, w._42, w._43) - core;
            EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
        }
        // On the ground the feet stay at the floor (a stride lifts the body a little, lunges press a
        // toe in); the air poses, the jumping kick and lying down leave it.
        if (m != 3 && m != 21 && m != 22 && m != 27 && m != 28 && m != 37 && m != 38 && m != 40) {
            // The tolerance grows with how far a pose may leave the floor: 0.01 for the stand, 0.1
            // for motions 1 and 2, and 0.25 for the remaining grounded motions.
            EXPECT_NEAR(FeetY(r), 0.0f, m == 0 ? 0.01f : m == 1 || m == 2 ? 0.1f : 0.25f);
        }
    }
    // The loop ends with the robot held in motion 40, so it goes back to the stand before its
    // height is measured.
    HoldPose(r, 0);
    EXPECT_NEAR(LowestPartY(r), 0.0f, 0.03f) << "standing, nothing reaches below the soles";
    float top = -1e9f;
    D3DXVECTOR3 head;
    r.partNodes[2].GetWorldPosition(&head);
    // Adds the top of the head's box straight up from its joint, which holds as long as the stand
    // keeps the head nearly upright.
    top = head.y + r.partMeshes[2].boxMax.y * 0.021f;
    EXPECT_NEAR(top, r.height, 0.35f) << "as tall as its height";
}

TEST_F(IcarusSetupTest, DurationsAndPoseRowsAreIcarus) {
    Robot& r = g_Robots[0];
    // Pairs of motion and duration in frames. The update tests rest on several of these, such as
    // the sub weapon's shot at frame 34 after motions 8 (20 frames) and 9 (12 frames).
    const short durations[][2] = {{0, 8}, {5, 10}, {8, 20}, {9, 12}, {10, 4}, {11, 8}, {18, 7}, {23, 14},
                                  {27, 16}, {30, 20}, {32, 7}, {35, 3}, {36, 3}, {37, 0}, {39, 15}, {40, 20}};
    for (auto& d : durations) EXPECT_EQ(r.motionDurations[d[0]], d[1]) << "motion " << d[0];
    for (short m : {19, 20, 33, 34, 41}) EXPECT_EQ(r.motionDurations[m], 0) << "never started: " << m;
    // Every pose turns the second blade half a turn; the stand's wings are folded as designed.
    for (short m = 0; m < 41; ++m) {
        if (!Uses(m)) continue;
        // Quaternions are x, y, z, w, so (1, 0, 0, 0) is 180 degrees about x. The comparison is
        // exact, since the value is a table constant and not the result of a calculation.
        const D3DXQUATERNION& q = r.motionRotations[m][13];
        EXPECT_EQ(q, D3DXQUATERNION(1, 0, 0, 0)) << m;
        // Slots 21 to 23 lie beyond the 21 parts and have to stay at identity in each used row.
        for (int i = 21; i < 24; ++i) EXPECT_EQ(r.motionRotations[m][i], D3DXQUATERNION(0, 0, 0, 1)) << m;
    }
    EXPECT_EQ(r.motionRotations[0][3], D3DXQUATERNION(0, 0, 0.0799f, 0.9968f));
    EXPECT_EQ(r.motionRotations[3][6], D3DXQUATERNION(0, 0, 0.9188f, -0.3948f));
    EXPECT_EQ(r.motionRotations[40][4], D3DXQUATERNION(0, 0, 0.6594f, 0.7518f));
    EXPECT_EQ(r.motionRotations[5][1], r.motionRotations[6][1]);
    // Offsets and root overrides, scaled to the part scale.
    EXPECT_NEAR(r.motionPositions[0][0].y, 1.52f * 1.05f, 1e-4f);
    // The factor 1.05 is the part scale 0.021 times 50, so an offset of 4.0 in the table becomes
    // 4.2 on the robot.
    EXPECT_NEAR(r.motionPositions[27][0].y, 4.0f * 1.05f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[38][0].x, 0.124093f * 1.05f, 1e-4f);
    EXPECT_NEAR(r.motionPositions[12][2].y, 0.19f * 1.05f, 1e-4f);
}

TEST_F(IcarusSetupTest, IsInTheKindTableAndSetsUpThroughIt) {
    EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_ICARUS));
    Robot& r = g_Robots[0];
    r.team = 0;
    // Goes through the whole of Robot::Setup, over the record that the fixture filled by hand, so
    // the values below come from the game's own path.
    r.Setup(true, 0, ROBOT_KIND_ICARUS, false);
    ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    EXPECT_EQ(r.partCount, 21);
    EXPECT_GT(r.bodySize, 1.5f);
    EXPECT_LT(r.bodySize, 2.6f);
    EXPECT_EQ(r.optionStock, 100);
    EXPECT_EQ(r.mainStock, 30);
}

TEST_F(IcarusSetupTest, UnusedMeleeEntriesKeepWhatTheyHeld) {
    // This second setup repeats the clear, then writes 77 before the kit runs. Any of the three
    // entries that the kit filled would no longer read 77.
    SetUpIcarus(0, 77);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.meleeDamage[5], 77);
    EXPECT_EQ(r.meleeDamage[12], 77);
    EXPECT_EQ(r.meleeReaction[6], 77);
}

TEST_F(IcarusSetupTest, BattleRuleTwoEmptiesTheStocksAndShortensTheBlades) {
    SetUpIcarus(2);
    Robot& r = g_Robots[0];
    EXPECT_EQ(r.mainStockMax, 0);
    EXPECT_EQ(r.subStockMax, 0);
    EXPECT_FLOAT_EQ(r.bladeRange, 12);
    EXPECT_EQ(r.optionStockMax, 100) << "the special gauge stays";
}

// Pictures of the model, rendered as the portraits are, holding the kit's poses.
TEST(IcarusPictures, StandingFiringAndStrikingAreDrawnToTheRobotsFolder) {
    // No robot or fixture is needed here: the pictures come from the generator's model and the
    // kit's tables, without loading a mesh file.
    const assetgen::RobotModel* model = assetgen::FindRobotModel("icarus");
    ASSERT_NE(model, nullptr);
    std::vector<assetgen::MeshBuilder> parts = assetgen::BuildRobotParts(*model);
    const KitQuat (*rows)[KIT_MAX_PARTS] = IcarusPoseRows();
    // Pose rows are packed group after group, so a motion number is not a row number. If the
    // groups covered motions 0 to 2 and then 5 to 6, motion 6 would be row 3 + 1 = 4. A motion in
    // no group falls back to row 0.
    auto rowOf = [](short motion) {
        int row = 0;
        for (const KitPoseGroup& g : kIcarusPoseGroups) {
            if (motion >= g.first && motion < g.first + g.count) return row + (motion - g.first);
            row += g.count;
        }
        return 0;
    };
    struct Sheet {
        const char* file;
        short motions[4];
    } sheets[] = {{"icarus-standing.png", {0, 0, 1, 3}},
                  {"icarus-firing.png", {5, 8, 9, 4}},
                  {"icarus-striking.png", {11, 12, 14, 16}},
                  {"icarus-second-chain.png", {18, 24, 26, 40}}};
    // One eye position for each panel, in the same order as a sheet's four motions, so panel v
    // pairs motions[v] with eyes[v].
    const assetgen::Vec3 eyes[4] = {{-2.6f, 1.8f, 3.3f}, {3.6f, 1.4f, 0.0f}, {2.6f, 1.8f, 3.3f}, {-2.4f, 2.0f, -3.4f}};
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
            KitQuat pose[KIT_MAX_PARTS];
            for (int i = 0; i < KIT_MAX_PARTS; ++i) pose[i] = rows[rowOf(s.motions[v])][i];
            // The second blade shows only in special mode.
            std::vector<assetgen::MeshBuilder> shown = parts;
            // An empty mesh keeps the part's index in place while drawing nothing. Erasing the
            // entry would shift the later parts away from their poses and parents.
            if (s.motions[v] != 40) shown[ICARUS_SECOND_BLADE_PART] = assetgen::MeshBuilder();
            assetgen::Image shot = assetgen::RenderRobot(kIcarusParts, shown, pose, 640, 480, view);
            size_t covered = 0;
            for (int y = 0; y < shot.Height(); ++y)
                for (int x = 0; x < shot.Width(); ++x) covered += !(shot.At(x, y) == view.background);
            // The panel is 640 x 480 = 307200 pixels, so more than 7680 of them, one in forty,
            // must differ from the background. An empty or badly aimed picture fails here.
            EXPECT_GT(covered, size_t(640 * 480 / 40)) << s.file << " panel " << v;
            // Each shot is halved to 320 x 240 and laid in a two by two grid: panel 3 lands at
            // column 320, row 240.
            sheet.Draw(shot.Downsample(2), (v % 2) * 320, (v / 2) * 240);
        }
        // The expectations above do not stop the test, so the sheet is written even when a panel
        // fails and can be looked at.
        WriteFileBytes(std::string(cwd) + "/robots/" + s.file, assetgen::EncodePng(sheet));
    }
}

}  // namespace
