/*
 * Opens the keyboard, mouse and game controllers through DirectInput and turns their raw readings
 * into button states. InitDirectInput has to come first, as the device set-up functions all create
 * from its interface. After that PollInput, run once a frame, shifts each current snapshot into
 * its previous one and reads a new one. The query functions touch no device: they compare the two
 * snapshots, so their answers stay the same between polls. FreeInput gives the devices back before
 * the interface that made them.
 */
#include "engine/input.h"

#include <cstring>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/device3d.h"

IDirectInput8* g_DirectInput = nullptr;
IDirectInputDevice8* g_KeyboardDevice = nullptr;
IDirectInputDevice8* g_MouseDevice = nullptr;
// Filled without gaps from slot 0, so the first g_JoystickCount entries are the devices in use.
IDirectInputDevice8* g_JoystickDevices[MAX_JOYSTICKS];
int g_JoystickCount = 0;

uint8_t g_KeyState[256];
uint8_t g_PrevKeyState[256];
uint8_t g_MouseButtons[4];
uint8_t g_PrevMouseButtons[4];
POINT g_MousePos;
uint8_t g_JoyState[MAX_JOYSTICKS][JOY_ITEM_COUNT];
uint8_t g_PrevJoyState[MAX_JOYSTICKS][JOY_ITEM_COUNT];
// Starts at 0: controllers are opened at start-up but not read until EnableJoysticks turns this
// on.
int g_JoystickPolling = 0;
uint8_t g_QuitKey = DIK_ESCAPE;

static bool s_cursorHidden = false;

// DirectInput marks a button as down in the top bit of its byte. The present state gives bit 1 and
// the earlier one bit 0: now 0x80 and before 0 make 2, BUTTON_PRESSED.
static ButtonState Combine(uint8_t now, uint8_t before) { return ((now & 0x80) ? 2 : 0) + ((before & 0x80) ? 1 : 0); }

// Stops at the first failure and leaves what was already created in the globals, where FreeInput's
// null checks cope with a partial set.
int InitDirectInput() {
    DebugLogSeparator();
    DebugLog("InitDirectInput\n");
    if (FAILED(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8, (void**)&g_DirectInput,
                                  nullptr))) {
        ShowErrorBox("DirectInputが初期化できませんでした.");
        return 0;
    }
    if (!InitKeyboard()) return 0;
    if (!InitMouse()) return 0;
    if (!InitJoysticks()) return 0;
    return 1;
}

int InitKeyboard() {
    if (FAILED(g_DirectInput->CreateDevice(GUID_SysKeyboard, &g_KeyboardDevice, nullptr))) {
        ShowErrorBox("キーボードデバイスが作成できません.");
        return 0;
    }
    if (FAILED(g_KeyboardDevice->SetDataFormat(&c_dfDIKeyboard))) {
        ShowErrorBox("キーボードフォーマットが設定できません.");
        return 0;
    }
    // Background access keeps the readings coming while another window is in front, and
    // non-exclusive access leaves the device usable by other programs.
    if (FAILED(g_KeyboardDevice->SetCooperativeLevel(g_MainWindow, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND))) {
        ShowErrorBox("キーボードの協調レベルが設定できません.");
        return 0;
    }
    g_KeyboardDevice->Acquire();
    SetQuitKey(DIK_ESCAPE);
    return 1;
}

int InitMouse() {
    if (FAILED(g_DirectInput->CreateDevice(GUID_SysMouse, &g_MouseDevice, nullptr))) {
        ShowErrorBox("マウスデバイスが作成できません.");
        return 0;
    }
    if (FAILED(g_MouseDevice->SetDataFormat(&c_dfDIMouse))) {
        ShowErrorBox("マウスフォーマットが設定できません.");
        return 0;
    }
    if (FAILED(g_MouseDevice->SetCooperativeLevel(g_MainWindow, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND))) {
        ShowErrorBox("マウスの協調レベルが設定できません.");
        return 0;
    }
    g_MouseDevice->Acquire();
    // ShowCursor keeps a counter rather than a flag, so hiding twice would need two calls to show
    // the cursor again. s_cursorHidden limits it to one hide, and only in full screen.
    if (!g_Windowed && !s_cursorHidden) {
        ShowCursor(FALSE);
        s_cursorHidden = true;
    }
    SetMousePos(g_ClientWidth / 2, g_ClientHeight / 2);
    return 1;
}

// On failure the count does not advance, so the next controller found reuses the same slot and the
// array stays without gaps. Enumeration stops at MAX_JOYSTICKS, which keeps the slot index inside
// the array.
BOOL OnJoystickFound(const DIDEVICEINSTANCEA* instance, void*) {
    if (FAILED(g_DirectInput->CreateDevice(instance->guidInstance, &g_JoystickDevices[g_JoystickCount], nullptr))) {
        g_JoystickDevices[g_JoystickCount] = nullptr;
        DebugLog("ジョイスティック[%d]が初期化できません.\n", g_JoystickCount);
        return DIENUM_CONTINUE;
    }
    ++g_JoystickCount;
    return g_JoystickCount >= MAX_JOYSTICKS ? DIENUM_STOP : DIENUM_CONTINUE;
}

