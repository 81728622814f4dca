// A textured .X mesh and a text texture drawn through the OpenGL back end offscreen, read back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/device3d.h"
#include "engine/mesh.h"
#include "engine/texture.h"
#include "platform/render/gl_device.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

class OffscreenDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        folder.Write("square.x", ReadFileBytes(FixturePath("meshes/textured_quad.x")));
        folder.Write("checker2x2.bmp", ReadFileBytes(FixturePath("images/checker2x2.bmp")));
    }
    // Rows are 640 pixels wide, so (270, 190) is entry 190 * 640 + 270 = 121870. The alpha byte is
    // forced to FF, which lets callers compare colours whatever alpha the back buffer holds. A
    // failed read gives 0, which equals none of the opaque colours expected below.
    D3DCOLOR Pixel(int x, int y) {
        std::vector<D3DCOLOR> pixels;
        EXPECT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
        return pixels.empty() ? 0 : pixels[(size_t)y * 640 + x] | 0xFF000000u;
    }

    TempProgramFolder folder;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
};

TEST_F(OffscreenDrawTest, TexturedMeshShowsItsTextureUpright) {
    Mesh mesh;
    ASSERT_EQ(mesh.Load("square.x", 0, 1), 1);
    ASSERT_NE(mesh.textures[0], nullptr);
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    // With lighting off the texture's colours reach the screen unshaded and can be compared
    // exactly.
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    mesh.Draw(&g_IdentityMatrix);
    // The four points lie 50 pixels either side of the centre (320, 240), one in each quarter of
    // the quad. They are read before EndFrame, while the back buffer still holds this frame.
    EXPECT_EQ(Pixel(270, 190), 0xFFFF0000u);  // top left
    EXPECT_EQ(Pixel(370, 190), 0xFF00FF00u);  // top right
    EXPECT_EQ(Pixel(270, 290), 0xFF0000FFu);  // bottom left
    EXPECT_EQ(Pixel(370, 290), 0xFFFFFFFFu);  // bottom right
    EXPECT_EQ(Pixel(100, 240), 0xFF000000u);  // beside it
    EndFrame();
    // Unbinds the texture before the local mesh goes out of scope.
    g_Device->SetTexture(0, nullptr);
}

TEST_F(OffscreenDrawTest, TextTextureDrawsItsTextInItsColour) {
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    SetTextStyle("ＭＳ ゴシック", 16, 0xFFFFFF00);
    DrawText2D(10, 10, "WWWW 日本");
    int yellow = 0, other = 0;
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 110; ++x) {
            D3DCOLOR c = Pixel(x, y);
            if (c == 0xFFFFFF00u) ++yellow;
            else if (c != 0xFF000000u) ++other;
        }
    EXPECT_GT(yellow, 60);
    // A pixel that is neither pure yellow nor black would mean blended edges or filtering.
    EXPECT_EQ(other, 0);
    // Nothing outside the text's box.
    EXPECT_EQ(Pixel(200, 18), 0xFF000000u);
    EXPECT_EQ(Pixel(20, 40), 0xFF000000u);
    EndFrame();
    // The text style is shared state, so the yellow must not carry over into later drawing.
    SetTextStyle("ＭＳ ゴシック", 16, 0xFFFFFFFF);
}

}  // namespace

namespace {

// Globals outlive the device: their textures and meshes are released after it is gone.
TEST(AfterTheDevice, TexturesAndMeshesReleasedLaterDoNoHarm) {
    TempProgramFolder folder;
    folder.Write("square.x", ReadFileBytes(FixturePath("meshes/textured_quad.x")));
    folder.Write("checker2x2.bmp", ReadFileBytes(FixturePath("images/checker2x2.bmp")));
    // Declared outside the inner block so that they outlive the app, and with it the device.
    Texture picture, text;
    Mesh mesh;
    {
        HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
        ASSERT_TRUE(app.started());
        ASSERT_EQ(picture.Load("checker2x2.bmp", 0, 1), 1);
        ASSERT_EQ(text.CreateText("late", 16, 0xFFFFFFFF, 400, g_TextStyle.face), 1);
        ASSERT_EQ(mesh.Load("square.x", 0, 1), 1);
        ASSERT_EQ(BeginFrame(0xFF000000), 1);
        // Drawing once puts the textures and the mesh to real use on the device before it goes
        // away.
        picture.Draw(0, 0);
        text.Draw(0, 10);
        mesh.Draw(&g_IdentityMatrix);
        EndFrame();
    }
    EXPECT_EQ(g_Device, nullptr);
    picture.Release();
    text.Release();
    mesh.Release();
    // The releases must also take the textures off the cache's list, though the device is already
    // gone.
    EXPECT_EQ(g_TextureCache.head, nullptr);
}

}  // namespace
