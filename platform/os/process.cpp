/*
 * Starts a program with posix_spawn and follows it by pid_, which is positive only while a child
 * is still to be waited for. HasEnded polls, Kill ends and waits, and both reset pid_ so that a
 * number the system may reuse is not signalled later.
 */
#include "platform/os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/paths.h"
#include "platform/os/platform_log.h"

extern char** environ;

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const char* path, const std::vector<std::string>& arguments) {
    // One object holds one child: a previous one is killed before the new start.
    Kill();
    std::string program = ResolvePath(path);
    // argv borrows the strings' memory, which must outlive the spawn call; a null ends the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The game's windows, sockets and files stay its own.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid;
    int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        PlatformLog("cannot start %s: %s\n", program.c_str(), strerror(err));
        return false;
    }
    pid_ = pid;
    exitCode_ = -1;
    return true;
}

bool ChildProcess::HasEnded(int* exitCode) {
    if (pid_ > 0) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == 0) return false;
        if (r == pid_) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;  // reaped (or lost to someone else's wait: either way it is gone)
    }
    if (exitCode) *exitCode = exitCode_;
    return true;
}

void ChildProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status;
    // Waiting collects the killed child, so no zombie remains; a signal only restarts the wait.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exitCode_ = -1;
    pid_ = -1;
}
