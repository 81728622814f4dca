// The lobby server (tools/lobby) on loopback under 64 clients at once, each on a keep-alive
// connection from an address of its own (127.0.0.10 and on): registrations, then host lists of
// the 64 hosts, a bounded number of each. Requests per second over the whole run and the p50 and
// p99 latency of one request, on SQLite (a file) and on PostgreSQL (the pg_virtualenv cluster that
// make bench runs in; left out without one). Targets with SQLite: 1,000 registrations/s, 5,000
// lists/s, p99 under 20 ms.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/reference_frames.h"
#include "tests/support/lobby_server_process.h"
#include "tests/support/test_support.h"

namespace {

const int kClients = 64;
const int kRegistrationsPerClient = 200;
const int kListsPerClient = 500;

enum Store { SQLITE, POSTGRES };

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// One client's requests, one after the other on one connection; the latency of each in ms.
bool RunClient(const std::string& address, int client, bool registering, int requests, std::vector<double>* ms) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const std::string source = "host!127.0.0." + std::to_string(10 + client);
    const std::string base = "http://" + address + "/vorlans/cgi/IpManage2.pl?";
    const std::string url = registering ? base + "1&0.05D&1041&1&0&6&host" + std::to_string(client) +
                                              "&/nop/&/nop/&/nop/&/nop/&/nop/&bench%20room"
                                        : base + "2";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_INTERFACE, source.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    bool ok = true;
    for (int i = 0; i < requests && ok; ++i) {
        const double start = NowMs();
        long status = 0;
        ok = curl_easy_perform(curl) == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
             status == 200;
        ms->push_back(NowMs() - start);
    }
    curl_easy_cleanup(curl);
    return ok;
}

struct Figures {
    double perSecond = 0, p50 = 0, p99 = 0;
    bool ok = false;
};

Figures Drive(const std::string& address, bool registering, int perClient) {
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<bool> allOk{true};
    std::vector<std::thread> clients;
    const double start = NowMs();
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            if (!RunClient(address, c, registering, perClient, &latencies[c])) allOk = false;
        });
    for (std::thread& t : clients) t.join();
    const double took = NowMs() - start;
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Figures f;
    f.ok = allOk && !all.empty();
    if (all.empty()) return f;
    f.perSecond = (double)all.size() * 1000.0 / took;
    f.p50 = all[all.size() / 2];
    f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return f;
}

void Report(benchmark::State& state, const Figures& f) {
    if (!f.ok) state.SkipWithError("a request failed");
    state.counters["requests_per_s"] = f.perSecond;
    state.counters["p50_ms"] = f.p50;
    state.counters["p99_ms"] = f.p99;
}

// One server for both measurements of a store: the lists then read the 64 registered hosts.
struct Served {
    TempProgramFolder folder;
    std::unique_ptr<PostgresSchema> schema;
    LobbyServerProcess server;
    bool started = false;
};

// Kept to the end of the run, then stopped: the servers end with the program.
std::unique_ptr<Served> g_Served[2];

void StopServers() {
    for (auto& s : g_Served) s.reset();
}

Served* Serve(Store store) {
    if (g_Served[store]) return g_Served[store].get();
    auto s = std::make_unique<Served>();
    if (store == SQLITE) {
        s->started = s->server.Start({"--db", s->folder.Path() + "/bench.sqlite"});
    } else {
        s->schema = std::make_unique<PostgresSchema>();
        s->started = s->schema->Made() && s->server.Start({"--pg", s->schema->Conninfo()});
    }
    // Every client's connection and the server's database connections made before the clock runs,
    // as on a server that has been up a while.
    if (s->started) Drive(s->server.Address(), false, 1);
    g_Served[store] = std::move(s);
    // Registered after libpq and its TLS library registered theirs, so it runs before them: the
    // schema is dropped while they still work.
    atexit(StopServers);
    return g_Served[store].get();
}

// Registrations (range 1 = 1) or lists on the store of range 0.
void LobbyRequests(benchmark::State& state) {
    const Store store = (Store)state.range(0);
    const bool registering = state.range(1) == 1;
    if (store == POSTGRES && !HavePostgres()) {
        state.SkipWithError("no PostgreSQL server in the environment (make bench runs one)");
        return;
    }
    Served* s = Serve(store);
    if (!s->started) {
        state.SkipWithError("the lobby server did not start");
        return;
    }
    Figures f;
    for (auto _ : state)
        f = Drive(s->server.Address(), registering, registering ? kRegistrationsPerClient : kListsPerClient);
    Report(state, f);
}

}  // namespace

// Registrations first: the lists that follow read the hosts they entered.
BENCHMARK(LobbyRequests)
    ->ArgNames({"store", "register"})
    ->Args({SQLITE, 1})
    ->Args({SQLITE, 0})
    ->Args({POSTGRES, 1})
    ->Args({POSTGRES, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
