// zeph as the game loads and draws it from the generated tree, through the kind table: the boxes
// meaning what the setup and the weapons read, the feet on the floor, and pictures of it standing,
// firing, striking and in flight form in tests/robots/ of the build folder.
#include <gtest/gtest.h>

#include "kits/kind_table.h"
#include "kits/zeph_parts.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/support/robot_pictures.h"

namespace {

// Far enough back for the whole robot with the wing pack spread.
const D3DXVECTOR3 kFrontRight(3.4f, 2.2f, 4.1f), kSide(5.4f, 1.5f, 0), kBackLeft(-3.4f, 2.4f, -4.3f),
    kAt(0, 1.25f, 0);

class ZephPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bench.SetUp(ROBOT_KIND_ZEPH)); }
    RobotPictureBench bench;
};

TEST_F(ZephPicturesTest, SetUpThroughTheKindTableItStandsAsTallAsItsHeight) {
    EXPECT_TRUE(IsKindAvailable(ROBOT_KIND_ZEPH));
    Robot& r = *bench.robot;
    EXPECT_EQ(r.partCount, 17);
    EXPECT_GT(r.bodySize, 1.5f);
    EXPECT_LT(r.bodySize, 2.6f);
    EXPECT_EQ(r.mainStock, 12);
    EXPECT_EQ(r.subStock, 16);
    // The head reaches up, the foot down to the sole, the gun forward from its grip.
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_HEAD]].boxMax.y, 8.0f);
    EXPECT_LT(r.partMeshes[r.partRole[PART_ROLE_RIGHT_FOOT]].boxMin.y, -30.0f);
    EXPECT_GT(r.partMeshes[ZEPH_GUN_PART].boxMax.z, 25.0f);
    HoldPose(r, 0);
    float low, high;
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(low, 0.0f, 0.03f) << "the stand's feet on the ground";
    EXPECT_GT(high, 2.2f) << "the wing pack stands above the head";
    EXPECT_LT(high, 3.2f);
}

TEST_F(ZephPicturesTest, StandsFiresStrikesAndFlies) {
    const RobotPanel standing[4] = {{kFrontRight, kAt, 0}, {kSide, kAt, 0}, {kBackLeft, kAt, 0}, {kFrontRight, kAt, 1}};
    // A slim robot: seen from the side it covers little of a panel.
    EXPECT_GT(bench.DrawSheet(standing, "zeph-game-standing.png"), 0.02f) << "the robot hardly shows";
    const RobotPanel firing[4] = {{kFrontRight, kAt, 5}, {kSide, kAt, 6}, {kBackLeft, kAt, 9}, {kFrontRight, kAt, 4}};
    EXPECT_GT(bench.DrawSheet(firing, "zeph-game-firing.png"), 0.02f);
    const RobotPanel striking[4] = {{kFrontRight, kAt, 12}, {kSide, kAt, 14}, {kFrontRight, kAt, 16}, {kSide, kAt, 30}};
    EXPECT_GT(bench.DrawSheet(striking, "zeph-game-striking.png"), 0.02f);
    // The wing strike's launch (its wing flung far up, out of the frame) and the flight form with its
    // own gun and shield offsets.
    const D3DXVECTOR3 kHigh(6.0f, 4.0f, 6.0f), kUp(0, 3.5f, 0);
    const RobotPanel wingAndFlight[4] = {{kFrontRight, kAt, 31}, {kHigh, kUp, 32}, {kSide, kAt, 40}, {kFrontRight, kAt, 40}};
    EXPECT_GT(bench.DrawSheet(wingAndFlight, "zeph-game-wing-strike-and-flight.png"), 0.01f);
}

}  // namespace
