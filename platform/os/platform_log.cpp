/*
 * Formats each message and hands it to the installed sink, or to the debugger output without one.
 */
#include "platform/os/platform_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/os/debug_output.h"

static std::atomic<PlatformLogSink> g_sink{nullptr};

void SetPlatformLogSink(PlatformLogSink sink) { g_sink.store(sink); }

void PlatformLog(const char* format, ...) {
    char line[520];
    va_list ap;
    va_start(ap, format);
    // Longer text is cut to 519 characters and a zero.
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (PlatformLogSink sink = g_sink.load()) {
        sink(line);
    } else {
        OutputDebugStringA(line);
    }
}
