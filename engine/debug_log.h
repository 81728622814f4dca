// The debug log and the command-line options: one printf-style function for the whole program,
// writing to the debugger output, or with "-dbf" appending to debug.txt beside the program.
#pragma once

#include "platform/os/os_types.h"

// Empty: lines go to the debugger output; otherwise the log file's full path.
// Lifetime: program.
extern char g_DebugLogPath[MAX_PATH];

int InitDebugStream();
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogSeparator();
int HasOption(const char* option);
// The argument that follows the option ("-lobby HOST"), or null when the option is not given or
// is the last argument.
const char* OptionArgument(const char* option);
// Writes the program's folder, ending with its separator, into out (MAX_PATH bytes).
void GetModuleDirectory(char* out);
void LogSystemInfo();
