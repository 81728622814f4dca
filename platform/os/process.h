// A helper program run as a child process: started from an argument list (no shell), with none of the
// game's open files, and polled for its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // a child still running is killed, so none is left behind
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The program's path (game style, resolved case-insensitively) and its arguments after the name.
    bool Start(const char* path, const std::vector<std::string>& arguments = {});
    // True once the child has ended (or when none was started); its exit code, -1 when killed by a signal.
    bool HasEnded(int* exitCode = nullptr);
    void Kill();

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};
