/*
 * Runs a session's network side on its own thread, as host or as joiner. Each pass of the loop
 * takes over requests from the owner, handles ENet's events, runs the timers, moves queued
 * messages into ENet within each destination's window, publishes figures and sleeps briefly. A
 * joiner goes from query to connection to join request, and the host answers with an accept or a
 * refusal. Links, routes and the roster belong to this thread and need no lock; queues, events and
 * the states the owner reads are touched under the shared mutex.
 */
#include "platform/session/session_service.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>

#include "platform/os/platform_log.h"
#include "platform/session/session_wire.h"

namespace {

// A vanished machine is given up once a message went unanswered through ENet's retries (each
// waits twice as long as the last; the limit is reached after 16 times the first wait has run out)
// and at least 3 s have passed, or after 6 s. ENet looks only when a retry's wait runs out, so the
// give-up comes at 31 first waits (or 63, 127... while under 3 s): at 100 ms round trip 3.5 s, and
// within the 8 s the players must hear of it up to a first wait of 250 ms. With a limit of 32 it took
// 63 first waits, 7-8.6 s at 100 ms. Five lost tries of one message in a row never happen on a live link.
constexpr enet_uint32 kTimeoutLimit = 16;
constexpr enet_uint32 kTimeoutMinimum = 3000;
constexpr enet_uint32 kTimeoutMaximum = 6000;
constexpr uint32_t kPingIntervalMs = 1000;
constexpr uint32_t kJoinRequestTimeMs = 10000;  // a connection that never asks to join is dropped
constexpr uint32_t kCloseTimeMs = 300;          // how long a closing session waits for goodbyes
// The longest sleep between passes, so timers and ENet's retries run at most about this late when
// nothing arrives.
constexpr int kPollMs = 10;
// Non-zero, because an id of 0 in the shared state means that there is no local player yet.
constexpr uint32_t kFirstPlayerId = 0x00010001u;
// Peers beyond the players, so that a full session can still say so to one more joiner.
constexpr size_t kSparePeers = 8;

// ENet is initialised once for the process, by whichever service thread comes first. The result is
// kept for the services that start later.
std::once_flag g_enetReady;
bool g_enetOk = false;

// On the host a link starts PENDING and moves to JOINED or REFUSED, never back. A joiner's one
// link is TO_HOST from its creation. Received uses the state to decide which packets count at all.
enum LinkState : uint8_t { LINK_PENDING, LINK_JOINED, LINK_REFUSED, LINK_TO_HOST };

// One ENet connection, with its figures counted here: ENet restarts its own every 10 s.
struct Link {
    ENetPeer* peer = nullptr;
    LinkState state = LINK_PENDING;
    uint32_t playerId = 0;
    // Looked at while the link is PENDING; joining or being refused makes it meaningless.
    uint64_t joinDeadline = 0;
    // Set by ENet's connect event. Harvest and Shutdown pass over links that never got that far.
    bool connected = false;
    SessionHopFigures figures{};
    // ENet's counters as they stood at the last Harvest, so that the next one adds just the
    // difference.
    uint32_t seenSent = 0;
    uint32_t seenLost = 0;
};

// What the service keeps per destination beside the shared queue.
struct Route {
    Link* link = nullptr;  // the connection the messages to it take (the host's, from a joiner)
    // Bytes of queued messages that ENet holds for this destination. ReleaseQueued adds them and
    // PacketFreed takes them off; control packets are not counted.
    uint32_t inFlight = 0;
    uint64_t nextPing = 0;
    uint32_t roundTrip = 0;
    bool roundTripKnown = false;
    SessionHopFigures hop{};  // the host's link to it, from its last pong
};

// A message taken from its queue under the mutex, to be given to ENet after the mutex is released.
struct Release {
    Link* link;
    QueuedMessage message;
};

// Microseconds, wrapping: only differences are used.
uint32_t PingClock() { return (uint32_t)SessionClockUs(); }

class Service;
// ENet's callbacks get a host or a packet but no service, so they find it here. Being per thread,
// it keeps several sessions in one process apart.
thread_local Service* t_service = nullptr;

void OnPacketFreed(ENetPacket* packet);
int ENET_CALLBACK OnDatagram(ENetHost* host, ENetEvent* event);

class Service {
public:
    explicit Service(SessionState* state) : s_(state) {}

    // The thread's whole life. The owner is blocked in StartService until started is set, so Start
    // must not do anything slow; the name lookup is left to the loop for that reason.
    void Run() {
        t_service = this;
        bool ok = Start();
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            s_->started = true;
            s_->startOk = ok;
            s_->boundPort = boundPort_;
            if (s_->start == SESSION_START_QUERY && !ok) s_->queryState = SESSION_QUERY_NO_ANSWER;
            s_->changed.notify_all();
        }
        if (ok) {
            Loop();
            Shutdown();
        }
        // Destroying the host frees the packets ENet still holds, and their callbacks reach into
        // links_ through t_service. Both must outlive this call, which is why they are cleared
        // after it.
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        links_.clear();
        t_service = nullptr;
    }

