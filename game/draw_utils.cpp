#include "game/draw_utils.h"

#include <cstring>

#include "engine/input.h"
#include "game/game_state.h"
#include "platform/os/charset.h"

namespace {

const int kEnterKey = 28;
const int kKeypadEnterKey = 156;
const int kFirstActionControl = 4;  // ATTACK1; the controls before it are the four directions

// The text's length after cutting it to at most maxBytes on a character boundary.
size_t CutText(char* text, size_t maxBytes) {
    size_t n = Cp932CutLength(text, maxBytes);
    text[n] = 0;
    return n;
}

}  // namespace

int AnyActionKeyPressed() {
    if (KeyState(kEnterKey) == BUTTON_PRESSED || KeyState(kKeypadEnterKey) == BUTTON_PRESSED) return 1;
    for (int i = kFirstActionControl; i < CONTROL_COUNT; ++i) {
        if (KeyState(g_GameState.keyboardKeys[i]) == BUTTON_PRESSED) return 1;
        if (JoystickState(0, g_GameState.joystickKeys[i]) == BUTTON_PRESSED) return 1;
    }
    return 0;
}

void RightJustify(char* text, short width) {
    if (width < 1) return;
    size_t field = (size_t)width - 1;
    size_t len = CutText(text, field);
    memmove(text + (field - len), text, len + 1);
    memset(text, ' ', field - len);
}

void CenterInField(char* text, short width) {
    if (width < 1) return;
    size_t field = (size_t)width - 1;
    size_t len = CutText(text, field);
    size_t lead = (field + 1 - len) / 2;  // (width - length) / 2, never negative once cut
    memmove(text + lead, text, len);
    memset(text, ' ', lead);
    memset(text + lead + len, ' ', field - lead - len);
    text[field] = 0;
}

void CycleSlotKind(short slot, short step) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return;
    short& kind = g_PlayerSlots[slot].kind;
    switch (g_GameState.battleRule) {
        case 0:
        case 1:
            if (step == 1)
                kind = kind + 1 > ROBOT_KIND_RANDOM ? 0 : kind + 1;
            else if (step == -1)
                kind = kind - 1 < 0 ? ROBOT_KIND_RANDOM : kind - 1;
            break;
        case 2:  // melee: kinds 0-9 only
            if (step == 1)
                kind = kind + 1 >= 10 ? 0 : kind + 1;
            else if (step == -1)
                kind = kind - 1 < 0 ? 9 : kind - 1;
            else if (kind >= 10)
                kind = 0;
            break;
        case 3:
            kind = 11;
            break;
        default:
            break;
    }
}
