#include "engine/frame_timer.h"

#include <ctime>

#include "platform/os/clock.h"
#include "platform/os/game_rand.h"

FrameTimer g_FrameTimer;

void FrameTimer::Init() {
    windowLength = 30;
    period = 33;
    frameIndex = 0;
    secondFrames = 0;
    windowStart = secondStart = timeGetTime();
    fps = windowLength;
    SeedRandomSequences((unsigned)time(nullptr));
    skipFrame = 0;
    lateFrames = 0;
}

void FrameTimer::Wait() {
    ++frameIndex;
    DWORD now = timeGetTime();
    // Targets count from the start of the window, so a long frame is made up by shorter sleeps.
    DWORD elapsed = now - windowStart;
    DWORD target = period * (DWORD)frameIndex;
    skipFrame = 0;
    if (elapsed < target) {
        Sleep(target - elapsed);
        lateFrames = 0;
    } else if (elapsed <= target + period) {
        // Late by at most one period: drawn, and the late count keeps its value.
    } else {
        ++lateFrames;
        if (lateFrames >= 15) {
            lateFrames = 0;
        } else {
            skipFrame = 1;
        }
    }
    ++secondFrames;
    if (timeGetTime() - secondStart >= 1000) {
        fps = secondFrames;
        secondFrames = 0;
        secondStart = now;
    }
    if (frameIndex == windowLength) {
        windowStart = now;
        frameIndex = 0;
    }
}
