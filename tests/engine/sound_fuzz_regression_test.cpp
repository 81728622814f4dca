// Inputs the MIDI and WAV fuzz targets once found, the MIDI files that once froze the music thread
// and a few hand-made edge cases, replayed through the same checks.
#include <gtest/gtest.h>

#include "tests/fuzz/sound_checks.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

TEST(SoundFuzzRegression, FoundMidiFilesLoadPlayAndStop) {
    TempProgramFolder folder;
    MidiCheck check(folder.Path() + "/");
    EXPECT_TRUE(ReplayFuzzFindings("midi", [&](const uint8_t* d, size_t n) { check.Run(d, n); }));
}

TEST(SoundFuzzRegression, FoundWaveFilesLoadIntoWholeBuffers) {
    TempProgramFolder folder;
    HeadlessApp app;
    ASSERT_TRUE(app.started());
    EXPECT_TRUE(
        ReplayFuzzFindings("sound", [&](const uint8_t* d, size_t n) { CheckWaveSound(folder.Path() + "/", d, n); }));
}

}  // namespace
