// Greece: a rocky island in a dusk sea with a temple on its central hill, a stairway up to it,
// terraces, fallen column drums, olive trees and a jetty in one of the two coves that cut into the
// island between the start corners.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/greece";
constexpr float kPlateau = 10;  // the temple hill's flat top

// The "gree%02d.x" pattern appears here, in the WriteTerrain call and in the kModule row. All
// three have to agree, or the hill tiles and the props land under different names.
std::string Name(int i) { return NumberedPath(kFolder, "gree%02d.x", i); }

// Eases from 0 to 1 with no slope at either end, so the shore and the hill join flat ground
// without a crease. Height passes values far outside 0..1, and the clamp turns those into exactly
// 0 or 1; unclamped, the cubic would run away.
float Step(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Two round bumps of value 1 at (42, -42) and (-42, 42), each down to about 0.37 at 14.8 units
// from its centre. Height uses the sum to pull the coastline inward.
float Cove(float x, float z) {
    return std::exp(-((x - 42) * (x - 42) + (z + 42) * (z + 42)) / 220.0f) +
           std::exp(-((x + 42) * (x + 42) + (z - 42) * (z - 42)) / 220.0f);
}

float Height(float x, float z) {
    // The fourth-power distance makes the island a square with rounded corners: a coast value of
    // 57 is met at x = 57 on an axis, but at about x = z = 48 on a diagonal.
    float r4 = std::pow(std::pow(std::fabs(x), 4.0f) + std::pow(std::fabs(z), 4.0f), 0.25f);
    // At a cove's centre the coast comes in from 57 to about 31, while r4 there is about 50, so
    // the point lies well outside the coast and drops to the sea bed at -5.
    float coast = 57 - 26 * Cove(x, z);
    float land = 1.6f + 1.6f * FieldNoise(x + 2500, z + 2500, 14, 221);
    // The ground climbs from -5 at the coast line to full land height 8 units further in. Halfway,
    // with land at 1.6, it is still at -1.7, so the visible shore lies inside the coast value.
    float h = -5 + (land + 5) * Step((coast - r4) / 8);
    float r = std::hypot(x, z);
    // The hill adds nothing beyond 26 units from the centre and its full 8.4 within 11, which
    // brings the base land height of 1.6 up to kPlateau.
    h += (kPlateau - 1.6f) * Step((26 - r) / 15);
    // The cap replaces the stronger land noise on the summit with a gentler one, so that the
    // temple steps have nearly level ground under them.
    return std::min(h, kPlateau + 0.4f * FieldNoise(x, z, 6, 222));
}

Terrain Ground() {
    // The 3 x 3 tiles take mesh numbers 0-8. Generate starts the props at 9, so another tile count
    // means renumbering those and the kModule row.
    Terrain t = SquareTerrain(Height, 66, 3, 12, 8);
    t.materials = {Textured("dry_grass.png"), Textured("limestone.png"), Textured("sand.png")};
    // The returned numbers index t.materials in the order above. Height is tested before slope
    // because the shore is steep too and would otherwise turn to limestone. Midway down the hill
    // the slope is about 0.84, giving n.y near 0.77, so the flank shows rock while the summit
    // keeps its grass.
    t.material = [](const Vec3& c, const Vec3& n) -> uint32_t {
        if (c.y < 0.8f) return 2;
        if (n.y < 0.82f) return 1;
        return 0;
    };
    return t;
}

// The temple: 16 x 10 on three steps, columns 6 x 4 round the edge.
constexpr float kTx0 = -8, kTx1 = 8, kTz0 = -5, kTz1 = 5;

MeshBuilder Stylobate() {
    MeshBuilder m;
    uint32_t marble = m.AddMaterial(Textured("marble.png"));
    for (int s = 0; s < 3; ++s) {
        // The margin round the temple shrinks from 2.4 to 1.6 to 0.8 as s rises, and the tops are
        // at 9.5, 10 and 10.5. The lowest block is sunk into the plateau because its corners are
        // 12.8 from the centre, where the hill has already begun to fall.
        float in = float(2 - s) * 0.8f;
        AddBlock(m, {kTx0 - in - 0.8f, kPlateau - 1 + float(s) * 0.5f, kTz0 - in - 0.8f},
                 {kTx1 + in + 0.8f, kPlateau - 0.5f + float(s) * 0.5f, kTz1 + in + 0.8f}, marble, 4);
    }
    return m;
}

// kFloor must equal the top of the last Stylobate step, kPlateau - 0.5 + 2 * 0.5 = 10.5. Columns,
// architrave and the temple statue are all placed from it.
constexpr float kFloor = kPlateau + 0.5f, kColumnH = 7;

MeshBuilder Columns() {
    MeshBuilder m;
    uint32_t marble = m.AddMaterial(Textured("marble.png"));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            // Skips the inner 4 x 2 positions, leaving 16 of the 24 on the edge.
            if (i > 0 && i < 5 && j > 0 && j < 3) continue;
            // The 0.9 inset keeps the 0.8 half-width of each base inside the temple outline.
            // Columns then stand 2.84 apart along x and 2.73 along z.
            float x = kTx0 + 0.9f + (kTx1 - kTx0 - 1.8f) * float(i) / 5, z = kTz0 + 0.9f + (kTz1 - kTz0 - 1.8f) * float(j) / 3;
            // Two columns on the south-west corner have fallen.
            if ((i == 0 && j == 0) || (i == 1 && j == 0)) {
                // A fallen column keeps its base and a 2.2 high stub; the continue below leaves
                // out the full shaft and the capital.
                AddBlock(m, {x - 0.8f, kFloor, z - 0.8f}, {x + 0.8f, kFloor + 0.4f, z + 0.8f}, marble, 2);
                m.AddCylinder(0.6f, 0.55f, 2.2f, 10, true, marble, Affine::Translate({x, kFloor + 0.4f, z}));
                continue;
            }
            Affine at = Affine::Translate({x, kFloor, z});
            AddBlock(m, {-0.8f, 0, -0.8f}, {0.8f, 0.4f, 0.8f}, marble, 2, at);
            // Base 0.4, shaft 6.2 and capital 0.4 add up to kColumnH, so the architrave at kFloor
            // + kColumnH rests on the capitals.
            m.AddCylinder(0.6f, 0.5f, kColumnH - 0.8f, 10, false, marble, at * Affine::Translate({0, 0.4f, 0}));
            AddSlab(m, {-0.8f, kColumnH - 0.4f, -0.8f}, {0.8f, kColumnH, 0.8f}, marble, 2, at);
        }
    return m;
}

