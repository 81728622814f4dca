// The ocean floor: a sandy sea bed 6 to 14 units below the water surface with rock pillars rising out
// of the sea, rock arches, a sunken sailing ship, giant clams and kelp. The robots start above the
// water and sink to the bottom.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

// Builds the ocean arena's meshes and pictures, with the water surface taken as y = 0. Height
// gives the sea bed, and both the terrain tiles and the props sample it, so props follow a change
// of the bed. The prop builders place their parts in world space, taking position and size from
// the Spot tables. Generate numbers the files in one run, tiles before props, and kModule
// describes that same numbering.
const char* const kFolder = "map/OceanFloor";
constexpr int kTiles = 6;  // meshes 0-35, then 17 props (36-52)

float Height(float x, float z) {
    float h = -12.0f + 5.0f * FieldNoise(x + 1200, z + 1200, 30, 141);
    h += 3.0f * std::exp(-((x + 10) * (x + 10) + (z - 25) * (z - 25)) / 300.0f);
    // A hollow 2.5 deep centred on (20, -20). At the wreck's position (5, -25) the exponent is
    // -250 / 250 = -1, so the bed there is still lowered by about 0.9.
    h -= 2.5f * std::exp(-((x - 20) * (x - 20) + (z + 20) * (z + 20)) / 250.0f);
    return h;
}

Terrain Ground() {
    Terrain t = SquareTerrain(Height, 100, kTiles, 6, 9);
    t.materials = {Textured("seabed.png"), Textured("reef.png")};
    // Reef covers slopes and also level ground above -8.5; sand is left for the flat, deeper
    // parts.
    t.material = [](const Vec3& c, const Vec3& n) -> uint32_t { return (n.y < 0.93f || c.y > -8.5f) ? 1 : 0; };
    return t;
}

struct Spot {
    float x, z, s;
};
// The table sizes are repeated as loop limits in Generate, so a new entry needs both changed,
// along with the file range in kModule.
const Spot kPillars[4] = {{-40, 30, 5}, {38, -12, 6}, {-15, -55, 4.5f}, {62, 28, 4}};
const Spot kArches[4] = {{-55, -15, 1}, {15, 50, 1.2f}, {-5, 5, 1}, {55, -60, 1.1f}};
const Spot kClams[2] = {{-28, -30, 1.4f}, {30, 30, 1.2f}};
const Spot kKelp[4] = {{-60, 55, 1}, {10, -30, 1}, {68, -35, 1}, {-30, 70, 1}};

// A rock stack from the sea bed up through the surface, topped flat above the water.
MeshBuilder Pillar(int k) {
    MeshBuilder m;
    uint32_t rock = m.AddMaterial(Textured("reef.png"));
    Spot s = kPillars[k];
    float bed = Height(s.x, s.z);
    for (int seg = 0; seg < 3; ++seg) {
        float y = bed + float(seg) * 6.5f;
        float r = s.s * (1.0f - 0.15f * float(seg));
        // Centres are 6.5 apart but each rock is 8.4 high, so neighbours overlap by 1.9 before
        // roughening. From a bed at -12 the top rock is centred at 4.5 and reaches about 8.7, well
        // clear of the water. The seed k * 3 + seg differs for each rock of the four pillars.
        AddRock(m, {s.x + float(seg) * 0.6f, y + 3.5f, s.z}, {r, 4.2f, r * 0.9f}, 150 + uint32_t(k * 3 + seg), rock, 1,
                0.15f, 5);
    }
    return m;
}

// Two legs leaning together with a lintel rock: something to swim under.
MeshBuilder Arch(int k) {
    MeshBuilder m;
    uint32_t rock = m.AddMaterial(Textured("reef.png"));
    Spot s = kArches[k];
    // Scaling comes first, so the arch is laid out in local units and its opening grows with s:
    // the legs leave 6.4 between them, about 7.7 at s = 1.2. The bed is sampled only midway
    // between the legs, hence the sinking by 0.5.
    Affine at = Affine::Translate({s.x, Height(s.x, s.z) - 0.5f, s.z}) * Affine::RotateY(float(k) * 0.9f) *
                Affine::Scale(s.s);
    AddRock(m, {-5, 3, 0}, {1.8f, 3.6f, 1.6f}, 160 + uint32_t(k), rock, 1, 0.15f, 4, at);
    AddRock(m, {5, 3, 0}, {1.8f, 3.6f, 1.6f}, 170 + uint32_t(k), rock, 1, 0.15f, 4, at);
    // The lintel's underside at 5.6 lies below the leg tops at 6.6, so the rocks interlock.
    AddRock(m, {0, 7.2f, 0}, {7.0f, 1.6f, 2.0f}, 180 + uint32_t(k), rock, 1, 0.12f, 4, at);
    return m;
}

