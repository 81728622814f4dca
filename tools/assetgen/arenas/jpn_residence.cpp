// The Japanese residence: a walled garden with a pond and an arched bridge, stepping stones, stone
// lanterns, pines, a well and a storehouse; the house with its veranda and tiled roof stands in the
// south-west corner, where the blue team drops onto the roof.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/JpnResidence";
constexpr float kPondX = 14, kPondZ = -6;
constexpr float kGround = 1;
// The house: floor raised on posts, walls, roof.
constexpr float kHx0 = -46, kHx1 = -16, kHz0 = -46, kHz1 = -20, kFloorY = 2.2f, kEaves = 8;

std::string Name(int i) { return NumberedPath(kFolder, "test%02d.x", i); }

// An ellipse with half-axes 15 and 10 whose edge swings in and out by 0.15 in three lobes. Height
// takes the shoreline from it, and PondStones repeats the same lobe formula, so the two must
// change together.
float PondShape(float x, float z) {
    float dx = (x - kPondX) / 15, dz = (z - kPondZ) / 10;
    float wobble = 0.15f * std::sin(std::atan2(dz, dx) * 3);
    return std::sqrt(dx * dx + dz * dz) - wobble;  // below 1 inside the pond
}

float Height(float x, float z) {
    float p = PondShape(x, z);
    // The bed is a bowl from -2.5 at the centre to -0.2 at the edge. The bank below starts at the
    // same -0.2, so there is no step at the shoreline.
    if (p < 1) return -2.5f + 2.3f * p * p;
    // The bank climbs to garden level while p goes from 1 to 1.25, about 3.75 units along x.
    // Scaling the noise by t as well keeps the shoreline itself free of bumps.
    float t = std::min(1.0f, (p - 1) / 0.25f);
    return -0.2f + (kGround + 0.2f) * t + 0.25f * FieldNoise(x + 3000, z + 3000, 10, 251) * t;
}

Terrain Ground() {
    // The 2 x 2 tiles take mesh numbers 0-3, which is why Generate counts its builders from 4.
    Terrain t = SquareTerrain(Height, 54, 2, 20, 6);
    t.materials = {Textured("moss.png"), Textured("gravel.png"), Textured("pebbles.png")};
    t.material = [](const Vec3& c, const Vec3&) -> uint32_t {
        // Tested first so that the pond and its lower bank stay pebbled whatever the rectangles
        // below cover. Before noise, the height passes 0.5 at p of about 1.15, so the pebbles
        // reach a little way out of the water.
        if (c.y < 0.5f) return 2;
        // Raked gravel in front of the house and along the path to the gate.
        bool court = c.x > -44 && c.x < -4 && c.z > -18 && c.z < 8;
        // Six units wide, leading to the middle of the gate opening that Perimeter leaves at x
        // -4..4.
        bool path = std::fabs(c.x - 0) < 3 && c.z > 8;
        return (court || path) ? 1 : 0;
    };
    return t;
}

MeshBuilder HouseFloor() {
    MeshBuilder m;
    uint32_t wood = m.AddMaterial(Textured("floorboards.png"));
    uint32_t post = m.AddMaterial(Textured("timber.png"));
    // The slab reaches 3 past the walls on the +x and +z sides only; the other two sides have no
    // veranda.
    AddSlab(m, {kHx0, kFloorY - 0.4f, kHz0}, {kHx1 + 3, kFloorY, kHz1 + 3}, wood, 4);  // with the veranda
    // Seven posts per row, at x -45 to -15. They start at y 0, about one unit under the garden
    // surface, and end at the slab's underside.
    for (float x = kHx0 + 1; x <= kHx1 + 2.5f; x += 5)
        for (float z : {kHz0 + 1, kHz1 + 2.5f}) AddBlock(m, {x - 0.3f, 0, z - 0.3f}, {x + 0.3f, kFloorY - 0.4f, z + 0.3f}, post, 2);
    // Step stone up to the veranda.
    AddBlock(m, {kHx1 + 3, 0, kHz1 - 2}, {kHx1 + 5, kFloorY * 0.5f, kHz1 + 2}, post, 2);
    return m;
}

