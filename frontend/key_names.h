// The names of the keys and controller items the controls can be given; a key without a name
// cannot be given to a control.
#pragma once

constexpr int KEY_NAME_SIZE = 21;  // 20 characters and the terminator
constexpr int ASSIGNABLE_JOYSTICK_ITEMS = 14;  // the four directions, top, bottom and eight buttons

// Copies the name into out and returns true; false (out untouched) for a code without one.
bool KeyboardKeyName(int code, char* out);
bool JoystickItemName(int item, char* out);
// The lowest assignable item of the first controller pressed this frame, or -1.
int FirstPressedJoystickItem();
