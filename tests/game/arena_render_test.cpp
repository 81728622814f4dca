// Every arena drawn offscreen from behind the red start, as a battle frame draws it: the picture
// must show a scene (not one flat colour), and it is kept for people to look at as
// tests/arenas/arena-NN.png in the build folder (not compared).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/arena.h"
#include "game/game_state.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "tests/support/arena_view.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/png_writer.h"

namespace {

TEST(ArenaRender, EveryArenaDrawsAScene) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;
    HeadlessApp app{RenderBackend::OpenGL, {"-win"}};
    ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
    // The loaders find everything from the program folder, whatever the current folder is.
    SetProgramFolderForTests(BuiltProgramFolder());
    std::filesystem::create_directories(here + "/arenas");
    g_GameState.effectLevel = 2;
    g_GameState.watchedSlot = -1;
    g_GameState.skipDraw = 0;
    ArenaViewArtwork artwork;
    for (short a = 0; a < ARENA_COUNT; ++a) {
        SCOPED_TRACE(a);
        // Trees and stars are placed at random: the same seed every run keeps the pictures comparable.
        SeedRandomSequences(1);
        g_Arena.Unload();
        g_Arena.Load(a);
        LookAtArenaFromRedStart();
        std::vector<D3DCOLOR> pixels;
        // A second frame, so that the ripples and the sun test have run once.
        DrawArenaFrame(nullptr);
        DrawArenaFrame(&pixels);
        ASSERT_EQ(pixels.size(), 640u * 480u);
        std::set<D3DCOLOR> colours(pixels.begin(), pixels.end());
        EXPECT_GT(colours.size(), 200u) << "hardly anything drawn";
        assetgen::Image shot(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
        char name[64];
        std::snprintf(name, sizeof name, "/arenas/arena-%02d.png", a);
        WriteFileBytes(here + name, assetgen::EncodePng(shot));
    }
    g_Arena.Unload();
    SetProgramFolderForTests("");
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(here, cwd) << "a loader changed the current folder";
}

}  // namespace
