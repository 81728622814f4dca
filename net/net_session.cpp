/*
 * Runs the game's network session on top of the session layer: opening or joining it, keeping the
 * player table and moving messages both ways. Create has to come before Host or Join, because it
 * builds the layer session they use. ProcessEvents drains the layer's events into
 * NetMessageHandler; there the host rebuilds the table and sends it out, a client takes the table
 * the host sent, and game messages go on to the receiver. A changed table is published to
 * g_NetPlayState before the receiver hears of the join or leave.
 */
#include "net/net_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "net/ban_list.h"
#include "net/net_lock.h"
#include "platform/os/charset.h"
#include "platform/window/window.h"
#include "robot/net_interp.h"

// Create hands this to the layer session, so changing a byte keeps builds with the old value from
// finding each other.
const SessionGuid NET_APPLICATION_GUID = {
    {0x7b, 0x3e, 0x51, 0xd2, 0x9a, 0x04, 0x4c, 0x6f, 0xb1, 0x28, 0xe3, 0x5d, 0x90, 0x1a, 0x6c, 0x47}};

NetSession g_NetSession;
uint32_t g_NetSessionOpen = 0;

namespace {

constexpr uint32_t kTableWaitMs = 30000;
constexpr uint32_t kWaitStepMs = 20;
// Names are entered with at most 12 characters; the table keeps 13 bytes of them.
constexpr size_t kTableNameBytes = 13;

// Create has already rejected modes outside 1 to 3, so the default case stands for
// CONNECTION_PEER.
SessionRole RoleOf(uint8_t mode) {
    switch (mode) {
    case CONNECTION_SERVER: return SESSION_ROLE_SERVER;
    case CONNECTION_CLIENT: return SESSION_ROLE_CLIENT;
    default: return SESSION_ROLE_PEER;
    }
}

// The 0 that BroadcastPlayerTable passes becomes normal priority.
SessionPriority PriorityOf(uint8_t priority) {
    switch (priority) {
    case 1: return SESSION_PRIORITY_HIGH;
    case 2: return SESSION_PRIORITY_LOW;
    default: return SESSION_PRIORITY_NORMAL;
    }
}

// A name cut to what the table keeps, never in the middle of a character.
void CopyTableName(char* out, const char* name) {
    // A CP932 character can take two bytes, so the cut may keep 12 bytes when the 13th would be
    // the first half of a character.
    size_t n = Cp932CutLength(name, kTableNameBytes);
    // memcpy below brings no terminator; the zeros set here end a name shorter than the field.
    memset(out, 0, NET_PLAYER_NAME_SIZE);
    memcpy(out, name, n);
}

// Used for the log. The detail counts only with SESSION_REFUSED_BY_HOST, where it is the
// NetRefusal the host's ConnectCheck returned.
const char* RefusalText(SessionRefusal reason, uint8_t detail) {
    switch (reason) {
    case SESSION_REFUSED_FULL: return "セッションが満員です";
    case SESSION_REFUSED_WRONG_MODE: return "接続の種類が違います";
    case SESSION_REFUSED_BY_HOST:
        switch (detail) {
        case NET_REFUSED_NO_CONNECT_DATA: return "接続データがありません";
        case NET_REFUSED_VERSION: return "バージョンが違います";
        case NET_REFUSED_BANNED: return "接続を禁止されています";
        default: return "ホストが拒否しました";
        }
    default: return "不明な理由";
    }
}

}  // namespace

uint16_t NetSessionPortOption() {
    const char* text = OptionArgument("-port");
    if (!text) return SESSION_DEFAULT_PORT;
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    // The whole text must be a number in range: "2302x" stops at the x, "70000" is too large and
    // an empty text gives 0, so these fall back to the default.
    if (end && *end == 0 && value >= 1 && value <= 65535) return (uint16_t)value;
    DebugLog("-port %s はポート番号ではありません. %d を使います.\n", text, SESSION_DEFAULT_PORT);
    return SESSION_DEFAULT_PORT;
}

