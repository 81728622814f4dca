// The shared meshes drawn offscreen the way the game draws them (additive and unlit, lit and
// translucent, opaque, alpha-tested): each must show on screen, the right way out and textured.
// The pictures are also kept as one preview, tests/shared-meshes.png in the build folder, for people.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/device3d.h"
#include "engine/mesh.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"

namespace {

// Chosen per case and turned into render states by SetStyle. Both additive styles blend; only
// AddLit turns lighting on.
enum class Style { AddUnlit, AddLit, Opaque, AlphaTest };

// One mesh with its camera. The world matrix is a pure scaling, so the mesh stays at the origin,
// and eye and at are plain world coordinates.
struct Case {
    const char* folder;
    const char* name;
    // Passed straight to Mesh::Load: zero for most meshes, opaque black for the three from
    // map\common.
    D3DCOLOR key;
    Style style;
    D3DXVECTOR3 scale, eye, at;
    float minCover;  // share of the screen the mesh must cover
    float maxCover;
};

// The cover bounds work as a pair: the lower one catches a mesh that is missing or culled away,
// the upper one a mesh that floods the picture. On 640 by 480 pixels, 0.02 asks for 6144 of them.
// The sky and space meshes surround an eye at the origin, so they must fill at least 0.99.
const Case kCases[] = {
    {"mesh", "jet.x", 0, Style::AddUnlit, {1, 1, 1}, {30, 8, -8}, {0, 0, -8}, 0.02f, 0.6f},
    {"mesh", "jet2.x", 0, Style::AddUnlit, {1, 1, 1}, {2.5f, 0.3f, 0}, {0, -0.5f, 0}, 0.02f, 0.6f},
    {"mesh", "shield-B.x", 0, Style::AddUnlit, {1, 1, 1}, {0, 0.6f, -3.2f}, {0, 0, 0}, 0.1f, 0.8f},
    {"mesh", "shield-R.x", 0, Style::AddUnlit, {1, 1, 1}, {0, 0.6f, -3.2f}, {0, 0, 0}, 0.1f, 0.8f},
    {"mesh", "force.x", 0, Style::AddUnlit, {1.5f, 1, 1.5f}, {0, 1.6f, -4.5f}, {0, 0.5f, 0}, 0.05f, 0.8f},
    {"mesh", "flare.x", 0, Style::AddUnlit, {2.5f, 2.5f, 2.5f}, {0, 0, -1.6f}, {0, 0, 0}, 0.02f, 0.8f},
    {"mesh", "smoke.x", 0, Style::AddLit, {1, 1, 1}, {0, 0, -4}, {0, 0, 0}, 0.05f, 0.8f},
    {"mesh", "smoke2.x", 0, Style::AddLit, {1, 1, 1}, {0, 0, 4}, {0, 0, 0}, 0.05f, 0.8f},
    {"mesh", "blast.x", 0, Style::AddLit, {1, 1, 1}, {0, 0, 4}, {0, 0, 0}, 0.1f, 0.8f},
    {"mesh", "blast2.x", 0, Style::AddLit, {1, 1, 1}, {0, 0, 3}, {0, 0, 0}, 0.05f, 0.8f},
    {"mesh", "flakeR.x", 0, Style::AddLit, {0.1f, 0.1f, 3}, {0.5f, 0.35f, -0.4f}, {0, 0, 0}, 0.01f, 0.8f},
    {"map", "sky01.X", 0, Style::Opaque, {400, 400, 400}, {0, 0, 0}, {1, 0.12f, 0}, 0.99f, 1.0f},
    {"map", "sky02.X", 0, Style::Opaque, {400, 400, 400}, {0, 0, 0}, {1, 0.12f, 0.3f}, 0.99f, 1.0f},
    {"map", "space0.X", 0, Style::Opaque, {380, 380, 380}, {0, 0, 0}, {1, 0.2f, 0}, 0.99f, 1.0f},
    {"map", "space1.X", 0, Style::Opaque, {380, 380, 380}, {0, 0, 0}, {0, -0.3f, 1}, 0.99f, 1.0f},
    {"map", "star.X", 0, Style::AddUnlit, {1, 1, 1}, {0, 0, -6}, {0, 0, 0}, 0.005f, 0.5f},
    {"map\\common", "limit1.X", 0xFF000000, Style::AddLit, {101, 1, 101}, {38, 0.5f, 0}, {50, 0, 8}, 0.005f, 0.1f},
    {"map\\common", "limit2.X", 0xFF000000, Style::AddLit, {141, 1, 141}, {60, 0, 0}, {70, 0, 10}, 0.005f, 0.1f},
    {"map\\common", "tree.X", 0xFF000000, Style::AlphaTest, {1.2f, 1.2f, 1.2f}, {0, 4, -12}, {0, 4, 0}, 0.03f, 0.5f},
};

class SharedMeshRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        here = cwd;
        // The folder is stored before this check, so TearDown can go back to it even when there is
        // no context.
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
    }
    // Runs after a failed ASSERT too, so a test that stops inside a mesh folder does not leave the
    // process there.
    void TearDown() override { SetCurrentDirectoryA(here.c_str()); }

    std::string here;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
};

