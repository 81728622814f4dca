// Asset files are opened by paths built from the program folder, never by changing the process's
// current folder: network and lobby threads open files while the loaders run.
#pragma once

#include <string>

class AssetFolder {
public:
    // The folder below the program folder ("\" or "/" separated, any case: "mesh\\bacc").
    explicit AssetFolder(const char* folder);

    bool exists() const;
    // The path of a file in the folder, each component matched without regard to case.
    std::string Path(const char* name) const;

private:
    std::string folder_;  // resolved, ending with '/'
};