MeshBuilder HouseWalls() {
    MeshBuilder m;
    uint32_t shoji = m.AddMaterial(Textured("shoji.png"));
    uint32_t plaster = m.AddMaterial(Textured("plaster.png"));
    uint32_t timber = m.AddMaterial(Textured("timber.png"));
    const float y0 = kFloorY, y1 = kEaves - 0.4f;
    // Back walls plaster, garden sides sliding paper screens.
    AddBlock(m, {kHx0 + 0.5f, y0, kHz0 + 0.5f}, {kHx1, y1, kHz0 + 1.0f}, plaster, 4);
    AddBlock(m, {kHx0 + 0.5f, y0, kHz0 + 0.5f}, {kHx0 + 1.0f, y1, kHz1}, plaster, 4);
    // Both screens stand on the sides facing the garden and veranda, while the plaster walls above
    // close the sides toward the garden's corner.
    AddBlock(m, {kHx0 + 0.5f, y0, kHz1 - 0.5f}, {kHx1, y1, kHz1}, shoji, 3);
    AddBlock(m, {kHx1 - 0.5f, y0, kHz0 + 0.5f}, {kHx1, y1, kHz1}, shoji, 3);
    // Four posts, at x -45.5, -38, -30.5 and -23. Each is thicker than the screen and stands out
    // 0.2 on both faces, so the timber shows inside and outside.
    for (float x = kHx0 + 0.5f; x <= kHx1; x += 7.5f)
        AddBlock(m, {x - 0.35f, y0, kHz1 - 0.7f}, {x + 0.35f, y1, kHz1 + 0.2f}, timber, 2);
    // Veranda posts holding the eaves.
    for (float x = kHx0 + 2; x <= kHx1 + 2.5f; x += 7) AddBlock(m, {x - 0.3f, y0, kHz1 + 2.4f}, {x + 0.3f, kEaves, kHz1 + 3.0f}, timber, 2);
    // The posts' outer faces are flush with the floor slab's edge, and their tops meet the
    // underside of the roof at kEaves.
    for (float z = kHz0 + 2; z <= kHz1 + 2.5f; z += 7) AddBlock(m, {kHx1 + 2.4f, y0, z - 0.3f}, {kHx1 + 3.0f, kEaves, z + 0.3f}, timber, 2);
    return m;
}

// A hipped roof of grey tiles over the house and veranda, its ridge along x.
MeshBuilder HouseRoof() {
    MeshBuilder m;
    uint32_t tiles = m.AddMaterial(Textured("roof.png"));
    uint32_t ridge = m.AddMaterial(Textured("timber.png"));
    // The overhang is 1.5 past the walls at the back, and 4.5 on the garden sides, which is 1.5
    // past the veranda.
    const float x0 = kHx0 - 1.5f, x1 = kHx1 + 4.5f, z0 = kHz0 - 1.5f, z1 = kHz1 + 4.5f;
    // Insetting the ridge ends by half the depth gives all four slopes the same pitch, 5.5 up over
    // 16. It works only while the roof is longer along x than along z: here 36 against 32 leaves a
    // ridge 4 long, and a deeper house would make the ridge ends cross.
    const float top = kEaves + 5.5f, rz = (z0 + z1) / 2, inset = (z1 - z0) / 2;
    Vec3 a{x0, kEaves, z0}, b{x1, kEaves, z0}, c{x1, kEaves, z1}, d{x0, kEaves, z1};
    Vec3 r0{x0 + inset, top, rz}, r1{x1 - inset, top, rz};
    AddFacingQuad(m, d, c, r1, r0, {0, 1, 1}, tiles, 6, 2);
    AddFacingQuad(m, a, r0, r1, b, {0, 1, -1}, tiles, 6, 2);
    // The two hip ends are triangles, made by passing one corner twice. The direction argument in
    // each of these calls points outward from its slope.
    AddFacingQuad(m, b, r1, c, c, {1, 1, 0}, tiles, 3, 2);
    AddFacingQuad(m, a, d, r0, r0, {-1, 1, 0}, tiles, 3, 2);
    // Underside of the eaves.
    AddFacingQuad(m, a, b, c, d, {0, -1, 0}, ridge, 6, 2);
    AddBeam(m, r0 + Vec3{0, 0.2f, 0}, r1 + Vec3{0, 0.2f, 0}, 0.6f, ridge, 3);
    return m;
}

