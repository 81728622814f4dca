// Shared helpers of the tests: a temporary program folder, fixtures, and a headless platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// Runs the check on every input a fuzz target once found (tests/fixtures/fuzz/<target>), each
// under a trace of its file name; false when the folder holds none.
bool ReplayFuzzFindings(const char* target, const std::function<void(const uint8_t*, size_t)>& check);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Waits on the real clock, in steps of a few milliseconds, for what another thread or the audio
// mixer does in its own time; false when it has not happened within the limit.
bool WaitFor(const std::function<bool()>& done, unsigned milliseconds = 5000);
// Sends OpenAL to its null output unless ALSOFT_DRIVERS says otherwise, so that the tests need
// no sound card even when started by hand.
void UseNullAudioOutput();
// The generated program folder of the build (where the asset tree lives), ending with '/'.
std::string BuiltProgramFolder();
