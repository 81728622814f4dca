// The lobby and score client: a host registers its session on the lobby server and keeps its entry
// current, a joining player fetches the list of open hosts, and the host reports each network
// battle's scores. Registering and fetching run on the main thread while the front end shows its
// waiting window; entry updates and score reports run on worker threads that the scenes never wait
// for, and that leaving network play or shutting down stops and joins.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "net/lobby_protocol.h"
#include "platform/os/os_types.h"

#define LOBBY_URL_SIZE 2048
#define SCORE_URL_SIZE 4096
#define LOBBY_UPDATE_INTERVAL_MS 60000
#define LOBBY_REQUEST_TIMEOUT_MS 30000
#define SCORE_UPLOAD_TIMEOUT_MS 60000
// Score reports waiting behind a slow upload; more are dropped with a log line.
#define SCORE_QUEUE_LIMIT 8

// Lifetime: program.
extern char g_LobbyUrl[LOBBY_URL_SIZE];  // the last lobby request
extern char g_ScoreUrl[SCORE_URL_SIZE];  // the last score report
// The host list of the last fetch (records 0-63) and the number of hosts in it.
extern short g_LobbyHostCount;
extern char g_LobbyHostLines[LOBBY_HOST_LINE_COUNT][LOBBY_HOST_LINE_SIZE];
// The entry-update worker: its done flag, and when the last update started (timeGetTime).
extern std::thread g_LobbyThread;
extern std::atomic<uint8_t> g_LobbyDone;
extern DWORD g_LobbyLastRequest;
// The score worker, which sends the queued reports one after the other.
extern std::thread g_ScoreThread;
extern std::atomic<uint8_t> g_ScoreDone;
// The transfers' time-outs; tests shorten them.
extern unsigned g_LobbyTimeoutMs;
extern unsigned g_ScoreTimeoutMs;

// The lobby's "host[:port]": the -lobby option when it is given and valid, else [LOBBY] HOST.
std::string LobbyServerAddress();

// One lobby request (the kind follows the "?"): the entry worker's routine, called directly for the
// registration and the list. A registration succeeds on a status 200 reply without "ERROR" or
// number lines; a list fills g_LobbyHostLines and g_LobbyHostCount; an update succeeds on any
// status 200 reply. Sets g_LobbyDone at the end.
bool LobbyRequestThread(const char* url);
// An update on the entry worker, unless one started less than a minute ago or is still running.
void StartLobbyRequest(const char* url);
// Raise the worker's abort flag and join it (a transfer in progress ends within a short wait); the
// entry worker's minute starts again with the next session.
void CloseLobbyThread();
void CloseScoreThread();
// Queues a score report for the score worker, starting it when it is not running.
void StartScoreUpload(const char* url);
// One score report; true on a status 200 reply.
bool ScoreUploadThread(const char* url);

// Request 1 for the session being hosted, run at once: true when the lobby took it (the caller
// then marks GameState::lobbyRegistered).
bool RegisterOnLobby();
// Request 2, run at once: true when the list arrived (g_LobbyHostCount may be 0).
bool FetchLobbyHosts();
// Request 3 for the current session on the entry worker, at most once a minute; nothing while a
// replay plays or when the host did not choose the lobby. The callers (the battle every 200
// frames, the join-wait, room, intro and result scenes every frame) call it only on the hosting
// machine of a session registered on the lobby.
void UpdateLobbyEntry();
// The score report of the battle that just ended (every player in the table whose robot is in
// play) on the score worker; nothing while a replay plays, without the lobby, or with no record.
void UploadScores();
