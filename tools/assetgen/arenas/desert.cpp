// The desert: rolling dunes of deep sand (the loader marks the ground as slowing), wind-worn rocks,
// the pillars, walls and arch of a ruined temple, an obelisk, and cacti.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

// Builds the desert arena as 99 numbered meshes and the pictures they use. Height is the shared
// base: Ground samples it for the terrain tiles, and the props call it again to find where they
// stand, so changing the dunes moves the props with them. Each prop function returns one mesh in
// world coordinates, and Generate numbers them in a fixed order after the tiles.
const char* const kFolder = "map/desert";
// Its square is the number of the first prop, so another tile count renumbers every prop and
// outdates the range in kModule.
constexpr int kTiles = 8;  // meshes 0-63, then 35 props (64-98)

// Crests run across the direction (0.6, 0.8). The squared sine repeats every 14 * pi, about 44
// units, before the warp bends the lines.
float Height(float x, float z) {
    float warp = 2.2f * FieldNoise(x + 900, z + 900, 40, 121);
    float ridge = std::fabs(std::sin((x * 0.6f + z * 0.8f) / 14 + warp));
    float h = 1.5f + 5.5f * ridge * ridge * FieldNoise(x - 300, z + 100, 45, 122) + 2.5f * FieldNoise(x, z, 20, 123);
    // The temple ground in the middle is flatter.
    float d = std::hypot(x - 5, z + 5);
    // The pull toward 2.5 is 80% at the centre and fades to nothing at distance 28, so no step
    // shows at the rim. A height of 9 becomes 3.8 at the centre and 6.4 at distance 14.
    if (d < 28) h = h + (2.5f - h) * (1 - d / 28) * 0.8f;
    return h;
}

Terrain Ground() {
    Terrain t = SquareTerrain(Height, 104, kTiles, 4, 10);
    t.materials = {Textured("sand.png")};
    return t;
}

// For a rock s is its size in world units; for a cactus it is a factor on a plant 5 high.
struct Spot {
    float x, z, s;
};
// Clear of the two start lines, which run from (-40, -40) and (40, 40) toward -x, +z.
const Spot kRocks[12] = {{-70, 20, 5},  {-20, 60, 4},  {60, -20, 5},  {20, -65, 4}, {-60, -75, 6}, {75, 70, 6},
                         {-85, -20, 4}, {85, 10, 4.5f}, {-10, -40, 3}, {35, 15, 3},  {-45, 45, 3.5f}, {50, -55, 3}};
const Spot kCacti[6] = {{-30, 5, 1}, {12, 30, 1.2f}, {-55, -5, 0.9f}, {66, 40, 1.1f}, {-15, -70, 1}, {30, -30, 1}};

MeshBuilder Rock(int k) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("sandstone.png"));
    Spot s = kRocks[k];
    // Wind-worn mesas: wide, flattened rocks.
    AddRock(m, {s.x, Height(s.x, s.z) + s.s * 0.35f, s.z}, {s.s * 1.4f, s.s * 0.8f, s.s}, 130 + uint32_t(k), mat, 1,
            0.18f, 6);
    return m;
}

// Temple ruins round (5, -5): a ring of ten pillars, some broken off.
MeshBuilder Pillar(int k) {
    // Pillars stand 36 degrees apart on a circle of radius 17. The base is read at the axis only
    // and lowered by 0.5, which keeps the foot in the sand where the ground slopes away.
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("sandstone.png"));
    float a = 2 * kPi * float(k) / 10;
    float x = 5 + 17 * std::cos(a), z = -5 + 17 * std::sin(a);
    float base = Height(x, z) - 0.5f;
    // Pillars 1, 4 and 7 are the broken ones, 4.5, 3.5 and 4.5 high; the others get 9, and only
    // those pass the test for a capital below.
    float h = (k % 3 == 1) ? 3.5f + float(k % 2) : 9.0f;
    Affine at = Affine::Translate({x, base, z});
    AddBlock(m, {-1.3f, 0, -1.3f}, {1.3f, 0.8f, 1.3f}, stone, 3, at);
    m.AddCylinder(0.9f, 0.8f, h, 12, true, stone, at * Affine::Translate({0, 0.8f, 0}));
    if (h > 8) AddSlab(m, {-1.2f, 0.8f + h, -1.2f}, {1.2f, 1.4f + h, 1.2f}, stone, 3, at);
    return m;
}

MeshBuilder Cactus(int k) {
    MeshBuilder m;
    uint32_t green = m.AddMaterial(Textured("cactus.png"));
    Spot s = kCacti[k];
    // The rightmost transform acts first: turn, scale, then move to the spot.
    Affine at = Affine::Translate({s.x, Height(s.x, s.z) - 0.3f, s.z}) * Affine::Scale(s.s) *
                Affine::RotateY(float(k) * 1.1f);
    m.AddCylinder(0.5f, 0.42f, 5, 10, true, green, at);
    for (float side : {-1.0f, 1.0f}) {
        float y = side > 0 ? 2.0f : 2.8f;
        // The beam takes world points and no transform, so its ends go through the frame by hand
        // and its thickness needs the factor s as well. The upright part of the arm gets the frame
        // directly.
        AddBeam(m, at.Point({0, y, 0}), at.Point({side * 1.4f, y, 0}), 0.6f * s.s, green, 2);
        Affine arm = at * Affine::Translate({side * 1.4f, y - 0.2f, 0});
        m.AddCylinder(0.32f, 0.28f, 1.8f, 8, true, green, arm);
    }
    return m;
}

