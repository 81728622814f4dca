// The first view of a battle as a player meets it, just after the intro, in arenas whose start
// points lie close to a side (so the boundary wall is drawn at full strength round the robot), and
// the view once the player has turned toward that side: written to frontend/start-arena-NN.png and
// start-arena-NN-side.png in the build's test folder for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "frontend/single_intro.h"
#include "game/arena.h"
#include "game/battle_drawing.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/game_state.h"
#include "platform/os/game_rand.h"
#include "platform/render/gl_device.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// How much the boundary wall adds to the picture last drawn: the same frame drawn again without
// the wall, and the green and blue the wall added, in levels averaged over the screen.
double WallAdds(const std::vector<D3DCOLOR>& with) {
    const LimitWallFocusFn focus = g_LimitWallFocus;
    g_LimitWallFocus = nullptr;
    DrawBattleFrame();
    g_LimitWallFocus = focus;
    std::vector<D3DCOLOR> without;
    EXPECT_TRUE(ReadBackBufferPixels(g_Device, &without));
    if (without.size() != with.size()) return 1e9;
    double added = 0;
    for (size_t i = 0; i < with.size(); ++i) {
        const int g = int((with[i] >> 8) & 0xFF) - int((without[i] >> 8) & 0xFF);
        const int b = int(with[i] & 0xFF) - int(without[i] & 0xFF);
        added += std::max(0, g) + std::max(0, b);
    }
    return added / 2 / double(with.size());
}

class BattleStartPictureTest : public GameSessionTest, public ::testing::WithParamInterface<short> {};

TEST_P(BattleStartPictureTest, TheBoundaryWallLeavesTheStartViewClear) {
    const short arena = GetParam();
    // The computer player's moves come from its sequence, which earlier cases in this process have
    // moved on: a fixed start keeps the robots where the pictures expect them.
    SeedRandomSequences(2);
    ToSetup();
    g_GameState.arenaIndex = arena;
    PressOnce(DIK_F3);
    ASSERT_EQ(g_App.scene, BattleSetupScene);
    Frame();
    ASSERT_EQ(g_App.scene, SingleIntroScene);
    ASSERT_EQ(g_GameState.arenaIndex, arena);
    for (int i = 0; i <= INTRO_FRAMES && g_App.scene == SingleIntroScene; ++i) Frame();
    ASSERT_EQ(g_App.scene, BattleScene);
    for (int i = 0; i < 5; ++i) Frame();
    char name[32];
    std::snprintf(name, sizeof name, "start-arena-%02d", arena);
    // The wall beside the robot is a faint grid, no curtain, also when the view turns toward it: it
    // adds a few levels of light to the picture where a cyan curtain added 12 to 42.
    std::vector<D3DCOLOR> start = Picture((std::string(name) + ".png").c_str());
    ASSERT_EQ(start.size(), size_t(640 * 480));
    EXPECT_LT(WallAdds(start), 5.0);
    const int left = g_GameState.keyboardKeys[2];
    app.input.keys[left] = 0x80;
    for (int i = 0; i < 50; ++i) Frame();
    app.input.keys[left] = 0;
    ASSERT_EQ(g_App.scene, BattleScene);
    std::vector<D3DCOLOR> side = Picture((std::string(name) + "-side.png").c_str());
    ASSERT_EQ(side.size(), size_t(640 * 480));
    EXPECT_LT(WallAdds(side), 5.0);
}

INSTANTIATE_TEST_SUITE_P(StartsNearASide, BattleStartPictureTest, ::testing::Values(0, 3, 12));

}  // namespace
