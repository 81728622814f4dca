// The logo folder: the title logo, the menu tiles, the battle-start, loading, win and lose letters
// and the HUD's direction markers and bounds warning. Every picture is a 24-bit bitmap on pure black,
// which the game loads with the black colour key. Tiles are 32 or 64 pixels wide and drawn side by
// side, so each label is painted across its whole strip and cut into tiles.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/paint.h"
#include "tools/assetgen/text_art.h"

namespace assetgen {
namespace {

// Writes the strip as tiles prefix01, prefix02 ... of tile x strip height.
void WriteTiles(AssetTree& tree, const std::string& prefix, const Image& strip, int tile) {
    for (int i = 0; i * tile < strip.Width(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%02d.bmp", prefix.c_str(), i + 1);
        tree.Bmp(name, strip.Crop(i * tile, 0, tile, strip.Height()));
    }
}

// A horizontal shear of a mask, leaning the letters forward.
Image Lean(const Image& mask, float slope) {
    int extra = int(std::ceil(std::fabs(slope) * mask.Height()));
    Image out(mask.Width() + extra, mask.Height());
    for (int y = 0; y < out.Height(); ++y) {
        float shift = slope * float(mask.Height() - 1 - y);
        for (int x = 0; x < out.Width(); ++x) {
            float sx = float(x) - shift;
            int x0 = int(std::floor(sx));
            float f = sx - float(x0);
            float a0 = (x0 >= 0 && x0 < mask.Width()) ? mask.At(x0, y).a : 0;
            float a1 = (x0 + 1 >= 0 && x0 + 1 < mask.Width()) ? mask.At(x0 + 1, y).a : 0;
            out.At(x, y) = Rgba(255, 255, 255, uint8_t(a0 * (1 - f) + a1 * f));
        }
    }
    return out;
}

// "TESSOR VORLANS" over six 64-pixel tiles: leaning steel letters with a navy outline and an orange
// stroke underneath.
Image Logo() {
    Image strip(384, 64);
    strip.FillPolygon({{14, 50}, {378, 50}, {370, 57}, {6, 57}}, Rgba(240, 120, 30));
    strip.FillPolygon({{22, 53}, {372, 53}, {368, 55}, {18, 55}}, Rgba(255, 210, 120));
    TextLook look;
    look.top = Rgba(255, 255, 255), look.bottom = Rgba(120, 170, 235);
    look.outline = Rgba(14, 26, 60), look.outlineWidth = 2.5f;
    float em = FitEm("TESSOR VORLANS", 350, 40, 44, true, kNarrowFace);
    Image mask = Lean(TextMask("TESSOR VORLANS", em, true, kNarrowFace), 0.18f);
    PaintText(strip, mask, (384 - mask.Width()) / 2, 46 - mask.Height(), look);
    return strip;
}

TextLook MenuLook() {
    TextLook look;
    look.top = Rgba(255, 255, 255), look.bottom = Rgba(160, 185, 225);
    look.outline = Rgba(18, 26, 46), look.outlineWidth = 2.0f;
    return look;
}

// One size for every menu label, so the title menu reads as one list.
float MenuEm(const std::vector<std::pair<std::string, int>>& labels) {
    float em = 30;
    for (const auto& [text, width] : labels) em = std::min(em, FitEm(text, width - 10, 26, 30, true, kNarrowFace));
    return em;
}

Image MenuStrip(const std::string& text, int width, float em) {
    Image strip(width, 32);
    Image mask = TextMask(text, em, true, kNarrowFace);
    // A thin bar under the label marks it as a menu item.
    strip.FillRoundRect(4, 27, float(width - 4), 29, 1, Rgba(70, 110, 190));
    PaintText(strip, mask, (width - mask.Width()) / 2, 15 - mask.Height() / 2, MenuLook());
    return strip;
}

// Letters each centred in their own tile.
Image LetterStrip(const std::string& letters, int tile, float em, const TextLook& look) {
    Image strip(tile * int(letters.size()), tile);
    for (size_t i = 0; i < letters.size(); ++i) {
        Image mask = TextMask(std::string(1, letters[i]), em, true, kLabelFace);
        PaintText(strip, mask, int(i) * tile + (tile - mask.Width()) / 2, (tile - mask.Height()) / 2, look);
    }
    return strip;
}

Image LoadingStrip() {
    Image strip(192, 32);
    TextLook look = MenuLook();
    look.bottom = Rgba(150, 220, 255);
    PaintTextInBox(strip, "NOW LOADING", 0, 0, 192, 32, 24, look, true, kNarrowFace);
    return strip;
}

// A HUD badge of 64 x 32 (a pair of marker tiles): a framed dark plate with its word.
Image Badge(const std::string& word, Rgba colour, Rgba plate) {
    Image img(64, 32);
    img.FillRoundRect(1.5f, 5.5f, 62.5f, 26.5f, 4, plate);
    img.StrokeRoundRect(1.5f, 5.5f, 62.5f, 26.5f, 4, 2, colour);
    // Small pointers at both ends mark it as a direction marker.
    img.FillPolygon({{0, 16}, {4, 12}, {4, 20}}, colour);
    img.FillPolygon({{64, 16}, {60, 12}, {60, 20}}, colour);
    TextLook look;
    look.top = Mix(colour, Rgba(255, 255, 255), 0.6f), look.bottom = colour;
    look.outline = Rgba(12, 12, 12), look.outlineWidth = 1.0f;
    PaintTextInBox(img, word, 6, 7, 52, 18, 14, look, true, kNarrowFace);
    return img;
}

// The bounds warning, 128 x 32: hazard stripes round "AREA LIMIT".
Image AreaLimit() {
    Image img(128, 32);
    img.FillRoundRect(1, 2, 127, 30, 4, Rgba(230, 190, 20));
    for (int i = -4; i < 20; ++i) {
        float x = float(i) * 10;
        img.FillPolygon({{x, 30}, {x + 5, 30}, {x + 17, 2}, {x + 12, 2}}, Rgba(40, 36, 30));
    }
    img.FillRoundRect(6, 7, 122, 25, 3, Rgba(120, 8, 8));
    TextLook look;
    look.top = Rgba(255, 250, 200), look.bottom = Rgba(255, 210, 60);
    look.outline = Rgba(40, 4, 4), look.outlineWidth = 1.0f;
    PaintTextInBox(img, "AREA LIMIT", 8, 8, 112, 16, 14, look, true, kNarrowFace);
    return img;
}

void Generate(AssetTree& tree) {
    WriteTiles(tree, "logo/zv", Logo(), 64);
    const std::vector<std::pair<std::string, int>> menu = {{"STORY MODE", 160},  {"BATTLE MODE", 160},
                                                           {"NETWORK MODE", 192}, {"REPLAY MODE", 160},
                                                           {"OPTION", 96},        {"EXIT", 64}};
    const char* prefixes[] = {"logo/sm", "logo/bm", "logo/nm", "logo/rm", "logo/op", "logo/ex"};
    float em = MenuEm(menu);
    for (size_t i = 0; i < menu.size(); ++i) WriteTiles(tree, prefixes[i], MenuStrip(menu[i].first, menu[i].second, em), 32);

    TextLook start;
    start.top = Rgba(255, 250, 170), start.bottom = Rgba(255, 130, 20);
    start.outline = Rgba(70, 20, 0), start.outlineWidth = 3;
    start.glow = Rgba(255, 120, 0, 160), start.glowRadius = 3;
    WriteTiles(tree, "logo/bs", LetterStrip("START", 64, 44, start), 64);
    WriteTiles(tree, "logo/nl", LoadingStrip(), 32);

    TextLook win = start;
    win.top = Rgba(255, 255, 210), win.bottom = Rgba(240, 180, 30);
    win.glow = Rgba(255, 220, 80, 150);
    WriteTiles(tree, "logo/win", LetterStrip("WIN!", 64, 46, win), 64);
    TextLook lose;
    lose.top = Rgba(215, 225, 245), lose.bottom = Rgba(80, 95, 150);
    lose.outline = Rgba(8, 10, 30), lose.outlineWidth = 3;
    lose.glow = Rgba(40, 60, 140, 150), lose.glowRadius = 3;
    WriteTiles(tree, "logo/lose", LetterStrip("LOSE", 64, 46, lose), 64);

    WriteTiles(tree, "logo/warning", Badge("WARNING", Rgba(255, 190, 30), Rgba(60, 40, 4)), 32);
    WriteTiles(tree, "logo/danger", Badge("DANGER", Rgba(255, 60, 50), Rgba(70, 8, 8)), 32);
    WriteTiles(tree, "logo/enemy", Badge("ENEMY", Rgba(255, 70, 150), Rgba(60, 6, 30)), 32);
    WriteTiles(tree, "logo/friend", Badge("FRIEND", Rgba(110, 150, 255), Rgba(10, 24, 70)), 32);
    WriteTiles(tree, "logo/al", AreaLimit(), 32);
}

const AssetModule kModule(
    "logo",
    {
        {"logo/zv%02d.bmp", 1, 6, 64, 64, kKeyBlack, "the title logo \"TESSOR VORLANS\" in six pieces, left to right",
         "title and menu screens (logo sprites)"},
        {"logo/sm%02d.bmp", 1, 5, 32, 32, kKeyBlack, "menu item 1 \"STORY MODE\" in five pieces", "title menu"},
        {"logo/bm%02d.bmp", 1, 5, 32, 32, kKeyBlack, "menu item 2 \"BATTLE MODE\" (single play)",
         "title menu, single-play heading, loading screen"},
        {"logo/nm%02d.bmp", 1, 6, 32, 32, kKeyBlack, "menu item 3 \"NETWORK MODE\"",
         "title menu, network screens, loading screen"},
        {"logo/rm%02d.bmp", 1, 5, 32, 32, kKeyBlack, "menu item 4 \"REPLAY MODE\"",
         "title menu, replay selection, loading screen"},
        {"logo/op%02d.bmp", 1, 3, 32, 32, kKeyBlack, "menu item 5 \"OPTION\"", "title menu, option screens"},
        {"logo/ex%02d.bmp", 1, 2, 32, 32, kKeyBlack, "menu item 6 \"EXIT\"", "title menu"},
        {"logo/bs%02d.bmp", 1, 5, 64, 64, kKeyBlack, "the letters S, T, A, R, T in fiery orange",
         "intro scenes before the battle (drawn at 1.5)"},
        {"logo/nl%02d.bmp", 1, 6, 32, 32, kKeyBlack, "\"NOW LOADING\" in six pieces", "loading screen (drawn at 1.5)"},
        {"logo/win%02d.bmp", 1, 4, 64, 64, kKeyBlack, "the letters W, I, N, ! in gold", "result screens, statistics page"},
        {"logo/lose%02d.bmp", 1, 4, 64, 64, kKeyBlack, "the letters L, O, S, E in cold blue",
         "result screens, statistics page"},
        {"logo/warning%02d.bmp", 1, 2, 32, 32, kKeyBlack, "amber badge \"WARNING\": an enemy locked on",
         "HUD direction marker (left and right half)"},
        {"logo/danger%02d.bmp", 1, 2, 32, 32, kKeyBlack, "red badge \"DANGER\": an attack is coming",
         "HUD direction marker"},
        {"logo/enemy%02d.bmp", 1, 2, 32, 32, kKeyBlack, "magenta badge \"ENEMY\"", "HUD direction marker"},
        {"logo/friend%02d.bmp", 1, 2, 32, 32, kKeyBlack, "blue badge \"FRIEND\"", "HUD direction marker"},
        {"logo/al%02d.bmp", 1, 4, 32, 32, kKeyBlack, "\"AREA LIMIT\" in hazard stripes", "HUD bounds warning"},
    },
    Generate);

}  // namespace
}  // namespace assetgen
