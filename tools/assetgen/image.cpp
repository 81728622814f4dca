/*
 * Implements the pixel operations of an RGBA image whose rows are stored one after another, with
 * straight (not premultiplied) alpha. The shapes work out how much of each pixel they cover and
 * pass that to Blend, which does the compositing and ignores positions outside the picture.
 * Drawing another image or a mask goes through Blend too, while plain fills, gradients and Shade
 * overwrite what was there. The shape loops are clipped to the picture, so shapes may lie partly
 * or wholly outside it.
 */
#include "tools/assetgen/image.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Rounds to nearest after clamping; 255 + 0.5 still truncates to 255, so the cast cannot overflow.
static uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Alpha is mixed like the colours, without weighting them by it. For example, 90 and 170 at t =
// 0.5 give 130.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Rgba(ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t), ToByte(a.b + (b.b - a.b) * t),
                ToByte(a.a + (b.a - a.a) * t));
}

Rgba WithAlpha(const Rgba& c, float alpha) { return Rgba(c.r, c.g, c.b, ToByte(alpha * 255.0f)); }

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

void Image::Fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Image::FillRect(int x0, int y0, int x1, int y1, Rgba c) {
    // The end coordinates are exclusive. After clipping, a reversed or outside rectangle leaves
    // the loops empty.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) At(x, y) = c;
}

void Image::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float sa = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    // Besides saving work, this keeps oa above zero for the division below.
    if (sa <= 0) return;
    Rgba& d = At(x, y);
    float da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    // Colours are weighted by alpha and divided by the resulting alpha. Over a clear pixel da is
    // 0, so c keeps its colour; 100 at half alpha over an opaque 200 gives (50 + 100) / 1 = 150.
    auto ch = [&](uint8_t s, uint8_t dst) { return ToByte((s * sa + dst * da * (1 - sa)) / oa); };
    d = Rgba(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), ToByte(oa * 255.0f));
}

void Image::Shade(const std::function<Rgba(float, float)>& shade) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) At(x, y) = shade(x + 0.5f, y + 0.5f);
}

void Image::ShadeOver(const std::function<Rgba(float, float)>& shade) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Blend(x, y, shade(x + 0.5f, y + 0.5f));
}

template <typename Inside>
float Image::Coverage(int x, int y, const Inside& inside) const {
    // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel on each axis, so the result moves in
    // steps of 1/16.
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++hits;
    return hits / 16.0f;
}

void Image::FillCircle(float cx, float cy, float radius, Rgba c) { FillRing(cx, cy, 0, radius, c); }

void Image::FillRing(float cx, float cy, float inner, float outer, Rgba c) {
    int x0 = int(std::floor(cx - outer - 1)), x1 = int(std::ceil(cx + outer + 1));
    int y0 = int(std::floor(cy - outer - 1)), y1 = int(std::ceil(cy + outer + 1));
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            // Distance from the pixel's centre. With outer = 5, coverage is 1 at d = 4.5, 0.5 at 5
            // and 0 at 5.5.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Analytic coverage over a one-pixel band at both edges.
            float cov = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
            // Skipped for a full disc: with inner = 0 a pixel at the very centre would otherwise
            // get only half coverage.
            if (inner > 0) cov = std::min(cov, std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
            if (cov > 0) Blend(x, y, c, cov);
        }
}

void Image::FillPolygon(const std::vector<Vec2>& points, Rgba c) {
    if (points.size() < 3) return;
    float minx = points[0].x, maxx = minx, miny = points[0].y, maxy = miny;
    for (const Vec2& p : points) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    auto inside = [&](float px, float py) {
        bool in = false;
        // j trails i and starts at the last point, so the outline closes without repeating the
        // first one.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2& a = points[i];
            const Vec2& b = points[j];
            // Counts edges crossed by a ray to the right. The first test passes only if the ends
            // lie on different sides of py, so horizontal edges are skipped and b.y - a.y is never
            // zero here.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    for (int y = std::max(int(std::floor(miny)), 0); y < std::min(int(std::ceil(maxy)) + 1, height_); ++y)
        for (int x = std::max(int(std::floor(minx)), 0); x < std::min(int(std::ceil(maxx)) + 1, width_); ++x) {
            float cov = Coverage(x, y, inside);
            if (cov > 0) Blend(x, y, c, cov);
        }
}

void Image::DrawLine(float x0, float y0, float x1, float y1, float width, Rgba c) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float h = width / 2;
    int bx0 = int(std::floor(std::min(x0, x1) - h - 1)), bx1 = int(std::ceil(std::max(x0, x1) + h + 1));
    int by0 = int(std::floor(std::min(y0, y1) - h - 1)), by1 = int(std::ceil(std::max(y0, y1) + h + 1));
    for (int y = std::max(by0, 0); y < std::min(by1, height_); ++y)
        for (int x = std::max(bx0, 0); x < std::min(bx1, width_); ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Nearest point on the segment, as a fraction of its length. The clamp gives round
            // ends, and a line of zero length becomes a dot.
            float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            float d = std::hypot(px - t * dx, py - t * dy);
            float cov = std::clamp(h - d + 0.5f, 0.0f, 1.0f);
            if (cov > 0) Blend(x, y, c, cov);
        }
}

