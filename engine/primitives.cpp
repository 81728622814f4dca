/*
 * Each function builds its vertices in a small array on the stack and passes them to the Draw
 * template, which selects the vertex format and sends the array straight from memory. The 2D
 * functions use vertices already in screen space, so no transform touches them; the 3D ones go
 * through the current transforms. The result returned is that of the draw call.
 */
#include "engine/primitives.h"

#include <cmath>

#include "engine/device3d.h"
#include "engine/effect_vertex.h"

namespace {

// The field order is fixed by Direct3D for this vertex format: position, rhw, colour, then texture
// coordinates. Each struct must match its FVF constant below.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

struct TexturedScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};

const DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
const DWORD kTexturedScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// With rhw 1 there is no perspective, and z 0 is the nearest depth.
ScreenVertex At(int x, int y, D3DCOLOR c) { return {(float)x, (float)y, 0.0f, 1.0f, c}; }

// count is in primitives, not vertices, and is not checked against N: a line strip of 4 needs 5
// vertices, a fan of 2 needs 4.
template <typename Vertex, size_t N>
HRESULT Draw(DWORD fvf, D3DPRIMITIVETYPE type, UINT count, const Vertex (&v)[N]) {
    g_Device->SetVertexShader(fvf);
    return g_Device->DrawPrimitiveUP(type, count, v, sizeof(Vertex));
}

// A fan of `sides` triangles: centre, rim points at angles sides..1 times step, then the first again.
template <int Sides>
HRESULT DrawFan(float x, float y, float z, float radius, float step, D3DCOLOR centreColour, D3DCOLOR rimColour) {
    ColourVertex v[Sides + 2];
    v[0] = {x, y, z, centreColour};
    for (int i = 0; i < Sides; ++i) {
        float a = (float)(Sides - i) * step;
        v[i + 1] = {x + radius * std::cos(a), y + radius * std::sin(a), z, rimColour};
    }
    // Copying the first rim point, rather than computing angle 0, closes the rim without a
    // rounding gap.
    v[Sides + 1] = v[1];
    return Draw(kColourFvf, D3DPT_TRIANGLEFAN, Sides, v);
}

}  // namespace

HRESULT DrawLine2D(int x1, int y1, int x2, int y2, D3DCOLOR c1, D3DCOLOR c2) {
    // 0 is the marker for one colour, so a fade to transparent needs another value, such as
    // 0x00FFFFFF.
    if (c2 == 0) c2 = c1;
    ScreenVertex v[2] = {At(x1, y1, c1), At(x2, y2, c2)};
    return Draw(kScreenFvf, D3DPT_LINELIST, 1, v);
}

HRESULT DrawRect2D(int x1, int y1, int x2, int y2, D3DCOLOR colour) {
    ScreenVertex v[5] = {At(x1, y1, colour), At(x1, y2, colour), At(x2, y2, colour), At(x2, y1, colour),
                         At(x1, y1, colour)};
    return Draw(kScreenFvf, D3DPT_LINESTRIP, 4, v);
}

HRESULT FillRect2D(int x1, int y1, int x2, int y2, D3DCOLOR colour) {
    // Clockwise on screen while x1 < x2 and y1 < y2; swapping one pair reverses the winding, which
    // matters under culling.
    ScreenVertex v[4] = {At(x1, y2, colour), At(x1, y1, colour), At(x2, y1, colour), At(x2, y2, colour)};
    return Draw(kScreenFvf, D3DPT_TRIANGLEFAN, 2, v);
}

HRESULT DrawTexturedRect2D(int x1, int y1, int x2, int y2, D3DCOLOR colour) {
    float l = (float)x1, t = (float)y1, r = (float)x2, b = (float)y2;
    TexturedScreenVertex v[4] = {{l, b, 0, 1, colour, 0, 1},
                                 {l, t, 0, 1, colour, 0, 0},
                                 {r, t, 0, 1, colour, 1, 0},
                                 {r, b, 0, 1, colour, 1, 1}};
    return Draw(kTexturedScreenFvf, D3DPT_TRIANGLEFAN, 2, v);
}

HRESULT DrawQuad3D(float x, float y, float z, float width, float height, D3DCOLOR colour) {
    float hw = width / 2, hh = height / 2;
    // y points up here while v runs down the picture, so the upper corners take v 0.
    EffectVertex v[4] = {{x - hw, y - hh, z, colour, 0, 1},
                           {x - hw, y + hh, z, colour, 0, 0},
                           {x + hw, y + hh, z, colour, 1, 0},
                           {x + hw, y - hh, z, colour, 1, 1}};
    return Draw(EFFECT_FVF, D3DPT_TRIANGLEFAN, 2, v);
}

HRESULT DrawHexagon3D(float x, float y, float z, float radius, D3DCOLOR centreColour, D3DCOLOR rimColour) {
    return DrawFan<6>(x, y, z, radius, 1.0471976f, centreColour, rimColour);
}

HRESULT DrawDisc3D(float x, float y, float z, float radius, D3DCOLOR centreColour, D3DCOLOR rimColour) {
    // 36 steps of 10 degrees (pi/18) make the full circle, as six of 60 do for the hexagon.
    return DrawFan<36>(x, y, z, radius, 0.17453292f, centreColour, rimColour);
}
