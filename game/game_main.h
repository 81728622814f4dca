// Game start-up and shut-down around the main loop, and the empty scene that runs before the game is up.
#pragma once

#include "engine/texture.h"

// The glare texture of the arena's sun ("png\lens.png").
extern Texture g_LensTexture;

void NullScene();
void InitGame();
void ShutdownGame();
