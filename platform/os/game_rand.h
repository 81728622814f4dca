// The game's random generator: the Microsoft C runtime's sequence and range (0 to 32767), which
// the game's formulas assume. It has its own names so that it never takes the place of the C
// library's rand, which shared libraries (the GL driver, the synthesizer) keep calling.
#pragma once

// The largest value GameRand returns.
#define GAME_RAND_MAX 32767

int GameRand() noexcept;
void GameSrand(unsigned int seed) noexcept;
