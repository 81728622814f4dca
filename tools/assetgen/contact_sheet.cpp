/*
 * Lays out captioned pictures on one wide sheet: mock-up game screens first, then the pictures
 * themselves, sorted by set name. The mock-ups look pictures up by path, make their key pixels
 * transparent and draw them at fixed positions on a 640 x 480 canvas; a path that is not found
 * just leaves a gap. The rest are grouped by their name without its trailing number, so that tile
 * sets can be joined into one image. The sheet fixes a position for each item as it is added and
 * sizes the final image only when built, so building comes last.
 */
#include "tools/assetgen/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include "tools/assetgen/text_art.h"

namespace assetgen {
namespace {

// The picture as the game shows it: keyed pixels (and transparent ones) over a checkerboard.
Image Showcase(const Image& img, uint32_t colourKey, int scale) {
    Image out(img.Width() * scale, img.Height() * scale);
    const Rgba key = FromArgb(colourKey);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            // The squares are 8 output pixels wide whatever the scale, so the board looks the same
            // behind small and enlarged pictures.
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            out.At(x, y) = light ? Rgba(92, 92, 100) : Rgba(60, 60, 68);
            Rgba s = img.At(x / scale, y / scale);
            // A key of 0 means the picture has none. The match includes alpha, so all four
            // channels must agree.
            if (colourKey != 0 && s == key) continue;
            out.Blend(x, y, s);
        }
    return out;
}

// What the loader makes of a keyed picture: key pixels become transparent.
Image Keyed(const WrittenPicture& p) {
    Image out = p.image;
    if (p.colourKey == 0) return out;
    const Rgba key = FromArgb(p.colourKey);
    out.Map([&](Rgba c) { return c == key ? Rgba(0, 0, 0, 0) : c; });
    return out;
}

// Nearest-neighbour resize: an output pixel copies one source pixel, so no blended colours appear.
// The size is rounded down, and the clamp stops float rounding in x / s from reaching past the
// last column or row.
Image Scaled(const Image& img, float s) {
    Image out(int(img.Width() * s), int(img.Height() * s));
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.At(x, y) = img.At(std::min(int(x / s), img.Width() - 1),
                                                                     std::min(int(y / s), img.Height() - 1));
    return out;
}

// The file name without its number: "logo/zv03.bmp" -> "logo/zv.bmp".
std::string SetName(const std::string& path) {
    // The scan walks back from the last dot, so the path needs an extension. Digits elsewhere in
    // the name stay.
    size_t dot = path.find_last_of('.');
    size_t end = dot;
    while (end > 0 && std::isdigit(static_cast<unsigned char>(path[end - 1]))) --end;
    return path.substr(0, end) + path.substr(dot);
}

// Numbered tiles that the game draws edge to edge are shown joined.
bool JoinsTiles(const std::string& set) {
    // rfind at position 0 is a prefix test. The other two names are written as SetName returns
    // them, without their numbers.
    return set.rfind("logo/", 0) == 0 || set == "png/melee.png" || set == "png/shot.png";
}

struct Item {
    Image image;
    std::string caption;
};

Image Caption(const std::string& text) { return TextMask(text, 10, false, kLabelFace); }

class Sheet {
public:
    explicit Sheet(int width) : width_(width) {}
    void NewRow() {
        // An empty row is left as it is, so repeated calls add no blank space.
        if (x_ > gap_) x_ = gap_, y_ += row_ + gap_ * 2, row_ = 0;
    }
    void Add(const Image& img, const std::string& caption) {
        Image cap = Caption(caption);
        int w = std::max(img.Width(), cap.Width()), h = img.Height() + 4 + (cap.Empty() ? 0 : cap.Height());
        // An item too wide for the rest of the row wraps. One wider than the whole sheet is still
        // placed at the left margin, and Blend drops what sticks out.
        if (x_ + w + gap_ > width_) NewRow();
        placed_.push_back({img, cap, x_, y_});
        x_ += w + gap_;
        row_ = std::max(row_, h);
    }
    Image Build() const {
        Image sheet(width_, y_ + row_ + gap_, Rgba(24, 24, 28));
        for (const auto& p : placed_) {
            sheet.Draw(p.img, p.x, p.y);
            sheet.DrawMask(p.caption, p.x, p.y + p.img.Height() + 4, Rgba(200, 200, 210));
        }
        return sheet;
    }

private:
    struct Placed {
        Image img, caption;
        int x, y;
    };
    // x_ and y_ start at the margin. NewRow reads x_ > gap_ as "this row holds something", so the
    // start of x_ must stay equal to gap_.
    int width_, gap_ = 10, x_ = 10, y_ = 10, row_ = 0;
    std::vector<Placed> placed_;
};

// Returns a pointer into the caller's vector, valid only while that vector is unchanged, or null
// if no path matches exactly.
const WrittenPicture* Find(const std::vector<WrittenPicture>& all, const std::string& path) {
    for (const WrittenPicture& p : all)
        if (p.path == path) return &p;
    return nullptr;
}

// Draws a picture into a mock-up screen as the game's sprites would, scaled about its top-left corner.
void Put(Image& screen, const std::vector<WrittenPicture>& all, const std::string& path, int x, int y,
         float scale = 1, float opacity = 1) {
    const WrittenPicture* p = Find(all, path);
    if (!p) return;
    Image img = Keyed(*p);
    if (scale != 1) img = Scaled(img, scale);
    screen.Draw(img, x, y, opacity);
}

// The menu background: a grey-to-black gradient across the diagonals with the four angel quarters.
Image MenuBackground(const std::vector<WrittenPicture>& all) {
    Image screen(640, 480);
    screen.Shade([](float x, float y) {
        float s = x / 640, t = y / 480;
        // Zero at the top-left and bottom-right corners, one at the other two. The centre gives
        // 0.5 * 0.5 + 0.5 * 0.5 = 0.5, hence grey 64.
        float grey = s * (1 - t) + (1 - s) * t;
        uint8_t g = uint8_t(128 * grey);
        return Rgba(g, g, g);
    });
    const int pos[4][2] = {{64, -32}, {320, -32}, {64, 224}, {320, 224}};
    for (int i = 0; i < 4; ++i)
        Put(screen, all, "png/angel0" + std::to_string(i + 1) + ".png", pos[i][0], pos[i][1], 1, 0.5f);
    return screen;
}

Image TitleMockup(const std::vector<WrittenPicture>& all) {
    Image screen = MenuBackground(all);
    for (int i = 0; i < 6; ++i) Put(screen, all, "logo/zv0" + std::to_string(i + 1) + ".bmp", 128 + 64 * i, 55);
    const char* sets[6] = {"sm", "bm", "nm", "rm", "op", "ex"};
    // Tiles per set. The x values in rows centre each row at 32 pixels a tile: five tiles take
    // 160, and (640 - 160) / 2 = 240.
    const int counts[6] = {5, 5, 6, 5, 3, 2};
    const int rows[6][2] = {{240, 205}, {240, 240}, {224, 275}, {240, 310}, {272, 345}, {288, 380}};
    for (int r = 0; r < 6; ++r)
        for (int i = 0; i < counts[r]; ++i)
            Put(screen, all, std::string("logo/") + sets[r] + "0" + std::to_string(i + 1) + ".bmp", rows[r][0] + 32 * i,
                rows[r][1]);
    // The cursor bar on item 2.
    for (int y = 171 + 70; y < 202 + 70; ++y)
        for (int x = 224; x < 416; ++x) screen.Blend(x, y, FromArgb(0x64ff00ff));
    return screen;
}

Image LoadingMockup(const std::vector<WrittenPicture>& all) {
    Image screen = MenuBackground(all);
    // The step has to follow the scale or the tiles overlap or split: 32 * 1.5 = 48 here, and the
    // zv tiles, 64 apart on the title screen, are 32 apart at half size.
    for (int i = 0; i < 6; ++i) Put(screen, all, "logo/nl0" + std::to_string(i + 1) + ".bmp", 176 + 48 * i, 216, 1.5f);
    for (int i = 0; i < 5; ++i) Put(screen, all, "logo/bm0" + std::to_string(i + 1) + ".bmp", 32 * i, 5);
    for (int i = 0; i < 6; ++i) Put(screen, all, "logo/zv0" + std::to_string(i + 1) + ".bmp", 450 + 32 * i, 420, 0.5f);
    return screen;
}

// The HUD's pictures where the battle draws them, over a plain sky-and-ground view.
Image HudMockup(const std::vector<WrittenPicture>& all) {
    Image screen(640, 480);
    screen.Shade([](float, float y) {
        // The horizon is at y = 260; each half restarts its own blend from 0 there.
        return y < 260 ? Mix(Rgba(90, 130, 190), Rgba(170, 195, 225), y / 260) : Mix(Rgba(90, 110, 70), Rgba(50, 70, 40), (y - 260) / 220);
    });
    // Points around the middle of the view. Each marker is two pictures meeting at its point, and
    // s % 4 shows each kind twice, at opposite points: "warning" at (320, 150) and (320, 420).
    const int centres[8][2] = {{320, 150}, {460, 180}, {490, 285}, {460, 390}, {320, 420}, {180, 390}, {150, 285}, {180, 180}};
    const char* kinds[4] = {"warning", "danger", "enemy", "friend"};
    for (int s = 0; s < 8; ++s) {
        std::string k = kinds[s % 4];
        Put(screen, all, "logo/" + k + "01.bmp", centres[s][0] - 32, centres[s][1] - 16);
        Put(screen, all, "logo/" + k + "02.bmp", centres[s][0], centres[s][1] - 16);
    }
    for (int i = 0; i < 4; ++i) Put(screen, all, "logo/al0" + std::to_string(i + 1) + ".bmp", 256 + 32 * i, 120);
    for (int i = 0; i < 3; ++i) Put(screen, all, "png/melee" + std::to_string(i + 1) + ".png", 272 + 32 * i, 40);
    Put(screen, all, "png/cross01.png", 320 - 32, 260 - 32);
    Put(screen, all, "png/cross02.png", 400 - 32, 300 - 32);
    Put(screen, all, "png/cross03.png", 250 - 32, 230 - 32);
    // The end coordinates are exclusive, so this box covers pixels 10 to 23; the picture at (11,
    // 11) leaves a one-pixel edge at the top and left.
    screen.FillRect(10, 10, 24, 24, FromArgb(0xFFFF0080));
    Put(screen, all, "png/leader.png", 11, 11);
    return screen;
}

Image ResultMockup(const std::vector<WrittenPicture>& all) {
    Image screen(640, 480);
    screen.Shade([](float, float y) { return Mix(Rgba(60, 70, 90), Rgba(30, 30, 40), y / 480); });
    for (int i = 0; i < 5; ++i) Put(screen, all, "logo/bs0" + std::to_string(i + 1) + ".bmp", 80 + 96 * i, 60, 1.5f);
    for (int i = 0; i < 4; ++i) Put(screen, all, "logo/win0" + std::to_string(i + 1) + ".bmp", 192 + 64 * i, 206);
    for (int i = 0; i < 4; ++i) Put(screen, all, "logo/lose0" + std::to_string(i + 1) + ".bmp", 192 + 64 * i, 300);
    return screen;
}

}  // namespace

