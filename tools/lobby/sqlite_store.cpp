// The SQLite back end: WAL, so that readers never wait for the writer, a busy time-out for the
// writers, and a connection per worker thread. An in-memory database lives in its one connection,
// so ":memory:" runs every request on that one. The WAL is copied back into the database by a
// thread of its own rather than by the request that happens to fill it, which would then wait
// for the copy and the disk.
#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "tools/lobby/sql_store.h"

namespace {

const int kBusyTimeoutMs = 5000;
const int kCheckpointIntervalMs = 1000;

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override {
        for (auto& entry : statements_) sqlite3_finalize(entry.second);
        sqlite3_close(db_);
    }

    bool Exec(const char* sql, std::string* error) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        *error = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return false;
    }

    bool Run(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) override {
        sqlite3_stmt* s = Prepared(sql);
        if (!s) return false;
        for (size_t i = 0; i < params.size(); ++i) {
            const SqlValue& v = params[i];
            const int index = (int)i + 1;
            if (v.isText)
                sqlite3_bind_text(s, index, v.text.data(), (int)v.text.size(), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(s, index, v.number);
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!rows) continue;
            SqlRow row;
            const int n = sqlite3_column_count(s);
            for (int c = 0; c < n; ++c) {
                const unsigned char* text = sqlite3_column_text(s, c);
                row.emplace_back(text ? (const char*)text : "", (size_t)sqlite3_column_bytes(s, c));
            }
            rows->push_back(std::move(row));
        }
        const bool ok = rc == SQLITE_DONE;
        if (!ok) fprintf(stderr, "lobby: database: %s\n", sqlite3_errmsg(db_));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return ok;
    }

    // IMMEDIATE: the write lock is taken at once, so two writers never deadlock on an upgrade.
    bool BeginWrite() override { return Simple("BEGIN IMMEDIATE"); }
    bool Commit() override { return Simple("COMMIT"); }
    void Rollback() override { Simple("ROLLBACK"); }

private:
    bool Simple(const char* sql) {
        std::string error;
        if (Exec(sql, &error)) return true;
        fprintf(stderr, "lobby: database: %s\n", error.c_str());
        return false;
    }

    sqlite3_stmt* Prepared(const char* sql) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) return found->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            fprintf(stderr, "lobby: database: %s\n", sqlite3_errmsg(db_));
            return nullptr;
        }
        statements_[sql] = s;
        return s;
    }

    sqlite3* db_;
    std::map<const char*, sqlite3_stmt*> statements_;  // by the statement's text constant
};

// Checkpoints the WAL once a second on a connection of its own, without blocking readers or writers.
class Checkpointer {
public:
    explicit Checkpointer(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            fprintf(stderr, "lobby: database: no checkpoints: %s\n", sqlite3_errmsg(db_));
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        thread_ = std::thread([this] { Run(); });
    }
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        sqlite3_close(db_);
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(kCheckpointIntervalMs), [this] { return stopping_; }))
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

class SqliteStore : public SqlLobbyStore {
public:
    // SQLite has one writer at a time: waiting on a mutex wakes at once, where its busy handler
    // sleeps in steps of up to 100 ms. Its busy time-out stays for other processes on the file.
    SqliteStore(const std::string& path, bool inMemory)
        : SqlLobbyStore(inMemory ? 1 : 0), path_(path), inMemory_(inMemory) {
        SerializeWrites();
    }
    // After the first connection, which makes the file.
    void StartCheckpoints() {
        if (!inMemory_) checkpointer_ = std::make_unique<Checkpointer>(path_);
    }

protected:
    std::unique_ptr<SqlConnection> Connect(std::string* error) override {
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            *error = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            return nullptr;
        }
        auto c = std::make_unique<SqliteConnection>(db);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;";
        if (!c->Exec(setup, error) || !c->Exec(kLobbySchema, error)) return nullptr;
        return c;
    }

private:
    std::string path_;
    bool inMemory_;
    std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace

std::unique_ptr<LobbyStore> OpenSqliteStore(const std::string& path, std::string* error) {
    auto store = std::make_unique<SqliteStore>(path, path == ":memory:");
    if (!store->Start(error)) return nullptr;
    store->StartCheckpoints();
    return store;
}