// Architrave all round, the roof and pediment over the eastern two thirds (the rest fell in).
MeshBuilder Entablature() {
    MeshBuilder m;
    uint32_t marble = m.AddMaterial(Textured("marble.png"));
    uint32_t roof = m.AddMaterial(Textured("roof_tiles.png"));
    const float y = kFloor + kColumnH;
    // This beam starts at x -5.2 and the west one at z -3.8, which leaves the architrave open
    // above the fallen corner column.
    AddSlab(m, {kTx0 + 2.8f, y, kTz0}, {kTx1, y + 1.2f, kTz0 + 1.2f}, marble, 3);
    AddSlab(m, {kTx0, y, kTz1 - 1.2f}, {kTx1, y + 1.2f, kTz1}, marble, 3);
    AddSlab(m, {kTx1 - 1.2f, y, kTz0}, {kTx1, y + 1.2f, kTz1}, marble, 3);
    AddSlab(m, {kTx0, y, kTz0 + 1.2f}, {kTx0 + 1.2f, y + 1.2f, kTz1}, marble, 3);
    // Gable roof along x over x from -2.5 to the east end.
    m.AddExtrusion({{kTz0 - 0.4f, 0}, {kTz1 + 0.4f, 0}, {0, 2.6f}}, -2.5f, kTx1 + 0.3f, roof,
                   Affine::Translate({0, y + 1.2f, 0}) * Affine::RotateY(kPi / 2) * Affine::Scale(-1, 1, 1));
    return m;
}

