// The mouse control of the all-shira rule (battle rule 3): the click timer that tells a single
// click from a double one, and the mouse look's reference point and divisors. One set for the
// program, used by whichever robot the player at this machine drives.
#pragma once

#include <cstdint>

#include "platform/os/os_types.h"

// Lifetime: program (game/globals.cpp).
// Frames since the left button opened a click window; 9 and above: no window open.
extern short g_SimpleWarsClickTimer;
// The left button was let go inside the open window.
extern uint8_t g_SimpleWarsClickReleased;
// Bit 0: the reference point and the divisors below are set (once per program run).
extern uint8_t g_SimpleWarsMouseInit;
extern POINT g_SimpleWarsMouseCentre;
extern float g_SimpleWarsYawDivisor;
extern float g_SimpleWarsPitchDivisor;
// The cursor as this frame read it.
extern POINT g_SimpleWarsCursor;

// Puts the globals above back to their program-start values (tests).
void ResetSimpleWarsControls();
