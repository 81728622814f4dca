// Short-lived coloured shapes: a square that grows and fades at a point, facing a direction or
// the camera, and a fixed world-space quad that fades and is drawn on its camera side. Both age
// once per draw call; the caller binds the texture and sets blending, lighting and z states.
#pragma once

#include <cstdint>

#include "engine/effect_vertex.h"

struct ColorRGB {
    uint8_t r, g, b;
};

class FlashBillboard {
public:
    D3DXVECTOR3 position;
    float size;  // half size at age 0
    int16_t life;
    int16_t age;
    float growth;  // scale growth per draw call
    ColorRGB colour;
    D3DXVECTOR3 corners[4];  // the square in its own plane
    D3DXVECTOR3 facing;      // (0, 0, 0): faces the camera

    FlashBillboard();
    ~FlashBillboard();

    void Reset();
    // The visible side looks toward where (dirX, dirY, dirZ) points; a zero direction faces the camera.
    void Start(float x, float y, float z, float size, int16_t lifeFrames, float growth, ColorRGB colour,
               float dirX, float dirY, float dirZ);
    // Draws ages 0 to life, fading from opaque to clear.
    void Draw(uint8_t hidden, float far);
};

class FadingQuad {
public:
    D3DXVECTOR3 front[4];  // the caller's order, drawn as a strip
    D3DXVECTOR3 back[4];   // the reverse winding
    int16_t life;
    int16_t age;
    ColorRGB colour;
    D3DXVECTOR3 normal;  // of the front side

    FadingQuad();
    ~FadingQuad();

    void Reset();
    void Start(const D3DXVECTOR3* corners, int16_t lifeFrames, ColorRGB colour);
    // Draws ages 0 to life from half transparent to clear, winding chosen toward the camera.
    void Draw(uint8_t hidden);
};
