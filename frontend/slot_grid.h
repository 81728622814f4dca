// The grid the single-play setup and the network match room share: six player panels in two
// columns (slots 0-2 at x 22, slots 3-5 at x 266, 70 pixels apart from the grid's top), the arena
// and rule boxes in the right column, and the cursor boxes over their fields. The caller has begun
// the frame and set the text style (16 pixels, light grey).
#pragma once

#include "platform/render/d3dx_math.h"

// What every decision on the grid ends with: one leader in each team (the first marked, or else
// its first used slot) and each used slot's kind made valid for the rule. Returns how many of the
// two teams have a used slot.
short SettleSlotTeams();

// The cursor's moves over the grid's columns (see DrawGridCursor): up and down wrap in the column;
// left and right cross between a kind column and its field column on the same slot, and from the
// settings to the kinds of the left column and back.
enum GridMove : short { GRID_UP, GRID_DOWN, GRID_LEFT, GRID_RIGHT };
void MoveGridCursor(short& column, short& row, GridMove move);

// The grid's top in the single-play setup; the match room's stands higher, above its chat.
#define SLOT_GRID_SETUP_TOP 100
#define SLOT_GRID_ROOM_TOP 43

int SlotPanelX(short slot);
int SlotPanelY(int top, short slot);

// One slot's panel: the emblem, the kind's picture when the slot is used, the name line, the team
// box and label of a used slot and the leader mark (grey outside the leader rule). watching, when
// given, stands where an unused slot's team would.
void DrawSlotPanel(short slot, int top, const char* name, const char* watching);
// The arena box (its name over an empty picture frame) and the rule box (its two lines).
void DrawMatchSettings(int top);
// A cursor box over a field of the grid: columns 0 and 2 the kind pictures of slots 0-2 and 3-5
// (row = slot in the column), 1 and 3 their player fields (row / 3 the slot, row % 3 the field),
// 4 the arena (row 0) and the rule (row 1).
void DrawGridCursor(int top, short column, short row, D3DCOLOR colour);
