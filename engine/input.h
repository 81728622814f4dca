// Keyboard, mouse and controllers read once a frame into snapshots, answered as 2-bit button
// states that tell "pressed this frame" from "held".
#pragma once

#include <cstdint>

#include "platform/input/direct_input.h"
#include "platform/os/os_types.h"

typedef int ButtonState;
enum : int {
    BUTTON_UP = 0,        // up now and before
    BUTTON_RELEASED = 1,  // up now, down before
    BUTTON_PRESSED = 2,   // down now, up before
    BUTTON_HELD = 3,      // down now and before
};

enum JoystickItem : int {
    JOY_ITEM_UP = 0,
    JOY_ITEM_DOWN = 1,
    JOY_ITEM_LEFT = 2,
    JOY_ITEM_RIGHT = 3,
    JOY_ITEM_TOP = 4,
    JOY_ITEM_BOTTOM = 5,
    JOY_ITEM_BUTTON0 = 6,
    JOY_ITEM_COUNT = 22,
};

#define MAX_JOYSTICKS 8

// Lifetime: program; the button states are read afresh at every poll.
extern IDirectInput8* g_DirectInput;
extern IDirectInputDevice8* g_KeyboardDevice;
extern IDirectInputDevice8* g_MouseDevice;
extern IDirectInputDevice8* g_JoystickDevices[MAX_JOYSTICKS];
extern int g_JoystickCount;

extern uint8_t g_KeyState[256];
extern uint8_t g_PrevKeyState[256];
extern uint8_t g_MouseButtons[4];
extern uint8_t g_PrevMouseButtons[4];
extern POINT g_MousePos;
extern uint8_t g_JoyState[MAX_JOYSTICKS][JOY_ITEM_COUNT];
extern uint8_t g_PrevJoyState[MAX_JOYSTICKS][JOY_ITEM_COUNT];
extern int g_JoystickPolling;
extern uint8_t g_QuitKey;

int InitDirectInput();
int InitKeyboard();
int InitMouse();
int InitJoysticks();
BOOL OnJoystickFound(const DIDEVICEINSTANCEA* instance, void* ref);
BOOL OnJoystickAxis(const DIDEVICEOBJECTINSTANCEA* object, void* ref);
void FreeInput();
void FreeJoysticks();
void FreeMouse();
void FreeKeyboard();

void PollInput();
void PollKeyboard();
void PollMouse();
void PollJoysticks();

// Out-of-range arguments read BUTTON_UP: key codes can come from files.
ButtonState KeyState(int key);
int FirstPressedKey();
void ClearKeyboardState();
// The key reads as up from the next poll until it is let go (a key another window took).
void SuppressKeyUntilReleased(int key);
void SetQuitKey(uint8_t key);
ButtonState MouseButtonState(int button);
POINT GetMousePos();
BOOL SetMousePos(int x, int y);
void EnableJoysticks(int on);
ButtonState JoystickState(int joystick, int item);
