/*
 * Makes repeatable, seamlessly tiling patterns from an integer hash of lattice coordinates and a
 * seed, with no state kept between calls. Value noise blends the four hashed corners around a
 * point, the octave sum layers that noise, and the cellular pattern places its points by the same
 * hash. Coordinates are wrapped before they are hashed, which makes opposite edges meet.
 */
#include "tools/assetgen/noise.h"

#include <cmath>

namespace assetgen {

static uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

static float Lattice(int x, int y, int period, uint32_t seed) {
    // The second remainder handles negatives: with period 4, -1 stays -1, becomes 3 and remains 3.
    // The period must be above zero.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return float(Hash(x, y, seed) & 0xFFFFFF) / 16777215.0f;
}

float TileNoise(float x, float y, int period, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = Lattice(xi, yi, period, seed), b = Lattice(xi + 1, yi, period, seed);
    float c = Lattice(xi, yi + 1, period, seed), d = Lattice(xi + 1, yi + 1, period, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float TileFbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * TileNoise(x, y, period, seed + uint32_t(o) * 131u);
        total += amp;
        // The period doubles along with the coordinates, so every octave still repeats over the
        // original span.
        x *= 2, y *= 2, period *= 2, amp *= 0.5f;
    }
    return sum / total;
}

void TileWorley(float u, float v, int cells, float phase, uint32_t seed, float* nearest, float* second) {
    float x = u * cells, y = v * cells;
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float d1 = 1e9f, d2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = xi + dx, cy = yi + dy;
            int wx = ((cx % cells) + cells) % cells, wy = ((cy % cells) + cells) % cells;
            uint32_t h = Hash(wx, wy, seed);
            float jx = float(h & 0xFFFF) / 65535.0f, jy = float((h >> 16) & 0xFFFF) / 65535.0f;
            float ang = 6.2831853f * (phase + float(Hash(wx, wy, seed + 7) & 0xFFFF) / 65535.0f);
            // Jitter and orbit together stay within 0.02 to 0.98 of the cell. The unwrapped cx
            // keeps distances right across the tile's border.
            float px = cx + 0.2f + 0.6f * jx + 0.18f * std::cos(ang);
            float py = cy + 0.2f + 0.6f * jy + 0.18f * std::sin(ang);
            float d = std::hypot(px - x, py - y);
            if (d < d1) d2 = d1, d1 = d;
            else if (d < d2) d2 = d;
        }
    *nearest = d1, *second = d2;
}

}  // namespace assetgen
