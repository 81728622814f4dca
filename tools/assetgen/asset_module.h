// A module writes one group of files (the effect meshes, the sounds, an arena folder...). Each
// module lives in its own source file and registers itself with a static AssetModule, so new folders
// are added by adding a file (for example tools/assetgen/arenas/forest.cpp) without touching others.
// A mesh's textures are found beside the mesh file; names still differ between folders (the shared
// ones here start with "fx-" and "shared-", a kind's with its name) so that a user replacing one
// picture knows which meshes show it.
#pragma once

#include <vector>

#include "tools/assetgen/asset_tree.h"
#include "tools/assetgen/manifest.h"

namespace assetgen {

using GenerateFn = void (*)(AssetTree& tree);

class AssetModule {
public:
    // Registers the module; rows are its manifest, generate writes them.
    AssetModule(const char* name, std::vector<ManifestEntry> rows, GenerateFn generate);

    const char* Name() const { return name_; }
    const std::vector<ManifestEntry>& Rows() const { return rows_; }
    void Generate(AssetTree& tree) const { generate_(tree); }

private:
    const char* name_;
    std::vector<ManifestEntry> rows_;
    GenerateFn generate_;
};

// Every registered module, sorted by name so that runs are repeatable.
std::vector<const AssetModule*> RegisteredModules();

}  // namespace assetgen
