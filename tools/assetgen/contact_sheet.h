// One picture that tiles every generated picture, grouped by folder, for people to look at.
#pragma once

#include <vector>

#include "tools/assetgen/asset_tree.h"
#include "tools/assetgen/image.h"

namespace assetgen {

// Colour-keyed pixels show as a checkerboard, like transparent ones, so the key can be seen working.
Image BuildContactSheet(const std::vector<WrittenPicture>& pictures);

}  // namespace assetgen
