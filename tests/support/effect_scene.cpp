/*
 * Keeps a scene open on the recording device for the whole test, so effects can draw at once.
 * LookFrom closes and reopens that scene around each camera change, and the point helpers turn
 * recorded vertices into world and pixel positions. The frame rate is global and is put back at
 * the end.
 */
#include "tests/support/effect_scene.h"

#include "engine/device3d.h"
#include "engine/frame_timer.h"
#include "engine/frustum.h"
#include "engine/view.h"

void EffectScene::SetUp() {
    ASSERT_TRUE(app.started());
    device = RecordingDevice::Current();
    ASSERT_NE(device, nullptr);
    savedFps_ = g_FrameTimer.fps;
    SetFps(30);
    LookFrom(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0));
}

void EffectScene::TearDown() {
    g_FrameTimer.fps = savedFps_;
    // TearDown also runs after a failed SetUp, when device may still be null.
    if (device && device->InScene()) EndFrame();
}

void EffectScene::LookFrom(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    if (device->InScene()) EndFrame();
    ViewLookAt(eye, at, D3DXVECTOR3(0, 1, 0));
    BeginFrame(0);
    UpdateViewFrustum();
    // Cleared last, so that the record starts with the test's own draws.
    device->ClearRecord();
}

void EffectScene::SetFps(int fps) { g_FrameTimer.fps = fps; }

D3DXVECTOR3 EffectScene::WorldPoint(const RecordedDraw& draw, UINT i) {
    D3DXVECTOR3 local = draw.Position(i), world;
    D3DXMATRIX m(draw.world);
    D3DXVec3TransformCoord(&world, &local, &m);
    return world;
}

D3DXVECTOR3 EffectScene::ScreenPoint(const RecordedDraw& draw, UINT i) {
    D3DXVECTOR3 world = WorldPoint(draw, i), screen;
    // Uses the camera of the moment, not the one at the draw, so ask before the next LookFrom.
    D3DXVec3TransformCoord(&screen, &world, &g_ViewProjScreenMatrix);
    return screen;
}

float EffectScene::ScreenWinding(const RecordedDraw& draw, UINT i0, UINT i1, UINT i2) {
    // For example (0,0), (10,0), (0,10) gives 10 * 10 - 0 = 100.
    D3DXVECTOR3 a = ScreenPoint(draw, i0), b = ScreenPoint(draw, i1), c = ScreenPoint(draw, i2);
    // Screen y grows downward, so a clockwise turn has a positive cross product.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
