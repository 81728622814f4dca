/*
 * Fixes one folder below the program folder at construction and builds file paths on it; a null
 * folder means the program folder itself.
 */
#include "engine/asset_folder.h"

#include "platform/os/paths.h"

AssetFolder::AssetFolder(const char* folder)
    : folder_(ResolvePath((ProgramFolder() + (folder ? folder : "")).c_str())) {
    // Path joins by plain concatenation, so the slash must be in place.
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

bool AssetFolder::exists() const { return DirectoryExistsAt(folder_.c_str()); }

std::string AssetFolder::Path(const char* name) const { return ResolvePath((folder_ + name).c_str()); }
