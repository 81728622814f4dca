// File names as the game writes them ("mesh\\bacc\\Bacc-Arm-R.X") made to work on Linux:
// backslashes become slashes, and each component that does not exist under its exact name
// is matched case-insensitively. Every file open of the game goes through here.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/os_types.h"

// The path as it should be opened: separators translated and existing components matched
// without regard to case. Components that match nothing are kept as given (for new files).
std::string ResolvePath(const char* path);

// True when a name that came from outside (a file, a peer, a replay) stays inside the folder it is
// used in: not empty, not absolute, no drive letter, no ".." component.
bool IsSafeRelativePath(const char* path);

// fopen through ResolvePath.
FILE* OpenFile(const char* path, const char* mode);

bool FileExistsAt(const char* path);
bool DirectoryExistsAt(const char* path);
bool RemoveFile(const char* path);
bool CreateFolder(const char* path);
bool RenameFile(const char* from, const char* to);

// Reads a whole file; false when it cannot be opened or is larger than maxBytes.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out, size_t maxBytes = (size_t)1 << 30);

struct FolderEntry {
    std::string name;
    bool isFolder;
    long long size;
    long long modifiedTime;  // seconds since the epoch
};
// The entries of a folder (without "." and ".."), in no particular order.
std::vector<FolderEntry> ListFolder(const char* path);

// The current folder, with the Windows-style calls the loaders use.
BOOL SetCurrentDirectoryA(const char* path);
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);

// The folder of the running program, ending with '/'.
std::string ProgramFolder();
// Lets tests place the program folder elsewhere (empty restores the real one).
void SetProgramFolderForTests(const std::string& folder);
