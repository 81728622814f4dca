// Single play the way a player goes through it, from the title to the battle and back, with the
// whole game started in a program folder of its own: the intro's fly-in, Escape in the intro and in
// the battle, and a decided battle's result and statistics page. Pictures of the intro and the
// result go to frontend/*.png in the test folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/view.h"
#include "frontend/single_intro.h"
#include "frontend/single_result.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "frontend/replay_file.h"
#include "frontend/title_scene.h"
#include "game/arena.h"
#include "game/battle_scene.h"
#include "game/battle_setup.h"
#include "game/emblems.h"
#include "robot/battle_stats.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// Counts what the scenes ask of the replay recorder.
class CountingRecorder : public ReplayService {
public:
    void StartReplayFile() override { ++starts; }
    int RecordReplayItem(const void*, unsigned, int) override { return 0; }
    void RecordStateFrame(short, uint32_t) override { ++stateFrames; }
    uint8_t ReadReplayItem() override { return 0; }
    uint8_t CheckStateFrame(short, int*) override { return 0; }
    ReplayRecordView CurrentReplayRecord() override { return {}; }
    void FlushReplay() override {}
    void CloseReplay() override { ++closes; }
    int starts = 0, stateFrames = 0, closes = 0;
};

class SinglePlayFlow : public GameSessionTest {
protected:
    // Start-up installed the game's own recorder: a test that replaced it puts it back.
    void TearDown() override {
        InstallReplayRecorder();
        GameSessionTest::TearDown();
    }

    // F3, the loading frame and the battle setup's frame: the intro is installed.
    void StartBattle() {
        PressOnce(DIK_F3);
        ASSERT_EQ(g_App.scene, BattleSetupScene);
        Frame();
        ASSERT_EQ(g_App.scene, SingleIntroScene);
    }
    // Intro frames until the battle takes over (at most 200); their number.
    int RunIntro(int stopAt = 200) {
        int n = 0;
        while (g_App.scene == SingleIntroScene && n < stopAt) {
            Frame();
            ++n;
        }
        return n;
    }
};

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

TEST_F(SinglePlayFlow, TheSetupStartsABattleThatEscapeLeavesForTheSetup) {
    ToSetup();
    // The own emblem went to slot 0's file, the others are blank.
    EXPECT_EQ(ReadFileBytes(folder.Path() + "/temp/user0.bmp"), ReadFileBytes(folder.Path() + "/emblem.bmp"));
    EXPECT_EQ(ReadFileBytes(folder.Path() + "/temp/user1.bmp").size(), size_t(EMBLEM_FILE_SIZE));
    StartBattle();
    for (short s : {0, 1, 3, 4}) EXPECT_EQ(g_Robots[s].state, ROBOT_STATE_ACTIVE) << s;
    for (short s : {2, 5}) EXPECT_EQ(g_Robots[s].state, ROBOT_STATE_ABSENT) << s;
    EXPECT_EQ(RunIntro(), INTRO_FRAMES + 1);
    ASSERT_EQ(g_App.scene, BattleScene);
    EXPECT_EQ(g_GameState.inBattle, 1);
    // Counted from 0 at the hand-over, and the hand-over frame itself counts.
    EXPECT_EQ(g_GameState.frameCounter, 1);
    EXPECT_EQ(g_SceneInit, 1);
    // The player's robot answers the keyboard: the assigned attack fires its main weapon.
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(g_BattleStats[0].shots, 0u);
    for (int i = 0; i < 30; ++i) Press(g_GameState.keyboardKeys[4]);
    EXPECT_GT(g_BattleStats[0].shots, 0u);
    ASSERT_EQ(g_App.scene, BattleScene);
    PressOnce(DIK_ESCAPE);
    ASSERT_EQ(g_App.scene, SingleSetupScene);
    for (const Robot& r : g_Robots) EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
    // The setup opens again with the same slots, ready for the next battle.
    Frame();
    EXPECT_EQ(g_SceneInit, 0);
    EXPECT_EQ(g_PlayerSlots[0].state, SLOT_HUMAN);
    StartBattle();
}

TEST_F(SinglePlayFlow, TheIntroFliesFromTheRobotsFrontToItsChaseView) {
    ToSetup();
    StartBattle();
    Robot& r = g_Robots[g_GameState.localSlot];
    D3DXVECTOR3 p, forward;
    r.headingNode.GetWorldPosition(&p);
    r.headingNode.GetWorldAxisZ(&forward);
    Frame();
    EXPECT_EQ(g_IntroFrame, 1);
    // The first view is one step along the sweep from in front of the robot.
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    EXPECT_LT(Distance(eye, p + 15.0f * forward), 3.0f);
    EXPECT_EQ(r.cameraTransitionFrames, 29);
    RunIntro(INTRO_BANNER_FRAME + 10 - 1);
    ASSERT_EQ(g_IntroFrame, INTRO_BANNER_FRAME + 10);
    // The sweep has ended behind the robot.
    GetViewEyePoint(&eye);
    D3DXVECTOR3 toEye = eye - p;
    EXPECT_LT(D3DXVec3Dot(&toEye, &forward), 0.0f);
    std::vector<D3DCOLOR> pic = Picture("intro.png");
    ASSERT_EQ(pic.size(), size_t(640 * 480));
    // The "battle start" letters across the middle.
    EXPECT_GT(LightPixels(pic, 80, 170, 560, 240), 300);
    EXPECT_EQ(RunIntro(), INTRO_FRAMES - INTRO_BANNER_FRAME - 10 + 1);
}