MeshBuilder PondStones() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    for (int k = 0; k < 22; ++k) {
        float a = 2 * kPi * float(k) / 22;
        // The same lobes as PondShape with 1.02 in place of 1, so every stone's centre has p =
        // 1.02, just outside the water. Because x and z are scaled by 15 and 10, a is also the
        // angle PondShape computes.
        float r = 1.02f + 0.15f * std::sin(a * 3);
        float x = kPondX + 15 * r * std::cos(a), z = kPondZ + 10 * r * std::sin(a);
        AddRock(m, {x, Height(x, z) + 0.2f, z}, {1.2f, 0.6f, 1.0f}, 260 + uint32_t(k), stone, 0, 0.2f, 2);
    }
    return m;
}

// A red arched bridge over the pond's waist.
MeshBuilder ArchBridge() {
    MeshBuilder m;
    uint32_t red = m.AddMaterial(Textured("lacquer.png"));
    // The bridge runs from z -19 to 7. At this x the pond reaches from about z -17.5 to 2.5, so
    // both ends rest on the bank.
    const float x = kPondX, z0 = kPondZ - 13, z1 = kPondZ + 13;
    const int n = 10;
    for (int i = 0; i < n; ++i) {
        float t0 = float(i) / n, t1 = float(i + 1) / n;
        // The deck height is 1.2 at both ends and 4.4 in the middle. Each segment's end uses the
        // same t as the next one's start, so planks and rails join without gaps.
        auto y = [](float t) { return kGround + 0.2f + 3.2f * std::sin(t * kPi); };
        Vec3 a{x, y(t0), z0 + (z1 - z0) * t0}, b{x, y(t1), z0 + (z1 - z0) * t1};
        AddPlank(m, a, b, 3.2f, 0.4f, red, 3);
        for (float s : {-1.5f, 1.5f}) AddBeam(m, a + Vec3{s, 1.0f, 0}, b + Vec3{s, 1.0f, 0}, 0.18f, red, 2);
        // Handrail posts stand at the start of every second segment, i = 0, 2, 4, 6 and 8.
        if (i % 2 == 0)
            for (float s : {-1.5f, 1.5f}) AddBeam(m, a + Vec3{s, 0, 0}, a + Vec3{s, 1.0f, 0}, 0.18f, red, 2);
    }
    return m;
}

MeshBuilder Lanterns() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    uint32_t light = m.AddMaterial(Glowing("paper.png", 1, 0.9f, 0.6f));
    // The second coordinate of each spot is a world z, although Vec2 calls it y.
    const Vec2 spots[3] = {{-2, 6}, {30, 8}, {2, -22}};
    for (const Vec2& p : spots) {
        float g = Height(p.x, p.y);
        // The parts stack up from the ground height g: base to 0.5, shaft to 2.7, glowing box to
        // 3.9 and cap to 5.4. Changing one part's height means shifting all those above it.
        AddBlock(m, {p.x - 1.2f, g - 0.2f, p.y - 1.2f}, {p.x + 1.2f, g + 0.5f, p.y + 1.2f}, stone, 2);
        m.AddCylinder(0.35f, 0.35f, 2.2f, 6, false, stone, Affine::Translate({p.x, g + 0.5f, p.y}));
        AddSlab(m, {p.x - 0.9f, g + 2.7f, p.y - 0.9f}, {p.x + 0.9f, g + 3.9f, p.y + 0.9f}, light, 2);
        m.AddLathe({{1.6f, 0, 1}, {0.2f, 1.1f, 0.2f, true}, {0, 1.5f, 0}}, 6, stone, Affine::Translate({p.x, g + 3.9f, p.y}));
    }
    return m;
}

