// Keyboard, mouse and game controllers through the DirectInput 8 subset the game reads:
// devices with data formats, cooperative levels, acquisition, state snapshots and axis ranges.
#pragma once

#include "platform/input/dik_codes.h"
#include "platform/os/guid.h"
#include "platform/os/os_types.h"


// Controllers have no constant here: their GUID comes from guidInstance during EnumDevices.
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInput8A;
#define IID_IDirectInput8 IID_IDirectInput8A

#define DIRECTINPUT_VERSION 0x0800

// Only a tag for the kind of device. The layouts themselves are fixed: 256 key bytes, DIMOUSESTATE
// or DIJOYSTATE2.
struct DIDATAFORMAT {
    DWORD kind;
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIJoystick2;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
};

// An axis can be named later by dwOfs with DIPH_BYOFFSET or by dwType with DIPH_BYID.
struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    char tszName[MAX_PATH];
};

// dwHow decides how dwObj is read; with DIPH_DEVICE dwObj is ignored and the property applies to
// all axes.
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

// The header must stay the first member, because SetProperty receives a pointer to it and casts
// that to the whole struct.
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

// Property identifiers are small numbers passed where a GUID reference would be.
typedef const GUID* REFDIPROP;
#define DIPROP_RANGE ((REFDIPROP)(uintptr_t)4)
#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1
#define DIPH_BYID 2

struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
};

// Keep the first six LONGs in this order: an axis index is its offset divided by sizeof(LONG).
struct DIJOYSTATE2 {
    LONG lX, lY, lZ;
    LONG lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[128];
    LONG lVX, lVY, lVZ, lVRx, lVRy, lVRz;
    LONG rglVSlider[2];
    LONG lAX, lAY, lAZ, lARx, lARy, lARz;
    LONG rglASlider[2];
    LONG lFX, lFY, lFZ, lFRx, lFRy, lFRz;
    LONG rglFSlider[2];
};

// Zero stops an enumeration, so a callback that returns FALSE ends it early.
#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1
#define DI8DEVCLASS_ALL 0
#define DI8DEVCLASS_GAMECTRL 4
#define DIEDFL_ATTACHEDONLY 0x00000001
#define DIDFT_ALL 0x00000000
#define DIDFT_RELAXIS 0x00000001
#define DIDFT_ABSAXIS 0x00000002
#define DIDFT_AXIS 0x00000003
#define DIDFT_BUTTON 0x0000000C
// The index sits above the type byte: axis 3 with DIDFT_ABSAXIS is 0x302, and shifting right by 8
// gives 3 again.
#define DIDFT_MAKEINSTANCE(n) ((DWORD)(WORD)(n) << 8)
#define DIDFT_GETINSTANCE(n) ((WORD)((n) >> 8))

#define DISCL_EXCLUSIVE 0x00000001
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008

#define DI_OK S_OK
// Passes SUCCEEDED, so compare with DI_OK where the difference matters.
#define DI_NOEFFECT S_FALSE
#define DIERR_INPUTLOST ((HRESULT)0x8007001EL)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000CL)
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154L)
#define DIERR_NOTINITIALIZED ((HRESULT)0x80070015L)

// The instance is a local of the enumerating loop; copy what is needed before returning.
typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(const DIDEVICEINSTANCEA* instance, void* ref);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKA)(const DIDEVICEOBJECTINSTANCEA* object, void* ref);

// Call SetDataFormat, then Acquire, then read. The protected destructor stops callers from
// deleting through the interface, so Release is the way to end a device.
class IDirectInputDevice8 {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) = 0;
    virtual HRESULT SetProperty(REFDIPROP property, const DIPROPHEADER* header) = 0;

protected:
    virtual ~IDirectInputDevice8() = default;
};
typedef IDirectInputDevice8* LPDIRECTINPUTDEVICE8;

class IDirectInput8 {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(const GUID& guid, IDirectInputDevice8** device, void* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD flags) = 0;

protected:
    virtual ~IDirectInput8() = default;
};
typedef IDirectInput8* LPDIRECTINPUT8;

// On success the caller owns the object in out and must call Release on it.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& iid, void** out, void* outer);
