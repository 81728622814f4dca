#include "net/lobby_hooks.h"

#include "game/game_state.h"
#include "robot/net_interp.h"

// The lobby client takes these over; until it is in the game no session is ever registered on the
// lobby, so the callers never reach them with anything to do.
void RefreshLobbyEntry() {}
void ReportBattleScores() {}
void CloseLobbyWork() {}

bool HostsOnLobby() { return g_GameState.lobbyRegistered && g_NetPlayState.isHost; }
