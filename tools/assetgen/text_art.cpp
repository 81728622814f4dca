/*
 * Turns a string into an alpha mask and paints that mask in layers. TextMask renders at four times
 * the size, cuts the result to its ink and shrinks it; FitEm repeats that at falling sizes until
 * the ink fits. PaintText lays glow, outline and fill over each other, using Dilate to grow the
 * mask for the first two. PaintTextInBox joins these steps for one rectangle.
 */
#include "tools/assetgen/text_art.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text_render.h"

namespace assetgen {

constexpr int kSupersample = 4;

Image TextMask(const std::string& text, float em, bool bold, const char* face) {
    TextRaster raster;
    // A negative height asks for the character size itself, without the cell's leading.
    int height = -std::max(1, int(std::lround(em * kSupersample)));
    if (!RenderText(text.c_str(), face, height, bold ? 700 : 400, &raster)) return {};
    // The box starts inside out, so maxX still being -1 after the scan means that no pixel was
    // set.
    int minX = raster.width, minY = raster.height, maxX = -1, maxY = -1;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            if (raster.pixels[size_t(y) * raster.width + x]) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {};
    // Align the cut to the shrink factor so the ink keeps its sub-pixel place.
    minX -= minX % kSupersample, minY -= minY % kSupersample;
    // Rounds the ink size up to a whole number of 4-pixel cells: ink from 8 to 17 is 10 pixels
    // wide and gives 12.
    int w = (maxX - minX + kSupersample) / kSupersample * kSupersample;
    int h = (maxY - minY + kSupersample) / kSupersample * kSupersample;
    Image big(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = minX + x, sy = minY + y;
            if (sx < raster.width && sy < raster.height && raster.pixels[size_t(sy) * raster.width + sx])
                big.At(x, y) = Rgba(255, 255, 255, 255);
        }
    return big.Downsample(kSupersample);
}

// Tries maxEm first and then 4% less each time, so the result may lie up to one step below the
// largest size that fits. Each try renders the text in full. Once the size falls to 4 or the 60
// tries run out, the last size is returned untested.
float FitEm(const std::string& text, int width, int height, float maxEm, bool bold, const char* face) {
    float em = maxEm;
    for (int i = 0; i < 60 && em > 4; ++i) {
        Image m = TextMask(text, em, bold, face);
        if (!m.Empty() && m.Width() <= width && m.Height() <= height) return em;
        em *= 0.96f;
    }
    return em;
}

Image Dilate(const Image& mask, float radius) {
    // The border leaves room for the grown edge on every side. A radius of 1.5 gives 3 pixels,
    // which PaintText gets back as half the difference in width.
    int r = int(std::ceil(radius)) + 1;
    Image out(mask.Width() + 2 * r, mask.Height() + 2 * r);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x - r + dx, sy = y - r + dy;
                    if (sx < 0 || sy < 0 || sx >= mask.Width() || sy >= mask.Height()) continue;
                    float a = mask.At(sx, sy).a / 255.0f;
                    // The reach is at most 1, so a pixel no stronger than the best so far cannot
                    // raise it.
                    if (a <= best) continue;
                    // Coverage falls off over the last pixel of the disc.
                    float reach = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                    best = std::max(best, a * reach);
                }
            out.At(x, y) = Rgba(255, 255, 255, uint8_t(best * 255 + 0.5f));
        }
    return out;
}

void PaintText(Image& dst, const Image& mask, int x, int y, const TextLook& look) {
    if (mask.Empty()) return;
    if (look.glow.a && look.glowRadius > 0) {
        Image glow = Dilate(mask, look.outlineWidth + look.glowRadius);
        int off = (glow.Width() - mask.Width()) / 2;
        glow.Map([&](Rgba p) { return Rgba(look.glow.r, look.glow.g, look.glow.b, uint8_t(p.a * look.glow.a / 255)); });
        // Soften: the glow fades with distance by blending two growths.
        dst.Draw(glow, x - off, y - off, 0.5f);
        Image inner = Dilate(mask, look.outlineWidth + look.glowRadius * 0.5f);
        int off2 = (inner.Width() - mask.Width()) / 2;
        dst.DrawMask(inner, x - off2, y - off2, WithAlpha(look.glow, look.glow.a / 255.0f * 0.5f));
    }
    if (look.outlineWidth > 0) {
        Image outline = Dilate(mask, look.outlineWidth);
        int off = (outline.Width() - mask.Width()) / 2;
        dst.DrawMask(outline, x - off, y - off, look.outline);
    }
    for (int my = 0; my < mask.Height(); ++my) {
        float t = mask.Height() > 1 ? float(my) / float(mask.Height() - 1) : 0;
        Rgba c = Mix(look.top, look.bottom, t);
        for (int mx = 0; mx < mask.Width(); ++mx) {
            uint8_t a = mask.At(mx, my).a;
            if (a) dst.Blend(x + mx, y + my, c, a / 255.0f);
        }
    }
}

void PaintTextInBox(Image& dst, const std::string& text, int x, int y, int width, int height, float maxEm,
                    const TextLook& look, bool bold, const char* face) {
    // Outline and glow lie outside the ink, so the text is fitted to what is left: with 1.5 and 3
    // the margin is 5, and a width of 100 leaves 90.
    int margin = int(std::ceil(look.outlineWidth + look.glowRadius));
    float em = FitEm(text, width - 2 * margin, height - 2 * margin, maxEm, bold, face);
    Image mask = TextMask(text, em, bold, face);
    if (mask.Empty()) return;
    PaintText(dst, mask, x + (width - mask.Width()) / 2, y + (height - mask.Height()) / 2, look);
}

}  // namespace assetgen
