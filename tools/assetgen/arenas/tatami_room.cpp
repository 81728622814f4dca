// The tatami room: an eight-mat room at a scale where the robots are toys (a mat is 27 x 13.5
// units, about 1.8 m by 0.9 m): paper screens and sliding doors, a low table with tea things,
// floor cushions, a chest of drawers, the alcove with a scroll and a paper lamp under the ceiling.
// The loader keeps the materials' own colours here.
#include <cmath>

#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

// Mesh names, picture paths and picture rows share this folder, because a mesh finds its textures
// beside its own file. The mesh row in kModule spells the folder out again, so a change here has
// to be made there too.
const char* const kFolder = "map/TatamiRoom";
// The room runs from -27 to 27 on x and z, which two mats of 27 and four of 13.5 fill exactly. The
// furniture builders use fixed positions, so resizing the room does not move them all.
constexpr float kHalf = 27, kCeiling = 36;

std::string Name(int i) { return NumberedPath(kFolder, "test%02d.x", i); }

// Eight mats: two columns of 27 along x, four rows of 13.5 along z, the long edges bordered.
MeshBuilder Floor() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("tatami.png"));
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 4; ++row) {
            float x0 = -kHalf + 27 * float(col), z0 = -kHalf + 13.5f * float(row);
            // Split each mat in four so the lamp's light falls off across it.
            for (int q = 0; q < 4; ++q) {
                float a = x0 + 6.75f * float(q), b = a + 6.75f;
                Vec3 p[4] = {{a, 0, z0 + 13.5f}, {b, 0, z0 + 13.5f}, {b, 0, z0}, {a, 0, z0}};
                uint32_t idx[4];
                // Texture coordinates are measured from the mat's own corner, so the four strips
                // together show tatami.png once per mat: strip q = 1 covers u 0.25 to 0.5.
                // Measuring from the room's origin instead would shift the dark borders off the
                // long edges.
                for (int k = 0; k < 4; ++k) idx[k] = m.AddVertex(p[k], {0, 1, 0}, {(p[k].x - x0) / 27, (p[k].z - z0) / 13.5f});
                m.AddTriangleFacing(idx[0], idx[1], idx[2], {0, 1, 0}, mat);
                m.AddTriangleFacing(idx[0], idx[2], idx[3], {0, 1, 0}, mat);
            }
        }
    return m;
}

MeshBuilder WallsAndCeiling() {
    MeshBuilder m;
    uint32_t shoji = m.AddMaterial(Textured("shoji.png"));
    uint32_t fusuma = m.AddMaterial(Textured("fusuma.png"));
    uint32_t plaster = m.AddMaterial(Textured("plaster.png", 0.95f, 0.9f, 0.82f));
    uint32_t wood = m.AddMaterial(Textured("wood.png"));
    uint32_t ceiling = m.AddMaterial(Textured("ceiling.png"));
    // The lintel height splits the east and west walls: panels from 0 to 26, plaster from 26 to
    // 36. The two z walls are single plaster quads from floor to ceiling.
    const float h = kHalf, lintel = 26;
    // East: paper screens; west: sliding doors; north and south plaster above and below lintels.
    for (int panel = 0; panel < 4; ++panel) {
        float a = -h + 13.5f * float(panel), b = a + 13.5f;
        AddFacingQuad(m, {h, lintel, a}, {h, lintel, b}, {h, 0, b}, {h, 0, a}, {-1, 0, 0}, shoji);
        AddFacingQuad(m, {-h, lintel, b}, {-h, lintel, a}, {-h, 0, a}, {-h, 0, b}, {1, 0, 0}, fusuma);
    }
    // The last two arguments are texture repeats: 4 across 54 units gives 13.5 per tile, and 2 up
    // 36 units gives 18.
    AddFacingQuad(m, {-h, kCeiling, h}, {h, kCeiling, h}, {h, 0, h}, {-h, 0, h}, {0, 0, -1}, plaster, 4, 2);
    AddFacingQuad(m, {h, kCeiling, -h}, {-h, kCeiling, -h}, {-h, 0, -h}, {h, 0, -h}, {0, 0, 1}, plaster, 4, 2);
    AddFacingQuad(m, {h, kCeiling, -h}, {h, kCeiling, h}, {h, lintel, h}, {h, lintel, -h}, {-1, 0, 0}, plaster, 4, 1);
    AddFacingQuad(m, {-h, kCeiling, h}, {-h, kCeiling, -h}, {-h, lintel, -h}, {-h, lintel, h}, {1, 0, 0}, plaster, 4, 1);
    AddFacingQuad(m, {-h, kCeiling, -h}, {h, kCeiling, -h}, {h, kCeiling, h}, {-h, kCeiling, h}, {0, -1, 0}, ceiling, 4, 4);
    // Pillars in the corners and the lintel beams.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            AddBlock(m, {sx * h - (sx > 0 ? 1.4f : 0), 0, sz * h - (sz > 0 ? 1.4f : 0)},
                     {sx * h + (sx > 0 ? 0 : 1.4f), kCeiling, sz * h + (sz > 0 ? 0 : 1.4f)}, wood, 4);
    // Each beam covers the seam at height 26 where the panels meet the plaster. It stands 1.2 into
    // the room, slightly less than the 1.4 of the corner pillars, so its ends disappear into them.
    AddSlab(m, {h - 1.2f, lintel, -h}, {h, lintel + 1.5f, h}, wood, 4);
    AddSlab(m, {-h, lintel, -h}, {-h + 1.2f, lintel + 1.5f, h}, wood, 4);
    return m;
}

