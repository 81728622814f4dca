// The shared effect meshes of the mesh folder and the textures they name: booster jets, bubble
// shields, giga's force field, the blade glint, smoke puffs, the two explosion shells and the debris
// streak. Most are drawn additively and unlit, so their colour is in the texture; the materials are
// white with a full emissive term so that the lit draws (see-through jets, explosions, puffs, flakes)
// look the same.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/paint.h"

namespace assetgen {
namespace {

MeshMaterial Glowing(const std::string& texture, Vec3 emissive = {1, 1, 1}) { return TexturedMaterial(texture, emissive); }

// Flame colours along its length: white at the nozzle, then the given hues, gone at the tip.
Image FlameTexture(Rgba hot, Rgba mid, Rgba tail, uint32_t seed) {
    Image img(64, 128);
    img.Shade([&](float x, float y) {
        float v = y / 128, u = x / 64;
        float streak = TileFbm(u * 8, v * 4, 8, 3, seed);
        Rgba c = v < 0.12f ? Mix(Rgba(255, 255, 255), hot, v / 0.12f)
                 : v < 0.45f ? Mix(hot, mid, (v - 0.12f) / 0.33f)
                             : Mix(mid, tail, (v - 0.45f) / 0.55f);
        float a = std::pow(1 - v, 1.3f) * (0.65f + 0.35f * streak);
        return WithAlpha(c, std::clamp(a, 0.0f, 1.0f));
    });
    return img;
}

// The booster flame of the walking robots: two nested cones along -Z, about 16 units long, drawn at
// a scale of about 0.02 (times the flame size).
MeshBuilder Jet() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing("fx-jet.png"));
    const Affine toMinusZ = Affine::RotateX(-kPi / 2);
    m.AddLathe({{0, 0, 0, true}, {2.6f, 0, 0, true}, {3.0f, 1.5f, 0.08f}, {2.3f, 6, 0.4f}, {0.9f, 12, 0.78f}, {0, 16, 1}},
               16, mat, toMinusZ);
    m.AddLathe({{0, 0, 0, true}, {1.4f, 0, 0, true}, {1.5f, 1, 0.05f}, {0.9f, 4, 0.3f}, {0, 7.5f, 0.55f}}, 12, mat,
               toMinusZ);
    return m;
}

// shira's hover thrusters: a short flame pointing down (-Y), one unit long, grown to 0.3 by the thruster.
MeshBuilder HoverJet() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing("fx-jet2.png"));
    m.AddLathe({{0, -1, 1}, {0.1f, -0.7f, 0.75f}, {0.21f, -0.3f, 0.4f}, {0.25f, -0.05f, 0.08f}, {0.22f, 0, 0, true},
                {0, 0, 0}},
               14, mat);
    return m;
}

Image ShieldTexture(Rgba colour) {
    Image img(128, 64);
    img.Shade([&](float x, float y) {
        // A hexagon grid: the edges of the cells round the points of a hexagonal lattice (rows
        // sqrt(3)/2 apart, every other row shifted by half a cell); 24 cells round the sphere.
        const float row = 0.8660254f;
        float px = x / 128 * 24, py = y / 64 * 10;
        int j0 = int(std::floor(py / row));
        float best = 1e9f, second = 1e9f;
        for (int j = j0 - 1; j <= j0 + 2; ++j)
            for (int i = int(std::floor(px)) - 1; i <= int(std::floor(px)) + 2; ++i) {
                float cx = float(i) + ((j & 1) ? 0.5f : 0.0f), cy = float(j) * row;
                float d = std::hypot(px - cx, py - cy);
                if (d < best) second = best, best = d;
                else if (d < second) second = d;
            }
        float edge = std::exp(-std::pow((second - best) / 0.06f, 2.0f));
        float a = 0.14f + 0.75f * edge;
        return WithAlpha(Mix(colour, Rgba(255, 255, 255), edge * 0.5f), a);
    });
    return img;
}

MeshBuilder Shield(const std::string& texture) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing(texture));
    m.AddSphere(1.0f, 32, 16, mat);
    m.MakeDoubleSided();  // the far inside shows through the near side
    return m;
}

// giga's force field: an open column of radius 1 from the feet up to y = 1, scaled by the robot's size
// and grown with the special move.
MeshBuilder ForceField() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing("fx-force.png"));
    m.AddLathe({{1.0f, 0, 1, true}, {1.0f, 0.7f, 0.3f}, {0.93f, 1.0f, 0}}, 24, mat, {}, 2);
    m.MakeDoubleSided();
    return m;
}

Image ForceTexture() {
    Image img(64, 64);
    img.Shade([](float x, float y) {
        float u = x / 64, v = y / 64;
        float streaks = TileFbm(u * 16, 0.5f, 16, 2, 301);
        float bands = 0.5f + 0.5f * std::sin(v * kPi * 6);
        float a = std::pow(v, 1.4f) * (0.35f + 0.65f * std::pow(streaks, 2.0f)) * (0.75f + 0.25f * bands);
        return WithAlpha(Rgba(110, 255, 180), std::clamp(a, 0.0f, 1.0f));
    });
    return img;
}

