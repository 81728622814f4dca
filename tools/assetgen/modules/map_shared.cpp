// The arenas' shared files: the sky domes and space spheres with their star, and in map/common the two
// boundary walls, the billboard tree, the water texture and the 32 caustic frames.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/paint.h"

namespace assetgen {
namespace {

// The texture cache knows textures by file name alone, whatever the folder: the textures named here
// carry a "shared-" prefix so that no arena's own texture can take their place.

// The sky is drawn scaled by twice the far distance (1.9 times in space) around the eye, so its radius
// stays under half a unit to keep it inside the far plane.
constexpr float kSkyRadius = 0.45f;

// A whole sphere: a camera high above the ground sits well above the sphere's centre (it follows
// only half the eye's height), and the far plane then cuts off the lower part. Below the horizon, and
// in the haze just above it, the sky is the arena's fog colour, so that cut never shows and fogged
// scenery melts into the sky.
MeshBuilder SkyDome(const std::string& texture) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(TexturedMaterial(texture));
    m.AddSphere(kSkyRadius, 32, 24, mat);
    m.FlipFaces();  // seen from inside
    return m;
}

struct SkyColours {
    Rgba zenith, high, horizon, fog, cloudLit, cloudShade;
    float cover;
};

// The sphere's v runs from the zenith (0) through the horizon (0.5) to the nadir (1).
Image SkyTexture(const SkyColours& c, uint32_t seed) {
    Image img(512, 512);
    img.Shade([&](float x, float y) {
        float u = x / 512, v = y / 512;
        float elevation = 1 - v / 0.5f;  // 1 at the zenith, 0 at the horizon, negative below
        if (elevation <= 0) return c.fog;
        Rgba sky = elevation > 0.5f ? Mix(c.high, c.zenith, (elevation - 0.5f) / 0.5f)
                                    : Mix(c.horizon, c.high, elevation / 0.5f);
        if (elevation > 0.02f) {
            // Clouds thicken toward the horizon and are squeezed flat there.
            float stretch = 1 + 3 * (1 - elevation);
            float n = TileFbm(u * 8, v * 8 * stretch, 8, 5, seed);
            float amount = Smooth(1 - c.cover, 1 - c.cover + 0.25f, n) * Smooth(0.95f, 0.35f, elevation) *
                           Smooth(0.0f, 0.12f, elevation);
            float shade = TileFbm(u * 8 + 0.3f, v * 8 * stretch + 0.2f, 8, 3, seed + 1);
            sky = Mix(sky, Mix(c.cloudShade, c.cloudLit, shade), amount * 0.9f);
        }
        return Mix(c.fog, sky, Smooth(0.0f, 0.16f, elevation));
    });
    return img;
}

MeshBuilder SpaceSphere(const std::string& texture) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(TexturedMaterial(texture));
    m.AddSphere(kSkyRadius, 32, 16, mat);
    m.FlipFaces();
    return m;
}

Image SpaceTexture(Rgba nebulaA, Rgba nebulaB, uint32_t seed) {
    // Large, so that the stars stay small points on a sphere hundreds of units across.
    Image img(1024, 512, Rgba(4, 5, 14));
    img.Shade([&](float x, float y) {
        float u = x / 1024, v = y / 512;
        float n = TileFbm(u * 6, v * 3, 6, 5, seed);
        float band = std::exp(-std::pow((v - 0.5f - 0.12f * std::sin(u * 2 * kPi)) / 0.22f, 2.0f));
        float glow = Smooth(0.45f, 0.85f, n) * band;
        Rgba c = Mix(Rgba(4, 5, 14), Mix(nebulaA, nebulaB, TileFbm(u * 4, v * 2, 4, 3, seed + 5)), glow * 0.8f);
        return c;
    });
    // Stars: denser in the middle rows, where the sphere's map is least stretched.
    Random rnd(seed + 9);
    for (int i = 0; i < 2400; ++i) {
        float v = 0.5f + (rnd.Unit() - 0.5f) * (rnd.Unit() < 0.7f ? 0.7f : 1.0f);
        float x = rnd.Unit() * 1024, y = v * 512;
        float b = std::pow(rnd.Unit(), 3.0f);
        Rgba tint = rnd.Unit() < 0.2f ? Rgba(255, 210, 170) : rnd.Unit() < 0.3f ? Rgba(170, 200, 255) : Rgba(255, 255, 255);
        img.FillCircle(x, y, 0.35f + 0.8f * b, WithAlpha(tint, 0.3f + 0.7f * b));
    }
    return img;
}

