/*
 * Turns the store's calls into parameterised SQL and runs it on pooled connections that a back end
 * supplies through Connect. A call packs its entry into values in the statement's order, or
 * unpacks text rows by column position, so each statement and its method must change together.
 * Write adds a process-wide lock when the back end asked for one, then WithConnection borrows a
 * connection with Take, runs the work and hands it back with Give. The pool's state is shared
 * under mutex_, and open_ counts borrowed and idle connections alike. Start makes the first
 * connection before requests are served.
 */
#include "tools/lobby/sql_store.h"

#include <cstdio>
#include <cstdlib>

// Run on each new connection, so every statement must do nothing when its table or index exists; a
// changed column here does not alter an existing table. Times are BIGINT because milliseconds
// since 1970 are far beyond 32 bits.
const char* const kLobbySchema =
    "CREATE TABLE IF NOT EXISTS lobby_hosts ("
    " address TEXT PRIMARY KEY,"
    " version TEXT NOT NULL,"
    " language_id INTEGER NOT NULL,"
    " connection_type INTEGER NOT NULL,"
    " foreign_mode INTEGER NOT NULL,"
    " max_players INTEGER NOT NULL,"
    " host_name TEXT NOT NULL,"
    " player1 TEXT NOT NULL, player2 TEXT NOT NULL, player3 TEXT NOT NULL, player4 TEXT NOT NULL,"
    " player5 TEXT NOT NULL,"
    " comment TEXT NOT NULL,"
    " updated_at BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS lobby_hosts_by_update ON lobby_hosts (updated_at);"
    "CREATE TABLE IF NOT EXISTS lobby_scores ("
    " reported_at BIGINT NOT NULL,"
    " reporter TEXT NOT NULL,"
    " record_index INTEGER NOT NULL,"
    " identity TEXT NOT NULL,"
    " player_name TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " alive INTEGER NOT NULL,"
    " kills INTEGER NOT NULL,"
    " deaths INTEGER NOT NULL,"
    " same_team_kills INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS lobby_scores_by_time ON lobby_scores (reported_at);";

namespace {

// A known address conflicts with its primary key, and the insert then overwrites every other
// column; "excluded" is the row that was offered. A new column must be added to both halves, or
// updates would keep its old value.
const char* const kPutHost =
    "INSERT INTO lobby_hosts (address, version, language_id, connection_type, foreign_mode, max_players,"
    " host_name, player1, player2, player3, player4, player5, comment, updated_at)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"
    " ON CONFLICT (address) DO UPDATE SET version = excluded.version, language_id = excluded.language_id,"
    " connection_type = excluded.connection_type, foreign_mode = excluded.foreign_mode,"
    " max_players = excluded.max_players, host_name = excluded.host_name, player1 = excluded.player1,"
    " player2 = excluded.player2, player3 = excluded.player3, player4 = excluded.player4,"
    " player5 = excluded.player5, comment = excluded.comment, updated_at = excluded.updated_at";

// The address breaks ties, so hosts updated in the same millisecond keep a steady order from one
// list to the next.
const char* const kListHosts =
    "SELECT address, version, language_id, connection_type, foreign_mode, max_players, host_name,"
    " player1, player2, player3, player4, player5, comment, updated_at FROM lobby_hosts"
    " WHERE updated_at >= $1 ORDER BY updated_at DESC, address LIMIT $2";

// Strictly before: a host updated exactly at the cutoff stays, in line with the ">=" of the list.
const char* const kForgetHosts = "DELETE FROM lobby_hosts WHERE updated_at < $1";

// There is no key to conflict with, so each report adds rows and replaces none.
const char* const kAddScore =
    "INSERT INTO lobby_scores (reported_at, reporter, record_index, identity, player_name, kind, alive,"
    " kills, deaths, same_team_kills) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)";

const char* const kScoresSince =
    "SELECT reported_at, reporter, record_index, identity, player_name, kind, alive, kills, deaths,"
    " same_team_kills FROM lobby_scores WHERE reported_at >= $1 ORDER BY reported_at, reporter, record_index";

// Rows arrive as text from both back ends. Text that is not a number gives 0.
int Int(const std::string& text) { return atoi(text.c_str()); }
int64_t Int64(const std::string& text) { return strtoll(text.c_str(), nullptr, 10); }

}  // namespace

bool SqlLobbyStore::Start(std::string* error) {
    std::unique_ptr<SqlConnection> first = Connect(error);
    if (!first) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted only once it exists, then left idle for the first request to pick up.
    ++open_;
    idle_.push_back(std::move(first));
    return true;
}

std::unique_ptr<SqlConnection> SqlLobbyStore::Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    // With no limit this never waits. With a limit of 1, a second caller sleeps until Give returns
    // the connection or frees its place.
    freed_.wait(lock, [&] { return !idle_.empty() || max_ == 0 || open_ < max_; });
    if (!idle_.empty()) {
        // The one returned last goes out first.
        std::unique_ptr<SqlConnection> c = std::move(idle_.back());
        idle_.pop_back();
        return c;
    }
    // The place is claimed before unlocking, so others cannot exceed the limit while this thread
    // connects. Connecting can be slow, and without the lock the other threads go on taking and
    // giving.
    ++open_;
    lock.unlock();
    std::string error;
    std::unique_ptr<SqlConnection> c = Connect(&error);
    if (!c) {
        fprintf(stderr, "lobby: database: %s\n", error.c_str());
        lock.lock();
        // Gives the claimed place back and wakes a waiter, which would otherwise sleep on although
        // there is room again.
        --open_;
        freed_.notify_one();
    }
    return c;
}

