// What the log records of the machine at start-up.
#pragma once

#include "platform/os/os_types.h"

struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);

// The kernel's identity in the shape of the Windows version record.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
// Linux reports this platform id.
#define VER_PLATFORM_LINUX 3
BOOL GetVersionExA(OSVERSIONINFOA* info);

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    size_t dwTotalPhys;
    size_t dwAvailPhys;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

// The language of the user's locale as a Windows language id (1041 Japanese, 1033 US English...).
WORD GetUserDefaultLangID();
