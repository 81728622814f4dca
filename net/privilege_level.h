// The privilege level a machine derives from its own identity at start-up and announces to the
// others in its PlayerInfo; nothing else in the game reads it.
#pragma once

#include <cstddef>
#include <cstdint>

// A machine address given a level: its two 24-bit halves, with a second low half that matches too
// (-1 for none).
struct PrivilegedMachine {
    long high;
    long low;
    long otherLow;
    uint8_t level;
};

// The level of an identity by the list: 0 unless the identity is 12 hexadecimal digits whose halves
// match an entry.
uint8_t PrivilegeLevelOf(const char* identity, const PrivilegedMachine* list, size_t count);
// Sets GameState::privilegeLevel from GameState::machineIdentity by the game's own list, which names
// no machine: every machine has level 0.
void DeterminePrivilegeLevel();
