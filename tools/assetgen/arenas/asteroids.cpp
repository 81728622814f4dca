// The asteroid field: one cratered rock (a local mesh about 3 units across its middle) that the
// loader places sixty times, turned every way, round the centre of the space arena.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

MeshBuilder Asteroid() {
    MeshBuilder m;
    uint32_t rock = m.AddMaterial(Textured("aste.png"));
    AddRock(m, {0, 0, 0}, {3.4f, 2.6f, 3.0f}, 401, rock, 1, 0.3f, 3);
    return m;
}

Image AsteroidPicture() {
    Image img = RockTexture(128, Rgba(120, 108, 96), 402);
    Random rng(403);
    // Craters: a dark floor with a lit rim.
    for (int i = 0; i < 14; ++i) {
        float x = rng.Range(12, 116), y = rng.Range(12, 116), r = rng.Range(3, 10);
        img.FillCircle(x, y, r + 1.5f, Rgba(170, 156, 140, 150));
        img.FillCircle(x + 0.8f, y + 0.8f, r, Rgba(60, 54, 48, 200));
    }
    return img;
}

void Generate(AssetTree& tree) {
    tree.Mesh("map/asteroid/aste00.x", Asteroid());
    tree.Png("map/asteroid/aste.png", AsteroidPicture());
}

const char* const kUse = "arena 13 (Arena::LoadAsteroids)";

const AssetModule kModule("arena_asteroid",
                          {
                              {"map/asteroid/aste00.x", 0, 0, 0, 0, kNoKey,
                               "a cratered rock about 7 x 5 x 6 round its centre (local; placed 60 times)", kUse},
                              {"map/asteroid/aste.png", 0, 0, 128, 128, kNoKey, "grey-brown rock with craters", kUse},
                          },
                          Generate);

}  // namespace
}  // namespace assetgen
