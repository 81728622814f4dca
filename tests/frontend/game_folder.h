// A program folder of its own for a test that starts the game: the generated asset tree of the
// build linked into a temporary folder, so that what the game writes stays there.
#pragma once

#include <string>

#include "tests/support/test_support.h"

class GameFolder {
public:
    GameFolder();

    // The folder the test binary was started in, where pictures for people are written.
    const std::string& TestOutput() const { return output_; }
    const std::string& Path() const { return folder_.Path(); }
    std::string Log() const;

private:
    std::string output_;
    TempProgramFolder folder_;
};
