// Input that tests set by hand in place of SDL's devices, with failures to inject.
#pragma once

#include "platform/input/direct_input.h"

struct FakeJoystick {
    LONG axes[6];            // raw, -32768..32767 as SDL reports them
    BYTE buttons[128];       // 0x80 when down
    HRESULT nextPollResult;  // returned once by the next Poll, then DI_OK
    HRESULT nextStateResult; // returned once by the next GetDeviceState, then DI_OK
    bool failCreate;         // creating the device fails
    bool unplugged;          // pulled out after it was found
};

struct FakeInput {
    BYTE keys[256];              // 0x80 when down, by key code
    BYTE mouseButtons[4];
    HRESULT nextKeyboardResult;  // returned once by the next keyboard read
    HRESULT nextMouseResult;
    int joystickCount;           // 0-16 attached controllers
    FakeJoystick joysticks[16];
    int keyboardAcquires;        // counted by the fake devices
    int mouseAcquires;
    int joystickAcquires[16];
};

// Null returns to SDL's devices. The object must outlive its use.
void UseFakeInput(FakeInput* input);
