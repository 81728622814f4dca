// Screen-space lines and rectangles in pixels of the 640x480 picture, and the small 3D fans of the
// lens flare. None of them changes a render state or a texture binding.
#pragma once

#include "platform/render/device.h"

// c2 = 0 draws the line in c1 alone.
HRESULT DrawLine2D(int x1, int y1, int x2, int y2, D3DCOLOR c1, D3DCOLOR c2);
HRESULT DrawRect2D(int x1, int y1, int x2, int y2, D3DCOLOR colour);
HRESULT FillRect2D(int x1, int y1, int x2, int y2, D3DCOLOR colour);
// Stretches the texture bound to stage 0 over the rectangle, its top row at y1.
HRESULT DrawTexturedRect2D(int x1, int y1, int x2, int y2, D3DCOLOR colour);

// Fans in the x-y plane at depth z of the current world transform.
HRESULT DrawQuad3D(float x, float y, float z, float width, float height, D3DCOLOR colour);
HRESULT DrawHexagon3D(float x, float y, float z, float radius, D3DCOLOR centreColour, D3DCOLOR rimColour);
HRESULT DrawDisc3D(float x, float y, float z, float radius, D3DCOLOR centreColour, D3DCOLOR rimColour);
