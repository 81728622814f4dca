// Explosions, sparks, smoke and flakes drawn offscreen with the generated meshes and textures, as a
// battle frame draws them in front of the arena: the picture must show bright effects, and it is
// kept for people to look at as tests/effects/impacts.png in the build folder (not compared). A
// kill's blast seen from close by and from further off goes to effects/kill-3.png and kill-10.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"
#include "tests/support/arena_view.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

namespace {

// What the effects draw with, loaded from the program folder as game start-up loads it, and
// released again so that no later test finds textures or meshes of this test's device.
struct EffectArtwork {
    EffectArtwork() {
        if (SetCurrentDirectoryA("png")) {
            g_SparkTexture.Load("exp.png", 0, 1);
            SetCurrentDirectoryA("..");
        }
        if (SetCurrentDirectoryA("mesh")) {
            g_SmokeMeshes[1].Load("smoke2.x", 0, 1);
            g_SmokeNodes[1].Attach(&g_SmokeMeshes[1], 0, 0, 0, 1.0f);
            SetCurrentDirectoryA("..");
        }
        g_Explosions.LoadMeshes();
        g_FlakeDebris.Load();
    }
    ~EffectArtwork() {
        g_Explosions.ResetAll();
        g_SparkEmitter.StopAll();
        g_SmokePuffs.ExpireAll();
        g_FlakeDebris.Clear();
        for (Mesh& m : g_Explosions.meshes) m.Release();
        g_FlakeDebris.mesh.Release();
        g_SmokeMeshes[1].Release();
        g_SparkTexture.Release();
    }
};

void WritePicture(const std::vector<D3DCOLOR>& pixels, const std::string& path) {
    assetgen::Image shot(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
    WriteFileBytes(path, assetgen::EncodePng(shot));
}

// The largest step in brightness between two neighbouring pixels of a row, over the rows and
// columns of the rectangle: a texture magnified with point filtering shows as steps between texels.
int LargestStep(const std::vector<D3DCOLOR>& p, int x1, int y1, int x2, int y2) {
    auto level = [&](int x, int y) {
        D3DCOLOR c = p[size_t(y) * 640 + x];
        return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
    };
    int largest = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x + 1 < x2; ++x) largest = std::max(largest, std::abs(level(x + 1, y) - level(x, y)));
    for (int x = x1; x < x2; ++x)
        for (int y = y1; y + 1 < y2; ++y) largest = std::max(largest, std::abs(level(x, y + 1) - level(x, y)));
    return largest;
}

// The training room loaded from the generated tree on the OpenGL device, with the effects' artwork,
// at the top effect level; the folders and the game state put back afterwards.
class EffectsRender : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        here = cwd;
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        SetProgramFolderForTests(BuiltProgramFolder());
        ASSERT_TRUE(SetCurrentDirectoryA(BuiltProgramFolder().c_str()));
        std::filesystem::create_directories(here + "/effects");
        saved = g_GameState;
        g_GameState.effectLevel = 2;
        g_GameState.sparkCount = 5;
        g_GameState.skipDraw = 0;
        g_GameState.farDistance = 500.0f;
        SeedRandomSequences(3);
        artwork.emplace();
        g_Arena.Load(0);
        effects.emplace();
    }
    void TearDown() override {
        effects.reset();
        g_Arena.Unload();
        artwork.reset();
        g_GameState = saved;
        SetProgramFolderForTests("");
        SetCurrentDirectoryA(here.c_str());
    }

    std::string here;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    GameState saved;
    std::optional<ArenaViewArtwork> artwork;
    std::optional<EffectArtwork> effects;
};

}  // namespace

