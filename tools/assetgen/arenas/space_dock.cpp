// The space dock: an open hangar deck in space (no sky; the loader clears to black) with two loading
// piers where the teams start, a docked cruiser in its cradle, a gantry crane, cargo, fuel tanks,
// the ribs of the hangar frame, light masts and a control tower.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/spacedoc";
constexpr float kDeck = 52;       // the deck reaches past the playing area (48)
constexpr float kPierTop = 6;     // the piers under the start lines
constexpr float kPierX0 = 37, kPierX1 = 51;

std::string Name(int i) { return NumberedPath(kFolder, "spacedoc%02d.x", i); }

// Deck quarter k (x, z halves), subdivided so light and culling work per piece.
MeshBuilder DeckQuarter(int k) {
    MeshBuilder m;
    uint32_t plate = m.AddMaterial(Textured("deck.png"));
    uint32_t edge = m.AddMaterial(Textured("hazard.png"));
    float x0 = (k & 1) ? 0 : -kDeck, z0 = (k & 2) ? 0 : -kDeck;
    const int n = 4;
    const float c = kDeck / n;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            float ax = x0 + c * float(a), az = z0 + c * float(b);
            AddSlab(m, {ax, -1, az}, {ax + c, 0, az + c}, plate, 8);
        }
    // A hazard strip along the outer rim.
    float ex = (k & 1) ? kDeck - 1.5f : -kDeck, ez = (k & 2) ? kDeck - 1.5f : -kDeck;
    AddSlab(m, {x0, 0, ez}, {x0 + kDeck, 0.05f, ez + 1.5f}, edge, 3);
    AddSlab(m, {ex, 0, z0}, {ex + 1.5f, 0.05f, z0 + kDeck}, edge, 3);
    return m;
}

// A loading pier with a ramp down to the deck toward the centre line.
MeshBuilder Pier(int side) {
    MeshBuilder m;
    uint32_t plate = m.AddMaterial(Textured("deck.png"));
    uint32_t wall = m.AddMaterial(Textured("hull.png"));
    uint32_t edge = m.AddMaterial(Textured("hazard.png"));
    float s = side ? -1.0f : 1.0f;  // red (side 0) east at negative z, blue west at positive z
    float x0 = s > 0 ? kPierX0 : -kPierX1, x1 = s > 0 ? kPierX1 : -kPierX0;
    float z0 = s > 0 ? -44 : 2, z1 = s > 0 ? -2 : 44;
    AddBlock(m, {x0, 0, z0}, {x1, kPierTop - 0.3f, z1}, wall, 6);
    AddSlab(m, {x0, kPierTop - 0.3f, z0}, {x1, kPierTop, z1}, plate, 8);
    // Ramp: from the pier's inner edge down to the deck.
    float inner = s > 0 ? kPierX0 : -kPierX0, foot = inner - s * 14;
    float rz0 = s > 0 ? -30 : 22, rz1 = rz0 + 8;
    Vec3 a{inner, kPierTop, rz0}, b{inner, kPierTop, rz1}, c{foot, 0.02f, rz1}, d{foot, 0.02f, rz0};
    AddFacingQuad(m, a, b, c, d, {-s * 0.4f, 1, 0}, edge, 2, 3);
    // The ramp's side walls.
    AddFacingQuad(m, a, d, {foot, 0.02f, rz0}, {inner, 0.02f, rz0}, {0, 0, -1}, wall);
    AddFacingQuad(m, b, {inner, 0.02f, rz1}, c, c, {0, 0, 1}, wall);
    return m;
}

// The cruiser docked along z in the middle of the deck.
const Affine kShip = Affine::Translate({0, 7, 0});

MeshBuilder Hull() {
    MeshBuilder m;
    uint32_t hull = m.AddMaterial(Textured("hull.png"));
    // A long lathe body along z: profile turned about y, then laid down.
    Affine lie = kShip * Affine::RotateX(kPi / 2);
    m.AddLathe({{0, -26, 1}, {3.5f, -24, 0.9f}, {5.5f, -16, 0.7f}, {6, -4, 0.5f}, {5.5f, 12, 0.3f}, {3.2f, 22, 0.1f},
                {0, 28, 0}},
               12, hull, lie, 3);
    // Wings and fins.
    m.AddExtrusion({{5, -0.4f}, {15, -0.4f}, {13, 0.4f}, {5, 0.4f}}, -14, 2, hull, kShip);
    m.AddExtrusion({{-5, -0.4f}, {-5, 0.4f}, {-13, 0.4f}, {-15, -0.4f}}, -14, 2, hull, kShip);
    m.AddExtrusion({{-0.4f, 5}, {0.4f, 5}, {0.4f, 11}, {-0.4f, 12}}, -18, -8, hull, kShip);
    return m;
}