MeshBuilder Star() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(TexturedMaterial("shared-star.png", {1, 1, 1}));
    m.AddPlane(2, 2, mat);
    m.MakeDoubleSided();
    return m;
}

// The boundary wall is drawn additively at full alpha round a robot near a side, often right in front
// of the camera: it must add little. Its material has no emissive term and a dim cyan, and its
// texture is black (the colour key's transparent black) but for a few soft lines. One repeat holds
// kWallTexels texels each way, about one pixel a texel seen from 3 to 4 units in most arenas, and
// each line spans several texels, so that point filtering draws it without steps.
constexpr int kWallTexels = 256;
constexpr float kWallRepeatsPerSide = 80;   // a ground wall's side (the arena's width) holds this many
constexpr float kWallRepeatsAround = 300;   // a space wall's ring holds this many

// A wall quad from a to b (horizontal corners) over y -1..1, its texture repeated `repeats` times along.
void WallQuad(MeshBuilder& m, Vec3 a, Vec3 b, float repeats, uint32_t mat) {
    Vec3 along = Normalize(b - a);
    Vec3 n = Cross(along, Vec3{0, 1, 0});
    uint32_t v0 = m.AddVertex({a.x, 1, a.z}, n, {0, 0});
    uint32_t v1 = m.AddVertex({b.x, 1, b.z}, n, {repeats, 0});
    uint32_t v2 = m.AddVertex({b.x, -1, b.z}, n, {repeats, 1});
    uint32_t v3 = m.AddVertex({a.x, -1, a.z}, n, {0, 1});
    m.AddTriangleFacing(v0, v1, v2, n, mat);
    m.AddTriangleFacing(v0, v2, v3, n, mat);
}

MeshMaterial WallMaterial() { return TexturedMaterial("shared-limit.png", {0, 0, 0}, {0.22f, 0.6f, 0.7f, 1}); }

// Ground arenas: a square band of side 1 and height 2 round the origin, scaled to the arena's width
// and drawn three times round the robot's height.
MeshBuilder SquareWall() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(WallMaterial());
    const Vec3 c[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    for (int i = 0; i < 4; ++i) WallQuad(m, c[i], c[(i + 1) % 4], kWallRepeatsPerSide, mat);
    m.MakeDoubleSided();
    return m;
}

// Space arenas: a ring band of radius 0.5 and height 2, turned toward the robot.
MeshBuilder RingWall() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(WallMaterial());
    m.AddLathe({{0.5f, -1, 1, true}, {0.5f, 1, 0, true}}, 64, mat, {}, kWallRepeatsAround);
    m.MakeDoubleSided();
    return m;
}

// One cell of the grid: a line down its side and lines across its top and middle (the three bands
// of the wall stack, so the top line of one meets the bottom of the next). Each line is a soft ridge
// three texels to either side of its centre.
Image WallTexture() {
    Image img(kWallTexels, kWallTexels);
    const float n = float(kWallTexels);
    auto ridge = [&](float texel, float centre) {
        float d = std::fabs(texel - centre);
        d = std::min(d, n - d);  // the cell repeats
        return std::clamp(1 - d / 3.5f, 0.0f, 1.0f);
    };
    img.Shade([&](float x, float y) {
        float i = std::max({ridge(x, 0), ridge(y, 0), ridge(y, n / 2)});
        if (i <= 0) return Rgba(0, 0, 0, 255);
        uint8_t level = uint8_t(std::lround(40 + 160 * i));
        return Rgba(level, level, level, 255);
    });
    return img;
}

// A billboard tree: a quad 5 wide and 7 tall standing on y = 0, turned to the camera about Y.
MeshBuilder Tree() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(TexturedMaterial("shared-tree.png"));
    m.AddPlane(5, 7, mat, Affine::Translate({0, 3.5f, 0}));
    m.MakeDoubleSided();
    return m;
}