// A small four-pointed glint, 0.3 units across before its scale of 2 to 3; it faces the camera.
MeshBuilder Glint() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing("fx-flare.png"));
    m.AddPlane(0.3f, 0.3f, mat);
    m.MakeDoubleSided();
    return m;
}

Image GlintTexture() {
    return Radial(64, [](float r, float a) {
        float core = std::exp(-r * r * 30);
        float star = std::pow(std::fabs(std::cos(2 * a)), 30.0f) * std::pow(std::max(0.0f, 1 - r), 2.0f);
        float diag = std::pow(std::fabs(std::sin(2 * a)), 60.0f) * std::pow(std::max(0.0f, 1 - r * 1.8f), 2.0f) * 0.5f;
        return core + star + diag;
    }, Rgba(235, 245, 255));
}

// A camera-facing puff two units across at scale 1.
MeshBuilder Puff(const std::string& texture) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing(texture, {0.75f, 0.75f, 0.75f}));
    m.AddPlane(2, 2, mat);
    m.MakeDoubleSided();
    return m;
}

Image PuffTexture(Rgba centre, Rgba edge, uint32_t seed) {
    Image img(64, 64);
    img.Shade([&](float x, float y) {
        float dx = (x - 32) / 32, dy = (y - 32) / 32;
        float r = std::hypot(dx, dy);
        float n = TileFbm(x / 12, y / 12, 6, 4, seed);
        float a = Smooth(1.0f, 0.3f, r + (n - 0.5f) * 0.6f) * (0.5f + 0.5f * n);
        return WithAlpha(Mix(centre, edge, std::clamp(r * 1.2f, 0.0f, 1.0f)), std::clamp(a, 0.0f, 1.0f));
    });
    return img;
}

// Explosion shells always turn their +Z to the camera, so only their front cap is seen: its texture is
// projected along Z onto that cap, the disc of the texture being the ball as seen. Drawn with point
// filtering and often filling the screen, it is large and changes slowly from texel to texel: fire
// of a few broad swirls, fading toward the silhouette so that the ball shows without a hard edge.
constexpr int kBlastTexels = 256;

Image BlastTexture(bool inner) {
    Image img(kBlastTexels, kBlastTexels);
    const float half = kBlastTexels / 2.0f;
    img.Shade([&](float x, float y) {
        float dx = (x - half) / half, dy = (y - half) / half;
        float r = std::min(1.0f, std::hypot(dx, dy));
        float facing = std::sqrt(1 - r * r);  // the sphere's normal toward the camera
        // Noise over the disc, three octaves at most, the finest about 20 texels a swirl.
        float fire = TileFbm(x / 64.0f, y / 64.0f, 16, 3, inner ? 411 : 401);
        // The fade starts well inside the rim: drawn large, the sphere's facets would show there.
        if (inner) {
            float a = Smooth(1.0f, 0.4f, r) * (0.75f + 0.25f * fire);
            return WithAlpha(Rgba(255, 255, uint8_t(225 + 30 * fire)), a);
        }
        float heat = std::clamp(0.5f * facing + 0.6f * (fire - 0.35f), 0.0f, 1.0f);
        float a = Smooth(1.0f, 0.25f, r) * (0.55f + 0.45f * fire);
        return WithAlpha(Mix(Rgba(255, 110, 25), Rgba(255, 235, 140), heat), std::clamp(a, 0.0f, 1.0f));
    });
    return img;
}

MeshBuilder Blast(float radius, const std::string& texture) {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing(texture));
    m.AddSphere(radius, 24, 12, mat);
    m.ProjectTextureAlongZ(2 * radius, 2 * radius);
    return m;
}

// A debris streak along Z (0.3 units long, stretched 2 to 5 times and more), two crossed strips so
// that it shows whichever way it is rolled.
MeshBuilder Flake() {
    MeshBuilder m;
    uint32_t mat = m.AddMaterial(Glowing("fx-flake.png", {1.0f, 0.6f, 0.3f}));
    // The plane's height (its v) turned onto Z, the bright head of the texture at +Z.
    m.AddPlane(1, 0.3f, mat, Affine::RotateX(kPi / 2));
    m.AddPlane(1, 0.3f, mat, Affine::RotateZ(kPi / 2) * Affine::RotateX(kPi / 2));
    m.MakeDoubleSided();
    return m;
}

Image FlakeTexture() {
    Image img(16, 64);
    img.Shade([](float x, float y) {
        float u = (x / 16) * 2 - 1, v = y / 64;
        float across = std::exp(-u * u * 6);
        float along = std::pow(1 - v, 0.8f) * Smooth(0.0f, 0.08f, v);
        return WithAlpha(Rgba(255, 240, 210), across * along);
    });
    return img;
}

