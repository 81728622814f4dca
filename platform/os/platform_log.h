// Where the platform layer's own diagnostics go. The game routes them into its debug log.
#pragma once

typedef void (*PlatformLogSink)(const char* text);

void SetPlatformLogSink(PlatformLogSink sink);
// printf-style; the text is CP932 like every other log text.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
