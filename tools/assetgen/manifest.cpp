/*
 * Turns rows with numbered patterns into one row per file, and prints rows as tab-separated text
 * under a header line.
 */
#include "tools/assetgen/manifest.h"

#include <cstdio>

namespace assetgen {

std::vector<ManifestEntry> ExpandManifest(const std::vector<ManifestEntry>& rows) {
    std::vector<ManifestEntry> out;
    for (const ManifestEntry& row : rows) {
        if (row.path.find('%') == std::string::npos) {
            out.push_back(row);
            continue;
        }
        // Both ends are included: "a%02d.x" with first 1 and last 3 gives a01.x, a02.x and a03.x.
        // A last below first gives no rows.
        for (int i = row.first; i <= row.last; ++i) {
            char buf[256];
            std::snprintf(buf, sizeof buf, row.path.c_str(), i);
            ManifestEntry e = row;
            e.path = buf;
            e.first = e.last = 0;
            out.push_back(e);
        }
    }
    return out;
}

std::string FormatManifest(const std::vector<ManifestEntry>& rows) {
    std::string s = "file\tsize\tcolour key\tshows\tused by\n";
    for (const ManifestEntry& e : rows) {
        char size[32] = "-", key[16] = "none";
        // Width 0 marks a file that is not a picture, so its size stays "-".
        if (e.width) std::snprintf(size, sizeof size, "%dx%d", e.width, e.height);
        if (e.colourKey != kNoKey) std::snprintf(key, sizeof key, "0x%08X", e.colourKey);
        s += e.path + "\t" + size + "\t" + key + "\t" + e.shows + "\t" + e.usedBy + "\n";
    }
    return s;
}

}  // namespace assetgen
