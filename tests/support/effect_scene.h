// A headless recording device with a camera in place and a frame begun, for the tests of the
// effect primitives: they read back what was drawn, where and with which winding.
#pragma once

#include <gtest/gtest.h>

#include "platform/render/recording_device.h"
#include "tests/support/headless_app.h"

class EffectScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the camera (up +Y), refreshes the derived matrices and the frustum, and forgets
    // everything recorded so far.
    void LookFrom(const D3DXVECTOR3& eye, const D3DXVECTOR3& at);
    // Sets the measured frame rate the effects take their time step from.
    void SetFps(int fps);

    // Pixel position of vertex i of a draw, through the draw's own world transform.
    static D3DXVECTOR3 ScreenPoint(const RecordedDraw& draw, UINT i);
    // World position of vertex i of a draw.
    static D3DXVECTOR3 WorldPoint(const RecordedDraw& draw, UINT i);
    // Positive when the triangle's corners appear clockwise on the screen (a front face).
    static float ScreenWinding(const RecordedDraw& draw, UINT i0, UINT i1, UINT i2);

    HeadlessApp app{RenderBackend::Recording};
    RecordingDevice* device = nullptr;

private:
    int savedFps_ = 30;
};
