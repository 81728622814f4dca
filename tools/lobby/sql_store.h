// What the two back ends share: the schema, the statements, the mapping of rows to entries and a
// pool that gives each worker thread a connection of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/lobby/lobby_store.h"

// A statement parameter: a number or a text, always bound, never written into the SQL.
struct SqlValue {
    SqlValue(int64_t n) : isText(false), number(n) {}
    SqlValue(const std::string& t) : isText(true), text(t) {}
    bool isText;
    int64_t number = 0;
    std::string text;
};
// A result row, every column as text.
using SqlRow = std::vector<std::string>;

// The schema both back ends create when it is missing.
extern const char* const kLobbySchema;

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // One statement with its parameters ($1, $2... in the SQL); the rows of a query go to rows.
    // False on failure, with the reason written to stderr.
    virtual bool Run(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) = 0;
    virtual bool BeginWrite() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    // The connection is lost and must not be used again.
    virtual bool Broken() const { return false; }
};

class SqlLobbyStore : public LobbyStore {
public:
    // maxConnections 0: one connection per thread that asks, however many.
    explicit SqlLobbyStore(size_t maxConnections) : max_(maxConnections) {}

    bool PutHost(const LobbyHostEntry& host) override;
    bool ListHosts(int64_t since, int limit, std::vector<LobbyHostEntry>* out) override;
    bool ForgetHostsBefore(int64_t cutoff) override;
    bool AddScores(const std::string& reporter, int64_t reportedAt, const std::vector<LobbyScoreEntry>& scores) override;
    bool ScoresSince(int64_t since, std::vector<StoredScore>* out) override;

    // Makes the first connection (and with it the schema): false when the database cannot be used.
    bool Start(std::string* error);

protected:
    virtual std::unique_ptr<SqlConnection> Connect(std::string* error) = 0;
    // Writes of this process wait for each other here rather than on the database's lock.
    void SerializeWrites() { serializeWrites_ = true; }

private:
    bool Write(const std::function<bool(SqlConnection&)>& work);

    // Runs the work on a connection of the pool; once more on a fresh one when the first was lost.
    bool WithConnection(const std::function<bool(SqlConnection&)>& work);
    std::unique_ptr<SqlConnection> Take();
    void Give(std::unique_ptr<SqlConnection> connection);

    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    size_t open_ = 0;
    size_t max_;
    bool serializeWrites_ = false;
    std::mutex writeMutex_;
};
