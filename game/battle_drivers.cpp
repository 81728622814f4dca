/*
 * Turns slot states, game mode, the host flag and the replay flag into a table that RunsHere
 * reads. The table is a snapshot: a slot whose state changes later keeps its driver until
 * AssignSlotDrivers runs again.
 */
#include "game/battle_drivers.h"

#include "game/game_state.h"
#include "robot/net_interp.h"

SlotDriver g_SlotDrivers[PLAYER_SLOT_COUNT];

void AssignSlotDrivers() {
    const bool network = g_GameState.gameMode == GAME_MODE_NETWORK;
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        const short state = g_PlayerSlots[s].state;
        SlotDriver d = SLOT_DRIVER_NONE;
        if (s == g_GameState.localSlot && state != SLOT_EMPTY)
            d = SLOT_DRIVER_LOCAL;
        else if (state == SLOT_COMPUTER && (!network || g_NetPlayState.isHost))
            d = SLOT_DRIVER_COMPUTER;
        else if (state != SLOT_EMPTY)
            d = SLOT_DRIVER_REMOTE;
        // Applied last, so a slot found remote stays remote in a playback and RunsHere stays false
        // for it.
        if (g_GameState.replayPlaying && (d == SLOT_DRIVER_LOCAL || d == SLOT_DRIVER_COMPUTER)) d = SLOT_DRIVER_REPLAY;
        g_SlotDrivers[s] = d;
    }
}

bool RunsHere(short slot) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return false;
    const SlotDriver d = g_SlotDrivers[slot];
    return d == SLOT_DRIVER_LOCAL || d == SLOT_DRIVER_COMPUTER || d == SLOT_DRIVER_REPLAY;
}
