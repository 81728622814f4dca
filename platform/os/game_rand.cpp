#include "platform/os/game_rand.h"

#include <cstdint>

namespace {

// Each thread has its own states, seeded with 1, as in the Microsoft runtime; so a worker
// thread that draws numbers never disturbs the main thread's sequences.
thread_local uint32_t t_gameState = 1;
thread_local uint32_t t_drawState = 1;
thread_local uint32_t t_computerState = 1;

int Next(uint32_t& state) noexcept {
    state = state * 214013u + 2531011u;
    return (int)((state >> 16) & 0x7FFF);
}

}  // namespace

int GameRand() noexcept { return Next(t_gameState); }
void GameSrand(unsigned int seed) noexcept { t_gameState = seed; }
int DrawRand() noexcept { return Next(t_drawState); }
void DrawSrand(unsigned int seed) noexcept { t_drawState = seed; }
int ComputerRand() noexcept { return Next(t_computerState); }
void ComputerSrand(unsigned int seed) noexcept { t_computerState = seed; }

void SeedRandomSequences(unsigned int seed) noexcept {
    GameSrand(seed);
    DrawSrand(seed ^ 0x5BD1E995u);
    ComputerSrand(seed * 2654435761u + 1u);
}
