#include "platform/os/game_rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

// The Microsoft runtime's sequence, which the game's random formulas were tuned to.
TEST(GameRand, FollowsTheMicrosoftSequence) {
    GameSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(GameRand(), e);
    GameSrand(12345);
    EXPECT_EQ(GameRand(), 7584);
}

TEST(GameRand, StaysInRangeAndPerThread) {
    GameSrand(777);
    int first = GameRand();
    for (int i = 0; i < 100000; ++i) {
        int r = GameRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, GAME_RAND_MAX);
    }
    // A worker thread starts from seed 1 and leaves this thread's state alone.
    int workerFirst = -1;
    GameSrand(777);
    std::thread([&] { workerFirst = GameRand(); }).join();
    EXPECT_EQ(workerFirst, 41);
    EXPECT_EQ(GameRand(), first);
}

// The C library keeps its own rand: libraries that call it neither see nor move the game's
// sequence. glibc's first number for seed 1 is not the Microsoft one.
TEST(GameRand, LeavesTheCLibrarysGeneratorAlone) {
    GameSrand(1);
    std::srand(1);
    EXPECT_EQ(std::rand(), 1804289383);
    EXPECT_EQ(GameRand(), 41);
    std::srand(5);
    EXPECT_EQ(GameRand(), 18467);
}
