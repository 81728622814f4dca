/*
 * Runs a session from the owner's thread by exchanging data with a service thread through one
 * shared state. Calls that change something write it under the state's mutex, then wake the
 * service through an eventfd; results come back as events, query and join states and
 * per-destination figures. Host or StartQuery starts the thread, StartConnect needs an answered
 * query, and Close joins the thread and puts a blank state in place. The player list is built here
 * from the events as they are taken, so it trails what the service already knows.
 */
#include "platform/session/session.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/os/platform_log.h"
#include "platform/session/session_service.h"
#include "platform/session/session_state.h"
#include "platform/session/session_wire.h"

uint64_t SessionClockUs() {
    return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Session::Session(SessionRole role, const SessionGuid& application) : state_(std::make_unique<SessionState>()) {
    state_->role = role;
    state_->application = application;
}

Session::~Session() { Close(); }

SessionRole Session::Role() const { return state_->role; }

// Blocks until the service thread has reported how its start went, so false means no thread is
// left running. The start settings must be in the state before this call, because the service
// reads them without the lock.
bool Session::StartService() {
    SessionState* s = state_.get();
    // Non-blocking, so neither the write that wakes the service nor its read of the count can
    // stall a thread.
    s->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s->wakeFd < 0) {
        PlatformLog("session: no wake-up handle\n");
        return false;
    }
    s->thread = std::thread(RunSessionService, s);
    std::unique_lock<std::mutex> lock(s->mutex);
    s->changed.wait(lock, [s] { return s->started; });
    if (s->startOk) return true;
    // Close takes this mutex, joins the thread and replaces the state. The lock must therefore be
    // released first, and s must not be used afterwards.
    lock.unlock();
    Close();
    return false;
}

bool Session::Host(const char* playerName, const char* sessionName, int maxPlayers, uint16_t port,
                   const char* bindAddress, SessionConnectCheck check, void* checkContext) {
    SessionState* s = state_.get();
    if (s->role == SESSION_ROLE_CLIENT || s->thread.joinable()) return false;
    // The host's own player is part of the count: with maxPlayers 1 a joiner finds the session
    // full.
    if (maxPlayers < 1 || maxPlayers > SESSION_PLAYERS_MAX) return false;
    s->start = SESSION_START_HOST;
    s->playerName = playerName ? playerName : "";
    s->sessionName = sessionName ? sessionName : "";
    s->address = bindAddress ? bindAddress : "";
    s->port = port;
    s->maxPlayers = maxPlayers;
    s->check = check;
    s->checkContext = checkContext;
    return StartService();
}

uint16_t Session::Port() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->boundPort;
}

bool Session::StartQuery(const char* hostName, uint16_t port) {
    SessionState* s = state_.get();
    if (s->role == SESSION_ROLE_SERVER || s->thread.joinable() || !hostName) return false;
    s->start = SESSION_START_QUERY;
    s->address = hostName;
    s->port = port;
    return StartService();
}

SessionQueryState Session::QueryState(SessionHostInfo* answer) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (answer && state_->queryState == SESSION_QUERY_ANSWERED) *answer = state_->answer;
    return state_->queryState;
}

bool Session::StartConnect(const char* playerName, const void* connectData, uint32_t size) {
    SessionState* s = state_.get();
    if (size > SESSION_CONNECT_DATA_MAX) return false;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        // One attempt per query: once joinState has left IDLE, even a refused or failed join needs
        // Close and a new StartQuery before another try.
        if (s->start != SESSION_START_QUERY || s->queryState != SESSION_QUERY_ANSWERED ||
            s->joinState != SESSION_JOIN_IDLE || !s->thread.joinable())
            return false;
        s->connectName = playerName ? playerName : "";
        const uint8_t* bytes = static_cast<const uint8_t*>(connectData);
        // Null connect data gives an empty block whatever the size says.
        s->connectData.assign(bytes, bytes + (bytes ? size : 0));
        s->connectRequested = true;
        // Set here rather than by the service, so a second call is turned away before the first
        // has been picked up.
        s->joinState = SESSION_JOIN_CONNECTING;
    }
    WakeSessionService(s);
    return true;
}

SessionJoinState Session::JoinState(SessionRefusal* reason, uint8_t* detail) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (reason) *reason = state_->refusal;
    if (detail) *detail = state_->refusalDetail;
    return state_->joinState;
}

uint32_t Session::LocalId() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->localId;
}

uint32_t Session::HostId() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->hostId;
}

