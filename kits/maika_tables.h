// maika's motions: one part that never moves, so every motion holds the identity pose and serves as
// a timer for the weapon actions on the arm channel.
#pragma once

#include "kits/kit_table.h"

// The pose of the one part in all fifty motions.
extern const KitQuat kMaikaRootPose;
// Duration per motion: the main weapon's lead-in and recovery (5, 6), the missiles' (8, 9), the
// options' (11, 12) and the two hit reactions (35, 37); every other motion lasts a frame.
extern const short kMaikaDurations[50];
