/*
 * Sets bacc up from the built asset tree and checks that its meshes load, that the sizes taken for
 * it are positive, and that its parts stay together in the motions it uses. The fixture redirects
 * the program folder before Setup, because Setup opens the files by paths from that folder. The
 * motion test poses the robot directly by writing channel frames and calling Animate, without
 * running the kit's update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kits/bacc_parts.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

// bacc set up from the asset tree the build generated, not from the fixture boxes.
class BaccGeneratedTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_BACC, false);
    }
    RobotBench bench;  // its folder puts the program folder back when it goes
};

// Rejects NaN as well as the infinities, in all 16 elements.
bool Finite(const D3DXMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m.m[i][j])) return false;
    return true;
}

TEST_F(BaccGeneratedTreeTest, EveryFileTheKitOpensLoads) {
    Robot& r = g_Robots[0];
    for (int i = 0; i < kBaccParts.partCount; ++i) EXPECT_NE(r.partMeshes[i].d3dxMesh, nullptr) << kBaccParts.partFiles[i];
    EXPECT_NE(r.emblemMeshes[0].d3dxMesh, nullptr);
    EXPECT_NE(r.specialMesh.d3dxMesh, nullptr);
    EXPECT_NE(r.mainMeshes[0].d3dxMesh, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NE(r.subMeshes[i].d3dxMesh, nullptr) << i;
    // Opened by paths from the program folder, the kit's "mesh\\bacc" matched as a folder path.
    EXPECT_NE(bench.Log().find("load(" + BuiltProgramFolder() + "mesh/bacc/bacc-lumbar.X) ... ok."), std::string::npos);
    // A size left at zero would mean that nothing was measured or assigned for it during Setup.
    EXPECT_GT(r.mainRadius, 0.0f);
    EXPECT_GT(r.subLength, 0.0f);
    EXPECT_GT(r.bodySphereRadius, 0.0f);
    for (int s = 0; s < 4; ++s) EXPECT_GT(r.weaponSphereRadii[s], 0.0f) << s;
}

TEST_F(BaccGeneratedTreeTest, StandsOnTheGroundAndHoldsTogetherThroughEveryMotion) {
    Robot& r = g_Robots[0];
    D3DXVECTOR3 feet, core;
    r.headingNode.GetWorldPosition(&feet);
    for (short m = 0; m < 42; ++m) {
        if (m == 19 || m == 20 || (m >= 32 && m <= 34)) continue;  // bacc never starts these
        SCOPED_TRACE(m);
        const short duration = r.motionDurations[m];
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            // The snapshot comes before the start, so it holds the pose the channel had in the
            // previous motion.
            r.SnapshotChannelPose(c);
            r.StartChannelMotion(c, m, 0);
        }
        // Halfway and at rest in the motion's pose.
        for (short frame : {(short)(duration / 2), duration}) {
            for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) r.channelFrame[c] = frame;
            r.Animate(nullptr, false);
            r.partNodes[0].GetWorldPosition(&core);
            for (int i = 0; i < r.partCount; ++i) {
                D3DXMATRIX w;
                r.partNodes[i].GetWorldMatrix(&w);
                // Checked before the distance, so a broken matrix is reported as such and ends the
                // test.
                ASSERT_TRUE(Finite(w)) << "part " << i;
                D3DXVECTOR3 p(w._41, w._42, w._43), d = p - core;
                // One robot height from part 0 is the limit; a part flung off by a bad key or
                // parent exceeds it.
                EXPECT_LT(D3DXVec3Length(&d), r.height) << "part " << i;
            }
        }
        // The frame loop has just ended on the full duration, so this measures motion 0 at rest.
        if (m == 0) {
            EXPECT_NEAR(LowestPartY(r), feet.y, 0.1f) << "the stand's feet on the ground";
        }
    }
}

}  // namespace
