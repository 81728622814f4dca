// Game start-up and shut-down around the main loop, and the empty scene that runs before the game is up.
#pragma once

void NullScene();
void InitGame();
void ShutdownGame();
