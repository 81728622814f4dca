// The riverside: a river winding north to south through meadows, a wooden footbridge across it and
// boulders in and beside the stream. The water surface is the arena's own at y = 0; the river bed
// lies below it and the meadows, where the loader plants the trees, above it.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/riverside";
constexpr int kTilesX = 6, kTilesZ = 5;  // meshes 0-29; 30 the bridge; 31-36 boulders
constexpr float kBridgeZ = -18;

float RiverCentre(float z) { return 10 * std::sin(z / 28) + 4 * std::sin(z / 11 + 1); }

float Height(float x, float z) {
    float meadow = 1.6f + 3.2f * FieldNoise(x + 300, z + 300, 30, 51);
    return RiverProfile(std::fabs(x - RiverCentre(z)), 8, 15, 20, -4.0f, 1.2f, 1.6f, meadow);
}

Terrain Ground() {
    Terrain t = SquareTerrain(Height, 104, kTilesX, 8, 8);
    t.tilesZ = kTilesZ;
    t.materials = {Textured("grass.png"), Textured("sand.png"), Textured("pebbles.png"), Textured("dirt.png")};
    t.material = [](const Vec3& c, const Vec3& n) -> uint32_t {
        if (c.y < -1.5f) return 2;
        if (c.y < 1.0f) return 1;
        return n.y < 0.85f ? 3 : 0;
    };
    return t;
}

// A plank footbridge on posts, its deck at y 2.2 from bank to bank.
MeshBuilder Bridge() {
    MeshBuilder m;
    uint32_t wood = m.AddMaterial(Textured("planks.png"));
    uint32_t post = m.AddMaterial(Textured("bark.png"));
    const float xc = RiverCentre(kBridgeZ), half = 17, w = 3.5f, top = 2.2f;
    AddSlab(m, {xc - half, top - 0.4f, kBridgeZ - w}, {xc + half, top, kBridgeZ + w}, wood, 4);
    for (float x = xc - half + 1; x <= xc + half - 1; x += 5.5f)
        for (float s : {-1.0f, 1.0f}) {
            AddSlab(m, {x - 0.3f, -4.5f, kBridgeZ + s * (w - 0.3f) - 0.3f}, {x + 0.3f, top + 1.6f,
                                                                             kBridgeZ + s * (w - 0.3f) + 0.3f},
                    post, 2);
        }
    for (float s : {-1.0f, 1.0f})
        AddSlab(m, {xc - half, top + 1.2f, kBridgeZ + s * (w - 0.3f) - 0.15f},
                {xc + half, top + 1.5f, kBridgeZ + s * (w - 0.3f) + 0.15f}, wood, 4);
    return m;
}

struct Stone {
    float x, z, r;
};
// Stepping boulders in the stream and a few on the banks.
const Stone kStones[6] = {{0, 30, 2.2f}, {0, 42, 1.8f}, {0, -50, 2.6f}, {-26, 8, 2.0f}, {30, -40, 2.4f},
                          {22, 70, 2.0f}};

MeshBuilder Boulder(int k) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("rock.png"));
    Stone s = kStones[k];
    float x = k < 3 ? RiverCentre(s.z) + s.x : s.x;
    AddRock(m, {x, Height(x, s.z) + s.r * 0.5f, s.z}, {s.r * 1.3f, s.r, s.r}, 60 + uint32_t(k), mat, 1, 0.2f);
    return m;
}

std::vector<Picture> Pictures() {
    std::vector<Picture> p = CountryPictures();
    p.push_back({"planks.png", 128, "weathered bridge planks",
                 [] { return WoodTexture(128, Rgba(140, 104, 66), 6, 61); }});
    return p;
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    WriteTerrain(tree, Ground(), f, "riverside%02d.x", 0);
    tree.Mesh(NumberedPath(f, "riverside%02d.x", 30), Bridge());
    for (int k = 0; k < 6; ++k) tree.Mesh(NumberedPath(f, "riverside%02d.x", 31 + k), Boulder(k));
    WritePictures(tree, f, Pictures());
}

const char* const kUse = "arena 4 (Arena::LoadRiverside)";

const AssetModule kModule(
    "arena_riverside",
    Rows({{"map/riverside/riverside%02d.x", 0, 36, 0, 0, kNoKey,
           "meadows 208 x 208 in 6 x 5 tiles (00-29) with a river winding north-south through x = 0, its bed "
           "4 below the water; 30 a plank footbridge across it; 31-36 boulders in and beside the stream",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
