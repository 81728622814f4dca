// One HTTP GET on libcurl, for the lobby and score client: a time-out for the whole transfer, a cap
// on the reply kept, and an abort flag another thread may raise to end the transfer at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

enum class HttpGetOutcome {
    ANSWERED,   // a whole reply arrived (any status), or the first maxBodyBytes of a longer one
    FAILED,     // no connection, a broken reply or a bad address
    TIMED_OUT,  // the time-out passed before the reply was complete
    ABORTED,    // the abort flag was raised
};

struct HttpGetOptions {
    unsigned timeoutMs = 30000;
    // Bytes of the body kept; a longer reply is cut there and the transfer ended.
    size_t maxBodyBytes = 65536;
    // Checked while the transfer waits (at least every 50 ms); null: never aborted.
    const std::atomic<bool>* abort = nullptr;
};

struct HttpGetResult {
    HttpGetOutcome outcome = HttpGetOutcome::FAILED;
    long status = 0;        // the HTTP status when answered
    std::string body;       // at most maxBodyBytes
    bool bodyCut = false;   // the reply went on past maxBodyBytes
    std::string error;      // what went wrong, for the log
};

// Safe to call from several threads at once.
HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options);
