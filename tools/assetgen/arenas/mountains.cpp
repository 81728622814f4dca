// The mountains: a valley between a high snowy ridge in the north, where the red team starts on a
// shoulder, and a lower ridge in the south, where the blue team starts; peaks wall the valley in on
// the east and west. Boulders, stands of pines and a mountain hut dot the slopes.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

// Builds the mountain arena's meshes and pictures. Height is the one source of ground level:
// Ground samples it for the terrain tiles, and Boulder, Pines and Hut sample it again to seat
// themselves, so reshaping the land moves the props with it. Generate writes the tiles first, then
// the props under a running file number, and last the pictures. kModule hands Generate over
// together with a row describing the same numbers, so the two have to change together.
const char* const kFolder = "map/Mountains";
constexpr int kTiles = 6;  // meshes 0-35, then 11 props (36-46)

float Step(float t) {
    // Without the clamp the cubic would turn back outside 0 to 1: t = 2 would give 4 * (3 - 4) =
    // -4 and dig a pit behind a ridge.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Height(float x, float z) {
    float h = 4.0f + 6.0f * FieldNoise(x + 1500, z + 1500, 22, 161);
    // Adds nothing up to z = 25, half (22) at z = 60 and the full 44 from z = 95 on, so the valley
    // floor keeps only its noise.
    h += 44.0f * Step((z - 25) / 70);   // the north ridge
    h += 20.0f * Step((-z - 35) / 55);  // the south ridge
    h += 34.0f * Step((std::fabs(x) - 78) / 40) * (0.6f + 0.4f * FieldNoise(x, z, 18, 162));
    // Peaks beyond the ridges.
    h += 26.0f * std::exp(-((x - 60) * (x - 60) + (z - 112) * (z - 112)) / 500.0f);
    h += 22.0f * std::exp(-((x + 70) * (x + 70) + (z - 100) * (z - 100)) / 450.0f);
    h += 16.0f * std::exp(-((x + 50) * (x + 50) + (z + 110) * (z + 110)) / 400.0f);
    return h;
}

Terrain Ground() {
    Terrain t = SquareTerrain(Height, 120, kTiles, 6, 10);
    t.materials = {Textured("grass.png"), Textured("rock.png"), Textured("snow.png"), Textured("dirt.png")};
    t.material = [](const Vec3& c, const Vec3& n) -> uint32_t {
        // The order of the tests matters. At height 50 a slope with n.y 0.65 is still snow, while
        // at 35 it falls to the next test and becomes rock. The numbers returned are positions in
        // t.materials.
        if (c.y > 42 && n.y > 0.6f) return 2;
        if (n.y < 0.75f) return 1;
        if (c.y > 30) return n.y > 0.85f ? 2 : 1;
        return n.y < 0.88f ? 3 : 0;
    };
    return t;
}

struct Spot {
    float x, z, s;
};
const Spot kBoulders[7] = {{-30, 10, 3}, {45, -5, 3.5f}, {-60, -40, 3}, {20, 60, 2.5f},
                           {-15, -60, 2.5f}, {60, 40, 3}, {-45, 70, 3}};
const Spot kPines[3] = {{-40, 30, 1}, {35, -50, 1}, {50, 15, 1}};

MeshBuilder Boulder(int k) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("rock.png"));
    Spot s = kBoulders[k];
    // The centre sits 0.4 of the size above the ground: at size 3 that is 1.2 up with a
    // half-height of 3, so the underside is buried and shows no gap on a slope.
    AddRock(m, {s.x, Height(s.x, s.z) + s.s * 0.4f, s.z}, {s.s * 1.3f, s.s, s.s * 1.1f}, 170 + uint32_t(k), mat, 1,
            0.2f, 5);
    return m;
}

