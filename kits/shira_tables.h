// shira's motions: three rigid parts that the controller aims, never keyframed, so every motion holds
// the identity pose and serves as a timer for the weapon actions, the landing and the reactions.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

// Duration per motion: 8 frames unless the weapon, landing or reaction timers say otherwise.
extern const short kShiraDurations[50];

// Under the rule where every robot is a shira the bursts and the missiles' lead-in are quicker.
struct ShiraDuration {
    short motion;
    short frames;
};
#define SHIRA_RULE3_DURATIONS 4
extern const ShiraDuration kShiraRule3Durations[SHIRA_RULE3_DURATIONS];

// The hull sinks while landing (7, 38) and lying (39).
#define SHIRA_ROOT_POSITIONS 3
extern const KitRootPosition kShiraRootPositions[SHIRA_ROOT_POSITIONS];