bool NetSession::Create(uint8_t mode_) {
    // Releases the former session and its published state before the fields are reset. The
    // receiver is left as it is, so callbacks filled in earlier serve the new session too.
    Close();
    mode = mode_;
    joinPending = 0;
    playerCount = 0;
    memset(players, 0, sizeof players);
    localId = 0;
    localSlot = 0;
    isHost = 0;
    hostId = 0;
    hostSlot = 0;
    answer = SessionHostInfo{};
    refusal = SESSION_REFUSED_NONE;
    refusalDetail = 0;
    errorText[0] = 0;
    // Create overwrites port and bindAddress, so a caller that wants other values sets them after
    // Create and before Host or Join.
    port = NetSessionPortOption();
    bindAddress[0] = 0;
    // The test relies on the ConnectionType values running from 1 to 3 without a gap. After a
    // refusal session_ is null, so Host and Join fail as well.
    if (mode < CONNECTION_SERVER || mode > CONNECTION_CLIENT) {
        DebugLog("接続の種類 %d はありません.\n", (int)mode);
        return false;
    }
    DebugLog("サービスプロバイダの列挙開始 -------\n");
    DebugLog("サービスプロバイダ : %s\n", "UDP/IP (ENet)");
    DebugLog("サービスプロバイダの列挙終了\n");
    session_ = std::make_unique<Session>(RoleOf(mode), NET_APPLICATION_GUID);
    return true;
}

// The last parameter is ignored. The name is stored in localName, at most 17 bytes and a
// terminator, before the checks run.
bool NetSession::Host(const char* playerName, const char* sessionName, short maxPlayers, bool) {
    snprintf(localName, sizeof localName, "%s", playerName ? playerName : "");
    if (!session_ || mode == CONNECTION_CLIENT) return false;
    if (maxPlayers < 1 || maxPlayers > PLAYER_SLOT_COUNT) {
        DebugLog("最大人数 %d ではセッションを作れません.\n", (int)maxPlayers);
        return false;
    }
    DebugLog("ユーザ情報の設定の設定完了\n");
    // The host's own player comes as the first join, and only a host takes joins.
    isHost = 1;
    // An empty bindAddress goes down as null, meaning every local address. The layer keeps this
    // object as ConnectCheck's context, so it must stay in place while the session hosts.
    if (!session_->Host(localName, sessionName ? sessionName : "", maxPlayers, port, bindAddress[0] ? bindAddress : nullptr,
                        ConnectCheck, this)) {
        DebugLog("ポート %u でセッションを作れません.\n", (unsigned)port);
        return false;
    }
    DebugLog("セッションの作成完了\n");
    return true;
}

// Blocks through two waits: first for the answer to the query, then for the host's table that
// names this player as the one who joined. ApplySystemMessage clears joinPending at that point.
// Failures leave the session closed, so another attempt starts with Create.
bool NetSession::Join(const char* hostName, const char* playerName, const char identity[12], const char version[5]) {
    joinPending = 1;
    if (!session_ || mode == CONNECTION_SERVER || !hostName || !session_->StartQuery(hostName, port)) {
        Close();
        return false;
    }
    // There is no deadline here: the loop ends when the layer's query leaves its pending state or
    // the window is closed. Events are not processed until the connect has started.
    while (session_ && session_->QueryState(&answer) == SESSION_QUERY_PENDING)
        if (!PumpWhileWaiting()) return false;
    if (!session_ || session_->QueryState(&answer) != SESSION_QUERY_ANSWERED) {
        DebugLog("%s:%u のホストが応答しません.\n", hostName, (unsigned)port);
        Close();
        return false;
    }
    DebugLog("ホスト発見 : %s (%d/%d)\n", answer.name, (int)answer.playerCount, (int)answer.maxPlayers);

    NetConnectData data;
    // Identity and version are copied at fixed length with no search for a terminator, so the
    // caller's arrays must be filled completely.
    memcpy(data.identity, identity, NET_CONNECT_IDENTITY_SIZE);
    memcpy(data.version, version, NET_CONNECT_VERSION_SIZE);
    uint8_t bytes[NET_CONNECT_DATA_SIZE];
    size_t size = PackMessage(data, bytes, sizeof bytes);
    char name[18];
    snprintf(name, sizeof name, "%s", playerName ? playerName : "");
    // A packed size of 0 means the connect data could not be written, and no connect is started.
    if (size == 0 || !session_->StartConnect(name, bytes, (uint32_t)size)) {
        Close();
        return false;
    }
    // The real clock: a test clock that only moves when slept on would never end the wait.
    uint64_t start = SessionClockUs();
    for (;;) {
        ProcessEvents();
        // A receiver called from ProcessEvents may have closed the session, so it is tested again
        // before use.
        if (!session_) return false;
        SessionRefusal reason;
        uint8_t detail;
        SessionJoinState state = session_->JoinState(&reason, &detail);
        if (state == SESSION_JOIN_REFUSED) {
            DebugLog("接続を拒否されました (%s).\n", RefusalText(reason, detail));
            // Close does not reset these two fields, so the caller can still read the reason after
            // Join returns false.
            refusal = reason;
            refusalDetail = detail;
            break;
        }
        if (state == SESSION_JOIN_FAILED || ended_) {
            DebugLog("ホストに接続できません.\n");
            break;
        }
        // Close also sets joinPending to 0, but the null test above has already left the loop in
        // that case, so 0 here means the table has arrived.
        if (joinPending == 0) return true;
        // The clock counts microseconds: 30000 ms become 30,000,000. Time spent on the query is
        // not included, as the start was taken after it.
        if (SessionClockUs() - start >= (uint64_t)kTableWaitMs * 1000) {
            DebugLog("ホストからプレイヤー表が届きません.\n");
            break;
        }
        if (!PumpWhileWaiting()) return false;
    }
    Close();
    return false;
}

