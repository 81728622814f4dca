// The labelled pictures of the png folder: the melee and shot mode banners of the HUD, one portrait
// per robot kind (its name over its three colours) and the question mark of the random choice.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/paint.h"
#include "tools/assetgen/robots/robot_models.h"
#include "tools/assetgen/text_art.h"

namespace assetgen {
namespace {

// The mode banner slides in over three 32-pixel tiles.
Image ModeBanner(const std::string& word, Rgba colour) {
    Image img(96, 32);
    img.FillRoundRect(2, 4, 94, 28, 5, Mix(colour, Rgba(20, 20, 20), 0.8f));
    img.StrokeRoundRect(2, 4, 94, 28, 5, 2, colour);
    TextLook look;
    look.top = Mix(colour, Rgba(255, 255, 255), 0.65f), look.bottom = colour;
    look.outline = Rgba(12, 12, 12), look.outlineWidth = 1.0f;
    PaintTextInBox(img, word, 6, 6, 84, 20, 16, look, true, kNarrowFace);
    return img;
}

struct Kind {
    const char* file;
    const char* name;
    uint8_t colours[3][3];  // the built-in colours, 0-128 as the settings keep them
};

// In RobotKind order, with the built-in kind colours.
const Kind kKinds[13] = {
    {"philo", "Philo", {{20, 0, 64}, {64, 64, 64}, {50, 50, 0}}},
    {"tarta", "Tarta", {{20, 35, 30}, {64, 64, 64}, {64, 0, 0}}},
    {"cerbe", "Cerbe", {{64, 4, 15}, {12, 34, 41}, {47, 33, 0}}},
    {"icarus", "Icarus", {{48, 4, 49}, {64, 64, 64}, {0, 48, 20}}},
    {"giga", "Giga", {{50, 50, 0}, {20, 0, 40}, {50, 0, 0}}},
    {"zeph", "Zeph", {{64, 0, 16}, {64, 64, 64}, {50, 50, 0}}},
    {"bacc", "Bacc", {{0, 33, 10}, {64, 32, 0}, {50, 0, 0}}},
    {"masa", "Masa", {{50, 0, 0}, {30, 30, 30}, {64, 40, 10}}},
    {"kaede", "Kaede", {{64, 0, 32}, {64, 64, 64}, {0, 10, 36}}},
    {"gyges", "Gyges", {{60, 40, 10}, {64, 64, 64}, {0, 64, 32}}},
    {"maika", "Maika", {{20, 20, 33}, {31, 46, 59}, {128, 0, 128}}},
    {"shira", "Shira", {{26, 26, 10}, {53, 48, 32}, {50, 0, 32}}},
    {"joker", "Joker", {{25, 25, 25}, {100, 100, 100}, {85, 85, 0}}},
};

// 0-128 settings colours shown brighter (64 is a full mid tone on the robots).
Rgba Shown(const uint8_t c[3]) {
    auto up = [](uint8_t v) { return uint8_t(std::min(255, 40 + v * 3)); };
    return Rgba(up(c[0]), up(c[1]), up(c[2]));
}

// A simple robot head for the kinds without a model yet; the crest varies with the kind so that
// portraits differ in shape.
void DrawnHead(Image& img, Rgba c1, Rgba c2, Rgba c3, int index) {
    img.FillRoundRect(18, 12, 46, 40, 9, Mix(c2, Rgba(255, 255, 255), 0.25f));
    img.StrokeRoundRect(18, 12, 46, 40, 9, 1.5f, Rgba(20, 20, 30));
    img.FillRoundRect(21, 22, 43, 29, 3, c3);
    img.FillRoundRect(23, 24, 41, 27, 1.5f, Mix(c3, Rgba(255, 255, 255), 0.6f));
    switch (index % 4) {
    case 0: img.FillPolygon({{32, 4}, {36, 13}, {28, 13}}, c1); break;
    case 1: img.FillPolygon({{18, 16}, {10, 6}, {22, 12}}, c1), img.FillPolygon({{46, 16}, {54, 6}, {42, 12}}, c1); break;
    case 2: img.FillRoundRect(29, 5, 35, 13, 2, c1); break;
    case 3: img.FillPolygon({{16, 26}, {10, 18}, {18, 20}}, c1), img.FillPolygon({{48, 26}, {54, 18}, {46, 20}}, c1); break;
    }
}

// The kind's robot in its colours, over a diagonal of its three colours, named below.
Image Portrait(const Kind& k, int index) {
    Image img(64, 64);
    Rgba c1 = Shown(k.colours[0]), c2 = Shown(k.colours[1]), c3 = Shown(k.colours[2]);
    img.Shade([&](float x, float y) {
        float d = (x + y) / 128;
        Rgba band = d < 0.4f ? c1 : d < 0.7f ? c2 : c3;
        return Mix(band, Rgba(10, 12, 20), 0.55f + 0.2f * (y / 64));
    });
    if (const RobotModel* model = FindRobotModel(k.file)) {
        // The kind's own model, standing, rendered four times larger and shrunk for clean edges.
        RobotView view = model->portrait;
        view.colours[0] = c1, view.colours[1] = c2, view.colours[2] = c3;
        img.Draw(RenderRobot(*model->table, BuildRobotParts(*model), model->stand, 256, 176, view).Downsample(4), 0, 0);
    } else {
        DrawnHead(img, c1, c2, c3, index);
    }
    img.FillRect(0, 44, 64, 64, Rgba(12, 14, 24, 220));
    img.FillRect(0, 44, 64, 45, c3);
    TextLook look;
    look.top = Rgba(255, 255, 255), look.bottom = Rgba(200, 210, 230);
    look.outline = Rgba(0, 0, 0), look.outlineWidth = 1.0f;
    PaintTextInBox(img, k.name, 2, 46, 60, 17, 14, look, true, kNarrowFace);
    img.StrokeRoundRect(0.5f, 0.5f, 63.5f, 63.5f, 2, 1, Rgba(200, 200, 210));
    return img;
}

Image Question() {
    Image img(64, 64);
    img.Shade([](float, float y) { return Mix(Rgba(60, 66, 96), Rgba(18, 20, 34), y / 64); });
    TextLook look;
    look.top = Rgba(255, 255, 255), look.bottom = Rgba(190, 200, 255);
    look.outline = Rgba(10, 10, 30), look.outlineWidth = 2;
    look.glow = Rgba(120, 140, 255, 140), look.glowRadius = 2;
    PaintTextInBox(img, "?", 8, 2, 48, 42, 40, look);
    img.FillRect(0, 44, 64, 64, Rgba(12, 14, 24, 220));
    TextLook small = look;
    small.glow.a = 0, small.outlineWidth = 1;
    PaintTextInBox(img, "Random", 2, 46, 60, 17, 14, small, true, kNarrowFace);
    img.StrokeRoundRect(0.5f, 0.5f, 63.5f, 63.5f, 2, 1, Rgba(200, 200, 210));
    return img;
}

void Generate(AssetTree& tree) {
    Image melee = ModeBanner("MELEE MODE", Rgba(255, 120, 40));
    Image shot = ModeBanner("SHOT MODE", Rgba(60, 200, 255));
    for (int i = 0; i < 3; ++i) {
        tree.Png("png/melee" + std::to_string(i + 1) + ".png", melee.Crop(32 * i, 0, 32, 32));
        tree.Png("png/shot" + std::to_string(i + 1) + ".png", shot.Crop(32 * i, 0, 32, 32));
    }
    for (int i = 0; i < 13; ++i) tree.Png(std::string("png/") + kKinds[i].file + ".png", Portrait(kKinds[i], i));
    tree.Png("png/question.png", Question());
}

std::vector<ManifestEntry> Rows() {
    std::vector<ManifestEntry> rows = {
        {"png/melee%d.png", 1, 3, 32, 32, kKeyBlack, "\"MELEE MODE\" banner in three pieces",
         "HUD, after a change to melee"},
        {"png/shot%d.png", 1, 3, 32, 32, kKeyBlack, "\"SHOT MODE\" banner in three pieces", "HUD, after a change to shot"},
    };
    for (const Kind& k : kKinds)
        rows.push_back({std::string("png/") + k.file + ".png", 0, 0, 64, 64, kNoKey,
                        std::string("portrait: \"") + k.name + "\" over the kind's colours",
                        "single-play setup and match room"});
    rows.push_back({"png/question.png", 0, 0, 64, 64, kNoKey, "a question mark: the random choice",
                    "single-play setup and match room"});
    return rows;
}

const AssetModule kModule("portraits and banners", Rows(), Generate);

}  // namespace
}  // namespace assetgen