// The wreck: a hull lying on its side on the sea bed (hull, deck, broken mast).
constexpr float kShipX = 5, kShipZ = -25;
// Shared by the three ship parts, which are separate meshes and line up only because they use the
// same frame. The hull rolls 0.35 radians about its length, then yaws. The keel, at local y -2.4,
// ends about 0.45 below the sampled bed (1.8 - 2.4 * cos 0.35).
Affine ShipFrame() {
    return Affine::Translate({kShipX, Height(kShipX, kShipZ) + 1.8f, kShipZ}) * Affine::RotateY(0.6f) *
           Affine::RotateZ(0.35f);
}

MeshBuilder ShipPart(int part) {
    MeshBuilder m;
    uint32_t wood = m.AddMaterial(Textured("wreck.png"));
    Affine at = ShipFrame();
    if (part == 0) {
        // Hull: a boat section extruded along z, pointed at the bow.
        std::vector<Vec2> section = {{-4, 3}, {-3.6f, 0.5f}, {-2.2f, -1.6f}, {0, -2.4f}, {2.2f, -1.6f}, {3.6f, 0.5f},
                                     {4, 3}, {3.4f, 3}, {3.0f, 0.8f}, {0, -1.6f}, {-3.0f, 0.8f}, {-3.4f, 3}};
        // The outline runs down the outside and back up the inside, giving an open trough with
        // walls 0.6 thick at the rim rather than a solid body.
        m.AddExtrusion(section, -10, 8, wood, at);
        // The bow is a four-sided cone flattened to 0.7, laid along z and moved to z = 8, where
        // the extrusion ends.
        m.AddLathe({{4, 0, 1, true}, {0, 7, 0}}, 4, wood,
                   at * Affine::Translate({0, 0.6f, 8}) * Affine::RotateX(kPi / 2) * Affine::Scale(1, 1, 0.7f), 1);
    } else if (part == 1) {
        // The deck edges at 3.2 meet the inner hull walls, which are about 3.14 to 3.22 from the
        // centre at this height.
        AddSlab(m, {-3.2f, 1.6f, -9.5f}, {3.2f, 2.0f, 7.5f}, wood, 4, at);
        AddBlock(m, {-2, 2.0f, -8}, {2, 4.2f, -3}, wood, 4, at);
    } else {
        // The ends are put through the ship frame here, so mast and yard lean with the hull; the
        // mast starts at the deck's top, y = 2.
        AddBeam(m, at.Point({0, 2, 0}), at.Point({0, 14, 0}), 0.7f, wood, 4);
        AddBeam(m, at.Point({-4, 10, 0}), at.Point({4, 10, 0}), 0.35f, wood, 4);
    }
    return m;
}

MeshBuilder Clam(int k) {
    MeshBuilder m;
    uint32_t shell = m.AddMaterial(Textured("shell.png"));
    Spot s = kClams[k];
    Affine at = Affine::Translate({s.x, Height(s.x, s.z) - 0.2f, s.z}) * Affine::Scale(s.s);
    m.AddDome(2.4f, 12, 4, 0, shell, at * Affine::Scale(1, 0.45f, 0.8f));
    // The second shell is the same flattened dome, moved back 1.2 and tipped about 52 degrees so
    // the clam gapes. The squash must stay rightmost, or it would distort the tipped shell.
    m.AddDome(2.4f, 12, 4, 0, shell, at * Affine::Translate({0, 0.5f, -1.2f}) * Affine::RotateX(-0.9f) *
                                         Affine::Scale(1, 0.45f, 0.8f));
    return m;
}

