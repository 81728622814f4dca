// The game's entry: start-up and shut-down around the engine's main loop.
#pragma once

#include "engine/app.h"  // WinMain, NullScene

void InitGame();
void ShutdownGame();
