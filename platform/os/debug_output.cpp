#include "platform/os/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/charset.h"

// Test runs set TV_QUIET_DEBUG_OUTPUT to keep the log out of their output.
static bool g_quiet = getenv("TV_QUIET_DEBUG_OUTPUT") != nullptr;

void SetDebugOutputQuiet(bool quiet) { g_quiet = quiet; }

void OutputDebugStringA(const char* text) {
    if (!text || g_quiet) return;
    std::string utf8 = Cp932ToUtf8(text);
    fwrite(utf8.data(), 1, utf8.size(), stderr);
}
