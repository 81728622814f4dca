// An HTTP server on 127.0.0.1, on a port the system picks, that answers every GET with the status
// and body the test sets and counts what it was asked. Replies can be held back until the test
// lets them go (or the server goes), to play a server that does not answer.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    bool Listening() const;
    int Port() const;
    // "127.0.0.1:port", as the lobby setting names a server.
    std::string Address() const;
    void Answer(int status, const std::string& body);
    void HoldReplies(bool hold);
    int Requests() const;
    // The targets asked for (path and query, as sent), oldest first.
    std::vector<std::string> Targets() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
