// The replay screen as a player meets it, through the game's own scenes on the OpenGL device: its
// picture and the window a refused replay shows over it, and a battle recorded with F2 in the
// setup and watched again from the title's replay item (as many frames as were recorded, every
// robot driven from the file, the end on the replay screen). Pictures go to frontend/replay*.png
// in the test folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/file_dialog.h"
#include "engine/input.h"
#include "frontend/replay_file.h"
#include "frontend/replay_scene.h"
#include "frontend/single_intro.h"
#include "frontend/single_setup.h"
#include "frontend/title_scene.h"
#include "game/language.h"
#include "game/battle_drivers.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "platform/input/fake_input.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

FakeInput* g_listInput = nullptr;
// The file list takes Enter on its second frame: the newest file is chosen.
void ChooseNewest(int frame) {
    g_listInput->keys[DIK_RETURN] = frame == 1 ? 0x80 : 0;
    if (frame > 100) g_listInput->keys[DIK_ESCAPE] = (frame & 1) ? 0x80 : 0;
}

class ReplayFlow : public GameSessionTest {
protected:
    void SetUp() override {
        GameSessionTest::SetUp();
        saved = g_SavedGameState;
        g_listInput = &app.input;
        std::filesystem::create_directories(folder.Path() + "/replay");
        snprintf(g_DebugLogPath, sizeof g_DebugLogPath, "%s/debug.txt", folder.Path().c_str());
    }
    void TearDown() override {
        g_DebugLogPath[0] = 0;
        SetFileDialogFrameHookForTests(nullptr);
        g_SavedGameState = saved;
        GameSessionTest::TearDown();
    }
    // The replay screen from the title's fourth item, drawn once.
    void OpenReplayScreen() {
        ASSERT_EQ(g_App.scene, TitleScene);
        Frame();
        Press(DIK_RETURN);
        for (int i = 1; i < 4; ++i) Press(DIK_DOWN);
        PressOnce(DIK_RETURN);
        ASSERT_EQ(g_App.scene, ReplayScene);
        Frame();
    }
    // Frames of the scene until another is installed (at most cap); their number.
    int RunWhile(SceneFn scene, int cap) {
        int n = 0;
        while (g_App.scene == scene && n < cap) {
            Frame();
            ++n;
        }
        return n;
    }
    GameState saved;
};

struct TextArea {
    const char* what;
    int x1, y1, x2, y2;
};

// Light text under the magenta cursor bar: red and blue stay high, green drops.
int TitlePixels(const std::vector<D3DCOLOR>& p) {
    int n = 0;
    for (int y = 70; y < 88; ++y)
        for (int x = 50; x < 200; ++x) {
            const D3DCOLOR c = p[size_t(y) * 640 + x];
            n += ((c >> 16) & 0xFF) > 150 && (c & 0xFF) > 150;
        }
    return n;
}

