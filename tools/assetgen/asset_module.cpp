/*
 * Each AssetModule constructor adds its own address to one shared list, which RegisteredModules
 * hands out as a copy sorted by name.
 */
#include "tools/assetgen/asset_module.h"

#include <algorithm>
#include <cstring>

namespace assetgen {

// Never destroyed: modules register from static constructors in any order.
static std::vector<const AssetModule*>& Registry() {
    static auto* modules = new std::vector<const AssetModule*>;
    return *modules;
}

AssetModule::AssetModule(const char* name, std::vector<ManifestEntry> rows, GenerateFn generate)
    : name_(name), rows_(std::move(rows)), generate_(generate) {
    // The list keeps this bare pointer, so a module has to outlive every later use of it.
    Registry().push_back(this);
}

std::vector<const AssetModule*> RegisteredModules() {
    std::vector<const AssetModule*> out = Registry();
    std::sort(out.begin(), out.end(),
              [](const AssetModule* a, const AssetModule* b) { return std::strcmp(a->Name(), b->Name()) < 0; });
    return out;
}

}  // namespace assetgen