// One step of a wait on the main thread: the window's messages, then a short wait on the session.
// False when the window was closed meanwhile; the quit is left for the main loop and the session
// closed.
bool NetSession::PumpWhileWaiting() {
    if (!PumpMessages()) {
        PostQuitMessage(0);
        Close();
        return false;
    }
    // session_ is used without a test, so callers check that it is open before they call.
    session_->Wait(kWaitStepMs);
    return true;
}

// Can be called repeatedly or on a session never opened. The table and ids in this object stay
// until the next Create; what is cleared for the game is g_NetPlayState, and that only by the
// instance that published it.
bool NetSession::Close() {
    session_.reset();
    joinPending = 0;
    ended_ = false;
    if (published_ && this == &g_NetSession) {
        EnterCriticalSection(&g_NetLock);
        g_NetPlayState = NetPlayState{};
        LeaveCriticalSection(&g_NetLock);
    }
    published_ = false;
    return true;
}

// The index in the table is the player's slot, so the order built here decides the slots. The
// receiver and the broadcast depend on this having run first.
bool NetSession::RefreshPlayers(uint8_t change, uint32_t playerId, short* slotOut) {
    if (!session_) return false;
    std::vector<SessionPlayer> list = session_->Players();
    if (list.size() > PLAYER_SLOT_COUNT) {
        DebugLog("プレイヤーが %d 人います. 最初の %d 人だけを表に入れます.\n", (int)list.size(), PLAYER_SLOT_COUNT);
        list.resize(PLAYER_SLOT_COUNT);
    }
    memset(players, 0, sizeof players);
    playerCount = (uint32_t)list.size();
    for (uint32_t i = 0; i < playerCount; ++i) {
        players[i].id = list[i].id;
        CopyTableName(players[i].name, list[i].name);
        if (list[i].local) {
            localId = list[i].id;
            isHost = list[i].host ? 1 : 0;
        }
        if (list[i].host) hostId = list[i].id;
    }
    if (change == SESSION_CHANGE_JOINED) {
        // Insertion sort by ascending id. With ids 5, 9, 7 the 7 is lifted out, 9 moves to index 2
        // and 7 lands at index 1. A joiner with a low id therefore shifts others to higher slots.
        // After a leave the layer's order is kept.
        for (uint32_t i = 1; i < playerCount; ++i) {
            NetPlayerEntry e = players[i];
            uint32_t j = i;
            for (; j > 0 && players[j - 1].id > e.id; --j) players[j] = players[j - 1];
            players[j] = e;
        }
    }
    // FindPlayerSlot writes nothing on a miss, so -1 must be set beforehand to mark a player who
    // is not in the table.
    localSlot = -1;
    hostSlot = -1;
    FindPlayerSlot(localId, &localSlot);
    FindPlayerSlot(hostId, &hostSlot);
    if (slotOut) {
        *slotOut = -1;
        // For a player who has just left, the result is normally -1.
        FindPlayerSlot(playerId, slotOut);
    }
    Publish();
    return true;
}

// An unknown id leaves out untouched, which is why the callers here zero their buffer first and
// then get an empty name.
bool NetSession::GetPlayerName(uint32_t playerId, char* out) {
    short slot;
    if (!FindPlayerSlot(playerId, &slot)) return false;
    memcpy(out, players[slot].name, NET_PLAYER_NAME_SIZE);
    out[NET_PLAYER_NAME_SIZE - 1] = 0;
    return true;
}

