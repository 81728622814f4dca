// Who drives each robot of the battle: the player at this machine, the computer, the replay being
// played, or a player on another machine. The battle setup decides it at its end, by the slots,
// the game mode and the session; the battle frame asks only this table.
#pragma once

#include <cstdint>

#include "game/game_state.h"

enum SlotDriver : short {
    SLOT_DRIVER_NONE = 0,      // empty slot
    SLOT_DRIVER_LOCAL = 1,     // this machine's keyboard, mouse or controller
    SLOT_DRIVER_COMPUTER = 2,  // the computer player, run here
    SLOT_DRIVER_REPLAY = 3,    // the recorded words of the replay being played
    SLOT_DRIVER_REMOTE = 4,    // another machine; the peers' reports move it here
};

// Lifetime: battle.
extern SlotDriver g_SlotDrivers[PLAYER_SLOT_COUNT];

// The drivers by the battle frame's rules: the local slot, and computer slots outside network play
// or on the host, run here (from the replay while one plays); other filled slots are remote.
void AssignSlotDrivers();
// The robot of the slot gets its input word and its controller on this machine.
bool RunsHere(short slot);
