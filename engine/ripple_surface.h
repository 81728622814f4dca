// A water surface that ripples without moving: a fixed grid of 50 x 50 cells in its own XY plane
// whose texture coordinates two damped wave fields shift, so splashes spread as rings.
#pragma once

#include "engine/effect_vertex.h"

#define RIPPLE_CELLS 50
#define RIPPLE_POINTS (RIPPLE_CELLS + 1)  // per row and per column
#define RIPPLE_TRIANGLES (RIPPLE_CELLS * RIPPLE_CELLS * 2)

class RippleSurface {
public:
    EffectVertex vertices[RIPPLE_TRIANGLES * 3];
    // Per point, row-major: component 0 shifts u, component 1 shifts v.
    float values[RIPPLE_POINTS * RIPPLE_POINTS][2];
    float previous[RIPPLE_POINTS * RIPPLE_POINTS][2];  // values at the start of the update
    float velocities[RIPPLE_POINTS * RIPPLE_POINTS][2];
    D3DXVECTOR3 corner;  // x and y of the grid's lowest point
    float width, depth;
    float cellWidth, cellDepth;
    float propagation;  // share of the velocity added to the value per update
    float damping;      // factor on the velocities per update
    D3DCOLOR colour;

    RippleSurface();

    // Fills both fields and their velocities with noise in [-amplitude, amplitude].
    void Init(D3DXVECTOR3 centre, float width, float depth, float amplitude);
    // (x, y) is measured from the grid corner; a point off the grid is ignored.
    void Disturb(float x, float y, float amount);
    // Advances the waves once and draws the grid; the caller sets the world transform and texture.
    HRESULT UpdateAndDraw();

private:
    void UpdateWaves();
    void BuildVertices();
};