bool NetSession::FindPlayerSlot(uint32_t playerId, short* slotOut) {
    // Entries past playerCount are not searched, so an id of 0 does not match an empty slot.
    for (uint32_t i = 0; i < playerCount && i < PLAYER_SLOT_COUNT; ++i)
        if (players[i].id == playerId) {
            *slotOut = (short)i;
            return true;
        }
    return false;
}

// The table goes out as separate messages because recipientSlot differs: with three players and
// the host in slot 0, slots 1 and 2 each get their own number, from which a client learns its
// localSlot.
bool NetSession::BroadcastPlayerTable(uint8_t change, uint32_t playerId) {
    NetSystemMessage m{};
    m.change = change;
    m.playerId = playerId;
    m.playerCount = playerCount;
    m.hostId = hostId;
    memcpy(m.players, players, sizeof m.players);
    bool ok = true;
    for (uint32_t i = 0; i < playerCount && i < PLAYER_SLOT_COUNT; ++i) {
        if ((short)i == localSlot) continue;
        m.recipientSlot = (short)i;
        uint8_t bytes[NET_SYSTEM_MESSAGE_SIZE];
        size_t size = PackMessage(m, bytes, sizeof bytes);
        // ok stands last so that && cannot skip the send: after one failure the remaining players
        // still get the table, and the result stays false.
        ok = size == NET_SYSTEM_MESSAGE_SIZE && SendTo(players[i].id, bytes, (uint32_t)size, true, 0, 0) && ok;
    }
    return ok;
}

bool NetSession::SendTo(uint32_t playerId, const void* data, uint32_t size, bool, uint8_t priority,
                        uint32_t timeoutMs) {
    return session_ && session_->Send(playerId, data, size, PriorityOf(priority), timeoutMs);
}

bool NetSession::SendToAll(const void* data, uint32_t size, bool, uint8_t priority, uint32_t timeoutMs) {
    if (!session_) return false;
    // A count of 1 is the local player alone. A count of 0, as before the first table, still goes
    // to the layer.
    if (playerCount == 1) return true;
    return session_->SendToAll(data, size, PriorityOf(priority), timeoutMs);
}

bool NetSession::GetConnectionInfo(uint32_t playerId, NetConnectionInfo* out) {
    memset(out, 0, sizeof *out);
    SessionStats st;
    if (!session_ || !session_->GetStats(playerId, &st)) {
        // A later success does not clear errorText, so it is meaningful only right after a false
        // result.
        snprintf(errorText, sizeof errorText, "プレイヤー %08x の接続情報がありません", playerId);
        return false;
    }
    out->roundTripLatencyMs = st.roundTripMs;
    out->packetsSentGuaranteed = st.packetsSent;
    out->packetsRetried = st.packetsRetried;
    out->packetsDropped = st.packetsDropped;
    out->messagesTransmittedHighPriority = st.messagesSent[SESSION_PRIORITY_HIGH];
    out->messagesTimedOutHighPriority = st.messagesTimedOut[SESSION_PRIORITY_HIGH];
    out->messagesTransmittedNormalPriority = st.messagesSent[SESSION_PRIORITY_NORMAL];
    out->messagesTimedOutNormalPriority = st.messagesTimedOut[SESSION_PRIORITY_NORMAL];
    out->messagesTransmittedLowPriority = st.messagesSent[SESSION_PRIORITY_LOW];
    out->messagesTimedOutLowPriority = st.messagesTimedOut[SESSION_PRIORITY_LOW];
    return true;
}

void NetSession::ProcessEvents() {
    if (!session_) return;
    // Held for the whole drain. The handler enters the same lock again, which a critical section
    // allows on the thread that owns it.
    EnterCriticalSection(&g_NetLock);
    SessionEvent e;
    // A receiver may close the session from inside.
    while (session_ && session_->PollEvent(&e)) {
        switch (e.type) {
        case SESSION_EVENT_PLAYER_CREATED: {
            NetPlayerMessage m{e.playerId};
            NetMessageHandler(this, NET_MSG_CREATE_PLAYER, &m);
            break;
        }
        case SESSION_EVENT_PLAYER_DESTROYED: {
            NetPlayerMessage m{e.playerId};
            NetMessageHandler(this, NET_MSG_DESTROY_PLAYER, &m);
            break;
        }
        case SESSION_EVENT_RECEIVED: {
            // The data pointer refers to e, which the next poll reuses, so the handler copies the
            // bytes before passing them on.
            NetReceiveMessage m{e.playerId, e.data.data(), (uint32_t)e.data.size()};
            NetMessageHandler(this, NET_MSG_RECEIVE, &m);
            break;
        }
        case SESSION_EVENT_ENDED:
            // Set before the handler runs, so that a receiver which closes the session leaves the
            // flag cleared by Close.
            ended_ = true;
            NetMessageHandler(this, NET_MSG_TERMINATE_SESSION, nullptr);
            break;
        }
    }
    LeaveCriticalSection(&g_NetLock);
}