MeshBuilder Cradle() {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("girder.png"));
    for (float z : {-16.0f, -4.0f, 8.0f, 18.0f})
        for (float s : {-1.0f, 1.0f}) {
            AddBlock(m, {s * 5 - 1, 0, z - 1}, {s * 5 + 1, 3.5f, z + 1}, steel, 3);
            AddBeam(m, {s * 5, 3.5f, z}, {s * 3, 2.6f + 7 - 6, z}, 0.8f, steel, 3);
        }
    AddBlock(m, {-7, 0, -20}, {7, 0.6f, 22}, steel, 4);
    return m;
}

// A gantry crane straddling the ship: two A-frame legs and the bridge girder with its trolley.
MeshBuilder Gantry() {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("girder.png"));
    uint32_t yellow = m.AddMaterial(Textured("hazard.png"));
    const float z = 2, h = 24;
    for (float x : {-16.0f, 16.0f}) {
        AddBeam(m, {x, 0, z - 4}, {x, h, z}, 1.2f, steel, 3);
        AddBeam(m, {x, 0, z + 4}, {x, h, z}, 1.2f, steel, 3);
        AddBeam(m, {x, 6, z - 3}, {x, 6, z + 3}, 0.6f, steel, 3);
    }
    AddSlab(m, {-17, h, z - 1.2f}, {17, h + 2, z + 1.2f}, steel, 3);
    AddBlock(m, {-3, h + 2, z - 1.8f}, {3, h + 4, z + 1.8f}, yellow, 3);
    AddBeam(m, {0, h, z}, {0, 14, z}, 0.2f, steel, 3);
    return m;
}

struct Stack {
    float x, z;
    int levels;
};
const Stack kStacks[4] = {{-30, -30, 2}, {28, 18, 3}, {-24, 12, 1}, {20, -40, 2}};

MeshBuilder Containers(int k) {
    MeshBuilder m;
    const char* tex[3] = {"crate_red.png", "crate_blue.png", "crate_grey.png"};
    uint32_t mats[3];
    for (int i = 0; i < 3; ++i) mats[i] = m.AddMaterial(Textured(tex[i]));
    Stack s = kStacks[k];
    for (int level = 0; level < s.levels; ++level)
        for (int i = 0; i < 2; ++i) {
            float y = float(level) * 2.6f, x = s.x + (float(i) - 0.5f) * 2.7f + (level % 2) * 0.5f;
            AddSlab(m, {x - 1.25f, y, s.z - 3}, {x + 1.25f, y + 2.6f, s.z + 3}, mats[(k + level + i) % 3], 2.6f);
        }
    return m;
}

MeshBuilder FuelTanks(int k) {
    MeshBuilder m;
    uint32_t tank = m.AddMaterial(Textured("tank.png"));
    uint32_t steel = m.AddMaterial(Textured("girder.png"));
    float x = k ? -30 : 30, z = k ? -6 : 4;
    for (int i = 0; i < 3; ++i) {
        float tz = z + float(i) * 5;
        Affine at = Affine::Translate({x, 2.2f, tz}) * Affine::RotateZ(kPi / 2) * Affine::Translate({0, -5, 0});
        m.AddLathe({{0, 0, 1}, {1.6f, 0.6f, 0.9f}, {2, 1.6f, 0.8f, true}, {2, 8.4f, 0.2f, true}, {1.6f, 9.4f, 0.1f},
                    {0, 10, 0}},
                   10, tank, at, 2);
        AddBlock(m, {x - 4, 0, tz - 0.5f}, {x - 3, 0.6f, tz + 0.5f}, steel, 2);
        AddBlock(m, {x + 3, 0, tz - 0.5f}, {x + 4, 0.6f, tz + 0.5f}, steel, 2);
    }
    return m;
}

// One rib of the hangar frame: an arch of girders over the deck along x at the given z.
MeshBuilder Rib(float z) {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("girder.png"));
    const int n = 10;
    Vec3 prev;
    for (int i = 0; i <= n; ++i) {
        float a = kPi * float(i) / n;
        Vec3 p{-50 * std::cos(a), 2 + 38 * std::sin(a), z};
        if (i) AddBeam(m, prev, p, 1.4f, steel, 3);
        prev = p;
    }
    return m;
}

