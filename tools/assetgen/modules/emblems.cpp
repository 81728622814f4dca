// The player's own emblem and the blank emblem the exchange hands out for empty slots.
#include <cmath>

#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

// A hexagonal badge with a winged chevron: readable at 64 pixels and on a robot's shoulder.
Image OwnEmblem() {
    Image img(64, 64, Rgba(0, 0, 0, 0));
    std::vector<Vec2> hex, inner;
    for (int i = 0; i < 6; ++i) {
        float a = kPi / 3 * float(i) + kPi / 6;
        hex.push_back({32 + 30 * std::cos(a), 32 + 30 * std::sin(a)});
        inner.push_back({32 + 25 * std::cos(a), 32 + 25 * std::sin(a)});
    }
    img.FillPolygon(hex, Rgba(236, 150, 40));
    img.FillPolygon(inner, Rgba(28, 52, 96));
    // Chevron pointing up, with two swept wings.
    img.FillPolygon({{32, 12}, {48, 34}, {41, 34}, {32, 22}, {23, 34}, {16, 34}}, Rgba(250, 250, 245));
    img.FillPolygon({{32, 27}, {50, 48}, {42, 48}, {32, 37}, {22, 48}, {14, 48}}, Rgba(250, 210, 90));
    img.FillCircle(32, 52, 3, Rgba(236, 150, 40));
    return img;
}

void Generate(AssetTree& tree) {
    tree.Bmp("emblem.bmp", OwnEmblem());
    // Nothing drawn: every pixel becomes the exact key.
    tree.Bmp("png/black.bmp", Image(64, 64));
}

const AssetModule kModule("emblems",
                          {
                              {"emblem.bmp", 0, 0, 64, 64, kKeyBlack,
                               "the player's own emblem: an orange hexagonal badge with a winged chevron",
                               "emblem exchange (sent to peers, copied to temp\\user%d.bmp), robots' emblem parts"},
                              {"png/black.bmp", 0, 0, 64, 64, kKeyBlack,
                               "the blank emblem: all black, so fully transparent under the key",
                               "ResetEmblems copies it to every slot's temp\\user%d.bmp"},
                          },
                          Generate);

}  // namespace
}  // namespace assetgen