TEST_F(ReplayFlow, TheReplayScreenShowsItsTitleAndItsKey) {
    OpenReplayScreen();
    const std::vector<D3DCOLOR> p = Picture("replay.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    EXPECT_GT(TitlePixels(p), 20) << "screen title";
    for (const TextArea& a : {TextArea{"ESC label", 9, 434, 117, 462}, TextArea{"version banner", 449, 450, 640, 476}})
        EXPECT_GT(LightPixels(p, a.x1, a.y1, a.x2, a.y2), 20) << a.what;
    // The one other box of the key bar stays empty.
    EXPECT_EQ(LightPixels(p, 121, 434, 229, 462), 0);
    // The cursor bar tints the title's row magenta: red and blue over green.
    int tinted = 0;
    for (int x = 250; x < 370; ++x) {
        const D3DCOLOR c = p[size_t(80) * 640 + x];
        tinted += (int)((c >> 16) & 0xFF) > (int)((c >> 8) & 0xFF) + 40 && (int)(c & 0xFF) > (int)((c >> 8) & 0xFF) + 40;
    }
    EXPECT_GT(tinted, 100) << "cursor bar";
}

TEST_F(ReplayFlow, ARefusedReplayShowsItsWindowOverTheScreen) {
    std::filesystem::create_directories(folder.Path() + "/replay");
    WriteFileBytes(folder.Path() + "/replay/zv-03.rep", std::string("ZV 0.04D\0\0", 10) + std::string(4000, '\0'));
    OpenReplayScreen();
    SetFileDialogFrameHookForTests(ChooseNewest);
    PressOnce(DIK_RETURN);
    ASSERT_EQ(g_App.scene, ReplayScene);
    const std::vector<D3DCOLOR> p = Picture("replay-refused.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    // The window's title and its text, inside its box; the screen's title still under it.
    const int lines = 1, width = (int)strlen(g_GuideMessages[50]);
    const int x = (80 - width) * 4, y = (26 - lines) * 8;
    EXPECT_GT(LightPixels(p, 280, y + 14, 360, y + 34), 20) << "window title";
    EXPECT_GT(LightPixels(p, x, y + 46, 680 - x - 40, y + 66), 40) << "window text";
    EXPECT_EQ(LightPixels(p, x - 60, y + 20, x - 44, y + 60), 0) << "nothing left of the box";
    EXPECT_GT(TitlePixels(p), 20) << "screen title";
}

TEST_F(ReplayFlow, ABattleRecordedWithF2IsWatchedAgainFromTheTitle) {
    ToSetup();
    Press(DIK_F2);
    ASSERT_EQ(g_GameState.replayRecording, 1);
    PressOnce(DIK_F3);
    ASSERT_EQ(g_App.scene, BattleSetupScene);
    Frame();
    RunWhile(SingleIntroScene, 200);
    ASSERT_EQ(g_App.scene, BattleScene);
    const int fought = 90;
    for (int i = 0; i < fought; ++i) Frame();
    ASSERT_EQ(g_App.scene, BattleScene);
    PressOnce(DIK_ESCAPE);  // the quitting frame is recorded too
    ASSERT_EQ(g_App.scene, SingleSetupScene);
    ASSERT_TRUE(std::filesystem::exists(folder.Path() + "/replay/zv-00.rep"));
    EXPECT_GT(std::filesystem::file_size(folder.Path() + "/replay/zv-00.rep"), (uintmax_t)REPLAY_HEADER_SIZE);

    // Back to the title, and its replay item.
    Frame();
    PressOnce(DIK_ESCAPE);
    OpenReplayScreen();
    SetFileDialogFrameHookForTests(ChooseNewest);
    PressOnce(DIK_RETURN);
    ASSERT_EQ(g_App.scene, BattleSetupScene);
    Frame();
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        if (g_Robots[s].state == ROBOT_STATE_ACTIVE) {
            EXPECT_EQ(g_SlotDrivers[s], SLOT_DRIVER_REPLAY) << s;
        }
    }
    RunWhile(SingleIntroScene, 200);
    ASSERT_EQ(g_App.scene, BattleScene);
    for (int i = 0; i < fought / 2; ++i) Frame();
    std::vector<D3DCOLOR> pic = Picture("replay-battle.png");
    ASSERT_EQ(pic.size(), size_t(640 * 480));
    // Keys do not move a played robot: the run goes on to the end of the data by itself.
    const int played = fought / 2 + RunWhile(BattleScene, 3 * fought);
    EXPECT_EQ(played, fought + 1);
    EXPECT_EQ(g_App.scene, ReplayScene);
    EXPECT_EQ(folder.Log().find("リプレイデータ不整合"), std::string::npos);
    // The replay screen closes the file, and its Escape brings the player's state back.
    Frame();
    EXPECT_EQ(g_ReplayFile, nullptr);
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, TitleScene);
    EXPECT_EQ(g_GameState.replayPlaying, 0);
}

}  // namespace
