// A game session over ENet on UDP: one machine hosts on a port, the others find it with a host
// query and join with a player name and connect data that the host's check accepts or refuses.
// Every message travels through the host; in a peer-to-peer session the host forwards it and keeps
// the origin, in a client/server session it forwards nothing. The host hands out the player ids:
// non-zero, increasing, never reused, its own first.
//
// Threads: a session's service thread alone calls ENet. It moves packets between ENet and the
// send queues and queues events; the thread that owns the session (the game's main thread) sends
// into the queues, takes the events and reads the figures, and never waits on the network.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/session/session_types.h"

enum SessionEventType : uint8_t {
    SESSION_EVENT_PLAYER_CREATED = 1,
    SESSION_EVENT_PLAYER_DESTROYED = 2,
    SESSION_EVENT_RECEIVED = 3,
    SESSION_EVENT_ENDED = 4,  // a joiner lost its host (it left, or stopped answering)
};

struct SessionEvent {
    SessionEventType type;
    uint32_t playerId;  // created, destroyed: that player; received: the message's origin
    bool local;         // created: this machine's own player
    bool host;          // created: the host's player
    char name[SESSION_PLAYER_NAME_MAX + 1];
    std::vector<uint8_t> data;  // received: the message, cut to SESSION_MESSAGE_MAX
    uint64_t queuedAtUs;  // SessionClockUs when the service thread queued it
};

// The host's check of a joiner, called on the host's service thread before the player exists, so
// it may only read what does not change while a session runs. 0 accepts; any other value refuses
// the joiner and reaches it as the refusal's detail.
typedef uint8_t (*SessionConnectCheck)(void* context, const char* playerName, const uint8_t* data, uint32_t size);

enum SessionQueryState : uint8_t {
    SESSION_QUERY_IDLE = 0,
    SESSION_QUERY_PENDING = 1,
    SESSION_QUERY_ANSWERED = 2,
    SESSION_QUERY_NO_ANSWER = 3,  // nothing answered within three retry intervals
};

enum SessionJoinState : uint8_t {
    SESSION_JOIN_IDLE = 0,
    SESSION_JOIN_CONNECTING = 1,
    SESSION_JOIN_JOINED = 2,
    SESSION_JOIN_REFUSED = 3,
    SESSION_JOIN_FAILED = 4,  // no connection, or it ended before the host answered
};

// Retries of a host query, and when it gives up.
constexpr uint32_t SESSION_QUERY_INTERVAL_MS = 1500;
constexpr uint32_t SESSION_QUERY_TIME_MS = 3 * SESSION_QUERY_INTERVAL_MS;

// Figures toward one player, counted from the start of the session. Toward a player reached
// through the host they cover both links: this machine's to the host and the host's to the player.
struct SessionStats {
    uint32_t roundTripMs;       // a layer ping to the player and back, rounded up (0 until the first answer)
    uint32_t packetsSent;       // reliable packets ENet sent on the way (retries included)
    uint32_t packetsRetried;    // of those, sent again for want of an acknowledgement
    uint32_t packetsDropped;    // given to ENet and never acknowledged, the link having ended
    uint32_t messagesSent[3];   // by SessionPriority: left this machine's queue for ENet
    uint32_t messagesTimedOut[3];  // by SessionPriority: dropped from the queue at their time-out
    uint32_t messagesQueued;    // waiting in the queue now
    uint32_t bytesInFlight;     // handed to ENet and not yet acknowledged
};

struct SessionPlayer {
    uint32_t id;
    bool local;
    bool host;
    char name[SESSION_PLAYER_NAME_MAX + 1];
};

// The steady clock of the layer, in microseconds from an arbitrary start.
uint64_t SessionClockUs();

struct SessionState;

class Session {
public:
    Session(SessionRole role, const SessionGuid& application);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    SessionRole Role() const;

    // Hosts on the port (0: any free one) at the address (null: every local address); the host's
    // own player is created at once. False when the role cannot host or the port is taken.
    bool Host(const char* playerName, const char* sessionName, int maxPlayers, uint16_t port,
              const char* bindAddress, SessionConnectCheck check, void* checkContext);
    // The port the host is bound to.
    uint16_t Port() const;

    // Asks the host at that address and port for its session; the first answer ends the query.
    bool StartQuery(const char* hostName, uint16_t port);
    SessionQueryState QueryState(SessionHostInfo* answer) const;
    // Connects to the host that answered, as a peer or a client by the role.
    bool StartConnect(const char* playerName, const void* connectData, uint32_t size);
    SessionJoinState JoinState(SessionRefusal* reason, uint8_t* detail) const;

    uint32_t LocalId() const;
    uint32_t HostId() const;

    // Queues a reliable, ordered message to one player (a client's sends all reach the server). A
    // time-out of 0 waits as long as it takes. False when no such player, or more than
    // SESSION_SEND_MAX bytes.
    bool Send(uint32_t playerId, const void* data, uint32_t size, SessionPriority priority, uint32_t timeoutMs);
    // The same message to every other player (a client: to the server).
    bool SendToAll(const void* data, uint32_t size, SessionPriority priority, uint32_t timeoutMs);

    // Takes the next queued event; false when none waits.
    bool PollEvent(SessionEvent* event);
    // Waits until an event is queued or the query or join moves on, at most that long.
    void Wait(uint32_t milliseconds);

    // The players as the events taken so far have described them, in the order they came.
    std::vector<SessionPlayer> Players() const;
    bool FindPlayer(uint32_t playerId, SessionPlayer* out) const;

    // Figures toward a player (on a client: the link to the server whatever the id).
    bool GetStats(uint32_t playerId, SessionStats* out) const;

    // Ends the session: the others learn it, nothing stays bound, no event follows.
    void Close();

    // Test hook: a paused service thread stops servicing ENet altogether (no receives, no
    // acknowledgements, no sends), as a machine that stopped answering. Returns once it has stopped.
    void PauseServiceForTest(bool paused);

private:
    bool StartService();

    std::unique_ptr<SessionState> state_;
    std::vector<SessionPlayer> view_;  // owner's thread only
};
