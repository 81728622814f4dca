/*
 * Gives tests a throwaway program folder, plain file reading and writing, replay of stored fuzz
 * inputs, and waiting on a clock tests cannot stop. The folder object changes the current folder
 * of the whole process, so two of them must end in the reverse order of their making.
 */
#include "tests/support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/os/paths.h"

TempProgramFolder::TempProgramFolder() {
    char tmpl[] = "/tmp/tv-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    char cwd[4096];
    // If the current folder cannot be read, previous_ stays empty and the destructor does not try
    // to go back.
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
    SetProgramFolderForTests(path_);
}

TempProgramFolder::~TempProgramFolder() {
    SetProgramFolderForTests("");
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempProgramFolder::Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    WriteFileBytes(p.string(), bytes);
}

std::string TempProgramFolder::Read(const std::string& relative) const { return ReadFileBytes(path_ + "/" + relative); }

bool TempProgramFolder::Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::path(path_) / relative);
}

std::string FixturePath(const std::string& relative) { return std::string(TV_FIXTURE_DIR) + "/" + relative; }

bool ReplayFuzzFindings(const char* target, const std::function<void(const uint8_t*, size_t)>& check) {
    std::string folder = FixturePath(std::string("fuzz/") + target);
    bool any = false;
    // With an error code, a folder that does not exist gives an empty loop, and so false, instead
    // of an exception.
    std::error_code missing;
    for (const auto& e : std::filesystem::directory_iterator(folder, missing)) {
        if (!e.is_regular_file()) continue;
        std::string bytes = ReadFileBytes(e.path().string());
        SCOPED_TRACE(e.path().filename().string());
        check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        any = true;
    }
    return any;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

static long long MonotonicMilliseconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Not timeGetTime: a test may have stopped that clock.
bool WaitFor(const std::function<bool()>& done, unsigned milliseconds) {
    // The condition is tried before the clock, so one that already holds succeeds even with a
    // limit of 0.
    long long start = MonotonicMilliseconds();
    while (!done()) {
        if (MonotonicMilliseconds() - start > milliseconds) return false;
        usleep(2000);
    }
    return true;
}

// The last argument, 0, leaves a value already set alone. Call this before OpenAL reads the
// variable.
void UseNullAudioOutput() { setenv("ALSOFT_DRIVERS", "null", 0); }

std::string BuiltProgramFolder() { return std::string(TV_PROGRAM_DIR) + "/"; }
