// The network front end's state: the state number its dispatcher runs, the player's choices on the
// way to a session (connection kind, players, lobby, comment, host address) and the choice cursor.
// The front end's scenes, the lobby client and the host list share them.
#pragma once

#include <cstdint>

#include "engine/app.h"
#include "net/net_session.h"

enum NetSceneState : short {
    NET_STATE_INIT = 0,
    NET_STATE_ENTER_NAME = 1,
    NET_STATE_CHOOSE_CONNECTION = 2,
    NET_STATE_CHOOSE_ROLE = 3,
    NET_STATE_CHOOSE_MAX_PLAYERS = 4,
    NET_STATE_CHOOSE_FOREIGN = 5,
    NET_STATE_CHOOSE_LOBBY = 6,
    NET_STATE_CHOOSE_JOIN_METHOD = 7,
    NET_STATE_ENTER_COMMENT = 8,
    NET_STATE_REGISTER_LOBBY = 9,
    NET_STATE_HOST = 10,
    NET_STATE_FETCH_HOSTS = 11,
    NET_STATE_ENTER_ADDRESS = 12,
    NET_STATE_HOST_LIST = 13,
    NET_STATE_JOIN = 14,
    NET_STATE_WAIT_TABLE = 15,
    NET_STATE_JOIN_WAIT = 16,
    NET_STATE_BATTLE_INTRO = 17,
    NET_STATE_RESULT = 18,
    NET_STATE_LEAVE = 19,
    NET_STATE_NOTICE = 20,
};

#define HOST_ADDRESS_SIZE 16
#define HOST_COMMENT_SIZE 41

// Lifetime: scene (set by the front end's screens from network play's start to its end).
extern short g_NetSceneState;
extern uint8_t g_ConnectionType;  // ConnectionType, 0 before the player chose
extern short g_MaxPlayers;
extern short g_ForeignPlayersMode;  // 0 players of any language may join, 1 the same language only
extern uint8_t g_UseLobby;
extern char g_HostAddress[HOST_ADDRESS_SIZE];
extern char g_HostComment[HOST_COMMENT_SIZE];
extern short g_ChoiceCursor;

// The scene every network scene reinstalls once it has set the next state: the front end's
// dispatcher. Null until the front end fills it in.
extern SceneFn g_NetDispatcher;

// The next network scene initialises itself on its first call.
void RequestNetSceneInit();