// The low round table in the middle of the room, its top at 4.6 (about 33 cm).
MeshBuilder LowTable() {
    MeshBuilder m;
    uint32_t wood = m.AddMaterial(Textured("wood.png", 0.75f, 0.5f, 0.32f));
    // The disc starts at 4.0, where the legs end, and is 0.6 thick, giving the top at 4.6.
    // CushionsAndTea repeats the centre (2, -1) and that height as plain numbers, so moving the
    // table means changing both functions.
    m.AddCylinder(9, 9, 0.6f, 24, true, wood, Affine::Translate({2, 4.0f, -1}));
    for (int k = 0; k < 4; ++k) {
        // The legs stand on the diagonals, 6 from the centre and so well under the disc of radius
        // 9. For k = 0 the angle is 45 degrees and the leg is at about (6.24, 3.24).
        float a = kPi / 4 + kPi / 2 * float(k);
        float x = 2 + 6 * std::cos(a), z = -1 + 6 * std::sin(a);
        AddBlock(m, {x - 0.5f, 0, z - 0.5f}, {x + 0.5f, 4.0f, z + 0.5f}, wood, 2);
    }
    return m;
}

// Four floor cushions round the table, and a teapot with cups on it.
MeshBuilder CushionsAndTea() {
    MeshBuilder m;
    uint32_t cushion = m.AddMaterial(Textured("cushion.png", 0.55f, 0.16f, 0.2f));
    uint32_t pot = m.AddMaterial(Plain(0.25f, 0.32f, 0.28f));
    uint32_t cup = m.AddMaterial(Plain(0.92f, 0.9f, 0.84f));
    // Each spot is 14 from the table's centre, and its y holds a z coordinate. With a half width
    // of 3.8 the near edge of a cushion is 10.2 away, leaving 1.2 clear of the table's rim.
    const Vec2 spots[4] = {{2, 13}, {2, -15}, {16, -1}, {-12, -1}};
    for (const Vec2& p : spots) AddSlab(m, {p.x - 3.8f, 0, p.y - 3.8f}, {p.x + 3.8f, 1.1f, p.y + 3.8f}, cushion, 7.6f);
    const float top = 4.6f;
    // Profile points start with radius and height, and a last radius of 0 closes the lid. Heights
    // count from the table top because of the translation.
    m.AddLathe({{1.1f, 0, 1}, {1.8f, 0.9f, 0.7f}, {1.6f, 1.9f, 0.4f}, {0.6f, 2.3f, 0.2f, true}, {0.5f, 2.7f, 0.1f},
                {0, 2.8f, 0}},
               12, pot, Affine::Translate({2, top, -1}));
    // The spout starts 1.4 from the pot's axis, where the body is about 1.74 wide in radius, so
    // its root is buried and no gap shows.
    AddBeam(m, {3.4f, top + 1.2f, -1}, {4.6f, top + 2.2f, -1}, 0.35f, pot, 1);
    for (int k = 0; k < 3; ++k) {
        // A step of 2.1 radians is about 120 degrees, so the three cups stand nearly evenly at
        // about 72, 192 and 313 degrees, between the pot and the rim.
        float a = kPi * 0.4f + float(k) * 2.1f;
        m.AddLathe({{0.45f, 0, 1}, {0.6f, 0.9f, 0, true}, {0.5f, 0.9f, 0, true}, {0.4f, 0.15f, 0}}, 10, cup,
                   Affine::Translate({2 + 4.5f * std::cos(a), top, -1 + 4.5f * std::sin(a)}));
    }
    return m;
}

