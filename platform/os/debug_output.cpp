#include "platform/os/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/charset.h"

// Test runs set TV_QUIET_DEBUG_OUTPUT to keep the log out of their output.
static std::atomic<bool> g_enabled{getenv("TV_QUIET_DEBUG_OUTPUT") == nullptr};

void SetDebugOutputEnabled(bool enabled) { g_enabled.store(enabled); }

void OutputDebugStringA(const char* text) {
    if (!text || !g_enabled.load()) return;
    std::string utf8 = Cp932ToUtf8(text);
    fwrite(utf8.data(), 1, utf8.size(), stderr);
}
