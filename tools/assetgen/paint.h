// Helpers shared by the picture modules: smooth steps and pictures painted from a function of the
// distance to the centre.
#pragma once

#include <functional>

#include "tools/assetgen/image.h"

namespace assetgen {

// 0 at e0, 1 at e1, smooth in between (e0 may be larger than e1).
float Smooth(float e0, float e1, float x);
// A square picture in one colour whose alpha is alpha(r, angle): r is 0 at the centre and 1 at the
// middle of each edge.
Image Radial(int size, const std::function<float(float r, float angle)>& alpha, Rgba colour = Rgba(255, 255, 255));

}  // namespace assetgen