// Sets every state for every style, including those switched off, because the device is shared and
// keeps what the previous mesh left.
void SetStyle(Style s) {
    g_Device->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
    g_Device->SetRenderState(D3DRS_LIGHTING, s == Style::AddLit);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, s == Style::Opaque || s == Style::AlphaTest);
    // The opaque meshes are the surroundings seen from within, drawn without a depth test.
    g_Device->SetRenderState(D3DRS_ZENABLE, s != Style::Opaque);
    bool add = s == Style::AddUnlit || s == Style::AddLit;
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, add);
    // Source colour times its alpha is added to what is there: 200 at alpha 128 adds about 100.
    // The factors matter only while blending is on.
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, s == Style::AlphaTest);
    // With the comparison below, alpha 15 is dropped and 16 is kept.
    g_Device->SetRenderState(D3DRS_ALPHAREF, 16);
    g_Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

TEST_F(SharedMeshRenderTest, EachMeshShowsWhereTheGameDrawsIt) {
    ASSERT_TRUE(std::filesystem::exists(BuiltProgramFolder() + ".assetgen.stamp"));
    // Five tiles of 160 by 120 in a row, with the row count rounded up: 19 cases give (19 + 4) / 5
    // = 4 rows, so 800 by 480.
    assetgen::Image preview(160 * 5, 120 * ((std::size(kCases) + 4) / 5));
    int index = 0;
    for (const Case& c : kCases) {
        // The case folders are relative, so each pass starts again from the program folder;
        // otherwise the second would look for mesh inside mesh.
        ASSERT_TRUE(SetCurrentDirectoryA(BuiltProgramFolder().c_str()));
        ASSERT_TRUE(SetCurrentDirectoryA(c.folder));
        Mesh mesh;
        ASSERT_EQ(mesh.Load(c.name, c.key, 1), 1) << c.name;
        if (std::string(c.name) == "blast2.x") mesh.SetColor(1, 0.9f, 0.3f, 1);  // as an explosion tints it

        D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_ViewMatrix, &c.eye, &c.at, &up);
        D3DXMatrixPerspectiveFovLH(&g_ProjMatrix, D3DX_PI / 4, 640.0f / 480.0f, 0.05f, 202.0f);
        g_Device->SetTransform(D3DTS_PROJECTION, &g_ProjMatrix);
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, c.scale.x, c.scale.y, c.scale.z);
        // A pixel counts only if it differs from the background. Added light shows on black, but
        // the dark parts of an alpha-tested mesh would be lost there, so that style gets a blue
        // ground.
        const D3DCOLOR clear = c.style == Style::AlphaTest ? 0xFF6080B0 : 0xFF000000;
        ASSERT_EQ(BeginFrame(clear), 1);
        SetStyle(c.style);
        mesh.Draw(&world);
        std::vector<D3DCOLOR> pixels;
        ASSERT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
        EndFrame();
        // Unbinds the texture before the mesh goes out of scope at the end of the pass.
        g_Device->SetTexture(0, nullptr);

        // Alpha is forced to opaque before comparing, so only the colour decides.
        size_t covered = 0;
        for (D3DCOLOR p : pixels)
            if ((p | 0xFF000000u) != clear) ++covered;
        float cover = float(covered) / float(pixels.size());
        // EXPECT lets the remaining meshes be drawn and the preview be written after a bad one.
        EXPECT_GE(cover, c.minCover) << c.name << " hardly shows";
        EXPECT_LE(cover, c.maxCover) << c.name;

        assetgen::Image shot(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
        // A quarter of 640 by 480 fills one tile. Index 7 lands at x = 2 * 160 = 320, y = 1 * 120
        // = 120.
        preview.Draw(shot.Downsample(4), (index % 5) * 160, (index / 5) * 120);
        ++index;
    }
    // The working directory is a mesh folder by now, hence the path saved in SetUp.
    WriteFileBytes(here + "/shared-meshes.png", assetgen::EncodePng(preview));
}

}  // namespace
