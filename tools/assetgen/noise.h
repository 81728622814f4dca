// Repeatable randomness and tileable noise for textures and sounds (every run writes the same files).
#pragma once

#include <cstdint>

namespace assetgen {

class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
        if (!state_) state_ = 1;
    }
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    float Unit() { return float(Next() >> 8) / 16777216.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Int(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }

private:
    uint32_t state_;
};

// Smooth value noise in [0, 1] that repeats every `period` units in x and y.
float TileNoise(float x, float y, int period, uint32_t seed);
// Sum of octaves of TileNoise (each octave doubles the frequency and keeps the tiling).
float TileFbm(float x, float y, int period, int octaves, uint32_t seed);
// Distances to the nearest and second nearest of `cells` x `cells` jittered points in a unit square
// that repeats; the points move on small circles with `phase` (0..1 returns to the start).
void TileWorley(float u, float v, int cells, float phase, uint32_t seed, float* nearest, float* second);

}  // namespace assetgen
