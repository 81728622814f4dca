// The city ("bill"): sixteen pieces of street ground with a grid of roads, the translucent overlay
// of the buildings' shadows, and 49 buildings placed by the game's own placement table (local
// meshes, turned by the loader so that their local +z faces west).
#include <algorithm>
#include <cmath>
#include <set>

#include "game/arena_layout.h"
#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/bill";
constexpr float kGroundHalf = 52;  // beyond the playing area, so every start lands on street
constexpr int kFirstBuilding = 17, kTower = 49;

float StreetHalf() { return kCityStreetWidth / 2; }

// The street whose band holds v, or nothing.
const float* StreetAt(float v) {
    for (const float& s : kCityStreets)
        if (std::fabs(v - s) < StreetHalf()) return &s;
    return nullptr;
}

// Half extent of a lot along one axis by its grid index 0-6: the outer lots lie in narrow blocks,
// the next ones in wider blocks, the middle three share the central square.
float LotHalf(int index) {
    if (index == 0 || index == 6) return 3.1f;
    if (index == 1 || index == 5) return 4.0f;
    return 2.8f;
}

struct Building {
    Vec3 position;
    float halfX, halfZ;  // world extents
    float height;
    int style;
};

Building BuildingOf(int instance) {
    int k = instance - kFirstBuilding, column = k / 7, row = k % 7;
    const ArenaLayoutPoint& p = kCityPlacements[instance];
    Building b;
    b.position = {p.x, p.y, p.z};
    b.halfX = LotHalf(column);
    b.halfZ = LotHalf(row);
    Random rng(300 + uint32_t(instance));
    b.height = rng.Range(7, 22);
    b.style = int(rng.Next() % 4);
    // Low roofs under the two start lines (north-east and south-west corners), where robots drop in.
    bool underStart = (column <= 1 && row <= 1) || (column >= 5 && row >= 5);
    if (underStart) b.height = std::min(b.height, 11.0f);
    if (instance == kTower) {
        b.halfX = b.halfZ = 3.3f;
        b.height = 26;
        b.style = 4;
    }
    return b;
}

const char* const kFacades[5] = {"office.png", "brick.png", "concrete.png", "glass.png", "tower.png"};

// The building in its own frame: the loader turns local x to world z and local z to world -x.
MeshBuilder BuildingMesh(int instance) {
    Building b = BuildingOf(instance);
    MeshBuilder m;
    uint32_t facade = m.AddMaterial(Textured(kFacades[b.style]));
    uint32_t roof = m.AddMaterial(Textured("roof.png"));
    uint32_t metal = m.AddMaterial(Textured("metal.png"));
    const float hx = b.halfZ, hz = b.halfX;  // local extents
    AddBlock(m, {-hx, 0, -hz}, {hx, b.height, hz}, facade, 3);
    // Roof slab with a parapet.
    AddSlab(m, {-hx + 0.1f, b.height, -hz + 0.1f}, {hx - 0.1f, b.height + 0.15f, hz - 0.1f}, roof, 4);
    for (int side = 0; side < 4; ++side) {
        float t = 0.3f;
        Vec3 lo = side == 0 ? Vec3{-hx, b.height, -hz} : side == 1 ? Vec3{-hx, b.height, hz - t}
                : side == 2 ? Vec3{-hx, b.height, -hz} : Vec3{hx - t, b.height, -hz};
        Vec3 hi = side == 0 ? Vec3{hx, b.height + 0.8f, -hz + t} : side == 1 ? Vec3{hx, b.height + 0.8f, hz}
                : side == 2 ? Vec3{-hx + t, b.height + 0.8f, hz} : Vec3{hx, b.height + 0.8f, hz};
        AddSlab(m, lo, hi, facade, 3);
    }
    float top = b.height;
    if (b.height > 15 || instance == kTower) {
        float sh = instance == kTower ? 8.0f : 4.0f;
        AddBlock(m, {-hx * 0.6f, b.height, -hz * 0.6f}, {hx * 0.6f, b.height + sh, hz * 0.6f}, facade, 3);
        top = b.height + sh;
        AddSlab(m, {-hx * 0.6f, top, -hz * 0.6f}, {hx * 0.6f, top + 0.15f, hz * 0.6f}, roof, 4);
    }
    if (instance == kTower) {
        AddBeam(m, {0, top, 0}, {0, top + 9, 0}, 0.35f, metal, 2);
    } else if (instance % 3 == 0) {
        // A water tank on legs.
        float x = hx * 0.4f, z = -hz * 0.3f;
        for (float dx : {-0.7f, 0.7f})
            for (float dz : {-0.7f, 0.7f}) AddBeam(m, {x + dx, top, z + dz}, {x + dx, top + 1.5f, z + dz}, 0.15f, metal);
        m.AddCylinder(1.0f, 1.0f, 1.8f, 10, true, metal, Affine::Translate({x, top + 1.5f, z}));
    } else if (instance % 3 == 1) {
        AddBlock(m, {-1, top, -1}, {1, top + 1.2f, 1.4f}, metal, 2);  // a stair house
    }
    // A dark doorway on the street side (local +z).
    uint32_t door = m.AddMaterial(Textured("door.png"));
    AddFacingQuad(m, {-0.9f, 2.4f, hz + 0.02f}, {0.9f, 2.4f, hz + 0.02f}, {0.9f, 0, hz + 0.02f},
                  {-0.9f, 0, hz + 0.02f}, {0, 0, 1}, door);
    return m;
}

