// The options sub-screen where the player picks the three colours their own robot wears, on a live
// preview robot of a chosen kind (slot 0's record, which no battle uses meanwhile) doing a chosen
// action.
#pragma once

#include <cstdint>

#include "game/game_state.h"
#include "platform/render/render_types.h"

constexpr short COLOUR_ROW_COUNT = 11;
constexpr short PREVIEW_ACTION_COUNT = 15;

// Lifetime: program for the kind, the form and the actions (kept between visits); scene otherwise.
extern short g_ColourPreviewKind;
extern short g_ColourPreviewTartaMode2;
extern short g_ColourPreviewActions[4];
extern short g_ColourRepeatDelay;
extern uint8_t g_ColourWorkingOn;
extern uint8_t g_ColourWorkingColours[COLOUR_COUNT][3];
extern D3DCOLORVALUE g_ColourPreviewMaterials[3];

void KindColourScene();

// The kind (and tarta's form) the kind row steps to: +1 right, -1 left, over the thirteen kinds.
void StepPreviewKind(short* kind, short* tartaMode2, int step);