    // Runs when ENet is done with a queued message: acknowledged, abandoned with its link, or
    // never accepted. Either way its bytes leave the window, which lets ReleaseQueued send more.
    void PacketFreed(ENetPacket* packet) {
        Link* link = static_cast<Link*>(packet->userData);
        // ENet sets the SENT flag on a reliable packet once it has been acknowledged; without it
        // the packet counts as dropped.
        if (link && !(packet->flags & ENET_PACKET_FLAG_SENT)) ++link->figures.packetsDropped;
        auto it = routes_.find(PacketDestination(packet->data, packet->dataLength));
        // The destination is read back from the packet's own header. A player who has left has no
        // route any more and is skipped, and the subtraction stops at 0 instead of wrapping.
        if (it != routes_.end()) it->second.inFlight -= std::min<uint32_t>(it->second.inFlight, (uint32_t)packet->dataLength);
    }

    // Host queries on the host, their answers on a joiner; both beside ENet's own datagrams.
    int Datagram(ENetHost* host) {
        // Returning 1 tells ENet the datagram has been dealt with; 0 leaves it to ENet's own
        // protocol. A query for another application is swallowed without an answer.
        if (s_->start == SESSION_START_HOST) {
            SessionQuery query;
            if (!ReadSessionQuery(host->receivedData, host->receivedDataLength, &query)) return 0;
            if (memcmp(query.application.bytes, s_->application.bytes, 16) == 0) Answer(host, query);
            return 1;
        }
        SessionAnswer answer;
        if (!ReadSessionAnswer(host->receivedData, host->receivedDataLength, &answer)) return 0;
        // An answer must carry this query's number and come from the address asked. One that does
        // not is swallowed and leaves the query pending.
        if (memcmp(answer.application.bytes, s_->application.bytes, 16) != 0 || answer.nonce != queryNonce_ ||
            host->receivedAddress.host != queryAddress_.host || host->receivedAddress.port != queryAddress_.port)
            return 1;
        std::lock_guard<std::mutex> lock(s_->mutex);
        // The first answer wins; a later one changes nothing.
        if (s_->queryState == SESSION_QUERY_PENDING) {
            s_->answer = answer.info;
            s_->queryState = SESSION_QUERY_ANSWERED;
            s_->changed.notify_all();
        }
        return 1;
    }

private:
    bool Start() {
        std::call_once(g_enetReady, [] { g_enetOk = enet_initialize() == 0; });
        if (!g_enetOk) {
            PlatformLog("session: ENet did not start\n");
            return false;
        }
        return s_->start == SESSION_START_HOST ? StartHost() : StartQuery();
    }

    bool StartHost() {
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = s_->port;
        if (!s_->address.empty() && enet_address_set_host_ip(&address, s_->address.c_str()) != 0) {
            PlatformLog("session: bad bind address %s\n", s_->address.c_str());
            return false;
        }
        // One channel and no bandwidth limits. The host's own player uses no peer, so a session
        // for 4 gets 12 peers for its 3 joiners and whoever else connects.
        host_ = enet_host_create(&address, (size_t)s_->maxPlayers + kSparePeers, 1, 0, 0);
        if (!host_) {
            PlatformLog("session: cannot host on port %u\n", (unsigned)s_->port);
            return false;
        }
        Prepare();
        uint32_t id = nextId_++;
        SessionEvent created{};
        created.type = SESSION_EVENT_PLAYER_CREATED;
        created.playerId = id;
        created.local = created.host = true;
        snprintf(created.name, sizeof created.name, "%s", s_->playerName.c_str());
        SessionRosterEntry own{id, {}};
        memcpy(own.name, created.name, sizeof own.name);
        // The host's own player has to be the first roster entry: roster_.front() is read
        // elsewhere as the host's identity. Its link is null, so the loops that notify players
        // pass it by.
        roster_.push_back({own, nullptr});
        std::lock_guard<std::mutex> lock(s_->mutex);
        // Set before Run reports the start, so the owner can use its id and take its own created
        // event as soon as Host returns.
        s_->localId = s_->hostId = id;
        s_->QueueEvent(std::move(created));
        return true;
    }