void Generate(AssetTree& tree) {
    tree.Mesh("mesh/jet.x", Jet());
    tree.Png("mesh/fx-jet.png", FlameTexture(Rgba(150, 210, 255), Rgba(255, 170, 60), Rgba(200, 40, 20), 201));
    tree.Mesh("mesh/jet2.x", HoverJet());
    tree.Png("mesh/fx-jet2.png", FlameTexture(Rgba(170, 230, 255), Rgba(80, 140, 255), Rgba(40, 40, 200), 202));
    tree.Mesh("mesh/shield-B.x", Shield("fx-shield-b.png"));
    tree.Png("mesh/fx-shield-b.png", ShieldTexture(Rgba(70, 150, 255)));
    tree.Mesh("mesh/shield-R.x", Shield("fx-shield-r.png"));
    tree.Png("mesh/fx-shield-r.png", ShieldTexture(Rgba(255, 90, 60)));
    tree.Mesh("mesh/force.x", ForceField());
    tree.Png("mesh/fx-force.png", ForceTexture());
    tree.Mesh("mesh/flare.x", Glint());
    tree.Png("mesh/fx-flare.png", GlintTexture());
    tree.Mesh("mesh/smoke.x", Puff("fx-smoke.png"));
    tree.Png("mesh/fx-smoke.png", PuffTexture(Rgba(235, 235, 230), Rgba(150, 150, 150), 501));
    tree.Mesh("mesh/smoke2.x", Puff("fx-smoke2.png"));
    tree.Png("mesh/fx-smoke2.png", PuffTexture(Rgba(255, 190, 110), Rgba(110, 90, 80), 502));
    tree.Mesh("mesh/blast.x", Blast(1.0f, "fx-blast.png"));
    tree.Png("mesh/fx-blast.png", BlastTexture(false));
    tree.Mesh("mesh/blast2.x", Blast(0.6f, "fx-blast2.png"));
    tree.Png("mesh/fx-blast2.png", BlastTexture(true));
    tree.Mesh("mesh/flakeR.x", Flake());
    tree.Png("mesh/fx-flake.png", FlakeTexture());
}

const AssetModule kModule(
    "effect meshes",
    {
        {"mesh/jet.x", 0, 0, 0, 0, kNoKey, "booster flame: nested cones along -Z, 16 units long", "every kind's booster jets"},
        {"mesh/fx-jet.png", 0, 0, 64, 128, kNoKey, "flame colours, white at the nozzle (top) to red at the tip", "jet.x"},
        {"mesh/jet2.x", 0, 0, 0, 0, kNoKey, "hover thruster flame pointing down (-Y), 1 unit long", "shira's thrusters"},
        {"mesh/fx-jet2.png", 0, 0, 64, 128, kNoKey, "blue thruster flame", "jet2.x"},
        {"mesh/shield-B.x", 0, 0, 0, 0, kNoKey, "unit sphere, both sides, blue hexagon grid", "bubble shield of bacc and joker"},
        {"mesh/fx-shield-b.png", 0, 0, 128, 64, kNoKey, "blue hexagon grid", "shield-B.x"},
        {"mesh/shield-R.x", 0, 0, 0, 0, kNoKey, "unit sphere, both sides, red hexagon grid", "bubble shield of kaede"},
        {"mesh/fx-shield-r.png", 0, 0, 128, 64, kNoKey, "red hexagon grid", "shield-R.x"},
        {"mesh/force.x", 0, 0, 0, 0, kNoKey, "open column, radius 1, y 0 to 1, both sides", "giga's force field"},
        {"mesh/fx-force.png", 0, 0, 64, 64, kNoKey, "green energy streaks fading upward", "force.x"},
        {"mesh/flare.x", 0, 0, 0, 0, kNoKey, "camera-facing glint, 0.3 units", "blade glint"},
        {"mesh/fx-flare.png", 0, 0, 64, 64, kNoKey, "four-pointed glint", "flare.x"},
        {"mesh/smoke.x", 0, 0, 0, 0, kNoKey, "camera-facing puff, 2 units", "smoke puffs of the main weapons"},
        {"mesh/fx-smoke.png", 0, 0, 64, 64, kNoKey, "white-grey puff", "smoke.x"},
        {"mesh/smoke2.x", 0, 0, 0, 0, kNoKey, "camera-facing puff, 2 units", "smoke puffs of the option weapons"},
        {"mesh/fx-smoke2.png", 0, 0, 64, 64, kNoKey, "fiery brown puff", "smoke2.x"},
        {"mesh/blast.x", 0, 0, 0, 0, kNoKey, "unit sphere of fire, faded toward the silhouette", "explosions, outer shell"},
        {"mesh/fx-blast.png", 0, 0, 256, 256, kNoKey, "disc of orange fire seen face on, fading toward its rim", "blast.x (projected along Z)"},
        {"mesh/blast2.x", 0, 0, 0, 0, kNoKey, "sphere of radius 0.6", "explosions, inner ball (recoloured)"},
        {"mesh/fx-blast2.png", 0, 0, 256, 256, kNoKey, "disc of white glow seen face on, fading toward its rim", "blast2.x (projected along Z)"},
        {"mesh/flakeR.x", 0, 0, 0, 0, kNoKey, "crossed strips along Z, 0.3 units long", "debris flakes"},
        {"mesh/fx-flake.png", 0, 0, 16, 64, kNoKey, "glowing streak, bright at its head", "flakeR.x"},
    },
    Generate);

}  // namespace
}  // namespace assetgen
