/*
 * Swaps a robot kind that IsKindAvailable refuses for one it accepts, whether the kind was given,
 * stepped to or drawn at random.
 */
#include "frontend/single_kinds.h"

#include "game/draw_utils.h"
#include "game/game_state.h"
#include "kits/kind_table.h"
#include "platform/os/game_rand.h"
#include "robot/robot.h"

namespace {

short FirstBuiltKind(short below) {
    for (short k = 0; k < below; ++k)
        if (IsKindAvailable(k)) return k;
    return -1;
}

}  // namespace

short BuiltKindFor(short kind, short rule) {
    const short range = rule == 2 ? 10 : ROBOT_KIND_COUNT;
    if (kind == ROBOT_KIND_RANDOM && rule != 2 && rule != 3) return kind;
    if (kind >= 0 && kind < range && IsKindAvailable(kind)) return kind;
    // A kind outside the range starts at -1, so the search begins at 0: kind 12 in rule 2 tries 0
    // to 9 in order.
    const short start = kind >= 0 && kind < range ? kind : -1;
    for (short n = 1; n <= range; ++n) {
        short k = (short)((start + n) % range);
        if (IsKindAvailable(k)) return k;
    }
    short any = FirstBuiltKind(ROBOT_KIND_COUNT);
    // When no kind is available the given one comes back unchanged, so a caller cannot take the
    // result as proof of a kit.
    return any >= 0 ? any : kind;
}

void StepSlotKindBuilt(short slot, short step) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return;
    CycleSlotKind(slot, step, IsKindAvailable);
    g_PlayerSlots[slot].kind = BuiltKindFor(g_PlayerSlots[slot].kind, g_GameState.battleRule);
}

short DrawRandomBuiltKind() {
    // With no kind 0-9 in the game the draw could never end: take whatever can be set up.
    if (FirstBuiltKind(10) < 0) return BuiltKindFor(0, 0);
    short kind;
    do kind = (short)(GameRand() % ROBOT_KIND_COUNT);
    while (kind >= 10 || !IsKindAvailable(kind));
    return kind;
}
