// The mouse look that the colour menu's preview and the all-shira rule share: the cursor's
// reference point and turn divisors taken from the client area, and the cursor put back into the
// middle of the window before it can reach an edge.
#pragma once

#include "platform/os/os_types.h"

// The middle of the client area, and the divisors that turn a cursor move across the whole width
// into 60 degrees (in radians) and across the whole height into 90 degrees.
void StartMouseLook(POINT* centre, float* yawDivisor, float* pitchDivisor);

// A cursor left of a quarter or right of three quarters of the client width goes back to the middle
// column (SetMousePos), likewise for the height; returns where the cursor is after it.
POINT RecentreMouseCursor(POINT cursor);
