// The debugger output of the log when no log file is asked for: standard error, in UTF-8.
#pragma once

void OutputDebugStringA(const char* text);
// Drops the debugger output (fuzz runs, which would write a line per refused input).
void SetDebugOutputQuiet(bool quiet);
