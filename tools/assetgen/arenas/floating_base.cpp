// The floating base: steel platforms held up in the sky by thrusters, joined by sloping bridges,
// with a hangar, a tower, a radar mast and a bunker on them, stepping rocks floating between, and
// rough badlands far below for those who fall.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

// Builds the floating base as 44 numbered meshes and their pictures. kPlatforms and kBridges carry
// the layout: decks, bridges, thrusters and railings are computed from them, while buildings and
// masts take only their height from the table and have their x and z written in place. Every mesh
// is in world coordinates. Generate writes them in a fixed order, and that order alone gives each
// its number.
const char* const kFolder = "map/floatingbase";

std::string Name(int i) { return NumberedPath(kFolder, "floatingbase%02d.x", i); }

// top is the height of the surface walked on; the slab and all below it are measured down from
// there. radius reaches to the corners of the octagon, not to its flat sides.
struct Platform {
    float x, z, radius, top;
};
// 0 the central deck, 1 under the red start, 2 under the blue start, 3-6 outlying pads.
const Platform kPlatforms[7] = {{-8, 8, 26, 10},    {-81, 78, 13, 10}, {44, 5, 14, 18}, {58, -58, 13, 14},
                                {-56, -42, 14, 6},  {4, 66, 11, 14},   {-44, 44, 9, 12}};
// Both values index kPlatforms. Their order only decides which end a bridge is built from, since
// Railing looks at both.
struct Link {
    int a, b;
};
// The six links join all seven platforms without a loop, so removing one splits them into two
// groups with no bridge between. The way from the red start to the blue one is 1, 6, 0, 2, at
// heights 10, 12, 10 and 18.
const Link kBridges[6] = {{1, 6}, {6, 0}, {0, 2}, {0, 4}, {2, 3}, {0, 5}};

float Badlands(float x, float z) { return -34 + 9 * FieldNoise(x + 2100, z + 2100, 24, 201); }

Terrain Ground() {
    Terrain t = SquareTerrain(Badlands, 104, 3, 8, 10);
    t.materials = {Textured("badlands.png"), Textured("rock.png")};
    // The result indexes the materials above, so their order matters. A normal with y below 0.85
    // means a slope steeper than about 32 degrees, which gets rock.
    t.material = [](const Vec3&, const Vec3& n) -> uint32_t { return n.y < 0.85f ? 1 : 0; };
    return t;
}

Vec3 Centre(int p) { return {kPlatforms[p].x, kPlatforms[p].top, kPlatforms[p].z}; }

// The platform deck: an octagonal slab with a tapered underside.
MeshBuilder PlatformMesh(int p) {
    MeshBuilder m;
    uint32_t deck = m.AddMaterial(Textured("deck.png"));
    uint32_t side = m.AddMaterial(Textured("hull.png"));
    const Platform& q = kPlatforms[p];
    AddPrism(m, RegularOutline(q.x, q.z, q.radius, 8, kPi / 8), q.top - 1.5f, q.top, deck, side, 6);
    float depth = q.radius * 0.45f;
    // The underside has eight segments and the same 22.5 degree turn as the slab, so the corners
    // of the two meet. Its tip hangs 0.45 of the radius below the slab, 11.7 for the central deck.
    m.AddLathe({{0, -depth, 1}, {q.radius * 0.35f, -depth * 0.7f, 0.7f}, {q.radius, 0, 0, true}}, 8, side,
               Affine::Translate({q.x, q.top - 1.5f, q.z}) * Affine::RotateY(kPi / 8), 4);
    return m;
}

// Gives the point where a bridge to platform `to` rests on platform `from`. The direction is
// levelled first, so the point stays at deck height whatever the other platform's height. The two
// centres must differ in x or z, or there is no direction to normalise.
Vec3 Edge(int from, int to) {
    Vec3 a = Centre(from), b = Centre(to);
    Vec3 d = Normalize(Vec3{b.x - a.x, 0, b.z - a.z});
    // 0.924 is cos(22.5 degrees), the distance from the centre to a flat side for radius 1. Taking
    // off 1 more lets the bridge overlap the deck: 26 * 0.924 - 1 is about 23.
    float inset = kPlatforms[from].radius * 0.924f - 1.0f;
    return Vec3{a.x + d.x * inset, a.y, a.z + d.z * inset};
}

