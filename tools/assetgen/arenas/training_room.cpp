// The training room: a closed hall with a gridded floor. Only the shell (test00) collides; the
// other twelve pieces are markings, lights and trim laid flush on its surfaces.
#include "tools/assetgen/arenas/arena_kit.h"
#include "tools/assetgen/asset_module.h"

namespace assetgen {
namespace {

using namespace arena;

const char* const kFolder = "map/trainingroom";
constexpr float kHalf = 30;     // inner walls; the playing area ends 1.5 units before them
// The shell's cell sizes and counts are fixed numbers chosen for these two limits, so a new size
// here needs new counts in Shell.
constexpr float kCeiling = 30;

// A grid of quads over a rectangle of the plane with the given normal axis, facing `facing`.
void AddGridPlane(MeshBuilder& m, Vec3 origin, Vec3 uAxis, Vec3 vAxis, int nu, int nv, Vec3 facing,
                  uint32_t material, float uvScale) {
    Vec3 n = Normalize(facing);
    for (int b = 0; b < nv; ++b)
        for (int a = 0; a < nu; ++a) {
            // The axis vectors carry the cell size in their length. Corners are computed from
            // whole cell indices and not by adding up steps, so neighbouring cells get identical
            // edge positions and no cracks open between them.
            Vec3 p[4] = {origin + uAxis * float(a) + vAxis * float(b), origin + uAxis * float(a + 1) + vAxis * float(b),
                         origin + uAxis * float(a + 1) + vAxis * float(b + 1),
                         origin + uAxis * float(a) + vAxis * float(b + 1)};
            uint32_t idx[4];
            for (int k = 0; k < 4; ++k) {
                // Texture coordinates come from the position in the room, not from the cell, so
                // the picture runs on unbroken across cells. On the floor, with uvScale 12, the
                // cell from x = -30 to -24 gets u from -2.5 to -2; values outside 0 to 1 rely on
                // the texture repeating. The minus sign makes v fall as a wall rises, which keeps
                // wall pictures upright.
                float u = Dot(p[k], Normalize(uAxis)) / uvScale, v = -Dot(p[k], Normalize(vAxis)) / uvScale;
                idx[k] = m.AddVertex(p[k], n, {u, v});
            }
            m.AddTriangleFacing(idx[0], idx[1], idx[2], n, material);
            m.AddTriangleFacing(idx[0], idx[2], idx[3], n, material);
        }
}

MeshBuilder Shell() {
    MeshBuilder m;
    uint32_t floor = m.AddMaterial(Textured("floor.png"));
    uint32_t wall = m.AddMaterial(Textured("wall.png"));
    uint32_t ceiling = m.AddMaterial(Textured("ceiling.png"));
    // Ten cells of 6 cover the 60 units between opposite walls, and four of 7.5 reach the ceiling
    // at 30. With other counts the planes would stop short or overshoot and the closed box would
    // open.
    const float cell = 6;
    AddGridPlane(m, {-kHalf, 0, -kHalf}, {cell, 0, 0}, {0, 0, cell}, 10, 10, {0, 1, 0}, floor, 12);
    AddGridPlane(m, {-kHalf, kCeiling, -kHalf}, {cell, 0, 0}, {0, 0, cell}, 10, 10, {0, -1, 0}, ceiling, 12);
    AddGridPlane(m, {-kHalf, 0, kHalf}, {cell, 0, 0}, {0, 7.5f, 0}, 10, 4, {0, 0, -1}, wall, 15);
    AddGridPlane(m, {-kHalf, 0, -kHalf}, {cell, 0, 0}, {0, 7.5f, 0}, 10, 4, {0, 0, 1}, wall, 15);
    AddGridPlane(m, {kHalf, 0, -kHalf}, {0, 0, cell}, {0, 7.5f, 0}, 10, 4, {-1, 0, 0}, wall, 15);
    AddGridPlane(m, {-kHalf, 0, -kHalf}, {0, 0, cell}, {0, 7.5f, 0}, 10, 4, {1, 0, 0}, wall, 15);
    return m;
}

// A flat marking just above the floor.
MeshBuilder FloorMark(const char* texture, float x0, float z0, float x1, float z1, float repeatU, float repeatV) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured(texture));
    // The small lift keeps the marking from flickering against the floor. CentreRing and LaneLines
    // use the same height, which works because the pads, rings and lines do not overlap one
    // another; a new marking that crosses one of another colour needs a height of its own.
    const float y = 0.02f;
    AddFacingQuad(m, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, {0, 1, 0}, mat, repeatU, repeatV);
    return m;
}