MeshBuilder LightMasts() {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("girder.png"));
    uint32_t lamp = m.AddMaterial(Glowing("lamp.png", 1, 1, 0.9f));
    const Vec3 spots[4] = {{-44, 0, -46}, {44, 0, 46}, {-12, 0, 44}, {12, 0, -44}};
    for (const Vec3& p : spots) {
        AddBeam(m, p, p + Vec3{0, 16, 0}, 0.6f, steel, 3);
        AddSlab(m, p + Vec3{-1.5f, 16, -0.6f}, p + Vec3{1.5f, 17, 0.6f}, lamp, 2);
    }
    return m;
}

MeshBuilder ControlTower() {
    MeshBuilder m;
    uint32_t wall = m.AddMaterial(Textured("hull.png"));
    uint32_t glass = m.AddMaterial(Glowing("window.png", 0.6f, 0.8f, 1));
    AddBlock(m, {-6, 0, 38}, {2, 10, 46}, wall, 5);
    AddBlock(m, {-7, 10, 37}, {3, 13, 47}, glass, 5);
    AddSlab(m, {-7.5f, 13, 36.5f}, {3.5f, 14, 47.5f}, wall, 5);
    return m;
}

std::vector<Picture> Pictures() {
    return {
        {"deck.png", 256, "grey deck plates with seams and rivets",
         [] { return PlateTexture(256, Rgba(112, 116, 124), 4, 401); }},
        {"hazard.png", 64, "yellow and black hazard stripes",
         [] { return StripeTexture(64, Rgba(30, 30, 30), Rgba(230, 190, 30), 4); }},
        {"hull.png", 256, "white hull plating",
         [] { return PlateTexture(256, Rgba(196, 200, 206), 3, 402); }},
        {"girder.png", 64, "dark blue-grey painted steel",
         [] { return PlateTexture(64, Rgba(70, 82, 100), 1, 403); }},
        {"crate_red.png", 64, "red ribbed cargo container",
         [] { return StripeTexture(64, Rgba(170, 50, 40), Rgba(140, 40, 32), 16); }},
        {"crate_blue.png", 64, "blue ribbed cargo container",
         [] { return StripeTexture(64, Rgba(40, 80, 160), Rgba(30, 62, 130), 16); }},
        {"crate_grey.png", 64, "grey ribbed cargo container",
         [] { return StripeTexture(64, Rgba(140, 140, 136), Rgba(112, 112, 108), 16); }},
        {"tank.png", 64, "orange fuel tank", [] { return PlateTexture(64, Rgba(210, 120, 40), 2, 404); }},
        {"lamp.png", 32, "floodlight glow",
         [] { return NoiseTexture(32, Rgba(240, 240, 220), Rgba(255, 255, 250), 2, 2, 405); }},
        {"window.png", 64, "lit control-room windows",
         [] {
             Image img(64, 64, Rgba(40, 50, 70));
             for (int x = 2; x < 64; x += 16) img.FillRect(x, 8, x + 12, 56, Rgba(120, 180, 230));
             return img;
         }},
    };
}

void Generate(AssetTree& tree) {
    int n = 0;
    for (int k = 0; k < 4; ++k) tree.Mesh(Name(n++), DeckQuarter(k));
    for (int side = 0; side < 2; ++side) tree.Mesh(Name(n++), Pier(side));
    tree.Mesh(Name(n++), Hull());
    tree.Mesh(Name(n++), Cradle());
    tree.Mesh(Name(n++), Gantry());
    for (int k = 0; k < 4; ++k) tree.Mesh(Name(n++), Containers(k));
    for (int k = 0; k < 2; ++k) tree.Mesh(Name(n++), FuelTanks(k));
    tree.Mesh(Name(n++), Rib(-36));
    tree.Mesh(Name(n++), Rib(36));
    tree.Mesh(Name(n++), LightMasts());
    tree.Mesh(Name(n++), ControlTower());
    WritePictures(tree, kFolder, Pictures());
}

const char* const kUse = "arena 2 (Arena::LoadSpaceDock)";

const AssetModule kModule(
    "arena_spacedoc",
    Rows({{"map/spacedoc/spacedoc%02d.x", 0, 18, 0, 0, kNoKey,
           "hangar deck 104 x 104 at y 0 (00-03); 04-05 the red (east, z < 0) and blue (west, z > 0) loading "
           "piers, 6 high, with ramps; 06 the docked cruiser, 07 its cradle, 08 a gantry crane; 09-12 container "
           "stacks, 13-14 fuel tanks, 15-16 hangar ribs, 17 light masts, 18 the control tower",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