// Gives the axis a fixed range of -1000 to 1000, whatever the hardware reports, because the
// thresholds in PollJoysticks assume it. ref is the device that InitJoysticks hands to
// EnumObjects.
BOOL OnJoystickAxis(const DIDEVICEOBJECTINSTANCEA* object, void* ref) {
    IDirectInputDevice8* device = (IDirectInputDevice8*)ref;
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = object->dwType;
    range.lMin = -1000;
    range.lMax = 1000;
    device->SetProperty(DIPROP_RANGE, &range.diph);
    return DIENUM_CONTINUE;
}

// Having no controller is no error, and a controller that refuses a setting is only logged, so the
// result is 1 in every case.
int InitJoysticks() {
    g_JoystickCount = 0;
    g_DirectInput->EnumDevices(DI8DEVCLASS_GAMECTRL, OnJoystickFound, nullptr, DIEDFL_ATTACHEDONLY);
    if (g_JoystickCount == 0) return 1;
    DebugLog("ジョイスティック数 = %d\n", g_JoystickCount);
    for (int i = 0; i < g_JoystickCount; ++i) {
        IDirectInputDevice8* d = g_JoystickDevices[i];
        if (d->SetDataFormat(&c_dfDIJoystick2) != DI_OK) {
            DebugLog("ジョイスティック[%d]のフォーマットが指定できません.\n", i);
            continue;
        }
        if (d->SetCooperativeLevel(g_MainWindow, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) != DI_OK) {
            DebugLog("ジョイスティック[%d]の協調レベルが設定できません.\n", i);
            continue;
        }
        if (d->EnumObjects(OnJoystickAxis, d, DIDFT_AXIS) != DI_OK) {
            DebugLog("ジョイスティック[%d]の軸の列挙ができません.\n", i);
            continue;
        }
        // Acquiring comes last because DirectInput refuses to change the data format or an axis
        // range on an acquired device.
        d->Acquire();
    }
    return 1;
}

void FreeJoysticks() {
    for (int i = 0; i < MAX_JOYSTICKS; ++i) {
        if (g_JoystickDevices[i]) {
            g_JoystickDevices[i]->Unacquire();
            g_JoystickDevices[i]->Release();
            g_JoystickDevices[i] = nullptr;
        }
    }
    g_JoystickCount = 0;
}

void FreeMouse() {
    if (g_MouseDevice) {
        g_MouseDevice->Unacquire();
        g_MouseDevice->Release();
        g_MouseDevice = nullptr;
    }
}

void FreeKeyboard() {
    if (g_KeyboardDevice) {
        g_KeyboardDevice->Unacquire();
        g_KeyboardDevice->Release();
        g_KeyboardDevice = nullptr;
    }
}

void FreeInput() {
    DebugLogSeparator();
    DebugLog("FreeInput\n");
    FreeJoysticks();
    FreeMouse();
    FreeKeyboard();
    if (g_DirectInput) {
        g_DirectInput->Release();
        g_DirectInput = nullptr;
    }
}

namespace {
uint8_t g_suppressedKeys[256];
}

// Only sets a mark; PollKeyboard does the masking. A key that was down in the last snapshot
// therefore reads BUTTON_RELEASED after the next poll, then BUTTON_UP.
void SuppressKeyUntilReleased(int key) {
    if (key >= 0 && key < 256) g_suppressedKeys[key] = 1;
}

void PollKeyboard() {
    // The copy must come before the read, or both snapshots would hold the same frame and no press
    // would ever show.
    memcpy(g_PrevKeyState, g_KeyState, sizeof g_KeyState);
    if (!g_KeyboardDevice) {
        memset(g_KeyState, 0, sizeof g_KeyState);
        return;
    }
    HRESULT hr = g_KeyboardDevice->GetDeviceState(sizeof g_KeyState, g_KeyState);
    if (FAILED(hr)) {
        // A failed read counts as all keys up, so no key stays stuck down. Acquiring again takes
        // effect at the next poll.
        memset(g_KeyState, 0, sizeof g_KeyState);
        if (hr == DIERR_INPUTLOST) {
            DebugLog("キーボードのアクセス権を失いました.\n");
            g_KeyboardDevice->Acquire();
        }
    }
    for (int k = 0; k < 256; ++k) {
        if (!g_suppressedKeys[k]) continue;
        // While the marked key is physically down its reading is wiped; the first poll that finds
        // it up drops the mark, so the next press counts normally.
        if (g_KeyState[k] & 0x80)
            g_KeyState[k] = 0;
        else
            g_suppressedKeys[k] = 0;
    }
}

