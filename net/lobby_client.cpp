/*
 * Sends the game's requests to the lobby and score servers as HTTP GETs and reads the replies.
 * Registering and fetching the list block the caller, while entry updates and score reports run on
 * g_LobbyThread and g_ScoreThread. Both ways build a URL from the session's state, pass it through
 * Transfer and judge the reply with Answered. Workers raise a done flag at their end, and the
 * Close functions raise an abort flag before they join. The thread objects have no lock, so the
 * Start and Close functions must not run at the same time as each other.
 */
#include "net/lobby_client.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "net/net_front_state.h"
#include "platform/http/http_get.h"
#include "platform/os/clock.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/robot.h"

char g_LobbyUrl[LOBBY_URL_SIZE];
char g_ScoreUrl[SCORE_URL_SIZE];
short g_LobbyHostCount = 0;
char g_LobbyHostLines[LOBBY_HOST_LINE_COUNT][LOBBY_HOST_LINE_SIZE];
std::thread g_LobbyThread;
std::atomic<uint8_t> g_LobbyDone{0};
// The timeGetTime value of the last update started; it counts only while s_lobbyUpdated is set.
DWORD g_LobbyLastRequest = 0;
std::thread g_ScoreThread;
std::atomic<uint8_t> g_ScoreDone{0};
unsigned g_LobbyTimeoutMs = LOBBY_REQUEST_TIMEOUT_MS;
unsigned g_ScoreTimeoutMs = SCORE_UPLOAD_TIMEOUT_MS;

namespace {

// Far more than a list of 64 records needs; a longer reply is cut there.
const size_t kReplyLimit = 65536;

// One flag for each server, so that closing one worker leaves the other's transfer running.
std::atomic<bool> s_lobbyAbort{false};
std::atomic<bool> s_scoreAbort{false};
// No update has started yet: the first one is not held back by the minute.
bool s_lobbyUpdated = false;

std::mutex s_scoreMutex;
std::deque<std::string> s_scoreQueue;  // reports not yet sent
bool s_scoreRunning = false;           // the worker runs and will take the queue's next report

// The thread objects are joined when the program ends, however it ends: a joinable thread at
// exit would end it with terminate.
struct JoinAtExit {
    // s_joinAtExit is defined after the threads, the mutex and the queue, so it is destroyed
    // before them and the Close functions can still use them.
    ~JoinAtExit() {
        CloseLobbyThread();
        CloseScoreThread();
    }
} s_joinAtExit;

void CopyUrl(const std::string& url, char* out, size_t size) { snprintf(out, size, "%s", url.c_str()); }

// A text of a fixed field that may lack its terminator.
std::string FieldText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

LobbyEntryFields SessionEntryFields() {
    LobbyEntryFields f;
    f.languageId = g_GameState.languageId;
    f.connectionType = g_ConnectionType;
    f.foreignMode = g_ForeignPlayersMode;
    f.maxPlayers = g_MaxPlayers;
    f.playerName = FieldText(g_PlayerName, sizeof g_PlayerName);
    f.comment = FieldText(g_HostComment, sizeof g_HostComment);
    const NetPlayState& session = g_NetPlayState;
    int n = 0;
    // The local player is left out and slots past the player count get the empty name. With local
    // slot 1 and 3 players, the names of slots 0 and 2 come first, then empty names up to
    // LOBBY_OTHER_NAME_COUNT.
    for (short slot = 0; slot < PLAYER_SLOT_COUNT && n < LOBBY_OTHER_NAME_COUNT; ++slot) {
        if (slot == session.localSlot) continue;
        f.otherNames[n++] = slot < (short)session.playerCount
                                ? FieldText(session.playerNames[slot], sizeof session.playerNames[slot])
                                : LOBBY_EMPTY_NAME;
    }
    return f;
}

HttpGetResult Transfer(const char* url, unsigned timeoutMs, const std::atomic<bool>* abort) {
    HttpGetOptions options;
    options.timeoutMs = timeoutMs;
    options.maxBodyBytes = kReplyLimit;
    options.abort = abort;
    return HttpGet(url, options);
}

// A reply the lobby really gave: the transfer ended and the status is 200.
bool Answered(const HttpGetResult& r, const char* what) {
    // An abort comes from the program's own Close functions, so it is not logged as a failure.
    if (r.outcome == HttpGetOutcome::ABORTED) return false;
    if (r.outcome != HttpGetOutcome::ANSWERED) {
        DebugLog("%sに接続できません (%s).\n", what, r.error.c_str());
        return false;
    }
    if (r.status != 200) {
        DebugLog("%sの応答が異常です (状態 %ld).\n", what, r.status);
        return false;
    }
    return true;
}

bool RunLobbyRequest(const char* url) {
    const char* query = strchr(url, '?');
    // The request's kind is the first character after the question mark; a URL without a query
    // gives 0 and is refused below.
    const char kind = query ? query[1] : 0;
    if (kind != LOBBY_REGISTER && kind != LOBBY_LIST && kind != LOBBY_UPDATE) {
        DebugLog("ロビーサーバーへの要求の種類が違います.\n");
        return false;
    }
    // Cleared before the transfer, so that a failed fetch leaves an empty list instead of the
    // previous one.
    if (kind == LOBBY_LIST) g_LobbyHostCount = 0;
    HttpGetResult reply = Transfer(url, g_LobbyTimeoutMs, &s_lobbyAbort);
    if (!Answered(reply, "ロビーサーバー")) return false;
    if (kind == LOBBY_UPDATE) return true;
    if (kind == LOBBY_REGISTER) {
        if (ReadRegisterReply(reply.body, reply.bodyCut)) return true;
        DebugLog("ロビーサーバーが登録を断りました.\n");
        return false;
    }
    // Static, so the list stays off the stack; two list requests must therefore not run at once.
    static LobbyHostList list;
    if (!ReadHostListReply(reply.body, reply.bodyCut, &list)) {
        DebugLog("ロビーサーバーのホスト一覧を読めません.\n");
        return false;
    }
    // The lines shown are replaced only after the whole reply has been read.
    memcpy(g_LobbyHostLines, list.lines, sizeof g_LobbyHostLines);
    g_LobbyHostCount = list.count;
    return true;
}

void SendQueuedScores() {
    for (;;) {
        std::string url;
        {
            std::lock_guard<std::mutex> lock(s_scoreMutex);
            if (s_scoreQueue.empty() || s_scoreAbort) {
                // Cleared under the same lock that found the queue empty. StartScoreUpload
                // therefore either adds its report while this worker will still look, or sees
                // false and starts a new worker; no report is left between the two.
                s_scoreRunning = false;
                break;
            }
            url = std::move(s_scoreQueue.front());
            s_scoreQueue.pop_front();
        }
        // The transfer runs outside the lock, so reports can be queued meanwhile. The result is
        // not used: a failed report is logged and not sent again.
        ScoreUploadThread(url.c_str());
    }
    g_ScoreDone = 1;
}

}  // namespace

