// The debugger output of the log when no log file is asked for: standard error, in UTF-8.
#pragma once

void OutputDebugStringA(const char* text);
