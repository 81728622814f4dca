// Uncompressed true-colour Targa files, bottom-up rows.
#pragma once

#include <string>

#include "tools/assetgen/image.h"

namespace assetgen {

// 32 bits per pixel with alpha, or 24 bits without.
std::string EncodeTga(const Image& image, bool withAlpha);

}  // namespace assetgen
