#include "tools/assetgen/contact_sheet.h"

#include <algorithm>
#include <map>
#include <string>

namespace assetgen {

static Image Showcase(const WrittenPicture& p, int scale) {
    Image out(p.image.Width() * scale, p.image.Height() * scale);
    const Rgba key = FromArgb(p.colourKey);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            Rgba c = light ? Rgba(92, 92, 100) : Rgba(60, 60, 68);
            out.At(x, y) = c;
            Rgba s = p.image.At(x / scale, y / scale);
            if (p.colourKey != 0 && s == key) continue;
            out.Blend(x, y, s);
        }
    return out;
}

Image BuildContactSheet(const std::vector<WrittenPicture>& pictures) {
    const int width = 1536, gap = 8;
    // Folders in order, each starting on a new row.
    std::map<std::string, std::vector<const WrittenPicture*>> byFolder;
    for (const WrittenPicture& p : pictures) {
        std::string folder = p.path.substr(0, p.path.find_last_of('/') + 1);
        byFolder[folder].push_back(&p);
    }
    struct Placed {
        Image img;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;
    for (auto& [folder, list] : byFolder) {
        if (x > gap) x = gap, y += rowHeight + gap * 3, rowHeight = 0;
        for (const WrittenPicture* p : list) {
            // Small pictures are enlarged so their detail can be judged.
            int largest = std::max(p->image.Width(), p->image.Height());
            int scale = largest >= 128 ? 1 : largest >= 64 ? 2 : 3;
            Image shown = Showcase(*p, scale);
            if (x + shown.Width() + gap > width) x = gap, y += rowHeight + gap, rowHeight = 0;
            placed.push_back({std::move(shown), x, y});
            x += placed.back().img.Width() + gap;
            rowHeight = std::max(rowHeight, placed.back().img.Height());
        }
    }
    Image sheet(width, y + rowHeight + gap, Rgba(24, 24, 28));
    for (const Placed& p : placed) sheet.Draw(p.img, p.x, p.y);
    return sheet;
}

}  // namespace assetgen
