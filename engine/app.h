// The application shell: the one window, its message pump, the main loop and the scene pointer.
#pragma once

#include "platform/os/os_types.h"
#include "platform/window/window.h"

typedef void (*SceneFn)();

// The game's side of the shell: brought up once after the platform, shut down once after the loop;
// its frame step (may be null) runs in every frame before the scene.
struct GameEntry {
    void (*init)();
    void (*shutdown)();
    void (*frameStep)();
};

struct App {
    SceneFn scene;
    void (*frameStep)();  // the game's step before each scene (its network events); may be null

    App() {}  // leaves scene null until InitApplication; touches nothing
    ~App();   // the platform teardown, FreeApplication
};

// Lifetime: program, as every global of the shell below except the first-call flags.
extern App g_App;

// First-call flags of the scenes, the title group and the network group. Lifetime: scene.
extern uint8_t g_SceneInit;
extern uint8_t g_NetSceneInit;

extern HWND g_MainWindow;
extern int g_ClientWidth;
extern int g_ClientHeight;
extern HWND g_DialogWindow;
extern POINT g_LastWindowPos;
extern POINT g_DialogPos;

// The error box of the devices that fail to come up: system-modal over the window, caption
// "エラー", OK only.
void ShowErrorBox(const char* text);

// The platform up, the game's init, the loop until the window closes, the game's shutdown; 0 at
// once when the platform does not come up. FreeApplication follows at exit, with g_App.
int RunApplication(HINSTANCE instance, const GameEntry& game);
// The empty scene: installed by InitApplication, so a frame before the game is up is harmless.
void NullScene();
int InitApplication(HINSTANCE instance);
void FreeApplication();
void RunFrame();
int InitWindow(HINSTANCE instance);
void AdjustClientSize();
int PumpMessages();
BOOL SetWindowTitle(const char* title);
LRESULT RequestClose();
LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void OnSize();
void OnMove(LPARAM lParam);
void OnPaint();
void OnActivateApp(WPARAM active);
