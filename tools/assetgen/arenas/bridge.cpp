// The bridge: a broad river running north-south through a gorge at x = 0, spanned at z = 0 by a
// suspension bridge. Meshes 0-75 are the ground the loader plants its trees on (banks, river bed,
// boulders and the bridge's stone abutments); 76-89 are the bridge itself, which trees never see.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/bridge";
constexpr int kTiles = 8;          // meshes 0-63
constexpr float kDeckTop = 6;      // bridge deck, level with the abutments
constexpr float kDeckHalfW = 4;    // half width of the deck (along z)
constexpr float kTowerX = 22;      // the two towers stand on piers in the river
constexpr float kTowerTop = 30;
constexpr float kAnchorX = 44;     // the cables come down to the abutments

float Height(float x, float z) {
    float land = 4.0f + 4.5f * FieldNoise(x + 700, z + 700, 30, 91);
    return RiverProfile(std::fabs(x + 3 * std::sin(z / 37)), 18, 30, 16, -7.0f, 1.5f, 4.0f, land);
}

Terrain Ground() {
    Terrain t = SquareTerrain(Height, 104, kTiles, 5, 8);
    t.materials = {Textured("grass.png"), Textured("rock.png"), Textured("pebbles.png"), Textured("sand.png")};
    t.material = [](const Vec3& c, const Vec3& n) -> uint32_t {
        if (c.y < -3) return 2;
        if (n.y < 0.8f) return 1;
        if (c.y < 3.5f) return 3;
        return 0;
    };
    return t;
}

struct Stone {
    float x, z, r;
};
const Stone kBoulders[8] = {{36, 40, 2.4f}, {-38, -44, 2.8f}, {52, -30, 2.0f}, {-56, 12, 2.2f},
                            {10, 55, 2.0f}, {-8, -62, 2.6f}, {70, 70, 3.0f}, {-70, -70, 3.0f}};

MeshBuilder Boulder(int k) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("rock.png"));
    Stone s = kBoulders[k];
    AddRock(m, {s.x, Height(s.x, s.z) + s.r * 0.4f, s.z}, {s.r * 1.3f, s.r, s.r * 1.1f}, 100 + uint32_t(k), mat, 1,
            0.2f);
    return m;
}

// Stone abutment blocks carrying the bridge ends, from the river bank up to the deck.
MeshBuilder Abutment(int side, int part) {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    float s = side ? 1.0f : -1.0f;
    float x0 = part ? 40 : 30, x1 = part ? 50 : 40;
    float lo = -6;
    AddBlock(m, {std::min(s * x0, s * x1), lo, -kDeckHalfW - 1.5f}, {std::max(s * x0, s * x1), kDeckTop,
                                                                     kDeckHalfW + 1.5f},
             stone, 4);
    return m;
}

// Deck segment k of four between the abutments (x from -30 to 30).
MeshBuilder Deck(int k) {
    MeshBuilder m;
    uint32_t road = m.AddMaterial(Textured("deck.png"));
    uint32_t steel = m.AddMaterial(Textured("steel.png"));
    float x0 = -30 + 15 * float(k), x1 = x0 + 15;
    AddSlab(m, {x0, kDeckTop - 1.2f, -kDeckHalfW}, {x1, kDeckTop, kDeckHalfW}, road, 8);
    // Girders under the deck.
    for (float z : {-kDeckHalfW + 0.5f, kDeckHalfW - 0.5f})
        AddSlab(m, {x0, kDeckTop - 2.4f, z - 0.4f}, {x1, kDeckTop - 1.2f, z + 0.4f}, steel, 4);
    return m;
}

// Tower on pier side: two legs, cross beams and a saddle at the top.
MeshBuilder Tower(int side) {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("steel.png"));
    float x = side ? kTowerX : -kTowerX;
    for (float z : {-kDeckHalfW - 1.0f, kDeckHalfW + 1.0f})
        AddBlock(m, {x - 1, 1, z - 0.8f}, {x + 1, kTowerTop, z + 0.8f}, steel, 4);
    for (float y : {kDeckTop + 6, kDeckTop + 15, kTowerTop - 1.5f})
        AddSlab(m, {x - 0.7f, y, -kDeckHalfW - 0.2f}, {x + 0.7f, y + 1.2f, kDeckHalfW + 0.2f}, steel, 4);
    return m;
}

MeshBuilder Pier(int side) {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    float x = side ? kTowerX : -kTowerX;
    AddBlock(m, {x - 2.2f, -7, -kDeckHalfW - 2.2f}, {x + 2.2f, 1, kDeckHalfW + 2.2f}, stone, 4);
    return m;
}

