// The lobby server program (tools/lobby) run as a child process for the tests and the benchmark:
// started on a port of its own choosing (port 0), read back from its first line, its log lines
// collected, and stopped with SIGTERM as an operator would.
#pragma once

#include <memory>
#include <string>
#include <vector>

class LobbyServerProcess {
public:
    LobbyServerProcess();
    ~LobbyServerProcess();  // still running: stopped, and killed when it does not stop
    LobbyServerProcess(const LobbyServerProcess&) = delete;
    LobbyServerProcess& operator=(const LobbyServerProcess&) = delete;

    // Starts it with these options after "--listen 127.0.0.1:0"; false when it did not start
    // listening within a few seconds.
    bool Start(const std::vector<std::string>& options);
    int Port() const;
    std::string Address() const;  // "127.0.0.1:port"
    // SIGTERM, then the exit code (-1 when it had to be killed or ended by a signal).
    int Stop();
    // The lines it wrote so far (stdout and stderr).
    std::vector<std::string> Lines() const;
    // Waits until a line containing the text has been written.
    bool WaitForLine(const std::string& text, unsigned milliseconds = 5000) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The PostgreSQL server of the environment (pg_virtualenv sets PGHOST and the rest), or null.
bool HavePostgres();
// A schema of its own for one test in the environment's database, dropped when the object goes;
// Conninfo() points a connection at it.
class PostgresSchema {
public:
    PostgresSchema();
    ~PostgresSchema();
    bool Made() const { return made_; }
    std::string Conninfo() const;

private:
    std::string name_;
    bool made_ = false;
};
