// Where the lobby server keeps its hosts and score reports: one small interface, one schema, two
// back ends. SQLite serves one server process; PostgreSQL lets several server processes behind a
// load balancer share one database. Every statement is parameterised.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define LOBBY_PLAYER_FIELDS 5

// One host's entry: what its last registration or update said, and when (ms of the server clock).
struct LobbyHostEntry {
    std::string address;
    std::string version;
    int languageId = 0;
    int connectionType = 0;
    int foreignMode = 0;
    int maxPlayers = 0;
    std::string hostName;
    std::string playerNames[LOBBY_PLAYER_FIELDS];
    std::string comment;
    int64_t updatedAt = 0;
};

// One player's line of a battle's score report.
struct LobbyScoreEntry {
    std::string identity;
    std::string name;
    int kind = 0;
    int alive = 0;
    int kills = 0;
    int deaths = 0;
    int sameTeamKills = 0;
};

// A stored line with the report it came in.
struct StoredScore {
    int64_t reportedAt = 0;
    std::string reporter;
    int recordIndex = 0;
    LobbyScoreEntry score;
};

class LobbyStore {
public:
    virtual ~LobbyStore() = default;
    // Enters the host, or replaces its entry (the address is the key).
    virtual bool PutHost(const LobbyHostEntry& host) = 0;
    // The hosts updated at `since` or later, newest first, at most `limit`.
    virtual bool ListHosts(int64_t since, int limit, std::vector<LobbyHostEntry>* out) = 0;
    // Forgets the hosts last updated before `cutoff`.
    virtual bool ForgetHostsBefore(int64_t cutoff) = 0;
    // Appends one report, all its lines or none.
    virtual bool AddScores(const std::string& reporter, int64_t reportedAt, const std::vector<LobbyScoreEntry>& scores) = 0;
    // The lines reported at `since` or later, by time, sender and line.
    virtual bool ScoresSince(int64_t since, std::vector<StoredScore>* out) = 0;
};

// The store in an SQLite file (created with the schema when missing), or in memory for ":memory:".
// Null with the reason in *error when it cannot be opened.
std::unique_ptr<LobbyStore> OpenSqliteStore(const std::string& path, std::string* error);
// The store in the PostgreSQL database the connection string names (libpq's format).
std::unique_ptr<LobbyStore> OpenPostgresStore(const std::string& conninfo, std::string* error);
