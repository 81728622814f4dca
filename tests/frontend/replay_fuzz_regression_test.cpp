// Replay files the fuzz target once found or was seeded with, played through the same checks.
#include <gtest/gtest.h>

#include "tests/frontend/replay_fixture.h"
#include "tests/fuzz/replay_checks.h"

namespace {

TEST_F(ReplayTest, FoundReplayFilesArePlayedToTheirEndSafely) {
    const std::string scratch = folder.Path();
    EXPECT_TRUE(ReplayFuzzFindings(
        "replay", [&](const uint8_t* data, size_t size) { CheckReplayBytes(scratch, data, size); }));
}

}  // namespace