// Street ground piece k (4 x 4 pieces of 26 x 26, row-major from -x, -z), split at every kerb.
MeshBuilder GroundPiece(int k) {
    MeshBuilder m;
    uint32_t lot = m.AddMaterial(Textured("pavement.png"));
    uint32_t road = m.AddMaterial(Textured("road.png"));
    uint32_t cross = m.AddMaterial(Textured("asphalt.png"));
    const float size = 2 * kGroundHalf / 4;
    const float x0 = -kGroundHalf + size * float(k % 4), z0 = -kGroundHalf + size * float(k / 4);
    std::set<float> breaks;
    for (float s : kCityStreets) breaks.insert({s - StreetHalf(), s + StreetHalf()});
    auto cuts = [&](float lo) {
        std::vector<float> c = {lo};
        for (float b : breaks)
            if (b > lo && b < lo + size) c.push_back(b);
        c.push_back(lo + size);
        // No piece longer than 6.5, so fog and light vary smoothly.
        std::vector<float> fine;
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            int n = int(std::ceil((c[i + 1] - c[i]) / 6.5f));
            for (int j = 0; j < n; ++j) fine.push_back(c[i] + (c[i + 1] - c[i]) * float(j) / float(n));
        }
        fine.push_back(lo + size);
        return fine;
    };
    std::vector<float> xs = cuts(x0), zs = cuts(z0);
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            float ax = xs[i], bx = xs[i + 1], az = zs[j], bz = zs[j + 1];
            const float* sx = StreetAt((ax + bx) / 2);  // a street running along z
            const float* sz = StreetAt((az + bz) / 2);  // a street running along x
            Vec3 p[4] = {{ax, 0, bz}, {bx, 0, bz}, {bx, 0, az}, {ax, 0, az}};
            uint32_t mat = lot;
            Vec2 uv[4];
            for (int q = 0; q < 4; ++q) uv[q] = {p[q].x / 4, p[q].z / 4};
            if (sx && sz) {
                mat = cross;
                for (int q = 0; q < 4; ++q) uv[q] = {p[q].x / 6, p[q].z / 6};
            } else if (sz) {
                mat = road;
                for (int q = 0; q < 4; ++q) uv[q] = {p[q].x / 6, (p[q].z - (*sz - StreetHalf())) / kCityStreetWidth};
            } else if (sx) {
                mat = road;
                for (int q = 0; q < 4; ++q) uv[q] = {p[q].z / 6, (p[q].x - (*sx - StreetHalf())) / kCityStreetWidth};
            }
            uint32_t idx[4];
            for (int q = 0; q < 4; ++q) idx[q] = m.AddVertex(p[q], {0, 1, 0}, uv[q]);
            m.AddTriangleFacing(idx[0], idx[1], idx[2], {0, 1, 0}, mat);
            m.AddTriangleFacing(idx[0], idx[2], idx[3], {0, 1, 0}, mat);
        }
    return m;
}

// The buildings' shadows with the light falling from the north-up (direction (0, -1, -1)): each
// reaches south from the building's south face as far as the building is tall.
MeshBuilder ShadowOverlay() {
    MeshBuilder m;
    // Half transparent in its own material: the arena draws the overlay blended, as the mesh says.
    MeshMaterial dark = Textured("shadow00.png", 0.12f, 0.12f, 0.16f);
    dark.diffuse.a = 0.5f;
    uint32_t mat = m.AddMaterial(dark);
    for (int i = kFirstBuilding; i < 66; ++i) {
        Building b = BuildingOf(i);
        float x0 = b.position.x - b.halfX, x1 = b.position.x + b.halfX;
        float zTop = b.position.z - b.halfZ, zEnd = std::max(-kGroundHalf, zTop - b.height);
        if (zEnd >= zTop) continue;
        const float y = 0.005f;
        AddFacingQuad(m, {x0, y, zTop}, {x1, y, zTop}, {x1, y, zEnd}, {x0, y, zEnd}, {0, 1, 0}, mat, 1, 1);
    }
    return m;
}

Image Facade(Rgba wall, Rgba window, Rgba frame, int columns, int rows, uint32_t seed) {
    Image img = NoiseTexture(128, ScaleColour(wall, 0.9f), wall, 4, 2, seed);
    float cw = 128.0f / float(columns), ch = 128.0f / float(rows);
    Random rng(seed);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            float x0 = float(c) * cw + cw * 0.18f, x1 = float(c + 1) * cw - cw * 0.18f;
            float y0 = float(r) * ch + ch * 0.22f, y1 = float(r + 1) * ch - ch * 0.15f;
            Rgba w = rng.Unit() < 0.25f ? Mix(window, Rgba(255, 236, 170), 0.6f) : window;
            img.FillRect(int(x0) - 1, int(y0) - 1, int(x1) + 1, int(y1) + 1, frame);
            img.VerticalGradient(int(x0), int(y0), int(x1), int(y1), Mix(w, Rgba(255, 255, 255), 0.3f), w);
        }
    return img;
}

