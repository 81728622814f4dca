// Every text the game draws at heights 10 to 12, as it draws them, on one 640x480 page written to
// frontend/small-texts.png in the build's test folder for people to look at: the version banner,
// the title's credits and language code (height 10, bold, over their dark outline copies), the
// HUD's labels (height 11, twice a pixel apart, on their panels) and the robots' names of both
// language files (height 12, white over a dark copy at the four neighbouring pixels, over the
// arena's colours).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "engine/texture.h"
#include "frontend/single_menu.h"
#include "frontend/title_scene.h"
#include "game/draw_utils.h"
#include "game/globals.h"
#include "game/language.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

using SmallTextPictureTest = GameSessionTest;

// A name as a robot's callout draws it (its textures made as the robot setup makes them).
struct Name {
    Texture white, dark;
    explicit Name(const char* text) {
        white.CreateText(text, 12, 0xFFFFFFFF, 400, g_GameState.fontName);
        dark.CreateText(text, 12, 0xFF404040, 400, g_GameState.fontName);
    }
    void Draw(int x, int y) {
        static const int around[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
        for (const auto& a : around) dark.Draw(x + a[0], y + a[1]);
        white.Draw(x, y);
    }
};

TEST_F(SmallTextPictureTest, SmallTextsReadOnTheirBackgrounds) {
    ASSERT_EQ(g_App.scene, TitleScene);
    Frame();  // the title's first call makes its notices
    // The names of both language files, and a player's name as a network battle may show it.
    std::vector<std::string> names;
    const short started = g_GameState.languageId;
    for (short language : {1033, 1041}) {
        g_GameState.languageId = language;
        LoadLanguageTexts();
        for (const auto& n : g_KindNames) names.push_back(n);
    }
    g_GameState.languageId = started;
    LoadLanguageTexts();
    names.push_back("テスト用の名前ABC012");
    std::vector<std::unique_ptr<Name>> shown;
    for (const std::string& n : names) shown.push_back(std::make_unique<Name>(n.c_str()));

    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    SetLighting(FALSE);
    g_Device->SetTexture(0, nullptr);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // The title's and menus' background behind the banner and the notices.
    FillGradientRect2D(0, 0, 640, 120, 0xFF808080, 0xFF000000);
    // The HUD's panels over a battle's grey, the names over its floor and its sky.
    FillRect2D(0, 120, 640, 250, 0xFF5A6068);
    FillRect2D(0, 250, 320, 480, 0xFF7C8490);
    FillRect2D(320, 250, 640, 480, 0xFFAFC4DC);
    for (int i = 0; i < 9; ++i) {
        const int x = 10 + 210 * (i % 3), y = 130 + 38 * (i / 3);
        FillRect2D(x, y, x + 160, y + 24, 0x80010101);
        DrawRect2D(x - 1, y, x + 160, y + 24, 0xFF808080);
    }
    DrawVersionBanner(10, 10);
    DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], 300, 14);
    DrawOutlinedPair(&g_MenuTextTextures[2], &g_MenuTextTextures[3], 300, 60);
    DrawVersionBanner(10, 70);
    for (int i = 0; i < 9; ++i) {
        const int x = 10 + 210 * (i % 3) + 5, y = 130 + 38 * (i / 3) + 2;
        g_HudLabelTextures[i].Draw(x, y);
        g_HudLabelTextures[i].Draw(x + 1, y);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const int column = int(i % 4), row = int(i / 4);
        shown[i]->Draw(14 + 160 * column, 262 + 26 * row);
    }
    g_Device->SetTexture(0, nullptr);
    SetLighting(TRUE);
    EndFrame();
    std::vector<D3DCOLOR> p = Picture("small-texts.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    for (const auto& [what, x1, y1, x2, y2] :
         {std::tuple{"version banner", 10, 10, 200, 32}, std::tuple{"credits", 300, 14, 640, 36},
          std::tuple{"language code", 300, 60, 420, 72}, std::tuple{"first label", 15, 132, 170, 145},
          std::tuple{"last label", 435, 208, 590, 221}, std::tuple{"first name", 14, 262, 160, 276},
          std::tuple{"player's name", 334, 262 + 26 * 6, 480, 276 + 26 * 6}})
        EXPECT_GT(LightPixels(p, x1, y1, x2, y2), 20) << what;
}

}  // namespace
