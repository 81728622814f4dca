#include "platform/os/game_rand.h"

#include <cstdint>

// Each thread has its own state, seeded with 1, as in the Microsoft runtime; so a worker
// thread that draws numbers never disturbs the main thread's sequence.
static thread_local uint32_t t_randState = 1;

int GameRand() noexcept {
    t_randState = t_randState * 214013u + 2531011u;
    return (int)((t_randState >> 16) & 0x7FFF);
}

void GameSrand(unsigned int seed) noexcept { t_randState = seed; }