// Runs on the host's service thread without g_NetLock, so this path must keep away from the player
// table. The result reaches the joiner as the refusal detail.
uint8_t NetSession::ConnectCheck(void* context, const char* playerName, const uint8_t* data, uint32_t size) {
    NetIndicateConnect m{playerName, data, size, 0};
    if (NetMessageHandler(context, NET_MSG_INDICATE_CONNECT, &m) == 0) return 0;
    // 0 would mean accepted, so a refusal without a reason is given a nonzero one.
    return m.refusal ? m.refusal : (uint8_t)NET_REFUSED_NO_CONNECT_DATA;
}

void NetSession::ChangeSession(uint8_t change, uint32_t playerId, const char* name) {
    // At the session's end the name is null, and a receiver has to allow for that.
    if (receiver.sessionChange) receiver.sessionChange(receiver.context, change, playerId, name);
}

// The host's table, taken only from the host and only when it passes its checks.
bool NetSession::ApplySystemMessage(uint32_t senderId, const uint8_t* data, uint32_t size) {
    // Compared with the layer's host id, because the hostId field is itself filled from these
    // tables and is still 0 before the first one.
    if (isHost || !session_ || senderId != session_->HostId()) {
        DebugLog("ホスト以外 (%08x) からのシステムメッセージを破棄しました.\n", senderId);
        return false;
    }
    NetSystemMessage m;
    // Nothing has been changed up to here, so a rejected table leaves the old one whole.
    if (!UnpackMessage(data, size, playerCount, &m)) return false;
    char name[NET_PLAYER_NAME_SIZE] = {};
    // The leaver is missing from the new table, so the name is fetched before the old one is
    // overwritten. A joiner's name is fetched afterwards, from the new table.
    if (m.change == SESSION_CHANGE_LEFT) GetPlayerName(m.playerId, name);
    playerCount = m.playerCount;
    hostId = m.hostId;
    localSlot = m.recipientSlot;
    memcpy(players, m.players, sizeof players);
    isHost = 0;
    localId = players[localSlot].id;
    if (m.change == SESSION_CHANGE_JOINED) GetPlayerName(m.playerId, name);
    hostSlot = -1;
    FindPlayerSlot(hostId, &hostSlot);
    Publish();
    if (m.change == SESSION_CHANGE_JOINED) {
        ChangeSession(SESSION_CHANGE_JOINED, m.playerId, name);
        // The table for another player's join does not end Join's wait; the one naming this
        // machine's own id does.
        if (m.playerId == localId) joinPending = 0;
    } else {
        ChangeSession(SESSION_CHANGE_LEFT, m.playerId, name);
    }
    return true;
}

// Only the game's own session writes what the simulation reads of it.
void NetSession::Publish() {
    if (this != &g_NetSession) return;
    // The whole copy is made under the lock, so a reader that holds it sees ids, names and slots
    // of the same table.
    EnterCriticalSection(&g_NetLock);
    NetPlayState& n = g_NetPlayState;
    n.playerCount = playerCount;
    n.isHost = isHost ? 1 : 0;
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
        n.playerIds[i] = players[i].id;
        memcpy(n.playerNames[i], players[i].name, sizeof n.playerNames[i]);
        n.playerNames[i][sizeof n.playerNames[i] - 1] = 0;
    }
    n.localId = localId;
    n.localSlot = localSlot;
    n.hostId = hostId;
    n.hostSlot = hostSlot;
    LeaveCriticalSection(&g_NetLock);
    published_ = true;
}

