// cerbe as the game loads it from the generated tree: a consistent record standing on the ground,
// parts joined at their joints, the bounding boxes meaning what the setup and the weapons read,
// and pictures of it standing, firing and striking in tests/robots/ of the build folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/object3d.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/settings.h"
#include "kits/cerbe_parts.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "tests/support/headless_app.h"
#include "tests/support/robot_fixture.h"
#include "tests/kits/kit_picture_bench.h"
#include "tests/support/robot_pictures.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/x_writer.h"

namespace {

typedef RobotPanel Panel;

// Far enough back for the whole robot with its naginata raised.
const D3DXVECTOR3 kFrontRight(2.9f, 2.0f, 3.6f), kSide(4.8f, 1.4f, 0), kBackLeft(-2.9f, 2.2f, -3.9f),
    kFront(0, 1.5f, 4.7f), kAt(0, 1.2f, 0);

class CerbePicturesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bench.SetUp(ROBOT_KIND_CERBE)); }
    float DrawSheet(const Panel (&panels)[4], const std::string& file) { return bench.DrawSheet(panels, file); }

    RobotPictureBench bench;
    std::unique_ptr<Robot>& robot = bench.robot;
    const std::string& here = bench.here;
};

TEST_F(CerbePicturesTest, SetUpFromTheGeneratedTreeItIsAConsistentRecord) {
    Robot& r = *robot;
    const KitPartTable& t = kCerbeParts;
    for (int i = 0; i < t.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << t.partFiles[i];
    for (int e = 0; e < 2; ++e) EXPECT_NE(r.emblemMeshes[e].d3dxMesh, nullptr) << e;
    for (Mesh* m : {&r.bladeMesh, &r.mainMeshes[0], &r.subMeshes[0], &r.optionMeshes[0], &r.optionMeshes[1],
                    &r.optionMeshes[2]})
        EXPECT_NE(m->d3dxMesh, nullptr);
    ExpectSoundPartTree(r);
    EXPECT_GT(r.bodySphereRadius, 0.3f);
    for (int s = 0; s < 4; ++s) EXPECT_GT(r.weaponSphereRadii[s], 0.0f) << s;
    EXPECT_GT(r.bodySize, 1.0f);
    EXPECT_LT(r.bodySize, 2.5f);

    ExpectPartsJoined(r, t);
    // What the setup and the weapons read of the boxes: the head above its joint, the left fist
    // below its wrist where the fireballs leave, a naginata reaching forward from the grip, a
    // fireball of about 0.45 and options of about 0.45.
    EXPECT_GT(r.partMeshes[r.partRole[PART_ROLE_HEAD]].boxMax.y, 10.0f);
    EXPECT_LT(r.partMeshes[r.partRole[PART_ROLE_LEFT_HAND]].boxMin.y, -14.0f);
    EXPECT_GT(r.partMeshes[CERBE_NAGINATA].boxMax.z, 40.0f);
    EXPECT_LT(r.partMeshes[CERBE_NAGINATA].boxMin.z, -30.0f);
    EXPECT_NEAR(r.mainRadius, 0.45f, 0.02f);
    EXPECT_NEAR(r.optionRadius, 0.45f, 0.1f);
    EXPECT_GT(r.emblemMeshes[0].boxMin.x, 3.0f);  // out on the right arm
    EXPECT_LT(r.emblemMeshes[1].boxMax.x, -3.0f);  // out on the left arm
}

TEST_F(CerbePicturesTest, StandsFiresAndStrikesOnTheFloor) {
    Robot& r = *robot;
    HoldPose(r, 0);
    float low, high;
    RobotSpanY(r, &low, &high);
    EXPECT_NEAR(low, 0.0f, 0.02f) << "the stand's feet on the ground";
    EXPECT_GT(high, 2.0f);
    EXPECT_LT(high, 2.7f);
    for (short m : {1, 2, 4, 5, 7, 9, 12, 14, 16, 24, 28, 30, 41}) {
        SCOPED_TRACE(m);
        HoldPose(r, m);
        RobotSpanY(r, &low, &high);
        EXPECT_GT(low, -0.15f);
        EXPECT_LT(low, 0.2f);
    }
    const Panel standing[4] = {{kFrontRight, kAt, 0}, {kSide, kAt, 0}, {kBackLeft, kAt, 0}, {kFront, kAt, 0}};
    EXPECT_GT(DrawSheet(standing, "cerbe-standing.png"), 0.03f) << "the robot hardly shows";
    const Panel firing[4] = {{kFrontRight, kAt, 5}, {kSide, kAt, 5}, {kFrontRight, kAt, 9}, {kFrontRight, kAt, 41}};
    EXPECT_GT(DrawSheet(firing, "cerbe-firing.png"), 0.03f);
    const Panel striking[4] = {{kFrontRight, kAt, 11}, {kSide, kAt, 12}, {kFrontRight, kAt, 14}, {kSide, kAt, 16}};
    EXPECT_GT(DrawSheet(striking, "cerbe-striking.png"), 0.03f);
    const Panel chain[4] = {{kFrontRight, kAt, 4}, {kFrontRight, kAt, 24}, {kSide, kAt, 28}, {kFrontRight, kAt, 30}};
    EXPECT_GT(DrawSheet(chain, "cerbe-guard-and-second-chain.png"), 0.03f);
}

TEST_F(CerbePicturesTest, ThePortraitIsRenderedFromTheModel) {
    // A slender robot with a long pole: it fills less of the wide frame than bacc does.
    bench.ExpectPortraitFromModel("cerbe", 10);
}

}  // namespace
