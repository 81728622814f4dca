// The options menu and its three sub-screens, driven by the fake keyboard from the title: the
// working copies, what Escape drops and what F3 writes, and the pictures a player sees.
#include "frontend/options_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/colour_scene.h"
#include "frontend/key_config_scene.h"
#include "frontend/quick_message_scene.h"
#include "frontend/single_state.h"
#include "frontend/text_input_box.h"
#include "frontend/title_scene.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "kits/kind_table.h"
#include "platform/window/text_input.h"
#include "robot/robot.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// Options on the whole game in a program folder of its own, so that what F3 saves stays there.
class OptionsTest : public GameSessionTest {
protected:
    // The preview globals outlive a test, so their values are taken here, after the base has set
    // up, and put back in TearDown. Otherwise one test's kind or action would become the next
    // one's start.
    void SetUp() override {
        GameSessionTest::SetUp();
        savedPreview[0] = g_ColourPreviewKind;
        savedPreview[1] = g_ColourPreviewTartaMode2;
        std::memcpy(savedActions, g_ColourPreviewActions, sizeof savedActions);
    }
    // The text box is closed and the globals are reset before the base teardown runs. A flag left
    // at 1 would make the next test start in the middle of an edit, a key wait or a return from a
    // sub-screen.
    void TearDown() override {
        TextInputBox::Close();
        g_ColourPreviewKind = savedPreview[0];
        g_ColourPreviewTartaMode2 = savedPreview[1];
        std::memcpy(g_ColourPreviewActions, savedActions, sizeof savedActions);
        g_OptionsReturning = 0;
        g_KeyWaiting = 0;
        g_QuickMessageEditing = 0;
        GameSessionTest::TearDown();
    }
    // From the title's menu to the options' first frame.
    void OpenOptions() {
        OpenTitleMenu();
        // The loop starts at 1, so it presses DOWN TITLE_ITEM_OPTIONS - 1 times: the title's
        // cursor is expected on item 1 when the menu opens.
        for (int i = 1; i < TITLE_ITEM_OPTIONS; ++i) Press(DIK_DOWN);
        Press(DIK_RETURN);
        // A failed ASSERT leaves this helper only, not the test that called it; the caller then
        // goes on in the wrong scene and fails further down.
        ASSERT_EQ(g_App.scene, OptionsScene);
        ASSERT_EQ(g_GameState.gameMode, GAME_MODE_OPTIONS);
    }
    // Steps down only, and relies on the wrap from the last row to row 0 to reach a row above the
    // cursor. A row number the current screen does not have would loop for ever.
    void ToRow(short row) {
        while (g_MenuRow != row) Press(DIK_DOWN);
    }
    std::string SettingsFile() const { return ReadFileBytes(folder.Path() + "/TessorVorlans.ini"); }
    short savedPreview[2];
    short savedActions[4];
};

// Both settings start at an end of their range, so that a single step has to wrap.
TEST_F(OptionsTest, RowsWrapAndStepTheWorkingCopyOnly) {
    g_GameState.gameLevel = 3;
    g_GameState.effectLevel = 0;
    OpenOptions();
    Press(DIK_UP);
    EXPECT_EQ(g_MenuRow, OPTION_ROW_COUNT - 1);
    Press(DIK_DOWN);
    EXPECT_EQ(g_MenuRow, 0);
    Press(DIK_RIGHT);
    EXPECT_EQ(g_OptionWorkingCopy.gameLevel, 1) << "3 + 1 wraps to 1";
    Press(DIK_LEFT);
    EXPECT_EQ(g_OptionWorkingCopy.gameLevel, 3) << "1 - 1 wraps to 3";
    ToRow(4);
    // Effect level runs from 0 to 2, so one step down from 0 gives 2.
    Press(DIK_LEFT);
    EXPECT_EQ(g_OptionWorkingCopy.effectLevel, 2);
    ToRow(6);
    Press(DIK_RIGHT);
    // A two-way row flips on a single step. The expected value is taken from the game's own
    // setting, which must still hold the old one.
    EXPECT_EQ(g_OptionWorkingCopy.yawReverse, !g_GameState.yawReverse);
    EXPECT_EQ(g_GameState.effectLevel, 0) << "nothing reaches the game before F3";

    // Escape drops the changes: the game state and the file stay as they were.
    const std::string before = SettingsFile();
    // The file is read just before this key, so the comparison below covers what Escape itself
    // writes.
    Press(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, TitleScene);
    EXPECT_EQ(g_GameState.gameLevel, 3);
    EXPECT_EQ(g_GameState.effectLevel, 0);
    EXPECT_EQ(SettingsFile(), before);
}

