#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "frontend/title_scene.h"
#include "game/battle_setup.h"
#include "kits/kind_table.h"
#include "platform/os/game_rand.h"
#include "platform/render/recording_device.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

class SetupTest : public FrontEndTest {
protected:
    // The setup entered from the title's single-play item.
    void OpenSetup() {
        g_GameState.gameMode = GAME_MODE_SINGLE;
        WriteDefaultSlotTable();
        g_SetupTeamCount = 2;
        g_SceneInit = 1;
        g_App.scene = SingleSetupScene;
        Frame();
    }
    void Goto(short column, short row) { g_MenuColumn = column, g_MenuRow = row; }
    void Increase() { Press(DIK_RETURN); }
    void Decrease() { Press(g_GameState.keyboardKeys[5]); }
    PlayerSlot& Slot(int i) { return g_PlayerSlots[i]; }
};

TEST_F(SetupTest, EntryReopensTheChoicesOfTheLastStart) {
    g_GameState.arenaChoice = ARENA_CHOICE_RANDOM;
    g_GameState.arenaIndex = 4;
    g_GameState.replayRecording = 1;
    g_GameState.inBattle = 1;
    g_PlayerSlots[2].kindChoice = ROBOT_KIND_RANDOM;
    g_PlayerSlots[2].kind = 6;
    g_MenuColumn = 3, g_MenuRow = 7;
    g_SceneInit = 1;
    g_App.scene = SingleSetupScene;
    Frame();
    EXPECT_EQ(g_SceneInit, 0);
    EXPECT_EQ(g_GameState.arenaIndex, ARENA_CHOICE_RANDOM);
    EXPECT_EQ(g_GameState.replayRecording, 0);
    EXPECT_EQ(g_GameState.inBattle, 0);
    EXPECT_EQ(g_PlayerSlots[2].kind, ROBOT_KIND_RANDOM);
    EXPECT_EQ(g_MenuColumn, 0);
    EXPECT_EQ(g_MenuRow, 0);
}

struct MoveCase {
    short column, row;
    int key;
    short toColumn, toRow;
};

TEST_F(SetupTest, TheCursorMovesOverTheGridAndStaysOnItsSlot) {
    OpenSetup();
    const MoveCase cases[] = {
        {0, 0, DIK_UP, 0, 2},     {0, 2, DIK_DOWN, 0, 0},   {1, 0, DIK_UP, 1, 8},     {1, 8, DIK_DOWN, 1, 0},
        {3, 4, DIK_UP, 3, 3},     {4, 0, DIK_UP, 4, 1},     {4, 1, DIK_DOWN, 4, 0},   {2, 1, DIK_DOWN, 2, 2},
        {0, 2, DIK_LEFT, 4, 1},   {0, 1, DIK_LEFT, 4, 0},   {1, 7, DIK_LEFT, 0, 2},   {2, 2, DIK_LEFT, 1, 6},
        {3, 5, DIK_LEFT, 2, 1},   {4, 1, DIK_LEFT, 3, 6},   {4, 0, DIK_LEFT, 3, 0},   {0, 1, DIK_RIGHT, 1, 3},
        {1, 8, DIK_RIGHT, 2, 2},  {2, 2, DIK_RIGHT, 3, 6},  {3, 6, DIK_RIGHT, 4, 1},  {3, 5, DIK_RIGHT, 4, 0},
        {4, 1, DIK_RIGHT, 0, 2},  {4, 0, DIK_RIGHT, 0, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " key " << c.key);
        Goto(c.column, c.row);
        Press(c.key);
        EXPECT_EQ(g_MenuColumn, c.toColumn);
        EXPECT_EQ(g_MenuRow, c.toRow);
    }
}

TEST_F(SetupTest, OnlyTheFirstKeyOfAFrameCounts) {
    OpenSetup();
    Goto(1, 0);
    app.input.keys[DIK_DOWN] = 0x80;
    app.input.keys[DIK_RETURN] = 0x80;
    Frame();
    app.input.keys[DIK_DOWN] = app.input.keys[DIK_RETURN] = 0;
    EXPECT_EQ(g_MenuRow, 1);
    EXPECT_EQ(Slot(0).state, SLOT_HUMAN);  // the decision under the old row was not taken
}

