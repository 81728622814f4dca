/*
 * Drives the frame timer with a manual clock, so sleeps and lateness come out exact. A test
 * advances the clock by a frame's work and calls Wait, which sleeps up to the frame's target or
 * marks the next drawing as skipped. Targets are counted from the start of a 30-frame window, not
 * from the previous frame, so the tests cover both single frames and runs of them.
 */
#include "engine/frame_timer.h"

#include <gtest/gtest.h>

#include "platform/os/clock.h"

namespace {

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test clock must be in place before Init, so that the first window starts on its
        // time.
        SetTestClock(&clock);
        timer.Init();
    }
    void TearDown() override { SetTestClock(nullptr); }

    // Ends a frame that took `work` ms after the previous frame's end.
    void Frame(DWORD work) {
        clock.Advance(work);
        timer.Wait();
    }

    ManualClock clock{100000};
    FrameTimer timer;
};

TEST_F(FrameTimerTest, StartsAtThirtyFramesASecond) {
    EXPECT_EQ(timer.period, 33u);
    EXPECT_EQ(timer.windowLength, 30);
    EXPECT_EQ(timer.fps, 30);
    EXPECT_EQ(timer.frameIndex, 0);
    EXPECT_EQ(timer.skipFrame, 0);
}

struct PacingCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    DWORD work;             // ms the first frame takes
    int16_t lateBefore;     // late count before the frame
    DWORD expectedSleep;
    int16_t expectedLate;
    uint8_t expectedSkip;
};

// GoogleTest calls this to print a parameter; without it a failure would show raw bytes.
void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class FramePacing : public FrameTimerTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(FramePacing, OneFrame) {
    const PacingCase& c = GetParam();
    // Set by hand so that one frame is enough to reach any late count.
    timer.lateFrames = c.lateBefore;
    Frame(c.work);
    EXPECT_EQ(clock.TotalSlept(), c.expectedSleep);
    EXPECT_EQ(timer.lateFrames, c.expectedLate);
    EXPECT_EQ(timer.skipFrame, c.expectedSkip);
}

// With a 33 ms period, 10 ms of work leaves 23 to sleep. At 66 the frame is 33 late, exactly a
// period, and is still drawn; at 67 it is 34 late and skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacing,
    ::testing::Values(PacingCase{"EarlySleepsTheRestAndClearsLateCount", 10, 5, 23, 0, 0},
                      PacingCase{"OnTimeSleepsNothing", 33, 0, 0, 0, 0},
                      PacingCase{"LateByLessThanAPeriodKeepsLateCount", 50, 4, 0, 4, 0},
                      PacingCase{"ExactlyOnePeriodLateIsDrawn", 66, 2, 0, 2, 0},
                      PacingCase{"MoreThanOnePeriodLateSkipsDrawing", 67, 0, 0, 1, 1},
                      PacingCase{"FifteenthLateFrameIsDrawnAndResets", 500, 14, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

TEST_F(FrameTimerTest, AtMostFourteenSkippedFramesInARow) {
    std::vector<int> skipped;
    for (int i = 1; i <= 20; ++i) {
        Frame(1000);
        skipped.push_back(timer.skipFrame);
    }
    for (int i = 0; i < 20; ++i) {
        int frame = i + 1;
        // The fifteenth late frame is drawn and clears the count, so skipping begins again with
        // the sixteenth.
        EXPECT_EQ(skipped[i], frame == 15 ? 0 : 1) << "frame " << frame;
    }
}

TEST_F(FrameTimerTest, LongFrameIsMadeUpWithinTheWindow) {
    Frame(60);  // one frame too long: no sleep
    EXPECT_EQ(clock.TotalSlept(), 0u);
    // Work ends at 60 + 5 = 65.
    Frame(5);   // the second target is 66 ms from the window start: sleeps 1 ms
    EXPECT_EQ(clock.TotalSlept(), 1u);
}

TEST_F(FrameTimerTest, WindowRestartsAtTheTimeReadBeforeTheLastSleep) {
    DWORD start = clock.Now();
    for (int i = 0; i < 29; ++i) Frame(1);
    EXPECT_EQ(timer.frameIndex, 29);
    EXPECT_EQ(timer.windowStart, start);
    // Twenty-nine frames end at 957 ms and the last one's work at 958. The new window starts there
    // and not at 990, so the final 32 ms of sleep count towards its first frame.
    DWORD beforeLast = clock.Now() + 1;
    Frame(1);
    EXPECT_EQ(timer.frameIndex, 0);
    EXPECT_EQ(timer.windowStart, beforeLast);
}

TEST_F(FrameTimerTest, FpsIsMeasuredOncePerSecond) {
    // 30 paced frames take 990 ms: no measurement yet.
    for (int i = 0; i < 30; ++i) Frame(1);
    EXPECT_EQ(timer.fps, 30);
    EXPECT_EQ(timer.secondFrames, 30);
    // Slow frames of 100 ms: the second ends within the next frames.
    int frames = 0;
    while (timer.secondFrames != 0) {
        Frame(100);
        ++frames;
        // Stops the loop if the measurement never comes.
        ASSERT_LT(frames, 20);
    }
    // The result is the plain count of frames since the last measurement, not a rate scaled by the
    // time they took.
    EXPECT_EQ(timer.fps, 30 + frames);
}

}  // namespace
