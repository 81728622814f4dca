// The frame timer: a fixed pace of one frame per period, measured within windows of frames,
// with a bounded skip of drawing when the machine falls behind.
#pragma once

#include <cstdint>

#include "platform/os/os_types.h"

struct FrameTimer {
    int frameIndex = 0;        // frame number within the current pacing window
    int secondFrames = 0;      // frames since the last fps measurement
    DWORD windowStart = 0;     // ms, start of the current pacing window
    DWORD secondStart = 0;     // ms, time of the last fps measurement
    int16_t lateFrames = 0;    // consecutive frames more than one period late
    DWORD period = 0;          // ms per frame
    int windowLength = 0;      // frames per pacing window
    uint8_t skipFrame = 0;     // 1: the scene should not draw the next frame
    int fps = 0;               // frames counted in the last measured second

    void Init();
    void Wait();
};

// Lifetime: program.
extern FrameTimer g_FrameTimer;
