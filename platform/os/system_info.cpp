/*
 * Answers the Windows calls for local time, system version, memory and user language from Linux
 * sources: the real-time clock, uname, sysinfo and the locale variables. The functions are
 * independent and share no mutable state. Failures surface differently: the version call returns
 * FALSE, the memory call leaves its sizes at zero, and the language call falls back to 1033.
 */
#include "platform/os/system_info.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

void GetLocalTime(SYSTEMTIME* t) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    // tm counts years from 1900 and months from 0, so 2024 arrives as 124; the weekday needs no
    // shift, as both sides count from Sunday as 0.
    t->wYear = (WORD)(local.tm_year + 1900);
    t->wMonth = (WORD)(local.tm_mon + 1);
    t->wDayOfWeek = (WORD)local.tm_wday;
    t->wDay = (WORD)local.tm_mday;
    t->wHour = (WORD)local.tm_hour;
    t->wMinute = (WORD)local.tm_min;
    t->wSecond = (WORD)local.tm_sec;
    t->wMilliseconds = (WORD)(ts.tv_nsec / 1000000);
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info) return FALSE;
    utsname u;
    if (uname(&u) != 0) return FALSE;
    unsigned major = 0, minor = 0, patch = 0;
    // A release such as "5.15.0-91-generic" gives 5, 15 and 0. Scanning stops at the first
    // mismatch, and the numbers not reached keep their zero.
    sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = patch;
    info->dwPlatformId = VER_PLATFORM_LINUX;
    snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", u.version);
    return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    struct sysinfo si;
    memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    if (sysinfo(&si) != 0) return;
    // sysinfo counts in units of mem_unit bytes; the cast comes first so that the product is
    // formed in size_t.
    status->dwTotalPhys = (size_t)si.totalram * si.mem_unit;
    status->dwAvailPhys = (size_t)(si.freeram + si.bufferram) * si.mem_unit;
    // Guards the division. With 8 GB in all and 2 GB available the load is 100 - 25 = 75.
    if (status->dwTotalPhys)
        status->dwMemoryLoad = (DWORD)(100 - (status->dwAvailPhys * 100) / status->dwTotalPhys);
}

WORD GetUserDefaultLangID() {
    // In order of precedence; a variable set to an empty string is passed over like an unset one.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* locale = nullptr;
    for (const char* v : vars) {
        const char* s = getenv(v);
        if (s && *s) {
            locale = s;
            break;
        }
    }
    if (!locale) return 1033;
    struct Entry {
        const char* prefix;
        WORD id;
    };
    // Most specific first.
    static const Entry table[] = {
        {"ja", 1041},    {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en", 1033},
        {"de", 1031},    {"fr_CA", 3084}, {"fr", 1036},    {"es", 3082},    {"it", 1040},
        {"pt_BR", 1046}, {"pt", 2070},    {"nl", 1043},    {"sv", 1053},    {"da", 1030},
        {"nb", 1044},    {"no", 1044},    {"fi", 1035},    {"pl", 1045},    {"cs", 1029},
        {"hu", 1038},    {"ru", 1049},    {"ko", 1042},    {"zh_TW", 1028}, {"zh_HK", 3076},
        {"zh", 2052},    {"el", 1032},    {"tr", 1055},    {"he", 1037},    {"ar", 1025},
        {"th", 1054},    {"uk", 1058},    {"ro", 1048},    {"sk", 1051},    {"hr", 1050},
        {"bg", 1026},    {"sl", 1060},    {"et", 1061},    {"lv", 1062},    {"lt", 1063},
        {"vi", 1066},    {"id", 1057},
    };
    // The first match wins, so "en_GB" must stand before "en". A two-letter prefix must end at a
    // separator or the end of the string: "en_US.UTF-8" matches "en", "eng" does not. Locales
    // without an entry, such as "C", get 1033.
    for (const Entry& e : table) {
        size_t n = strlen(e.prefix);
        if (strncmp(locale, e.prefix, n) == 0 && (locale[n] == 0 || locale[n] == '_' || locale[n] == '.' ||
                                                   locale[n] == '@' || n > 2))
            return e.id;
    }
    return 1033;
}