// A chest of drawers on the north wall and the raised alcove with its hanging scroll on the south.
MeshBuilder ChestAndAlcove() {
    MeshBuilder m;
    uint32_t chest = m.AddMaterial(Textured("drawers.png", 0.6f, 0.42f, 0.26f));
    uint32_t wood = m.AddMaterial(Textured("wood.png"));
    uint32_t scroll = m.AddMaterial(Textured("scroll.png"));
    AddBlock(m, {-20, 0, kHalf - 6}, {-4, 14, kHalf}, chest, 16);
    AddBlock(m, {-12, 0, -kHalf}, {12, 2.2f, -kHalf + 7}, wood, 6);  // the alcove floor
    // The scroll hangs 0.05 in front of the wall, since two surfaces in the same plane would
    // flicker against each other.
    AddFacingQuad(m, {-3, 24, -kHalf + 0.05f}, {3, 24, -kHalf + 0.05f}, {3, 8, -kHalf + 0.05f}, {-3, 8, -kHalf + 0.05f},
                  {0, 0, 1}, scroll);
    // A vase on the alcove floor.
    m.AddLathe({{0.8f, 0, 1}, {1.4f, 1.6f, 0.6f}, {0.5f, 3.4f, 0.2f}, {0.7f, 4, 0, true}, {0, 4, 0}}, 10, wood,
               Affine::Translate({7, 2.2f, -kHalf + 3.5f}));
    return m;
}

MeshBuilder PaperLamp() {
    MeshBuilder m;
    uint32_t paper = m.AddMaterial(Glowing("lamp.png", 1, 0.95f, 0.82f));
    uint32_t cord = m.AddMaterial(Plain(0.1f, 0.1f, 0.1f));
    // The scale applies before the translation, so the centre stays at 29 and the lamp spans 25.8
    // to 32.2. The cord starts at 32, just inside the paper, and leaves no gap.
    m.AddSphere(4, 14, 8, paper, Affine::Translate({0, 29, 0}) * Affine::Scale(1, 0.8f, 1));
    AddBeam(m, {0, 32, 0}, {0, kCeiling, 0}, 0.12f, cord, 1);
    return m;
}

