/*
 * Provides a Windows-style window and message interface on top of SDL2. PeekMessageA polls SDL,
 * TranslateSdlEvent turns the events into entries of one shared queue or hands them to text input,
 * and DispatchMessageA passes a message to the procedure its window took from its class. A class
 * must therefore be registered before a window of it is created. The queue has a mutex because
 * other threads may post; the window list, focus and cursor state have none. Cursor positions are
 * converted between SDL window pixels and picture pixels through LetterboxRect.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/os/charset.h"
#include "platform/os/clock.h"
#include "platform/os/platform_log.h"
#include "platform/window/text_input.h"
#include "platform/window/window_internal.h"

namespace {

// Never destroyed: the application's teardown runs from a global destructor and still needs them.
std::map<std::string, WNDPROC>& g_classes = *new std::map<std::string, WNDPROC>();
// Kept in creation order, because the front entry serves as the main window. When that one is
// destroyed, the next oldest takes its place.
std::vector<HWND>& g_windows = *new std::vector<HWND>();
std::mutex g_queueMutex;  // messages can be posted from other threads
std::deque<MSG>& g_queue = *new std::deque<MSG>();
HWND g_focus = nullptr;
bool g_headless = false;
// True from a successful EnsureSdlVideo until the last window is destroyed. Event polling and
// cursor calls check it, so a purely headless run never reaches SDL through them.
bool g_videoStarted = false;
int g_cursorShown = 0;
POINT g_headlessCursor{0, 0};  // screen position of the cursor of headless windows

// Windows without an SDL window are skipped. Null also covers an event that arrives after its
// window was destroyed.
HWND FindBySdlId(Uint32 id) {
    for (HWND w : g_windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == id) return w;
    return nullptr;
}

// A null hwnd is accepted and is how the quit message travels. The function takes g_queueMutex
// itself, and std::mutex is not recursive, so a caller must not already hold it.
void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.push_back(m);
}

HWND MainWindow() { return g_windows.empty() ? nullptr : g_windows.front(); }

// Returns 0 for any other key, which the caller tests as "nothing to feed".
int EditingKeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

void TranslateSdlEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // SDL_QUIT names no window, so it becomes a close request to the main window, whose
        // procedure decides what to do with it.
        if (HWND w = MainWindow()) Post(w, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT: {
        HWND w = FindBySdlId(e.window.windowID);
        if (!w) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Post(w, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_MOVED:
            // The stored position changes before the message is queued, so ClientToScreen is
            // already right when the procedure handles WM_MOVE. MAKELPARAM keeps 16 bits of each
            // coordinate: an x of -5 travels as 0xFFFB and has to be sign-extended by the reader.
            w->x = e.window.data1;
            w->y = e.window.data2;
            Post(w, WM_MOVE, 0, MAKELPARAM(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Reports the picture's size, not the new window size, because resizing only changes
            // the scaling. A 640x480 picture in a window stretched to 1280x960 still reports
            // 640x480.
            Post(w, WM_SIZE, 0, MAKELPARAM(w->pictureWidth, w->pictureHeight));
            break;
        case SDL_WINDOWEVENT_EXPOSED: Post(w, WM_PAINT, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Post(w, WM_ACTIVATEAPP, 1, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Post(w, WM_ACTIVATEAPP, 0, 0); break;
        default: break;
        }
        break;
    }
    // Text and editing keys skip the message queue and reach text input at once, while the events
    // are being polled.
    case SDL_TEXTINPUT: FeedTextInput(e.text.text); break;
    case SDL_TEXTEDITING: FeedTextComposition(e.edit.text, e.edit.start); break;
    case SDL_KEYDOWN:
        if (int vk = EditingKeyOf(e.key.keysym.sym)) FeedTextInputKey(vk);
        break;
    case SDL_DISPLAYEVENT:
        if (e.display.event == SDL_DISPLAYEVENT_CONNECTED || e.display.event == SDL_DISPLAYEVENT_DISCONNECTED) {
            if (HWND w = MainWindow()) Post(w, WM_DISPLAYCHANGE, 0, 0);
        }
        break;
    default:
        break;
    }
}

}  // namespace

PictureRect LetterboxRect(int outWidth, int outHeight, int pictureWidth, int pictureHeight) {
    // An empty area or picture gets the unscaled picture at the origin, which also keeps zero out
    // of the divisions below.
    if (outWidth <= 0 || outHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0, 0, pictureWidth, pictureHeight};
    // Integer cross-multiplication keeps the exact fit exact.
    int w, h;
    // Picks the side that limits the scale. For a 640x480 picture in 1920x1080, 1920*480 = 921600
    // exceeds 1080*640 = 691200, so the height limits: h is 1080, w is 1080*640/480 = 1440, and
    // the result is {240, 0, 1440, 1080}.
    if ((long long)outWidth * pictureHeight <= (long long)outHeight * pictureWidth) {
        w = outWidth;
        h = (int)((long long)outWidth * pictureHeight / pictureWidth);
    } else {
        h = outHeight;
        w = (int)((long long)outHeight * pictureWidth / pictureHeight);
    }
    return {(outWidth - w) / 2, (outHeight - h) / 2, w, h};
}

bool EnsureSdlVideo() {
    if (g_videoStarted) return true;
    // The flag is set only on success, so a failed start is tried again on the next call. It also
    // keeps one subsystem start matched to the one quit in DestroyWindow.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        PlatformLog("SDL video: %s\n", SDL_GetError());
        return false;
    }
    g_videoStarted = true;
    // SDL starts with text input on; the input method stays closed until a text box opens.
    SDL_StopTextInput();
    return true;
}

SDL_Window* SdlWindowOf(HWND window) { return window ? window->sdl : nullptr; }

HWND MainWindowHandle() { return MainWindow(); }

void SetWindowsHeadless(bool headless) { g_headless = headless; }

// The argument itself comes back as the handle; nothing is loaded, so it may be an integer in
// pointer form such as IDC_ARROW.
void* LoadIconA(HINSTANCE, const char* name) { return (void*)name; }
void* LoadCursorA(HINSTANCE, const char* name) { return (void*)name; }
void* GetStockObject(int object) { return (void*)(intptr_t)object; }

WORD RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    // Registering a name again replaces the procedure for later windows only, since existing
    // windows hold their own copy. The return value is the number of classes, which is nonzero but
    // does not identify this one.
    g_classes[windowClass->lpszClassName] = windowClass->lpfnWndProc;
    return (WORD)g_classes.size();
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void*, HINSTANCE, void*) {
    // Null is returned for an unregistered class or when SDL fails. No message is sent to the
    // procedure during creation.
    auto cls = g_classes.find(className ? className : "");
    if (cls == g_classes.end()) return nullptr;
    auto* w = new WindowHandle();
    w->proc = cls->second;
    w->title = title ? title : "";
    w->style = style;
    w->exStyle = exStyle;
    w->pictureWidth = width;
    w->pictureHeight = height;
    w->x = x;
    w->y = y;
    // Headless and owned windows keep a null sdl pointer, which the other functions check before
    // calling SDL.
    if (!g_headless && !parent) {
        if (!EnsureSdlVideo()) {
            delete w;
            return nullptr;
        }
        std::string utf8 = Cp932ToUtf8(w->title);
        w->sdl = SDL_CreateWindow(utf8.c_str(), x, y, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!w->sdl) {
            PlatformLog("SDL_CreateWindow: %s\n", SDL_GetError());
            delete w;
            return nullptr;
        }
        // The position is read back because the window manager may have placed the window
        // elsewhere, and coordinate conversion relies on x and y.
        SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
    }
    g_windows.push_back(w);
    return w;
}

BOOL DestroyWindow(HWND window) {
    // The handle is looked up before it is dereferenced, so a null or already destroyed window
    // just returns FALSE.
    auto it = std::find(g_windows.begin(), g_windows.end(), window);
    if (it == g_windows.end()) return FALSE;
    g_windows.erase(it);
    if (g_focus == window) g_focus = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        // Queued messages for this window must go before it is freed; otherwise they would carry a
        // dangling handle, or match a later window allocated at the same address.
        g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [window](const MSG& m) { return m.hwnd == window; }),
                      g_queue.end());
    }
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    delete window;
    // Video shuts down with the last window, after its SDL window is gone. Creating another
    // non-headless window without a parent starts it again.
    if (g_windows.empty() && g_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        g_videoStarted = false;
    }
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    if (!window) return FALSE;
    // The result is the previous visibility, not success: showing a hidden window returns FALSE.
    bool was = window->visible;
    window->visible = command != SW_HIDE;
    if (window->sdl) {
        if (window->visible)
            SDL_ShowWindow(window->sdl);
        else
            SDL_HideWindow(window->sdl);
    }
    return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) { return window ? TRUE : FALSE; }

BOOL SetWindowTextA(HWND window, const char* text) {
    if (!window) return FALSE;
    window->title = text ? text : "";
    if (window->sdl) SDL_SetWindowTitle(window->sdl, Cp932ToUtf8(window->title).c_str());
    return TRUE;
}

int GetWindowTextA(HWND window, char* text, int maxCount) {
    if (!window || !text || maxCount <= 0) return 0;
    // maxCount includes the terminator, so a 10-byte title with maxCount 5 yields 4 bytes and a
    // zero.
    int n = std::min((int)window->title.size(), maxCount - 1);
    window->title.copy(text, n);
    text[n] = 0;
    return n;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!window || !rect) return FALSE;
    *rect = RECT{0, 0, window->pictureWidth, window->pictureHeight};
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    // The window manager draws the frame outside the client area: nothing to add.
    return rect ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!window) return FALSE;
    if (!(flags & SWP_NOMOVE)) {
        window->x = x;
        window->y = y;
        if (window->sdl) SDL_SetWindowPosition(window->sdl, x, y);
    }
    // Only the SDL window is resized; the picture keeps its size and is letterboxed into the new
    // area. Sizes of zero or less are ignored.
    if (!(flags & SWP_NOSIZE) && cx > 0 && cy > 0) {
        if (window->sdl) SDL_SetWindowSize(window->sdl, cx, cy);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
    return TRUE;
}

void* GetMenu(HWND) { return nullptr; }
DWORD GetWindowLongStyle(HWND window) { return window ? window->style : 0; }
DWORD GetWindowLongExStyle(HWND window) { return window ? window->exStyle : 0; }

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!window || !point) return FALSE;
    point->x += window->x;
    point->y += window->y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!window || !point) return FALSE;
    point->x -= window->x;
    point->y -= window->y;
    return TRUE;
}

void* BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!window || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    GetClientRect(window, &paint->rcPaint);
    return window;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return window ? TRUE : FALSE; }

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeFlags) {
    // Events are pumped before the lock is taken, because translating them calls Post, which locks
    // the same mutex. The window and filter arguments have no effect.
    if (g_videoStarted) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) TranslateSdlEvent(e);
    }
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (g_queue.empty()) return FALSE;
    *msg = g_queue.front();
    if (removeFlags & PM_REMOVE) g_queue.pop_front();
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return msg ? TRUE : FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    // A handler may have destroyed the window after this message was taken off the queue, so the
    // handle is compared with the live list before use. Messages without a window, such as
    // WM_QUIT, return 0 above.
    if (std::find(g_windows.begin(), g_windows.end(), msg->hwnd) == g_windows.end()) return 0;
    return msg->hwnd->proc ? msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Calls the procedure directly, ahead of anything queued, and without the live-window check of
    // DispatchMessageA, so the handle must still be valid.
    if (!window || !window->proc) return 0;
    return window->proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Post(window, message, wParam, lParam);
    return TRUE;
}

// The system keeps one quit flag, not a queue of quits: asking again while a quit waits (a quit key
// held over two polls) adds nothing, so no second quit is left behind for the next loop.
void PostQuitMessage(int exitCode) {
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        for (const MSG& m : g_queue)
            if (m.message == WM_QUIT && !m.hwnd) return;
    }
    // Post locks the queue itself, so the scan above has to release its lock first.
    Post(nullptr, WM_QUIT, (WPARAM)exitCode, 0);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    // The low four bits of a system command are masked off before comparing, so 0xF063 still
    // counts as SC_CLOSE.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && window) Post(window, WM_CLOSE, 0, 0);
    return 0;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    if (!dialog || !msg || msg->hwnd != dialog) return FALSE;
    DispatchMessageA(msg);
    return TRUE;
}

HWND SetFocus(HWND window) {
    HWND was = g_focus;
    g_focus = window;
    return was;
}

HWND GetFocus() { return g_focus; }

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    HWND w = MainWindow();
    if (!w) {
        *point = POINT{0, 0};
        return TRUE;
    }
    if (!w->sdl) {
        *point = g_headlessCursor;
        return TRUE;
    }
    int mx = 0, my = 0;
    // SDL gives window pixels. With a 640x480 picture in 1920x1080, a mouse at (960, 540) becomes
    // (960-240)*640/1440 = 320 and 540*480/1080 = 240, and the window position is added last.
    SDL_GetMouseState(&mx, &my);
    int ww = w->pictureWidth, wh = w->pictureHeight;
    if (w->sdl) SDL_GetWindowSize(w->sdl, &ww, &wh);
    PictureRect r = LetterboxRect(ww, wh, w->pictureWidth, w->pictureHeight);
    // Window pixels back to the game's pixels through the letterbox.
    point->x = r.width > 0 ? (LONG)((long long)(mx - r.x) * w->pictureWidth / r.width) : 0;
    point->y = r.height > 0 ? (LONG)((long long)(my - r.y) * w->pictureHeight / r.height) : 0;
    // In full screen the picture is the whole screen: the bars beside it are not part of it.
    if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN) {
        // A mouse at x 0 in that example maps to -106, which full screen pulls to 0. A windowed
        // game gets the negative value and can tell that the cursor is off the picture.
        point->x = std::clamp<LONG>(point->x, 0, w->pictureWidth - 1);
        point->y = std::clamp<LONG>(point->y, 0, w->pictureHeight - 1);
    }
    return ClientToScreen(w, point);
}

BOOL SetCursorPos(int x, int y) {
    HWND w = MainWindow();
    if (!w) return FALSE;
    if (!w->sdl) {
        g_headlessCursor = POINT{x, y};
        return TRUE;
    }
    POINT p{x, y};
    ScreenToClient(w, &p);
    int ww = w->pictureWidth, wh = w->pictureHeight;
    SDL_GetWindowSize(w->sdl, &ww, &wh);
    PictureRect r = LetterboxRect(ww, wh, w->pictureWidth, w->pictureHeight);
    // The inverse of GetCursorPos: picture x 320 goes to 240 + 320*1440/640 = 960.
    int wx = r.x + (int)((long long)p.x * r.width / std::max(1, w->pictureWidth));
    int wy = r.y + (int)((long long)p.y * r.height / std::max(1, w->pictureHeight));
    SDL_WarpMouseInWindow(w->sdl, wx, wy);
    return TRUE;
}

int ShowCursor(BOOL show) {
    // A counter, not a switch: after two hides it stands at -2, and two shows are needed before
    // the cursor returns at 0.
    g_cursorShown += show ? 1 : -1;
    if (g_videoStarted) SDL_ShowCursor(g_cursorShown >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorShown;
}