Image BuildContactSheet(const std::vector<WrittenPicture>& pictures) {
    // Two 640-pixel mock-ups fit in a row: 10 + 650 + 650 = 1310, leaving too little for a third.
    Sheet sheet(1600);
    sheet.Add(TitleMockup(pictures), "title screen");
    sheet.Add(LoadingMockup(pictures), "loading screen");
    sheet.NewRow();
    sheet.Add(HudMockup(pictures), "HUD markers");
    sheet.Add(ResultMockup(pictures), "battle start, win and lose");

    // Then every picture by folder, numbered tile sets joined.
    std::map<std::string, std::vector<const WrittenPicture*>> sets;
    std::vector<std::string> order;
    for (const WrittenPicture& p : pictures) {
        std::string set = SetName(p.path);
        if (!sets.count(set)) order.push_back(set);
        // Tiles keep the order they have in pictures and are not sorted by number later, so a
        // joined set reads correctly only if the input is in order.
        sets[set].push_back(&p);
    }
    std::sort(order.begin(), order.end());
    std::string folder;
    for (const std::string& set : order) {
        // The folder with its slash, "logo/" for "logo/zv.bmp". Without a slash, npos + 1 wraps to
        // 0 and f is empty.
        std::string f = set.substr(0, set.find_last_of('/') + 1);
        if (f != folder) sheet.NewRow(), folder = f;
        const auto& list = sets[set];
        if (JoinsTiles(set) && list.size() > 1) {
            int w = 0, h = 0;
            for (auto* p : list) w += p->image.Width(), h = std::max(h, p->image.Height());
            Image joined(w, h);
            int x = 0;
            // Each tile is keyed with its own colour before joining, which is why Showcase gets
            // key 0 below.
            for (auto* p : list) joined.Draw(Keyed(*p), x, 0), x += p->image.Width();
            int scale = h <= 32 ? 2 : 1;
            std::string caption = set.substr(f.size());
            // Puts the count before the extension: "zv.bmp" with six tiles becomes "zv x6.bmp".
            caption.insert(caption.find('.'), " x" + std::to_string(list.size()));
            sheet.Add(Showcase(joined, 0, scale), caption);
            continue;
        }
        for (auto* p : list) {
            int largest = std::max(p->image.Width(), p->image.Height());
            // Small pictures are enlarged to be readable: a largest side of 32 is shown at 96, 64
            // at 128, and 128 or more unchanged.
            int scale = largest >= 128 ? 1 : largest >= 48 ? 2 : 3;
            sheet.Add(Showcase(p->image, p->colourKey, scale), p->path.substr(f.size()));
        }
    }
    return sheet.Build();
}

}  // namespace assetgen
