// Pictures of maika as the game draws it from the generated tree, written to robots/ of the build
// folder: resting in its flight attitude, firing its vulcan and missiles, and with its options out
// on their chains. The portrait is rendered from the same model.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/device3d.h"
#include "kits/maika_parts.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

namespace {

const D3DXVECTOR3 kFrontLeft(-2.0f, 1.3f, 2.6f), kSide(3.2f, 0.9f, 0.2f), kBackRight(2.2f, 1.5f, -2.8f),
    kAbove(0.3f, 3.4f, -0.6f), kAt(0, 0.2f, 0.2f), kAhead(0, 0.1f, 1.5f);

// The vulcan's rounds in a line ahead, a missile leaving with its flame behind it.
void DrawFiring(Robot& r) {
    for (int k = 0; k < 3; ++k) {
        r.mainNodes[0].SetLocalPosition(0.33f, 0.1f, 1.6f + 1.5f * k);
        r.mainNodes[0].Draw();
    }
    r.subNodes[0].SetLocalPosition(-0.35f, 0.15f, 1.5f);
    r.subNodes[0].Draw();
    r.subNodes[1].SetLocalPosition(-0.35f, 0.15f, 1.5f - r.subLength * 0.5f);
    r.subNodes[1].Draw();
}

// The two options at the points the kit sends them to without a target, on their chains.
void DrawOptions(Robot& r) {
    for (short i = 0; i < 2; ++i) {
        r.optionShots.live[i] = 1;
        r.optionShots.side[i] = i;
        D3DXVECTOR3 p;
        r.GetMaikaOptionTarget(&p, i);
        p.y += 0.3f;
        r.optionShots.position[i] = p;
        r.optionNodes[0].SetLocalPosition(p.x, p.y, p.z);
        r.optionNodes[0].Draw();
        r.DrawChain(i, 0);
        // The chain leaves lighting and z writes off and blending on.
        g_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
        g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
}

class MaikaPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.SetUp(ROBOT_KIND_MAIKA));
        // maika is never animated: every panel shows it in its flight attitude.
        bench.hold = [](Robot& r, short) { r.UpdateFlightAttitude(false); };
    }
    RobotPictureBench bench;
};

TEST_F(MaikaPicturesTest, RestsFiresAndLaunchesItsOptions) {
    const RobotPanel views[4] = {{kFrontLeft, kAt, 40}, {kSide, kAt, 40}, {kBackRight, kAt, 40}, {kAbove, kAt, 40}};
    EXPECT_GT(bench.DrawSheet(views, "maika-standing.png"), 0.02f) << "the craft hardly shows";
    bench.extra = [](Robot& r, int) { DrawFiring(r); };
    const RobotPanel firing[4] = {{kFrontLeft, kAhead, 5}, {kSide, kAhead, 5}, {kBackRight, kAhead, 8}, {kAbove, kAhead, 8}};
    EXPECT_GT(bench.DrawSheet(firing, "maika-firing.png"), 0.02f);
    bench.extra = [](Robot& r, int) { DrawOptions(r); };
    const RobotPanel options[4] = {{D3DXVECTOR3(-2.6f, 2.0f, 3.4f), kAt, 11},
                                   {D3DXVECTOR3(0, 1.6f, -4.6f), kAt, 11},
                                   {D3DXVECTOR3(0.3f, 5.0f, -0.8f), kAt, 12},
                                   {D3DXVECTOR3(3.8f, 1.2f, 2.4f), kAt, 12}};
    EXPECT_GT(bench.DrawSheet(options, "maika-striking.png"), 0.02f);
}

TEST_F(MaikaPicturesTest, ThePortraitIsRenderedFromTheModel) {
    bench.ExpectPortraitFromModel("maika", 10);
}

}  // namespace
