// The replay screen through the fake input: the title's fourth item opens it with the game state
// set aside, the file list picks a replay, a refused file shows the error window and changes
// nothing, a good one starts the battle setup in playback, and Escape puts the player's state back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/app.h"
#include "engine/file_dialog.h"
#include "engine/input.h"
#include "frontend/replay_file.h"
#include "frontend/replay_scene.h"
#include "frontend/single_intro.h"
#include "frontend/single_state.h"
#include "frontend/title_scene.h"
#include "game/battle_setup.h"
#include "game/globals.h"
#include "game/language.h"
#include "platform/render/recording_device.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/frontend/replay_fixture.h"

namespace {

// The keys the file list gets: frame -> key tapped.
std::map<int, int> g_dialogKeys;
// PlayDialogKeys is a free function and cannot see the fixture, so SetUp points this at the
// fixture's input before it installs the hook.
FakeInput* g_dialogInput = nullptr;
// Every key is released before the frame's own key is set, so a tap lasts exactly one frame: with
// {{1, DIK_RETURN}} Enter is up on frame 0, down on frame 1 and up again on frame 2.
void PlayDialogKeys(int frame) {
    for (int k = 0; k < 256; ++k) g_dialogInput->keys[k] = 0;
    auto it = g_dialogKeys.find(frame);
    if (it != g_dialogKeys.end()) g_dialogInput->keys[it->second] = 0x80;
    // A list that never closes would hang the test.
    if (frame > 100) g_dialogInput->keys[DIK_ESCAPE] = (frame & 1) ? 0x80 : 0;
}

// Drives the replay screen on the recording device. The env member is built before SetUp runs and
// destroyed after TearDown, so the values set below are undone by its destructor; only the guide
// messages and the dialog hook need putting back by hand.
class ReplaySceneTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        GameState& s = g_GameState;
        s.gameMode = GAME_MODE_SINGLE, s.gameLevel = 2, s.localSlot = 0, s.watchedSlot = WATCH_OWN_ROBOT;
        s.arenaIndex = s.arenaChoice = 3, s.effectLevel = 1, s.sparkCount = 2;
        memset(g_PlayerSlots, 0, sizeof g_PlayerSlots);
        g_PlayerSlots[0] = {SLOT_HUMAN, 0, 6, 6, 0};
        g_PlayerSlots[1] = {SLOT_COMPUTER, 1, 2, 2, 0};
        // ReplayEnvironment does not keep the guide messages, so they are saved here and copied
        // back in TearDown.
        memcpy(savedMessages, g_GuideMessages, sizeof savedMessages);
        snprintf(g_GuideMessages[2], GUIDE_MESSAGE_SIZE, "%s", "Warning");
        snprintf(g_GuideMessages[9], GUIDE_MESSAGE_SIZE, "%s", "Replay");
        // The length of this text fixes the window's size: 29 bytes at 8 pixels are 232, and 40
        // pixels of margin on either side give the 312 between x 164 and x 476 that the tests look
        // for.
        snprintf(g_GuideMessages[50], GUIDE_MESSAGE_SIZE, "%s", "This replay cannot be played.");
        g_dialogInput = &app.input;
        g_dialogKeys.clear();
        SetFileDialogFrameHookForTests(PlayDialogKeys);
        rec = RecordingDevice::Current();
        ASSERT_NE(rec, nullptr);
    }
    void TearDown() override {
        SetFileDialogFrameHookForTests(nullptr);
        memcpy(g_GuideMessages, savedMessages, sizeof savedMessages);
        FrontEndTest::TearDown();
    }
    // The replay screen opened from the title's fourth item.
    void OpenReplayScreen() {
        OpenTitleMenu();
        // Items count from 1 and the cursor starts on the first, so one press fewer than the
        // item's number reaches it: three for the fourth.
        for (int i = 1; i < TITLE_ITEM_REPLAYS; ++i) Press(DIK_DOWN);
        Press(DIK_RETURN);
        ASSERT_EQ(g_App.scene, ReplayScene);
    }
    // Decide on the screen; the list then takes its keys (Enter picks the newest file).
    void Choose(int listKey) {
        // Set before Enter is pressed, because the list opens and closes within that one frame of
        // the screen; keys set afterwards would come too late.
        g_dialogKeys = {{1, listKey}};
        PressOnce(DIK_RETURN);
    }
    // The name is fixed, so a second call replaces the file and the list's newest entry is the one
    // just written.
    void WriteReplayFile(const std::string& bytes) { env.WriteReplay("zv-05.rep", bytes); }
    // A drawn rectangle of the window's fill colour with these corners.
    bool DrewBox(int left, int top, int right, int bottom) const {
        for (const RecordedDraw& d : rec->draws) {
            // Only the first vertex's colour is compared: black at half opacity.
            if (d.VertexCount() < 3 || d.Diffuse(0) != 0x80000000) continue;
            // The bounds start inside out so that the first vertex sets all four; comparing bounds
            // makes the order of the vertices irrelevant.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (UINT i = 0; i < d.VertexCount(); ++i) {
                const D3DXVECTOR3 p = d.Position(i);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            // Each edge may be off by one pixel, so a left edge from 163 to 165 matches 164.
            if (std::abs(x0 - left) <= 1 && std::abs(y0 - top) <= 1 && std::abs(x1 - right) <= 1 &&
                std::abs(y1 - bottom) <= 1)
                return true;
        }
        return false;
    }

    ReplayEnvironment env;
    char savedMessages[GUIDE_MESSAGE_COUNT][GUIDE_MESSAGE_SIZE];
    RecordingDevice* rec = nullptr;
};

