// giga as the game loads and draws it from the generated tree: parts joined at their joints with
// marker colours, the bounding boxes meaning what the setup and the weapons read, the feet on the
// floor, and pictures of it standing, firing and striking in tests/robots/ of the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "kits/giga_parts.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/support/robot_pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

namespace {

// Far enough back for the whole robot with its axe raised.
const D3DXVECTOR3 kFrontRight(3.2f, 2.2f, 3.9f), kSide(5.2f, 1.5f, 0), kBackLeft(-3.2f, 2.4f, -4.1f),
    kFront(0, 1.6f, 5.0f), kAt(0, 1.25f, 0);

class GigaPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bench.SetUp(ROBOT_KIND_GIGA)); }
    RobotPictureBench bench;
};

TEST_F(GigaPicturesTest, ItsModelJoinsUpAndItsBoxesMeanWhatTheKitReads) {
    Robot& r = *bench.robot;
    ExpectSoundPartTree(r);
    ExpectPartsJoined(r, kGigaParts);
    // The head reaches up, the foot down to the sole, the axe and the launchers forward from their
    // grips (the beams leave at the launchers' muzzles), the bazooka forward along the forearm.
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_HEAD]].boxMax.y, 10.0f);
    EXPECT_LT(r.partMeshes[r.partRole[PART_ROLE_RIGHT_FOOT]].boxMin.y, -30.0f);
    EXPECT_GT(r.partMeshes[GIGA_AXE].boxMax.z, 30.0f);
    for (int p = GIGA_TOP_FIRE_R; p <= GIGA_SIDE_FIRE_L; ++p) EXPECT_GT(r.partMeshes[p].boxMax.z, 10.0f) << p;
    EXPECT_GT(r.partMeshes[GIGA_GUN].boxMax.z, 12.0f);
    // A rocket of about a quarter unit across, 0.4 long, and saws of about half a unit.
    EXPECT_NEAR(r.mainRadius, 0.22f, 0.05f);
    EXPECT_NEAR(r.mainLength, 0.42f, 0.08f);
    EXPECT_NEAR(r.optionRadius, 0.45f, 0.05f);
    // The emblems on the shield's outer face and on the right pauldron's.
    EXPECT_LT(r.emblemMeshes[0].boxMax.x, -3.0f);
    EXPECT_GT(r.emblemMeshes[1].boxMin.x, 8.0f);
}

TEST_F(GigaPicturesTest, StandsFiresAndStrikesOnTheFloor) {
    Robot& r = *bench.robot;
    HoldPose(r, 0);
    float low, high;
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(low, 0.0f, 0.02f) << "the stand's feet on the ground";
    EXPECT_GT(high, 2.2f);
    EXPECT_LT(high, 2.8f);
    // With the rack raised giga stands taller than its head.
    HoldPose(r, 9);
    float rackLow, rackHigh;
    RobotSpanY(r, &rackLow, &rackHigh);
    EXPECT_GT(rackLow, -0.1f);
    EXPECT_LT(rackLow, 0.15f);
    const RobotPanel standing[4] = {{kFrontRight, kAt, 0}, {kSide, kAt, 0}, {kBackLeft, kAt, 0}, {kFront, kAt, 0}};
    EXPECT_GT(bench.DrawSheet(standing, "giga-standing.png"), 0.03f) << "the robot hardly shows";
    const RobotPanel firing[4] = {{kFrontRight, kAt, 5}, {kSide, kAt, 9}, {kBackLeft, kAt, 9}, {kFrontRight, kAt, 40}};
    EXPECT_GT(bench.DrawSheet(firing, "giga-firing.png"), 0.03f);
    const RobotPanel striking[4] = {{kFrontRight, kAt, 11}, {kSide, kAt, 12}, {kFrontRight, kAt, 14}, {kSide, kAt, 16}};
    EXPECT_GT(bench.DrawSheet(striking, "giga-striking.png"), 0.03f);
    const RobotPanel chain[4] = {{kFrontRight, kAt, 4}, {kFrontRight, kAt, 24}, {kSide, kAt, 28}, {kFrontRight, kAt, 29}};
    EXPECT_GT(bench.DrawSheet(chain, "giga-guard-and-second-combo.png"), 0.03f);
    // The knock-down's lengths are set at hit time; give them one to show their poses.
    r.motionDurations[37] = r.motionDurations[38] = 10;
    const RobotPanel falls[4] = {{kSide, kAt, 7}, {kSide, kAt, 37}, {kSide, kAt, 38}, {kFrontRight, kAt, 39}};
    EXPECT_GT(bench.DrawSheet(falls, "giga-landing-and-falls.png"), 0.02f);
}

TEST_F(GigaPicturesTest, ThePortraitIsRenderedFromTheModel) {
    bench.ExpectPortraitFromModel("giga", 8);
}

}  // namespace
