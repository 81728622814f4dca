// A battle recorded with F2 in the setup and watched again from the title's replay item, through
// the game's own scenes on the OpenGL device: the replay plays as many frames as were recorded,
// every robot is driven from the file, and it ends on the replay screen. A picture of the played
// battle goes to frontend/replay-battle.png in the test folder.
#include <gtest/gtest.h>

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
#include "game/battle_drivers.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "platform/input/fake_input.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

FakeInput* g_listInput = nullptr;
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
    ASSERT_EQ(g_App.scene, TitleScene);
    Frame();
    Press(DIK_RETURN);
    for (int i = 1; i < 4; ++i) Press(DIK_DOWN);
    PressOnce(DIK_RETURN);
    ASSERT_EQ(g_App.scene, ReplayScene);
    Frame();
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