TEST_F(ReplaySceneTest, TheTitlesFourthItemSetsTheGameStateAsideAndEscapeBringsItBack) {
    g_GameState.effectLevel = 1;
    OpenReplayScreen();
    EXPECT_EQ(g_ZvSprites[0].scale.x, 0.5f);
    EXPECT_EQ(g_SavedGameState.effectLevel, 1);
    Frame();  // the screen's first call
    EXPECT_EQ(g_SceneInit, 0);
    // The live value now differs from the saved one, so the 1 expected after Escape can only come
    // from the saved copy.
    g_GameState.effectLevel = 2;
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, TitleScene);
    EXPECT_EQ(g_SceneInit, 1);
    EXPECT_EQ(g_GameState.effectLevel, 1);
}

TEST_F(ReplaySceneTest, EnteringTheScreenEndsTheReplayJustPlayed) {
    OpenReplayScreen();
    WriteReplayFile(HeaderBytes() + RobotFrame(0, 0, 0));
    ASSERT_TRUE(OpenReplayFile((env.folder.Path() + "/replay/zv-05.rep").c_str()));
    // Makes the next frame the screen's first call again, the one that closes an open replay and
    // resets the menu cursor.
    g_SceneInit = 1;
    Frame();
    EXPECT_EQ(g_ReplayFile, nullptr);
    EXPECT_EQ(g_MenuColumn, 0);
    EXPECT_EQ(g_MenuRow, 0);
}

TEST_F(ReplaySceneTest, AChosenReplayStartsTheBattleSetupInPlayback) {
    // HeaderBytes takes the live globals, so arena 7 and the computer in slot 3 go into the file.
    // Both are changed again before the screen opens, which leaves the file as their only source
    // in the checks below.
    g_GameState.arenaIndex = 7;
    g_PlayerSlots[3] = {SLOT_COMPUTER, 1, 2, 2, 0};
    WriteReplayFile(HeaderBytes() + RobotFrame(0, INPUT_UP, 0) + RobotFrame(1, 0, 0));
    g_GameState.arenaIndex = 2;
    g_PlayerSlots[3] = {};
    OpenReplayScreen();
    Frame();
    Choose(DIK_RETURN);
    EXPECT_EQ(g_App.scene, BattleSetupScene);
    EXPECT_EQ(g_SceneInit, 1);
    EXPECT_EQ(g_GameState.replayPlaying, 1);
    EXPECT_EQ(g_GameState.replayRecording, 0);
    EXPECT_EQ(g_GameState.watchedSlot, WATCH_FREE_CAMERA);
    EXPECT_EQ(g_GameState.frameCounter, 0);
    EXPECT_EQ(g_GameState.arenaIndex, 7);
    EXPECT_EQ(g_PlayerSlots[3].state, SLOT_COMPUTER);
    // The first record is current before the battle is set up.
    ASSERT_NE(g_ReplayFile, nullptr);
    // Value 0 is the first record's slot; had the second been read too, it would be 1. The length
    // is the frame payload's seven four-byte words, 28 bytes.
    EXPECT_EQ(g_ReplayItemValue, 0u);
    EXPECT_EQ(g_ReplayItemLength, 28u);
}