// The settings given here differ from the defaults F4 is expected to set (level 2, radar 1, key
// reverse 1, yaw reverse 0), so a default that was not applied would show.
TEST_F(OptionsTest, TheWorkingCopySurvivesASubScreenAndF4ThenF3SavesTheDefaults) {
    g_GameState.gameLevel = 1;
    g_GameState.radarOn = 0;
    g_GameState.keyReverse = 0;
    g_GameState.yawReverse = 1;
    OpenOptions();
    Press(DIK_RIGHT);
    ASSERT_EQ(g_OptionWorkingCopy.gameLevel, 2);
    ToRow(OPTION_ROW_KEYS);
    Press(DIK_RETURN);
    ASSERT_EQ(g_App.scene, KeyConfigScene);
    Press(DIK_ESCAPE);
    ASSERT_EQ(g_App.scene, OptionsScene);
    // Options must run a frame after the return before the check means anything: this is where a
    // fresh entry would copy the game's level 1 over the unsaved 2.
    Frame();
    EXPECT_EQ(g_OptionWorkingCopy.gameLevel, 2) << "the unsaved change is still there";
    // The cursor does not come back to the row that opened the sub-screen. This is why ToRow is
    // called again after each return.
    EXPECT_EQ(g_MenuRow, 0);

    // F4 then Escape changes nothing; F4 then F3 saves the defaults.
    Press(DIK_F4);
    // F4 fills the working copy with the defaults, level 2 among them, but the game keeps level 1
    // because Escape throws that copy away.
    Press(DIK_ESCAPE);
    EXPECT_EQ(g_GameState.gameLevel, 1);
    OpenOptions();
    Press(DIK_F4);
    Press(DIK_F3);
    EXPECT_EQ(g_App.scene, TitleScene);
    const GameState saved = g_GameState;
    EXPECT_EQ(saved.gameLevel, 2);
    EXPECT_EQ(saved.radarOn, 1);
    EXPECT_EQ(saved.soundOn, 1);
    EXPECT_EQ(saved.musicOn, 1);
    EXPECT_EQ(saved.effectLevel, 1);
    EXPECT_EQ(saved.keyReverse, 1);
    EXPECT_EQ(saved.yawReverse, 0);
    // Read back, the file gives the same settings.
    g_GameState.gameLevel = 3, g_GameState.radarOn = 0, g_GameState.keyReverse = 0, g_GameState.yawReverse = 1;
    // The four values set just above are the opposite of what was saved, or at least different
    // from it, so the expected ones can come from the file alone.
    LoadSettings();
    EXPECT_EQ(g_GameState.gameLevel, 2);
    EXPECT_EQ(g_GameState.radarOn, 1);
    EXPECT_EQ(g_GameState.effectLevel, 1);
    EXPECT_EQ(g_GameState.keyReverse, 1);
    EXPECT_EQ(g_GameState.yawReverse, 0);
    // The defaults just loaded have sound and music on; both are switched off again before the
    // game is shut down.
    g_GameState.soundOn = 0;
    g_GameState.musicOn = 0;
}