void SqlLobbyStore::Give(std::unique_ptr<SqlConnection> connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A broken connection is not kept, and its place becomes free. Either way one waiter can go
    // on: with the idle connection, or by opening its own.
    if (connection && !connection->Broken())
        idle_.push_back(std::move(connection));
    else
        --open_;
    freed_.notify_one();
}

bool SqlLobbyStore::WithConnection(const std::function<bool(SqlConnection&)>& work) {
    // Only a lost connection leads to the second round; success or an ordinary SQL error returns
    // at once. The work may thus run twice and must start from scratch each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<SqlConnection> c = Take();
        if (!c) return false;
        const bool ok = work(*c);
        // Asked before Give, which takes the connection away.
        const bool lost = !ok && c->Broken();
        Give(std::move(c));
        if (!lost) return ok;
    }
    return false;
}

bool SqlLobbyStore::Write(const std::function<bool(SqlConnection&)>& work) {
    if (!serializeWrites_) return WithConnection(work);
    // Taken before a connection is borrowed, so writers waiting their turn hold none.
    std::lock_guard<std::mutex> lock(writeMutex_);
    return WithConnection(work);
}

bool SqlLobbyStore::PutHost(const LobbyHostEntry& h) {
    // In the order of $1 to $14 in kPutHost.
    const std::vector<SqlValue> params = {h.address,        h.version,        h.languageId,     h.connectionType,
                                          h.foreignMode,    h.maxPlayers,     h.hostName,       h.playerNames[0],
                                          h.playerNames[1], h.playerNames[2], h.playerNames[3], h.playerNames[4],
                                          h.comment,        h.updatedAt};
    return Write([&](SqlConnection& c) { return c.Run(kPutHost, params, nullptr); });
}

bool SqlLobbyStore::ListHosts(int64_t since, int limit, std::vector<LobbyHostEntry>* out) {
    std::vector<SqlRow> rows;
    out->clear();
    if (!WithConnection([&](SqlConnection& c) {
            // A first round may have left rows behind before its connection was lost; without this
            // they would be listed twice.
            rows.clear();
            return c.Run(kListHosts, {since, (int64_t)limit}, &rows);
        }))
        return false;
    for (const SqlRow& r : rows) {
        // Guards the fixed positions below, the last of which is 13.
        if (r.size() != 14) return false;
        LobbyHostEntry h;
        h.address = r[0];
        h.version = r[1];
        h.languageId = Int(r[2]);
        h.connectionType = Int(r[3]);
        h.foreignMode = Int(r[4]);
        h.maxPlayers = Int(r[5]);
        h.hostName = r[6];
        // The five names fill columns 7 to 11, which puts the comment at 12.
        for (int i = 0; i < LOBBY_PLAYER_FIELDS; ++i) h.playerNames[i] = r[7 + i];
        h.comment = r[12];
        h.updatedAt = Int64(r[13]);
        out->push_back(std::move(h));
    }
    return true;
}

bool SqlLobbyStore::ForgetHostsBefore(int64_t cutoff) {
    // Succeeds also when no host was old enough to delete.
    return Write([&](SqlConnection& c) { return c.Run(kForgetHosts, {cutoff}, nullptr); });
}

bool SqlLobbyStore::AddScores(const std::string& reporter, int64_t reportedAt,
                              const std::vector<LobbyScoreEntry>& scores) {
    // One transaction holds the whole report, so readers never see part of it. Lines are numbered
    // from 0 in the order given, which ScoresSince uses to restore that order.
    return Write([&](SqlConnection& c) {
        if (!c.BeginWrite()) return false;
        for (size_t i = 0; i < scores.size(); ++i) {
            const LobbyScoreEntry& s = scores[i];
            if (!c.Run(kAddScore,
                       {reportedAt, reporter, (int64_t)i, s.identity, s.name, s.kind, s.alive, s.kills, s.deaths,
                        s.sameTeamKills},
                       nullptr)) {
                // The connection returns to the pool, so the transaction must not stay open on it
                // for the next borrower.
                c.Rollback();
                return false;
            }
        }
        return c.Commit();
    });
}

bool SqlLobbyStore::ScoresSince(int64_t since, std::vector<StoredScore>* out) {
    std::vector<SqlRow> rows;
    // Emptied first, so a failed query leaves no earlier results in it.
    out->clear();
    if (!WithConnection([&](SqlConnection& c) {
            rows.clear();
            return c.Run(kScoresSince, {since}, &rows);
        }))
        return false;
    for (const SqlRow& r : rows) {
        // Ten columns, in the order kScoresSince names them.
        if (r.size() != 10) return false;
        StoredScore s;
        s.reportedAt = Int64(r[0]);
        s.reporter = r[1];
        s.recordIndex = Int(r[2]);
        s.score.identity = r[3];
        s.score.name = r[4];
        s.score.kind = Int(r[5]);
        s.score.alive = Int(r[6]);
        s.score.kills = Int(r[7]);
        s.score.deaths = Int(r[8]);
        s.score.sameTeamKills = Int(r[9]);
        out->push_back(std::move(s));
    }
    return true;
}