std::vector<Picture> Pictures() {
    return {
        {"office.png", 128, "office facade: blue windows in a light frame",
         [] { return Facade(Rgba(196, 196, 188), Rgba(70, 100, 140), Rgba(120, 120, 120), 2, 2, 311); }},
        {"brick.png", 128, "red brick facade with sash windows",
         [] {
             Image img = BrickTexture(128, Rgba(150, 70, 50), Rgba(170, 160, 150), 16, 6, 312);
             Image win = Facade(Rgba(150, 70, 50), Rgba(50, 60, 80), Rgba(220, 215, 200), 2, 2, 313);
             for (int y = 0; y < 128; ++y)
                 for (int x = 0; x < 128; ++x)
                     if (win.At(x, y).b > 70 || win.At(x, y).r > 200) img.At(x, y) = win.At(x, y);
             return img;
         }},
        {"concrete.png", 128, "grey concrete facade with ribbon windows",
         [] { return Facade(Rgba(160, 158, 150), Rgba(40, 52, 64), Rgba(90, 90, 90), 1, 2, 314); }},
        {"glass.png", 128, "green glass curtain wall",
         [] { return Facade(Rgba(70, 110, 100), Rgba(90, 150, 150), Rgba(50, 60, 60), 4, 4, 315); }},
        {"tower.png", 128, "dark blue glass of the tower",
         [] { return Facade(Rgba(40, 50, 80), Rgba(80, 120, 190), Rgba(30, 34, 50), 4, 3, 316); }},
        {"roof.png", 64, "gravel roof", [] { return NoiseTexture(64, Rgba(90, 90, 88), Rgba(140, 138, 132), 4, 3, 317); }},
        {"metal.png", 64, "galvanised metal", [] { return PlateTexture(64, Rgba(150, 154, 158), 1, 318); }},
        {"door.png", 32, "dark entrance door",
         [] {
             Image img(32, 32, Rgba(40, 34, 30));
             img.FillRect(3, 3, 29, 32, Rgba(70, 90, 110));
             img.FillRect(15, 3, 17, 32, Rgba(40, 34, 30));
             return img;
         }},
        {"pavement.png", 128, "square paving slabs of the pavements and lots",
         [] { return PlateTexture(128, Rgba(170, 166, 156), 4, 319); }},
        {"road.png", 128, "asphalt lane with kerb lines and a dashed centre line along u",
         [] {
             Image img = NoiseTexture(128, Rgba(50, 50, 54), Rgba(78, 78, 82), 8, 3, 320);
             img.FillRect(0, 4, 128, 7, Rgba(220, 220, 215));
             img.FillRect(0, 121, 128, 124, Rgba(220, 220, 215));
             img.FillRect(8, 62, 56, 66, Rgba(235, 205, 80));
             img.FillRect(72, 62, 120, 66, Rgba(235, 205, 80));
             return img;
         }},
        {"asphalt.png", 128, "plain asphalt of the crossings",
         [] { return NoiseTexture(128, Rgba(50, 50, 54), Rgba(78, 78, 82), 8, 3, 321); }},
    };
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    for (int k = 0; k < 16; ++k) tree.Mesh(NumberedPath(f, "base00-%02d.x", k + 1), GroundPiece(k));
    tree.Mesh(f + "/shadow00.X", ShadowOverlay());
    for (int i = kFirstBuilding; i < 66; ++i) tree.Mesh(NumberedPath(f, "c%02d.x", i - kFirstBuilding + 1), BuildingMesh(i));
    WritePictures(tree, f, Pictures());
    tree.Png(f + "/shadow00.png", Image(32, 32, Rgba(40, 40, 52)));
}

const char* const kUse = "arena 10 (Arena::LoadBuildings)";

const AssetModule kModule(
    "arena_bill",
    Rows({{"map/bill/base00-%02d.x", 1, 16, 0, 0, kNoKey,
           "city ground 104 x 104 in 4 x 4 pieces of 26: paving and a grid of streets along x and z = -36, -19, "
           "19, 36",
           kUse},
          {"map/bill/shadow00.X", 0, 0, 0, 0, kNoKey,
           "the buildings' shadows on the street, drawn translucent just above the ground", kUse},
          {"map/bill/shadow00.png", 0, 0, 32, 32, kKeyWhite, "flat shadow colour (no white, nothing keyed out)",
           kUse},
          {"map/bill/c%02d.x", 1, 49, 0, 0, kNoKey,
           "49 buildings (local, ground at y 0), office, brick, concrete and glass blocks 7-22 high with roof "
           "tanks and stair houses; c33 the 34-high tower of the central square",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
