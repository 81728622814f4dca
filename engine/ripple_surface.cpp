/*
 * Init fills the wave fields with noise, Disturb adds splashes, and UpdateAndDraw moves the waves
 * one step before rebuilding and drawing all vertices. The grid itself stays flat: the wave values
 * only reach the texture coordinates. A step takes no elapsed time, so the waves run faster when
 * it is called more often.
 */
#include "engine/ripple_surface.h"

#include "engine/device3d.h"
#include "platform/os/game_rand.h"

static const float RAND_SCALE = 0.000030518509f;  // the float nearest 1/32767
static const float CELL_SHARE = 0.02f;  // one cell of the 50 per side

static inline int PointIndex(int row, int column) { return column + RIPPLE_POINTS * row; }

// The grid point a coordinate falls in, truncating toward zero; -1 when it lies off the grid.
// The range is checked on the float so that no NaN or huge value reaches the conversion.
static int GridCoordinate(float offset, float cellSize) {
    float f = offset / cellSize;
    // Truncation widens the low edge by a cell: -0.5 becomes point 0. 50.7 becomes 50, the last
    // point, and 51 is refused.
    if (!(f > -1.0f && f < (float)RIPPLE_POINTS)) return -1;
    return (int)f;
}

RippleSurface::RippleSurface() {
    // Init leaves propagation, damping and colour alone, so a later Init keeps what the caller has
    // set.
    Init(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 10.0f, 10.0f, 0.005f);
    propagation = 0.05f;
    damping = 1.0f;
    colour = 0xFFFFFFFF;
}

void RippleSurface::Init(D3DXVECTOR3 centre, float newWidth, float newDepth, float amplitude) {
    for (int i = 0; i < RIPPLE_POINTS * RIPPLE_POINTS; ++i) {
        float* fields[] = {&values[i][0], &values[i][1], &velocities[i][0], &velocities[i][1]};
        // Maps a draw of 0 to -amplitude and one of 32767 to +amplitude.
        for (float* f : fields) *f = amplitude * (2.0f * (float)DrawRand() * RAND_SCALE - 1.0f);
    }
    width = newWidth;
    depth = newDepth;
    cellWidth = width * CELL_SHARE;
    cellDepth = depth * CELL_SHARE;
    corner = D3DXVECTOR3(centre.x - width / 2.0f, centre.y - depth / 2.0f, centre.z);
}

void RippleSurface::Disturb(float x, float y, float amount) {
    int column = GridCoordinate(x, cellWidth);
    int row = GridCoordinate(y, cellDepth);
    if (column < 0 || row < 0) return;
    float* v = values[PointIndex(row, column)];
    // On a border point the amount stays until the next Init, since UpdateWaves skips the border.
    v[0] += amount;
    v[1] += amount;
}

void RippleSurface::UpdateWaves() {
    // The copy lets every point read its neighbours as they were before this step; otherwise the
    // result would depend on the visiting order.
    for (int i = 0; i < RIPPLE_POINTS * RIPPLE_POINTS; ++i) {
        previous[i][0] = values[i][0];
        previous[i][1] = values[i][1];
    }
    // Border points never change: they hold whatever they were given.
    for (int r = 1; r < RIPPLE_CELLS; ++r) {
        for (int c = 1; c < RIPPLE_CELLS; ++c) {
            int i = PointIndex(r, c);
            for (int k = 0; k < 2; ++k) {
                // Pulls a point toward the mean of its four neighbours. A lone 1 among zeros gets
                // -0.4, and at propagation 0.05 falls to 0.98, while an inner neighbour gets 0.1
                // and rises to 0.005.
                float s = 0.1f * (previous[PointIndex(r + 1, c)][k] + previous[PointIndex(r, c + 1)][k] +
                                  previous[PointIndex(r, c - 1)][k] + previous[PointIndex(r - 1, c)][k]) -
                          0.4f * previous[i][k];
                velocities[i][k] += s;
                values[i][k] += propagation * velocities[i][k];
                velocities[i][k] *= damping;
            }
        }
    }
}

void RippleSurface::BuildVertices() {
    EffectVertex* out = vertices;
    // Each grid point's texture coordinates, shifted by its wave values.
    auto put = [&](float x, float y, int r, int c) {
        const float* v = values[PointIndex(r, c)];
        // Cells sharing a point get the same shift there, so the picture stays seamless. Row 0
        // lies at v 1, the bottom of the texture.
        out->Set(x, y, 0.0f, colour, (float)c * CELL_SHARE + v[0], 1.0f - ((float)r * CELL_SHARE + v[1]));
        ++out;
    };
    for (int r = 0; r < RIPPLE_CELLS; ++r) {
        for (int c = 0; c < RIPPLE_CELLS; ++c) {
            float x0 = corner.x + (float)c * cellWidth, x1 = x0 + cellWidth;
            float y0 = corner.y + (float)r * cellDepth, y1 = y0 + cellDepth;
            // Both triangles of a cell wind the same way; six vertices for each of 2500 cells fill
            // the array exactly.
            put(x0, y0, r, c);
            put(x0, y1, r + 1, c);
            put(x1, y0, r, c + 1);
            put(x1, y1, r + 1, c + 1);
            put(x1, y0, r, c + 1);
            put(x0, y1, r + 1, c);
        }
    }
}

HRESULT RippleSurface::UpdateAndDraw() {
    UpdateWaves();
    BuildVertices();
    g_Device->SetVertexShader(EFFECT_FVF);
    return g_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, RIPPLE_TRIANGLES, vertices, sizeof(EffectVertex));
}