MeshBuilder Bridge(int k) {
    MeshBuilder m;
    uint32_t deck = m.AddMaterial(Textured("grating.png"));
    uint32_t rail = m.AddMaterial(Textured("hazard.png"));
    // Swapping the arguments gives the two facing ends. Bridge 2, from deck 0 to deck 2, spans
    // about 17.1 level units and climbs 8.
    Vec3 a = Edge(kBridges[k].a, kBridges[k].b), b = Edge(kBridges[k].b, kBridges[k].a);
    AddPlank(m, a, b, 4.5f, 0.5f, deck, 4);
    // Crossing with the up axis gives a level sideways vector even on a sloping bridge, so both
    // rails run at equal height. At 2.1 they lie just inside the plank's half width of 2.25.
    Vec3 side = Normalize(Cross({0, 1, 0}, b - a));
    for (float s : {-2.1f, 2.1f})
        AddBeam(m, a + side * s + Vec3{0, 1.1f, 0}, b + side * s + Vec3{0, 1.1f, 0}, 0.2f, rail, 3);
    return m;
}

// A hangar with a curved roof on the central deck.
MeshBuilder Hangar() {
    MeshBuilder m;
    uint32_t wall = m.AddMaterial(Textured("hull.png"));
    uint32_t door = m.AddMaterial(Textured("hazard.png"));
    const float x = -18, z = -4, top = kPlatforms[0].top;
    std::vector<Vec2> arch;
    // Nine points trace the roof from x 7 over the crown at height 8 to x -7, at height 3 on both
    // sides. The two points added after the loop bring the walls down to the floor and close the
    // outline.
    for (int i = 0; i <= 8; ++i) {
        float a = kPi * float(i) / 8;
        arch.push_back({7 * std::cos(a), 5 * std::sin(a) + 3});
    }
    arch.push_back({-7, 0});
    arch.push_back({7, 0});
    // The quarter turn lays the 12 units of extrusion along world x, so an end wall falls at x +
    // 6. The door is put at x + 6.05 to keep it from flickering against that wall.
    m.AddExtrusion(arch, -6, 6, wall, Affine::Translate({x, top, z}) * Affine::RotateY(kPi / 2));
    AddFacingQuad(m, {x + 6.05f, top + 5, z - 4}, {x + 6.05f, top + 5, z + 4}, {x + 6.05f, top, z + 4},
                  {x + 6.05f, top, z - 4}, {1, 0, 0}, door, 2, 1);
    return m;
}

MeshBuilder ControlTower() {
    MeshBuilder m;
    uint32_t wall = m.AddMaterial(Textured("hull.png"));
    uint32_t glass = m.AddMaterial(Textured("window.png"));
    const float x = 4, z = 20, top = kPlatforms[0].top;
    m.AddCylinder(2.2f, 1.8f, 12, 10, false, wall, Affine::Translate({x, top, z}));
    m.AddCylinder(4, 4, 3, 10, false, glass, Affine::Translate({x, top + 12, z}));
    m.AddLathe({{4, 0, 1}, {4.6f, 0.4f, 0.5f, true}, {0, 1.6f, 0}}, 10, wall, Affine::Translate({x, top + 15, z}));
    // This nearly flat disc closes the cabin from below, where its radius of 4 reaches far past
    // the shaft's 1.8.
    m.AddLathe({{0, -0.01f, 1}, {4, 0, 0, true}}, 10, wall, Affine::Translate({x, top + 12, z}));
    return m;
}