// A way to spoil a replay: foreignVersion alters a byte of the header, and withRecord false leaves
// nothing after it.
struct RefusedCase {
    const char* name;
    bool foreignVersion;
    bool withRecord;
};

TEST_F(ReplaySceneTest, ARefusedReplayShowsTheErrorWindowAndEscapeLeavesTheSettingsAsTheyWere) {
    const RefusedCase cases[] = {{"another version", true, true}, {"no record after the header", false, false}};
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = HeaderBytes() + (c.withRecord ? RobotFrame(0, 0, 0) : std::string());
        if (c.foreignVersion) file[7] = 'C';
        WriteReplayFile(file);
        g_GameState.effectLevel = 1;
        OpenReplayScreen();
        // Set in the live and the saved state alike, since Escape copies the saved one back. The
        // first case's header was written earlier with arena 3, so a value leaking from the file
        // would show.
        g_GameState.arenaIndex = 9;
        g_SavedGameState.arenaIndex = 9;
        Frame();
        // Drops what was drawn so far, so a matching box must come from the error window.
        rec->ClearRecord();
        Choose(DIK_RETURN);
        EXPECT_EQ(g_App.scene, ReplayScene);
        EXPECT_EQ(g_GameState.replayPlaying, 0);
        EXPECT_EQ(g_ReplayFile, nullptr);
        // Only a foreign version is required to leave the live arena alone at this point; for both
        // cases the check after Escape covers the restored value.
        if (c.foreignVersion) {
            EXPECT_EQ(g_GameState.arenaIndex, 9);
        }
        // One line of 29 bytes: the window is centred on it.
        EXPECT_TRUE(DrewBox(164, 200, 476, 280));
        PressOnce(DIK_ESCAPE);
        EXPECT_EQ(g_App.scene, TitleScene);
        EXPECT_EQ(g_GameState.arenaIndex, 9);
        EXPECT_EQ(g_GameState.effectLevel, 1);
    }
}

TEST_F(ReplaySceneTest, EscapeInTheIntroOfAReplayClosesItAndReturnsToTheReplayScreen) {
    WriteReplayFile(HeaderBytes() + RobotFrame(0, 0, 0));
    ASSERT_TRUE(OpenReplayFile((env.folder.Path() + "/replay/zv-05.rep").c_str()));
    // The intro is entered directly, with the file open and playback marked, instead of going
    // through the list and the battle setup.
    g_GameState.replayPlaying = 1;
    g_SceneInit = 1;
    g_App.scene = SingleIntroScene;
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, ReplayScene);
    EXPECT_EQ(g_SceneInit, 1);
    EXPECT_EQ(g_ReplayFile, nullptr);
}

TEST_F(ReplaySceneTest, LeavingTheListRedrawsTheScreenAndNothingElse) {
    // A playable file is there to be chosen, so the closed replay below is due to Escape and not
    // to an empty list.
    WriteReplayFile(HeaderBytes() + RobotFrame(0, 0, 0));
    OpenReplayScreen();
    Frame();
    rec->ClearRecord();
    Choose(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, ReplayScene);
    EXPECT_EQ(g_ReplayFile, nullptr);
    EXPECT_GT(rec->presents, 0);
    // The same corners as the refused replay's window, which must not appear when the list is
    // merely left.
    EXPECT_FALSE(DrewBox(164, 200, 476, 280));
}

}  // namespace
