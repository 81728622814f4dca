/*
 * Answers the DirectInput 8 calls from SDL2, or from a FakeInput when one is set.
 * DirectInput8Create makes the root object, whose EnumDevices hands out controller GUIDs that
 * CreateDevice turns back into a Device. A Device must be given its data format and then be
 * acquired before Poll or GetDeviceState will work. The g_fake pointer is shared by all objects
 * and looked at on each call, not stored per device.
 */
#include "platform/input/direct_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/input/fake_input.h"
#include "platform/input/key_table.h"
#include "platform/os/platform_log.h"

// These three differ only in Data1, so a comparison that leaves Data1 out, as SameFamily does,
// cannot tell them apart.
const GUID GUID_SysKeyboard = {0x5456000F, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID GUID_SysMouse = {0x54560010, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectInput8A = {0x54560011, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
// Controllers are named by this GUID with their index in Data1.
static const GUID kJoystickBase = {0, 0x7A00, 0x11D1, {'T', 'V', 'J', 'O', 'Y', 0, 0, 0}};

// The numbers must agree with those SetDataFormat expects for each kind of device.
const DIDATAFORMAT c_dfDIKeyboard = {1};
const DIDATAFORMAT c_dfDIMouse = {2};
const DIDATAFORMAT c_dfDIJoystick2 = {3};

// Not owned. Set it before devices are created: a controller created under a fake holds no SDL
// handle and reads as unattached once the fake is removed.
static FakeInput* g_fake = nullptr;
void UseFakeInput(FakeInput* input) { g_fake = input; }

// Data1 is left out because it carries the controller index.
static bool SameFamily(const GUID& g, const GUID& base) {
    return g.Data2 == base.Data2 && g.Data3 == base.Data3 && memcmp(g.Data4, base.Data4, 8) == 0;
}

namespace {

enum class Kind { Keyboard, Mouse, Joystick };

// One class serves all three kinds, and kind_ selects the behaviour. There is no reference count:
// the first Release destroys the object.
class Device : public IDirectInputDevice8 {
public:
    Device(Kind kind, int index) : kind_(kind), index_(index) {
        // With this default range a centred stick reads 32768.
        for (auto& r : ranges_) r = {0, 65535};
        // A failed open leaves the pointer null. The device still exists, but reads as an
        // unattached controller.
        if (kind == Kind::Joystick && !g_fake) joystick_ = SDL_JoystickOpen(index);
    }

    ULONG Release() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        delete this;
        return 0;
    }

    // A format of the wrong kind is refused and leaves an earlier accepted one in force.
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (!format) return DIERR_INVALIDPARAM;
        DWORD want = kind_ == Kind::Keyboard ? 1 : kind_ == Kind::Mouse ? 2 : 3;
        if (format->kind != want) return DIERR_INVALIDPARAM;
        formatSet_ = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        // Exactly one of exclusive / non-exclusive and one of foreground / background.
        bool excl = flags & DISCL_EXCLUSIVE, nonExcl = flags & DISCL_NONEXCLUSIVE;
        bool fore = flags & DISCL_FOREGROUND, back = flags & DISCL_BACKGROUND;
        // Equal values mean both or neither of a pair was given. Exclusive with foreground passes;
        // exclusive with non-exclusive fails. The flags are only checked, not kept.
        if (excl == nonExcl || fore == back) return DIERR_INVALIDPARAM;
        return DI_OK;
    }

    // Acquiring twice is harmless and gives DI_NOEFFECT, which is a success code. The fake's
    // counters include such repeated calls.
    HRESULT Acquire() override {
        if (!formatSet_) return DIERR_INVALIDPARAM;
        if (g_fake) {
            if (kind_ == Kind::Keyboard) ++g_fake->keyboardAcquires;
            if (kind_ == Kind::Mouse) ++g_fake->mouseAcquires;
            if (kind_ == Kind::Joystick && index_ < 16) ++g_fake->joystickAcquires[index_];
        }
        bool was = acquired_;
        acquired_ = true;
        return was ? DI_NOEFFECT : DI_OK;
    }

    HRESULT Unacquire() override {
        bool was = acquired_;
        acquired_ = false;
        return was ? DI_OK : DI_NOEFFECT;
    }

    // Only controllers need polling; an acquired keyboard or mouse answers DI_NOEFFECT.
    HRESULT Poll() override {
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (kind_ != Kind::Joystick) return DI_NOEFFECT;
        if (g_fake) {
            HRESULT r = Take(g_fake->joysticks[index_].nextPollResult);
            // Lost input drops the acquisition, so the caller must call Acquire again before
            // reading on.
            if (r == DIERR_INPUTLOST) acquired_ = false;
            return r;
        }
        // Refreshes the values SDL keeps for its open controllers. ReadJoystick only fetches those
        // kept values.
        SDL_JoystickUpdate();
        return DI_OK;
    }

    // The size is checked by the reader for each kind, before it writes anything to the caller's
    // buffer.
    HRESULT GetDeviceState(DWORD size, void* data) override {
        if (!data) return DIERR_INVALIDPARAM;
        if (!acquired_) return DIERR_NOTACQUIRED;
        switch (kind_) {
        case Kind::Keyboard: return ReadKeyboard(size, (BYTE*)data);
        case Kind::Mouse: return ReadMouse(size, (DIMOUSESTATE*)data);
        case Kind::Joystick: return ReadJoystick(size, (DIJOYSTATE2*)data);
        }
        return DIERR_INVALIDPARAM;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        // DIDFT_ALL is zero, so a bit test could not find it and it is compared whole. Only axes
        // are reported, even for DIDFT_ALL.
        if (kind_ != Kind::Joystick || !(flags & DIDFT_AXIS || flags == DIDFT_ALL)) return DI_OK;
        int axes = AxisCount();
        for (int i = 0; i < axes; ++i) {
            DIDEVICEOBJECTINSTANCEA obj{};
            obj.dwSize = sizeof obj;
            // The offset matches the order of the first six LONGs in DIJOYSTATE2: axis 2 gets 2 *
            // sizeof(LONG), the place of lZ. SetProperty turns it back by division.
            obj.dwOfs = (DWORD)(i * sizeof(LONG));
            obj.dwType = DIDFT_MAKEINSTANCE(i) | DIDFT_ABSAXIS;
            snprintf(obj.tszName, sizeof obj.tszName, "Axis %d", i);
            if (callback(&obj, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

    HRESULT SetProperty(REFDIPROP property, const DIPROPHEADER* header) override {
        // The property is a small number dressed as a pointer, so it is compared by value and must
        // not be dereferenced.
        if (!header || property != DIPROP_RANGE || kind_ != Kind::Joystick) return DIERR_INVALIDPARAM;
        const DIPROPRANGE* r = (const DIPROPRANGE*)header;
        // An empty or reversed range is refused because std::clamp in Scale needs min <= max.
        if (r->lMin >= r->lMax) return DIERR_INVALIDPARAM;
        if (header->dwHow == DIPH_DEVICE) {
            for (auto& range : ranges_) range = {r->lMin, r->lMax};
            return DI_OK;
        }
        // An id of 0x202 gives axis 2, and so does an offset of 2 * sizeof(LONG). Any method other
        // than DIPH_BYID is taken as an offset here.
        int axis = header->dwHow == DIPH_BYID ? DIDFT_GETINSTANCE(header->dwObj)
                                               : (int)(header->dwObj / sizeof(LONG));
        // The sliders come right after lRz, so the offset of the first gives 6 and is refused.
        if (axis < 0 || axis >= 6) return DIERR_INVALIDPARAM;
        ranges_[axis] = {r->lMin, r->lMax};
        return DI_OK;
    }

private:
    struct Range {
        LONG min, max;
    };

    // Makes an injected result fire once: the slot is back at DI_OK for the next call.
    static HRESULT Take(HRESULT& slot) {
        HRESULT r = slot;
        slot = DI_OK;
        return r;
    }

    // Capped at six, the number of entries in ranges_ and of axis fields that ReadJoystick fills.
    int AxisCount() const {
        if (g_fake) return 6;
        return joystick_ ? std::min(6, SDL_JoystickNumAxes(joystick_)) : 0;
    }

    // On an injected failure the caller's buffer is left as it was.
    HRESULT ReadKeyboard(DWORD size, BYTE* keys) {
        if (size < 256) return DIERR_INVALIDPARAM;
        if (g_fake) {
            HRESULT r = Take(g_fake->nextKeyboardResult);
            if (FAILED(r)) {
                if (r == DIERR_INPUTLOST) acquired_ = false;
                return r;
            }
            memcpy(keys, g_fake->keys, 256);
            return DI_OK;
        }
        memset(keys, 0, 256);
        // Without SDL's video subsystem all keys read as up. The state is that of SDL's last event
        // pump, and nothing here pumps events.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            int n = 0;
            const Uint8* state = SDL_GetKeyboardState(&n);
            bool japanese = IsJapaneseKeyLayout();
            for (int sc = 0; sc < n; ++sc) {
                if (!state[sc]) continue;
                int dik = DikFromScancode(sc, japanese);
                // Keys are only set in this loop, not cleared, so if two positions give the same
                // code, either one holds it down.
                if (dik) keys[dik] = 0x80;
            }
        }
        return DI_OK;
    }

    // Only the buttons are filled in; the movement fields stay zero.
    HRESULT ReadMouse(DWORD size, DIMOUSESTATE* m) {
        if (size < sizeof(DIMOUSESTATE)) return DIERR_INVALIDPARAM;
        memset(m, 0, sizeof *m);
        if (g_fake) {
            HRESULT r = Take(g_fake->nextMouseResult);
            if (FAILED(r)) {
                if (r == DIERR_INPUTLOST) acquired_ = false;
                return r;
            }
            memcpy(m->rgbButtons, g_fake->mouseButtons, 4);
            return DI_OK;
        }
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            Uint32 b = SDL_GetMouseState(nullptr, nullptr);
            m->rgbButtons[0] = (b & SDL_BUTTON_LMASK) ? 0x80 : 0;
            // The right button goes before the middle one here, whereas SDL numbers the middle one
            // second.
            m->rgbButtons[1] = (b & SDL_BUTTON_RMASK) ? 0x80 : 0;
            m->rgbButtons[2] = (b & SDL_BUTTON_MMASK) ? 0x80 : 0;
            m->rgbButtons[3] = (b & SDL_BUTTON_X1MASK) ? 0x80 : 0;
        }
        return DI_OK;
    }

    LONG Scale(int axis, LONG raw) const {
        // -32768..32767 onto the axis's range, the midpoint mapping to the range's middle.
        const Range& r = ranges_[axis];
        // Computed in double so that a wide range cannot overflow LONG in the subtraction.
        double t = ((double)raw + 32768.0) / 65535.0;
        // For -1000..1000, raw 0 gives about 0.015 + 0.5, cut to 0, and raw 32767 gives 1000.5,
        // cut to 1000.
        LONG v = (LONG)(r.min + t * ((double)r.max - (double)r.min) + (raw >= 0 ? 0.5 : -0.5));
        // The half can push a value just outside: for 1..100, raw -32768 gives 0.5, which is cut
        // to 0 and brought back to 1 here.
        return std::clamp(v, r.min, r.max);
    }

    // Also false when SDL could not open the controller in the first place.
    bool Attached() const {
        if (g_fake) return !g_fake->joysticks[index_].unplugged;
        return joystick_ && SDL_JoystickGetAttached(joystick_);
    }

    HRESULT ReadJoystick(DWORD size, DIJOYSTATE2* js) {
        if (size < sizeof(DIJOYSTATE2)) return DIERR_INVALIDPARAM;
        memset(js, 0, sizeof *js);
        // Axes the controller lacks keep this zero and so read as centred.
        LONG raw[6] = {};
        if (!Attached()) {
            // A controller pulled out reads centred with nothing pressed, so that no button stays held.
            if (!unpluggedLogged_) PlatformLog("controller %d is not attached\n", index_);
            // Reported once in the life of the device, since reads may come every frame.
            unpluggedLogged_ = true;
        } else if (g_fake) {
            FakeJoystick& f = g_fake->joysticks[index_];
            HRESULT r = Take(f.nextStateResult);
            if (r != DI_OK) return r;
            memcpy(raw, f.axes, sizeof raw);
            memcpy(js->rgbButtons, f.buttons, sizeof js->rgbButtons);
        } else if (joystick_) {
            int axes = AxisCount();
            for (int i = 0; i < axes; ++i) raw[i] = SDL_JoystickGetAxis(joystick_, i);
            int buttons = std::min(128, SDL_JoystickNumButtons(joystick_));
            for (int b = 0; b < buttons; ++b) js->rgbButtons[b] = SDL_JoystickGetButton(joystick_, b) ? 0x80 : 0;
        }
        // The order must stay that of the indices in ranges_ and of the offsets EnumObjects
        // reports.
        LONG* out[6] = {&js->lX, &js->lY, &js->lZ, &js->lRx, &js->lRy, &js->lRz};
        for (int i = 0; i < 6; ++i) *out[i] = Scale(i, raw[i]);
        return DI_OK;
    }

    Kind kind_;
    int index_;
    bool formatSet_ = false;
    bool acquired_ = false;
    Range ranges_[6];
    SDL_Joystick* joystick_ = nullptr;
    bool unpluggedLogged_ = false;
};

// Does not keep track of the devices it creates; the caller releases each one. Controllers should
// go before this object, as its Release may shut down the SDL subsystem their handles belong to.
class DirectInput : public IDirectInput8 {
public:
    // A failed start is no error: no controllers are found, while keyboard and mouse still work.
    // The flag keeps Release from undoing a start that did not happen.
    DirectInput() { joysticksStarted_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }

    ULONG Release() override {
        if (joysticksStarted_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        delete this;
        return 0;
    }

    HRESULT CreateDevice(const GUID& guid, IDirectInputDevice8** device, void*) override {
        if (!device) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (guid == GUID_SysKeyboard) {
            *device = new Device(Kind::Keyboard, 0);
        } else if (guid == GUID_SysMouse) {
            *device = new Device(Kind::Mouse, 0);
        } else if (SameFamily(guid, kJoystickBase)) {
            int index = (int)guid.Data1;
            // A Data1 above the int range turns negative in the cast, hence the test below zero.
            if (index < 0 || index >= JoystickCount()) return DIERR_DEVICENOTREG;
            if (g_fake && g_fake->joysticks[index].failCreate) return DIERR_DEVICENOTREG;
            *device = new Device(Kind::Joystick, index);
        } else {
            return DIERR_DEVICENOTREG;
        }
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD) override {
        if (!callback) return DIERR_INVALIDPARAM;
        // Keyboard and mouse are not listed, even for DI8DEVCLASS_ALL; they are created by their
        // fixed GUIDs.
        if (deviceType != DI8DEVCLASS_GAMECTRL && deviceType != DI8DEVCLASS_ALL) return DI_OK;
        int count = JoystickCount();
        for (int i = 0; i < count; ++i) {
            DIDEVICEINSTANCEA inst{};
            inst.dwSize = sizeof inst;
            inst.guidInstance = kJoystickBase;
            // The index is SDL's current position, so the GUID may name another controller after
            // one is plugged in or pulled out.
            inst.guidInstance.Data1 = (uint32_t)i;
            inst.guidProduct = inst.guidInstance;
            inst.dwDevType = DI8DEVCLASS_GAMECTRL;
            const char* name = (!g_fake && joysticksStarted_) ? SDL_JoystickNameForIndex(i) : nullptr;
            // SDL may have no name to give, and longer names are cut to the field.
            snprintf(inst.tszInstanceName, sizeof inst.tszInstanceName, "%s", name ? name : "Controller");
            snprintf(inst.tszProductName, sizeof inst.tszProductName, "%s", name ? name : "Controller");
            if (callback(&inst, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

private:
    int JoystickCount() const {
        // The clamp keeps indices inside the fake's array of 16.
        if (g_fake) return std::clamp(g_fake->joystickCount, 0, 16);
        return joysticksStarted_ ? SDL_NumJoysticks() : 0;
    }

    bool joysticksStarted_ = false;
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const GUID& iid, void** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    // A version below 0x0800, such as 0x0700, is refused. The output is already null by then, so a
    // failed call leaves no stale pointer.
    if (version < DIRECTINPUT_VERSION || !(iid == IID_IDirectInput8A)) return DIERR_INVALIDPARAM;
    *out = new DirectInput();
    return DI_OK;
}
