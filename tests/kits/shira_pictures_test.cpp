// Pictures of shira as the game draws it from the generated tree, written to robots/ of the build
// folder: hovering on its thrusters, firing its vulcans and missiles, laying mines and knocked
// down. The portrait is rendered from the same model.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/device3d.h"
#include "kits/shira_parts.h"
#include "robot/robot.h"
#include "tests/kits/kit_picture_bench.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/robots/robot_models.h"

void SetUpShiraDirectly(Robot& r, int battleRule, short team, short sentinel);  // shira_setup_test.cpp

namespace {

const D3DXVECTOR3 kFrontLeft(-2.2f, 1.6f, 2.8f), kSide(3.2f, 1.1f, 0.2f), kBackRight(2.2f, 1.8f, -2.8f),
    kAbove(0.3f, 3.6f, -0.6f), kAt(0, 0.7f, 0.1f), kAhead(0, 0.8f, 1.5f), kBehind(0, 0.4f, -1.0f);

// The hover flames at the size the engine keeps them in a ground arena.
void DrawThrusters(Robot& r) {
    for (int j = 0; j < r.jetCount; ++j) {
        r.jetNodes[j].SetScale(0.3f);
        r.jetNodes[j].Draw();
    }
}

// Vulcan rounds in pairs ahead of the barrels, a missile leaving each pod with its flame.
void DrawFiring(Robot& r) {
    DrawThrusters(r);
    for (int k = 0; k < 3; ++k)
        for (float side : {-0.28f, 0.28f}) {
            r.mainNodes[0].SetLocalPosition(side, 0.98f, 1.7f + 1.4f * k);
            r.mainNodes[0].Draw();
        }
    for (float side : {-0.6f, 0.6f}) {
        r.subNodes[0].SetLocalPosition(side, 1.0f, 1.4f);
        r.subNodes[0].Draw();
        r.subNodes[1].SetLocalPosition(side, 1.0f, 1.4f - r.subLength * 0.5f);
        r.subNodes[1].Draw();
    }
}

// Mines left on the ground behind it.
void DrawMines(Robot& r) {
    DrawThrusters(r);
    for (int k = 0; k < 3; ++k) {
        r.optionNodes[0].SetLocalPosition(0.6f * (k - 1), 0.0f, -1.2f - 0.5f * k);
        r.optionNodes[0].Draw();
    }
}

class ShiraPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.SetUp(ROBOT_KIND_SHIRA, [](Robot& r) { SetUpShiraDirectly(r, 0, 0, 0); }));
    }
    RobotPictureBench bench;
};

TEST_F(ShiraPicturesTest, HoversFiresAndLaysMines) {
    bench.extra = [](Robot& r, int) { DrawThrusters(r); };
    const RobotPanel views[4] = {{kFrontLeft, kAt, 0}, {kSide, kAt, 0}, {kBackRight, kAt, 0}, {kAbove, kAt, 0}};
    EXPECT_GT(bench.DrawSheet(views, "shira-standing.png"), 0.02f) << "the tank hardly shows";
    bench.extra = [](Robot& r, int) { DrawFiring(r); };
    const RobotPanel firing[4] = {{kFrontLeft, kAhead, 5}, {kSide, kAhead, 5}, {kBackRight, kAhead, 8}, {kAbove, kAhead, 9}};
    EXPECT_GT(bench.DrawSheet(firing, "shira-firing.png"), 0.02f);
    bench.extra = [](Robot& r, int) { DrawMines(r); };
    const RobotPanel mines[4] = {{D3DXVECTOR3(-2.4f, 2.0f, -3.6f), kBehind, 40},
                                 {D3DXVECTOR3(3.4f, 1.2f, -1.2f), kBehind, 40},
                                 {kFrontLeft, kAt, 39},
                                 {kSide, kAt, 7}};
    EXPECT_GT(bench.DrawSheet(mines, "shira-striking.png"), 0.02f);
}

TEST_F(ShiraPicturesTest, ThePortraitIsRenderedFromTheModel) {
    bench.ExpectPortraitFromModel("shira", 10);
}

}  // namespace