MeshBuilder Radar() {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("girder.png"));
    uint32_t dish = m.AddMaterial(Textured("hull.png"));
    const Vec3 base{52, kPlatforms[2].top, 12};
    AddBeam(m, base, base + Vec3{0, 9, 0}, 0.8f, steel, 3);
    Affine at = Affine::Translate(base + Vec3{0, 9.5f, 0}) * Affine::RotateX(-0.8f);
    m.AddLathe({{0, 0, 1}, {2.5f, 0.6f, 0.5f}, {4, 1.8f, 0, true}}, 12, dish, at, 2);
    // The count has to be taken before the second shell is added, because FlipFaces turns the
    // faces from this index on. The second shell lies 0.05 above the first and becomes the inside
    // of the dish; flipping from 0 would turn the outside too.
    size_t first = m.FaceCount();
    m.AddLathe({{0, 0.05f, 1}, {2.5f, 0.65f, 0.5f}, {4, 1.85f, 0, true}}, 12, dish, at, 2);
    m.FlipFaces(first);
    return m;
}

MeshBuilder Bunker() {
    MeshBuilder m;
    uint32_t wall = m.AddMaterial(Textured("concrete.png"));
    const float top = kPlatforms[1].top;
    AddPrism(m, RegularOutline(-86, 86, 3.5f, 6), top, top + 3, wall, wall, 4);
    AddPrism(m, RegularOutline(-72, 70, 2.5f, 6), top, top + 2.2f, wall, wall, 4);
    return m;
}

MeshBuilder Antennas() {
    MeshBuilder m;
    uint32_t steel = m.AddMaterial(Textured("girder.png"));
    // Each height comes from the pad the mast stands on, but x and z do not follow the table: a
    // pad that is moved needs its spot moved too.
    const Vec3 spots[4] = {{10, kPlatforms[5].top, 70}, {-62, kPlatforms[4].top, -48}, {62, kPlatforms[3].top, -62},
                           {-44, kPlatforms[6].top, 48}};
    for (const Vec3& p : spots) {
        AddBeam(m, p, p + Vec3{0, 12, 0}, 0.4f, steel, 3);
        AddBeam(m, p + Vec3{-1.5f, 9, 0}, p + Vec3{1.5f, 9, 0}, 0.2f, steel, 3);
        AddBeam(m, p + Vec3{-1, 11, 0}, p + Vec3{1, 11, 0}, 0.2f, steel, 3);
    }
    return m;
}

MeshBuilder Tanks() {
    MeshBuilder m;
    uint32_t tank = m.AddMaterial(Textured("tank.png"));
    const float top = kPlatforms[0].top;
    for (int i = 0; i < 3; ++i)
        m.AddLathe({{2.2f, 0, 1}, {2.2f, 4, 0.3f, true}, {1.2f, 5, 0.1f}, {0, 5.3f, 0}}, 10, tank,
                   Affine::Translate({8 + float(i) * 5, top, -10}), 2);
    return m;
}

// Thruster pods under platform p, glowing downward.
MeshBuilder Thrusters(int p) {
    MeshBuilder m;
    uint32_t shell = m.AddMaterial(Textured("girder.png"));
    uint32_t glow = m.AddMaterial(Glowing("exhaust.png", 0.6f, 0.8f, 1));
    const Platform& q = kPlatforms[p];
    for (int i = 0; i < 4; ++i) {
        float a = kPi / 4 + kPi / 2 * float(i);
        float x = q.x + q.radius * 0.55f * std::cos(a), z = q.z + q.radius * 0.55f * std::sin(a);
        // At 0.55 of the radius the tapered underside is about 0.2 of the radius below the slab,
        // so the pods start where the hull is. Under the central deck y is 10 - 1.5 - 5.2 = 3.3,
        // and the pods reach down to 0.3.
        float y = q.top - 1.5f - q.radius * 0.2f;
        m.AddCylinder(1.2f, 1.6f, 3, 8, false, shell, Affine::Translate({x, y - 3, z}));
        m.AddLathe({{0, -0.01f, 1}, {1.2f, 0, 0, true}}, 8, glow, Affine::Translate({x, y - 3, z}) * Affine::Scale(1, -1, 1));
    }
    return m;
}