TEST_F(SinglePlayFlow, EscapeInTheIntroAbandonsTheRecording) {
    CountingRecorder recorder;
    SetReplayService(&recorder);
    ToSetup();
    Press(DIK_F2);
    ASSERT_EQ(g_GameState.replayRecording, 1);
    StartBattle();
    Frame();
    EXPECT_EQ(recorder.starts, 1);
    Frame();
    EXPECT_EQ(recorder.starts, 1);
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_EQ(g_App.scene, SingleSetupScene);
    EXPECT_EQ(g_SceneInit, 1);
    for (const Robot& r : g_Robots) EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
    // Back in the setup, recording is off again.
    Frame();
    EXPECT_EQ(g_GameState.replayRecording, 0);
}

TEST_F(SinglePlayFlow, WithSlotZeroEmptyTheIntroWatchesFromTheStartPosition) {
    ToSetup();
    g_MenuColumn = 1, g_MenuRow = 0;
    Press(DIK_RETURN);
    ASSERT_EQ(g_PlayerSlots[0].state, SLOT_EMPTY);
    StartBattle();
    ASSERT_EQ(g_GameState.watchedSlot, WATCH_FREE_CAMERA);
    Frame();
    D3DXVECTOR3 eye, start;
    GetViewEyePoint(&eye);
    g_Arena.GetStartPosition(&start, g_GameState.localSlot, g_PlayerSlots[g_GameState.localSlot].team);
    EXPECT_LT(Distance(eye, start), 0.01f);
    // Looking at the arena's middle.
    D3DXVECTOR3 look(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33), toOrigin = -start;
    D3DXVec3Normalize(&toOrigin, &toOrigin);
    EXPECT_GT(D3DXVec3Dot(&look, &toOrigin), 0.999f);
    EXPECT_EQ(RunIntro(), INTRO_FRAMES);
    EXPECT_EQ(g_App.scene, BattleScene);
}

TEST_F(SinglePlayFlow, ADecidedBattleShowsTheResultAndItsStatisticsPage) {
    ToSetup();
    StartBattle();
    RunIntro();
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(g_App.scene, BattleScene);
    // Blue's last robot fell: the frame decides the battle.
    g_TeamPotential[1] = -1;
    const int32_t toggle = g_ResultTrackToggle;
    Frame();
    ASSERT_EQ(g_App.scene, SingleResultScene);
    Frame();
    EXPECT_EQ(g_ResultFrame, -9);
    EXPECT_EQ(g_ResultTrackToggle, toggle == 0 ? 1 : 0);
    EXPECT_EQ(g_Robots[0].lockTarget, -1);
    D3DXVECTOR3 up;
    g_Robots[0].headingNode.GetWorldAxisY(&up);
    EXPECT_GT(up.y, 0.999f);
    while (g_ResultFrame < 40) Frame();
    std::vector<D3DCOLOR> pic = Picture("result.png");
    ASSERT_EQ(pic.size(), size_t(640 * 480));
    EXPECT_GT(LightPixels(pic, 192, 206, 448, 270), 300);  // "win" across the middle
    // A decide key waits for the statistics page; the turn of 2 degrees a frame goes on meanwhile.
    D3DXVECTOR3 before;
    g_Robots[0].headingNode.GetWorldAxisZ(&before);
    Press(DIK_RETURN);
    EXPECT_EQ(g_App.scene, SingleResultScene);
    D3DXVECTOR3 after;
    g_Robots[0].headingNode.GetWorldAxisZ(&after);
    EXPECT_NEAR(D3DXVec3Dot(&before, &after), std::cos(2 * 0.034906585f), 1e-4f);
    while (!g_ResultStatsShown && g_ResultFrame < 200) Frame();
    EXPECT_EQ(g_ResultFrame, RESULT_STATS_FRAME);
    std::vector<D3DCOLOR> stats = Picture("result-stats.png");
    ASSERT_EQ(stats.size(), size_t(640 * 480));
    EXPECT_GT(LightPixels(stats, 200, 85, 440, 460), 1000);
    EXPECT_EQ(g_BattleStats[0].battles, 1u);
    // The page stays: later frames draw nothing over it.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Picture("result-stats.png"), stats);
    EXPECT_EQ(g_BattleStats[0].battles, 1u);
    Press(DIK_RETURN);
    EXPECT_EQ(g_App.scene, SingleSetupScene);
    for (const Robot& r : g_Robots) EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
}

TEST_F(SinglePlayFlow, EscapeLeavesTheResultAtOnce) {
    ToSetup();
    StartBattle();
    RunIntro();
    Frame();
    g_TeamPotential[0] = -1;  // red, the player's team, is out
    Frame();
    ASSERT_EQ(g_App.scene, SingleResultScene);
    Frame();
    Frame();
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, SingleSetupScene);
    EXPECT_FALSE(g_ResultStatsShown);
    for (const Robot& r : g_Robots) EXPECT_EQ(r.state, ROBOT_STATE_ABSENT);
}

}  // namespace
