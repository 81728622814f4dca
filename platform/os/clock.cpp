/*
 * Each call loads the shared test clock pointer once and uses it if set, otherwise the system's
 * monotonic clock and nanosleep.
 */
#include "platform/os/clock.h"

#include <time.h>

#include <atomic>

static std::atomic<TestClock*> g_testClock{nullptr};

void SetTestClock(TestClock* clock) { g_testClock.store(clock); }

bool TestClockInstalled() { return g_testClock.load() != nullptr; }

DWORD timeGetTime() {
    if (TestClock* c = g_testClock.load()) return c->Now();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (DWORD)((unsigned long long)ts.tv_sec * 1000ull + (unsigned long long)ts.tv_nsec / 1000000ull);
}

void Sleep(DWORD milliseconds) {
    if (TestClock* c = g_testClock.load()) {
        c->Sleep(milliseconds);
        return;
    }
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    // An interrupted nanosleep stores the time left in ts, so the loop sleeps only the remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}
