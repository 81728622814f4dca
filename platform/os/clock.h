// The millisecond clock and the sleep of the frame timer, replaceable by a test clock.
#pragma once

#include "platform/os/os_types.h"

// Milliseconds since an arbitrary start, wrapping at 2^32 like the multimedia timer.
DWORD timeGetTime();
void Sleep(DWORD milliseconds);

// A clock that tests drive by hand. While one is installed, timeGetTime reads it and Sleep
// advances it instead of waiting.
class TestClock {
public:
    virtual ~TestClock() = default;
    virtual DWORD Now() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
};

// A test clock that only moves when told to (or when slept on).
class ManualClock : public TestClock {
public:
    explicit ManualClock(DWORD start = 0) : now_(start) {}
    DWORD Now() override { return now_; }
    void Sleep(DWORD milliseconds) override {
        now_ += milliseconds;
        slept_ += milliseconds;
    }
    void Advance(DWORD milliseconds) { now_ += milliseconds; }
    DWORD TotalSlept() const { return slept_; }

private:
    DWORD now_;
    DWORD slept_ = 0;
};

// Null restores the real clock.
void SetTestClock(TestClock* clock);
// True while a test clock is installed: its time moves only on the thread that drives it.
bool TestClockInstalled();
