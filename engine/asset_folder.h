// Loaders change into an asset folder, load by plain file name and change back. Going back is tied
// to having gone in: a missing folder leaves the current folder where it was, never one level up.
#pragma once

#include <string>

class AssetFolder {
public:
    // Enters the folder (relative to the current one, "\" or "/" separated).
    explicit AssetFolder(const char* path);
    // Returns to the folder that was current before.
    ~AssetFolder();
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    bool entered() const { return entered_; }

private:
    std::string previous_;
    bool entered_;
};