MeshBuilder CentreRing() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("mark_white.png"));
    const int seg = 32;
    const float y = 0.02f;
    for (int ring = 0; ring < 2; ++ring) {
        // The inner ring covers radius 3.5 to 4.1 and the outer 12 to 12.6. The width of 0.6
        // matches the lane lines.
        float r0 = ring ? 12.0f : 3.5f, r1 = r0 + 0.6f;
        for (int s = 0; s < seg; ++s) {
            float a0 = 2 * kPi * float(s) / seg, a1 = 2 * kPi * float(s + 1) / seg;
            // The corners go round the quad's outline: inner and outer at a0, then outer and inner
            // at a1. Swapping the last two would cross its sides. With 32 segments each spans
            // 11.25 degrees.
            Vec3 p0{r0 * std::cos(a0), y, r0 * std::sin(a0)}, p1{r1 * std::cos(a0), y, r1 * std::sin(a0)};
            Vec3 p2{r1 * std::cos(a1), y, r1 * std::sin(a1)}, p3{r0 * std::cos(a1), y, r0 * std::sin(a1)};
            AddFacingQuad(m, p0, p1, p2, p3, {0, 1, 0}, mat);
        }
    }
    return m;
}

MeshBuilder LaneLines() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("mark_white.png"));
    const float y = 0.02f;
    // The lines stop at 27, 3 short of the walls. Where they cross the other pair, both lie at the
    // same height, which does not show because mark_white.png is a single flat colour.
    for (float z : {-20.0f, 20.0f}) AddFacingQuad(m, {-27, y, z + 0.3f}, {27, y, z + 0.3f}, {27, y, z - 0.3f},
                                                  {-27, y, z - 0.3f}, {0, 1, 0}, mat);
    for (float x : {-18.0f, 18.0f}) AddFacingQuad(m, {x - 0.3f, y, 27}, {x + 0.3f, y, 27}, {x + 0.3f, y, -27},
                                                  {x - 0.3f, y, -27}, {0, 1, 0}, mat);
    return m;
}

// A row of glowing panels hanging just below the ceiling.
MeshBuilder CeilingLights(float x) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing("lamp.png", 1, 1, 0.95f));
    // This gives five panels, at -24, -12, 0, 12 and 24, each 8 long with gaps of 4. Steps of 12
    // are exact in float, so the last one is not lost to rounding. A panel's top stays 0.05 below
    // the ceiling to keep the surfaces apart.
    for (float z = -24; z <= 24; z += 12)
        AddSlab(m, {x - 1.5f, kCeiling - 0.4f, z - 4}, {x + 1.5f, kCeiling - 0.05f, z + 4}, mat, 8);
    return m;
}

MeshBuilder WallTrim() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("trim.png"));
    // The strips stand 0.05 in front of the walls so that they do not share a plane with them.
    const float in = kHalf - 0.05f;
    for (float y0 : {0.0f, 12.0f}) {
        // The skirting at the floor is 1.2 high and the strip at 12 is 0.5 high. The exact
        // comparison works because y0 comes straight from the literals in the loop.
        float y1 = y0 + (y0 == 0 ? 1.2f : 0.5f);
        AddFacingQuad(m, {-in, y1, in}, {in, y1, in}, {in, y0, in}, {-in, y0, in}, {0, 0, -1}, mat, 12, 1);
        AddFacingQuad(m, {in, y1, -in}, {-in, y1, -in}, {-in, y0, -in}, {in, y0, -in}, {0, 0, 1}, mat, 12, 1);
        AddFacingQuad(m, {in, y1, in}, {in, y1, -in}, {in, y0, -in}, {in, y0, in}, {-1, 0, 0}, mat, 12, 1);
        AddFacingQuad(m, {-in, y1, -in}, {-in, y1, in}, {-in, y0, in}, {-in, y0, -in}, {1, 0, 0}, mat, 12, 1);
    }
    return m;
}