// A clay wall with a tiled cap round the garden, just outside the playing area.
MeshBuilder Perimeter() {
    MeshBuilder m;
    uint32_t clay = m.AddMaterial(Textured("plaster.png"));
    uint32_t cap = m.AddMaterial(Textured("roof.png"));
    const float w = 50.5f, h = 4;
    // Caps a wall with a slab that overhangs it by 0.4 on all sides. lo must hold the smaller
    // coordinates, since the overhang is subtracted from lo and added to hi.
    auto wall = [&](Vec3 lo, Vec3 hi) {
        AddBlock(m, lo, hi, clay, 4);
        AddSlab(m, {lo.x - 0.4f, hi.y, lo.z - 0.4f}, {hi.x + 0.4f, hi.y + 0.5f, hi.z + 0.4f}, cap, 2);
    };
    wall({-w, 0, w}, {-4, h, w + 1});  // the gate opening at x -4..4 on the north side
    // The lengths are chosen so that each corner belongs to just one clay block: this one takes
    // the +x +z corner, so the last wall stops at w. Only the caps overlap there.
    wall({4, 0, w}, {w + 1, h, w + 1});
    wall({-w - 1, 0, -w - 1}, {w + 1, h, -w});
    wall({-w - 1, 0, -w}, {-w, h, w + 1});
    wall({w, 0, -w}, {w + 1, h, w});
    return m;
}

MeshBuilder Gate() {
    MeshBuilder m;
    uint32_t timber = m.AddMaterial(Textured("timber.png"));
    uint32_t roof = m.AddMaterial(Textured("roof.png"));
    // This lies within the wall's thickness of 50.5 to 51.5, and the posts are centred on x -4 and
    // 4, so they cover the cut ends of the wall.
    const float z = 50.75f;
    for (float x : {-4.0f, 4.0f}) AddBlock(m, {x - 0.5f, 0, z - 0.5f}, {x + 0.5f, 6, z + 0.5f}, timber, 2);
    AddSlab(m, {-5, 6, z - 0.6f}, {5, 6.8f, z + 0.6f}, timber, 2);
    m.AddExtrusion({{-2, 0}, {2, 0}, {0, 1.4f}}, -6, 6, roof, Affine::Translate({0, 6.8f, z}) * Affine::RotateY(kPi / 2));
    return m;
}

MeshBuilder Storehouse() {
    MeshBuilder m;
    uint32_t plaster = m.AddMaterial(Textured("plaster.png"));
    uint32_t roof = m.AddMaterial(Textured("roof.png"));
    uint32_t timber = m.AddMaterial(Textured("timber.png"));
    const float x = 34, z = -38;
    AddBlock(m, {x - 6, 0, z - 5}, {x + 6, 1.2f, z + 5}, timber, 2);
    AddBlock(m, {x - 5.5f, 1.2f, z - 4.5f}, {x + 5.5f, 9, z + 4.5f}, plaster, 4);
    // The quarter turn lays the extrusion along world x. Its range already contains the
    // storehouse's x, so the translation leaves x at 0; adding it there too would shift the roof
    // twice. The roof overhangs the walls by 1 on every side.
    m.AddExtrusion({{-5.5f, 0}, {5.5f, 0}, {0, 3}}, x - 6.5f, x + 6.5f, roof,
                   Affine::Translate({0, 9, z}) * Affine::RotateY(kPi / 2) * Affine::Scale(-1, 1, 1));
    // The door is a flat panel 0.02 in front of the plaster; in the same plane the two surfaces
    // would flicker. It starts at 1.2, the top of the timber base.
    AddFacingQuad(m, {x - 1.5f, 5, z + 4.52f}, {x + 1.5f, 5, z + 4.52f}, {x + 1.5f, 1.2f, z + 4.52f},
                  {x - 1.5f, 1.2f, z + 4.52f}, {0, 0, 1}, timber);
    return m;
}

MeshBuilder Pines() {
    MeshBuilder m;
    uint32_t bark = m.AddMaterial(Textured("timber.png"));
    uint32_t needles = m.AddMaterial(Textured("needles.png"));
    const Vec2 spots[3] = {{-8, 30}, {36, -14}, {-30, 18}};
    for (int k = 0; k < 3; ++k) {
        Vec2 p = spots[k];
        Vec3 base{p.x, Height(p.x, p.y) - 0.2f, p.y};
        // The trunk leans out to bend and then partly back to top, and both beams share the bend
        // point so that they join.
        Vec3 bend = base + Vec3{2.5f, 5, 1}, top = bend + Vec3{-1.5f, 4, 1};
        AddBeam(m, base, bend, 0.9f, bark, 2);
        AddBeam(m, bend, top, 0.7f, bark, 2);
        // Flat cloud-pruned canopy pads.
        for (int pad = 0; pad < 3; ++pad) {
            // One pad sits beside the bend, one on the top, and one to the side and 1.5 below the
            // top. The number k * 3 + pad differs for all nine pads.
            Vec3 c = pad == 0 ? bend + Vec3{2, 0.5f, 0} : pad == 1 ? top : top + Vec3{-3, -1.5f, -1};
            AddRock(m, c, {3.2f, 0.9f, 2.6f}, 280 + uint32_t(k * 3 + pad), needles, 1, 0.1f, 3);
        }
    }
    return m;
}

