// The title, the setup screen and the loading screen as a player sees them: the game started in a
// program folder of the generated tree, drawn offscreen at 640x480 and written to frontend/*.png in
// the build's test folder for people to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "frontend/loading_screen.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "frontend/title_scene.h"
#include "game/game_state.h"
#include "game/language.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

using FrontEndPictureTest = GameSessionTest;

struct TextArea {
    const char* what;
    int x1, y1, x2, y2;
};

TEST_F(FrontEndPictureTest, TitleShowsItsMenuAndNotices) {
    ASSERT_EQ(g_App.scene, TitleScene);
    Frame();
    Press(DIK_RETURN);
    Press(DIK_DOWN);
    std::vector<D3DCOLOR> p = Picture("title.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    for (const TextArea& a : {TextArea{"version banner", 305, 125, 480, 150}, TextArea{"credits", 400, 450, 640, 476},
                              TextArea{"language code", 519, 438, 640, 449}})
        EXPECT_GT(LightPixels(p, a.x1, a.y1, a.x2, a.y2), 30) << a.what;
    // The six items' tiles, 32 pixels a tile from each row's first.
    const TextArea rows[6] = {{"item 1", 240, 205, 400, 237}, {"item 2", 240, 240, 400, 272},
                              {"item 3", 224, 275, 416, 307}, {"item 4", 240, 310, 400, 342},
                              {"item 5", 272, 345, 368, 377}, {"item 6", 288, 380, 352, 412}};
    for (const TextArea& a : rows) EXPECT_GT(LightPixels(p, a.x1, a.y1, a.x2, a.y2), 50) << a.what;
    EXPECT_EQ(LightPixels(p, 0, 200, 200, 420), 0);
}

// Pixels of the greyed leader mark: mid grey, neither light nor dark.
int GreyPixels(const std::vector<D3DCOLOR>& p, int x1, int y1, int x2, int y2) {
    auto mid = [](int v) { return v > 70 && v < 120; };
    return CountPixels(p, x1, y1, x2, y2, [&](int r, int g, int b) { return mid(r) && mid(g) && mid(b); });
}

// Pixels of a warm colour: red well above blue.
int RedPixels(const std::vector<D3DCOLOR>& p, int x1, int y1, int x2, int y2) {
    return CountPixels(p, x1, y1, x2, y2, [](int r, int, int b) { return r > 150 && b < 100; });
}

class SetupPictureTest : public FrontEndPictureTest {
protected:
    // From the title into the setup, the cursor on the empty slot 2's control field.
    void OpenSetup() {
        ToSetup();
        Press(DIK_RIGHT);
        for (int i = 0; i < 3; ++i) Press(DIK_UP);
        ASSERT_EQ(g_MenuRow, 6);
    }

    void CheckTexts(const std::vector<D3DCOLOR>& p) {
        for (const TextArea& a :
             {TextArea{"screen title", 240, 48, 400, 68}, TextArea{"ESC label", 9, 434, 117, 462},
              TextArea{"F2 label", 121, 434, 229, 462}, TextArea{"F3 label", 233, 434, 341, 462},
              TextArea{"slot 0 control", 158, 104, 258, 120}, TextArea{"slot 4 team", 418, 194, 500, 210},
              TextArea{"slot 1 control", 158, 174, 258, 190}, TextArea{"arena name", 515, 105, 618, 121},
              TextArea{"rule", 515, 245, 618, 300}, TextArea{"kind name", 86, 146, 150, 164}})
            EXPECT_GT(LightPixels(p, a.x1, a.y1, a.x2, a.y2), 20) << a.what;
        // Leaders do not count in this rule: their mark is greyed.
        EXPECT_GT(GreyPixels(p, 158, 144, 258, 160), 20);
        // Slot 0 shows the player's own emblem (orange on its badge); the blank emblems show nothing.
        EXPECT_GT(RedPixels(p, 22, 100, 86, 164), 200);
        EXPECT_EQ(RedPixels(p, 22, 170, 86, 234), 0);
        // Arena and rule texts stay inside their boxes.
        EXPECT_EQ(LightPixels(p, 619, 100, 640, 304), 0);
        // The fourth key box stays out of the picture.
        EXPECT_EQ(LightPixels(p, 345, 434, 440, 462), 0);
    }
};

TEST_F(SetupPictureTest, SetupShowsTheSlotsTheArenaAndTheRule) {
    OpenSetup();
    std::vector<D3DCOLOR> p = Picture("setup.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    CheckTexts(p);
}

TEST_F(SetupPictureTest, SetupReadsInJapanese) {
    g_GameState.languageId = 1041;
    LoadLanguageTexts();
    OpenSetup();
    std::vector<D3DCOLOR> p = Picture("setup-1041.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    CheckTexts(p);
}

TEST_F(SetupPictureTest, LoadingScreenFollowsTheStart) {
    OpenSetup();
    PressOnce(DIK_F3);
    std::vector<D3DCOLOR> p = Picture("loading.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    // The mode's title tiles in the corner, the loading words in the middle, nothing of the setup.
    EXPECT_GT(LightPixels(p, 0, 5, 160, 37), 50);
    EXPECT_GT(LightPixels(p, 176, 216, 464, 264), 200);
    EXPECT_EQ(LightPixels(p, 9, 434, 341, 462), 0);
}

}  // namespace
