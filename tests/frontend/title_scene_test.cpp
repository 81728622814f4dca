/*
 * Drives the title scene frame by frame with simulated keys and checks the globals it leaves
 * behind, and in one test the recorded draws. A test enters the scene by raising g_SceneInit,
 * pointing g_App.scene at TitleScene and running a frame, or starts at the open menu through
 * OpenTitleMenu. g_TitleFade then carries the scene's phase: it counts down one step a frame until
 * TITLE_MENU_ACTIVE replaces it, and the menu keys work only from there. A choice shows in the
 * game mode, the next scene and its raised init flag, or in PumpMessages returning 0.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "frontend/title_scene.h"
#include "game/globals.h"
#include "kits/kind_table.h"
#include "platform/render/recording_device.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

using TitleTest = FrontEndTest;

// Each value is first set away from its starting one, so the checks can tell a reset from a field
// that was never touched.
TEST_F(TitleTest, FirstCallStartsTheFadeAndClearsTheStatistics) {
    g_BattleStats[4].totalKills = 9;
    g_BattleStats[0].battles = 3;
    g_GameState.arenaIndex = 5, g_GameState.arenaChoice = 17, g_GameState.battleRule = 2;
    g_GameState.inBattle = 1;
    g_TitleCursor = 4;
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    Frame();
    EXPECT_EQ(g_SceneInit, 0);
    EXPECT_EQ(g_GameState.inBattle, 0);
    EXPECT_EQ(g_TitleCursor, 1);
    EXPECT_EQ(g_TitleFade, 254);  // the first frame is already one step of the fade
    EXPECT_EQ(g_GameState.arenaIndex, 0);
    EXPECT_EQ(g_GameState.arenaChoice, 0);
    EXPECT_EQ(g_GameState.battleRule, 0);
    EXPECT_EQ(g_BattleStats[4].totalKills, 0u);
    EXPECT_EQ(g_BattleStats[0].battles, 0u);
    EXPECT_EQ(g_ZvSprites[2].translation.x, 256.0f);
    EXPECT_EQ(g_ZvSprites[2].translation.y, 55.0f);
    EXPECT_EQ(g_AngelSprites[3].colour, 0x80FFFFFFu);
    EXPECT_EQ(g_AngelSprites[3].translation.x, 320.0f);
    EXPECT_EQ(g_AngelSprites[3].translation.y, 224.0f);
}

TEST_F(TitleTest, TheFadeLastsItsFramesAndKeysWaitForTheMenu) {
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    Frame();
    // Cursor keys during the fade move nothing.
    Press(DIK_DOWN);
    EXPECT_EQ(g_TitleCursor, 1);
    // A press takes two frames, one down and one up, so the level is 254 - 2 - 251 = 1 here.
    Idle(251);
    EXPECT_EQ(g_TitleFade, 1);
    Frame();
    EXPECT_EQ(g_TitleFade, 0);
    // The frame at 0 reads nothing and opens the menu.
    Press(DIK_DOWN);
    EXPECT_EQ(g_TitleCursor, 1);
    EXPECT_EQ(g_TitleFade, TITLE_MENU_ACTIVE);
    Press(DIK_DOWN);
    EXPECT_EQ(g_TitleCursor, 2);
}

// The key is set by hand instead of through Press, so that the state can be checked while it is
// still down.
TEST_F(TitleTest, ADecideKeySkipsTheFadeWithoutChoosing) {
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    Frame();
    g_GameState.gameMode = 0;
    app.input.keys[DIK_RETURN] = 0x80;
    Frame();
    EXPECT_EQ(g_TitleFade, TITLE_MENU_ACTIVE);
    EXPECT_EQ(g_GameState.gameMode, 0);  // item 1 was not chosen by the same press
    app.input.keys[DIK_RETURN] = 0;
    // This frame sees the key released; without it the next Return would be the same held key and
    // not a new press.
    Frame();
    Press(DIK_RETURN);
    EXPECT_EQ(g_GameState.gameMode, GAME_MODE_ITEM_1);
}

TEST_F(TitleTest, TheGreyLevelsSwingBetweenTheirEnds) {
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    Frame();
    EXPECT_EQ(g_TitleGrey[0], 1);
    EXPECT_EQ(g_TitleGrey[1], 254);
    // The first frame left the levels at 1 and 254, so 254 more bring them to 255 and 0, where
    // both steps change sign.
    Idle(254);
    EXPECT_EQ(g_TitleGrey[0], 255);
    EXPECT_EQ(g_TitleGreyStep[0], -1);
    EXPECT_EQ(g_TitleGrey[1], 0);
    EXPECT_EQ(g_TitleGreyStep[1], 1);
    Frame();
    EXPECT_EQ(g_TitleGrey[0], 254);
    EXPECT_EQ(g_TitleGrey[1], 1);
}

TEST_F(TitleTest, TheCursorWrapsRoundBothEnds) {
    OpenTitleMenu();
    Press(DIK_UP);
    // Up from item 1 wraps to 6; after 5, two downs pass 6 and wrap to 1.
    EXPECT_EQ(g_TitleCursor, 6);
    Press(DIK_UP);
    EXPECT_EQ(g_TitleCursor, 5);
    Press(DIK_DOWN);
    Press(DIK_DOWN);
    EXPECT_EQ(g_TitleCursor, 1);
    // The player's own assignment moves it, not the arrow keys as such.
    g_GameState.keyboardKeys[1] = DIK_S;
    Press(DIK_DOWN);
    EXPECT_EQ(g_TitleCursor, 1);
    Press(DIK_S);
    EXPECT_EQ(g_TitleCursor, 2);
}

TEST_F(TitleTest, TheFirstItemSetsTheGameModeAndStays) {
    OpenTitleMenu();
    g_GameState.gameMode = 0;
    g_GameState.replayRecording = 1;
    Press(DIK_RETURN);
    EXPECT_EQ(g_GameState.gameMode, GAME_MODE_ITEM_1);
    EXPECT_EQ(g_GameState.replayRecording, 0);
    EXPECT_EQ(g_App.scene, TitleScene);
    EXPECT_EQ(g_ZvSprites[0].scale.x, 1.0f);
}

TEST_F(TitleTest, SinglePlayWritesTheDefaultSlotsAndOpensTheSetup) {
    OpenTitleMenu();
    Press(DIK_DOWN);
    // Any action key decides, here the assigned ATTACK2.
    app.input.keys[g_GameState.keyboardKeys[5]] = 0x80;
    // A single frame, where Press would run two: the second would already call the setup scene,
    // and the init flag could no longer be seen raised.
    Frame();
    app.input.keys[g_GameState.keyboardKeys[5]] = 0;
    EXPECT_EQ(g_GameState.gameMode, GAME_MODE_SINGLE);
    EXPECT_EQ(g_SetupTeamCount, 2);
    EXPECT_EQ(g_App.scene, SingleSetupScene);
    EXPECT_EQ(g_SceneInit, 1);
    EXPECT_EQ(g_ZvSprites[3].scale.x, 0.5f);
    EXPECT_EQ(g_ZvSprites[3].translation.x, 450.0f + 32 * 3);
    EXPECT_EQ(g_ZvSprites[3].translation.y, 420.0f);
    // Slots 0 to 2 are one team and 3 to 5 the other; the first slot of each team leads it and the
    // last is empty.
    const short states[6] = {SLOT_HUMAN, SLOT_COMPUTER, SLOT_EMPTY, SLOT_COMPUTER, SLOT_COMPUTER, SLOT_EMPTY};
    const short teams[6] = {0, 0, 0, 1, 1, 1};
    const short kinds[6] = {0, 1, 2, 0, 1, 2};
    const short leaders[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_PlayerSlots[i].state, states[i]);
        EXPECT_EQ(g_PlayerSlots[i].team, teams[i]);
        EXPECT_EQ(g_PlayerSlots[i].kind, kinds[i]);
        EXPECT_EQ(g_PlayerSlots[i].kindChoice, g_PlayerSlots[i].kind);
        EXPECT_TRUE(IsKindAvailable(g_PlayerSlots[i].kind));
        EXPECT_EQ(g_PlayerSlots[i].leader, leaders[i]);
    }
}

// Choosing the item changes nothing: the scene, its init flag and the sprite scale stay as they
// were, and the mode set beforehand survives.
TEST_F(TitleTest, ItemsWhoseScenesAreNotInTheGameLeaveTheTitle) {
    for (int item : {TITLE_ITEM_NETWORK_PLAY}) {
        SCOPED_TRACE(item);
        OpenTitleMenu();
        // The cursor starts at 1, so item - 1 presses reach the item.
        for (int i = 1; i < item; ++i) Press(DIK_DOWN);
        ASSERT_EQ(g_TitleCursor, item);
        g_GameState.gameMode = GAME_MODE_SINGLE;
        Press(DIK_RETURN);
        EXPECT_EQ(g_App.scene, TitleScene);
        EXPECT_EQ(g_SceneInit, 0);
        EXPECT_EQ(g_GameState.gameMode, GAME_MODE_SINGLE);
        EXPECT_EQ(g_ZvSprites[0].scale.x, 1.0f);
    }
}

TEST_F(TitleTest, ExitAndEscapeCloseTheProgram) {
    OpenTitleMenu();
    // Up from the first item wraps to the last, which is the exit.
    Press(DIK_UP);
    ASSERT_EQ(g_TitleCursor, TITLE_ITEM_EXIT);
    Press(DIK_RETURN);
    EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(TitleTest, EscapeClosesTheProgramOnceTheMenuIsOpen) {
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    Frame();
    Press(DIK_ESCAPE);  // still fading: nothing
    EXPECT_NE(PumpMessages(), 0);
    // During the fade Return only opens the menu, so the Escape after it is the first one that
    // counts.
    Press(DIK_RETURN);
    Press(DIK_ESCAPE);
    EXPECT_EQ(PumpMessages(), 0);
}

// A filled screen rectangle of the colour, by its corners, among the recorded draws.
bool DrewRect(const RecordingDevice& device, D3DCOLOR colour, float x1, float y1, float x2, float y2) {
    for (const RecordedDraw& d : device.draws) {
        // Only the first vertex's colour is compared.
        if (d.VertexCount() != 4 || d.Diffuse(0) != colour) continue;
        // The bounds start inside out, so the first vertex sets all four; the corners may then
        // come in any order.
        float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
        for (UINT i = 0; i < 4; ++i) {
            D3DXVECTOR3 p = d.Position(i);
            lx = std::min(lx, p.x), ly = std::min(ly, p.y), hx = std::max(hx, p.x), hy = std::max(hy, p.y);
        }
        // Exact float comparison: a rectangle off by a fraction of a pixel does not match.
        if (lx == x1 && ly == y1 && hx == x2 && hy == y2) return true;
    }
    return false;
}

TEST_F(TitleTest, TheFadeDarkensThePictureAndTheMenuShowsTheCursorBar) {
    RecordingDevice* device = RecordingDevice::Current();
    ASSERT_NE(device, nullptr);
    g_SceneInit = 1;
    g_App.scene = TitleScene;
    device->ClearRecord();
    Frame();
    EXPECT_EQ(device->presents, 1);
    // The alpha 0xFE is 254, the fade level after the first frame, over the whole 640 by 480
    // screen.
    EXPECT_TRUE(DrewRect(*device, 0xFE000000, 0, 0, 640, 480));
    EXPECT_FALSE(DrewRect(*device, 0x64FF00FF, 224, 206, 416, 237));
    device->ClearRecord();
    Press(DIK_RETURN);
    Press(DIK_DOWN);
    // Every frame is drawn, the menu with its cursor bar on the chosen item.
    EXPECT_EQ(device->presents, 4);
    // The record covers all four frames since it was cleared, so the bar appears both on item 1
    // and, 35 pixels lower, on item 2.
    EXPECT_TRUE(DrewRect(*device, 0x64FF00FF, 224, 206, 416, 237));
    EXPECT_TRUE(DrewRect(*device, 0x64FF00FF, 224, 241, 416, 272));
    // Once the fade is skipped, no draw may still carry the first frame's alpha.
    for (const RecordedDraw& d : device->draws) EXPECT_NE(d.Diffuse(0) & 0xFF000000, 0xFE000000);
}

}  // namespace
