/*
 * Brings up the window and the devices, runs the main loop and handles the window's messages.
 * RunApplication initialises everything, lets the game set itself up, then alternates PumpMessages
 * and RunFrame until a quit message arrives. Each frame goes through the two function pointers in
 * g_App, frameStep and scene. The window handles, client size and last positions are globals
 * shared by the set-up code and the message handlers. The devices and the window are released by
 * the destructor of g_App, not by RunApplication.
 */
#include "engine/app.h"

#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/frame_timer.h"
#include "engine/input.h"
#include "engine/media_event.h"
#include "engine/music_device.h"
#include "engine/sound_device.h"
#include "platform/os/message_box.h"

// Built after the game's globals (they come first on every link line), so its teardown runs first.
App g_App;

uint8_t g_SceneInit = 1;
uint8_t g_NetSceneInit = 0;

HWND g_MainWindow = nullptr;
int g_ClientWidth = 640;
int g_ClientHeight = 480;
HWND g_DialogWindow = nullptr;
POINT g_LastWindowPos = {0, 0};
POINT g_DialogPos = {0, 0};

// Also runs when InitApplication stopped part-way, so the Free functions have to cope with devices
// that were never opened.
App::~App() { FreeApplication(); }

int RunApplication(HINSTANCE instance, const GameEntry& game) {
    if (!InitApplication(instance)) return 0;
    // Set after InitApplication, which installs NullScene, and before game.init, which can then
    // put its own scene in place.
    g_App.frameStep = game.frameStep;
    game.init();
    while (PumpMessages()) RunFrame();
    game.shutdown();
    return 0;
}

void ShowErrorBox(const char* text) { MessageBoxA(g_MainWindow, text, "エラー", MB_OK | MB_SYSTEMMODAL); }

// Keeps g_App.scene callable until the game sets a real scene.
void NullScene() {}

// Stops at the first step that fails and returns 0 without undoing the earlier ones; that is left
// to FreeApplication.
int InitApplication(HINSTANCE instance) {
    // There is no COM apartment to enter on this platform.
    if (!InitDebugStream()) return 0;
    if (!InitWindow(instance)) return 0;
    if (!InitDirect3D()) return 0;
    if (!InitDirectInput()) return 0;
    if (!InitDirectSound()) return 0;
    if (!InitDirectMusic()) return 0;
    g_FrameTimer.Init();
    g_App.scene = NullScene;
    return 1;
}

// Releases in the reverse order of InitApplication, the window last. Clearing the handle makes a
// second call skip DestroyWindow.
void FreeApplication() {
    FreeDirectMusic();
    FreeDirectSound();
    FreeInput();
    FreeDirect3D();
    if (g_MainWindow) {
        DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
    }
}

void RunFrame() {
    // Input is polled first, so that frameStep and the scene work with this frame's state.
    PollInput();
    if (g_App.frameStep) g_App.frameStep();
    // Called even in the frame in which the quit key was seen.
    if (g_App.scene) g_App.scene();
    g_FrameTimer.Wait();
}

int InitWindow(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = "QMX_CLASS";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "QMX_CLASS", "", WS_SYSMENU, 0, 0, 640, 480, nullptr, nullptr, instance,
                                  nullptr);
    if (!window) return 0;
    g_MainWindow = window;
    g_ClientWidth = 640;
    g_ClientHeight = 480;
    g_DialogWindow = nullptr;
    g_LastWindowPos = POINT{0, 0};
    g_DialogPos = POINT{0, 0};
    // Has to follow the assignments above, because it reads both g_MainWindow and the client size.
    // The 640 x 480 given at creation is the outer size, borders included.
    AdjustClientSize();
    return 1;
}

void AdjustClientSize() {
    RECT r{0, 0, g_ClientWidth, g_ClientHeight};
    // Grows the client rectangle to the outer one. With 3 pixel borders and a 20 pixel caption, 0,
    // 0, 640, 480 becomes -3, -23, 643, 483, so the window is set to 646 x 506.
    AdjustWindowRectEx(&r, GetWindowLongStyle(g_MainWindow), GetMenu(g_MainWindow) != nullptr,
                       GetWindowLongExStyle(g_MainWindow));
    SetWindowPos(g_MainWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Empties the queue without blocking, so a frame runs even when there are no messages. Returns 0
// only on WM_QUIT, which ends the main loop.
int PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // An open dialog gets each message first, for its keyboard handling; what it takes must
        // not be dispatched again.
        if (g_DialogWindow && IsDialogMessageA(g_DialogWindow, &msg)) continue;
        if (msg.message == WM_QUIT) return 0;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 1;
}

BOOL SetWindowTitle(const char* title) { return SetWindowTextA(g_MainWindow, title); }

// SendMessageA runs the WM_CLOSE handler before it returns, but that only posts the quit message:
// the current frame finishes and the next PumpMessages ends the loop.
LRESULT RequestClose() { return SendMessageA(g_MainWindow, WM_CLOSE, 0, 0); }

// Nothing is drawn here, but the pair marks the window as painted. Without it Windows would keep
// producing WM_PAINT and the loop in PumpMessages would not run dry.
void OnPaint() {
    PAINTSTRUCT ps;
    BeginPaint(g_MainWindow, &ps);
    EndPaint(g_MainWindow, &ps);
}

void OnActivateApp(WPARAM active) {
    if (active)
        DebugLog("<アクティブ>\n");
    else
        DebugLog("<非アクティブ>\n");
}

void OnSize() {
    // Outside windowed mode the client size keeps its value.
    if (!g_Windowed) return;
    RECT r;
    GetClientRect(g_MainWindow, &r);
    g_ClientWidth = r.right - r.left;
    g_ClientHeight = r.bottom - r.top;
    DebugLog("<クライアント領域 %d x %d>\n", g_ClientWidth, g_ClientHeight);
    ResizeVideoWindow();
}

void OnMove(LPARAM lParam) {
    // The casts keep the sign: a window at x = -8 arrives as 0xFFF8, which would otherwise read as
    // 65528.
    int x = (short)LOWORD(lParam);
    int y = (short)HIWORD(lParam);
    if (g_DialogWindow) {
        // The dialog follows the main window by the same offset.
        g_DialogPos.x += x - g_LastWindowPos.x;
        g_DialogPos.y += y - g_LastWindowPos.y;
        SetWindowPos(g_DialogWindow, HWND_TOPMOST, g_DialogPos.x, g_DialogPos.y, 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    // Stored even with no dialog open, so that the next offset is counted from the latest
    // position. A move from 100, 50 to 130, 40 shifts an open dialog by 30, -10.
    g_LastWindowPos = POINT{x, y};
    ResizeVideoWindow();
}

LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVE:
        OnMove(lParam);
        return 0;
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    // Returning 0 keeps the message from DefWindowProcA, which would destroy the window while the
    // devices are still open.
    case WM_CLOSE:
        // The window is destroyed by FreeApplication, not here.
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATEAPP:
        OnActivateApp(wParam);
        return 0;
    case WM_DISPLAYCHANGE:
        DebugLog("<ディスプレイモードの変更>\n");
        return 0;
    case WM_SYSCOMMAND:
        // Screen saver, monitor power-down and the system menu must not interrupt the game.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER || wParam == SC_KEYMENU ||
            wParam == SC_MOUSEMENU || wParam == 0xF093)
            return 1;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_APP + 1:
        OnMediaEvent();
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
