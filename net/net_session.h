// The game's one connection to other machines: a session of the session layer in one of three
// roles, with the table of up to six players whose index is the player slot. The host keeps the
// table and hands it to everybody (NetSystemMessage); the others take it. Events of the session
// reach NetMessageHandler on the main thread, between frames, under g_NetLock: from the frame step
// the shell runs before each scene, and inside Join's wait.
#pragma once

#include <cstdint>
#include <memory>

#include "game/game_state.h"
#include "net/session_messages.h"
#include "platform/session/session.h"

enum ConnectionType : uint8_t {
    CONNECTION_SERVER = 1,  // hosts a client/server session
    CONNECTION_PEER = 2,    // hosts or joins a peer-to-peer session
    CONNECTION_CLIENT = 3,  // joins a client/server session
};

// Identifies this game's sessions: a host answers only queries that name it.
extern const SessionGuid NET_APPLICATION_GUID;

// Why a host's connect check refused a joiner (the refusal's detail).
enum NetRefusal : uint8_t {
    NET_REFUSED_NO_CONNECT_DATA = 1,  // missing or shorter than 18 bytes
    NET_REFUSED_VERSION = 2,          // another version of the game
    NET_REFUSED_BANNED = 3,           // an identity on the ban list
};

// Connection figures toward one player.
struct NetConnectionInfo {
    uint32_t roundTripLatencyMs;
    uint32_t packetsSentGuaranteed;
    uint32_t packetsSentNonGuaranteed;  // always 0: every message goes guaranteed
    uint32_t packetsRetried;
    uint32_t packetsDropped;
    uint32_t messagesTransmittedHighPriority;
    uint32_t messagesTimedOutHighPriority;
    uint32_t messagesTransmittedNormalPriority;
    uint32_t messagesTimedOutNormalPriority;
    uint32_t messagesTransmittedLowPriority;
    uint32_t messagesTimedOutLowPriority;
};

// Where the session hands over to the game: joins, leaves and the session's end, and every game
// message. Unfilled, nothing of the game changes (the table is still kept).
struct NetSessionReceiver {
    void* context;
    void (*sessionChange)(void* context, uint8_t change, uint32_t playerId, const char* name);
    void (*gameMessage)(void* context, uint32_t senderId, const uint8_t* message, uint32_t size);
};

// What NetMessageHandler is told, by message id.
enum NetMessageId : uint32_t {
    NET_MSG_INDICATE_CONNECT = 1,  // NetIndicateConnect; on the host's service thread, without the lock
    NET_MSG_CREATE_PLAYER = 2,     // NetPlayerMessage
    NET_MSG_DESTROY_PLAYER = 3,    // NetPlayerMessage
    NET_MSG_HOST_MIGRATE = 4,      // NetPlayerMessage: the new host (the layer never migrates)
    NET_MSG_RECEIVE = 5,           // NetReceiveMessage
    NET_MSG_TERMINATE_SESSION = 6, // no message
};

struct NetIndicateConnect {
    const char* playerName;
    const uint8_t* connectData;
    uint32_t size;
    uint8_t refusal;  // set by the handler when it refuses: a NetRefusal
};

struct NetPlayerMessage {
    uint32_t playerId;
};

struct NetReceiveMessage {
    uint32_t senderId;
    const uint8_t* data;
    uint32_t size;
};

class NetSession {
public:
    // Prepares a session of that ConnectionType; a session still open is closed first.
    bool Create(uint8_t mode);
    // Hosts (server and peer): the host's own player joins at once, as every later one.
    bool Host(const char* playerName, const char* sessionName, short maxPlayers, bool migrateHost);
    // Finds the session at that address (the port is `port`) and joins it; waits for the host's
    // table, at most 30 s from the connect, with the window's messages pumped. A refused or failed
    // join closes the session.
    bool Join(const char* hostName, const char* playerName, const char identity[12], const char version[5]);
    // Ends the session, also a half-made one. Nothing stays bound.
    bool Close();
    // The host rebuilds the table from the session's players.
    bool RefreshPlayers(uint8_t change, uint32_t playerId, short* slotOut);
    // out: NET_PLAYER_NAME_SIZE bytes.
    bool GetPlayerName(uint32_t playerId, char* out);
    bool FindPlayerSlot(uint32_t playerId, short* slotOut);
    // The host sends the table to every other player.
    bool BroadcastPlayerTable(uint8_t change, uint32_t playerId);
    // Reliable and in order (guaranteed or not); priority 1 high, 2 low, anything else normal; a
    // time-out of 0 waits as long as it takes. A client's sends go to the server whatever the id.
    bool SendTo(uint32_t playerId, const void* data, uint32_t size, bool guaranteed, uint8_t priority,
                uint32_t timeoutMs);
    // To every other player; nothing (and success) while the session has one player.
    bool SendToAll(const void* data, uint32_t size, bool guaranteed, uint8_t priority, uint32_t timeoutMs);
    // Figures toward a player (a client: its server link). Cleared first, so a failure leaves 0;
    // false with errorText set on failure.
    bool GetConnectionInfo(uint32_t playerId, NetConnectionInfo* out);

    // Hands every queued event of the session to NetMessageHandler, under g_NetLock.
    void ProcessEvents();
    // The layer's session, for the figures and the tests; null while closed.
    Session* Layer() const { return session_.get(); }

    // The session's state: set by the methods and the handler, read by the game.
    uint8_t mode = 0;
    uint32_t joinPending = 0;
    uint32_t playerCount = 0;
    NetPlayerEntry players[PLAYER_SLOT_COUNT] = {};
    uint32_t localId = 0;
    short localSlot = 0;
    uint32_t isHost = 0;
    uint32_t hostId = 0;
    short hostSlot = 0;
    char localName[18] = {};

    // The port to host on and to join (Create takes the -port option, 2302 by default; 0 hosts
    // on a free one) and the address to host on (Create: every local address).
    uint16_t port = SESSION_DEFAULT_PORT;
    char bindAddress[64] = {};
    NetSessionReceiver receiver = {};
    // What the last join's query found, and why the host refused it (SESSION_REFUSED_NONE: it did not).
    SessionHostInfo answer = {};
    SessionRefusal refusal = SESSION_REFUSED_NONE;
    uint8_t refusalDetail = 0;
    char errorText[128] = {};

private:
    friend uint32_t NetMessageHandler(void* context, uint32_t messageId, void* message);
    static uint8_t ConnectCheck(void* context, const char* playerName, const uint8_t* data, uint32_t size);
    bool PumpWhileWaiting();
    bool ApplySystemMessage(uint32_t senderId, const uint8_t* data, uint32_t size);
    void ChangeSession(uint8_t change, uint32_t playerId, const char* name);
    void Publish();

    std::unique_ptr<Session> session_;
    bool ended_ = false;  // the host went away
    bool published_ = false;
    uint8_t receiveBuffer_[SESSION_MESSAGE_MAX];
};

// The session's event callback: 0, or 1 to refuse a connection.
uint32_t NetMessageHandler(void* context, uint32_t messageId, void* message);

// The port of the -port option: the port this machine hosts on and joins (2302 without it).
uint16_t NetSessionPortOption();

// The frame step the shell runs before each scene: the events of g_NetSession.
void RunNetSessionStep();

// Lifetime: program. The one session of the game; only this instance writes g_NetPlayState.
extern NetSession g_NetSession;
// Set by the front end while g_NetSession is open; ShutdownGame closes it then.
extern uint32_t g_NetSessionOpen;
