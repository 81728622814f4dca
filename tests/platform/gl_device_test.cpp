// Draws through the OpenGL back end offscreen and reads the picture back: the device must
// rasterize as Direct3D would (clockwise front faces, depth 0..1 with LESSEQUAL, pixel rows top first).
#include <gtest/gtest.h>

#include <vector>

#include "engine/device3d.h"
#include "platform/render/gl_device.h"
#include "tests/support/headless_app.h"

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};

struct TexturedScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        ASSERT_NE(g_Device, nullptr);
        g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }

    D3DCOLOR Pixel(int x, int y) {
        std::vector<D3DCOLOR> pixels;
        EXPECT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
        return pixels.empty() ? 0 : pixels[(size_t)y * 640 + x] | 0xFF000000u;
    }

    void DrawScreenTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c) {
        ScreenVertex v[3] = {a, b, c};
        g_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        ASSERT_EQ(g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
    }

    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
};

TEST_F(GlDeviceTest, ClockwiseScreenTrianglesAreDrawnAndCounterClockwiseCulled) {
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    // Clockwise as seen on screen (y grows downwards): front facing.
    DrawScreenTriangle({100, 100, 0.5f, 1, 0xFFFF0000}, {200, 100, 0.5f, 1, 0xFFFF0000},
                       {100, 200, 0.5f, 1, 0xFFFF0000});
    // The same shape counter-clockwise, further right: culled by the default CCW culling.
    DrawScreenTriangle({300, 100, 0.5f, 1, 0xFF00FF00}, {300, 200, 0.5f, 1, 0xFF00FF00},
                       {400, 100, 0.5f, 1, 0xFF00FF00});
    EXPECT_EQ(Pixel(120, 120), 0xFFFF0000u);
    EXPECT_EQ(Pixel(320, 120), 0xFF000000u);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
    // The top-left pixel row of the picture is row 0.
    EXPECT_EQ(Pixel(120, 95), 0xFF000000u);
    EndFrame();
}

TEST_F(GlDeviceTest, NearerTriangleWinsWhateverTheDrawingOrder) {
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    g_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ColourVertex nearTri[3] = {{-1, -1, 0, 0xFF0000FF}, {0, 1, 0, 0xFF0000FF}, {1, -1, 0, 0xFF0000FF}};
    ColourVertex farTri[3] = {{-2, -2, 2, 0xFFFFFF00}, {0, 2, 2, 0xFFFFFF00}, {2, -2, 2, 0xFFFFFF00}};
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nearTri, sizeof(ColourVertex));
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, farTri, sizeof(ColourVertex));
    EXPECT_EQ(Pixel(320, 260), 0xFF0000FFu);
    // Above the near triangle's apex only the far one covers the picture.
    EXPECT_EQ(Pixel(320, 100), 0xFFFFFF00u);
    EndFrame();

    // Left-handed: +x is to the right of the picture, +y up.
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    ColourVertex right[3] = {{1, 0, 0, 0xFFFF0000}, {1.5f, 0.5f, 0, 0xFFFF0000}, {1.5f, -0.5f, 0, 0xFFFF0000}};
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, right, sizeof(ColourVertex));
    EXPECT_EQ(Pixel(480, 240), 0xFFFF0000u);
    EXPECT_EQ(Pixel(160, 240), 0xFF000000u);
    EndFrame();
}

TEST_F(GlDeviceTest, TexturedRectangleShowsTheTextureUprightAndModulated) {
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(g_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    DWORD* row0 = (DWORD*)lr.pBits;
    DWORD* row1 = (DWORD*)((uint8_t*)lr.pBits + lr.Pitch);
    row0[0] = 0xFFFF0000;  // top left red
    row0[1] = 0xFF00FF00;  // top right green
    row1[0] = 0xFF0000FF;  // bottom left blue
    row1[1] = 0xFFFFFFFF;
    tex->UnlockRect(0);
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    g_Device->SetTexture(0, tex);
    TexturedScreenVertex v[4] = {{0, 200, 0, 1, 0xFFFFFFFF, 0, 1},
                                 {0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                 {200, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                                 {200, 200, 0, 1, 0xFFFFFFFF, 1, 1}};
    g_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TexturedScreenVertex));
    EXPECT_EQ(Pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(Pixel(150, 50), 0xFF00FF00u);
    EXPECT_EQ(Pixel(50, 150), 0xFF0000FFu);
    // Modulated by the vertex colour; an unbound stage draws the vertex colour alone.
    for (auto& vert : v) {
        vert.colour = 0xFF808080;
        vert.x += 300;
    }
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TexturedScreenVertex));
    EXPECT_EQ(Pixel(450, 150), 0xFF808080u);
    g_Device->SetTexture(0, nullptr);
    tex->Release();
    for (auto& vert : v) vert.y += 250;
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TexturedScreenVertex));
    EXPECT_EQ(Pixel(350, 300), 0xFF808080u);
    EndFrame();
}

TEST_F(GlDeviceTest, ClearWithColourZeroKeepsThePicture) {
    ASSERT_EQ(BeginFrame(0xFF204060), 1);
    EndFrame();
    ASSERT_EQ(BeginFrame(0), 1);
    EXPECT_EQ(Pixel(5, 5), 0xFF204060u);
    EndFrame();
}

}  // namespace