std::string LobbyServerAddress() {
    // The command line goes before the saved address, and that before the default. A bad option is
    // logged and then passed over.
    if (const char* option = OptionArgument("-lobby")) {
        if (IsValidLobbyAddress(option)) return option;
        DebugLog("-lobby %s はロビーサーバーのアドレスではありません.\n", option);
    }
    return g_LobbyAddress[0] ? g_LobbyAddress : LOBBY_DEFAULT_ADDRESS;
}

bool LobbyRequestThread(const char* url) {
    const bool ok = RunLobbyRequest(url);
    // Set on failure too, so the flag says that the request is over, not that it worked.
    g_LobbyDone = 1;
    return ok;
}

void StartLobbyRequest(const char* url) {
    // Collects a finished worker. The flag may also come from a blocking request, which has no
    // thread, hence the joinable test.
    if (g_LobbyDone) {
        if (g_LobbyThread.joinable()) g_LobbyThread.join();
        g_LobbyDone = 0;
    }
    const DWORD now = timeGetTime();
    // The unsigned difference stays right when the clock wraps: from 0xffffff00 to 0x00000100 it
    // is 0x200, 512 ms.
    if (s_lobbyUpdated && now - g_LobbyLastRequest < LOBBY_UPDATE_INTERVAL_MS) return;
    // One update at a time: one that outlived the minute is left to its time-out.
    if (g_LobbyThread.joinable()) return;
    // The thread takes its own copy of the text, because UpdateLobbyEntry rewrites g_LobbyUrl on
    // each call, even while a request runs.
    g_LobbyThread = std::thread([copy = std::string(url)] { LobbyRequestThread(copy.c_str()); });
    g_LobbyLastRequest = now;
    s_lobbyUpdated = true;
}

void CloseLobbyThread() {
    // Raised before the join so that the wait need not last the whole time-out, and lowered after
    // it, or the next request would be aborted as well.
    s_lobbyAbort = true;
    if (g_LobbyThread.joinable()) g_LobbyThread.join();
    s_lobbyAbort = false;
    g_LobbyDone = 0;
    // The next session's first update goes at once.
    s_lobbyUpdated = false;
}

