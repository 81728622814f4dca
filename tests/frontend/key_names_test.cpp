// The names that decide which keys and controller items a control can be given.
#include "frontend/key_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/input.h"
#include "tests/support/headless_app.h"

namespace {

// The count runs one code past each end of 0 to 255, so a name given to -1 or 256 would also upset
// the total.
TEST(KeyNames, TheTableNamesEightySevenKeys) {
    int named = 0;
    char name[KEY_NAME_SIZE];
    for (int code = -1; code <= 256; ++code) named += KeyboardKeyName(code, name);
    EXPECT_EQ(named, 87);

    struct Case {
        int code;
        const char* name;  // null: no name, the key cannot be given
    } cases[] = {
        {16, "Q"},           {2, "1"},           {52, ",(PERIOD)"},      {53, ",(SLASH)"},  {125, "\\(YEN)"},
        {144, "^(PREVTRACK)"}, {145, "@(AT)"},   {146, ":(COLON)"},      {55, "TenKey *(MULTIPLY)"},
        {83, "TenKey .(DECIMAL)"}, {211, "Delete"}, {200, "Up"},         {57, "Space"},
        {28, nullptr},       {148, nullptr},     {1, nullptr},           {59, nullptr},     {63, nullptr},
        {88, nullptr},       {13, nullptr},      {0, nullptr},           {255, nullptr},
    };
    for (const Case& c : cases) {
        // A known text goes in first, so a refused code that wrote to the buffer would show.
        std::strcpy(name, "before");
        EXPECT_EQ(KeyboardKeyName(c.code, name), c.name != nullptr) << c.code;
        EXPECT_STREQ(name, c.name ? c.name : "before") << c.code << ": a refused code leaves the name as it was";
    }
    // Every name fits the 20 characters the screen keeps.
    for (int code = 0; code < 256; ++code) {
        if (KeyboardKeyName(code, name)) {
            EXPECT_LE(std::strlen(name), 20u) << code;
        }
    }
}

// Six directions come first, so BT1 is item 6 and BT8 is item 13; item 14 is the first refused.
TEST(KeyNames, JoystickItemsUpToTheEighthButton) {
    const char* expected[] = {"UP", "DOWN", "LEFT", "RIGHT", "TOP", "BOTTOM", "BT1",
                              "BT2", "BT3", "BT4", "BT5", "BT6", "BT7", "BT8"};
    char name[KEY_NAME_SIZE];
    for (int item = 0; item < 14; ++item) {
        ASSERT_TRUE(JoystickItemName(item, name)) << item;
        EXPECT_STREQ(name, expected[item]);
    }
    for (int item : {-1, 14, 21, 22}) EXPECT_FALSE(JoystickItemName(item, name)) << item;
}

class PressedItemTest : public ::testing::Test {
protected:
    // The joystick count is set after the app was built, so input is freed and started again to
    // find the one fake joystick.
    void SetUp() override {
        app.input.joystickCount = 1;
        FreeInput();
        ASSERT_EQ(InitDirectInput(), 1);
        ASSERT_EQ(g_JoystickCount, 1);
        EnableJoysticks(1);
    }
    // Turns joysticks off again, because the setting is not part of the fixture and would reach
    // later tests.
    void TearDown() override { EnableJoysticks(0); }
    HeadlessApp app;
};

TEST_F(PressedItemTest, TheLowestItemPressedThisFrameAndNeverButtonsNineOn) {
    PollInput();
    EXPECT_EQ(FirstPressedJoystickItem(), -1);
    // Buttons 9-16 (items 14-21) cannot be given to a control.
    app.input.joysticks[0].buttons[8] = 0x80;
    app.input.joysticks[0].buttons[15] = 0x80;
    PollInput();
    EXPECT_EQ(FirstPressedJoystickItem(), -1);
    // BT4 is item 9 and BT2 is item 7. Both go down in the same poll, so the lower item wins
    // whatever the order of these lines.
    app.input.joysticks[0].buttons[3] = 0x80;  // BT4
    app.input.joysticks[0].buttons[1] = 0x80;  // BT2
    PollInput();
    EXPECT_EQ(FirstPressedJoystickItem(), JOY_ITEM_BUTTON0 + 1);
    // Nothing changed since the last poll: the four buttons are still down, but none of them is
    // newly pressed.
    PollInput();
    EXPECT_EQ(FirstPressedJoystickItem(), -1) << "held is not pressed";
    // The buttons stay held while the axis moves, so the direction is the only new press, and held
    // BT2 does not hide it.
    app.input.joysticks[0].axes[0] = 32767;  // right
    PollInput();
    EXPECT_EQ(FirstPressedJoystickItem(), JOY_ITEM_RIGHT);
}

}  // namespace
