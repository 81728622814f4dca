// The PostgreSQL back end: several server processes share one database. Each worker thread has
// its own connection with the statements prepared once; a lost connection is replaced.
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <string>

#include "tools/lobby/sql_store.h"

namespace {

// Any number will do, as long as every lobby server process takes the same one.
const char* const kSchemaLock = "SELECT pg_advisory_lock(724301)";
// Must run on the same connection and with the same number as the lock, since PostgreSQL ties an
// advisory lock to the session that took it.
const char* const kSchemaUnlock = "SELECT pg_advisory_unlock(724301)";

// One libpq connection, owned from construction and closed with the object. Prepared statements
// belong to the session, so their names are kept here and vanish with it.
class PgConnection : public SqlConnection {
public:
    explicit PgConnection(PGconn* conn) : conn_(conn) {}
    ~PgConnection() override { PQfinish(conn_); }

    // Takes SQL without parameters, and may hold several statements at once as the schema does; a
    // prepared statement can hold only one.
    bool Exec(const char* sql, std::string* error) {
        PGresult* r = PQexec(conn_, sql);
        const ExecStatusType status = PQresultStatus(r);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) *error = PQerrorMessage(conn_);
        PQclear(r);
        return ok;
    }

    bool Run(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) override {
        const std::string* name = Prepared(sql, (int)params.size());
        if (!name) return false;
        // libpq gets bare pointers, so the digits of each number must live until the call returns.
        // Sizing the vector beforehand keeps the strings from moving once their pointers are
        // taken.
        std::vector<std::string> numbers(params.size());
        std::vector<const char*> values(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            if (params[i].isText) {
                values[i] = params[i].text.c_str();
            } else {
                numbers[i] = std::to_string(params[i].number);
                values[i] = numbers[i].c_str();
            }
        }
        PGresult* r = PQexecPrepared(conn_, name->c_str(), (int)params.size(), values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // No line break in the format: libpq's messages end with their own.
        if (!ok) fprintf(stderr, "lobby: database: %s", PQerrorMessage(conn_));
        if (ok && rows) {
            const int n = PQntuples(r), columns = PQnfields(r);
            for (int i = 0; i < n; ++i) {
                SqlRow row;
                for (int c = 0; c < columns; ++c) row.emplace_back(PQgetvalue(r, i, c), (size_t)PQgetlength(r, i, c));
                rows->push_back(std::move(row));
            }
        }
        PQclear(r);
        return ok;
    }

    bool BeginWrite() override { return Simple("BEGIN"); }
    bool Commit() override { return Simple("COMMIT"); }
    void Rollback() override { Simple("ROLLBACK"); }
    // Stays false after an ordinary SQL error, where the session is still usable, so only a
    // dropped connection makes the pool repeat the work.
    bool Broken() const override { return PQstatus(conn_) != CONNECTION_OK; }

private:
    bool Simple(const char* sql) {
        std::string error;
        if (Exec(sql, &error)) return true;
        fprintf(stderr, "lobby: database: %s", error.c_str());
        return false;
    }

    const std::string* Prepared(const char* sql, int parameters) {
        auto found = names_.find(sql);
        if (found != names_.end()) return &found->second;
        // The count so far makes the name unique in this session: "lobby0" for the first
        // statement, "lobby1" for the second. A failed prepare is not entered, so the next call
        // tries again under the same name.
        std::string name = "lobby" + std::to_string(names_.size());
        PGresult* r = PQprepare(conn_, name.c_str(), sql, parameters, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) fprintf(stderr, "lobby: database: %s", PQerrorMessage(conn_));
        PQclear(r);
        if (!ok) return nullptr;
        // The pointer stays good when later statements are added, because a map never moves its
        // entries.
        return &(names_[sql] = name);
    }

    PGconn* conn_;
    std::map<const char*, std::string> names_;  // prepared statements by the statement's text constant
};

class PgStore : public SqlLobbyStore {
public:
    // Zero sets no limit on connections, and writes are not serialized here: PostgreSQL settles
    // concurrent writers itself.
    explicit PgStore(const std::string& conninfo) : SqlLobbyStore(0), conninfo_(conninfo) {}

protected:
    std::unique_ptr<SqlConnection> Connect(std::string* error) override {
        PGconn* conn = PQconnectdb(conninfo_.c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            *error = PQerrorMessage(conn);
            // A failed attempt still leaves an object to free, and the message lives in it, so the
            // text is copied out first.
            PQfinish(conn);
            return nullptr;
        }
        // From here the wrapper owns the connection, so each early return below closes it, which
        // also releases a lock still held.
        auto c = std::make_unique<PgConnection>(conn);
        // Quiet: "already exists, skipping" notices are expected on every connection.
        if (!c->Exec("SET client_min_messages = warning", error)) return nullptr;
        // Two processes starting at once must not create the tables side by side.
        if (!c->Exec(kSchemaLock, error)) return nullptr;
        // The result is held back until the unlock has run. This connection goes on to live in the
        // pool, and a lock left on it would block every later connection at the same step. The
        // unlock has its own error text so that the schema's reason in *error survives.
        const bool made = c->Exec(kLobbySchema, error);
        std::string unlockError;
        c->Exec(kSchemaUnlock, &unlockError);
        if (!made) return nullptr;
        return c;
    }

private:
    std::string conninfo_;
};

}  // namespace

std::unique_ptr<LobbyStore> OpenPostgresStore(const std::string& conninfo, std::string* error) {
    auto store = std::make_unique<PgStore>(conninfo);
    // Connects at once, so a bad connection string or an unreachable database is reported at
    // startup.
    if (!store->Start(error)) return nullptr;
    return store;
}
