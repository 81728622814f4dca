/*
 * Runs an httplib server on a thread of its own and lets the test steer it through Impl. The mutex
 * guards the reply, the hold and stopping flags and the recorded targets, which handlers and the
 * test both use. A request is recorded first, then waits while replies are held, and only then
 * takes its status and body.
 */
#include "tests/support/fake_http_server.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

struct FakeHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = -1;
    mutable std::mutex mutex;
    std::condition_variable released;
    bool hold = false;
    bool stopping = false;
    int status = 200;
    std::string body;
    std::vector<std::string> targets;
};

FakeHttpServer::FakeHttpServer() : impl_(new Impl) {
    Impl* s = impl_.get();
    s->server.Get(".*", [s](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->targets.push_back(request.target);
        // Waiting gives up the mutex, so the test can still count requests or change the answer,
        // and a held request gets the answer set by the time it is released.
        s->released.wait(lock, [s] { return !s->hold || s->stopping; });
        response.status = s->status;
        response.set_content(s->body, "text/plain");
    });
    // Binding comes before the thread starts, so the port is known when the constructor returns.
    // On failure no thread is made.
    s->port = s->server.bind_to_any_port("127.0.0.1");
    if (s->port <= 0) return;
    s->thread = std::thread([s] { s->server.listen_after_bind(); });
    // A stop before the loop runs would be lost, and the loop would never end.
    while (!s->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Held handlers must be let go first, or the server thread could not finish and the join
        // would hang.
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool FakeHttpServer::Listening() const { return impl_->port > 0; }

int FakeHttpServer::Port() const { return impl_->port; }

std::string FakeHttpServer::Address() const { return "127.0.0.1:" + std::to_string(impl_->port); }

void FakeHttpServer::Answer(int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->status = status;
    impl_->body = body;
}

void FakeHttpServer::HoldReplies(bool hold) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->hold = hold;
    }
    impl_->released.notify_all();
}

int FakeHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return (int)impl_->targets.size();
}

std::vector<std::string> FakeHttpServer::Targets() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->targets;
}
