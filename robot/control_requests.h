// Small rules the ground controls share: writing the frame's action requests and telling a
// network battle.
#pragma once

#include "game/game_state.h"
#include "robot/net_interp.h"

// All four channels, or the torso and both arms, request the action.
inline void SetAllRequests(short actions[4], short action) {
    for (int c = 0; c < 4; ++c) actions[c] = action;
}
inline void SetUpperRequests(short actions[4], short action) {
    for (int c = 0; c < 3; ++c) actions[c] = action;
}

// A network battle with another machine in the session: events are sent to the peers.
inline bool InNetworkBattle() { return g_GameState.gameMode == GAME_MODE_NETWORK && g_NetPlayState.playerCount > 1; }
