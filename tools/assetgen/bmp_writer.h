// Uncompressed 24-bit Windows bitmaps, bottom-up, rows padded to four bytes.
#pragma once

#include <string>

#include "tools/assetgen/image.h"

namespace assetgen {

// The alpha channel is dropped: colour-keyed pictures are flattened first (FlattenForKey).
std::string EncodeBmp24(const Image& image);

}  // namespace assetgen
