// The generator's own table of the files it writes: name, size, colour key, what the file shows and
// where the game uses it. Every module declares its rows; the tree refuses files that are not in the
// table and reports rows that were never written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr uint32_t kNoKey = 0;
constexpr uint32_t kKeyBlack = 0xFF000000;
constexpr uint32_t kKeyWhite = 0xFFFFFFFF;
constexpr uint32_t kKeyGreen = 0xFF00FF00;

struct ManifestEntry {
    // Path below the program folder with '/' separators, exactly as the game names the file. A "%02d"
    // or "%d" in it is filled with every number from first to last.
    std::string path;
    int first = 0, last = 0;
    // Picture size in pixels (0 for files that are not pictures).
    int width = 0, height = 0;
    uint32_t colourKey = kNoKey;  // the key the game loads the picture with
    std::string shows;
    std::string usedBy;
};

// One row per file, with the numbered patterns filled in.
std::vector<ManifestEntry> ExpandManifest(const std::vector<ManifestEntry>& rows);
// The table as text, one file a line (written beside the tree for people to read).
std::string FormatManifest(const std::vector<ManifestEntry>& rows);

}  // namespace assetgen
