// What the render and input back ends need to know of a window.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "platform/window/window.h"

struct WindowHandle {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    // The game's picture; the SDL window can be larger and shows it scaled and letterboxed.
    int pictureWidth = 640;
    int pictureHeight = 480;
    int x = 0;
    int y = 0;
    bool visible = false;
};

struct PictureRect {
    int x, y, width, height;
};

// Where a picture of the given size lands, scaled to fit and centred, in an area of outWidth x outHeight.
PictureRect LetterboxRect(int outWidth, int outHeight, int pictureWidth, int pictureHeight);

SDL_Window* SdlWindowOf(HWND window);
// The first window made, which the game's picture belongs to; null when there is none.
HWND MainWindowHandle();
// Brings SDL's video subsystem up once; false when there is no usable video driver.
bool EnsureSdlVideo();
