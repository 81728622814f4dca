// The network session on loopback, the service threads running: how long a 42-byte message takes
// from the send to its event being queued at the other session (target p99 at most 1 ms), and what
// one frame's network step costs the main thread with six players and 30 events waiting (target at
// most 0.1 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/net_lock.h"
#include "net/net_session.h"
#include "net/net_version.h"
#include "platform/session/session.h"

namespace {

const SessionGuid kApp = {{0x62, 0x65, 0x6e, 0x63, 0x68, 0x2d, 0x73, 0x65, 0x73, 0x73, 0x69, 0x6f, 0x6e, 0x21, 0x00, 0x01}};

// Takes the times by value because it sorts them. With 2,000 samples the median is index 1000, the
// p99 index 1980 and the worst index 1999; an empty series adds no counters.
void ReportMs(benchmark::State& state, const char* name, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters[std::string(name) + "_median_ms"] = times[times.size() / 2];
    state.counters[std::string(name) + "_p99_ms"] = times[times.size() * 99 / 100];
    state.counters[std::string(name) + "_worst_ms"] = times.back();
}

// Tests before it waits, so a condition already met costs nothing. The wait is cut into short
// steps so that the deadline is checked between them. The condition is a plain function pointer,
// so only lambdas without captures fit.
bool WaitUntil(Session& s, bool (*done)(Session&), int ms) {
    uint64_t end = SessionClockUs() + (uint64_t)ms * 1000;
    while (!done(s)) {
        if (SessionClockUs() > end) return false;
        s.Wait(1);
    }
    return true;
}

// The query has to leave its pending state before the connect starts, and the join has to complete
// before the session is handed out. Each wait has 5 seconds; a refused start or a timeout gives
// null, and the unique_ptr destroys the half-joined session.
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
    // Empties the queue of what the join left, so that the measurement starts with no old events.
    while (peer->PollEvent(&e)) {
    }
    const uint32_t to = peer->LocalId();
    uint8_t message[42] = {8};
    std::vector<double> latency;
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            // Taken before Send, so the cost of the call itself is part of the latency.
            uint64_t sent = SessionClockUs();
            if (!host.Send(to, message, sizeof message, SESSION_PRIORITY_NORMAL, 1000)) {
                state.SkipWithError("send refused");
                return;
            }
            bool got = false;
            while (!got) {
                // A bounded wait, so that the 2 second limit below is still reached when nothing
                // arrives.
                peer->Wait(5);
                while (peer->PollEvent(&e))
                    if (e.type == SESSION_EVENT_RECEIVED) {
                        // Uses the time stamped on the event when it was queued, not the time it
                        // was polled, so this thread's wake-up delay does not count. An event
                        // queued 350 us after the send is entered as 0.35 ms.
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

// Reads the session layer's clock, the same one used for the deadlines here. The unnamed namespace
// keeps it apart from the NowMs of the other benchmarks.
double NowMs() { return double(SessionClockUs()) / 1000.0; }

// What the game's dispatcher would at least do: read every byte.
uint32_t g_touched = 0;
void TouchMessage(void*, uint32_t, const uint8_t* message, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) g_touched += message[i];
}

// A host of the game's session with five joiners of the layer (so the host's own frame step alone
// admits them); each round the joiners send six MotionSync-sized messages and the host's frame step
// takes the 30 events.
void FrameStepSixPlayersThirtyEvents(benchmark::State& state) {
    // The lock has to exist before the NetSession is made and outlast it; the inner block ends the
    // lives of the host and the joiners before the lock is deleted.
    InitializeCriticalSection(&g_NetLock);
    {
        NetSession host;
        host.Create(CONNECTION_PEER);
        host.port = 0;
        snprintf(host.bindAddress, sizeof host.bindAddress, "127.0.0.1");
        host.isHost = 1;
        host.receiver = {nullptr, nullptr, TouchMessage};
        if (!host.Host("host", "bench", 6, false)) {
            state.SkipWithError("no host");
            return;
        }
        NetConnectData data = ConnectDataFor("0123456789AB");
        uint8_t connect[NET_CONNECT_DATA_SIZE];
        // Packed once; all five joiners present the same connect data.
        PackMessage(data, connect, sizeof connect);
        std::vector<std::unique_ptr<Session>> peers;
        for (int i = 0; i < 5; ++i) {
            auto p = std::make_unique<Session>(SESSION_ROLE_PEER, NET_APPLICATION_GUID);
            // The host was given port 0, so the joiners ask its layer for the port really in use.
            p->StartQuery("127.0.0.1", host.Layer()->Port());
            while (p->QueryState(nullptr) == SESSION_QUERY_PENDING) p->Wait(5);
            p->StartConnect("peer", connect, sizeof connect);
            uint64_t end = SessionClockUs() + 5000000;
            // Host and joiners share this thread, so the host's step has to run between the waits.
            // Waiting on the joiner alone would leave its request unanswered until the deadline.
            while (p->JoinState(nullptr, nullptr) == SESSION_JOIN_CONNECTING && SessionClockUs() < end) {
                host.ProcessEvents();
                p->Wait(2);
            }
            if (p->JoinState(nullptr, nullptr) != SESSION_JOIN_JOINED) {
                state.SkipWithError("a join failed");
                return;
            }
            peers.push_back(std::move(p));
        }
        // A joiner can see itself joined before the host has counted it, so the host is stepped
        // until it has all six players: itself and five joiners.
        while (host.playerCount < 6) {
            host.ProcessEvents();
            host.Layer()->Wait(2);
        }
        host.ProcessEvents();
        const uint32_t hostId = host.localId;
        uint8_t message[42] = {8};
        std::vector<double> step;
        for (auto _ : state) {
            for (int round = 0; round < 300; ++round) {
                // Five joiners with six messages each make the 30 events of a round.
                for (auto& p : peers)
                    for (int m = 0; m < 6; ++m) p->Send(hostId, message, sizeof message, SESSION_PRIORITY_NORMAL, 1000);
                // Acknowledged means queued at the host.
                for (auto& p : peers) {
                    SessionStats st{};
                    // The statistics are read at least once per joiner. Both figures have to be
                    // zero, as a message may still wait to be sent or be sent and not yet
                    // acknowledged; otherwise the step below could find fewer than 30 events.
                    do {
                        p->Wait(1);
                        p->GetStats(hostId, &st);
                    } while (st.messagesQueued > 0 || st.bytesInFlight > 0);
                }
                const double t0 = NowMs();
                // Only this call is timed; sending and waiting for the acknowledgements stay
                // outside the clock.
                host.ProcessEvents();
                step.push_back(NowMs() - t0);
            }
        }
        ReportMs(state, "frame_step", step);
        // The joiners go first, while the host is still open, and the host closes after them.
        peers.clear();
        host.Close();
    }
    DeleteCriticalSection(&g_NetLock);
}

}  // namespace

// One iteration already holds 2,000 messages. The library's own time includes the pauses between
// them, so the counters are the figures to read.
BENCHMARK(SendToQueuedEvent)->Iterations(1)->Unit(benchmark::kMillisecond);
// One iteration holds 300 rounds, and here too the result is in the counters, not in the total
// time.
BENCHMARK(FrameStepSixPlayersThirtyEvents)->Iterations(1)->Unit(benchmark::kMillisecond);