void PollMouse() {
    GetCursorPos(&g_MousePos);
    // In a window the position becomes relative to the client area and is clamped to it. The upper
    // limits are inclusive, so x can equal g_ClientWidth. In full screen the screen position is
    // used as it is.
    if (g_Windowed) {
        ScreenToClient(g_MainWindow, &g_MousePos);
        if (g_MousePos.x < 0) g_MousePos.x = 0;
        if (g_MousePos.x > g_ClientWidth) g_MousePos.x = g_ClientWidth;
        if (g_MousePos.y < 0) g_MousePos.y = 0;
        if (g_MousePos.y > g_ClientHeight) g_MousePos.y = g_ClientHeight;
    }
    memcpy(g_PrevMouseButtons, g_MouseButtons, sizeof g_MouseButtons);
    if (!g_MouseDevice) return;
    DIMOUSESTATE state;
    HRESULT hr = g_MouseDevice->GetDeviceState(sizeof state, &state);
    if (hr == DIERR_INPUTLOST) {
        DebugLog("マウスのアクセス権を失いました.\n");
        g_MouseDevice->Acquire();
    } else if (SUCCEEDED(hr)) {
        memcpy(g_MouseButtons, state.rgbButtons, sizeof g_MouseButtons);
    }
    // After any other failure the buttons keep their values, as after a lost device.
}

void PollJoysticks() {
    if (!g_JoystickPolling) return;
    memcpy(g_PrevJoyState, g_JoyState, sizeof g_JoyState);
    for (int i = 0; i < g_JoystickCount; ++i) {
        IDirectInputDevice8* d = g_JoystickDevices[i];
        if (!d) continue;
        // After a failed poll or read the items keep their values; as the previous snapshot was
        // already copied, a button that was down reads BUTTON_HELD.
        if (d->Poll() == DIERR_INPUTLOST) {
            DebugLog("ジョイスティック[%d]のアクセス権を失いました.\n", i);
            d->Acquire();
            continue;
        }
        DIJOYSTATE2 js;
        if (d->GetDeviceState(sizeof js, &js) != DI_OK) {
            DebugLog("ジョイスティック[%d]の状態が取得できません.\n", i);
            continue;
        }
        uint8_t* items = g_JoyState[i];
        // Clears just the six direction items; the 16 button items after them are overwritten
        // whole below.
        memset(items, 0, JOY_ITEM_BUTTON0);
        // A direction counts beyond half of the axis range: -501 is up, while -500 is still
        // neutral. Opposite directions cannot both be set.
        if (js.lY < -500)
            items[JOY_ITEM_UP] = 0x80;
        else if (js.lY > 500)
            items[JOY_ITEM_DOWN] = 0x80;
        if (js.lX < -500)
            items[JOY_ITEM_LEFT] = 0x80;
        else if (js.lX > 500)
            items[JOY_ITEM_RIGHT] = 0x80;
        if (js.lZ < -500)
            items[JOY_ITEM_TOP] = 0x80;
        else if (js.lZ > 500)
            items[JOY_ITEM_BOTTOM] = 0x80;
        memcpy(items + JOY_ITEM_BUTTON0, js.rgbButtons, 16);
    }
}

// Call once a frame: a second call would shift the snapshots again and turn BUTTON_PRESSED into
// BUTTON_HELD. The quit key is tested after PollKeyboard, so a suppressed quit key does not close
// the game.
void PollInput() {
    PollKeyboard();
    PollMouse();
    PollJoysticks();
    // Counts while the key is down, not only in the frame it was pressed.
    if (g_KeyState[g_QuitKey] & 0x80) RequestClose();
}

ButtonState KeyState(int key) {
    if (key < 0 || key > 255) return BUTTON_UP;
    return Combine(g_KeyState[key], g_PrevKeyState[key]);
}

// Returns the lowest key code that went down in this frame, or -1; keys already held do not count.
int FirstPressedKey() {
    for (int k = 0; k < 256; ++k)
        if (KeyState(k) == BUTTON_PRESSED) return k;
    return -1;
}

// The previous snapshot is left alone, so a key that is still physically down reads BUTTON_PRESSED
// again after the next poll.
void ClearKeyboardState() { memset(g_KeyState, 0, sizeof g_KeyState); }

void SetQuitKey(uint8_t key) { g_QuitKey = key; }

ButtonState MouseButtonState(int button) {
    if (button < 0 || button > 3) return BUTTON_UP;
    return Combine(g_MouseButtons[button], g_PrevMouseButtons[button]);
}

POINT GetMousePos() { return g_MousePos; }

// Takes client coordinates in a window and screen coordinates in full screen, matching PollMouse.
// g_MousePos changes only at the next poll.
BOOL SetMousePos(int x, int y) {
    POINT p{x, y};
    if (g_Windowed) ClientToScreen(g_MainWindow, &p);
    return SetCursorPos(p.x, p.y);
}

void EnableJoysticks(int on) {
    g_JoystickPolling = on;
    // PollJoysticks returns early once polling is off, so the last readings would otherwise stay
    // down.
    if (!on) memset(g_JoyState, 0, sizeof g_JoyState);
}

ButtonState JoystickState(int joystick, int item) {
    if (joystick < 0 || joystick >= MAX_JOYSTICKS || item < 0 || item >= JOY_ITEM_COUNT) return BUTTON_UP;
    return Combine(g_JoyState[joystick][item], g_PrevJoyState[joystick][item]);
}
