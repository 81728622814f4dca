// gyges as the game loads and draws it from the generated tree: parts joined at their joints, the
// bounding boxes meaning what the setup and the weapons read, the feet on the floor, and pictures
// of it standing, throwing, raising walls and striking in tests/robots/ of the build folder.
#include <gtest/gtest.h>

#include <string>

#include "kits/gyges_parts.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/support/robot_pictures.h"

namespace {

// Far enough back for the hammers reaching forward on their chains.
const D3DXVECTOR3 kFrontRight(3.8f, 2.4f, 4.8f), kSide(6.0f, 1.6f, 0.6f), kBackLeft(-3.6f, 2.6f, -4.6f),
    kFront(0, 1.7f, 6.2f), kAt(0, 1.1f, 0.6f);

class GygesPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bench.SetUp(ROBOT_KIND_GYGES)); }
    RobotPictureBench bench;
};

TEST_F(GygesPicturesTest, ItsModelJoinsUpAndItsBoxesMeanWhatTheKitReads) {
    Robot& r = *bench.robot;
    ExpectSoundPartTree(r);
    ExpectPartsJoined(r, kGygesParts);
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_HEAD]].boxMax.y, 9.0f);
    EXPECT_LT(r.partMeshes[r.partRole[PART_ROLE_RIGHT_FOOT]].boxMin.y, -28.0f);
    // The hand's chain reaches down to the hammer; the hammer's head lies beyond its joint, where
    // its sphere is.
    EXPECT_NEAR(r.partMeshes[GYGES_HAND_R].boxMin.y, -73.0f, 1.5f);
    EXPECT_GT(r.partMeshes[GYGES_HAMMER_R].boxMax.z, 25.0f);
    EXPECT_GT(r.partMeshes[GYGES_HAMMER_R].boxMin.z, -10.0f);
    // A hammer of about a quarter unit across.
    EXPECT_NEAR(r.mainRadius, 0.25f, 0.06f);
    // The emblem plate stands out of the shield's outer face.
    EXPECT_GT(r.emblemMeshes[0].boxMin.z, r.partMeshes[GYGES_SHIELD_R].boxMax.z - 0.5f);
}

TEST_F(GygesPicturesTest, StandsThrowsAndStrikesOnTheFloor) {
    Robot& r = *bench.robot;
    HoldPose(r, 0);
    float low, high;
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(low, 0.0f, 0.02f) << "the stand's feet on the ground";
    EXPECT_GT(high, 2.0f);
    EXPECT_LT(high, 2.8f);
    const RobotPanel standing[4] = {{kFrontRight, kAt, 0}, {kSide, kAt, 0}, {kBackLeft, kAt, 0}, {kFront, kAt, 0}};
    EXPECT_GT(bench.DrawSheet(standing, "gyges-standing.png"), 0.03f) << "the robot hardly shows";
    const RobotPanel firing[4] = {{kFrontRight, kAt, 5}, {kSide, kAt, 8}, {kSide, kAt, 9}, {kFrontRight, kAt, 41}};
    EXPECT_GT(bench.DrawSheet(firing, "gyges-firing.png"), 0.03f);
    const RobotPanel striking[4] = {{kFrontRight, kAt, 11}, {kSide, kAt, 12}, {kFrontRight, kAt, 14}, {kFront, kAt, 28}};
    EXPECT_GT(bench.DrawSheet(striking, "gyges-striking.png"), 0.03f);
    const RobotPanel chain[4] = {{kFrontRight, kAt, 4}, {kFrontRight, kAt, 24}, {kFront, kAt, 25}, {kFront, kAt, 26}};
    EXPECT_GT(bench.DrawSheet(chain, "gyges-guard-and-second-combo.png"), 0.03f);
    r.motionDurations[37] = r.motionDurations[38] = 10;
    const RobotPanel falls[4] = {{kSide, kAt, 7}, {kSide, kAt, 37}, {kSide, kAt, 38}, {kFrontRight, kAt, 39}};
    EXPECT_GT(bench.DrawSheet(falls, "gyges-landing-and-falls.png"), 0.02f);
}

TEST_F(GygesPicturesTest, ThePortraitIsRenderedFromTheModel) {
    bench.ExpectPortraitFromModel("gyges", 12);
}

}  // namespace