// Signed distance to a rounded rectangle (negative inside).
static float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
    // Folds the point into one quadrant and measures to a box shrunk by r, then takes r off again.
    // For a box from 0 to 10 with r = 2, the centre gives -3 - 2 = -5 and (12, 5) gives 4 - 2 = 2.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void Image::FillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
    for (int y = std::max(int(y0) - 1, 0); y < std::min(int(y1) + 2, height_); ++y)
        for (int x = std::max(int(x0) - 1, 0); x < std::min(int(x1) + 2, width_); ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
            float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cov > 0) Blend(x, y, c, cov);
        }
}

void Image::StrokeRoundRect(float x0, float y0, float x1, float y1, float radius, float width, Rgba c) {
    for (int y = std::max(int(y0 - width) - 1, 0); y < std::min(int(y1 + width) + 2, height_); ++y)
        for (int x = std::max(int(x0 - width) - 1, 0); x < std::min(int(x1 + width) + 2, width_); ++x) {
            // The absolute value measures to the outline itself, so the stroke lies half inside
            // and half outside the rectangle. That is why the loops reach beyond it by the width.
            float d = std::fabs(RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius));
            float cov = std::clamp(width / 2 - d + 0.5f, 0.0f, 1.0f);
            if (cov > 0) Blend(x, y, c, cov);
        }
}

void Image::VerticalGradient(int x0, int y0, int x1, int y1, Rgba top, Rgba bottom) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
        // Dividing by the height less one makes the last row exactly bottom: five rows get 0,
        // 0.25, 0.5, 0.75 and 1. It uses the unclipped y0, so clipping does not shift the colours.
        float t = y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.0f;
        Rgba c = Mix(top, bottom, t);
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) At(x, y) = c;
    }
}

void Image::Draw(const Image& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) Blend(x + sx, y + sy, src.At(sx, sy), opacity);
}

void Image::DrawMask(const Image& mask, int x, int y, Rgba c) {
    for (int sy = 0; sy < mask.Height(); ++sy)
        for (int sx = 0; sx < mask.Width(); ++sx) {
            // Only the mask's alpha counts, not its colour; the alpha of c scales it further.
            uint8_t a = mask.At(sx, sy).a;
            if (a) Blend(x + sx, y + sy, c, a / 255.0f);
        }
}

Image Image::Crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            int sx = x + xx, sy = y + yy;
            // The crop may reach outside the picture; those pixels stay transparent.
            if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_) out.At(xx, yy) = At(sx, sy);
        }
    return out;
}

Image Image::Downsample(int factor) const {
    // Division rounds down, so leftover columns and rows are dropped: a width of 101 at factor 4
    // gives 25.
    Image out(width_ / factor, height_ / factor);
    float n = float(factor * factor);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const Rgba& p = At(x * factor + sx, y * factor + sy);
                    // Weighting by alpha keeps clear pixels from darkening the edges. One opaque
                    // red pixel among three clear ones at factor 2 stays 255 red, with alpha 64.
                    float pa = p.a / 255.0f;
                    r += p.r * pa, g += p.g * pa, b += p.b * pa, a += pa;
                }
            out.At(x, y) = a > 0 ? Rgba(ToByte(r / a), ToByte(g / a), ToByte(b / a), ToByte(a / n * 255.0f))
                                 : Rgba(0, 0, 0, 0);
        }
    return out;
}

void Image::Map(const std::function<Rgba(Rgba)>& f) {
    for (Rgba& p : pixels_) p = f(p);
}

Image FlattenForKey(const Image& src, Rgba key, Rgba background) {
    // Starts as all key, so the pixels skipped below need no writing.
    Image out(src.Width(), src.Height(), key);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const Rgba& p = src.At(x, y);
            if (p.a < 96) continue;
            Rgba c = Mix(background, Rgba(p.r, p.g, p.b, 255), p.a / 255.0f);
            c.a = 255;
            // An opaque colour equal to the key would vanish, so red moves by one step, downwards
            // at 255 to avoid wrapping to 0.
            if (c.r == key.r && c.g == key.g && c.b == key.b) c.r = c.r < 255 ? c.r + 1 : c.r - 1;
            out.At(x, y) = c;
        }
    return out;
}

}  // namespace assetgen