TEST_F(OptionsTest, KeysAreGivenByNameAndSavedWithF3) {
    OpenOptions();
    ToRow(OPTION_ROW_KEYS);
    Press(DIK_RETURN);
    Frame();
    ASSERT_EQ(g_App.scene, KeyConfigScene);
    EXPECT_STREQ(g_KeyConfigWorkingCopy.keyboardNames[0], "Up");
    // LEFT on the keyboard column wraps to the controller column; RIGHT there stays.
    Press(DIK_LEFT);
    EXPECT_EQ(g_MenuColumn, 1);
    Press(DIK_RIGHT);
    EXPECT_EQ(g_MenuColumn, 1);
    Press(DIK_LEFT);
    EXPECT_EQ(g_MenuColumn, 0);

    // Row 4 (ATTACK1): F5 and Enter are refused while waiting, Q is taken.
    for (int i = 0; i < 4; ++i) Press(DIK_DOWN);
    Press(DIK_RETURN);
    ASSERT_EQ(g_KeyWaiting, 1);
    // While a control waits for its key, these two reach the capture and are turned down: the wait
    // goes on and the old code stays.
    Press(DIK_F5);
    Press(DIK_RETURN);
    EXPECT_EQ(g_KeyWaiting, 1);
    // The numbers are DirectInput scan codes: 48 is B, the default of this control, and 16 is Q.
    // The name beside the code has to change with it.
    EXPECT_EQ(g_KeyConfigWorkingCopy.keyboard[4], 48);
    Press(DIK_Q);
    EXPECT_EQ(g_KeyWaiting, 0);
    EXPECT_EQ(g_KeyConfigWorkingCopy.keyboard[4], 16);
    EXPECT_STREQ(g_KeyConfigWorkingCopy.keyboardNames[4], "Q");

    // Escape while waiting cancels the wait only.
    Press(DIK_RETURN);
    // Escape has two meanings here. With a wait open it ends the wait and the screen stays;
    // without one it leaves for the options.
    Press(DIK_ESCAPE);
    EXPECT_EQ(g_KeyWaiting, 0);
    EXPECT_EQ(g_App.scene, KeyConfigScene);
    Press(DIK_F3);
    EXPECT_EQ(g_App.scene, OptionsScene);
    EXPECT_EQ(g_GameState.keyboardKeys[4], 16);
    // Cleared in memory first, so that 16 can only return by way of the file.
    g_GameState.keyboardKeys[4] = 0;
    LoadSettings();
    EXPECT_EQ(g_GameState.keyboardKeys[4], 16) << "saved in the settings file";

    // F4 then F3 gives every control its default back; a second Escape leaves without saving.
    Frame();
    ToRow(OPTION_ROW_KEYS);
    Press(DIK_RETURN);
    Frame();
    ASSERT_EQ(g_App.scene, KeyConfigScene);
    Press(DIK_F4);
    // The defaults go into this screen's working copy, where B's 48 replaces the 16 just saved.
    // The game's own table keeps 16 until F3.
    EXPECT_EQ(g_KeyConfigWorkingCopy.keyboard[4], 48);
    EXPECT_STREQ(g_KeyConfigWorkingCopy.keyboardNames[4], "B");
    Press(DIK_ESCAPE);
    EXPECT_EQ(g_GameState.keyboardKeys[4], 16) << "Escape drops the defaults";
    Frame();
    ToRow(OPTION_ROW_KEYS);
    Press(DIK_RETURN);
    Frame();
    Press(DIK_F4);
    Press(DIK_F3);
    // Control 4 still held Q's 16 before this F3, so the loop also proves that the defaults were
    // really written over a changed key.
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        EXPECT_EQ(g_GameState.keyboardKeys[i], kDefaultKeyboardKeys[i]) << i;
        EXPECT_EQ(g_GameState.joystickKeys[i], kDefaultJoystickKeys[i]) << i;
    }
}