MeshBuilder SteppingStones() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    for (int k = 0; k < 10; ++k) {
        // Dividing by 9, not 10, puts the last of the ten stones exactly at t = 1. The line runs
        // from (-12, -18) to about (-5.9, 16), with the sine bending it.
        float t = float(k) / 9;
        float x = -12 + 8 * t + 2 * std::sin(t * 5), z = -18 + 34 * t;
        AddPrism(m, RegularOutline(x, z, 1.2f, 7, float(k)), Height(x, z) - 0.2f, Height(x, z) + 0.25f, stone, stone, 2);
    }
    return m;
}

MeshBuilder BambooFence() {
    MeshBuilder m;
    uint32_t bamboo = m.AddMaterial(Textured("bamboo.png"));
    // Gives 38 canes, the last near x 45.6. The limit falls half a step beyond it, so rounding
    // built up by adding 0.8 cannot change the count.
    for (float x = 16; x <= 46; x += 0.8f) {
        m.AddCylinder(0.25f, 0.25f, 3.4f, 6, true, bamboo, Affine::Translate({x, 0.5f, 22}));
    }
    AddBeam(m, {16, 2.6f, 22.3f}, {46, 2.6f, 22.3f}, 0.2f, bamboo, 2);
    return m;
}

MeshBuilder Well() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    uint32_t timber = m.AddMaterial(Textured("timber.png"));
    // The position is written twice on this line, so moving the well means changing the arguments
    // of Height as well.
    const float x = 36, z = 6, g = Height(36, 6);
    // The profile climbs the outside, crosses the rim and goes back down the inside, which makes
    // the well hollow. The posts below stand at 1.6, in the middle of the rim between 1.4 and 1.8.
    m.AddLathe({{1.8f, 0, 1}, {1.8f, 1.6f, 0.5f, true}, {1.4f, 1.6f, 0.4f, true}, {1.4f, 0.6f, 0}}, 10, stone,
               Affine::Translate({x, g - 0.2f, z}));
    for (float s : {-1.6f, 1.6f}) AddBlock(m, {x + s - 0.2f, g, z - 0.2f}, {x + s + 0.2f, g + 3.8f, z + 0.2f}, timber, 2);
    AddSlab(m, {x - 2.2f, g + 3.8f, z - 0.3f}, {x + 2.2f, g + 4.2f, z + 0.3f}, timber, 2);
    return m;
}

MeshBuilder GardenRocks() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("stone.png"));
    const Vec3 spots[5] = {{-30, 0, -4}, {-20, 0, 2}, {-36, 0, 4}, {24, 0, 34}, {42, 0, -24}};
    for (int k = 0; k < 5; ++k) {
        Vec3 p = spots[k];
        // The sizes cycle through 1.4, 1.8 and 2.2. Each rock's centre is 0.4 r above the ground
        // with a half-height of r, so more than half of its lower part is buried.
        float r = 1.4f + 0.4f * float(k % 3);
        AddRock(m, {p.x, Height(p.x, p.z) + r * 0.4f, p.z}, {r * 1.3f, r, r}, 290 + uint32_t(k), stone, 1, 0.2f, 2);
    }
    return m;
}

