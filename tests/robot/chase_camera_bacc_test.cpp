// The chase camera over a robot set up from its kit, with its real part tree: it shows the robot
// from behind and above and keeps its target in the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "tests/robot/battle_state_guard.h"
#include "tests/robot/camera_ai_fixture.h"
#include "tests/support/headless_app.h"
#include "tests/support/robot_fixture.h"
#include "tests/support/test_support.h"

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
    ViewMatricesGuard views;
    ASSERT_TRUE(bench.app.started());
    g_GameState.watchedSlot = -1;
    g_GameState.battleRule = 0;
    g_GameState.spaceArena = 0;
    short idle[4] = {0, 0, 0, 0};
    ASSERT_TRUE(SetUpBaccPair());
    Robot& r = g_Robots[0];
    Robot& target = g_Robots[1];
    const D3DXVECTOR3 h = HeadingPosition(r), f = HeadingForward(r);
    D3DXVECTOR3 ahead = h + 15.0f * f;
    MoveRobotTo(1, ahead);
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
    MoveRobotTo(1, ahead + D3DXVECTOR3(8.0f * f.z, 0, -8.0f * f.x));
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

// Two baccs of the generated asset tree in the training room, red chasing blue, drawn through the red
// robot's chase camera: the picture shows both and is kept as battle/chase-camera.png for people to
// look at.
TEST(ChaseCameraPicture, RedBehindAndAboveItsTarget) {
    BattleStateGuard guard;
    ViewMatricesGuard views;
    const std::string here = std::filesystem::current_path().string();
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
    SetProgramFolderForTests(BuiltProgramFolder());
    ASSERT_TRUE(SetCurrentDirectoryA(BuiltProgramFolder().c_str()));
    g_GameState.effectLevel = 2;
    g_GameState.watchedSlot = WATCH_OWN_ROBOT;
    g_GameState.battleRule = 0;
    SeedRandomSequences(1);
    g_Arena.Unload();
    g_Arena.Load(0);
    SetFarPlane(640.0f / 480.0f, 200.0f);
    short idle[4] = {0, 0, 0, 0};
    ASSERT_TRUE(SetUpBaccPair());
    Robot& red = g_Robots[0];
    Robot& blue = g_Robots[1];
    D3DXVECTOR3 h = HeadingPosition(red), f = HeadingForward(red);
    D3DXVECTOR3 p = h + 12.0f * f + D3DXVECTOR3(3.0f * f.z, 0, -3.0f * f.x);
    MoveRobotTo(1, p);
    red.lockTarget = 1;
    for (int frame = 0; frame < 30; ++frame) {
        red.Animate(idle, false);
        blue.Animate(idle, false);
        red.UpdateChaseCamera(false);
    }
    g_ViewMatrix = red.viewMatrix;
    UpdateViewFrustum();
    std::vector<D3DCOLOR> pixels;
    for (int pass = 0; pass < 2; ++pass) {
        BeginFrame(g_Arena.backgroundColour);
        g_Arena.Draw();
        for (short slot = 0; slot < 2; ++slot)
            for (short i = 0; i < g_Robots[slot].partCount; ++i) g_Robots[slot].partNodes[i].Draw();
        if (pass == 1) ReadBackBufferPixels(g_Device, &pixels);
        EndFrame();
    }
    ASSERT_EQ(pixels.size(), 640u * 480u);
    std::filesystem::create_directories(here + "/battle");
    WriteFramePng(pixels, here + "/battle/chase-camera.png");

    // Both robots stand in the picture: their root parts project inside it.
    for (short slot = 0; slot < 2; ++slot) {
        D3DXVECTOR3 s = OnScreen(red.viewMatrix, RootPartPosition(g_Robots[slot]));
        EXPECT_EQ(s.z, 0.0f) << slot;
        EXPECT_GT(s.x, 0.0f) << slot;
        EXPECT_LT(s.x, 640.0f) << slot;
        EXPECT_GT(s.y, 0.0f) << slot;
        EXPECT_LT(s.y, 480.0f) << slot;
    }
    red.lockTarget = -1;
    for (short slot = 0; slot < 2; ++slot) {
        g_Robots[slot].Release();
        g_Robots[slot].state = ROBOT_STATE_ABSENT;
    }
    g_Arena.Unload();
    SetProgramFolderForTests("");
    SetCurrentDirectoryA(here.c_str());
}