TEST_F(OptionsTest, QuickMessagesAreEditedInTheTextBox) {
    OpenOptions();
    ToRow(OPTION_ROW_MESSAGES);
    Press(DIK_RETURN);
    Frame();
    ASSERT_EQ(g_App.scene, QuickMessageScene);
    // Kept as a string copy, so a later change of the game's message could not change what the
    // working copy is compared with.
    const std::string first = g_GameState.quickMessages[0];

    // Escape in the box cancels the box only.
    Press(DIK_RETURN);
    ASSERT_TRUE(TextInputBox::IsOpen());
    ASSERT_EQ(g_QuickMessageEditing, 1);
    // The box takes window messages, not the fake DirectInput keyboard. The key is therefore fed
    // as a virtual-key code, PumpMessages delivers it, and the next frame lets the scene act on
    // the closed box.
    FeedTextInputKey(VK_ESCAPE);
    PumpMessages();
    Frame();
    EXPECT_EQ(g_QuickMessageEditing, 0);
    EXPECT_FALSE(TextInputBox::IsOpen());
    EXPECT_EQ(g_App.scene, QuickMessageScene);
    EXPECT_EQ(std::string(g_QuickMessageWorkingCopy[0]), first);

    // A 60-character entry keeps its first 50.
    Press(DIK_DOWN);
    Press(DIK_RETURN);
    ASSERT_TRUE(TextInputBox::IsOpen());
    // Home and sixty Deletes empty the text the box opened with. Sixty is more than the fifty
    // characters a message keeps, so nothing old can be mixed in with the new entry.
    FeedTextInputKey(VK_HOME);
    for (int i = 0; i < 60; ++i) FeedTextInputKey(VK_DELETE);
    FeedTextInput(std::string(60, 'w').c_str());
    FeedTextInputKey(VK_RETURN);
    PumpMessages();
    Frame();
    EXPECT_EQ(std::string(g_QuickMessageWorkingCopy[1]), std::string(50, 'w'));
    EXPECT_NE(std::string(g_GameState.quickMessages[1]), std::string(50, 'w')) << "not saved before F3";
    Frame();
    Press(DIK_F3);
    EXPECT_EQ(g_App.scene, OptionsScene);
    EXPECT_EQ(std::string(g_GameState.quickMessages[1]), std::string(50, 'w'));
    // The whole field is wiped, so the fifty letters below must have been read from the settings
    // file.
    std::memset(g_GameState.quickMessages[1], 0, QUICK_MESSAGE_SIZE);
    LoadSettings();
    EXPECT_EQ(std::string(g_GameState.quickMessages[1]), std::string(50, 'w'));
}

// One colour row held, on the keyboard or on controller 0: one step, ten frames of wait, then one
// step a frame.
TEST_F(OptionsTest, ColourRowsRepeatAfterAWaitAndStayWithinTheirRange) {
    // The controller count is set on the fake before input is freed and started again, because the
    // devices are looked for during that start. Only then can controller 0 be enabled.
    app.input.joystickCount = 1;
    FreeInput();
    ASSERT_EQ(InitDirectInput(), 1);
    EnableJoysticks(1);
    OpenOptions();
    ToRow(OPTION_ROW_COLOURS);
    Press(DIK_RETURN);
    Frame();
    ASSERT_EQ(g_App.scene, KindColourScene);
    // Two steps down lead to row 2, which edits g_ColourWorkingColours[0][0]; the row after it
    // edits [0][1].
    Press(DIK_DOWN);
    Press(DIK_DOWN);
    ASSERT_EQ(g_MenuRow, 2);
    struct Hold {
        // One of the two pointers is set and the other is null, so the same loop can hold either a
        // key or an axis.
        const char* what;
        BYTE* key;
        LONG* axis;
    };
    for (const Hold& h : {Hold{"the RIGHT key", &app.input.keys[DIK_RIGHT], nullptr},
                          Hold{"controller 0 to the right", nullptr, &app.input.joysticks[0].axes[0]}}) {
        // The value and the switch are reset for each device, so the second run starts just as the
        // first did and gives the same list.
        g_ColourWorkingColours[0][0] = 100;
        g_ColourWorkingOn = 0;
        auto hold = [&](bool down) {
            // DirectInput marks a key as down with the top bit of its byte, hence 0x80. The axis
            // gets a full push to the right and goes back to 0, its centre.
            if (h.key) *h.key = down ? 0x80 : 0;
            if (h.axis) *h.axis = down ? 32767 : 0;
        };
        hold(true);
        std::vector<int> values;
        // Fourteen frames show the whole pattern. The first gives 101, the next ten stay there,
        // and the twelfth, thirteenth and fourteenth give 102, 103 and 104.
        for (int i = 0; i < 14; ++i) {
            Frame();
            values.push_back(g_ColourWorkingColours[0][0]);
        }
        hold(false);
        // A frame with the input released ends the repeat. Without it the second device would
        // carry on a running hold and skip the wait.
        Frame();
        const std::vector<int> expected = {101, 101, 101, 101, 101, 101, 101, 101, 101, 101, 101, 102, 103, 104};
        EXPECT_EQ(values, expected) << h.what;
        EXPECT_EQ(g_ColourWorkingOn, 1) << "a change puts the own colours on";
    }
    EnableJoysticks(0);
    // Never above 128 nor below 0.
    g_ColourWorkingColours[0][0] = 128;
    Press(DIK_RIGHT);
    EXPECT_EQ(g_ColourWorkingColours[0][0], 128);
    Press(DIK_DOWN);
    // The cursor has moved to the next row, so LEFT now works on [0][1] and meets the lower limit.
    g_ColourWorkingColours[0][1] = 0;
    Press(DIK_LEFT);
    EXPECT_EQ(g_ColourWorkingColours[0][1], 0);
    // F4 puts the kind's own colours back and the own colours off.
    Press(DIK_F4);
    EXPECT_EQ(g_ColourWorkingOn, 0);
    EXPECT_EQ(std::memcmp(g_ColourWorkingColours, g_KindColours[g_ColourPreviewKind], sizeof g_ColourWorkingColours), 0);
    Press(DIK_ESCAPE);
    EXPECT_EQ(g_App.scene, OptionsScene);
    EXPECT_EQ(g_Robots[0].partMeshes[0].d3dxMesh, nullptr) << "the preview robot goes with the editor";
}

