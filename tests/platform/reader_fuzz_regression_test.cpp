// Inputs the image and mesh fuzz targets once found, replayed through the same checks.
#include <gtest/gtest.h>

#include <string>

#include "tests/fuzz/reader_checks.h"
#include "tests/support/test_support.h"

namespace {

void Replay(const char* folder, void (*check)(const uint8_t*, size_t)) {
    std::string path = FixturePath(std::string("fuzz/") + folder);
    for (const FolderEntry& e : ListFolder(path.c_str())) {
        if (e.isFolder) continue;
        std::string bytes = ReadFileBytes(path + "/" + e.name);
        SCOPED_TRACE(e.name);
        check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

TEST(ReaderFuzzRegression, FoundInputsAreHandledSafely) {
    QuietPlatformLog();
    Replay("bmp", [](const uint8_t* d, size_t n) { CheckImage(DecodeBmp, d, n), CheckTextureFromImage(d, n); });
    Replay("tga", [](const uint8_t* d, size_t n) { CheckImage(DecodeTga, d, n), CheckTextureFromImage(d, n); });
    Replay("png", [](const uint8_t* d, size_t n) { CheckImage(DecodePng, d, n), CheckTextureFromImage(d, n); });
    Replay("jpeg", [](const uint8_t* d, size_t n) { CheckImage(DecodeJpeg, d, n), CheckTextureFromImage(d, n); });
    Replay("xfile", CheckXFile);
    SetPlatformLogSink(nullptr);
}

}  // namespace
