/*
 * Counts and remembers each requested box under one mutex, then either logs it or shows it through
 * SDL. The log path is taken when boxes are suppressed or no display is found, and both paths
 * return IDOK.
 */
#include "platform/os/message_box.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/os/charset.h"
#include "platform/os/platform_log.h"

static std::mutex g_mutex;
static bool g_suppressed = false;
static int g_count = 0;
static std::string g_lastText;

void SetMessageBoxSuppressed(bool suppressed) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_suppressed = suppressed;
}

int MessageBoxCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_count;
}

const char* LastMessageBoxText() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastText.c_str();
}

// A box needs a real display; the offscreen and dummy drivers have none.
static bool HaveDisplay() {
    // SDL's running driver decides; before video starts, the environment is asked instead.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver) return strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
    const char* forced = getenv("SDL_VIDEODRIVER");
    if (forced && (strcmp(forced, "offscreen") == 0 || strcmp(forced, "dummy") == 0)) return false;
    return getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr;
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    bool suppressed;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_count;
        g_lastText = text ? text : "";
        // Copied under the lock, so that the mutex is not held while the box waits for the user.
        suppressed = g_suppressed;
    }
    if (suppressed || !HaveDisplay()) {
        PlatformLog("[%s] %s\n", caption ? caption : "", text ? text : "");
        return IDOK;
    }
    // MB_ICONWARNING (0x30) contains the bit of MB_ICONERROR (0x10), so the whole mask is
    // compared: 0x10 gives an error box.
    Uint32 flags = (type & MB_ICONWARNING) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_ERROR;
    std::string t = Cp932ToUtf8(text ? text : "");
    std::string c = Cp932ToUtf8(caption ? caption : "");
    SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), nullptr);
    return IDOK;
}
