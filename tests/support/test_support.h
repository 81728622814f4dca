// Shared helpers of the tests: a temporary program folder, fixtures, and a headless platform.
#pragma once

#include <string>
#include <vector>

// A fresh folder that is the current folder and the program folder for the test's lifetime.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Writes a file below the folder, creating the folders on the way.
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::string path_;
    std::string previous_;
};

// The path of a file in tests/fixtures.
std::string FixturePath(const std::string& relative);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Sends OpenAL to its null output unless ALSOFT_DRIVERS says otherwise, so that the tests need
// no sound card even when started by hand.
void UseNullAudioOutput();
// The generated program folder of the build (where the asset tree lives), ending with '/'.
std::string BuiltProgramFolder();