// Generate writes these pictures and kModule builds its manifest rows from the same list, so one
// edit here updates both.
std::vector<Picture> Pictures() {
    return {
        {"tatami.png", 256, "woven rush mat with dark cloth borders along its long edges",
         [] {
             Image img(256, 256);
             img.Shade([](float x, float y) {
                 // There are 48 whole waves over 256 rows, about 5.3 pixels each, so the weave
                 // also meets itself at the picture's edge.
                 float weave = 0.5f + 0.5f * std::sin(y / 256 * 2 * kPi * 48);
                 float n = TileFbm(x / 256 * 8, y / 256 * 8, 8, 3, 321);
                 float k = 0.82f + 0.1f * weave + 0.1f * n;
                 return Rgba(uint8_t(196 * k), uint8_t(190 * k), uint8_t(120 * k));
             });
             img.FillRect(0, 0, 256, 14, Rgba(34, 36, 30));
             img.FillRect(0, 242, 256, 256, Rgba(34, 36, 30));
             return img;
         }},
        {"shoji.png", 128, "paper screen in a wooden lattice",
         [] {
             Image img(128, 128, Rgba(240, 236, 224));
             // Bars at the edges begin at -1 or run past 128, so these loops depend on FillRect
             // clipping to the image.
             for (int i = 0; i <= 128; i += 21) img.FillRect(i - 1, 0, i + 2, 128, Rgba(140, 104, 70));
             for (int i = 0; i <= 128; i += 16) img.FillRect(0, i - 1, 128, i + 1, Rgba(140, 104, 70));
             return img;
         }},
        {"fusuma.png", 128, "sliding door painted with waves",
         [] {
             Image img(128, 128, Rgba(226, 214, 182));
             for (int k = 0; k < 5; ++k)
                 for (int x = 0; x < 128; x += 2) {
                     // Two whole waves fit the width, and adding k shifts each of the five lines
                     // so that they do not run parallel. Dots of radius 1.2 every 2 pixels merge
                     // into a line.
                     float y = 40 + float(k) * 16 + 6 * std::sin(float(x) / 128 * 2 * kPi * 2 + float(k));
                     img.FillCircle(float(x), y, 1.2f, Rgba(70, 100, 130));
                 }
             // The frame and the handle come after the waves so that they cover them.
             img.FillRect(0, 0, 4, 128, Rgba(60, 40, 30));
             img.FillRect(124, 0, 128, 128, Rgba(60, 40, 30));
             img.FillCircle(100, 64, 3, Rgba(60, 40, 30));
             return img;
         }},
        {"plaster.png", 64, "sand-coloured clay wall", [] { return NoiseTexture(64, Rgba(210, 196, 164), Rgba(230, 218, 190), 4, 3, 322); }},
        {"wood.png", 64, "hinoki wood", [] { return WoodTexture(64, Rgba(200, 160, 110), 2, 323); }},
        {"ceiling.png", 128, "ceiling boards", [] { return WoodTexture(128, Rgba(176, 140, 98), 6, 324); }},
        {"cushion.png", 64, "crimson cushion cloth", [] { return NoiseTexture(64, Rgba(200, 200, 200), Rgba(255, 255, 255), 8, 2, 325); }},
        {"drawers.png", 128, "chest drawers with iron handles",
         [] {
             Image img = WoodTexture(128, Rgba(230, 200, 160), 4, 326);
             for (int r = 0; r < 4; ++r) {
                 // Each of the four drawers takes 32 rows: a dark gap at its top, then a handle 16
                 // pixels wide centred on column 64.
                 img.FillRect(0, r * 32, 128, r * 32 + 2, Rgba(60, 40, 30));
                 img.FillRect(56, r * 32 + 12, 72, r * 32 + 18, Rgba(40, 40, 44));
             }
             return img;
         }},
        {"scroll.png", 64, "hanging scroll with an ink mountain",
         [] {
             Image img(64, 64, Rgba(236, 228, 206));
             img.FillPolygon({{8, 48}, {26, 20}, {36, 34}, {44, 26}, {58, 48}}, Rgba(60, 60, 64));
             img.FillCircle(46, 14, 5, Rgba(190, 50, 40));
             img.FillRect(0, 0, 64, 4, Rgba(90, 60, 40));
             img.FillRect(0, 60, 64, 64, Rgba(90, 60, 40));
             return img;
         }},
        {"lamp.png", 64, "glowing paper lamp ribs",
         [] {
             Image img(64, 64, Rgba(255, 244, 214));
             for (int y = 0; y < 64; y += 8) img.FillRect(0, y, 64, y + 1, Rgba(200, 170, 120));
             return img;
         }},
    };
}

void Generate(AssetTree& tree) {
    int n = 0;
    // The position in this list becomes the file number, so PaperLamp is test05.x. Reordering it
    // would put meshes under the wrong numbers, and a new builder also needs the mesh row's last
    // number, 5, raised.
    for (MeshBuilder (*make)() : {Floor, WallsAndCeiling, LowTable, CushionsAndTea, ChestAndAlcove, PaperLamp})
        tree.Mesh(Name(n++), make());
    WritePictures(tree, kFolder, Pictures());
}

const char* const kUse = "arena 15 (Arena::LoadTatamiRoom)";

// Constructing this static object is what registers the module; nothing else in the file refers to
// it.
const AssetModule kModule(
    "arena_tatamiroom",
    Rows({{"map/TatamiRoom/test%02d.x", 0, 5, 0, 0, kNoKey,
           "an eight-mat room 54 x 54, ceiling 36, with robots at toy scale: 00 the mats, 01 screens, doors, "
           "walls, pillars and ceiling, 02 the low table (top 4.6), 03 cushions and tea things, 04 chest of "
           "drawers and alcove, 05 the paper lamp",
           kUse}},
         PictureRows(kFolder, Pictures(), kUse)),
    Generate);

}  // namespace
}  // namespace assetgen