// The whole game on the null device: the preview's update and drawing without the cost of pixels.
class NullOptionsTest : public FrontEndTest {
protected:
    NullOptionsTest() : FrontEndTest(RenderBackend::Null) {}
    // The kind is saved before the game starts, so TearDown puts back what the process had, not
    // something the game chose.
    void SetUp() override {
        FrontEndTest::SetUp();
        savedKind = g_ColourPreviewKind;
        StartGame();
        SetQuitKey(DIK_F12);
        g_GameState.soundOn = 0;
        g_GameState.musicOn = 0;
    }
    // The game is shut down first, while the robots still have their states; marking them absent
    // and resetting the preview globals comes after it.
    void TearDown() override {
        ShutdownGame();
        for (Robot& r : g_Robots) r.state = ROBOT_STATE_ABSENT;
        g_ColourPreviewKind = savedKind;
        g_ColourPreviewTartaMode2 = 0;
        for (short& a : g_ColourPreviewActions) a = 1;
        g_OptionsReturning = 0;
        FrontEndTest::TearDown();
    }
    // As a member, the folder is built before SetUp starts the game in it and is removed after
    // TearDown has shut the game down.
    GameFolder folder;
    short savedKind = 0;
};

TEST_F(NullOptionsTest, EveryBuiltKindRunsThroughEveryPreviewAction) {
    g_ColourPreviewKind = 0;
    OpenTitleMenu();
    for (int i = 1; i < TITLE_ITEM_OPTIONS; ++i) Press(DIK_DOWN);
    Press(DIK_RETURN);
    ASSERT_EQ(g_App.scene, OptionsScene);
    while (g_MenuRow != OPTION_ROW_COLOURS) Press(DIK_DOWN);
    Press(DIK_RETURN);
    Frame();
    ASSERT_EQ(g_App.scene, KindColourScene);
    std::vector<short> seen;
    // Tarta takes two steps, one for each form, so a full round is at most ROBOT_KIND_COUNT + 1
    // steps. One more step takes the walk past its start.
    for (int step = 0; step < ROBOT_KIND_COUNT + 2; ++step) {
        short kind = g_ColourPreviewKind;
        ASSERT_TRUE(IsKindAvailable(kind));
        // A kind is noted once, since Tarta's second form and the wrap at the end both bring a
        // known kind back.
        if (std::find(seen.begin(), seen.end(), kind) == seen.end()) seen.push_back(kind);
        for (short action = 0; action < PREVIEW_ACTION_COUNT; ++action) {
            for (short& a : g_ColourPreviewActions) a = action;
            // Each action gets 25 frames to move the robot before its position is read. A NaN or
            // an infinity in the node arithmetic would have reached the body by then.
            for (int f = 0; f < 25; ++f) Frame();
            const Robot& r = g_Robots[0];
            D3DXVECTOR3 p;
            const_cast<Robot&>(r).bodyNode.GetWorldPosition(&p);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                << "kind " << kind << " action " << action;
        }
        Press(DIK_RIGHT);  // the kind row
    }
    int built = 0;
    for (short k = 0; k < ROBOT_KIND_COUNT; ++k) built += IsKindAvailable(k);
    // The list holds distinct available kinds, so equal counts mean that none was left out.
    EXPECT_EQ((int)seen.size(), built) << "the kind row reaches every built kind";
    Press(DIK_ESCAPE);
}