TEST_F(SetupTest, ControlFieldsToggleAndLeadersFollow) {
    OpenSetup();
    // Slot 0 switches between the player and nobody: emptied, its team's next slot leads.
    Goto(1, 0);
    Increase();
    EXPECT_EQ(Slot(0).state, SLOT_EMPTY);
    EXPECT_EQ(Slot(0).leader, 0);
    EXPECT_EQ(Slot(1).leader, 1);
    Decrease();
    EXPECT_EQ(Slot(0).state, SLOT_HUMAN);
    EXPECT_EQ(Slot(0).leader, 0);
    EXPECT_EQ(Slot(1).leader, 1);
    // Other slots switch between the computer and nobody.
    Goto(1, 6);
    Increase();
    EXPECT_EQ(Slot(2).state, SLOT_COMPUTER);
    Increase();
    EXPECT_EQ(Slot(2).state, SLOT_EMPTY);
    // A human in another slot (from a network match) is left alone; slot 0 as a computer empties.
    Slot(4).state = SLOT_HUMAN;
    Goto(3, 3);
    Increase();
    EXPECT_EQ(Slot(4).state, SLOT_HUMAN);
    Slot(0).state = SLOT_COMPUTER;
    Goto(1, 0);
    Increase();
    EXPECT_EQ(Slot(0).state, SLOT_EMPTY);
}

TEST_F(SetupTest, TeamsAndLeadersAreSettledAfterEveryDecision) {
    OpenSetup();
    // Slot 1 to blue: it leaves red without its mark, blue keeps slot 3 as leader.
    Slot(1).leader = 1;
    Slot(0).leader = 0;
    Goto(1, 4);
    Increase();
    EXPECT_EQ(Slot(1).team, 1);
    EXPECT_EQ(Slot(1).leader, 0);
    EXPECT_EQ(Slot(0).leader, 1);  // red had no leader left: its first used slot leads
    EXPECT_EQ(Slot(3).leader, 1);
    // Choosing slot 4 as leader takes the mark from slot 3 and from the empty slot 5.
    Slot(5).leader = 1;
    Goto(3, 5);
    Increase();
    EXPECT_EQ(Slot(4).leader, 1);
    EXPECT_EQ(Slot(3).leader, 0);
    EXPECT_EQ(Slot(5).leader, 0);
    EXPECT_EQ(Slot(1).leader, 0);
    // The leader field of an empty slot does nothing.
    Goto(1, 8);
    Increase();
    EXPECT_EQ(Slot(2).leader, 0);
    EXPECT_EQ(Slot(4).leader, 1);
    EXPECT_EQ(g_SetupTeamCount, 2);
}

TEST_F(SetupTest, TheTeamCountFollowsTheUsedSlots) {
    OpenSetup();
    struct {
        short column, row;
        short teams;
    } steps[] = {
        {3, 0, 2},  // slot 3 empty: blue still has slot 4
        {3, 3, 1},  // slot 4 empty: blue has nobody
        {1, 4, 2},  // slot 1 to blue
        {1, 4, 1},  // and back
        {1, 0, 1},  // slot 0 empty: red keeps slot 1
        {1, 3, 0},  // slot 1 empty: nobody plays
    };
    for (const auto& s : steps) {
        Goto(s.column, s.row);
        Increase();
        EXPECT_EQ(g_SetupTeamCount, s.teams) << s.column << "," << s.row;
    }
}

TEST_F(SetupTest, KindCellsStepOverKindsWithoutTheirKit) {
    OpenSetup();
    Goto(0, 0);
    for (int i = 0; i < 2 * ROBOT_KIND_RANDOM; ++i) {
        short before = Slot(0).kind;
        Increase();
        short k = Slot(0).kind;
        EXPECT_TRUE(k == ROBOT_KIND_RANDOM || IsKindAvailable(k)) << k;
        // The next kind in the game after the one before, the random choice last.
        short expected = before;
        do expected = (short)(expected == ROBOT_KIND_RANDOM ? 0 : expected + 1);
        while (expected != ROBOT_KIND_RANDOM && !IsKindAvailable(expected));
        EXPECT_EQ(k, expected);
    }
    Slot(0).kind = 0;
    Decrease();
    EXPECT_EQ(Slot(0).kind, ROBOT_KIND_RANDOM);
    // An empty slot's kind stays.
    short kind2 = Slot(2).kind;
    Goto(0, 2);
    Increase();
    EXPECT_EQ(Slot(2).kind, kind2);
}

TEST_F(SetupTest, TheRuleClampsKindsToOnesTheBattleCanSetUp) {
    OpenSetup();
    Slot(1).kind = ROBOT_KIND_RANDOM;
    Slot(3).kind = 12;
    Slot(2).kind = 11;  // empty: left as it is
    g_GameState.battleRule = 1;
    Goto(4, 1);
    Increase();  // melee only
    ASSERT_EQ(g_GameState.battleRule, 2);
    for (int i : {0, 1, 3, 4}) {
        EXPECT_LT(Slot(i).kind, 10) << i;
        EXPECT_TRUE(IsKindAvailable(Slot(i).kind)) << i;
    }
    EXPECT_EQ(Slot(1).kind, 0) << "the random choice is clamped into the first ten";
    EXPECT_EQ(Slot(2).kind, 11);
    Increase();  // every robot the same kind
    ASSERT_EQ(g_GameState.battleRule, 3);
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(Slot(i).kind, ROBOT_KIND_SHIRA) << i;
    Increase();
    EXPECT_EQ(g_GameState.battleRule, 0);
    Decrease();
    EXPECT_EQ(g_GameState.battleRule, 3);
}

