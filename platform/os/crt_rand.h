// The C runtime's random generator with the Microsoft sequence and range (0 to 32767),
// which the game's formulas assume. These definitions take the place of the C library's.
#pragma once

#include <cstdlib>

// The largest value rand returns; the C library's RAND_MAX is larger and is never used.
#define CRT_RAND_MAX 32767

extern "C" {
int rand(void) noexcept;
void srand(unsigned int seed) noexcept;
}
