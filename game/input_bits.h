// The input word: once per battle frame every robot this machine runs gets one 32-bit word that says
// which of its twelve controls are on. ReadLocalInput makes the local player's word.
#pragma once

#include <cstdint>

#include "engine/input.h"

typedef uint32_t InputBits;

enum : InputBits {
    INPUT_RECORD_KIND = 0xF,  // replay record kind in recorded words; 0 from the live sources
    INPUT_UP = 0x10,
    INPUT_DOWN = 0x20,
    INPUT_LEFT = 0x40,
    INPUT_RIGHT = 0x80,
    INPUT_ATTACK1 = 0x100,
    INPUT_ATTACK2 = 0x200,
    INPUT_GUARD = 0x400,
    INPUT_BOOST = 0x800,
    INPUT_LOCK = 0x1000,
    INPUT_LOCK_VARIANTS = 0x6000,  // never produced; any bit of INPUT_LOCK_ANY counts as the lock control
    INPUT_LOCK_ANY = 0x7000,
    INPUT_SUPPORT = 0x8000,
    INPUT_CALLSUPP = 0x10000,
    INPUT_CALLSPEAR = 0x20000,
    INPUT_RECORD_SUB_KIND = 0x1C0000,  // replay record sub-kind in recorded words
};

// Indices of the twelve controls in GameState::keyboardKeys and GameState::joystickKeys.
enum Control {
    CONTROL_UP,
    CONTROL_DOWN,
    CONTROL_LEFT,
    CONTROL_RIGHT,
    CONTROL_ATTACK1,
    CONTROL_ATTACK2,
    CONTROL_GUARD,
    CONTROL_BOOST,
    CONTROL_LOCK,
    CONTROL_SUPPORT,
    CONTROL_CALLSUPP,
    CONTROL_CALLSPEAR,
};

// Down: the control's keyboard key or its item on controller 0 is down; pressed: either went down
// in this frame.
bool ControlDown(int control);
bool ControlPressed(int control);
// A key's or a button's state is down: it went down in this frame or is held.
bool ButtonDown(ButtonState state);

// Lifetime: battle.
// The battle chat box is open: the local robot gets no input while the player types.
extern uint8_t g_ChatOpen;

// Which attack controls act while held instead of once per press, by the local robot's kind and the
// motion of its torso channel (a masa in motion 6 keeps ATTACK1, a giga in motion 29 ATTACK2).
struct HeldAttacks {
    bool attack1;
    bool attack2;
};
HeldAttacks HeldAttacksFor(short kind, short torsoMotion);

// The local player's word for this frame. canFly, inFlight and guardToggle describe the local robot;
// held comes from HeldAttacksFor of that robot.
void ReadLocalInput(InputBits* out, bool canFly, bool inFlight, bool guardToggle, HeldAttacks held = {});

// True when a change of a robot's four channel actions need not be sent to the peers, whose copies
// end these actions by themselves.
bool ActionChangeIsSilent(const short previous[4], const short current[4]);