// Kelp: tall wavy blades, double-sided.
MeshBuilder Kelp(int k) {
    MeshBuilder m;
    uint32_t leaf = m.AddMaterial(Textured("kelp.png"));
    Spot s = kKelp[k];
    Random rng(190 + uint32_t(k));
    for (int b = 0; b < 6; ++b) {
        float bx = s.x + rng.Range(-3, 3), bz = s.z + rng.Range(-3, 3);
        float base = Height(bx, bz) - 0.2f, h = rng.Range(6, 10), yaw = rng.Range(0, kPi);
        float c = std::cos(yaw), sn = std::sin(yaw);
        // Remembers where this blade's faces start, so that the doubling below leaves the earlier
        // blades alone.
        size_t first = m.FaceCount();
        const int seg = 4;
        for (int i = 0; i < seg; ++i) {
            float y0 = base + h * float(i) / seg, y1 = base + h * float(i + 1) / seg;
            // One segment's upper sway equals the next one's lower sway, so the quads join without
            // gaps. The sway is 0 at the root, then about 0.77, 0.41, -0.55 and -0.71.
            float sway0 = 0.8f * std::sin(float(i) * 1.3f), sway1 = 0.8f * std::sin(float(i + 1) * 1.3f);
            float w = 0.5f;
            // Width runs along (c, sn) and sway along (sn, -c), at right angles, so the blade
            // bends across its flat side and keeps its width of 1.
            Vec3 a{bx - c * w + sway0 * sn, y0, bz - sn * w - sway0 * c}, bb{bx + c * w + sway0 * sn, y0,
                                                                             bz + sn * w - sway0 * c};
            Vec3 cc{bx + c * w + sway1 * sn, y1, bz + sn * w - sway1 * c}, d{bx - c * w + sway1 * sn, y1,
                                                                             bz - sn * w - sway1 * c};
            AddFacingQuad(m, a, bb, cc, d, Cross(bb - a, d - a), leaf, 1, 1);
        }
        m.MakeDoubleSided(first);
    }
    return m;
}

std::vector<Picture> Pictures() {
    return {
        {"seabed.png", 256, "pale sea-bed sand with shell grit",
         [] {
             Image img = SandTexture(256, Rgba(168, 160, 128), 191);
             Random rng(192);
             for (int i = 0; i < 120; ++i)
                 img.FillCircle(rng.Range(0, 256), rng.Range(0, 256), rng.Range(0.8f, 2), Rgba(220, 214, 196));
             return img;
         }},
        {"reef.png", 128, "reef rock grown over with coral",
         [] {
             Image img = RockTexture(128, Rgba(110, 104, 96), 193);
             Random rng(194);
             for (int i = 0; i < 60; ++i) {
                 Rgba c = i % 3 == 0 ? Rgba(210, 100, 90) : i % 3 == 1 ? Rgba(220, 160, 80) : Rgba(150, 90, 160);
                 // Centres stay 4 pixels inside the edge, the largest radius, so no spot is cut
                 // off where the picture repeats.
                 img.FillCircle(rng.Range(4, 124), rng.Range(4, 124), rng.Range(1.5f, 4), c);
             }
             return img;
         }},
        {"wreck.png", 128, "dark waterlogged ship timbers",
         [] { return WoodTexture(128, Rgba(84, 70, 52), 8, 195); }},
        {"shell.png", 64, "ribbed clam shell",
         [] {
             Image img(64, 64);
             img.Shade([](float x, float y) {
                 // Ten whole ribs fit the 64 pixels, so the left and right edges match when tiled.
                 float rib = 0.5f + 0.5f * std::cos(x / 64 * 10 * 2 * kPi);
                 // k stays between 0.55 and 1, so the products below fit in a byte.
                 float k = 0.75f + 0.25f * rib - 0.2f * y / 64;
                 return Rgba(uint8_t(220 * k), uint8_t(200 * k), uint8_t(190 * k));
             });
             return img;
         }},
        {"kelp.png", 64, "olive-green kelp blade",
         [] { return NoiseTexture(64, Rgba(60, 90, 30), Rgba(110, 140, 50), 2, 3, 196); }},
    };
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    WriteTerrain(tree, Ground(), f, "test%02d.x", 0);
    // The number carries through all the loops, so inserting a prop shifts the files after it.
    int n = kTiles * kTiles;
    for (int k = 0; k < 4; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Pillar(k));
    for (int k = 0; k < 4; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Arch(k));
    for (int k = 0; k < 3; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), ShipPart(k));
    for (int k = 0; k < 2; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Clam(k));
    for (int k = 0; k < 4; ++k) tree.Mesh(NumberedPath(f, "test%02d.x", n++), Kelp(k));
    WritePictures(tree, f, Pictures());
}

const char* const kUse = "arena 8 (Arena::LoadOceanFloor)";

// The last number, 52, is 36 tiles plus 17 props, counted from 0. The picture rows come from the
// same list Generate writes, so those two can't drift apart.
const AssetModule kModule(
    "arena_oceanfloor",
    Rows({{"map/OceanFloor/test%02d.x", 0, 52, 0, 0, kNoKey,
           "sea bed 200 x 200 at depths 6-14 below the water in 6 x 6 tiles (00-35); 36-39 rock stacks rising "
           "above the surface, 40-43 rock arches, 44-46 a sunken ship (hull, deck, mast), 47-48 giant clams, "
           "49-52 kelp beds",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
