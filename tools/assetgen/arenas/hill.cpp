// The hill: one broad grassy hill with a flat summit crowned by a stone watchtower, two lower rises
// and a ring of standing stones. The loader plants the trees on whatever slopes gently enough.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/hill";
constexpr int kTiles = 5;  // meshes 0-24; 25 the watchtower; 26-29 standing stones
constexpr float kSummitX = -5, kSummitZ = 10, kSummitTop = 15;

float Bump(float x, float z, float cx, float cz, float radius, float height) {
    float d2 = ((x - cx) * (x - cx) + (z - cz) * (z - cz)) / (radius * radius);
    return height * std::exp(-d2);
}

float Height(float x, float z) {
    float h = 1.0f + 2.0f * FieldNoise(x + 500, z + 500, 26, 71);
    // The main hill, flattened at the top so the tower stands level.
    float main = Bump(x, z, kSummitX, kSummitZ, 34, 17);
    h += std::min(main, kSummitTop - 1.0f + 0.15f * (main - kSummitTop + 1.0f));
    h += Bump(x, z, 58, -52, 24, 8);
    h += Bump(x, z, -62, 58, 22, 7);
    return h;
}

Terrain Ground() {
    Terrain t = SquareTerrain(Height, 104, kTiles, 8, 8);
    t.materials = {Textured("grass.png"), Textured("rock.png"), Textured("dirt.png")};
    t.material = [](const Vec3& c, const Vec3& n) -> uint32_t {
        if (n.y < 0.8f) return 1;
        if (n.y < 0.9f) return 2;
        (void)c;
        return 0;
    };
    return t;
}

// A round stone tower with a parapet of merlons, standing on the summit.
MeshBuilder Watchtower() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    const float base = Height(kSummitX, kSummitZ) - 0.5f;
    Affine at = Affine::Translate({kSummitX, base, kSummitZ});
    m.AddLathe({{4.2f, 0, 1}, {3.6f, 9, 0.3f, true}, {4.2f, 9.4f, 0.25f, true}, {4.2f, 10.4f, 0.1f, true},
                {0, 10.4f, 0}},
               16, stone, at, 4);
    for (int k = 0; k < 12; ++k) {
        float a = 2 * kPi * float(k) / 12;
        Affine xf = at * Affine::Translate({3.8f * std::cos(a), 10.4f, 3.8f * std::sin(a)}) * Affine::RotateY(-a);
        AddBlock(m, {-0.5f, 0, -0.7f}, {0.5f, 1.2f, 0.7f}, stone, 2, xf);
    }
    // A doorway slab at the foot, facing down the hill toward the red start.
    AddBlock(m, {kSummitX + 2.8f, base, kSummitZ + 2.6f}, {kSummitX + 4.2f, base + 3, kSummitZ + 3.2f}, stone, 2);
    return m;
}

struct Standing {
    float x, z, h;
};
const Standing kStones[4] = {{30, -18, 4.5f}, {36, -8, 3.8f}, {40, -22, 4.2f}, {-45, 30, 5}};

MeshBuilder StandingStone(int k) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("stone.png"));
    Standing s = kStones[k];
    AddRock(m, {s.x, Height(s.x, s.z) + s.h * 0.45f, s.z}, {1.1f, s.h * 0.55f, 0.8f}, 80 + uint32_t(k), mat, 1,
            0.12f, 3);
    return m;
}

std::vector<Picture> Pictures() {
    std::vector<Picture> p = CountryPictures();
    p.push_back({"stone.png", 128, "laid grey stone blocks",
                 [] { return BrickTexture(128, Rgba(150, 146, 136), Rgba(92, 88, 80), 6, 3, 81); }});
    return p;
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    WriteTerrain(tree, Ground(), f, "test%02d.x", 0);
    tree.Mesh(NumberedPath(f, "test%02d.x", 25), Watchtower());
    for (int k = 0; k < 4; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", 26 + k), StandingStone(k));
    WritePictures(tree, f, Pictures());
}

const char* const kUse = "arena 5 (Arena::LoadHill)";

const AssetModule kModule(
    "arena_hill",
    Rows({{"map/hill/test%02d.x", 0, 29, 0, 0, kNoKey,
           "grassland 208 x 208 in 5 x 5 tiles (00-24) with a broad hill (summit 15 high at -5, 10) and two "
           "lower rises; 25 a stone watchtower on the summit; 26-29 standing stones",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