// y is the height of the grassy top; the stone hangs below it.
struct Rock {
    float x, y, z, r;
};
const Rock kRocks[8] = {{-30, 16, -20, 3}, {20, 22, 40, 3.5f}, {-70, 14, 10, 3}, {75, 24, 30, 3},
                        {30, 12, -40, 3.5f}, {-20, 20, 55, 2.5f}, {80, 20, -20, 3}, {-80, 16, -75, 3.5f}};

MeshBuilder FloatingRock(int k) {
    MeshBuilder m;
    uint32_t rock = m.AddMaterial(Textured("rock.png"));
    uint32_t grass = m.AddMaterial(Textured("grass.png"));
    Rock r = kRocks[k];
    // A flat grassy top with a rock cone hanging below.
    AddPrism(m, RegularOutline(r.x, r.z, r.r, 7, float(k)), r.y - 0.8f, r.y, grass, rock, 4);
    // The outline is turned by k and this cone by -k. With seven sides the sign matters, unlike on
    // the octagonal decks, which look the same turned 22.5 degrees either way.
    m.AddLathe({{0, -r.r * 1.6f, 1}, {r.r * 0.6f, -r.r * 0.8f, 0.6f}, {r.r, 0, 0, true}}, 7, rock,
               Affine::Translate({r.x, r.y - 0.8f, r.z}) * Affine::RotateY(-float(k)), 3);
    return m;
}

// Low walls along the deck edges that no bridge leaves from.
MeshBuilder Railing(int p) {
    MeshBuilder m;
    uint32_t rail = m.AddMaterial(Textured("hazard.png"));
    const Platform& q = kPlatforms[p];
    // The Vec2 outline holds world z in its y. At 0.98 of the radius the walls stand just inside
    // the deck's edge.
    std::vector<Vec2> o = RegularOutline(q.x, q.z, q.radius * 0.98f, 8, kPi / 8);
    for (size_t i = 0; i < o.size(); ++i) {
        Vec2 a = o[i], b = o[(i + 1) % o.size()];
        Vec2 mid{(a.x + b.x) / 2 - q.x, (a.y + b.y) / 2 - q.z};
        float ml = std::hypot(mid.x, mid.y);
        bool open = false;
        for (const Link& l : kBridges) {
            // Gives the platform at the far end of the link, or -1 when the link does not touch p.
            int other = l.a == p ? l.b : l.b == p ? l.a : -1;
            if (other < 0) continue;
            Vec2 d{kPlatforms[other].x - q.x, kPlatforms[other].z - q.z};
            float dl = std::hypot(d.x, d.y);
            // The quotient is the cosine of the angle between the side's middle and the bridge, so
            // 0.85 opens sides within about 32 degrees. Middles are 45 degrees apart, so the
            // nearest is at most 22.5 degrees off and every bridge gets a gap. One heading more
            // than about 13 degrees off a middle opens two sides, as it leaves near their shared
            // corner.
            if ((d.x * mid.x + d.y * mid.y) / (dl * ml) > 0.85f) open = true;
        }
        if (!open) AddBeam(m, {a.x, q.top + 0.5f, a.y}, {b.x, q.top + 0.5f, b.y}, 1.0f, rail, 3);
    }
    return m;
}

