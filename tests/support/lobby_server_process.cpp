/*
 * Runs the lobby program as a child process and collects its output, and makes throwaway
 * PostgreSQL schemas for tests. Start forks the child with its output on a pipe, a reader thread
 * splits that into lines under the mutex, and the port is read from the line announcing it. Stop
 * ends the child, then the reader, then closes the pipe, in that order. A schema lives as long as
 * its PostgresSchema object.
 */
#include "tests/support/lobby_server_process.h"

#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "tests/support/test_support.h"

struct LobbyServerProcess::Impl {
    pid_t pid = -1;
    int port = -1;
    int output = -1;
    std::thread reader;
    mutable std::mutex mutex;
    std::vector<std::string> lines;

    // Runs on the reader thread until the pipe ends. A read may stop in mid-line, so the rest
    // waits in partial; text without a final newline is never added to lines.
    void Read() {
        std::string partial;
        char buffer[4096];
        ssize_t n;
        while ((n = read(output, buffer, sizeof buffer)) > 0) {
            partial.append(buffer, (size_t)n);
            size_t end;
            while ((end = partial.find('\n')) != std::string::npos) {
                std::lock_guard<std::mutex> lock(mutex);
                lines.push_back(partial.substr(0, end));
                partial.erase(0, end + 1);
            }
        }
    }
};

LobbyServerProcess::LobbyServerProcess() : impl_(new Impl) {}

LobbyServerProcess::~LobbyServerProcess() { Stop(); }

bool LobbyServerProcess::Start(const std::vector<std::string>& options) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::vector<std::string> args = {TV_LOBBY_PROGRAM, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into args, which must not change from here on. The list is built before
    // the fork, so the child has only system calls left to make.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], 1);
        dup2(pipeEnds[1], 2);
        // None of the test's sockets or files go with it.
        close_range(3, ~0u, 0);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    // While the parent held this end open, the reader would never see the end of the output.
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return false;
    }
    impl_->pid = pid;
    impl_->output = pipeEnds[0];
    impl_->reader = std::thread([this] { impl_->Read(); });
    if (!WaitForLine("lobby: listening on 127.0.0.1:")) return false;
    for (const std::string& line : Lines()) {
        const size_t at = line.find("127.0.0.1:");
        if (line.rfind("lobby: listening", 0) == 0 && at != std::string::npos) impl_->port = atoi(line.c_str() + at + 10);
    }
    return impl_->port > 0;
}

int LobbyServerProcess::Port() const { return impl_->port; }

std::string LobbyServerProcess::Address() const { return "127.0.0.1:" + std::to_string(impl_->port); }

// Gives the exit code of a child that ended by itself or on SIGTERM, and -1 when a signal killed
// it, when it had to be forced or when none was running. A second call finds nothing left to do.
int LobbyServerProcess::Stop() {
    int code = -1;
    if (impl_->pid > 0) {
        kill(impl_->pid, SIGTERM);
        int status = 0;
        // Polls without blocking for up to ten seconds; a successful waitpid also reaps the child.
        bool ended = WaitFor([&] { return waitpid(impl_->pid, &status, WNOHANG) == impl_->pid; }, 10000);
        if (!ended) {
            kill(impl_->pid, SIGKILL);
            waitpid(impl_->pid, &status, 0);
        } else if (WIFEXITED(status)) {
            code = WEXITSTATUS(status);
        }
        impl_->pid = -1;
    }
    // The reader uses output, so it is joined before the descriptor is closed.
    if (impl_->reader.joinable()) impl_->reader.join();
    if (impl_->output >= 0) close(impl_->output);
    impl_->output = -1;
    return code;
}

std::vector<std::string> LobbyServerProcess::Lines() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->lines;
}

bool LobbyServerProcess::WaitForLine(const std::string& text, unsigned milliseconds) const {
    return WaitFor(
        [&] {
            // Lines returns a copy, so the reader can go on adding while this one is searched.
            for (const std::string& line : Lines())
                if (line.find(text) != std::string::npos) return true;
            return false;
        },
        milliseconds);
}

bool HavePostgres() { return getenv("PGHOST") || getenv("PGPORT"); }

namespace {

// Only a command that returns no rows counts as success. Host, user and the like come from libpq's
// environment variables and defaults; notices are silenced, such as those of a cascading drop.
bool RunSql(const std::string& sql) {
    PGconn* conn = PQconnectdb("options='-c client_min_messages=warning'");
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(conn, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) fprintf(stderr, "%s", PQerrorMessage(conn));
        PQclear(r);
    } else {
        fprintf(stderr, "%s", PQerrorMessage(conn));
    }
    PQfinish(conn);
    return ok;
}

std::atomic<int> g_schemaCount{0};

}  // namespace

PostgresSchema::PostgresSchema() {
    // The process id separates test programs running at once, the counter the schemas within one.
    name_ = "lobby_test_" + std::to_string(getpid()) + "_" + std::to_string(g_schemaCount++);
    made_ = HavePostgres() && RunSql("CREATE SCHEMA " + name_);
}

PostgresSchema::~PostgresSchema() {
    // CASCADE also removes the tables created in the schema.
    if (made_) RunSql("DROP SCHEMA " + name_ + " CASCADE");
}

// With this search path, unqualified table names land in the test's own schema.
std::string PostgresSchema::Conninfo() const { return "options='-c search_path=" + name_ + "'"; }
