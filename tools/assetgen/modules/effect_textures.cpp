// The effect textures and pictures of the png folder that carry no text: glows, rings, sparks, the
// marker crosses, the trail gradient, the blob shadow, the leader mark, the plasma frames and the four
// quarters of the menu background picture.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/paint.h"

namespace assetgen {
namespace {

Image Light() {
    // The tight Gaussian adds a hot spot to the broad falloff. The max matters because pow with a
    // negative base and a fractional exponent such as 2.2 gives NaN.
    return Radial(64, [](float r, float) { return std::pow(std::max(0.0f, 1 - r), 2.2f) + 0.6f * std::exp(-r * r * 40); });
}

Image Lens() {
    Image img(128, 128);
    img.Shade([](float x, float y) {
        // Offsets run from -1 to 1 across the picture, so r passes 1 toward the corners and
        // reaches about 1.41 there. The falloffs below therefore hold 1 - r at zero before raising
        // it to a power.
        float dx = (x - 64) / 64, dy = (y - 64) / 64;
        float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        float core = std::exp(-r * r * 30);
        float halo = std::pow(std::max(0.0f, 1 - r), 3.0f) * 0.55f;
        // Six rays, the horizontal pair longest.
        float rays = std::pow(std::fabs(std::cos(3 * a)), 60.0f) * std::pow(std::max(0.0f, 1 - r), 1.5f) * 0.7f;
        // This lengthens the horizontal pair of rays. The band is thin: two pixels above or below
        // the middle, dy is 0.031 and the factor is already down to about 0.42. The dx term tapers
        // it to nothing at the left and right borders.
        float streak = std::exp(-dy * dy * 900) * std::pow(std::max(0.0f, 1 - std::fabs(dx)), 1.2f) * 0.6f;
        // At the centre the four terms add up to 2.85. Without the cap, v * 255 would not fit in
        // the alpha byte.
        float v = std::min(1.0f, core + halo + rays + streak);
        // Tint depends on distance only: near-white (255, 255, 235) at the centre, turning to
        // (255, 235, 155) by r = 2/3 and constant from there on.
        float warm = std::clamp(r * 1.5f, 0.0f, 1.0f);
        return Rgba(255, uint8_t(255 - 20 * warm), uint8_t(235 - 80 * warm), uint8_t(v * 255));
    });
    return img;
}

Image Smoke() {
    Image img(64, 64);
    img.Shade([](float x, float y) {
        float dx = (x - 32) / 32, dy = (y - 32) / 32;
        float r = std::hypot(dx, dy);
        float n = TileFbm(x / 16, y / 16, 4, 4, 5);
        // One noise value does two jobs. It shifts the radius, which makes the outline ragged: n =
        // 0.9 treats the pixel as 0.2 farther out, while n = 0.5 leaves it in place. It also
        // varies the density inside the puff through the second factor.
        float a = Smooth(1.0f, 0.35f, r + (n - 0.5f) * 0.5f) * (0.55f + 0.45f * n);
        uint8_t g = uint8_t(190 + 50 * n);
        // Alpha tops out at 230, so even the densest part lets a little of the background through.
        return Rgba(g, g, uint8_t(g - 8), uint8_t(std::clamp(a, 0.0f, 1.0f) * 230));
    });
    return img;
}

// Both ring pictures come from here: false gives the thin ring of circle1, true the shock ring of
// circle2.
Image Ring(bool wide) {
    return Radial(64, [wide](float r, float) {
        // A sharp ring at r = 0.8 sits on a wider one of a quarter the strength, which serves as
        // its glow. At r = 0.87 the sharp part has fallen to about 0.37.
        if (!wide) return std::exp(-std::pow((r - 0.8f) / 0.07f, 2.0f)) + 0.25f * std::exp(-std::pow((r - 0.8f) / 0.2f, 2.0f));
        // A shock ring: a bright outer edge and a glow that fills toward the centre.
        float edge = std::exp(-std::pow((r - 0.82f) / 0.09f, 2.0f));
        // The fill grows with the cube of the radius, from 0.04 at half way to 0.35 at 0.82. It
        // stops exactly where the edge peaks, which puts its sudden end under the brightest part
        // of the ring. Move both radii together.
        float fill = r < 0.82f ? 0.35f * std::pow(r / 0.82f, 3.0f) : 0.0f;
        float inner = std::exp(-std::pow((r - 0.55f) / 0.05f, 2.0f)) * 0.5f;
        return edge + fill + inner;
    });
}

Image Spark() {
    return Radial(32, [](float r, float a) {
        float core = std::exp(-r * r * 18);
        // The cosine of twice the angle peaks every quarter turn, giving four arms along the axes.
        // The power of 40 keeps them narrow: 10 degrees off an arm, only about 0.08 is left.
        float cross = std::pow(std::fabs(std::cos(2 * a)), 40.0f) * std::max(0.0f, 1 - r) * 0.9f;
        return core + cross;
    });
}

// Lock-on marker: red corner brackets with a centre cross-hair.
Image CrossLock() {
    Image img(64, 64);
    const Rgba red(255, 48, 64), dark(90, 10, 20);
    // All dark strokes go down before the first red one. The 2.5 wide red over 4.5 wide dark
    // leaves a one-pixel rim, and no dark stroke can cut across a finished red one.
    for (int pass = 0; pass < 2; ++pass) {
        float w = pass ? 2.5f : 4.5f;
        Rgba c = pass ? red : dark;
        const float s = 6, e = 58, l = 14;
        img.DrawLine(s, s, s + l, s, w, c), img.DrawLine(s, s, s, s + l, w, c);
        img.DrawLine(e, s, e - l, s, w, c), img.DrawLine(e, s, e, s + l, w, c);
        img.DrawLine(s, e, s + l, e, w, c), img.DrawLine(s, e, s, e - l, w, c);
        img.DrawLine(e, e, e - l, e, w, c), img.DrawLine(e, e, e, e - l, w, c);
        // The four hair lines stop 5 pixels short of the centre, leaving room for the dot that is
        // drawn last.
        img.DrawLine(32, 20, 32, 27, w, c), img.DrawLine(32, 37, 32, 44, w, c);
        img.DrawLine(20, 32, 27, 32, w, c), img.DrawLine(37, 32, 44, 32, w, c);
    }
    img.FillCircle(32, 32, 2, red);
    return img;
}

// Secondary target: an amber ring with four inward ticks.
Image CrossTarget() {
    Image img(64, 64);
    const Rgba amber(255, 190, 40), dark(100, 60, 0);
    img.FillRing(32, 32, 17, 23, dark);
    img.FillRing(32, 32, 18.5f, 21.5f, amber);
    for (int i = 0; i < 4; ++i) {
        float a = kPi / 2 * float(i);
        float c = std::cos(a), s = std::sin(a);
        // Ticks run from radius 26 inward across the ring. The amber one stops at 14 and the dark
        // one at 13, so the inner tip keeps a dark end. For i = 1 the dark tick goes from (32, 58)
        // to (32, 45).
        img.DrawLine(32 + c * 26, 32 + s * 26, 32 + c * 13, 32 + s * 13, 4.5f, dark);
        img.DrawLine(32 + c * 26, 32 + s * 26, 32 + c * 14, 32 + s * 14, 2.5f, amber);
    }
    return img;
}

// A shot that threatens: a cyan diamond with a broken outline.
Image CrossThreat() {
    Image img(64, 64);
    const Rgba cyan(80, 230, 255), dark(0, 60, 80);
    std::vector<Vec2> outer = {{32, 12}, {52, 32}, {32, 52}, {12, 32}};
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 4; ++i) {
            // The modulo joins the last corner back to the first, closing the diamond.
            Vec2 a = outer[i], b = outer[(i + 1) % 4];
            // Each side drawn as two dashes, leaving its middle open.
            Vec2 m1{a.x + (b.x - a.x) * 0.38f, a.y + (b.y - a.y) * 0.38f};
            // On the side from (32, 12) to (52, 32) the dashes end at (39.6, 19.6) and resume at
            // (44.4, 24.4), leaving 24 percent of the side open.
            Vec2 m2{a.x + (b.x - a.x) * 0.62f, a.y + (b.y - a.y) * 0.62f};
            float w = pass ? 2.5f : 4.5f;
            Rgba c = pass ? cyan : dark;
            img.DrawLine(a.x, a.y, m1.x, m1.y, w, c);
            img.DrawLine(m2.x, m2.y, b.x, b.y, w, c);
        }
    img.FillCircle(32, 32, 3, cyan);
    return img;
}

Image Gradation() {
    // Bright at the blade's tip (top), gone at its middle (bottom); a little fade at both sides.
    Image img(64, 64);
    img.Shade([](float x, float y) {
        float v = y / 64, u = x / 64;
        // Only alpha varies; the colour stays white. Half way down, the centre column still has
        // about 0.33, and the side borders get 85 percent of the centre's value.
        float a = std::pow(1 - v, 1.6f) * (0.85f + 0.15f * std::sin(kPi * u));
        return WithAlpha(Rgba(255, 255, 255), a);
    });
    return img;
}

Image Shadow() {
    // Grey with a soft edge; the loader's black key clears the rest.
    return Radial(64, [](float r, float) { return Smooth(1.0f, 0.45f, r) * 0.9f; }, Rgba(128, 128, 128));
}

Image Leader() {
    Image img(16, 16);
    const Rgba gold(255, 200, 40), outline(120, 70, 0);
    std::vector<Vec2> crown = {{1.5f, 13.5f}, {1.5f, 4}, {5, 8}, {8, 2.5f}, {11, 8}, {14.5f, 4}, {14.5f, 13.5f}};
    // The crown is filled twice, first whole in the outline colour, then smaller in gold. The
    // uncovered margin is the outline, so this order must stay.
    img.FillPolygon(crown, outline);
    std::vector<Vec2> inner = {{3, 12.2f}, {3, 6.8f}, {5.2f, 9.6f}, {8, 5}, {10.8f, 9.6f}, {13, 6.8f}, {13, 12.2f}};
    img.FillPolygon(inner, gold);
    // The band covers the gold's lower edge and ends at y = 13, half a pixel above the crown's
    // base, so the outline still shows beneath it.
    img.FillRect(3, 12, 13, 13, Rgba(255, 240, 160));
    return img;
}

Image Plasma(int frame) {
    Image img(64, 64);
    // Each frame turns the swirl by a fifth of a circle; frame 4 stands at 0.8, and one more step
    // would return to the angle of frame 0.
    const float phase = float(frame) / 5.0f;
    img.Shade([&](float x, float y) {
        float dx = (x - 32) / 32, dy = (y - 32) / 32;
        float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // Swirling filaments: noise sampled along a turning angle.
        float swirl = a + r * 3.0f + phase * 6.2831853f;
        // Going through cosine and sine hides the jump of atan2 from pi to -pi, which would
        // otherwise show as a seam on the left. The last argument changes with the frame too, so a
        // frame is not simply the previous one rotated.
        float n = TileFbm(8 + std::cos(swirl) * r * 6, 8 + std::sin(swirl) * r * 6, 16, 3, 77 + frame);
        float core = std::exp(-r * r * 9);
        float body = Smooth(1.0f, 0.5f, r) * (0.4f + 0.9f * n);
        float v = std::clamp(core + body * 0.8f, 0.0f, 1.0f);
        // Colour follows the core alone, from blue at the rim to white in the middle. The
        // filaments show only through alpha.
        return Rgba(uint8_t(150 + 105 * core), uint8_t(190 + 65 * core), 255, uint8_t(v * 255));
    });
    return img;
}

// The menu background: a winged crest spread over four 256 x 256 quarters.
Image AngelPicture() {
    Image img(512, 512);
    const Rgba steel(120, 150, 200), light(200, 220, 255), deep(50, 70, 120);
    const float cx = 256, cy = 240;
    // Halo rings behind everything.
    img.FillRing(cx, cy - 40, 150, 158, WithAlpha(light, 0.8f));
    img.FillRing(cx, cy - 40, 128, 131, WithAlpha(steel, 0.8f));
    // Wings: feather blades fanning out on each side.
    for (int side = -1; side <= 1; side += 2) {
        for (int f = 0; f < 7; ++f) {
            // Angles go from -13.5 degrees for the first, longest feather to about 111 for the
            // last, which leans back over the centre.
            float ang = (-0.15f + 0.23f * float(f)) * kPi / 2;
            float len = 230 - 18 * float(f);
            float wdt = 20 - 1.2f * float(f);
            float bx = cx + side * 30, by = cy - 10;
            // Lengths are tuned to the canvas: the first feather's tip lands near x = 510 on the
            // right and x = 2 on the left.
            float ex = bx + side * std::cos(ang) * len, ey = by - std::sin(ang) * len * 0.9f + 60;
            float nx = -(ey - by), ny = (ex - bx) * side;
            float nl = std::hypot(nx, ny);
            nx = nx / nl * wdt * side, ny = ny / nl * wdt * side;
            std::vector<Vec2> blade = {{bx, by}, {bx + (ex - bx) * 0.5f + nx, by + (ey - by) * 0.5f + ny}, {ex, ey},
                                       {bx + (ex - bx) * 0.55f - nx * 0.3f, by + (ey - by) * 0.55f - ny * 0.3f}};
            img.FillPolygon(blade, f % 2 ? steel : deep);
            img.DrawLine(bx, by, ex, ey, 2, light);
        }
    }
    // The central blade pointing down and its hilt.
    img.FillPolygon({{cx, cy + 240}, {cx + 22, cy + 20}, {cx, cy - 10}, {cx - 22, cy + 20}}, steel);
    img.DrawLine(cx, cy - 5, cx, cy + 230, 3, light);
    // The guard spans y = 246 to 262 and hides the blade's widest point at y = 260, so it has to
    // come after the blade.
    img.FillRoundRect(cx - 70, cy + 6, cx + 70, cy + 22, 6, deep);
    img.StrokeRoundRect(cx - 70, cy + 6, cx + 70, cy + 22, 6, 2, light);
    // The medallion shares its centre with the halo rings. Drawn late, it covers the blade's upper
    // point and the tips of the last feathers, which reach in behind it.
    img.FillCircle(cx, cy - 40, 34, deep);
    img.FillRing(cx, cy - 40, 30, 36, light);
    img.FillPolygon({{cx, cy - 66}, {cx + 16, cy - 40}, {cx, cy - 14}, {cx - 16, cy - 40}}, light);
    return img;
}

// Paths, index ranges and sizes written here have to agree with the table below; change both
// together.
void Generate(AssetTree& tree) {
    tree.Png("png/light.png", Light());
    tree.Png("png/lens.png", Lens());
    tree.Png("png/smoke.png", Smoke());
    tree.Png("png/circle1.png", Ring(false));
    tree.Png("png/circle2.png", Ring(true));
    tree.Png("png/exp.png", Spark());
    tree.Png("png/cross01.png", CrossLock());
    tree.Png("png/cross02.png", CrossTarget());
    tree.Png("png/cross03.png", CrossThreat());
    tree.Png("png/gradation.png", Gradation());
    tree.Png("png/shadow.png", Shadow());
    tree.Png("png/leader.png", Leader());
    Image angel = AngelPicture();
    // Quarters go row by row: i = 2 crops from (0, 256), the bottom left, and becomes angel03.
    // File numbers start at 1 here but at 0 for the plasma frames.
    for (int i = 0; i < 4; ++i)
        tree.Png("png/angel0" + std::to_string(i + 1) + ".png", angel.Crop((i % 2) * 256, (i / 2) * 256, 256, 256));
    for (int i = 0; i < 5; ++i) tree.Png("png/plasma-" + std::to_string(i) + ".png", Plasma(i));
}

// The two numbers after each path are the first and last index put into its pattern, both 0 for a
// single picture; width and height follow.
const AssetModule kModule(
    "effect textures",
    {
        {"png/light.png", 0, 0, 64, 64, kNoKey, "white glow, soft to the edge", "muzzle sprays, bursts, trails, splashes"},
        {"png/lens.png", 0, 0, 128, 128, kNoKey, "sun glare with six rays and a streak", "the arena's sun (lens flare)"},
        {"png/smoke.png", 0, 0, 64, 64, kNoKey, "grey puff of dust", "dust and booster sprays"},
        {"png/circle1.png", 0, 0, 64, 64, kNoKey, "thin bright ring", "ring flashes, tag 0"},
        {"png/circle2.png", 0, 0, 64, 64, kNoKey, "shock ring with a glowing fill", "ring flashes, tag 1"},
        {"png/exp.png", 0, 0, 32, 32, kNoKey, "four-pointed spark", "impact sparks"},
        {"png/cross01.png", 0, 0, 64, 64, kKeyBlack, "red corner brackets with a cross-hair: what the weapons aim at",
         "HUD lock-on marker"},
        {"png/cross02.png", 0, 0, 64, 64, kKeyBlack, "amber ring with four ticks: another target", "HUD markers"},
        {"png/cross03.png", 0, 0, 64, 64, kKeyBlack, "cyan broken diamond: an incoming shot", "HUD threat markers"},
        {"png/gradation.png", 0, 0, 64, 64, kNoKey, "white fading from the top down", "sword-swing trails"},
        {"png/shadow.png", 0, 0, 64, 64, kKeyBlack, "soft grey disc", "blob shadows"},
        {"png/leader.png", 0, 0, 16, 16, kKeyWhite, "golden crown", "HUD leader mark"},
        {"png/angel%02d.png", 1, 4, 256, 256, kKeyGreen,
         "quarters of a winged crest (top left, top right, bottom left, bottom right)", "menu background"},
        {"png/plasma-%d.png", 0, 4, 64, 64, kNoKey, "swirling blue plasma ball, five animation frames",
         "plasma shots and bacc's charge"},
    },
    Generate);

}  // namespace
}  // namespace assetgen
