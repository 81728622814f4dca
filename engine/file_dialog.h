// The file dialog: an in-game modal list of the files of one folder that match one file type,
// newest first with their date and size, chosen with Up, Down and Enter, left with Escape.
#pragma once

#include <string>
#include <vector>

#include "platform/os/os_types.h"

// Returns non-zero when a file was chosen; path then holds its full path. save: the list offers
// the files to write over, and choosing one asks first.
BOOL ChooseFile(char* path, DWORD maxPath, const char* description, const char* extension, int save,
                const char* initialDir);

struct FileChoice {
    std::string name;
    long long size;
    long long modifiedTime;  // seconds since the epoch
};

// The files of folder whose names match pattern ('*' and '?', case ignored), newest first.
std::vector<FileChoice> ListFileChoices(const char* folder, const char* pattern);
bool MatchesFilePattern(const char* name, const char* pattern);
// The date and size columns of a row: "2024/05/06 13:07" and "12342 bytes", in local time.
std::string FileChoiceDate(const FileChoice& choice);
std::string FileChoiceSize(const FileChoice& choice);

// Tests script the keys: the hook runs at the start of every frame of the dialog, before the
// input is read, with the frame's number from 0.
typedef void (*FileDialogFrameHook)(int frame);
void SetFileDialogFrameHookForTests(FileDialogFrameHook hook);
