/*
 * Finds a machine's privilege level by splitting its 12-digit hexadecimal identity into two
 * numbers and looking them up in a list.
 */
#include "net/privilege_level.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "game/game_state.h"

namespace {

const std::array<PrivilegedMachine, 0> kPrivilegedMachines{};

}  // namespace

uint8_t PrivilegeLevelOf(const char* identity, const PrivilegedMachine* list, size_t count) {
    if (strnlen(identity, 13) != 12) return 0;
    for (int i = 0; i < 12; ++i)
        if (!isxdigit((unsigned char)identity[i])) return 0;
    // The seventh byte stays 0 through both copies and ends the text for strtol.
    char half[7] = {};
    memcpy(half, identity, 6);
    const long high = strtol(half, nullptr, 16);
    memcpy(half, identity + 6, 6);
    const long low = strtol(half, nullptr, 16);
    // Six hexadecimal digits never give a negative number, so an otherLow of -1 matches nothing.
    for (size_t i = 0; i < count; ++i)
        if (list[i].high == high && (list[i].low == low || list[i].otherLow == low)) return list[i].level;
    return 0;
}

void DeterminePrivilegeLevel() {
    g_GameState.privilegeLevel =
        PrivilegeLevelOf(g_GameState.machineIdentity, kPrivilegedMachines.data(), kPrivilegedMachines.size());
}