MeshBuilder FallenDrums() {
    MeshBuilder m;
    uint32_t marble = m.AddMaterial(Textured("marble.png"));
    const Vec3 spots[5] = {{-12, 0, -9}, {-15, 0, -4}, {-10, 0, -13}, {14, 0, 8}, {20, 0, -14}};
    for (int k = 0; k < 5; ++k) {
        Vec3 p = spots[k];
        p.y = Height(p.x, p.z) + 0.5f;
        // Read from right to left: centre the 2.2 long drum on its origin, lay it on its side,
        // turn it, then move it into place. Centring first makes it turn about its middle instead
        // of one end. With its axis 0.5 above the ground and a radius of 0.6, it sinks in by 0.1.
        Affine at = Affine::Translate(p) * Affine::RotateY(float(k) * 1.3f) * Affine::RotateZ(kPi / 2) *
                    Affine::Translate({0, -1.1f, 0});
        m.AddCylinder(0.6f, 0.6f, 2.2f, 10, true, marble, at);
    }
    return m;
}

// A stairway from the plateau's south-west rim down toward the blue corner.
MeshBuilder Stairs() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("limestone.png"));
    const Vec3 top{-13, kPlateau, -13}, dir = Normalize(Vec3{-1, 0, -1});
    Vec3 side = Normalize(Cross({0, 1, 0}, dir));
    for (int s = 0; s < 14; ++s) {
        Vec3 c = top + dir * (1.2f * float(s));
        // The tread's top is y + 0.6, so step 0 is level with kPlateau and each later one is 0.6
        // lower and 1.2 further out, the same 1.2 as a block's depth, so neighbours touch.
        float y = kPlateau - 0.6f * float(s + 1);
        float ground = Height(c.x, c.z);
        // Ends the flight once a tread would lie more than 0.2 below the ground. If that never
        // happens the last step is s = 13, with its top at 2.2.
        if (y + 0.6f < ground - 0.2f) break;
        Affine at;
        // Sets the rotation directly: local x runs across the stairs and local z down them.
        // Because side is up x dir, the axes stay right-handed and the block is not mirrored. The
        // translation has y 0, so the block's y values below are world heights.
        at.m[0][0] = side.x, at.m[2][0] = side.z, at.m[0][2] = dir.x, at.m[2][2] = dir.z;
        at.t = {c.x, 0, c.z};
        AddBlock(m, {-2.5f, std::min(y, ground) - 1.5f, -0.6f}, {2.5f, y + 0.6f, 0.6f}, stone, 3, at);
    }
    return m;
}

MeshBuilder Terraces() {
    MeshBuilder m;
    uint32_t stone = m.AddMaterial(Textured("limestone.png"));
    for (int k = 0; k < 10; ++k) {
        // Walls 7 long sit about 9 apart on a circle of radius 18, on the hill's slope. The
        // skipped k = 7 and 8 are at roughly 220 and 248 degrees, on either side of the stairs at
        // 225.
        float a = kPi * 0.1f + kPi * 0.16f * float(k);
        if (k == 7 || k == 8) continue;  // the stairway's side
        float x = 18 * std::cos(a), z = 18 * std::sin(a);
        float h = Height(x, z);
        // Turning by -a points the block's thin side outward from the hill's centre. It is sunk
        // 1.5 and shows 1.1 above the ground at its middle.
        Affine at = Affine::Translate({x, h - 1.5f, z}) * Affine::RotateY(-a);
        AddBlock(m, {-0.6f, 0, -3.5f}, {0.6f, 2.6f, 3.5f}, stone, 3, at);
    }
    return m;
}

