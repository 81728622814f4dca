// The options sub-screen that gives each of the twelve controls a key and a controller item.
#pragma once

#include <cstdint>

#include "frontend/key_names.h"
#include "game/game_state.h"

struct KeyConfigWorkingCopy {
    uint8_t keyboard[CONTROL_COUNT];
    uint8_t joystick[CONTROL_COUNT];
    char keyboardNames[CONTROL_COUNT][KEY_NAME_SIZE];
    char joystickNames[CONTROL_COUNT][KEY_NAME_SIZE];
};

// Lifetime: scene.
extern KeyConfigWorkingCopy g_KeyConfigWorkingCopy;
extern uint8_t g_KeyWaiting;  // the screen waits for a key or item for the cursor's cell

// The keys and items the controls get back with F4, in control order.
extern const uint8_t kDefaultKeyboardKeys[CONTROL_COUNT];
extern const uint8_t kDefaultJoystickKeys[CONTROL_COUNT];

void KeyConfigScene();