// Broken walls of the temple court.
MeshBuilder Wall(int k) {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("bricks.png"));
    const float xs[4] = {-22, 30, -18, 26}, zs[4] = {-30, 20, 22, -34};
    float yaw = float(k) * 0.8f + 0.3f;
    // One height serves the full 14 units of wall, so the base goes 0.8 down, deeper than for the
    // other props. The three blocks meet at x -1 and 3 and differ in height to give a broken top
    // line.
    float base = Height(xs[k], zs[k]) - 0.8f;
    Affine at = Affine::Translate({xs[k], base, zs[k]}) * Affine::RotateY(yaw);
    AddBlock(m, {-7, 0, -0.8f}, {-1, 4.5f, 0.8f}, stone, 4, at);
    AddBlock(m, {-1, 0, -0.8f}, {3, 2.5f, 0.8f}, stone, 4, at);
    AddBlock(m, {3, 0, -0.8f}, {7, 5.5f, 0.8f}, stone, 4, at);
    return m;
}

// The temple gate: two piers and the lintel across them (the arch spans the way in from the south).
MeshBuilder Arch(int k) {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("sandstone.png"));
    // Piers and lintel are separate meshes, so both calls must arrive at the same base. The
    // lintel's underside at base + 9 then rests exactly on the pier tops.
    float base = Height(5, -24) - 0.5f;
    if (k == 0) {
        AddBlock(m, {-1, base, -25.5f}, {2, base + 9, -22.5f}, stone, 3);
        AddBlock(m, {8, base, -25.5f}, {11, base + 9, -22.5f}, stone, 3);
    } else {
        AddSlab(m, {-2, base + 9, -26}, {12, base + 11, -22}, stone, 3);
    }
    return m;
}

MeshBuilder Obelisk() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("sandstone.png"));
    float base = Height(5, -5) - 0.3f;
    AddBlock(m, {1, base, -9}, {9, base + 1.2f, -1}, stone, 4);
    // Four segments make the round profile a square shaft; it narrows from 1.6 to 1.1 over 12
    // units and closes to a point at 14.
    m.AddLathe({{1.6f, 0, 1, true}, {1.1f, 12, 0.1f, true}, {0, 14, 0}}, 4, stone,
               Affine::Translate({5, base + 1.2f, -5}) * Affine::RotateY(kPi / 4), 1);
    return m;
}

// This list feeds both WritePictures and the rows in kModule, so a new picture needs an entry only
// here. The names must match those given to Textured.
std::vector<Picture> Pictures() {
    return {
        {"sand.png", 256, "golden dune sand with wind ripples",
         [] { return SandTexture(256, Rgba(214, 178, 112), 131); }},
        {"sandstone.png", 128, "weathered yellow sandstone",
         [] { return RockTexture(128, Rgba(196, 160, 104), 132); }},
        {"bricks.png", 128, "sun-dried brick courses",
         [] { return BrickTexture(128, Rgba(180, 136, 92), Rgba(150, 124, 90), 8, 4, 133); }},
        {"cactus.png", 64, "ribbed cactus green",
         [] {
             Image img(64, 64);
             img.Shade([](float x, float) {
                 // Eight whole cosine periods fit the 64 pixels, so the ribs join up where the
                 // picture repeats. rib stays within 0 to 1, which keeps the colour sums inside a
                 // byte.
                 float rib = 0.5f + 0.5f * std::cos(x / 64 * 8 * 2 * kPi);
                 return Rgba(uint8_t(50 + 30 * rib), uint8_t(110 + 40 * rib), uint8_t(50 + 20 * rib));
             });
             return img;
         }},
    };
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    WriteTerrain(tree, Ground(), f, "test%02d.x", 0);
    // n starts at 64, just past the tiles, and runs on through the loops. Their order fixes the
    // file numbers, and each count must match its table or the range of k its function handles.
    int n = kTiles * kTiles;
    for (int k = 0; k < 12; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Rock(k));
    for (int k = 0; k < 10; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Pillar(k));
    for (int k = 0; k < 6; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Cactus(k));
    for (int k = 0; k < 4; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Wall(k));
    for (int k = 0; k < 2; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Arch(k));
    tree.Mesh(NumberedPath(f, "test%02d.x", n++), Obelisk());
    WritePictures(tree, f, Pictures());
}

const char* const kUse = "arena 7 (Arena::LoadDesert)";

const AssetModule kModule(
    "arena_desert",
    Rows({{"map/desert/test%02d.x", 0, 98, 0, 0, kNoKey,
           "dunes 208 x 208 at heights 1.5-9 in 8 x 8 tiles (00-63); 64-75 sandstone rocks, 76-85 the ring of "
           "temple pillars round (5, -5), 86-91 cacti, 92-95 broken walls, 96-97 the temple gate, 98 an obelisk",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