// Screens on the side walls showing the team colours behind each start line.
MeshBuilder Screens() {
    MeshBuilder m;
    uint32_t red = m.AddMaterial(Glowing("screen_red.png", 1, 0.6f, 0.6f));
    uint32_t blue = m.AddMaterial(Glowing("screen_blue.png", 0.6f, 0.7f, 1));
    const float in = kHalf - 0.06f;
    // The red screen is on the +x wall, the side where Generate puts the red pad, and blue is on
    // -x. Swapping one pair without the other would give a team the wrong colour behind it.
    AddFacingQuad(m, {in, 10, -6}, {in, 10, 6}, {in, 4, 6}, {in, 4, -6}, {-1, 0, 0}, red);
    AddFacingQuad(m, {-in, 10, 6}, {-in, 10, -6}, {-in, 4, -6}, {-in, 4, 6}, {1, 0, 0}, blue);
    return m;
}

MeshBuilder CornerPillars() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Textured("trim.png"));
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // This is the pillar's lowest corner, 29 on the positive side and -30 on the negative,
            // so that adding one unit keeps the block inside the walls. The pillars also hide the
            // ends of the wall trim.
            Vec3 lo{sx > 0 ? kHalf - 1 : -kHalf, 0, sz > 0 ? kHalf - 1 : -kHalf};
            AddBlock(m, lo, lo + Vec3{1, kCeiling, 1}, mat, 4);
        }
    return m;
}

// The control-room window high on the far wall.
MeshBuilder Window() {
    MeshBuilder m;
    uint32_t glass = m.AddMaterial(Glowing("glass.png", 0.5f, 0.75f, 1));
    uint32_t frame = m.AddMaterial(Textured("trim.png"));
    const float in = kHalf - 0.06f;
    AddFacingQuad(m, {-12, 26, in}, {12, 26, in}, {12, 19, in}, {-12, 19, in}, {0, 0, -1}, glass, 3, 1);
    // The two frame bars meet the glass at 19 and 26 and stand 0.4 into the room. They reach half
    // a unit past the glass at both ends.
    AddSlab(m, {-12.5f, 18.5f, in - 0.4f}, {12.5f, 19, in}, frame, 4);
    AddSlab(m, {-12.5f, 26, in - 0.4f}, {12.5f, 26.5f, in}, frame, 4);
    return m;
}

Image FloorPicture() {
    Image img = PlateTexture(256, Rgba(120, 126, 132), 2, 11);
    // Grid lines every quarter, so the floor reads as a measured training floor.
    for (int k = 0; k <= 4; ++k) {
        float p = float(k) * 64;
        img.DrawLine(p, 0, p, 256, 2.0f, Rgba(230, 200, 40, 200));
        img.DrawLine(0, p, 256, p, 2.0f, Rgba(230, 200, 40, 200));
    }
    return img;
}

Image WallPicture() {
    Image img = PlateTexture(256, Rgba(150, 156, 166), 2, 12);
    // A wall tile is 15 units high, so this band appears between about 6.9 and 8.1 and again 15
    // units higher.
    img.FillRect(0, 118, 256, 138, Rgba(60, 70, 90));
    return img;
}

Image ScreenPicture(Rgba colour) {
    Image img(128, 128, Rgba(10, 12, 20));
    img.StrokeRoundRect(6, 6, 122, 122, 8, 4, colour);
    img.FillPolygon({{40, 30}, {96, 64}, {40, 98}}, colour);
    // One row in four is darkened, and this comes last so that the scan lines also cross the frame
    // and the arrow.
    for (int y = 0; y < 128; y += 4) img.FillRect(0, y, 128, y + 1, Rgba(0, 0, 0, 90));
    return img;
}

