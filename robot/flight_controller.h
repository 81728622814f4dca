// The flight-form controller's free helpers.
#pragma once

// True when the arena lies between the two points (a hit no farther than the second one).
bool IsLineOfSightBlocked(float x1, float y1, float z1, float x2, float y2, float z2);
