// A test started on the recording device in its own program folder, logging to debug.txt there.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/render/recording_device.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        rec = RecordingDevice::Current();
        ASSERT_NE(rec, nullptr);
        rec->ClearRecord();
    }
    // The log as written: CP932 bytes, like the literals of the tests.
    std::string Log() { return folder.Read("debug.txt"); }

    TempProgramFolder folder;
    HeadlessApp app{RenderBackend::Recording, {"-dbf"}};
    RecordingDevice* rec = nullptr;
};