    bool StartQuery() {
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!host_) {
            PlatformLog("session: no socket for the host query\n");
            return false;
        }
        Prepare();
        std::random_device random;
        // Retries of the query repeat this number, so a late answer to the first one still counts,
        // while an answer to some other query does not.
        queryNonce_ = random();
        // The name is looked up on this thread once the owner has gone back to its window.
        resolvePending_ = true;
        SetQueryState(SESSION_QUERY_PENDING);
        return true;
    }

    void ResolveAndQuery() {
        resolvePending_ = false;
        queryAddress_.port = s_->port;
        if (enet_address_set_host(&queryAddress_, s_->address.c_str()) != 0) {
            PlatformLog("session: cannot resolve %s\n", s_->address.c_str());
            SetQueryState(SESSION_QUERY_NO_ANSWER);
            return;
        }
        // Counted from the end of the lookup, so a slow name server does not use up the time for
        // answers.
        queryGiveUp_ = SessionNowMs() + SESSION_QUERY_TIME_MS;
        SendQuery();
    }

    void Prepare() {
        // Must be in place before the first service call, since queries and answers arrive on
        // ENet's own socket.
        host_->intercept = OnDatagram;
        // The largest message plus its header just fits. ENet refuses to send anything bigger, and
        // the next limit bounds what one peer may leave waiting to be received.
        host_->maximumPacketSize = SESSION_SEND_MAX + SESSION_DATA_HEADER;
        host_->maximumWaitingData = 4 * (SESSION_SEND_MAX + SESSION_DATA_HEADER);
        ENetAddress bound;
        if (enet_socket_get_address(host_->socket, &bound) == 0) boundPort_ = bound.port;
    }

    void SetQueryState(SessionQueryState state) {
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->queryState = state;
        s_->changed.notify_all();
    }

    void SendQuery() {
        uint8_t datagram[SESSION_QUERY_SIZE];
        size_t size = WriteSessionQuery({s_->application, queryNonce_}, datagram, sizeof datagram);
        ENetBuffer buffer{datagram, size};
        // A bare datagram outside ENet's reliable channel: it may be lost, and the timer set below
        // is what repeats it.
        enet_socket_send(host_->socket, &queryAddress_, &buffer, 1);
        nextQuery_ = SessionNowMs() + SESSION_QUERY_INTERVAL_MS;
    }

    // A full session answers too; the asker sees that from the two counts, both of which include
    // the host.
    void Answer(ENetHost* host, const SessionQuery& query) {
        SessionAnswer answer{};
        answer.application = s_->application;
        answer.nonce = query.nonce;
        answer.info.role = s_->role;
        answer.info.playerCount = (uint8_t)roster_.size();
        answer.info.maxPlayers = (uint8_t)s_->maxPlayers;
        snprintf(answer.info.name, sizeof answer.info.name, "%s", s_->sessionName.c_str());
        uint8_t datagram[SESSION_QUERY_SIZE];
        size_t size = WriteSessionAnswer(answer, datagram, sizeof datagram);
        if (size == 0) return;
        ENetBuffer buffer{datagram, size};
        enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    }

    // The order of a pass matters. Acknowledgements handled in ServiceEnet free window space for
    // ReleaseQueued, the flush sends what was released, and Harvest then counts those packets
    // before Publish shows them.
    void Loop() {
        pollfd fds[2] = {{host_->socket, POLLIN, 0}, {s_->wakeFd, POLLIN, 0}};
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(s_->mutex);
                // The test for stopping comes after the pause, so a thread woken by Close leaves
                // at once instead of making another pass.
                if (s_->paused && !s_->stopping) {
                    s_->parked = true;
                    s_->changed.notify_all();
                    s_->changed.wait(lock, [this] { return !s_->paused || s_->stopping; });
                    s_->parked = false;
                }
                if (s_->stopping) return;
                if (s_->connectRequested) {
                    s_->connectRequested = false;
                    // Copied under the lock and acted on after it, because Connect takes the mutex
                    // itself.
                    connectName_ = s_->connectName;
                    connectData_ = s_->connectData;
                    connectPending_ = true;
                }
            }
            if (resolvePending_) ResolveAndQuery();
            if (connectPending_) {
                connectPending_ = false;
                Connect();
            }
            ServiceEnet();
            Timers();
            ReleaseQueued();
            enet_host_flush(host_);
            Harvest();
            Publish();
            fds[0].revents = fds[1].revents = 0;
            if (poll(fds, 2, kPollMs) > 0 && (fds[1].revents & POLLIN)) {
                uint64_t count;
                // Reading resets the eventfd's count. Left unread it would stay readable, and
                // every later poll would return at once and spin the loop.
                if (read(s_->wakeFd, &count, sizeof count) < 0) {
                    // Nothing to do: the count only wakes the poll.
                }
            }
        }
    }

    void ServiceEnet() {
        ENetEvent event;
        // A zero time-out drains what is already there without waiting; the waiting is done in
        // poll.
        while (enet_host_service(host_, &event, 0) > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: Connected(event); break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (Link* link = static_cast<Link*>(event.peer->data))
                    Received(link, event.packet->data, event.packet->dataLength);
                // The packet's bytes end here, so handlers copy whatever they keep.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: Disconnected(event.peer); break;
            default: break;
            }
        }
    }

    void Connected(const ENetEvent& event) {
        // On a joiner the link already exists from Connect, and the connect event is the moment to
        // ask to join. On the host the event announces a stranger, who gets a PENDING link and a
        // deadline.
        if (s_->start == SESSION_START_QUERY) {
            Link* link = static_cast<Link*>(event.peer->data);
            if (!link) return;
            link->connected = true;
            SessionJoinRequest request;
            request.role = s_->role;
            snprintf(request.playerName, sizeof request.playerName, "%s", connectName_.c_str());
            request.connectData = connectData_;
            SendControl(link, WriteJoinRequest(request));
            return;
        }
        // The number a joiner passes to enet_host_connect arrives here as the event's data. On a
        // mismatch the peer is cut off before it has a link.
        if (event.data != SESSION_PROTOCOL) {
            enet_peer_disconnect_now(event.peer, 0);
            return;
        }
        auto link = std::make_unique<Link>();
        link->peer = event.peer;
        link->connected = true;
        link->joinDeadline = SessionNowMs() + kJoinRequestTimeMs;
        event.peer->data = link.get();
        enet_peer_timeout(event.peer, kTimeoutLimit, kTimeoutMinimum, kTimeoutMaximum);
        links_.push_back(std::move(link));
    }

    // The link is needed by RemovePlayer and freed by DropLink, so DropLink comes last. A link
    // that never joined, or was refused, goes without telling anyone.
    void Disconnected(ENetPeer* peer) {
        Link* link = static_cast<Link*>(peer->data);
        // ENet reuses its peers, so an old pointer left here would be taken for the next
        // connection's link.
        peer->data = nullptr;
        if (!link) return;
        if (link->state == LINK_JOINED) RemovePlayer(link);
        if (link->state == LINK_TO_HOST) HostLost();
        DropLink(link);
    }

    void DropLink(Link* link) {
        // Routes outlive a lost link: on a joiner every route points to the host's. Their pointers
        // are cleared first, and Timers and ReleaseQueued skip routes without a link.
        for (auto& [id, route] : routes_)
            if (route.link == link) route.link = nullptr;
        links_.erase(std::remove_if(links_.begin(), links_.end(), [link](const auto& l) { return l.get() == link; }),
                     links_.end());
    }

    void Received(Link* link, const uint8_t* data, size_t size) {
        // The packet's type is its first byte, so an empty packet has none to read.
        if (size == 0) return;
        if (s_->start == SESSION_START_HOST) {
            // Until it has joined, a link is heard for a join request and nothing else.
            if (link->state == LINK_PENDING) {
                if (data[0] == SESSION_PACKET_JOIN_REQUEST) JoinRequest(link, data, size);
                return;
            }
            if (link->state != LINK_JOINED) return;
            switch (data[0]) {
            case SESSION_PACKET_DATA: HostData(link, data, size); break;
            case SESSION_PACKET_PING:
            case SESSION_PACKET_PONG: HostPing(link, data, size); break;
            default: PlatformLog("session: packet %u from player %08x ignored\n", data[0], link->playerId);
            }
            return;
        }
        if (link->state != LINK_TO_HOST) return;
        switch (data[0]) {
        case SESSION_PACKET_JOIN_ACCEPT: Accepted(data, size); break;
        case SESSION_PACKET_JOIN_REFUSE: Refused(data, size); break;
        case SESSION_PACKET_PLAYER_ADDED: PlayerAdded(data, size); break;
        case SESSION_PACKET_PLAYER_REMOVED: PlayerRemoved(data, size); break;
        case SESSION_PACKET_DATA: JoinerData(data, size); break;
        case SESSION_PACKET_PING:
        case SESSION_PACKET_PONG: JoinerPing(data, size); break;
        default: PlatformLog("session: packet %u from the host ignored\n", data[0]);
        }
    }

    // --- the host's side ---

    void JoinRequest(Link* link, const uint8_t* data, size_t size) {
        SessionJoinRequest request;
        if (!ReadJoinRequest(data, size, &request)) {
            PlatformLog("session: malformed join request dropped\n");
            Refuse(link, SESSION_REFUSED_BY_HOST, 0);
            return;
        }
        // Peers join peers, while a server takes any joiner that is not a peer. A peer asking a
        // server is refused, and so is a client asking a peer host.
        bool modeFits = (s_->role == SESSION_ROLE_PEER) == (request.role == SESSION_ROLE_PEER);
        if (!modeFits) {
            Refuse(link, SESSION_REFUSED_WRONG_MODE, 0);
            return;
        }
        if (roster_.size() >= (size_t)s_->maxPlayers) {
            Refuse(link, SESSION_REFUSED_FULL, 0);
            return;
        }
        // Comes after the mode and the room have been settled, so the game's check is not called
        // for a joiner who would be refused anyway.
        if (s_->check) {
            uint8_t detail = s_->check(s_->checkContext, request.playerName, request.connectData.data(),
                                       (uint32_t)request.connectData.size());
            if (detail != 0) {
                Refuse(link, SESSION_REFUSED_BY_HOST, detail);
                return;
            }
        }
        uint32_t id = nextId_++;
        link->state = LINK_JOINED;
        link->playerId = id;
        SessionRosterEntry entry{id, {}};
        memcpy(entry.name, request.playerName, sizeof entry.name);

        SessionJoinAccept accept;
        accept.yourId = id;
        accept.hostId = roster_.front().entry.id;
        // A peer learns about everyone, itself last. A client learns about the server and itself,
        // and is never told of other clients.
        if (s_->role == SESSION_ROLE_PEER) {
            for (const Member& m : roster_) accept.roster.push_back(m.entry);
        } else {
            accept.roster.push_back(roster_.front().entry);
        }
        accept.roster.push_back(entry);
        SendControl(link, WriteJoinAccept(accept));
        if (s_->role == SESSION_ROLE_PEER)
            for (const Member& m : roster_)
                if (m.link) SendControl(m.link, WritePlayerAdded(entry));
        // Added after the others have been told, so the newcomer is not announced to itself; it is
        // already in its own accept.
        roster_.push_back({entry, link});
        AddRoute(id, link, entry.name, false, false);
    }

    void Refuse(Link* link, SessionRefusal reason, uint8_t detail) {
        // From here on the link's packets are ignored and the join deadline no longer applies to
        // it.
        link->state = LINK_REFUSED;
        SendControl(link, WriteJoinRefuse({reason, detail}));
        // Goes once the refusal has been delivered.
        enet_peer_disconnect_later(link->peer, 0);
    }

    void RemovePlayer(Link* link) {
        uint32_t id = link->playerId;
        // The leaver is taken off the roster first, so the notices below go to those who remain.
        roster_.erase(std::remove_if(roster_.begin(), roster_.end(), [id](const Member& m) { return m.entry.id == id; }),
                      roster_.end());
        if (s_->role == SESSION_ROLE_PEER)
            for (const Member& m : roster_)
                if (m.link) SendControl(m.link, WritePlayerRemoved(id));
        RemoveRoute(id);
    }

    void HostData(Link* link, const uint8_t* data, size_t size) {
        SessionDataHeader header;
        if (!ReadDataHeader(data, size, &header)) {
            PlatformLog("session: malformed message from player %08x dropped\n", link->playerId);
            return;
        }
        uint32_t own = roster_.front().entry.id;
        // A server takes the message whatever destination it names. The sender is known by its
        // link, not by the origin in the header, both here and when forwarding.
        if (s_->role == SESSION_ROLE_SERVER || header.destination == own) {
            Deliver(link->playerId, data + SESSION_DATA_HEADER, size - SESSION_DATA_HEADER);
            return;
        }
        auto route = routes_.find(header.destination);
        if (header.destination == link->playerId || route == routes_.end()) {
            PlatformLog("session: message from player %08x to unknown player %08x dropped\n", link->playerId,
                        header.destination);
            return;
        }
        // Forwarded through this host's own queue for that player, under its time-out.
        QueuedMessage message;
        // Forwards no more than a receiver would keep, since Deliver cuts messages to the same
        // length.
        size_t cut = std::min<size_t>(size, SESSION_DATA_HEADER + SESSION_MESSAGE_MAX);
        message.packet.assign(data, data + cut);
        StampOrigin(message.packet.data(), message.packet.size(), link->playerId);
        message.priority = (SessionPriority)header.priority;
        // The time-out starts anew on the host: a message with 500 ms may wait up to that long in
        // the sender's queue and again in this one.
        message.deadline = header.timeoutMs ? SessionNowMs() + header.timeoutMs : 0;
        // The queue is shared with the owner's Send, hence the lock. No wake-up is needed, as
        // ReleaseQueued follows later in this pass.
        std::lock_guard<std::mutex> lock(s_->mutex);
        auto dest = s_->destinations.find(header.destination);
        if (dest != s_->destinations.end()) dest->second.queue.Push(std::move(message));
    }

    void HostPing(Link* link, const uint8_t* data, size_t size) {
        SessionPing ping;
        if (!ReadPing(data, size, &ping)) return;
        uint32_t own = roster_.front().entry.id;
        bool pong = data[0] == SESSION_PACKET_PONG;
        if (s_->role == SESSION_ROLE_SERVER || ping.destination == own) {
            if (pong) {
                // The link is direct, so there is no second hop and its figures are zero.
                RoundTrip(link->playerId, ping.sentAt, SessionHopFigures{});
            } else {
                SendControl(link, WritePing(SESSION_PACKET_PONG, {own, link->playerId, ping.sentAt, {}}));
            }
            return;
        }
        auto route = routes_.find(ping.destination);
        if (route == routes_.end() || !route->second.link || ping.destination == link->playerId) return;
        std::vector<uint8_t> forward(data, data + size);
        StampOrigin(forward.data(), forward.size(), link->playerId);
        // When B answers A, the pong arrives on B's link, and the host writes its figures for that
        // link into it. A thus learns about the half of the way it cannot measure.
        if (pong) StampHopFigures(forward.data(), forward.size(), link->figures);
        SendControl(route->second.link, forward);
    }

    // --- a joiner's side ---

    void Connect() {
        SessionJoinState result = SESSION_JOIN_FAILED;
        ENetAddress address = queryAddress_;
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            // The checks are made under the lock, but the lock is released for the ENet calls. A
            // second connection is never opened while one exists.
            if (s_->queryState != SESSION_QUERY_ANSWERED || hostLink_) {
                s_->joinState = SESSION_JOIN_FAILED;
                s_->changed.notify_all();
                return;
            }
        }
        if (ENetPeer* peer = enet_host_connect(host_, &address, 1, SESSION_PROTOCOL)) {
            enet_peer_timeout(peer, kTimeoutLimit, kTimeoutMinimum, kTimeoutMaximum);
            auto link = std::make_unique<Link>();
            link->peer = peer;
            link->state = LINK_TO_HOST;
            peer->data = link.get();
            hostLink_ = link.get();
            links_.push_back(std::move(link));
            // Connecting is all that is known yet. Accepted, Refused or HostLost settles the
            // outcome later.
            result = SESSION_JOIN_CONNECTING;
        } else {
            PlatformLog("session: no connection to the host\n");
        }
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->joinState = result;
        s_->changed.notify_all();
    }

    void Accepted(const uint8_t* data, size_t size) {
        SessionJoinAccept accept;
        // A second accept is ignored, or the players would be created twice.
        if (joined_ || !ReadJoinAccept(data, size, &accept)) return;
        joined_ = true;
        localId_ = accept.yourId;
        hostId_ = accept.hostId;
        for (const SessionRosterEntry& e : accept.roster) {
            // The own player gets an event but no route, because messages and pings to oneself
            // have nowhere to go.
            if (e.id == localId_) {
                SessionEvent created{};
                created.type = SESSION_EVENT_PLAYER_CREATED;
                created.playerId = e.id;
                created.local = true;
                memcpy(created.name, e.name, sizeof created.name);
                std::lock_guard<std::mutex> lock(s_->mutex);
                s_->QueueEvent(std::move(created));
            } else {
                AddRoute(e.id, hostLink_, e.name, false, e.id == hostId_);
            }
        }
        // Joined once everything above can be used.
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->localId = localId_;
        s_->hostId = hostId_;
        s_->joinState = SESSION_JOIN_JOINED;
        s_->changed.notify_all();
    }

    void Refused(const uint8_t* data, size_t size) {
        SessionJoinRefuse refuse;
        if (joined_ || !ReadJoinRefuse(data, size, &refuse)) return;
        std::lock_guard<std::mutex> lock(s_->mutex);
        // The host closes the connection next. HostLost leaves REFUSED as it is, so the owner
        // still sees the reason and not a plain failure.
        s_->joinState = SESSION_JOIN_REFUSED;
        s_->refusal = refuse.reason;
        s_->refusalDetail = refuse.detail;
        s_->changed.notify_all();
    }

    void PlayerAdded(const uint8_t* data, size_t size) {
        SessionRosterEntry entry;
        if (!joined_ || s_->role != SESSION_ROLE_PEER || !ReadPlayerAdded(data, size, &entry)) return;
        // A player already known is passed over, which keeps one created event per id.
        if (entry.id == localId_ || routes_.count(entry.id)) return;
        AddRoute(entry.id, hostLink_, entry.name, false, false);
    }

    void PlayerRemoved(const uint8_t* data, size_t size) {
        uint32_t id;
        // The host cannot be removed this way; its going ends the session through HostLost.
        if (!joined_ || !ReadPlayerRemoved(data, size, &id) || id == hostId_ || !routes_.count(id)) return;
        RemoveRoute(id);
    }

    void JoinerData(const uint8_t* data, size_t size) {
        SessionDataHeader header;
        if (!joined_ || !ReadDataHeader(data, size, &header)) return;
        // The origin in the header is used here, because everything arrives on the host's link and
        // says nothing about who sent it.
        Deliver(header.origin, data + SESSION_DATA_HEADER, size - SESSION_DATA_HEADER);
    }

    void JoinerPing(const uint8_t* data, size_t size) {
        SessionPing ping;
        if (!joined_ || !ReadPing(data, size, &ping) || ping.destination != localId_) return;
        if (data[0] == SESSION_PACKET_PONG) {
            RoundTrip(ping.origin, ping.sentAt, ping.hop);
        } else {
            SendControl(hostLink_, WritePing(SESSION_PACKET_PONG, {localId_, ping.origin, ping.sentAt, {}}));
        }
    }

    void HostLost() {
        hostLink_ = nullptr;
        std::lock_guard<std::mutex> lock(s_->mutex);
        if (s_->joinState == SESSION_JOIN_JOINED) {
            SessionEvent ended{};
            ended.type = SESSION_EVENT_ENDED;
            ended.playerId = hostId_;
            s_->QueueEvent(std::move(ended));
        } else if (s_->joinState == SESSION_JOIN_CONNECTING) {
            s_->joinState = SESSION_JOIN_FAILED;
            s_->changed.notify_all();
        }
        // With no destinations left, Send returns false from now on.
        s_->destinations.clear();
    }

    // --- both sides ---

    void AddRoute(uint32_t id, Link* link, const char* name, bool local, bool host) {
        Route& route = routes_[id];
        route.link = link;
        // Due at once, so the first ping goes out in this pass's Timers and a round trip is known
        // early.
        route.nextPing = SessionNowMs();
        SessionEvent created{};
        created.type = SESSION_EVENT_PLAYER_CREATED;
        created.playerId = id;
        created.local = local;
        created.host = host;
        snprintf(created.name, sizeof created.name, "%s", name);
        std::lock_guard<std::mutex> lock(s_->mutex);
        // Creates the empty queue under the same lock as the event, so an owner who has seen the
        // player can already send to it.
        s_->destinations[id];
        s_->QueueEvent(std::move(created));
    }

    void RemoveRoute(uint32_t id) {
        // Messages ENet still holds for the player will find no route when freed. Those still in
        // the queue go with the destination below.
        routes_.erase(id);
        SessionEvent destroyed{};
        destroyed.type = SESSION_EVENT_PLAYER_DESTROYED;
        destroyed.playerId = id;
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->destinations.erase(id);
        s_->QueueEvent(std::move(destroyed));
    }

    void Deliver(uint32_t origin, const uint8_t* data, size_t size) {
        SessionEvent received{};
        received.type = SESSION_EVENT_RECEIVED;
        received.playerId = origin;
        received.data.assign(data, data + std::min<size_t>(size, SESSION_MESSAGE_MAX));
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->QueueEvent(std::move(received));
    }

    void RoundTrip(uint32_t id, uint32_t sentAt, const SessionHopFigures& hop) {
        auto it = routes_.find(id);
        if (it == routes_.end()) return;
        // Unsigned, so it holds across the clock's wrap: sent at 4294967000 and answered at 704
        // gives 1000 microseconds.
        uint32_t micros = PingClock() - sentAt;
        if (micros > 60000000u) return;  // not a time this machine sent
        // Whole milliseconds, rounded up: a measured trip is never shown as none.
        uint32_t sample = (micros + 999) / 1000;
        Route& r = it->second;
        // A running average that gives the new sample a quarter of the weight, rounded to the
        // nearest: 100 followed by 140 gives 442 / 4 = 110. The first sample is taken whole.
        r.roundTrip = r.roundTripKnown ? (3 * r.roundTrip + sample + 2) / 4 : sample;
        r.roundTripKnown = true;
        r.hop = hop;
    }

    // Sends at once, past the queues and the window, so joining, leaving and pings are not held up
    // by waiting messages. ENet owns the packet only when the send succeeds; otherwise it is freed
    // here.
    void SendControl(Link* link, const std::vector<uint8_t>& bytes) {
        if (!link || !link->peer || bytes.empty()) return;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(link->peer, 0, packet) < 0) enet_packet_destroy(packet);
    }

    void Timers() {
        uint64_t now = SessionNowMs();
        if (s_->start == SESSION_START_QUERY && nextQuery_ != 0) {
            std::lock_guard<std::mutex> lock(s_->mutex);
            if (s_->queryState != SESSION_QUERY_PENDING) {
                nextQuery_ = 0;
            } else if (now >= queryGiveUp_) {
                nextQuery_ = 0;
                s_->queryState = SESSION_QUERY_NO_ANSWER;
                s_->changed.notify_all();
            }
        }
        if (nextQuery_ != 0 && now >= nextQuery_) SendQuery();
        for (auto& link : links_)
            if (link->state == LINK_PENDING && now >= link->joinDeadline) {
                // The state changes so that this fires once; the link itself goes when ENet
                // reports the disconnect.
                link->state = LINK_REFUSED;
                enet_peer_disconnect(link->peer, 0);
            }
        uint32_t own = s_->start == SESSION_START_HOST ? roster_.front().entry.id : localId_;
        for (auto& [id, route] : routes_) {
            if (!route.link || now < route.nextPing) continue;
            route.nextPing = now + kPingIntervalMs;
            // A client measures its server link only.
            if (s_->role == SESSION_ROLE_CLIENT && id != hostId_) continue;
            SendControl(route.link, WritePing(SESSION_PACKET_PING, {own, id, PingClock(), {}}));
        }
    }

    void ReleaseQueued() {
        std::vector<Release> releases;
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            uint64_t now = SessionNowMs();
            for (auto& [id, dest] : s_->destinations) {
                // Done before looking for a link, so messages time out even while nothing can be
                // sent.
                dest.queue.DropExpired(now, dest.stats.messagesTimedOut);
                auto route = routes_.find(id);
                if (route == routes_.end() || !route->second.link) continue;
                QueuedMessage message;
                while (dest.queue.PopReleasable(route->second.inFlight, &message)) {
                    // Added inside the loop, so the next pop sees it: of 20000, 12000 and 1000
                    // bytes the first two go, and the third, which would make 33000, waits.
                    route->second.inFlight += (uint32_t)message.packet.size();
                    ++dest.stats.messagesSent[message.priority];
                    releases.push_back({route->second.link, std::move(message)});
                }
            }
        }
        // Outside the lock, so the owner is not held up by ENet. The link pointers stay valid
        // because links are dropped in ServiceEnet, not between these loops.
        for (Release& r : releases) {
            ENetPacket* packet =
                enet_packet_create(r.message.packet.data(), r.message.packet.size(), ENET_PACKET_FLAG_RELIABLE);
            if (!packet) continue;
            packet->userData = r.link;
            packet->freeCallback = OnPacketFreed;
            // Destroying a refused packet runs its callback, which gives the bytes back to the
            // window and counts the packet as dropped.
            if (enet_peer_send(r.link->peer, 0, packet) < 0) enet_packet_destroy(packet);
        }
    }

    // ENet's own counts restart every 10 s; this keeps that from ever coming due and adds up what
    // changed since the last look.
    void Harvest() {
        for (auto& link : links_) {
            ENetPeer* peer = link->peer;
            if (!peer || !link->connected) continue;
            link->figures.packetsSent += peer->packetsSent - link->seenSent;
            link->figures.packetsRetried += peer->packetsLost - link->seenLost;
            link->seenSent = peer->packetsSent;
            link->seenLost = peer->packetsLost;
            // Moving the start of ENet's interval up to now keeps it from running out. The 1
            // stands in for a clock at 0, which ENet would read as no start set.
            peer->packetLossEpoch = host_->serviceTime ? host_->serviceTime : 1;
        }
    }

    void Publish() {
        std::lock_guard<std::mutex> lock(s_->mutex);
        for (auto& [id, dest] : s_->destinations) {
            auto it = routes_.find(id);
            if (it == routes_.end()) continue;
            const Route& route = it->second;
            SessionStats& st = dest.stats;
            st.roundTripMs = route.roundTrip;
            SessionHopFigures link = route.link ? route.link->figures : SessionHopFigures{};
            // Adds the two links of the way: 120 packets to the host and 80 from there to the
            // player show as 200. On a joiner the first part is shared by every player, as all use
            // the host's link.
            st.packetsSent = link.packetsSent + route.hop.packetsSent;
            st.packetsRetried = link.packetsRetried + route.hop.packetsRetried;
            st.packetsDropped = link.packetsDropped + route.hop.packetsDropped;
            st.messagesQueued = (uint32_t)dest.queue.Size();
            st.bytesInFlight = route.inFlight;
        }
    }

    // Tells each connected peer goodbye and waits a short while for the confirmations. Messages
    // ENet still holds are given up by the disconnect, arriving ones are discarded, and no events
    // are queued.
    void Shutdown() {
        for (auto& link : links_)
            if (link->peer && link->connected) enet_peer_disconnect(link->peer, 0);
        uint64_t giveUp = SessionNowMs() + kCloseTimeMs;
        ENetEvent event;
        while (SessionNowMs() < giveUp &&
               std::any_of(links_.begin(), links_.end(), [](const auto& l) { return l->connected; })) {
            if (enet_host_service(host_, &event, 10) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                // Marks the goodbye as confirmed, and the wait ends early once no link is
                // connected.
                if (Link* link = static_cast<Link*>(event.peer->data)) link->connected = false;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
    }

    struct Member {
        SessionRosterEntry entry;
        Link* link;  // null for the host's own player
    };

    // Its role, start settings and check are read without the lock, because they are set before
    // the thread starts and stay as they are while it runs.
    SessionState* s_;
    ENetHost* host_ = nullptr;
    uint16_t boundPort_ = 0;
    std::vector<std::unique_ptr<Link>> links_;
    // By player id, without the own player. Service thread only, and separate from the shared
    // destinations, which hold the queues and figures.
    std::map<uint32_t, Route> routes_;
    // The host's players in the order they came, its own first.
    std::vector<Member> roster_;
    uint32_t nextId_ = kFirstPlayerId;
    // A joiner's query and connection.
    ENetAddress queryAddress_{};
    uint32_t queryNonce_ = 0;
    // 0 while no query is due: before the lookup is done and after the query has ended.
    uint64_t nextQuery_ = 0;
    uint64_t queryGiveUp_ = 0;
    bool resolvePending_ = false;
    bool connectPending_ = false;
    std::string connectName_;
    std::vector<uint8_t> connectData_;
    Link* hostLink_ = nullptr;
    bool joined_ = false;
    // This thread's copies of the shared ids, for use without the lock.
    uint32_t localId_ = 0;
    uint32_t hostId_ = 0;
};

void OnPacketFreed(ENetPacket* packet) {
    if (t_service) t_service->PacketFreed(packet);
}

int ENET_CALLBACK OnDatagram(ENetHost* host, ENetEvent*) { return t_service ? t_service->Datagram(host) : 0; }

}  // namespace

// The body of the session's thread. The state must outlive it, which Close ensures by joining
// before it replaces the state.
void RunSessionService(SessionState* state) {
    Service service(state);
    service.Run();
}

// May be called from any thread, with or without the mutex. Wake-ups add up in the eventfd and a
// single read clears them, so a burst of sends costs one extra pass.
void WakeSessionService(SessionState* state) {
    if (state->wakeFd < 0) return;
    uint64_t one = 1;
    if (write(state->wakeFd, &one, sizeof one) < 0) {
        // The counter is full: the service is awake anyway.
    }
}
