// The lobby server's answers, apart from HTTP: the two scripts' paths with the game's query and
// reply formats. Registration and update answer "OK", the list answers its count line and the host
// lines, a request it cannot take "ERROR".
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/lobby/lobby_store.h"

#define LOBBY_LIST_LIMIT 64
// A host that stopped updating is forgotten this long after its last update.
#define LOBBY_ENTRY_LIFETIME_MS (3 * 60 * 1000)
// A list answered again within this time is the same text, unless this process changed an entry;
// other server processes' changes show within it.
#define LOBBY_LIST_REUSE_MS 1000

struct LobbyReply {
    int status = 200;
    std::string body;
    std::string what;  // what was done, for the request's log line
};

class LobbyService {
public:
    explicit LobbyService(LobbyStore& store) : store_(store) {}

    // One request: its target (path and raw query, as sent) and the address it came from.
    LobbyReply Handle(const std::string& target, const std::string& source);

    // The server's clock in ms (wall clock, the same on every server process sharing the store),
    // moved on by tests.
    int64_t Now() const;
    void AdvanceClock(int64_t ms) { offset_ += ms; }

private:
    LobbyReply Lobby(const std::vector<std::string>& fields, const std::string& source);
    LobbyReply Scores(const std::vector<std::string>& fields, const std::string& source);
    LobbyReply List();

    LobbyStore& store_;
    std::atomic<int64_t> offset_{0};
    std::mutex sweepMutex_;
    int64_t lastSweep_ = 0;
    // The last list answered, when, and the count of this process's entry changes it saw.
    std::mutex listMutex_;
    std::string list_;
    int64_t listAt_ = 0;
    bool listKept_ = false;
    uint64_t changes_ = 0;
};

// A stored text: "&", control characters (CR and LF among them) and every "ERROR" taken out (again
// until none is left), then cut to maxBytes on a Shift-JIS character boundary.
std::string CleanLobbyText(const std::string& text, size_t maxBytes);
// The dotted IPv4 address of a request's source ("::ffff:a.b.c.d" as a.b.c.d); empty for any other.
std::string SourceIpv4(const std::string& source);
