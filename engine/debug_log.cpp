#include "engine/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/command_line.h"
#include "platform/os/debug_output.h"
#include "platform/os/paths.h"
#include "platform/os/platform_log.h"
#include "platform/os/system_info.h"

char g_DebugLogPath[MAX_PATH];

// Appends the text as it is: opened and closed per call, so that each line reaches the disk
// even if the program dies right after.
static void WriteLogText(const char* text) {
    if (g_DebugLogPath[0] == 0) {
        OutputDebugStringA(text);
        return;
    }
    FILE* f = OpenFile(g_DebugLogPath, "a");
    if (!f) return;
    fputs(text, f);
    fclose(f);
}

void DebugLog(const char* format, ...) {
    // Other threads log too: each line has its own buffer. A longer line is cut.
    char line[520];
    memset(line, 0, sizeof line);
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    WriteLogText(line);
}

void DebugLogSeparator() { WriteLogText("----------------------------------------\n"); }

int HasOption(const char* option) {
    const auto& args = CommandLineArgs();
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == option) return 1;
    return 0;
}

const char* OptionArgument(const char* option) {
    const auto& args = CommandLineArgs();
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == option) return args[i + 1].c_str();
    return nullptr;
}

void GetModuleDirectory(char* out) {
    std::string folder = ProgramFolder();
    if (folder.size() >= MAX_PATH) folder.clear();
    memcpy(out, folder.c_str(), folder.size() + 1);
}

void LogSystemInfo() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    DebugLog("%4d/%02d/%02d  %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    DebugLog("OS = ID %d ver,%d.%d build %d\n", (int)v.dwPlatformId, (int)v.dwMajorVersion, (int)v.dwMinorVersion,
             (int)v.dwBuildNumber);
    MEMORYSTATUS m;
    GlobalMemoryStatus(&m);
    DebugLog("利用可能／搭載メモリ = %d/%d MB\n", (int)(m.dwAvailPhys >> 20), (int)(m.dwTotalPhys >> 20));
}

// The platform layer's own lines join the log.
static void PlatformLineToLog(const char* text) { DebugLog("%s", text); }

int InitDebugStream() {
    g_DebugLogPath[0] = 0;
    SetPlatformLogSink(PlatformLineToLog);
    if (HasOption("-dbf")) {
        char folder[MAX_PATH];
        GetModuleDirectory(folder);
        // A folder too long for the path leaves the log on the debugger output.
        if (strlen(folder) + strlen("debug.txt") < sizeof g_DebugLogPath) {
            strcpy(g_DebugLogPath, folder);
            strcat(g_DebugLogPath, "debug.txt");
        }
    }
    DebugLogSeparator();
    DebugLog("InitDebugStream\n");
    LogSystemInfo();
    return 1;
}
