// The application shell: the one window, its message pump, the main loop and the scene pointer.
#pragma once

#include "platform/os/os_types.h"
#include "platform/window/window.h"

typedef void (*SceneFn)();

struct App {
    SceneFn scene;

    App() {}  // leaves scene null until InitApplication; touches nothing
    ~App();   // the platform teardown, FreeApplication
};

extern App g_App;

// First-call flags of the scenes: the title group and the network group.
extern uint8_t g_SceneInit;
extern uint8_t g_NetSceneInit;

extern HWND g_MainWindow;
extern int g_ClientWidth;
extern int g_ClientHeight;
extern HWND g_DialogWindow;
extern POINT g_LastWindowPos;
extern POINT g_DialogPos;

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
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