MeshBuilder Pedestals() {
    MeshBuilder m;
    uint32_t marble = m.AddMaterial(Textured("marble.png"));
    const Vec3 spots[3] = {{0, 0, 0}, {-20, 0, 20}, {22, 0, -24}};
    for (int k = 0; k < 3; ++k) {
        Vec3 p = spots[k];
        // The first statue stands on the temple floor, which is above the terrain, so Height would
        // bury its foot. The others are sunk 0.3 to hide gaps on sloping ground.
        float base = k == 0 ? kFloor : Height(p.x, p.z) - 0.3f;
        AddBlock(m, {p.x - 1.2f, base, p.z - 1.2f}, {p.x + 1.2f, base + 2, p.z + 1.2f}, marble, 2);
        m.AddLathe({{0.9f, 0, 1}, {0.7f, 1.0f, 0.6f}, {0.9f, 1.6f, 0.4f}, {0.4f, 2.6f, 0.1f}, {0, 3.0f, 0}}, 8,
                   marble, Affine::Translate({p.x, base + 2, p.z}), 2);
    }
    return m;
}

// A wooden jetty into the south-east cove and a small boat beside it.
MeshBuilder Jetty() {
    MeshBuilder m;
    uint32_t wood = m.AddMaterial(Textured("planks.png"));
    uint32_t boat = m.AddMaterial(Textured("boat.png"));
    const Vec3 start{30, 0, -30}, dir = Normalize(Vec3{1, 0, -1});
    // The deck ends near (42.7, -42.7), almost at the centre of the cove that Cove cuts, so moving
    // either one means moving the other.
    Vec3 end = start + dir * 18;
    AddPlank(m, start + Vec3{0, 1.4f, 0}, end + Vec3{0, 1.4f, 0}, 3, 0.4f, wood, 3);
    for (int i = 0; i <= 4; ++i) {
        // Five pairs of posts, 4.5 apart, cover the 18 units exactly. They reach down to the sea
        // bed at -5.
        Vec3 p = start + dir * (4.5f * float(i));
        Vec3 side = Normalize(Cross({0, 1, 0}, dir));
        for (float s : {-1.3f, 1.3f}) AddBeam(m, p + side * s + Vec3{0, -5, 0}, p + side * s + Vec3{0, 1.2f, 0}, 0.35f, wood, 2);
    }
    // The offset (-3, -3) is at right angles to the jetty, putting the boat about 4.2 to one side
    // of its end. The hull outline runs down the outside and back up the inside, which leaves it
    // open on top, with its keel at y -0.6.
    Affine at = Affine::Translate(end + Vec3{-3, 0.1f, -3}) * Affine::RotateY(kPi / 4);
    m.AddExtrusion({{-1.4f, 1.2f}, {-1.1f, -0.3f}, {0, -0.7f}, {1.1f, -0.3f}, {1.4f, 1.2f}, {1.0f, 1.2f}, {0, -0.2f},
                    {-1.0f, 1.2f}},
                   -3.5f, 3.5f, boat, at);
    return m;
}

MeshBuilder OliveTrees() {
    MeshBuilder m;
    uint32_t bark = m.AddMaterial(Textured("bark.png"));
    uint32_t leaves = m.AddMaterial(Textured("olive.png"));
    const Vec3 spots[5] = {{24, 0, 14}, {-26, 0, -6}, {8, 0, 30}, {-8, 0, -32}, {36, 0, 36}};
    for (int k = 0; k < 5; ++k) {
        Vec3 p = spots[k];
        // The trunk's foot is sunk 0.2, and the crown is centred 1.4 above the trunk's top with a
        // half-height of 1.8, so the two overlap.
        p.y = Height(p.x, p.z) - 0.2f;
        AddBeam(m, p, p + Vec3{0.6f, 3.2f, 0.3f}, 0.5f, bark, 2);
        AddRock(m, p + Vec3{0.6f, 4.6f, 0.3f}, {2.6f, 1.8f, 2.4f}, 230 + uint32_t(k), leaves, 1, 0.18f, 3);
    }
    return m;
}

