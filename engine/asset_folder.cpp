#include "engine/asset_folder.h"

#include "platform/os/paths.h"

AssetFolder::AssetFolder(const char* path) : entered_(false) {
    char cwd[4096];
    DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
    if (n == 0 || n >= sizeof cwd) return;
    previous_ = cwd;
    entered_ = SetCurrentDirectoryA(path) != FALSE;
}

AssetFolder::~AssetFolder() {
    if (entered_) SetCurrentDirectoryA(previous_.c_str());
}
