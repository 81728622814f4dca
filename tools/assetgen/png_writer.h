// PNG files through libpng: RGBA, or RGB when every pixel is opaque.
#pragma once

#include <string>

#include "tools/assetgen/image.h"

namespace assetgen {

// Empty on failure.
std::string EncodePng(const Image& image);

}  // namespace assetgen