// Height of the main cable above x: from the anchors up to the tower tops, sagging between them.
float CableY(float x) {
    float a = std::fabs(x);
    if (a >= kTowerX) return kDeckTop + 1 + (kTowerTop - kDeckTop - 1) * (kAnchorX - a) / (kAnchorX - kTowerX);
    float t = a / kTowerX;
    return kDeckTop + 3 + (kTowerTop - kDeckTop - 3) * t * t;
}

MeshBuilder Cable(int side) {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("cable.png"));
    float z = side ? kDeckHalfW + 1.0f : -kDeckHalfW - 1.0f;
    const int n = 22;
    for (int i = 0; i < n; ++i) {
        float xa = -kAnchorX + 2 * kAnchorX * float(i) / n, xb = -kAnchorX + 2 * kAnchorX * float(i + 1) / n;
        AddBeam(m, {xa, CableY(xa), z}, {xb, CableY(xb), z}, 0.45f, steel, 4);
    }
    return m;
}

MeshBuilder Hangers(int side) {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("cable.png"));
    float z = side ? kDeckHalfW + 1.0f : -kDeckHalfW - 1.0f;
    for (float x = -kAnchorX + 4; x < kAnchorX - 2; x += 4) {
        if (std::fabs(std::fabs(x) - kTowerX) < 1.5f) continue;
        AddBeam(m, {x, kDeckTop, z}, {x, CableY(x), z}, 0.15f, steel, 4);
    }
    return m;
}

MeshBuilder Railing(int side) {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("steel.png"));
    float z = side ? kDeckHalfW - 0.2f : -kDeckHalfW + 0.2f;
    AddSlab(m, {-50, kDeckTop + 1.0f, z - 0.12f}, {50, kDeckTop + 1.25f, z + 0.12f}, steel, 4);
    for (float x = -48; x <= 48; x += 4) AddSlab(m, {x - 0.1f, kDeckTop, z - 0.1f}, {x + 0.1f, kDeckTop + 1.0f, z + 0.1f},
                                                 steel, 4);
    return m;
}

std::vector<Picture> Pictures() {
    std::vector<Picture> p = CountryPictures();
    p.push_back({"stone.png", 128, "dressed stone blocks of the abutments and piers",
                 [] { return BrickTexture(128, Rgba(150, 140, 124), Rgba(90, 84, 74), 4, 2, 111); }});
    p.push_back({"deck.png", 128, "asphalt road deck with a centre line",
                 [] {
                     Image img = NoiseTexture(128, Rgba(52, 52, 56), Rgba(84, 84, 88), 8, 3, 112);
                     img.FillRect(0, 62, 48, 66, Rgba(230, 210, 120));
                     img.FillRect(80, 62, 128, 66, Rgba(230, 210, 120));
                     return img;
                 }});
    p.push_back({"steel.png", 128, "red-painted bridge steel",
                 [] { return PlateTexture(128, Rgba(170, 52, 40), 2, 113); }});
    p.push_back({"cable.png", 32, "grey cable strands",
                 [] { return NoiseTexture(32, Rgba(80, 84, 90), Rgba(150, 154, 160), 2, 2, 114); }});
    return p;
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    WriteTerrain(tree, Ground(), f, "test%02d.x", 0);
    int n = kTiles * kTiles;
    for (int k = 0; k < 8; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Boulder(k));
    for (int side = 0; side < 2; ++side)
        for (int part = 0; part < 2; ++part) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Abutment(side, part));
    // n == 76: the bridge, which the tree rays never see.
    for (int k = 0; k < 4; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Deck(k));
    for (int side = 0; side < 2; ++side) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Tower(side));
    for (int side = 0; side < 2; ++side) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Pier(side));
    for (int side = 0; side < 2; ++side) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Cable(side));
    for (int side = 0; side < 2; ++side) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Hangers(side));
    for (int side = 0; side < 2; ++side) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Railing(side));
    WritePictures(tree, f, Pictures());
}

const char* const kUse = "arena 6 (Arena::LoadBridge)";

const AssetModule kModule(
    "arena_bridge",
    Rows({{"map/bridge/test%02d.x", 0, 89, 0, 0, kNoKey,
           "river gorge 208 x 208 in 8 x 8 tiles (00-63), the river north-south through x = 0 with its bed 7 "
           "below the water; 64-71 boulders; 72-75 stone abutments (the ground the trees see ends here); "
           "76-79 deck, 80-81 towers, 82-83 piers, 84-85 main cables, 86-87 hangers and 88-89 railings of a "
           "suspension bridge across at z = 0 with its deck at y 6",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
