// The game's random generators: the Microsoft C runtime's sequence and range (0 to 32767), which
// the game's formulas assume. They have their own names so that they never take the place of the C
// library's rand, which shared libraries (the GL driver, the synthesizer) keep calling.
//
// A battle takes numbers from three sequences of its own, so that each is moved only by its own
// users: the game's (what changes the battle: the camera's side pick, the flames, a kit's shot
// values), the drawing's (what only changes looks: particles, flicker, flares, the arena's trees
// and stars; a skipped frame or another camera takes other numbers from it) and the computer
// players' (a replay does not ask them, so it takes none).
#pragma once

// The largest value every sequence returns.
#define GAME_RAND_MAX 32767

int GameRand() noexcept;
void GameSrand(unsigned int seed) noexcept;
int DrawRand() noexcept;
void DrawSrand(unsigned int seed) noexcept;
int ComputerRand() noexcept;
void ComputerSrand(unsigned int seed) noexcept;
// Seeds all three from one number, each with a value of its own.
void SeedRandomSequences(unsigned int seed) noexcept;
