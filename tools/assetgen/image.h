// An RGBA picture with the few drawing operations the artwork needs: fills, anti-aliased shapes,
// gradients, per-pixel shading, compositing and box-filtered scaling.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/assetgen/vec.h"

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Rgba() = default;
    constexpr Rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// 0xAARRGGBB, as the game writes its colours.
constexpr Rgba FromArgb(uint32_t argb) {
    return Rgba(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
}
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba WithAlpha(const Rgba& c, float alpha);

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = Rgba(0, 0, 0, 0));

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    const Rgba& At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    Rgba& At(int x, int y) { return pixels_[size_t(y) * width_ + x]; }
    const std::vector<Rgba>& Pixels() const { return pixels_; }

    void Fill(Rgba c);
    void FillRect(int x0, int y0, int x1, int y1, Rgba c);
    // Source-over blend of c at the pixel, its alpha scaled by coverage (0..1). Outside pixels are ignored.
    void Blend(int x, int y, Rgba c, float coverage = 1.0f);
    // Calls shade(x + 0.5, y + 0.5) for every pixel and stores the result.
    void Shade(const std::function<Rgba(float, float)>& shade);
    // Blends colours from shade(x + 0.5, y + 0.5) over what is there.
    void ShadeOver(const std::function<Rgba(float, float)>& shade);

    // Anti-aliased shapes, blended over the picture. Coordinates are in pixels, corners at integers.
    void FillCircle(float cx, float cy, float radius, Rgba c);
    void FillRing(float cx, float cy, float inner, float outer, Rgba c);
    void FillPolygon(const std::vector<Vec2>& points, Rgba c);  // even-odd rule
    void DrawLine(float x0, float y0, float x1, float y1, float width, Rgba c);
    void FillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
    void StrokeRoundRect(float x0, float y0, float x1, float y1, float radius, float width, Rgba c);
    void VerticalGradient(int x0, int y0, int x1, int y1, Rgba top, Rgba bottom);

    // Blends another picture over this one with its top-left corner at (x, y).
    void Draw(const Image& src, int x, int y, float opacity = 1.0f);
    // Uses src as a coverage mask (its alpha) and paints it in colour c at (x, y).
    void DrawMask(const Image& mask, int x, int y, Rgba c);
    Image Crop(int x, int y, int w, int h) const;
    // Shrinks by an integer factor with a box filter (premultiplied, so edges stay clean).
    Image Downsample(int factor) const;
    // Moves every channel of the picture through f.
    void Map(const std::function<Rgba(Rgba)>& f);

private:
    // Coverage of pixel (x, y) by inside(px, py), sampled 4 x 4 times.
    template <typename Inside>
    float Coverage(int x, int y, const Inside& inside) const;

    int width_ = 0, height_ = 0;
    std::vector<Rgba> pixels_;
};

// Prepares a picture for a colour-keyed format without alpha: mostly transparent pixels become the key,
// the rest are composed over the background and moved off the key, so only the background vanishes.
Image FlattenForKey(const Image& src, Rgba key, Rgba background);

}  // namespace assetgen
