// The network front end: one dispatcher scene driven by a state number. A state either does its
// work in one frame or installs the scene that shows it, which sets the next state and installs the
// dispatcher again. The session's changes and the match ends install it too, between frames.
#pragma once

#include <cstdint>

#include "net/net_front_state.h"
#include "net/session_messages.h"

enum NoticeCode : short {
    NOTICE_NONE = -1,
    NOTICE_LOBBY_FAILED = 0,
    NOTICE_CREATE_FAILED = 1,
    NOTICE_HOST_FAILED = 2,
    NOTICE_JOIN_FAILED = 3,
    NOTICE_SESSION_ENDED = 4,
    NOTICE_JOINED_ROOM = 5,
    NOTICE_JOINED = 6,
    NOTICE_LEFT_ROOM = 7,
    NOTICE_LEFT = 8,
    NOTICE_COUNT = 9,
};

// How a notice shows and where it leads.
struct NoticeEntry {
    short title;      // GUID_MESSAGE number
    short text;       // GUID_MESSAGE number; a "%s" in it takes g_NoticeText
    bool closesItself;
    short nextState;  // NetSceneState
};

// A notice that closes by itself stays this long, and then one second more.
#define NOTICE_AUTO_CLOSE_MS 2000
#define NOTICE_LINGER_MS 1000

// Lifetime: program.
extern short g_NoticeCode;
extern char g_NoticeText[NET_PLAYER_NAME_SIZE];
extern uint32_t g_NoticeShownAt;
extern uint8_t g_NoticeAutoClose;

// The notice's entry; null for NOTICE_NONE or a code out of range.
const NoticeEntry* NoticeFor(short code);

// The dispatcher scene: runs the state in g_NetSceneState.
void NetDispatchScene();
// Shows g_NoticeCode until a key, or by itself, and moves on to the notice's next state.
void NetNoticeScene();
// Installs the dispatcher in that state (under g_NetLock, from the session's events too).
void EnterNetState(short state);
// This machine hosts a session registered on the lobby: it keeps the lobby's entry fresh.
bool HostsOnLobby();