// A stand of five pines: trunks and stacked cones.
MeshBuilder Pines(int k) {
    MeshBuilder m;
    uint32_t bark = m.AddMaterial(Textured("bark.png"));
    uint32_t needles = m.AddMaterial(Textured("needles.png"));
    Spot s = kPines[k];
    Random rng(180 + uint32_t(k));
    for (int t = 0; t < 5; ++t) {
        // The draws come in the order x, z, h; reordering them or adding one rearranges the
        // stands.
        float x = s.x + rng.Range(-7, 7), z = s.z + rng.Range(-7, 7), h = rng.Range(7, 11);
        Affine at = Affine::Translate({x, Height(x, z) - 0.3f, z});
        m.AddCylinder(0.35f, 0.25f, h * 0.4f, 6, false, bark, at);
        for (int c = 0; c < 3; ++c) {
            // For h = 10 the cones start at 2.5, 4.7 and 6.9 with radii 3, 2.3 and 1.6. Each is
            // 3.5 high, so they overlap, and the lowest hides the trunk's top at 4.
            float y = h * (0.25f + 0.22f * float(c)), r = h * (0.3f - 0.07f * float(c));
            m.AddLathe({{0, y - 0.01f, 1}, {r, y, 1, true}, {0, y + h * 0.35f, 0}}, 8, needles, at, 2);
        }
    }
    return m;
}

// A stone hut with a pitched roof on the valley floor.
MeshBuilder Hut() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    uint32_t roof = m.AddMaterial(Textured("roof.png"));
    // The ground is sampled only at the hut's centre; sinking the base 0.6 helps to keep the
    // downhill corners from floating.
    const float x = 10, z = 5, base = Height(x, z) - 0.6f;
    Affine at = Affine::Translate({x, base, z}) * Affine::RotateY(0.4f);
    AddBlock(m, {-4, 0, -3}, {4, 4, 3}, stone, 3, at);
    // The rightmost transform applies first: the gable is widened to 4.32 each way, then turned so
    // the ridge runs along x. The roof thus overhangs the walls, which end at 4 and 3.
    m.AddExtrusion({{-3.6f, 4}, {3.6f, 4}, {0, 6.8f}}, -4.8f, 4.8f, roof,
                   at * Affine::RotateY(kPi / 2) * Affine::Scale(1.2f, 1, 1));
    return m;
}

std::vector<Picture> Pictures() {
    std::vector<Picture> p = CountryPictures();
    p.push_back({"snow.png", 128, "wind-packed snow",
                 [] { return NoiseTexture(128, Rgba(206, 214, 228), Rgba(250, 252, 255), 4, 4, 181); }});
    p.push_back({"needles.png", 64, "dark pine needles",
                 [] { return NoiseTexture(64, Rgba(22, 52, 30), Rgba(52, 92, 50), 4, 3, 182); }});
    p.push_back({"stone.png", 128, "rough stone walls of the hut",
                 [] { return BrickTexture(128, Rgba(140, 134, 124), Rgba(80, 76, 70), 6, 3, 183); }});
    p.push_back({"roof.png", 64, "dark slate roof",
                 [] { return BrickTexture(64, Rgba(70, 72, 80), Rgba(40, 40, 46), 6, 4, 184); }});
    return p;
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    WriteTerrain(tree, Ground(), f, "test%02d.x", 0);
    // Props continue after the 36 tiles, in the order the kModule text lists them.
    int n = kTiles * kTiles;
    for (int k = 0; k < 7; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Boulder(k));
    for (int k = 0; k < 3; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Pines(k));
    tree.Mesh(NumberedPath(f, "test%02d.x", n++), Hut());
    WritePictures(tree, f, Pictures());
}

const char* const kUse = "arena 9 (Arena::LoadMountains)";

const AssetModule kModule(
    "arena_mountains",
    Rows({{"map/Mountains/test%02d.x", 0, 46, 0, 0, kNoKey,
           "mountain valley 240 x 240 in 6 x 6 tiles (00-35): the north ridge about 50 high under the red start, "
           "the south ridge about 25 under the blue start, peaks east and west; 36-42 boulders, 43-45 stands of "
           "pines, 46 a stone hut",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