TEST_F(SetupTest, TheArenaChoiceWrapsOverTheRandomChoice) {
    OpenSetup();
    Goto(4, 0);
    g_GameState.arenaIndex = 0;
    Decrease();
    EXPECT_EQ(g_GameState.arenaIndex, ARENA_CHOICE_RANDOM);
    Increase();
    EXPECT_EQ(g_GameState.arenaIndex, 0);
    Increase();
    EXPECT_EQ(g_GameState.arenaIndex, 1);
}

TEST_F(SetupTest, F3WithOneTeamDoesNothing) {
    OpenSetup();
    for (int i = 3; i < 6; ++i) Slot(i).state = SLOT_EMPTY;
    Goto(3, 0);
    Increase();
    Increase();  // slot 3 on and off again: blue has nobody
    ASSERT_EQ(g_SetupTeamCount, 1);
    PressOnce(DIK_F3);
    EXPECT_EQ(g_App.scene, SingleSetupScene);
    EXPECT_EQ(g_SceneInit, 0);
}

TEST_F(SetupTest, F3StartsTheBattleWithTheRandomChoicesResolved) {
    GameSrand(7);
    OpenSetup();
    g_GameState.arenaIndex = ARENA_CHOICE_RANDOM;
    Slot(1).kind = ROBOT_KIND_RANDOM;
    Slot(5).kind = ROBOT_KIND_RANDOM;  // unused slots are drawn too
    PressOnce(DIK_F3);
    EXPECT_EQ(g_App.scene, BattleSetupScene);
    EXPECT_EQ(g_SceneInit, 1);
    EXPECT_EQ(g_GameState.arenaChoice, ARENA_CHOICE_RANDOM);
    EXPECT_GE(g_GameState.arenaIndex, 0);
    EXPECT_LT(g_GameState.arenaIndex, 16);
    EXPECT_EQ(g_GameState.watchedSlot, WATCH_OWN_ROBOT);
    EXPECT_EQ(Slot(1).kindChoice, ROBOT_KIND_RANDOM);
    for (int i : {1, 5}) {
        EXPECT_LT(Slot(i).kind, 10) << i;
        EXPECT_TRUE(IsKindAvailable(Slot(i).kind)) << i;
    }
}

TEST_F(SetupTest, ARandomDrawNeverGivesTheTestArenaOrAKindBeyondNine) {
    GameSrand(1234);
    bool seen[ROBOT_KIND_COUNT] = {};
    for (int n = 0; n < 400; ++n) {
        for (PlayerSlot& s : g_PlayerSlots) s.kind = ROBOT_KIND_RANDOM;
        g_GameState.arenaIndex = ARENA_CHOICE_RANDOM;
        ResolveBattleChoices();
        ASSERT_LT(g_GameState.arenaIndex, 16);
        ASSERT_GE(g_GameState.arenaIndex, 0);
        for (const PlayerSlot& s : g_PlayerSlots) {
            ASSERT_LT(s.kind, 10);
            ASSERT_TRUE(IsKindAvailable(s.kind));
            seen[s.kind] = true;
        }
    }
    // Every kind 0-9 with a kit comes up.
    for (short k = 0; k < 10; ++k) EXPECT_EQ(seen[k], IsKindAvailable(k)) << k;
}

TEST_F(SetupTest, WithSlotZeroEmptyTheBattleIsWatchedFromTheFreeCamera) {
    OpenSetup();
    Goto(1, 0);
    Increase();
    ASSERT_EQ(Slot(0).state, SLOT_EMPTY);
    PressOnce(DIK_F3);
    EXPECT_EQ(g_GameState.watchedSlot, WATCH_FREE_CAMERA);
}

TEST_F(SetupTest, F2SwitchesRecordingAndEscapeGoesBackToTheTitle) {
    OpenSetup();
    RecordingDevice* device = RecordingDevice::Current();
    ASSERT_NE(device, nullptr);
    device->ClearRecord();
    Press(DIK_F2);
    EXPECT_EQ(g_GameState.replayRecording, 1);
    EXPECT_EQ(device->presents, 1);  // the label changed; the release frame draws nothing
    Press(DIK_F2);
    EXPECT_EQ(g_GameState.replayRecording, 0);
    Idle(3);
    EXPECT_EQ(device->presents, 2);
    PressOnce(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, TitleScene);
    EXPECT_EQ(g_SceneInit, 1);
    EXPECT_EQ(device->presents, 2);
}

}  // namespace