void Generate(AssetTree& tree) {
    const std::string f = kFolder;
    // The file numbers have to agree with the manifest row, and the shell has to stay at 0 because
    // that is the one piece that collides.
    tree.Mesh(NumberedPath(f, "test%02d.x", 0), Shell());
    // The pad is 8 by 19 units, so 2 by 4 repeats make each stripe tile 4 by 4.75. The blue pad
    // mirrors it in x.
    tree.Mesh(NumberedPath(f, "test%02d.x", 1), FloorMark("pad_red.png", 21, -3, 29, 16, 2, 4));
    tree.Mesh(NumberedPath(f, "test%02d.x", 2), FloorMark("pad_blue.png", -29, -3, -21, 16, 2, 4));
    tree.Mesh(NumberedPath(f, "test%02d.x", 3), CentreRing());
    tree.Mesh(NumberedPath(f, "test%02d.x", 4), LaneLines());
    tree.Mesh(NumberedPath(f, "test%02d.x", 5), CeilingLights(-21));
    tree.Mesh(NumberedPath(f, "test%02d.x", 6), CeilingLights(-7));
    tree.Mesh(NumberedPath(f, "test%02d.x", 7), CeilingLights(7));
    tree.Mesh(NumberedPath(f, "test%02d.x", 8), CeilingLights(21));
    tree.Mesh(NumberedPath(f, "test%02d.x", 9), WallTrim());
    tree.Mesh(NumberedPath(f, "test%02d.x", 10), Screens());
    tree.Mesh(NumberedPath(f, "test%02d.x", 11), CornerPillars());
    tree.Mesh(NumberedPath(f, "test%02d.x", 12), Window());

    // The names have to match those given to Textured and Glowing above, and the files have to lie
    // in the meshes' folder, where their textures are looked up.
    tree.Png(f + "/floor.png", FloorPicture());
    tree.Png(f + "/wall.png", WallPicture());
    tree.Png(f + "/ceiling.png", PlateTexture(128, Rgba(90, 94, 100), 2, 13));
    tree.Png(f + "/trim.png", StripeTexture(64, Rgba(40, 40, 44), Rgba(220, 180, 30), 4));
    tree.Png(f + "/lamp.png", NoiseTexture(32, Rgba(235, 235, 225), Rgba(255, 255, 250), 2, 2, 14));
    tree.Png(f + "/mark_white.png", Image(16, 16, Rgba(235, 235, 235)));
    tree.Png(f + "/pad_red.png", StripeTexture(64, Rgba(200, 40, 40), Rgba(120, 20, 20), 2));
    tree.Png(f + "/pad_blue.png", StripeTexture(64, Rgba(40, 80, 210), Rgba(20, 40, 120), 2));
    tree.Png(f + "/screen_red.png", ScreenPicture(Rgba(255, 70, 60)));
    tree.Png(f + "/screen_blue.png", ScreenPicture(Rgba(70, 140, 255)));
    tree.Png(f + "/glass.png", NoiseTexture(64, Rgba(40, 70, 110), Rgba(90, 140, 190), 2, 3, 15));
}

const char* const kUse = "arena 0 (Arena::LoadTrainingRoom)";

// These rows are written by hand, so a picture added, renamed or resized in Generate has to be
// changed here as well, and a new mesh needs the last number, 12, raised.
const AssetModule kModule(
    "arena_trainingroom",
    {
        {"map/trainingroom/test%02d.x", 0, 12, 0, 0, kNoKey,
         "training hall 60 x 30 x 60: 00 the floor, walls and ceiling (the only collider); 01-12 start pads, "
         "centre rings, lane lines, four rows of ceiling lights, wall trim, team screens, corner pillars, "
         "control window, all laid flush on the shell",
         kUse},
        {"map/trainingroom/floor.png", 0, 0, 256, 256, kNoKey, "steel floor plates with a yellow grid", kUse},
        {"map/trainingroom/wall.png", 0, 0, 256, 256, kNoKey, "grey wall panels with a dark band", kUse},
        {"map/trainingroom/ceiling.png", 0, 0, 128, 128, kNoKey, "dark ceiling plates", kUse},
        {"map/trainingroom/trim.png", 0, 0, 64, 64, kNoKey, "black and yellow warning stripes", kUse},
        {"map/trainingroom/lamp.png", 0, 0, 32, 32, kNoKey, "lamp panel glow", kUse},
        {"map/trainingroom/mark_white.png", 0, 0, 16, 16, kNoKey, "white floor paint", kUse},
        {"map/trainingroom/pad_red.png", 0, 0, 64, 64, kNoKey, "red team start pad stripes", kUse},
        {"map/trainingroom/pad_blue.png", 0, 0, 64, 64, kNoKey, "blue team start pad stripes", kUse},
        {"map/trainingroom/screen_red.png", 0, 0, 128, 128, kNoKey, "red team wall screen", kUse},
        {"map/trainingroom/screen_blue.png", 0, 0, 128, 128, kNoKey, "blue team wall screen", kUse},
        {"map/trainingroom/glass.png", 0, 0, 64, 64, kNoKey, "blue control-room glass", kUse},
    },
    Generate);

}  // namespace
}  // namespace assetgen
