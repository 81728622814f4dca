/*
 * Defines the front end's shared state with its starting values.
 */
#include "net/net_front_state.h"

short g_NetSceneState = NET_STATE_INIT;
uint8_t g_ConnectionType = 0;
short g_MaxPlayers = 6;
short g_ForeignPlayersMode = 0;
uint8_t g_UseLobby = 0;
char g_HostAddress[HOST_ADDRESS_SIZE];
char g_HostComment[HOST_COMMENT_SIZE];
short g_ChoiceCursor = 0;
SceneFn g_NetDispatcher = nullptr;

// The scene that consumes the flag clears it.
void RequestNetSceneInit() { g_NetSceneInit = 1; }