// The result matters only for NET_MSG_INDICATE_CONNECT, where 1 refuses; the other messages return
// 0. The cases that touch the table take g_NetLock themselves.
uint32_t NetMessageHandler(void* context, uint32_t messageId, void* message) {
    NetSession* s = static_cast<NetSession*>(context);
    switch (messageId) {
    case NET_MSG_INDICATE_CONNECT: {
        auto* m = static_cast<NetIndicateConnect*>(message);
        NetConnectData data;
        MessageCheck check = UnpackConnectData(m->connectData, m->size, &data);
        if (!check) {
            // A mismatch is reported as a wrong version, any other fault as missing connect data.
            m->refusal = check.fault == MESSAGE_MISMATCH ? NET_REFUSED_VERSION : NET_REFUSED_NO_CONNECT_DATA;
            return 1;
        }
        if (IsBannedMachine(data.identity)) {
            // The identity has no terminator of its own to rely on; the precision of 12 limits
            // what is read.
            DebugLog("接続を禁止されたマシン %.12s を拒否しました.\n", data.identity);
            m->refusal = NET_REFUSED_BANNED;
            return 1;
        }
        return 0;
    }
    case NET_MSG_CREATE_PLAYER: {
        // Other machines skip the layer's join and leave events and wait for the host's table, so
        // the slots agree everywhere.
        if (!s->isHost) return 0;
        uint32_t id = static_cast<NetPlayerMessage*>(message)->playerId;
        EnterCriticalSection(&g_NetLock);
        short slot;
        char name[NET_PLAYER_NAME_SIZE] = {};
        // The table is rebuilt first, since the joiner's name can be found only in the new one.
        s->RefreshPlayers(SESSION_CHANGE_JOINED, id, &slot);
        s->GetPlayerName(id, name);
        s->ChangeSession(SESSION_CHANGE_JOINED, id, name);
        if (s->playerCount > 1) s->BroadcastPlayerTable(SESSION_CHANGE_JOINED, id);
        LeaveCriticalSection(&g_NetLock);
        return 0;
    }
    case NET_MSG_DESTROY_PLAYER: {
        if (!s->isHost) return 0;
        uint32_t id = static_cast<NetPlayerMessage*>(message)->playerId;
        EnterCriticalSection(&g_NetLock);
        short slot;
        char name[NET_PLAYER_NAME_SIZE] = {};
        // The name has to be read before the rebuild removes the player.
        s->GetPlayerName(id, name);
        s->RefreshPlayers(SESSION_CHANGE_LEFT, id, &slot);
        s->ChangeSession(SESSION_CHANGE_LEFT, id, name);
        if (s->playerCount > 1) s->BroadcastPlayerTable(SESSION_CHANGE_LEFT, id);
        LeaveCriticalSection(&g_NetLock);
        return 0;
    }
    case NET_MSG_HOST_MIGRATE: {
        // Not followed: the table and the host id stay until the next table.
        uint32_t id = static_cast<NetPlayerMessage*>(message)->playerId;
        EnterCriticalSection(&g_NetLock);
        short slot;
        char name[NET_PLAYER_NAME_SIZE] = {};
        s->GetPlayerName(id, name);
        s->FindPlayerSlot(id, &slot);
        s->ChangeSession(SESSION_CHANGE_HOST_MIGRATED, id, name);
        LeaveCriticalSection(&g_NetLock);
        return 0;
    }
    case NET_MSG_RECEIVE: {
        auto* m = static_cast<NetReceiveMessage*>(message);
        EnterCriticalSection(&g_NetLock);
        // Cuts the message to the size of receiveBuffer_. The next message overwrites that buffer,
        // so a receiver copies whatever it wants to keep.
        uint32_t size = std::min<uint32_t>(m->size, SESSION_MESSAGE_MAX);
        memcpy(s->receiveBuffer_, m->data, size);
        // An empty message has no first byte to look at, so it is sorted out first. A first byte
        // of 0 marks a system message; other values go to the game.
        if (size == 0) {
            DebugLog("空のメッセージ (%08x から) を破棄しました.\n", m->senderId);
        } else if (s->receiveBuffer_[0] != 0) {
            if (s->receiver.gameMessage) s->receiver.gameMessage(s->receiver.context, m->senderId, s->receiveBuffer_, size);
        } else {
            s->ApplySystemMessage(m->senderId, s->receiveBuffer_, size);
        }
        LeaveCriticalSection(&g_NetLock);
        return 0;
    }
    case NET_MSG_TERMINATE_SESSION:
        EnterCriticalSection(&g_NetLock);
        // This only reports the end; closing the session is left to the receiver or to Join's
        // wait.
        s->ChangeSession(SESSION_CHANGE_TERMINATED, 0, nullptr);
        LeaveCriticalSection(&g_NetLock);
        return 0;
    default: return 0;
    }
}

void RunNetSessionStep() { g_NetSession.ProcessEvents(); }
