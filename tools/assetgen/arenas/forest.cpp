// The forest: gently rolling woodland floor with a dirt track between the two start lines, boulders,
// fallen logs and stumps. The trees themselves are the shared tree billboards the loader plants on
// the flat ground (all of it lies above y = 0 and slopes gently).
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/forest";
constexpr int kTiles = 7;  // 7 x 7 ground tiles: meshes 0-48; 49-62 the props

// Distance from (x, z) to the track, a gentle S from the red start to the blue start.
float TrackDistance(float x, float z) {
    float best = 1e9f;
    for (int i = 0; i <= 64; ++i) {
        float t = float(i) / 64;
        float px = 45 - 90 * t + 14 * std::sin(t * 2 * kPi);
        float pz = 30 - 60 * t - 10 * std::sin(t * kPi * 3);
        best = std::min(best, std::hypot(x - px, z - pz));
    }
    return best;
}

float Height(float x, float z) {
    float h = 2.5f + 4.5f * FieldNoise(x + 200, z + 200, 28, 31);
    // Two low knolls the track goes round.
    h += 3.0f * std::exp(-((x - 8) * (x - 8) + (z - 20) * (z - 20)) / 180.0f);
    h += 2.5f * std::exp(-((x + 20) * (x + 20) + (z - 2) * (z - 2)) / 140.0f);
    float d = TrackDistance(x, z);
    if (d < 4) h -= 0.4f * (1 - d / 4);  // the track is worn in a little
    return h;
}

Terrain Ground() {
    Terrain t = SquareTerrain(Height, 56, kTiles, 5, 8);
    t.materials = {Textured("grass.png"), Textured("dirt.png")};
    t.material = [](const Vec3& c, const Vec3&) { return TrackDistance(c.x, c.z) < 2.2f ? 1u : 0u; };
    return t;
}

struct Prop {
    float x, z;
};

// Props keep clear of the track and of both start lines.
const Prop kBoulders[8] = {{-30, 25}, {22, -8}, {-8, -34}, {38, -38}, {-44, 5}, {5, 42}, {30, 12}, {-18, -12}};
const Prop kLogs[3] = {{-26, 38}, {14, -26}, {40, -14}};
const Prop kStumps[3] = {{-36, -18}, {26, 30}, {-4, 14}};

MeshBuilder Boulder(int k) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("rock.png"));
    const Prop& p = kBoulders[k];
    float r = 1.6f + 0.35f * float(k % 4);
    AddRock(m, {p.x, Height(p.x, p.z) + r * 0.45f, p.z}, {r * 1.2f, r * 0.8f, r}, 40 + uint32_t(k), mat, 1, 0.22f);
    return m;
}

MeshBuilder Log(int k) {
    MeshBuilder m;
    uint32_t bark = m.AddMaterial(Textured("bark.png"));
    const Prop& p = kLogs[k];
    float len = 7 + float(k) * 1.5f, r = 0.6f + 0.1f * float(k);
    float yaw = 0.7f + 1.3f * float(k);
    Affine xf = Affine::Translate({p.x, Height(p.x, p.z) + r * 0.8f, p.z}) * Affine::RotateY(yaw) *
                Affine::RotateZ(kPi / 2) * Affine::Translate({0, -len / 2, 0});
    m.AddCylinder(r, r * 0.85f, len, 10, true, bark, xf);
    return m;
}

MeshBuilder Stump(int k) {
    MeshBuilder m;
    uint32_t bark = m.AddMaterial(Textured("bark.png"));
    const Prop& p = kStumps[k];
    float r = 0.8f + 0.15f * float(k);
    m.AddLathe({{r * 1.4f, -0.3f, 1}, {r, 0.4f, 0.7f}, {r * 0.95f, 1.4f, 0, true}, {0, 1.4f, 0}}, 10,
               bark, Affine::Translate({p.x, Height(p.x, p.z), p.z}));
    return m;
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    WriteTerrain(tree, Ground(), f, "test%02d.x", 0);
    int n = kTiles * kTiles;
    for (int k = 0; k < 8; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Boulder(k));
    for (int k = 0; k < 3; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Log(k));
    for (int k = 0; k < 3; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Stump(k));
    WritePictures(tree, f, CountryPictures());
}

const char* const kUse = "arena 1 (Arena::LoadForest)";

const AssetModule kModule(
    "arena_forest",
    Rows({{"map/forest/test%02d.x", 0, 62, 0, 0, kNoKey,
           "woodland floor 112 x 112 at heights 2-9 in 7 x 7 tiles (00-48) with a dirt track between the start "
           "lines; 49-56 boulders, 57-59 fallen logs, 60-62 stumps",
           kUse}},
         PictureRows(kFolder, CountryPictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