TEST_F(EffectsRender, ExplosionsAndImpactsShowInTheArena) {
    g_SmokePuffs.Clear();
    g_SparkEmitter.InitParams();
    LookAtArenaFromRedStart();
    D3DXVECTOR3 eye, ahead(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33);
    GetViewEyePoint(&eye);
    D3DXVECTOR3 side(g_ViewMatrix._11, g_ViewMatrix._21, g_ViewMatrix._31);
    // Three blasts across the view, from left to right 12, 6 and 0 frames old; sparks and flakes
    // at the middle one, smoke drifting up beside it.
    for (int k = 0; k < 3; ++k) {
        D3DXVECTOR3 p = eye + ahead * 14.0f + side * (float)(k - 1) * 4.5f;
        g_Explosions.Spawn(0, (int16_t)k, 0, p.x, p.y, p.z, 10.0f, 0.8f, 0.05f, 30);
        if (k < 2)
            for (int f = 0; f < 6; ++f) g_Explosions.Update();
    }
    D3DXVECTOR3 mid = eye + ahead * 14.0f;
    g_SparkEmitter.Spawn(mid.x, mid.y, mid.z, 3);
    g_FlakeDebris.Spawn(20, mid.x, mid.y, mid.z);
    for (int i = 0; i < 8; ++i)
        g_SmokePuffs.Add(mid.x + 3.0f, mid.y + 0.4f * (float)i, mid.z, 30, 0.5f, 0.05f, &g_SmokeNodes[1]);
    std::vector<D3DCOLOR> before, after;
    for (int frame = 0; frame < 2; ++frame) {
        DrawArenaFrame(frame == 0 ? &before : nullptr);
    }
    BeginFrame(g_Arena.backgroundColour);
    g_Arena.Draw();
    UpdateBattleEffects();
    g_Explosions.Draw();
    g_SparkEmitter.Draw();
    g_SmokePuffs.Draw();
    g_FlakeDebris.Draw();
    ReadBackBufferPixels(g_Device, &after);
    EndFrame();
    ASSERT_EQ(after.size(), 640u * 480u);
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += (after[i] & 0xFFFFFF) != (before[i] & 0xFFFFFF);
    EXPECT_GT(changed, 2000) << "the effects hardly show";
    WritePicture(after, here + "/effects/impacts.png");
}

// A kill's blast as a main weapon's hit spawns it (a bacc's: scale 0.4, growing 0.3 a frame for 30
// frames), a few frames old, seen from 3 and from 10 units over the training room's floor: a ball
// of fire that shades smoothly, no texels showing as blocks.
TEST_F(EffectsRender, KillBlastShadesSmoothlyFromCloseAndFar) {
    const D3DXVECTOR3 at(0, 1.5f, 0);
    struct View {
        float distance;
        short age;
        const char* name;
    };
    for (const View& v : {View{3, 3, "kill-3.png"}, View{10, 10, "kill-10.png"}}) {
        g_Explosions.ResetAll();
        D3DXVECTOR3 eye(at.x + v.distance * 0.8f, at.y + v.distance * 0.15f, at.z - v.distance * 0.58f);
        ViewLookAt(eye, at, D3DXVECTOR3(0, 1, 0));
        g_Explosions.Spawn(0, 0, 0, at.x, at.y, at.z, 10.0f, 0.4f, 0.3f, 30);
        for (short f = 0; f < v.age; ++f) g_Explosions.Update();
        std::vector<D3DCOLOR> pixels, alone;
        BeginFrame(g_Arena.backgroundColour);
        g_Arena.Draw();
        g_Explosions.Draw();
        ReadBackBufferPixels(g_Device, &pixels);
        EndFrame();
        ASSERT_EQ(pixels.size(), 640u * 480u);
        WritePicture(pixels, here + "/effects/" + v.name);
        // The blast alone over black, so that no edge of the floor behind it counts: across the
        // middle of the ball it shades in steps of a few levels.
        BeginFrame(0xFF000000);
        g_Explosions.Draw();
        ReadBackBufferPixels(g_Device, &alone);
        EndFrame();
        ASSERT_EQ(alone.size(), 640u * 480u);
        const int half = v.distance < 5 ? 150 : 40;
        EXPECT_LT(LargestStep(alone, 320 - half, 240 - half, 320 + half, 240 + half), 40) << v.name;
    }
}
