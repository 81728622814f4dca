/*
 * Turns key codes and controller item numbers into display names, and finds the controller item
 * just pressed. The name functions return false for a code they do not know and leave the caller's
 * buffer unchanged, which lets a caller use them both to test a code and to fetch its text. A
 * buffer passed in must hold KEY_NAME_SIZE characters.
 */
#include "frontend/key_names.h"

#include <cstdio>
#include <cstring>

#include "engine/input.h"

namespace {

struct KeyName {
    int code;
    const char* name;
};

// The 87 keys that can be given to a control. Enter (the menus' decide key), Kanji, Escape and the
// function keys are left out. 52 and 53 read ",(PERIOD)" and ",(SLASH)" as they always have.
const KeyName kKeyNames[] = {
    {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"}, {11, "0"},
    {12, "-(MINUS)"}, {14, "Back Space"}, {15, "Tab"},
    {16, "Q"}, {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"}, {25, "P"},
    {26, "[(L-BRACKET)"}, {27, "](R-BRACKET)"}, {29, "L-Ctrl"},
    {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"},
    {39, ";(SEMICOLON)"}, {42, "L-Shift"}, {43, "BACKSLASH"},
    {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"},
    {51, ",(COMMA)"}, {52, ",(PERIOD)"}, {53, ",(SLASH)"}, {54, "R-Shift"}, {55, "TenKey *(MULTIPLY)"},
    {56, "L-Alt"}, {57, "Space"}, {58, "Caps Lock"}, {69, "TenKey NumLock"},
    {71, "TenKey 7"}, {72, "TenKey 8"}, {73, "TenKey 9"}, {74, "TenKey -(SUBTRACT)"},
    {75, "TenKey 4"}, {76, "TenKey 5"}, {77, "TenKey 6"}, {78, "TenKey +(ADD)"},
    {79, "TenKey 1"}, {80, "TenKey 2"}, {81, "TenKey 3"}, {82, "TenKey 0"}, {83, "TenKey .(DECIMAL)"},
    {112, "KANA"}, {121, "Convert"}, {123, "No Convert"}, {125, "\\(YEN)"},
    {144, "^(PREVTRACK)"}, {145, "@(AT)"}, {146, ":(COLON)"}, {157, "R-Ctrl"}, {181, "TenKey /(DIVIDE)"},
    {184, "R-Alt"}, {199, "Home"}, {200, "Up"}, {201, "PageUp"}, {203, "Left"}, {205, "Right"}, {207, "End"},
    {208, "Down"}, {209, "PageDown"}, {210, "Insert"}, {211, "Delete"},
};

// Indexed by item number, the same number FirstPressedJoystickItem hands to JoystickState, so the
// order must not change.
const char* const kJoystickItemNames[ASSIGNABLE_JOYSTICK_ITEMS] = {
    "UP", "DOWN", "LEFT", "RIGHT", "TOP", "BOTTOM", "BT1", "BT2", "BT3", "BT4", "BT5", "BT6", "BT7", "BT8",
};

// A name too long for the buffer is cut short and still ends in a zero.
void CopyName(const char* name, char* out) { snprintf(out, KEY_NAME_SIZE, "%s", name); }

}  // namespace

bool KeyboardKeyName(int code, char* out) {
    // A linear search, as the codes have gaps: 13 and 28, for example, have no entry and give
    // false.
    for (const KeyName& k : kKeyNames) {
        if (k.code != code) continue;
        CopyName(k.name, out);
        return true;
    }
    return false;
}

bool JoystickItemName(int item, char* out) {
    // The range check comes first because the item is used directly as an index.
    if (item < 0 || item >= ASSIGNABLE_JOYSTICK_ITEMS) return false;
    CopyName(kJoystickItemNames[item], out);
    return true;
}

// Looks at controller 0 only and returns the lowest item number when several are pressed in one
// frame: UP comes before BT1. Items already held do not count, and -1 means none.
int FirstPressedJoystickItem() {
    for (int item = 0; item < ASSIGNABLE_JOYSTICK_ITEMS; ++item)
        if (JoystickState(0, item) == BUTTON_PRESSED) return item;
    return -1;
}
