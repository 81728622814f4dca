// What the fuzz targets share: quiet logs, and a scratch folder for the readers that take a file
// name, removed when the run ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/debug_output.h"
#include "platform/os/platform_log.h"

// The game's log and the platform's lines: a refused input would write one each.
inline void QuietLogs() {
    SetPlatformLogSink([](const char*) {});
    SetDebugOutputQuiet(true);
}

namespace fuzz_detail {
// A plain array: it must outlive every static destructor, since the folder goes at exit.
inline char g_scratch[64];
inline void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(g_scratch, ignored);
}
}  // namespace fuzz_detail

// On tmpfs, so that the fsync of every settings write costs nothing. Ends with '/'.
inline std::string ScratchFolder() {
    if (!fuzz_detail::g_scratch[0]) {
        snprintf(fuzz_detail::g_scratch, sizeof fuzz_detail::g_scratch, "/dev/shm/tv-fuzz-XXXXXX");
        if (!mkdtemp(fuzz_detail::g_scratch)) abort();
        atexit(fuzz_detail::RemoveScratch);
    }
    return std::string(fuzz_detail::g_scratch) + "/";
}

// Writes the input as the named file of the scratch folder and gives its path.
inline std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = ScratchFolder() + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    return path;
}
