// The lobby server: answers the game's lobby and score requests over HTTP, keeping hosts and
// scores in SQLite (--db FILE, the default) or PostgreSQL (--pg CONNINFO, for several server
// processes behind one load balancer). One log line per request on stdout; SIGTERM stops it.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <thread>

#include "tools/lobby/lobby_service.h"
#include "tools/lobby/lobby_store.h"

namespace {

// Moves the server's clock on by the number of seconds in the query; only with --test-clock.
const char kTestClockPath[] = "/lobby-test/advance";

struct Options {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8080;
    std::string db = "lobby.sqlite";
    std::string pg;
    int threads = 64;
    std::set<std::string> trustedProxies;
    bool testClock = false;
};

void Usage() {
    fprintf(stderr,
            "usage: lobby [--listen ADDR:PORT] [--db FILE | --pg CONNINFO] [--threads N]\n"
            "             [--trust-proxy ADDR]... [--test-clock]\n"
            "  --listen ADDR:PORT  where to listen (127.0.0.1:8080); port 0 takes a free one\n"
            "  --db FILE           SQLite database (lobby.sqlite; :memory: keeps nothing)\n"
            "  --pg CONNINFO       PostgreSQL database, shared by several servers\n"
            "  --threads N         requests served at once (64)\n"
            "  --trust-proxy ADDR  a load balancer whose X-Forwarded-For names the client\n"
            "  --test-clock        GET %s?SECONDS moves the clock on (tests only)\n",
            kTestClockPath);
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--listen" && hasValue) {
            const std::string value = argv[++i];
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) return false;
            o->listenHost = value.substr(0, colon);
            char* end = nullptr;
            const long port = strtol(value.c_str() + colon + 1, &end, 10);
            if (*end || port < 0 || port > 65535 || end == value.c_str() + colon + 1) return false;
            o->listenPort = (int)port;
        } else if (arg == "--db" && hasValue) {
            o->db = argv[++i];
        } else if (arg == "--pg" && hasValue) {
            o->pg = argv[++i];
        } else if (arg == "--threads" && hasValue) {
            o->threads = atoi(argv[++i]);
            if (o->threads < 1 || o->threads > 1024) return false;
        } else if (arg == "--trust-proxy" && hasValue) {
            o->trustedProxies.insert(argv[++i]);
        } else if (arg == "--test-clock") {
            o->testClock = true;
        } else {
            return false;
        }
    }
    return true;
}

// The client's address: the connection's, or behind a trusted load balancer the last address it
// added to X-Forwarded-For (anything before that was written by the client and proves nothing).
std::string ClientAddress(const httplib::Request& request, const Options& o) {
    if (!o.trustedProxies.count(request.remote_addr) || !request.has_header("X-Forwarded-For"))
        return request.remote_addr;
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    const size_t comma = forwarded.rfind(',');
    if (comma != std::string::npos) forwarded = forwarded.substr(comma + 1);
    const size_t first = forwarded.find_first_not_of(' ');
    const size_t last = forwarded.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : forwarded.substr(first, last - first + 1);
}

void LogRequest(const std::string& source, const httplib::Request& request, int status, const std::string& what,
                double ms) {
    timeval tv;
    gettimeofday(&tv, nullptr);
    tm local;
    localtime_r(&tv.tv_sec, &local);
    char when[32];
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    // Only the path of the client's text goes into the log, without control characters, so no
    // request can forge a line.
    std::string path = request.method + " " + request.target.substr(0, request.target.find('?'));
    std::string from = source;
    for (std::string* text : {&path, &from})
        for (char& c : *text)
            if ((unsigned char)c < 0x20 || (unsigned char)c >= 0x7f) c = '?';
    printf("%s.%03d %s %s %d %s %.1f ms\n", when, (int)(tv.tv_usec / 1000), from.c_str(), path.c_str(), status,
           what.c_str(), ms);
}

double Milliseconds(const timespec& a, const timespec& b) {
    return (double)(b.tv_sec - a.tv_sec) * 1000.0 + (double)(b.tv_nsec - a.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        Usage();
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Every thread started from here on, the stores' own among them, leaves SIGTERM and SIGINT to
    // the one that waits for them: a thread that took one would end the server on the spot.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    std::unique_ptr<LobbyStore> store =
        options.pg.empty() ? OpenSqliteStore(options.db, &error) : OpenPostgresStore(options.pg, &error);
    if (!store) {
        fprintf(stderr, "lobby: cannot open the store: %s\n", error.c_str());
        return 1;
    }
    LobbyService service(*store);

    signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    const int threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool((size_t)threads); };
    // A reply goes out as headers and body in two writes: without this the body waits for the
    // client's delayed acknowledgement, 40 ms on every request.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(2);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    // Each request is logged once it is answered, whatever answered it; the worker thread that
    // ran it carries its start and what was done to the logger.
    static thread_local timespec t_start;
    // A plain buffer: the pool's threads may still be running at exit, and a string's heap
    // block would outlive them.
    static thread_local char t_what[128];
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        clock_gettime(CLOCK_MONOTONIC, &t_start);
        snprintf(t_what, sizeof t_what, "refused");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        LobbyReply reply;
        if (options.testClock && request.path == kTestClockPath) {
            const std::string query = request.target.substr(request.target.find('?') + 1);
            service.AdvanceClock((int64_t)atol(query.c_str()) * 1000);
            reply = {200, "OK\n", "clock +" + query + " s"};
        } else {
            reply = service.Handle(request.target, ClientAddress(request, options));
        }
        response.status = reply.status;
        response.set_content(reply.body, "text/plain");
        snprintf(t_what, sizeof t_what, "%s", reply.what.c_str());
    });
    // Everything else (other methods, bad request lines) gets the refusal of an unknown request.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_content("ERROR\n", "text/plain");
    });
    server.set_logger([&](const httplib::Request& request, const httplib::Response& response) {
        timespec end;
        clock_gettime(CLOCK_MONOTONIC, &end);
        LogRequest(ClientAddress(request, options), request, response.status, t_what, Milliseconds(t_start, end));
    });

    int port = options.listenPort;
    if (port == 0) {
        port = server.bind_to_any_port(options.listenHost);
    } else if (!server.bind_to_port(options.listenHost, port)) {
        port = -1;
    }
    if (port <= 0) {
        fprintf(stderr, "lobby: cannot listen on %s:%d\n", options.listenHost.c_str(), options.listenPort);
        return 1;
    }
    printf("lobby: listening on %s:%d (%s)\n", options.listenHost.c_str(), port,
           options.pg.empty() ? ("sqlite " + options.db).c_str() : "postgresql");

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool listened = server.listen_after_bind();
    // Stopped by a signal, or the loop ended by itself: either way the waiting thread is woken.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    printf("lobby: stopped\n");
    return listened ? 0 : 1;
}