TEST(PreviewKindSteps, TartaShowsInBothFormsAndEveryStepLandsOnAKindInTheGame) {
    short kind = 0, form = 0;
    std::vector<std::pair<short, short>> walk;
    for (int i = 0; i < 16; ++i) {
        StepPreviewKind(&kind, &form, 1);
        walk.emplace_back(kind, form);
        ASSERT_TRUE(IsKindAvailable(kind));
    }
    if (IsKindAvailable(ROBOT_KIND_TARTA)) {
        const std::pair<short, short> first(ROBOT_KIND_TARTA, 0), second(ROBOT_KIND_TARTA, 1);
        // Starting from kind 0, the first step shows Tarta in form 0 and the second keeps the kind
        // but changes the form to 1.
        EXPECT_EQ(walk[0], first);
        EXPECT_EQ(walk[1], second);
    }
    // Back again, step for step.
    for (int i = 14; i >= 0; --i) {
        StepPreviewKind(&kind, &form, -1);
        EXPECT_EQ(std::make_pair(kind, form), walk[(size_t)i]) << i;
    }
}

TEST_F(OptionsTest, ScreensAsThePlayerSeesThem) {
    OpenOptions();
    std::vector<D3DCOLOR> p = Picture("options.png");
    ASSERT_EQ(p.size(), size_t(640 * 480));
    // The pictures are checked by a least number of light pixels inside a box, not pixel by pixel,
    // so small differences in the drawn text do not matter.
    EXPECT_GT(LightPixels(p, 150, 95, 320, 400), 400) << "the labels";
    EXPECT_GT(LightPixels(p, 330, 95, 495, 400), 200) << "the values";
    ToRow(OPTION_ROW_KEYS);
    Press(DIK_RETURN);
    Frame();
    p = Picture("keys.png");
    EXPECT_GT(LightPixels(p, 200, 118, 370, 400), 300) << "the key names";
    EXPECT_GT(LightPixels(p, 380, 118, 550, 400), 300) << "the controller items";
    Press(DIK_ESCAPE);
    Frame();
    ToRow(OPTION_ROW_MESSAGES);
    Press(DIK_RETURN);
    Frame();
    Press(DIK_RETURN);
    // The text is still being composed, not yet entered. The cast is needed where a u8 literal has
    // the type char8_t, as it does from C++20 on.
    FeedTextComposition(reinterpret_cast<const char*>(u8"かいわ"), 3);
    PumpMessages();
    Frame();
    p = Picture("quick-messages.png");
    EXPECT_GT(LightPixels(p, 30, 105, 140, 370), 300) << "the row labels";
    // The box is closed from outside the scene, so the editing flag has to be cleared by hand
    // before Escape is meant for the screen itself.
    TextInputBox::Close();
    g_QuickMessageEditing = 0;
    Press(DIK_ESCAPE);
    Frame();
    ToRow(OPTION_ROW_COLOURS);
    Press(DIK_RETURN);
    for (int i = 0; i < 30; ++i) Frame();
    p = Picture("colours.png");
    EXPECT_GT(LightPixels(p, 425, 105, 610, 400), 300) << "the panels' texts";
    int robot = 0;
    // Counts the pixels that are not pure black in a box of 250 by 300; the mask leaves out the
    // alpha byte, which would otherwise make a black pixel count.
    for (int y = 100; y < 400; ++y)
        for (int x = 150; x < 400; ++x) robot += (p[size_t(y) * 640 + x] & 0xFFFFFF) != 0;
    EXPECT_GT(robot, 2000) << "the preview robot";
    // Tab shows the robot without the menu.
    app.input.keys[DIK_TAB] = 0x80;
    Frame();
    Frame();
    p = Picture("colours-tab.png");
    EXPECT_LT(LightPixels(p, 425, 105, 610, 400), 50);
    app.input.keys[DIK_TAB] = 0;
    Frame();
    Press(DIK_ESCAPE);
}

}  // namespace
