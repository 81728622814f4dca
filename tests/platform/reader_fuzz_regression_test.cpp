// Inputs the image and mesh fuzz targets once found, replayed through the same checks.
#include <gtest/gtest.h>

#include "tests/fuzz/reader_checks.h"
#include "tests/support/test_support.h"

namespace {

TEST(ReaderFuzzRegression, FoundInputsAreHandledSafely) {
    QuietPlatformLog();
    // Each input goes through two checks in turn: the decoder of its format by itself, then the
    // making of a texture, which is handed the bytes without being told the format.
    ReplayFuzzFindings("bmp", [](const uint8_t* d, size_t n) { CheckImage(DecodeBmp, d, n), CheckTextureFromImage(d, n); });
    ReplayFuzzFindings("tga", [](const uint8_t* d, size_t n) { CheckImage(DecodeTga, d, n), CheckTextureFromImage(d, n); });
    EXPECT_TRUE(ReplayFuzzFindings(
        "png", [](const uint8_t* d, size_t n) { CheckImage(DecodePng, d, n), CheckTextureFromImage(d, n); }));
    EXPECT_TRUE(ReplayFuzzFindings(
        "jpeg", [](const uint8_t* d, size_t n) { CheckImage(DecodeJpeg, d, n), CheckTextureFromImage(d, n); }));
    // Mesh files have one check, which fits the replay call without a lambda.
    ReplayFuzzFindings("xfile", CheckXFile);
    SetPlatformLogSink(nullptr);
}

}  // namespace
