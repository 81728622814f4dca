// The chase camera over a robot set up from its kit, with its real part tree: it shows the robot
// from behind and above and keeps its target in the picture.
#include <gtest/gtest.h>

#include "engine/device3d.h"
#include "engine/view.h"
#include "game/game_state.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "tests/support/robot_fixture.h"

namespace {

D3DXVECTOR3 OnScreen(const D3DXMATRIX& view, const D3DXVECTOR3& p) {
    g_ViewMatrix = view;
    UpdateViewDerivedMatrices();
    D3DXVECTOR3 s;
    WorldToScreen(&s, p);
    return s;
}

}  // namespace

TEST(ChaseCameraOverBacc, TheRobotAndItsTargetAreInThePicture) {
    RobotBench bench;
    ASSERT_TRUE(bench.app.started());
    g_GameState.watchedSlot = -1;
    g_GameState.battleRule = 0;
    g_GameState.spaceArena = 0;
    short idle[4] = {0, 0, 0, 0};
    for (short slot = 0; slot < 2; ++slot) {
        Robot& r = g_Robots[slot];
        r.team = slot;
        r.Setup(slot == 0, slot, ROBOT_KIND_BACC, false);
        ASSERT_EQ(r.state, ROBOT_STATE_ACTIVE);
    }
    Robot& r = g_Robots[0];
    Robot& target = g_Robots[1];
    const D3DXVECTOR3 h = HeadingPosition(r), f = HeadingForward(r);
    D3DXVECTOR3 ahead = h + 15.0f * f;
    target.headingNode.SetLocalPosition(ahead.x, ahead.y, ahead.z);
    r.Animate(idle, false);
    target.Animate(idle, false);

    for (int frame = 0; frame < 5; ++frame) r.UpdateChaseCamera(false);
    D3DXVECTOR3 eye, root = RootPartPosition(r);
    g_ViewMatrix = r.viewMatrix;
    GetViewEyePoint(&eye);
    D3DXVECTOR3 back = h - eye;
    EXPECT_GT(D3DXVec3Dot(&back, &f), 3.0f);  // behind the robot
    EXPECT_GT(eye.y, root.y);                 // and above it
    D3DXVECTOR3 s = OnScreen(r.viewMatrix, root);
    EXPECT_EQ(s.z, 0.0f);
    EXPECT_NEAR(s.x, 320.0f, 2.0f);
    EXPECT_GT(s.y, 240.0f);
    EXPECT_LT(s.y, 480.0f);

    // Locked on, the camera turns to keep the target in the picture too.
    target.headingNode.SetLocalPosition(ahead.x + 8.0f * f.z, ahead.y, ahead.z - 8.0f * f.x);
    target.Animate(idle, false);
    r.lockTarget = 1;
    for (int frame = 0; frame < 5; ++frame) r.UpdateChaseCamera(false);
    D3DXVECTOR3 t = OnScreen(r.viewMatrix, RootPartPosition(target));
    EXPECT_EQ(t.z, 0.0f);
    EXPECT_NEAR(t.x, 320.0f, 20.0f);
    EXPECT_GT(t.y, 0.0f);
    EXPECT_LT(t.y, 480.0f);
    s = OnScreen(r.viewMatrix, RootPartPosition(r));
    EXPECT_GT(s.x, 0.0f);
    EXPECT_LT(s.x, 640.0f);
    r.lockTarget = -1;
}
