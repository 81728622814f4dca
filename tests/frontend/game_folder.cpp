/*
 * Builds a temporary program folder out of links into the built asset tree, and remembers where
 * the test was started.
 */
#include "tests/frontend/game_folder.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the folder cannot be read.
std::string CurrentFolder() {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

}  // namespace

GameFolder::GameFolder() : output_(CurrentFolder()) {
    const std::string built = BuiltProgramFolder();
    for (const char* entry : {"logo", "png", "mesh", "wav", "midi", "map", "emblem.bmp", "1033.ini", "1041.ini"})
        fs::create_symlink(built + entry, fs::path(folder_.Path()) / entry);
    // Real folders, not links, so new files put directly in them stay in the temporary tree.
    fs::create_directories(fs::path(folder_.Path()) / "MacAddr");
    fs::create_directories(fs::path(folder_.Path()) / "temp");
    fs::create_symlink(built + "MacAddr/MacAddress.exe", fs::path(folder_.Path()) / "MacAddr" / "MacAddress.exe");
}

std::string GameFolder::Log() const { return folder_.Exists("debug.txt") ? folder_.Read("debug.txt") : ""; }
