// The OpenGL 2.1 back end. It keeps Direct3D's conventions for the game above it and converts
// only here: depth remapped from 0..1, clockwise front faces, world-space clip planes and lights.
// The 640x480 back buffer is an offscreen framebuffer shown scaled and letterboxed.
#pragma once

#include <vector>

#include "platform/render/device_state.h"

struct SDL_Window;

class GlDevice;

// Reads the back buffer of a GL device, top row first, as 0xAARRGGBB. False for other back ends.
bool ReadBackBufferPixels(IDirect3DDevice8* device, std::vector<D3DCOLOR>* pixels);

// Creates the GL device on the window, shown on the given display; null (with a log line) when GL
// cannot start.
IDirect3DDevice8* CreateGlDevice(SDL_Window* window, int display, const D3DPRESENT_PARAMETERS& params);
