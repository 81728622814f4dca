/*
 * Turns the state of the keyboard and controller 0 into the local robot's input word, and decides
 * which action changes can stay unsent. HeldAttacksFor first looks at the robot's kind and torso
 * motion; its result goes to ReadLocalInput, which tests each control as held or as newly pressed
 * and sets bits accordingly. An open chat box silences the whole word.
 */
#include "game/input_bits.h"

#include "engine/input.h"
#include "game/game_state.h"

uint8_t g_ChatOpen;

namespace {

const short kKindGiga = 4;
const short kKindMasa = 7;

}  // namespace

bool ButtonDown(ButtonState state) { return state == BUTTON_PRESSED || state == BUTTON_HELD; }

bool ControlDown(int control) {
    return ButtonDown(KeyState(g_GameState.keyboardKeys[control])) ||
           ButtonDown(JoystickState(0, g_GameState.joystickKeys[control]));
}

bool ControlPressed(int control) {
    return KeyState(g_GameState.keyboardKeys[control]) == BUTTON_PRESSED ||
           JoystickState(0, g_GameState.joystickKeys[control]) == BUTTON_PRESSED;
}

HeldAttacks HeldAttacksFor(short kind, short torsoMotion) {
    return {kind == kKindMasa && torsoMotion == 6, kind == kKindGiga && torsoMotion == 29};
}

// Builds the word in a local and stores it once at the end. The early store of 0 means the caller
// gets an empty word, not last frame's, when the chat box is open.
void ReadLocalInput(InputBits* out, bool canFly, bool inFlight, bool guardToggle, HeldAttacks held) {
    InputBits w = 0;
    *out = 0;
    if (g_ChatOpen) return;

    if (held.attack1 ? ControlDown(CONTROL_ATTACK1) : ControlPressed(CONTROL_ATTACK1)) w |= INPUT_ATTACK1;
    if (held.attack2 ? ControlDown(CONTROL_ATTACK2) : ControlPressed(CONTROL_ATTACK2)) w |= INPUT_ATTACK2;
    if (ControlDown(CONTROL_LEFT)) w |= INPUT_LEFT;
    if (ControlDown(CONTROL_RIGHT)) w |= INPUT_RIGHT;
    if (ControlDown(CONTROL_LOCK)) w = (w | INPUT_LOCK) & ~(InputBits)INPUT_LOCK_VARIANTS;
    if (ControlDown(CONTROL_BOOST)) w |= INPUT_BOOST;
    if (ControlPressed(CONTROL_CALLSUPP)) w |= INPUT_CALLSUPP;
    if (ControlPressed(CONTROL_CALLSPEAR)) w |= INPUT_CALLSPEAR;

    // In flight SUPPORT and GUARD both act while held; on the ground SUPPORT acts once per press.
    if (inFlight) {
        // Pitch: UP and DOWN are crossed unless KEY_REVERSE is set; YAW_REVERSE swaps GUARD and SUPPORT.
        bool straight = g_GameState.keyReverse != 0;
        if (ControlDown(CONTROL_UP)) w |= straight ? INPUT_UP : INPUT_DOWN;
        if (ControlDown(CONTROL_DOWN)) w |= straight ? INPUT_DOWN : INPUT_UP;
        bool swapped = g_GameState.yawReverse != 0;
        if (ControlDown(CONTROL_SUPPORT)) w |= swapped ? INPUT_GUARD : INPUT_SUPPORT;
        if (ControlDown(CONTROL_GUARD)) w |= swapped ? INPUT_SUPPORT : INPUT_GUARD;
    } else {
        if (ControlDown(CONTROL_UP)) w |= INPUT_UP;
        if (ControlDown(CONTROL_DOWN)) w |= INPUT_DOWN;
        if (ControlPressed(CONTROL_SUPPORT)) w |= INPUT_SUPPORT;
        // A robot that can fly guards only while the key is held, whatever guardToggle says.
        bool guardOnPress = !canFly && guardToggle;
        if (guardOnPress ? ControlPressed(CONTROL_GUARD) : ControlDown(CONTROL_GUARD)) w |= INPUT_GUARD;
    }
    *out = w;
}

bool ActionChangeIsSilent(const short previous[4], const short current[4]) {
    const short kMainWeapon = 4;
    // Only channel 1 changed, from the main weapon back to channel 0's action: {1,4,0,0} to
    // {1,1,0,0} is silent.
    if (previous[0] == current[0] && previous[2] == current[2] && previous[3] == current[3] &&
        previous[1] == kMainWeapon && current[1] == current[0])
        return true;
    // Here channel 0 alone decides: 8 to 0 is silent whatever the other channels do, while 7 to 0
    // is reported.
    if (current[0] == 0) {
        switch (previous[0]) {
            case 5:   // land
            case 6:   // sub weapon
            case 8:   // melee 1
            case 9:   // air attack
            case 10:  // melee 2
            case 11:  // knock back
            case 13:  // get up
                return true;
            default:
                break;
        }
    }
    return false;
}
