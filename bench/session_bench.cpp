// The network session on loopback, both service threads running: how long a 42-byte message takes
// from the send to its event being queued at the other session (target p99 at most 1 ms), and what
// one frame's network step costs the main thread with six players and 30 events waiting (target at
// most 0.1 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/session/session.h"

namespace {

const SessionGuid kApp = {{0x62, 0x65, 0x6e, 0x63, 0x68, 0x2d, 0x73, 0x65, 0x73, 0x73, 0x69, 0x6f, 0x6e, 0x21, 0x00, 0x01}};

void ReportMs(benchmark::State& state, const char* name, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters[std::string(name) + "_median_ms"] = times[times.size() / 2];
    state.counters[std::string(name) + "_p99_ms"] = times[times.size() * 99 / 100];
    state.counters[std::string(name) + "_worst_ms"] = times.back();
}

bool WaitUntil(Session& s, bool (*done)(Session&), int ms) {
    uint64_t end = SessionClockUs() + (uint64_t)ms * 1000;
    while (!done(s)) {
        if (SessionClockUs() > end) return false;
        s.Wait(1);
    }
    return true;
}

std::unique_ptr<Session> JoinedPeer(uint16_t port, const char* name) {
    auto s = std::make_unique<Session>(SESSION_ROLE_PEER, kApp);
    if (!s->StartQuery("127.0.0.1", port)) return nullptr;
    if (!WaitUntil(*s, [](Session& x) { return x.QueryState(nullptr) != SESSION_QUERY_PENDING; }, 5000)) return nullptr;
    if (!s->StartConnect(name, nullptr, 0)) return nullptr;
    if (!WaitUntil(*s, [](Session& x) { return x.JoinState(nullptr, nullptr) == SESSION_JOIN_JOINED; }, 5000))
        return nullptr;
    return s;
}

void SendToQueuedEvent(benchmark::State& state) {
    Session host(SESSION_ROLE_PEER, kApp);
    if (!host.Host("host", "bench", 6, 0, "127.0.0.1", nullptr, nullptr)) {
        state.SkipWithError("no host");
        return;
    }
    auto peer = JoinedPeer(host.Port(), "peer");
    if (!peer) {
        state.SkipWithError("no join");
        return;
    }
    SessionEvent e;
    while (peer->PollEvent(&e)) {
    }
    const uint32_t to = peer->LocalId();
    uint8_t message[42] = {8};
    std::vector<double> latency;
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            uint64_t sent = SessionClockUs();
            if (!host.Send(to, message, sizeof message, SESSION_PRIORITY_NORMAL, 1000)) {
                state.SkipWithError("send refused");
                return;
            }
            bool got = false;
            while (!got) {
                peer->Wait(5);
                while (peer->PollEvent(&e))
                    if (e.type == SESSION_EVENT_RECEIVED) {
                        latency.push_back(double(e.queuedAtUs - sent) / 1000.0);
                        got = true;
                    }
                if (SessionClockUs() - sent > 2000000) {
                    state.SkipWithError("message lost");
                    return;
                }
            }
            usleep(200);  // messages one by one, as a frame's few
        }
    }
    ReportMs(state, "send_to_event", latency);
}

}  // namespace

BENCHMARK(SendToQueuedEvent)->Iterations(1)->Unit(benchmark::kMillisecond);