std::vector<Picture> Pictures() {
    return {
        {"moss.png", 256, "moss garden ground", [] { return NoiseTexture(256, Rgba(52, 86, 40), Rgba(96, 130, 64), 8, 4, 301); }},
        {"gravel.png", 128, "raked white gravel",
         [] {
             Image img = NoiseTexture(128, Rgba(196, 194, 186), Rgba(226, 224, 216), 16, 2, 302);
             // The rake lines repeat every 8 pixels, which divides 128 evenly, so the spacing
             // carries on unbroken from tile to tile.
             for (int y = 0; y < 128; y += 8) img.FillRect(0, y, 128, y + 2, Rgba(170, 168, 160));
             return img;
         }},
        {"pebbles.png", 128, "dark pond-bed pebbles", [] { return NoiseTexture(128, Rgba(40, 50, 46), Rgba(90, 96, 86), 8, 3, 303); }},
        {"floorboards.png", 128, "polished veranda boards", [] { return WoodTexture(128, Rgba(150, 112, 70), 8, 304); }},
        {"timber.png", 64, "dark timber", [] { return WoodTexture(64, Rgba(90, 62, 40), 2, 305); }},
        {"shoji.png", 128, "paper screens in a wooden lattice",
         [] {
             Image img(128, 128, Rgba(236, 230, 214));
             // Both 0 and 128 are included, so each edge gets half a bar and neighbouring tiles
             // complete it to 4 pixels. The rectangles therefore run from -2 to 130 and depend on
             // FillRect clipping them.
             for (int i = 0; i <= 128; i += 32) {
                 img.FillRect(i - 2, 0, i + 2, 128, Rgba(110, 80, 52));
                 img.FillRect(0, i - 2, 128, i + 2, Rgba(110, 80, 52));
             }
             return img;
         }},
        {"plaster.png", 64, "white clay plaster", [] { return NoiseTexture(64, Rgba(216, 210, 196), Rgba(240, 236, 226), 4, 3, 306); }},
        {"roof.png", 128, "grey kawara roof tiles", [] { return BrickTexture(128, Rgba(86, 90, 98), Rgba(50, 52, 58), 10, 5, 307); }},
        {"stone.png", 64, "garden granite", [] { return RockTexture(64, Rgba(140, 138, 130), 308); }},
        {"lacquer.png", 64, "vermilion lacquer", [] { return NoiseTexture(64, Rgba(180, 40, 30), Rgba(220, 70, 50), 2, 2, 309); }},
        {"paper.png", 32, "lit lantern paper", [] { return NoiseTexture(32, Rgba(240, 220, 160), Rgba(255, 245, 210), 2, 2, 310); }},
        {"needles.png", 64, "dark pine needles", [] { return NoiseTexture(64, Rgba(24, 56, 32), Rgba(56, 96, 52), 4, 3, 311); }},
        {"bamboo.png", 64, "green bamboo canes",
         [] {
             Image img = NoiseTexture(64, Rgba(110, 140, 60), Rgba(150, 176, 90), 2, 2, 312);
             // A darker ring across the full width, once per repeat of the picture, marks a joint
             // in the cane.
             img.FillRect(0, 30, 64, 34, Rgba(90, 110, 50));
             return img;
         }},
    };
}

void Generate(AssetTree& tree) {
    WriteTerrain(tree, Ground(), kFolder, "test%02d.x", 0);
    int n = 4;
    // The order of this list sets the file numbers: HouseFloor becomes 4 and GardenRocks 17.
    // Inserting a builder anywhere but at the end renumbers all those after it, and the range and
    // text in kModule must follow.
    for (MeshBuilder (*make)() : {HouseFloor, HouseWalls, HouseRoof, PondStones, ArchBridge, Lanterns, Perimeter, Gate,
                                  Storehouse, Pines, SteppingStones, BambooFence, Well, GardenRocks})
        tree.Mesh(Name(n++), make());
    WritePictures(tree, kFolder, Pictures());
}

const char* const kUse = "arena 14 (Arena::LoadJpnResidence)";

const AssetModule kModule(
    "arena_jpnresidence",
    Rows({{"map/JpnResidence/test%02d.x", 0, 17, 0, 0, kNoKey,
           "00-03 the garden 108 x 108 at y 1 with a pond (bed 2.5 below the water) at (14, -6); 04 the house "
           "floor and veranda, 05 its walls and screens, 06 its hipped roof (ridge 13.5 high) in the south-west "
           "corner; 07 pond stones, 08 arched bridge, 09 stone lanterns, 10 the garden wall, 11 gate, "
           "12 storehouse, 13 pines, 14 stepping stones, 15 bamboo fence, 16 well, 17 garden rocks",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
