// Lettering for the artwork, drawn with the project's text renderer (platform/text). The renderer is
// monochrome, so text is rendered four times larger and shrunk, which gives smooth edges.
#pragma once

#include <string>

#include "tools/assetgen/image.h"

namespace assetgen {

// Clean Latin faces for the labels (Debian's DejaVu fonts, installed by the package script);
// fontconfig falls back to the Japanese gothic without them.
constexpr const char* kLabelFace = "DejaVu Sans";
constexpr const char* kNarrowFace = "DejaVu Sans Condensed";

// White text whose alpha is its coverage, cut to the ink. `em` is the character size in pixels.
// Empty when the text cannot be rendered.
Image TextMask(const std::string& text, float em, bool bold = true, const char* face = kLabelFace);
// The largest character size up to maxEm at which the text's ink fits into width x height.
float FitEm(const std::string& text, int width, int height, float maxEm, bool bold = true,
            const char* face = kLabelFace);
// The mask grown by `radius` pixels (alpha is the maximum over a disc), for outlines and glows.
Image Dilate(const Image& mask, float radius);

struct TextLook {
    Rgba top{255, 255, 255}, bottom{200, 200, 210};  // fill, a vertical gradient over the ink
    Rgba outline{16, 16, 24};
    float outlineWidth = 1.5f;
    Rgba glow{0, 0, 0, 0};  // a soft halo outside the outline when its alpha is not 0
    float glowRadius = 0;
};

// Paints the mask with the look, the ink's top-left corner at (x, y).
void PaintText(Image& dst, const Image& mask, int x, int y, const TextLook& look);
// Renders and paints the text centred in the rectangle, as large as fits up to maxEm.
void PaintTextInBox(Image& dst, const std::string& text, int x, int y, int width, int height, float maxEm,
                    const TextLook& look, bool bold = true, const char* face = kLabelFace);

}  // namespace assetgen
