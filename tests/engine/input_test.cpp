/*
 * Drives the polled input layer through fake devices. A test writes raw device bytes into the
 * FakeInput held by a HeadlessApp, calls PollInput to advance one frame, and reads the outcome
 * through queries such as KeyState. A state depends on both the current and the previous poll, so
 * the number and order of PollInput calls is part of what is being tested. The joystick tests
 * initialise input again with one fake controller attached, and the key table tests at the end
 * need no app, since they only translate position numbers.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "platform/input/key_table.h"
#include "tests/support/headless_app.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test polls an app that did
    // not start.
    void SetUp() override { ASSERT_TRUE(app.started()); }
    FakeInput& in() { return app.input; }
    HeadlessApp app;
};

TEST_F(InputTest, KeyHeldThenReleasedReadsTheFourStates) {
    // One entry per poll: down after up is pressed, down after down is held, up after down is
    // released, and up after up is up. Three frames down and two up pass through all four, with
    // held seen twice to show that it lasts.
    const int expected[] = {BUTTON_PRESSED, BUTTON_HELD, BUTTON_HELD, BUTTON_RELEASED, BUTTON_UP};
    const bool down[] = {true, true, true, false, false};
    for (int f = 0; f < 5; ++f) {
        in().keys[DIK_SPACE] = down[f] ? 0x80 : 0;
        PollInput();
        EXPECT_EQ(KeyState(DIK_SPACE), expected[f]) << "frame " << f;
    }
}

TEST_F(InputTest, OutOfRangeQueriesReadUp) {
    // Everything is down, so a bad index that wrapped or was clamped onto a real key would read as
    // pressed: 256 would wrap to 0, and 1000 to 232.
    memset(in().keys, 0x80, sizeof in().keys);
    in().keys[DIK_ESCAPE] = 0;  // the quit key must stay up
    memset(in().mouseButtons, 0x80, sizeof in().mouseButtons);
    PollInput();
    for (int key : {-1, 256, 1000}) EXPECT_EQ(KeyState(key), BUTTON_UP) << key;
    for (int b : {-1, 4}) EXPECT_EQ(MouseButtonState(b), BUTTON_UP) << b;
    // Button 3 is the last valid one, which shows that the fake buttons really were down and that
    // 4 fails by its range alone.
    EXPECT_EQ(MouseButtonState(3), BUTTON_PRESSED);
    for (auto [j, item] : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 22}}) EXPECT_EQ(JoystickState(j, item), BUTTON_UP);
}

TEST_F(InputTest, FirstPressedKeyIsTheLowestNewlyPressed) {
    in().keys[DIK_A] = 0x80;
    PollInput();
    // Both go down in the same poll, so the lower code decides: Q is 0x10 and Z is 0x2C.
    in().keys[DIK_Q] = 0x80;
    in().keys[DIK_Z] = 0x80;
    PollInput();
    EXPECT_EQ(FirstPressedKey(), DIK_Q);  // A is held, not pressed
    // No key has gone down since the last poll, so all three are held and nothing counts as newly
    // pressed.
    PollInput();
    EXPECT_EQ(FirstPressedKey(), -1);
}

TEST_F(InputTest, ClearKeyboardStateMakesHeldKeysReleasedForTheFrame) {
    in().keys[DIK_RETURN] = 0x80;
    PollInput();
    PollInput();
    ASSERT_EQ(KeyState(DIK_RETURN), BUTTON_HELD);
    // Only the current state is wiped, not the previous one, so up now and down before reads as
    // released. The fake key is still down, which is why the next poll sees a fresh press.
    ClearKeyboardState();
    EXPECT_EQ(KeyState(DIK_RETURN), BUTTON_RELEASED);
    PollInput();
    EXPECT_EQ(KeyState(DIK_RETURN), BUTTON_PRESSED);
}

TEST_F(InputTest, LostKeyboardIsZeroedAndAcquiredAgain) {
    in().keys[DIK_W] = 0x80;
    PollInput();
    // Taken before the loss, so only the increase matters and not how often start-up acquired the
    // keyboard.
    int acquires = in().keyboardAcquires;
    // The error affects one read. That poll counts every key as up, and the next good read finds W
    // still down and reports it as pressed again.
    in().nextKeyboardResult = DIERR_INPUTLOST;
    PollInput();
    EXPECT_EQ(KeyState(DIK_W), BUTTON_RELEASED);
    EXPECT_EQ(in().keyboardAcquires, acquires + 1);
    PollInput();
    EXPECT_EQ(KeyState(DIK_W), BUTTON_PRESSED);
}

TEST_F(InputTest, LostMouseKeepsItsButtons) {
    in().mouseButtons[0] = 0x80;
    PollInput();
    in().mouseButtons[0] = 0;
    // Unlike the keyboard, the mouse keeps its last buttons when a read fails. The release is not
    // seen in this poll, so button 0 goes on as held until the next good read.
    in().nextMouseResult = DIERR_INPUTLOST;
    PollInput();
    EXPECT_EQ(MouseButtonState(0), BUTTON_HELD);
    PollInput();
    EXPECT_EQ(MouseButtonState(0), BUTTON_RELEASED);
}

TEST_F(InputTest, QuitKeyClosesWhileDownAndF12ReplacesEscape) {
    MSG msg;
    // Empties the queue first, so the results of PumpMessages below come from the quit key and not
    // from messages left by start-up.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    in().keys[DIK_ESCAPE] = 0x80;
    PollInput();
    EXPECT_EQ(PumpMessages(), 0) << "Escape closes before the game sets its quit key";
    SetQuitKey(DIK_F12);
    // Escape is still down here, so the 1 below shows that F12 took over its role and was not
    // merely added to it.
    PollInput();
    EXPECT_EQ(PumpMessages(), 1);
    in().keys[DIK_F12] = 0x80;
    PollInput();
    PollInput();  // held counts as well
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(PumpMessages(), 1) << "a key held over two polls leaves one quit, not a second for the next loop";
}

TEST_F(InputTest, MousePositionIsClampedToTheClientAreaWhenWindowed) {
    ASSERT_EQ(g_Windowed, 0);
    // The flag is a global that outlives the test, so it is put back at the end.
    g_Windowed = 1;
    struct Case {
        int x, y, ex, ey;
    } cases[] = {{-5, -7, 0, 0}, {640, 480, 640, 480}, {700, 500, 640, 480}, {320, 10, 320, 10}};
    for (const Case& c : cases) {
        POINT p{c.x, c.y};
        // SetCursorPos takes screen coordinates, while the expected values are relative to the
        // client area.
        ClientToScreen(g_MainWindow, &p);
        SetCursorPos(p.x, p.y);
        PollInput();
        EXPECT_EQ(GetMousePos().x, c.ex);
        EXPECT_EQ(GetMousePos().y, c.ey);
    }
    g_Windowed = 0;
}

// One controller attached and read.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.input.joystickCount = 1;
        // Start-up ran before the controller was attached, so input is shut down and initialised
        // again to find it. The count must be set before that.
        FreeInput();
        ASSERT_EQ(InitDirectInput(), 1);
        ASSERT_EQ(g_JoystickCount, 1);
        EnableJoysticks(1);
    }
    HeadlessApp app;
};

TEST_F(JoystickTest, AxesSetAtMostOneItemEachAndButtonsFollow) {
    // Raw SDL values scaled onto -1000..1000: -16384 is about -500.
    struct Case {
        LONG rawY;
        int up, down;
    } cases[] = {{-32768, 1, 0}, {-16417, 1, 0}, {0, 0, 0}, {16417, 0, 1}, {32767, 0, 1}};
    for (const Case& c : cases) {
        app.input.joysticks[0].axes[1] = c.rawY;
        PollInput();
        // Two cases in a row push the same way, so the first reads pressed and the second held;
        // the comparison accepts both.
        EXPECT_EQ(JoystickState(0, JOY_ITEM_UP) >= BUTTON_PRESSED, c.up == 1) << c.rawY;
        EXPECT_EQ(JoystickState(0, JOY_ITEM_DOWN) >= BUTTON_PRESSED, c.down == 1) << c.rawY;
    }
    app.input.joysticks[0].buttons[3] = 0x80;
    PollInput();
    EXPECT_EQ(JoystickState(0, JOY_ITEM_BUTTON0 + 3), BUTTON_PRESSED);
    // Turning the controllers off zeroes only this frame: a held button reads released.
    PollInput();
    EnableJoysticks(0);
    EXPECT_EQ(JoystickState(0, JOY_ITEM_BUTTON0 + 3), BUTTON_RELEASED);
}

TEST_F(JoystickTest, AnUnpluggedControllerReadsReleased) {
    app.input.joysticks[0].axes[1] = -32768;
    app.input.joysticks[0].buttons[0] = 0x80;
    PollInput();
    PollInput();
    ASSERT_EQ(JoystickState(0, JOY_ITEM_UP), BUTTON_HELD);
    ASSERT_EQ(JoystickState(0, JOY_ITEM_BUTTON0), BUTTON_HELD);
    // An unplugged controller counts as all zero: the first poll after that reads released because
    // the previous one was down, and the second settles at up.
    app.input.joysticks[0].unplugged = true;
    PollInput();
    EXPECT_EQ(JoystickState(0, JOY_ITEM_UP), BUTTON_RELEASED);
    EXPECT_EQ(JoystickState(0, JOY_ITEM_BUTTON0), BUTTON_RELEASED);
    PollInput();
    EXPECT_EQ(JoystickState(0, JOY_ITEM_BUTTON0), BUTTON_UP);
}

TEST_F(JoystickTest, HalfWayIsNotPressed) {
    // The threshold is strict: exactly -500 sets neither up nor down.
    // Find raw values that the device reports as -500 and -501.
    auto scaled = [&](LONG raw) {
        // Reads the device directly instead of through PollInput, so the search does not disturb
        // the polled states.
        app.input.joysticks[0].axes[1] = raw;
        DIJOYSTATE2 js;
        g_JoystickDevices[0]->GetDeviceState(sizeof js, &js);
        return js.lY;
    };
    // 1 means not found: only raw values up to 0 are searched, so the assertions after the loop
    // catch a value that never came up.
    LONG at500 = 1, at501 = 1;
    for (LONG raw = -32768; raw <= 0; ++raw) {
        LONG v = scaled(raw);
        // The search rises from -32768, so keeping the last -501 and the first -500 gives the raw
        // values right beside the threshold.
        if (v == -501) at501 = raw;
        if (v == -500 && at500 == 1) at500 = raw;
    }
    ASSERT_LE(at500, 0);
    ASSERT_LE(at501, 0);
    app.input.joysticks[0].axes[1] = at500;
    PollInput();
    EXPECT_EQ(g_JoyState[0][JOY_ITEM_UP], 0);
    EXPECT_EQ(g_JoyState[0][JOY_ITEM_DOWN], 0);
    app.input.joysticks[0].axes[1] = at501;
    PollInput();
    EXPECT_EQ(g_JoyState[0][JOY_ITEM_UP], 0x80);
}

TEST(KeyTable, MapsKeysByPosition) {
    // SDL positions are USB usage ids.
    struct Case {
        int usage;
        int dik;
    } cases[] = {
        {41, DIK_ESCAPE}, {4, DIK_A},        {29, DIK_Z},           {40, DIK_RETURN},      {44, DIK_SPACE},
        {69, DIK_F12},    {82, DIK_UP},      {81, DIK_DOWN},        {80, DIK_LEFT},        {79, DIK_RIGHT},
        {224, DIK_LCONTROL}, {228, DIK_RCONTROL}, {226, DIK_LMENU}, {230, DIK_RMENU},      {88, DIK_NUMPADENTER},
        {135, DIK_ABNT_C1}, {136, DIK_KANA}, {137, DIK_YEN},        {138, DIK_CONVERT},    {139, DIK_NOCONVERT},
        {53, DIK_GRAVE},  {0, 0},            {9999, 0},
    };
    // Positions without a key, such as 0 and the far too large 9999, must give 0.
    for (const Case& c : cases) EXPECT_EQ(DikFromScancode(c.usage), c.dik) << c.usage;
}

TEST(KeyTable, AJapaneseLayoutGivesItsOwnLabelsCodes) {
    struct Case {
        int usage;
        int us, japanese;
    } cases[] = {
        {46, DIK_EQUALS, DIK_CIRCUMFLEX},   {47, DIK_LBRACKET, DIK_AT}, {52, DIK_APOSTROPHE, DIK_COLON},
        {48, DIK_RBRACKET, DIK_LBRACKET},   {49, DIK_BACKSLASH, DIK_RBRACKET}, {50, DIK_BACKSLASH, DIK_RBRACKET},
        {53, DIK_GRAVE, DIK_KANJI},         {4, DIK_A, DIK_A}, {51, DIK_SEMICOLON, DIK_SEMICOLON},
        {137, DIK_YEN, DIK_YEN},
    };
    // The flag selects the Japanese labels. Usage 47 is the left bracket on a US layout but DIK_AT
    // on a Japanese one, where the left bracket moves to usage 48. Usages 49 and 50 share one code
    // in either layout, and letters do not change.
    for (const Case& c : cases) {
        EXPECT_EQ(DikFromScancode(c.usage, false), c.us) << c.usage;
        EXPECT_EQ(DikFromScancode(c.usage, true), c.japanese) << c.usage;
    }
}

}  // namespace
