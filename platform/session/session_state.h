// What a session's owner and its service thread share. Everything below the mutex is read and
// written under it; the rest is fixed before the service starts.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/session/send_queue.h"
#include "platform/session/session.h"

enum SessionStart : uint8_t { SESSION_START_HOST, SESSION_START_QUERY };

// A player this machine can send to, with its queue and its published figures.
struct SessionDestination {
    SendQueue queue;
    SessionStats stats{};
};

struct SessionState {
    SessionRole role;
    SessionGuid application;

    // Fixed before the service starts.
    SessionStart start = SESSION_START_HOST;
    std::string playerName;
    std::string sessionName;
    std::string address;  // hosting: the bind address ("" any); querying: the host's name
    uint16_t port = 0;
    int maxPlayers = 0;
    SessionConnectCheck check = nullptr;
    void* checkContext = nullptr;
    std::thread thread;
    int wakeFd = -1;

    std::mutex mutex;
    std::condition_variable changed;  // an event, a state change, the start, a pause lifted
    bool started = false;
    bool startOk = false;
    uint16_t boundPort = 0;
    bool stopping = false;
    bool paused = false;
    bool parked = false;  // the service thread is waiting out a pause
    SessionQueryState queryState = SESSION_QUERY_IDLE;
    SessionHostInfo answer{};
    SessionJoinState joinState = SESSION_JOIN_IDLE;
    SessionRefusal refusal = SESSION_REFUSED_NONE;
    uint8_t refusalDetail = 0;
    bool connectRequested = false;
    std::string connectName;
    std::vector<uint8_t> connectData;
    uint32_t localId = 0;
    uint32_t hostId = 0;
    std::deque<SessionEvent> events;
    std::map<uint32_t, SessionDestination> destinations;

    // Both under the mutex.
    void QueueEvent(SessionEvent&& event) {
        event.queuedAtUs = SessionClockUs();
        events.push_back(std::move(event));
        changed.notify_all();
    }
};

// Milliseconds of the steady clock, for deadlines shared by both threads.
inline uint64_t SessionNowMs() { return SessionClockUs() / 1000; }

// Wakes the service thread from its poll.
void WakeSessionService(SessionState* state);