bool Session::Send(uint32_t playerId, const void* data, uint32_t size, SessionPriority priority, uint32_t timeoutMs) {
    SessionState* s = state_.get();
    if (size > SESSION_SEND_MAX || (size && !data)) return false;
    if (priority > SESSION_PRIORITY_LOW) priority = SESSION_PRIORITY_NORMAL;
    uint64_t now = SessionNowMs();
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        // localId is 0 until the session is hosted or joined, so nothing can be queued before
        // that.
        if (s->localId == 0 || s->stopping) return false;
        uint32_t to = s->role == SESSION_ROLE_CLIENT ? s->hostId : playerId;
        auto dest = s->destinations.find(to);
        if (dest == s->destinations.end()) return false;
        QueuedMessage message;
        message.packet = WriteDataPacket({priority, s->localId, to, timeoutMs}, data, size);
        message.priority = priority;
        // The time-out becomes an absolute time: 500 ms given at 12000 expires at 12500. It covers
        // the wait in this queue, not the delivery.
        message.deadline = timeoutMs ? now + timeoutMs : 0;
        dest->second.queue.Push(std::move(message));
    }
    WakeSessionService(s);
    return true;
}

bool Session::SendToAll(const void* data, uint32_t size, SessionPriority priority, uint32_t timeoutMs) {
    SessionState* s = state_.get();
    if (s->role == SESSION_ROLE_CLIENT) return Send(0, data, size, priority, timeoutMs);
    // The ids are copied and the lock let go because Send locks the same mutex, which is not
    // recursive.
    std::vector<uint32_t> ids;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        if (s->localId == 0 || s->stopping) return false;
        for (const auto& [id, dest] : s->destinations) ids.push_back(id);
    }
    bool ok = true;
    // Send stands before ok, so one failure, such as a player who has just left, does not keep the
    // message from the rest. With no destinations the result is true.
    for (uint32_t id : ids) ok = Send(id, data, size, priority, timeoutMs) && ok;
    return ok;
}

bool Session::PollEvent(SessionEvent* event) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->events.empty()) return false;
        *event = std::move(state_->events.front());
        state_->events.pop_front();
    }
    // The lock is already released here: view_ belongs to the calling thread, and the event has
    // been moved out of the shared queue.
    if (event->type == SESSION_EVENT_PLAYER_CREATED) {
        SessionPlayer p{event->playerId, event->local, event->host, {}};
        memcpy(p.name, event->name, sizeof p.name);
        view_.push_back(p);
    } else if (event->type == SESSION_EVENT_PLAYER_DESTROYED) {
        view_.erase(std::remove_if(view_.begin(), view_.end(),
                                   [event](const SessionPlayer& p) { return p.id == event->playerId; }),
                    view_.end());
    } else if (event->type == SESSION_EVENT_ENDED) {
        view_.clear();
    }
    return true;
}

void Session::Wait(uint32_t milliseconds) {
    SessionState* s = state_.get();
    std::unique_lock<std::mutex> lock(s->mutex);
    // The states at entry are what a change is measured against. The predicate also returns at
    // once if an event already waits, and goes back to sleep on notifications that changed none of
    // these.
    auto query = s->queryState;
    auto join = s->joinState;
    s->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [s, query, join] {
        return !s->events.empty() || s->queryState != query || s->joinState != join || s->stopping;
    });
}

std::vector<SessionPlayer> Session::Players() const { return view_; }

bool Session::FindPlayer(uint32_t playerId, SessionPlayer* out) const {
    for (const SessionPlayer& p : view_)
        if (p.id == playerId) {
            if (out) *out = p;
            return true;
        }
    return false;
}

bool Session::GetStats(uint32_t playerId, SessionStats* out) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    uint32_t id = state_->role == SESSION_ROLE_CLIENT ? state_->hostId : playerId;
    auto dest = state_->destinations.find(id);
    if (dest == state_->destinations.end()) return false;
    *out = dest->second.stats;
    // Counted afresh, since the published figure dates from the service's last pass and Send may
    // have added messages since.
    out->messagesQueued = (uint32_t)dest->second.queue.Size();
    return true;
}

void Session::Close() {
    SessionState* s = state_.get();
    if (s->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            s->stopping = true;
            // A parked service waits on the condition variable and a running one sleeps in poll,
            // so stopping it takes both the notification here and the eventfd write below.
            s->paused = false;
            s->changed.notify_all();
        }
        WakeSessionService(s);
        s->thread.join();
    }
    // Closed after the join, because the service polls and reads this descriptor until it ends.
    if (s->wakeFd >= 0) close(s->wakeFd);
    // A fresh state: the session can host or join again.
    SessionRole role = s->role;
    SessionGuid application = s->application;
    state_ = std::make_unique<SessionState>();
    state_->role = role;
    state_->application = application;
    view_.clear();
}

void Session::PauseServiceForTest(bool paused) {
    SessionState* s = state_.get();
    std::unique_lock<std::mutex> lock(s->mutex);
    s->paused = paused;
    s->changed.notify_all();
    // Resuming returns at once; only a pause waits for the thread to report itself parked. The
    // lock is dropped for the wake-up, and the wait ends after two seconds at most.
    if (!paused || !s->thread.joinable()) return;
    lock.unlock();
    WakeSessionService(s);
    lock.lock();
    s->changed.wait_for(lock, std::chrono::seconds(2), [s] { return s->parked || s->stopping; });
}
