/*
 * Eases values between two edges, which must differ, and paints one-colour squares by turning each
 * pixel into a radius and angle; corners reach a radius of about 1.41, and alpha is clamped.
 */
#include "tools/assetgen/paint.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Image Radial(int size, const std::function<float(float, float)>& alpha, Rgba colour) {
    Image img(size, size);
    img.Shade([&](float x, float y) {
        float dx = (x - size / 2.0f) / (size / 2.0f), dy = (y - size / 2.0f) / (size / 2.0f);
        float a = std::clamp(alpha(std::hypot(dx, dy), std::atan2(dy, dx)), 0.0f, 1.0f);
        return WithAlpha(colour, a);
    });
    return img;
}

}  // namespace assetgen
