/*
 * Checks how raw joystick axis values are mapped onto the range set by the caller, driving the
 * DirectInput interface with a fake input source. The device must be found, given a data format
 * and acquired before its state can be read.
 */
#include "platform/input/direct_input.h"

#include <gtest/gtest.h>

#include "platform/input/fake_input.h"

namespace {

TEST(DirectInputAxes, RawValuesScaleOntoTheGivenRange) {
    FakeInput fake{};
    fake.joystickCount = 1;
    UseFakeInput(&fake);
    IDirectInput8* di = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8, (void**)&di, nullptr), DI_OK);
    GUID found{};
    di->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCEA* inst, void* ref) -> BOOL {
            *(GUID*)ref = inst->guidInstance;
            return DIENUM_STOP;
        },
        &found, DIEDFL_ATTACHEDONLY);
    IDirectInputDevice8* js = nullptr;
    ASSERT_EQ(di->CreateDevice(found, &js, nullptr), DI_OK);
    ASSERT_EQ(js->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_DEVICE;
    range.lMin = -1000;
    range.lMax = 1000;
    ASSERT_EQ(js->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    DIJOYSTATE2 st;
    EXPECT_EQ(js->GetDeviceState(sizeof st, &st), DIERR_NOTACQUIRED);
    ASSERT_EQ(js->Acquire(), DI_OK);
    // The raw range is lopsided, yet both ends must reach the limits exactly. Raw -1 scales to
    // about -0.015 and must give 0, so plain flooring to -1 would fail.
    struct Case {
        LONG raw, expected;
    } cases[] = {{-32768, -1000}, {32767, 1000}, {0, 0}, {-1, 0}, {16384, 500}, {-16384, -500}};
    for (const Case& c : cases) {
        fake.joysticks[0].axes[0] = c.raw;
        ASSERT_EQ(js->GetDeviceState(sizeof st, &st), DI_OK);
        EXPECT_EQ(st.lX, c.expected) << c.raw;
    }
    js->Release();
    di->Release();
    // The fake is a local variable and must be detached before it goes out of scope.
    UseFakeInput(nullptr);
}

}  // namespace