// Drawn at 256 x 512 so that the dark rim the colour key leaves under filtering stays thin up close;
// the outermost texels stay black all round, since the quad's edges sample the opposite side too.
Image TreeTexture() {
    Image img(256, 512);
    const Rgba bark(92, 64, 40);
    img.FillPolygon({{116, 511}, {140, 511}, {134, 300}, {122, 300}}, bark);
    img.DrawLine(128, 380, 88, 320, 8, bark);
    img.DrawLine(128, 350, 172, 296, 8, bark);
    // Foliage: overlapping clumps, darker below, each shaded by noise.
    struct Clump {
        float x, y, r;
    };
    std::vector<Clump> clumps = {{128, 120, 88}, {76, 200, 68}, {180, 200, 68}, {128, 224, 80}, {92, 280, 56},
                                 {168, 280, 56}, {128, 60, 54}, {60, 140, 44}, {196, 140, 44}};
    for (const Clump& c : clumps) {
        Image blob(256, 512);
        blob.Shade([&](float x, float y) {
            float d = std::hypot(x - c.x, y - c.y) / c.r;
            float n = TileFbm(x / 20, y / 20, 32, 4, 602);
            if (d + (n - 0.5f) * 0.5f > 1) return Rgba(0, 0, 0, 0);
            float light = std::clamp(0.55f + 0.45f * ((c.y - y) / c.r) * 0.6f + (n - 0.5f) * 0.8f, 0.0f, 1.0f);
            float depth = std::clamp(y / 512.0f, 0.0f, 1.0f);
            return Mix(Rgba(28, 78, 30), Rgba(110, 170, 60), light * (1 - 0.4f * depth));
        });
        img.Draw(blob, 0, 0);
    }
    for (int x = 0; x < 256; ++x) img.At(x, 0) = img.At(x, 511) = Rgba(0, 0, 0, 0);
    for (int y = 0; y < 512; ++y) img.At(0, y) = img.At(255, y) = Rgba(0, 0, 0, 0);
    return img;
}

Image WaterTexture() {
    // One repeat spans the whole water plane, so the ripples are small and many.
    Image img(512, 512);
    img.Shade([](float x, float y) {
        float u = x / 512, v = y / 512;
        float n = TileFbm(u * 32, v * 32, 32, 4, 701);
        float m = TileFbm(u * 8, v * 8, 8, 3, 702);
        float glint = Smooth(0.62f, 0.75f, n);
        Rgba deep(30, 90, 140), light(80, 160, 200);
        Rgba c = Mix(deep, light, 0.5f * m + 0.5f * n);
        return Mix(c, Rgba(190, 225, 245), glint * 0.35f);
    });
    return img;
}

Image Caustic(int frame) {
    Image img(128, 128);
    const float phase = float(frame) / 32.0f;
    img.Shade([&](float x, float y) {
        float u = x / 128, v = y / 128, f1, f2, g1, g2;
        TileWorley(u, v, 5, phase, 801, &f1, &f2);
        TileWorley(u + 0.37f, v + 0.21f, 7, -phase, 802, &g1, &g2);
        float a = std::exp(-std::pow((f2 - f1) / 0.07f, 2.0f));
        float b = std::exp(-std::pow((g2 - g1) / 0.06f, 2.0f));
        float i = std::clamp(0.8f * a + 0.6f * b, 0.0f, 1.0f);
        if (i < 0.05f) return Rgba(0, 0, 0, 0);  // the key: nothing is added there
        return Rgba(uint8_t(90 + 165 * i), uint8_t(160 + 95 * i), uint8_t(200 + 55 * i), 255);
    });
    return img;
}