// Used by both Generate and kModule, so the pictures written and those listed come from one table.
// The file names must match the Textured calls above, and a size has to be changed both in the
// entry and in its drawing function.
std::vector<Picture> Pictures() {
    return {
        {"dry_grass.png", 256, "sun-dried grass and earth",
         [] {
             Image img = GrassTexture(256, 241);
             // Nothing clamps these sums: they fit a byte only while the grass has red up to 173
             // and green up to 235.
             img.Map([](Rgba c) { return Rgba(uint8_t(c.r * 1.3f + 30), uint8_t(c.g * 1.0f + 20), uint8_t(c.b * 0.7f), c.a); });
             return img;
         }},
        {"limestone.png", 128, "pale limestone", [] { return RockTexture(128, Rgba(200, 190, 168), 242); }},
        {"sand.png", 128, "warm beach sand", [] { return SandTexture(128, Rgba(220, 196, 150), 243); }},
        {"marble.png", 128, "white marble with faint veins",
         [] {
             Image img(128, 128);
             img.Shade([](float x, float y) {
                 float n = TileFbm(x / 128 * 4, y / 128 * 4, 4, 4, 244);
                 // Veins lie where the sine crosses zero, and the noise bends them. Two whole
                 // periods fit across the width, so the pattern meets itself at the picture's
                 // edges.
                 float vein = std::fabs(std::sin((x / 128 + n * 0.8f) * 2 * kPi * 2));
                 // With n = 0.5 the marble's brightness is 0.93, or 0.81 in a vein, which gives
                 // red values of 223 and 194.
                 float k = 0.88f + 0.1f * n - (vein < 0.05f ? 0.12f : 0);
                 return Rgba(uint8_t(240 * k), uint8_t(236 * k), uint8_t(228 * k));
             });
             return img;
         }},
        {"roof_tiles.png", 64, "terracotta roof tiles",
         [] { return BrickTexture(64, Rgba(176, 84, 56), Rgba(120, 60, 40), 6, 4, 245); }},
        {"planks.png", 64, "grey weathered jetty planks", [] { return WoodTexture(64, Rgba(150, 140, 120), 4, 246); }},
        {"boat.png", 64, "blue and white painted boat", [] { return StripeTexture(64, Rgba(40, 90, 170), Rgba(230, 230, 225), 2); }},
        {"bark.png", 64, "twisted olive bark", [] { return RockTexture(64, Rgba(110, 96, 80), 247); }},
        {"olive.png", 64, "silvery olive leaves",
         [] { return NoiseTexture(64, Rgba(70, 96, 60), Rgba(150, 170, 120), 4, 3, 248); }},
    };
}

// The nine terrain tiles and nine props fill numbers 0-17, the range declared in kModule. A new
// prop needs the next number here and a higher end there.
void Generate(AssetTree& tree) {
    WriteTerrain(tree, Ground(), kFolder, "gree%02d.x", 0);
    tree.Mesh(Name(9), Stylobate());
    tree.Mesh(Name(10), Columns());
    tree.Mesh(Name(11), Entablature());
    tree.Mesh(Name(12), FallenDrums());
    tree.Mesh(Name(13), Stairs());
    tree.Mesh(Name(14), Terraces());
    tree.Mesh(Name(15), Pedestals());
    tree.Mesh(Name(16), Jetty());
    tree.Mesh(Name(17), OliveTrees());
    WritePictures(tree, kFolder, Pictures());
}

const char* const kUse = "arena 11 (Arena::LoadGreece)";

const AssetModule kModule(
    "arena_greece",
    Rows({{"map/greece/gree%02d.x", 0, 17, 0, 0, kNoKey,
           "00-08 the island 132 x 132 (sea bed 5 below the water, land 1.5-3 above it, coves in the south-east "
           "and north-west, the temple hill's plateau at y 10); 09 the temple steps, 10 columns, 11 architrave "
           "and roof; 12 fallen drums; 13 the stairway; 14 terrace walls; 15 statues; 16 jetty and boat; "
           "17 olive trees",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
