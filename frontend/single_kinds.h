// Robot kinds as the single-play menus may choose them while some kinds have no kit yet: every path
// that would pick a kind without one (the kind cells, the default slots, the random draw, the rule
// clamps) gets a kind that is in the game instead.
#pragma once

// The kind itself when its kit is in the game (or it is the random choice, in rules 0 and 1);
// otherwise the next kind with a kit after it within the rule's range (0-9 in rule 2, 0-12
// otherwise), wrapping round; the first kind with a kit anywhere when that range holds none.
short BuiltKindFor(short kind, short rule);

// CycleSlotKind over the kinds with a kit: steps the slot's kind by the rule and lands on one that
// can be set up.
void StepSlotKindBuilt(short slot, short step);

// The random choice resolved: kinds 0-9 with a kit, drawn from GameRand as the setup draws them
// (rand() % 13 again while the draw falls outside the choice).
short DrawRandomBuiltKind();