void Generate(AssetTree& tree) {
    tree.Mesh("map/sky01.X", SkyDome("shared-sky01.png"));
    tree.Png("map/shared-sky01.png", SkyTexture({Rgba(48, 92, 178), Rgba(92, 142, 214), Rgba(178, 204, 232), Rgba(114, 129, 163),
                                          Rgba(250, 250, 250), Rgba(170, 180, 200), 0.42f},
                                         901));
    tree.Mesh("map/sky02.X", SkyDome("shared-sky02.png"));
    tree.Png("map/shared-sky02.png", SkyTexture({Rgba(62, 52, 112), Rgba(150, 96, 132), Rgba(242, 168, 120), Rgba(185, 119, 114),
                                          Rgba(255, 200, 150), Rgba(110, 70, 100), 0.38f},
                                         902));
    tree.Mesh("map/space0.X", SpaceSphere("shared-space0.png"));
    tree.Png("map/shared-space0.png", SpaceTexture(Rgba(90, 60, 160), Rgba(40, 110, 170), 903));
    tree.Mesh("map/space1.X", SpaceSphere("shared-space1.png"));
    tree.Png("map/shared-space1.png", SpaceTexture(Rgba(150, 80, 40), Rgba(120, 60, 90), 904));
    tree.Mesh("map/star.X", Star());
    tree.Png("map/shared-star.png", Radial(32, [](float r, float) { return std::exp(-r * r * 6) + 0.3f * std::max(0.0f, 1 - r); }));
    tree.Mesh("map/common/limit1.X", SquareWall());
    tree.Mesh("map/common/limit2.X", RingWall());
    tree.Png("map/common/shared-limit.png", WallTexture());
    tree.Mesh("map/common/tree.X", Tree());
    tree.Png("map/common/shared-tree.png", TreeTexture());
    tree.Png("map/common/water.png", WaterTexture());
    for (int i = 0; i < 32; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "map/common/Caust%02d.tga", i);
        tree.Tga(name, Caustic(i), false);
    }
}

const AssetModule kModule(
    "map shared",
    {
        {"map/sky01.X", 0, 0, 0, 0, kNoKey, "sky sphere seen from inside, radius 0.45", "ground arenas, sky mode 0"},
        {"map/shared-sky01.png", 0, 0, 512, 512, kNoKey, "day sky with clouds, zenith at the top, fading into the fog colour at the horizon", "sky01.X"},
        {"map/sky02.X", 0, 0, 0, 0, kNoKey, "sky sphere seen from inside", "greece, sky mode 1"},
        {"map/shared-sky02.png", 0, 0, 512, 512, kNoKey, "dusk sky, rose and violet, fading into the fog colour at the horizon", "sky02.X"},
        {"map/space0.X", 0, 0, 0, 0, kNoKey, "sphere seen from inside, radius 0.45", "empty space, sky mode 10"},
        {"map/shared-space0.png", 0, 0, 1024, 512, kNoKey, "stars and a violet-blue nebula band", "space0.X"},
        {"map/space1.X", 0, 0, 0, 0, kNoKey, "sphere seen from inside", "asteroid field, sky mode 11"},
        {"map/shared-space1.png", 0, 0, 1024, 512, kNoKey, "stars and a rust-brown nebula band", "space1.X"},
        {"map/star.X", 0, 0, 0, 0, kNoKey, "camera-facing quad, 2 units (drawn at 0.1)", "the space arenas' star field"},
        {"map/shared-star.png", 0, 0, 32, 32, kNoKey, "white point of light", "star.X"},
        {"map/common/limit1.X", 0, 0, 0, 0, kNoKey, "square band of side 1, y -1..1, both sides", "boundary wall of ground arenas"},
        {"map/common/limit2.X", 0, 0, 0, 0, kNoKey, "ring band of radius 0.5, y -1..1, both sides", "boundary wall of space arenas"},
        {"map/common/shared-limit.png", 0, 0, 256, 256, kKeyBlack, "one cell of a faint grid: soft lines on black", "limit1.X, limit2.X"},
        {"map/common/tree.X", 0, 0, 0, 0, kNoKey, "quad 5 x 7 standing on y = 0", "billboard trees"},
        {"map/common/shared-tree.png", 0, 0, 256, 512, kKeyBlack, "a leafy tree on black", "tree.X (alpha-tested)"},
        {"map/common/water.png", 0, 0, 512, 512, kKeyBlack, "tileable small ripples, blue-green", "water surface"},
        {"map/common/Caust%02d.tga", 0, 31, 128, 128, kKeyBlack, "tileable caustic network, 32 frames that loop",
         "underwater light"},
    },
    Generate);

}  // namespace
}  // namespace assetgen
