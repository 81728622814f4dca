// Brings the platform layers up without a display: headless window, a chosen render back end,
// fake input, message boxes only counted. The platform is freed again when the object goes.
#pragma once

#include <string>
#include <vector>

#include "platform/input/fake_input.h"
#include "platform/render/device.h"

class HeadlessApp {
public:
    // args are the command-line options after the program name. Without start, the platform is
    // only set up for a headless InitApplication, which the test then makes itself.
    explicit HeadlessApp(RenderBackend backend = RenderBackend::Recording,
                         const std::vector<std::string>& args = {}, bool start = true);
    ~HeadlessApp();

    bool started() const { return started_; }
    FakeInput input{};

private:
    bool started_ = false;
};