void CloseScoreThread() {
    // Cuts the running transfer and also stops the worker from taking another report; what is
    // still queued is counted and dropped below.
    s_scoreAbort = true;
    if (g_ScoreThread.joinable()) g_ScoreThread.join();
    {
        std::lock_guard<std::mutex> lock(s_scoreMutex);
        if (!s_scoreQueue.empty()) DebugLog("送っていないスコア %d 件を捨てました.\n", (int)s_scoreQueue.size());
        s_scoreQueue.clear();
        s_scoreRunning = false;
    }
    s_scoreAbort = false;
    g_ScoreDone = 0;
}

void StartScoreUpload(const char* url) {
    {
        std::lock_guard<std::mutex> lock(s_scoreMutex);
        // The limit counts waiting reports only: the one being sent has already left the queue.
        if (s_scoreQueue.size() >= SCORE_QUEUE_LIMIT) {
            DebugLog("スコアの送信が詰まっています: このスコアは送りません.\n");
            return;
        }
        s_scoreQueue.emplace_back(url);
        if (s_scoreRunning) return;
        s_scoreRunning = true;
    }
    // The previous worker has emptied the queue and is ending, or has ended.
    if (g_ScoreThread.joinable()) g_ScoreThread.join();
    // Reset only after the join, since the old worker sets the flag as its last step and could
    // otherwise mark the new one as done.
    g_ScoreDone = 0;
    g_ScoreThread = std::thread(SendQueuedScores);
}

bool ScoreUploadThread(const char* url) {
    return Answered(Transfer(url, g_ScoreTimeoutMs, &s_scoreAbort), "スコアサーバー");
}

bool RegisterOnLobby() {
    // The URL is built afresh from the present settings, and the call returns only after the
    // reply, a failure or the time-out.
    CopyUrl(BuildRegisterRequest(LobbyUrlFor(LobbyServerAddress()), SessionEntryFields()), g_LobbyUrl,
            sizeof g_LobbyUrl);
    return LobbyRequestThread(g_LobbyUrl);
}

bool FetchLobbyHosts() {
    CopyUrl(BuildListRequest(LobbyUrlFor(LobbyServerAddress())), g_LobbyUrl, sizeof g_LobbyUrl);
    return LobbyRequestThread(g_LobbyUrl);
}

void UpdateLobbyEntry() {
    // A replay has no entry of its own to keep up, and a session without the lobby has none at
    // all.
    if (g_GameState.replayPlaying || !g_UseLobby) return;
    CopyUrl(BuildUpdateRequest(LobbyUrlFor(LobbyServerAddress()), SessionEntryFields()), g_LobbyUrl,
            sizeof g_LobbyUrl);
    StartLobbyRequest(g_LobbyUrl);
}

void UploadScores() {
    if (g_GameState.replayPlaying || !g_UseLobby) return;
    const NetPlayState& session = g_NetPlayState;
    std::vector<LobbyScoreRecord> records;
    for (short slot = 0; slot < PLAYER_SLOT_COUNT && slot < (short)session.playerCount; ++slot) {
        const Robot& robot = g_Robots[slot];
        // Robots in other states took no part that is reported, so their slots give no record.
        if (robot.state != ROBOT_STATE_ACTIVE && robot.state != ROBOT_STATE_DESTROYED) continue;
        LobbyScoreRecord r;
        r.identity = FieldText(g_GameState.playerIdentity[slot], sizeof g_GameState.playerIdentity[slot]);
        r.name = FieldText(session.playerNames[slot], sizeof session.playerNames[slot]);
        r.kind = robot.kind;
        // This tells of the team, not the robot: a destroyed robot whose team's potential is 0 or
        // more is still reported as 1. The team test also guards the index.
        r.alive = (robot.team == 0 || robot.team == 1) && g_TeamPotential[robot.team] >= 0 ? 1 : 0;
        r.kills = (int)g_BattleStats[slot].kills;
        r.deaths = (int)g_BattleStats[slot].deaths;
        r.sameTeamKills = (int)g_BattleStats[slot].sameTeamKills;
        records.push_back(r);
    }
    if (records.empty()) return;
    const std::string url = BuildScoreRequest(ScoreUrlFor(LobbyServerAddress()), records);
    // Equal length is refused too, as the terminator needs a byte. CopyUrl would otherwise cut the
    // URL and a partial report would be sent.
    if (url.size() >= sizeof g_ScoreUrl) {
        DebugLog("スコアの URL が長すぎます.\n");
        return;
    }
    CopyUrl(url, g_ScoreUrl, sizeof g_ScoreUrl);
    StartScoreUpload(g_ScoreUrl);
}
