#include "tests/support/headless_app.h"

#include "engine/app.h"
#include "platform/os/command_line.h"
#include "platform/os/message_box.h"
#include "platform/window/window.h"
#include "tests/support/test_support.h"

HeadlessApp::HeadlessApp(RenderBackend backend, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"TessorVorlans"};
    argv.insert(argv.end(), args.begin(), args.end());
    SetCommandLineArgs(argv);
    SetMessageBoxSuppressed(true);
    UseNullAudioOutput();
    // A GL device needs a real (offscreen) SDL window; the others need none.
    SetWindowsHeadless(backend != RenderBackend::OpenGL);
    SetRenderBackend(backend);
    UseFakeInput(&input);
    started_ = InitApplication(nullptr) != 0;
}

HeadlessApp::~HeadlessApp() {
    FreeApplication();
    UseFakeInput(nullptr);
    SetRenderBackend(RenderBackend::OpenGL);
    SetWindowsHeadless(false);
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans"});
}
