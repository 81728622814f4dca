// The options sub-screen that edits the nine quick messages, one row at a time in the text box.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// Lifetime: scene.
extern char g_QuickMessageWorkingCopy[QUICK_MESSAGE_COUNT][QUICK_MESSAGE_SIZE];
extern uint8_t g_QuickMessageEditing;

void QuickMessageScene();
