// kaede's body drawn with the real kit: through the vanish the parts are squashed across by the
// hold's progress, and the next pose update gives them back their own scale, so kaede stands whole
// again once the vanish is over.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "platform/os/paths.h"
#include "robot/robot.h"
#include "tests/support/robot_fixture.h"

namespace {

// The length of a part's world x and y axes.
void AxisLengths(Robot& r, int part, float* x, float* y) {
    D3DXMATRIX w;
    r.partNodes[part].GetWorldMatrix(&w);
    *x = std::sqrt(w._11 * w._11 + w._12 * w._12 + w._13 * w._13);
    *y = std::sqrt(w._21 * w._21 + w._22 * w._22 + w._23 * w._23);
}

class KaedeDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.app.started());
        SetProgramFolderForTests(BuiltProgramFolder());
        Robot& r = g_Robots[0];
        r.team = 0;
        r.Setup(true, 0, ROBOT_KIND_KAEDE, false);
        r.airState = 0;
        r.lockTarget = -1;
        g_GameState.skipDraw = 0;
    }
    // A frame that asks for the action, or (-1) for what runs, as the controls do.
    void Frame(short action) {
        Robot& r = g_Robots[0];
        short actions[4] = {action, action, action, action};
        if (action < 0)
            for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
        uint8_t m = 0, s = 0, o = 0;
        r.UpdateKaede(actions, &m, &s, &o, D3DXVECTOR3(0, 0, 0));
        r.Animate(actions, false);
    }
    RobotBench bench;
};

TEST_F(KaedeDrawingTest, TheVanishSquashesTheBodyAndTheNextPoseMakesItWhole) {
    Robot& r = g_Robots[0];
    float x0, y0;
    AxisLengths(r, 0, &x0, &y0);
    ASSERT_GT(x0, 0.0f);
    Frame(ROBOT_ACTION_SPECIAL);
    for (int f = 1; f < 13; ++f) Frame(-1);  // the vanish at frame 9, then three more ends
    ASSERT_EQ(r.channelMotion[0], 40);
    ASSERT_EQ(r.optionAttackCounter, 4);
    r.DrawBody(1);
    float x, y;
    AxisLengths(r, 0, &x, &y);
    EXPECT_NEAR(x, x0 * 4 / 8, x0 * 0.02f) << "squashed across by the hold's share";
    EXPECT_NEAR(y, y0, y0 * 0.02f) << "its height kept";
    for (int f = 0; f < 5; ++f) {
        Frame(-1);
        r.DrawBody(1);
    }
    ASSERT_EQ(r.channelMotion[0], 0) << "the vanish is over";
    Frame(-1);
    r.DrawBody(1);
    for (int i = 0; i < r.partCount; ++i) {
        SCOPED_TRACE(i);
        AxisLengths(r, i, &x, &y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_NEAR(x, y, y * 0.02f) << "whole again";
        EXPECT_NEAR(y, y0, y0 * 0.02f);
    }
}

}  // namespace
