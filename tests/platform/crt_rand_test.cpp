#include "platform/os/crt_rand.h"

#include <gtest/gtest.h>

#include <thread>

// The Microsoft runtime's sequence, which the game's random formulas were tuned to.
TEST(CrtRand, FollowsTheMicrosoftSequence) {
    srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(rand(), e);
    srand(12345);
    EXPECT_EQ(rand(), 7584);
}

TEST(CrtRand, StaysInRangeAndPerThread) {
    srand(777);
    int first = rand();
    for (int i = 0; i < 100000; ++i) {
        int r = rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, CRT_RAND_MAX);
    }
    // A worker thread starts from seed 1 and leaves this thread's state alone.
    int workerFirst = -1;
    srand(777);
    std::thread([&] { workerFirst = rand(); }).join();
    EXPECT_EQ(workerFirst, 41);
    EXPECT_EQ(rand(), first);
}
