#include "tests/support/headless_app.h"

#include <cstring>

#include "engine/app.h"
#include "engine/input.h"
#include "platform/os/command_line.h"
#include "platform/os/message_box.h"
#include "platform/window/window.h"
#include "tests/support/test_support.h"

HeadlessApp::HeadlessApp(RenderBackend backend, const std::vector<std::string>& args, bool start) {
    std::vector<std::string> argv{"TessorVorlans"};
    argv.insert(argv.end(), args.begin(), args.end());
    SetCommandLineArgs(argv);
    SetMessageBoxSuppressed(true);
    UseNullAudioOutput();
    // A GL device needs a real (offscreen) SDL window; the others need none.
    SetWindowsHeadless(backend != RenderBackend::OpenGL);
    SetRenderBackend(backend);
    UseFakeInput(&input);
    if (start) started_ = InitApplication(nullptr) != 0;
}

HeadlessApp::~HeadlessApp() {
    FreeApplication();
    // The message queue belongs to the process: what a test left in it (a quit) must not reach the next.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // So are the button states of the last poll, which the next test's first poll compares with.
    memset(g_KeyState, 0, sizeof g_KeyState);
    memset(g_PrevKeyState, 0, sizeof g_PrevKeyState);
    memset(g_MouseButtons, 0, sizeof g_MouseButtons);
    memset(g_PrevMouseButtons, 0, sizeof g_PrevMouseButtons);
    memset(g_JoyState, 0, sizeof g_JoyState);
    memset(g_PrevJoyState, 0, sizeof g_PrevJoyState);
    g_MousePos = POINT{0, 0};
    g_JoystickPolling = 0;
    UseFakeInput(nullptr);
    SetRenderBackend(RenderBackend::OpenGL);
    SetWindowsHeadless(false);
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans"});
}