std::vector<Picture> Pictures() {
    return {
        {"deck.png", 256, "steel deck plates with a painted landing grid",
         [] {
             Image img = PlateTexture(256, Rgba(120, 124, 130), 4, 501);
             img.DrawLine(0, 128, 256, 128, 3, Rgba(230, 230, 230, 160));
             img.DrawLine(128, 0, 128, 256, 3, Rgba(230, 230, 230, 160));
             return img;
         }},
        {"hull.png", 128, "light grey hull panels", [] { return PlateTexture(128, Rgba(176, 180, 188), 2, 502); }},
        {"grating.png", 64, "bridge floor grating",
         [] {
             Image img(64, 64, Rgba(60, 64, 70));
             // The step of 8 divides 64, so the bars stay evenly spaced when the picture repeats.
             for (int i = 0; i < 64; i += 8) {
                 img.FillRect(i, 0, i + 3, 64, Rgba(130, 136, 144));
                 img.FillRect(0, i, 64, i + 2, Rgba(110, 116, 124));
             }
             return img;
         }},
        {"hazard.png", 64, "yellow and black warning stripes",
         [] { return StripeTexture(64, Rgba(30, 30, 30), Rgba(230, 190, 30), 4); }},
        {"girder.png", 64, "blue-grey painted steel", [] { return PlateTexture(64, Rgba(70, 84, 104), 1, 503); }},
        {"window.png", 64, "tinted tower windows",
         [] {
             Image img(64, 64, Rgba(50, 60, 80));
             for (int x = 2; x < 64; x += 16) img.FillRect(x, 6, x + 12, 58, Rgba(110, 170, 220));
             return img;
         }},
        {"concrete.png", 64, "grey bunker concrete",
         [] { return NoiseTexture(64, Rgba(120, 120, 116), Rgba(160, 160, 154), 4, 3, 504); }},
        {"tank.png", 64, "white pressure tanks", [] { return PlateTexture(64, Rgba(214, 214, 210), 2, 505); }},
        {"exhaust.png", 32, "blue thruster glow",
         [] { return NoiseTexture(32, Rgba(120, 180, 255), Rgba(230, 245, 255), 2, 2, 506); }},
        {"rock.png", 128, "grey cracked stone", [] { return RockTexture(128, Rgba(124, 118, 110), 507); }},
        {"grass.png", 128, "grass tops of the floating rocks", [] { return GrassTexture(128, 508); }},
        {"badlands.png", 128, "dusty red-brown ground far below",
         [] { return NoiseTexture(128, Rgba(110, 74, 52), Rgba(160, 118, 84), 4, 4, 509); }},
    };
}

void Generate(AssetTree& tree) {
    WriteTerrain(tree, Ground(), kFolder, "floatingbase%02d.x", 0);
    // The nine terrain tiles of Ground's 3 x 3 grid take 0 to 8. This literal does not follow that
    // grid, so change both together.
    int n = 9;
    for (int p = 0; p < 7; ++p) tree.Mesh(Name(n++), PlatformMesh(p));
    for (int k = 0; k < 6; ++k) tree.Mesh(Name(n++), Bridge(k));
    tree.Mesh(Name(n++), Hangar());
    tree.Mesh(Name(n++), ControlTower());
    tree.Mesh(Name(n++), Radar());
    tree.Mesh(Name(n++), Bunker());
    tree.Mesh(Name(n++), Antennas());
    tree.Mesh(Name(n++), Tanks());
    for (int p = 0; p < 4; ++p) tree.Mesh(Name(n++), Thrusters(p));
    for (int k = 0; k < 8; ++k) tree.Mesh(Name(n++), FloatingRock(k));
    // Platforms 3, 5 and 6 get no railing. The list is not a plain range, so meshes 40 to 43
    // belong to platforms 0, 1, 2 and 4 in that order.
    for (int p : {0, 1, 2, 4}) tree.Mesh(Name(n++), Railing(p));
    WritePictures(tree, kFolder, Pictures());
}

const char* const kUse = "arena 3 (Arena::LoadFloatingBase)";

// The last number of the mesh range must stay one less than the final n in Generate: 9 tiles and
// 35 further meshes give 0 to 43.
const AssetModule kModule(
    "arena_floatingbase",
    Rows({{"map/floatingbase/floatingbase%02d.x", 0, 43, 0, 0, kNoKey,
           "00-08 badlands 208 x 208 about 30 below; 09-15 floating octagonal platforms (central deck at y 10, "
           "red start platform at (-81, 78) y 10, blue at (44, 5) y 18, four pads); 16-21 sloping bridges; "
           "22 hangar, 23 control tower, 24 radar mast, 25 bunkers, 26 antennas, 27 tanks; 28-31 thruster pods; "
           "32-39 floating rocks; 40-43 deck railings",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
