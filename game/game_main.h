// The game's entry: start-up and shut-down around the engine's main loop.
#pragma once

#include "platform/os/os_types.h"

// The program's entry: hands InitGame and ShutdownGame to the engine's shell, which runs them
// around its loop.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
void InitGame();
void ShutdownGame();
