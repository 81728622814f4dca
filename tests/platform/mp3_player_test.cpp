/*
 * Drives the MP3 player through its public calls against a null audio output and checks what they
 * return, the state and position they leave, and how often the end callback ran. The fixture
 * initialises the player before a test and frees it afterwards. Playing goes on in a thread of the
 * player's own, so the tests poll with WaitFor for what happens there instead of counting on exact
 * times. The last two tests do without the fixture because they look at the player before init and
 * at an init that fails.
 */
#include "platform/audio/mp3_player.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/audio/al_device.h"
#include "platform/os/clock.h"
#include "tests/support/test_support.h"

namespace {

// tone.mp3: 0.6 s of a 440 Hz tone, 22050 Hz mono, 32 kbit/s, made with lame from a tone we
// generated.
std::string Tone() { return FixturePath("audio/tone.mp3"); }

// Raised on the player's thread and read on the test's, hence atomic.
std::atomic<int> g_ends{0};
void CountEnd(void*) { ++g_ends; }

class Mp3PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseNullAudioOutput();
        ASSERT_EQ(Mp3PlayerInit(), 1);
        // The counter outlives a test, so it goes back to zero before the callback that raises it
        // is set.
        g_ends = 0;
        Mp3PlayerSetEndCallback(CountEnd, nullptr);
    }
    void TearDown() override {
        Mp3PlayerSetEndCallback(nullptr, nullptr);
        EXPECT_EQ(Mp3PlayerFree(), 1);
        // Shows that the free gave back the player's hold on the audio device; a leftover one
        // would carry over into the next test.
        EXPECT_EQ(AudioDeviceReferences(), 0);
    }
    static int State() { return Mp3PlayerState(nullptr); }
    static int Position() {
        int ms = -1;
        Mp3PlayerState(&ms);
        return ms;
    }
};

TEST_F(Mp3PlayerTest, OpenTellsWhatTheFileHolds) {
    Mp3Info info;
    ASSERT_EQ(Mp3PlayerOpen(Tone().c_str(), &info), 1);
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bitrateKbps, 32);
    // The encoder pads the end a little.
    EXPECT_GE(info.lengthMs, 600);
    // At 22050 Hz an MP3 frame holds 576 samples, about 26 ms. The tone needs 23 frames, 601 ms,
    // and three more for padding still give 679 ms.
    EXPECT_LT(info.lengthMs, 700);
    EXPECT_EQ(State(), MP3_STOPPED);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(Mp3PlayerVersion(), 0x0100);
}

TEST_F(Mp3PlayerTest, PlaysPausesGoesOnAndEndsStoppedAtTheStart) {
    ASSERT_EQ(Mp3PlayerOpen(Tone().c_str(), nullptr), 1);
    EXPECT_EQ(Mp3PlayerRestart(), 0) << "nothing to go on with";
    ASSERT_EQ(Mp3PlayerPlay(), 1);
    EXPECT_EQ(State(), MP3_PLAYING);
    EXPECT_EQ(Mp3PlayerPlay(), 0) << "already playing";
    ASSERT_TRUE(WaitFor([] { return Position() >= 100; }));

    ASSERT_EQ(Mp3PlayerPause(), 1);
    EXPECT_EQ(State(), MP3_PAUSED);
    int paused = Position();
    Sleep(100);
    EXPECT_EQ(Position(), paused);

    ASSERT_EQ(Mp3PlayerRestart(), 1);
    EXPECT_EQ(State(), MP3_PLAYING);
    // The end is told after the player has stopped, from its own thread.
    ASSERT_TRUE(WaitFor([] { return State() == MP3_STOPPED && g_ends > 0; }));
    EXPECT_EQ(g_ends, 1);
    EXPECT_EQ(Position(), 0);

    // After the end a play starts from the top again.
    ASSERT_EQ(Mp3PlayerPlay(), 1);
    // Still playing with a position: a play that went on from the end would have stopped at once.
    EXPECT_TRUE(WaitFor([] { return Position() > 0; }));
    ASSERT_TRUE(WaitFor([] { return State() == MP3_STOPPED && g_ends > 1; }));
    EXPECT_EQ(g_ends, 2);
}

TEST_F(Mp3PlayerTest, StopRewindsAndSeekMoves) {
    Mp3Info info;
    ASSERT_EQ(Mp3PlayerOpen(Tone().c_str(), &info), 1);
    ASSERT_EQ(Mp3PlayerPlay(), 1);
    // A position above zero first, so that the zero after the stop proves a rewind.
    ASSERT_TRUE(WaitFor([] { return Position() >= 50; }));
    ASSERT_EQ(Mp3PlayerStop(), 1);
    EXPECT_EQ(State(), MP3_STOPPED);
    EXPECT_EQ(Position(), 0);
    Sleep(50);
    EXPECT_EQ(Position(), 0);

    ASSERT_EQ(Mp3PlayerSeek(400), 1);
    // Frames start at 392 and 418 ms around here, so a position rounded to a frame would miss the
    // 5 ms tolerance.
    EXPECT_NEAR(Position(), 400, 5);
    ASSERT_EQ(Mp3PlayerPlay(), 1);
    ASSERT_TRUE(WaitFor([] { return State() == MP3_STOPPED && g_ends > 0; }));
    EXPECT_EQ(g_ends, 1) << "the stop did not count as an end";

    ASSERT_EQ(Mp3PlayerSeek(100000), 1) << "past the end goes to the end";
    EXPECT_NEAR(Position(), info.lengthMs, 5);
}

TEST_F(Mp3PlayerTest, AClosedPlayerDoesNothing) {
    ASSERT_EQ(Mp3PlayerOpen(Tone().c_str(), nullptr), 1);
    ASSERT_EQ(Mp3PlayerPlay(), 1);
    ASSERT_EQ(Mp3PlayerClose(), 1);
    EXPECT_EQ(State(), MP3_STOPPED);
    EXPECT_EQ(Mp3PlayerPlay(), 0);
    EXPECT_EQ(State(), MP3_STOPPED);
    EXPECT_EQ(Mp3PlayerPause(), 0);
    EXPECT_EQ(Mp3PlayerSeek(10), 0);
    // Time for a late end to show up: closing a playing track must not count as one.
    Sleep(50);
    EXPECT_EQ(g_ends, 0);
}

TEST_F(Mp3PlayerTest, FilesThatAreNotMp3DoNotOpen) {
    TempProgramFolder folder;
    folder.Write("text.mp3", std::string(4000, 'x'));
    folder.Write("empty.mp3", "");
    Mp3Info info;
    // Any value but zero does: the zero below then shows that the failed open cleared the info.
    info.sampleRate = 7;
    EXPECT_EQ(Mp3PlayerOpen((folder.Path() + "/text.mp3").c_str(), &info), 0);
    EXPECT_EQ(info.sampleRate, 0);
    EXPECT_EQ(Mp3PlayerOpen((folder.Path() + "/empty.mp3").c_str(), nullptr), 0);
    EXPECT_EQ(Mp3PlayerOpen((folder.Path() + "/absent.mp3").c_str(), nullptr), 0);
    EXPECT_EQ(Mp3PlayerPlay(), 0);
    // A good file opens after the bad ones.
    EXPECT_EQ(Mp3PlayerOpen(Tone().c_str(), nullptr), 1);
}

// The end callback may call the player: here it plays the track again, as a looping music player does.
void PlayAgain(void*) {
    ++g_ends;
    // Ends one and two start the second and third play; the third end starts nothing, so the test
    // can wait for a stop.
    if (g_ends < 3) Mp3PlayerPlay();
}

TEST_F(Mp3PlayerTest, TheEndCallbackMayPlayAgain) {
    Mp3PlayerSetEndCallback(PlayAgain, nullptr);
    ASSERT_EQ(Mp3PlayerOpen(Tone().c_str(), nullptr), 1);
    ASSERT_EQ(Mp3PlayerPlay(), 1);
    ASSERT_TRUE(WaitFor([] { return g_ends == 3 && State() == MP3_STOPPED; }));
}

TEST(Mp3Player, FreeStopsAPlayingTrackAndTheThreadAtOnce) {
    UseNullAudioOutput();
    EXPECT_EQ(Mp3PlayerPlay(), 0) << "before init";
    EXPECT_EQ(Mp3PlayerState(nullptr), MP3_STOPPED);
    EXPECT_EQ(Mp3PlayerFree(), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(Mp3PlayerInit(), 1);
        // A second init reports success without taking another hold: the single free below still
        // brings the device references to zero.
        EXPECT_EQ(Mp3PlayerInit(), 1) << "already ready";
        ASSERT_EQ(Mp3PlayerOpen(Tone().c_str(), nullptr), 1);
        ASSERT_EQ(Mp3PlayerPlay(), 1);
        if (round == 1) Mp3PlayerPause();
        EXPECT_EQ(Mp3PlayerFree(), 1);
        EXPECT_EQ(Mp3PlayerState(nullptr), MP3_STOPPED);
        EXPECT_EQ(AudioDeviceReferences(), 0);
    }
}

TEST(Mp3Player, WithoutAudioOutputInitFails) {
    SetAudioOutputMissingForTests(true);
    // EXPECT, not ASSERT: a failure must still reach the line that brings the output back for the
    // tests after it.
    EXPECT_EQ(Mp3PlayerInit(), 0);
    SetAudioOutputMissingForTests(false);
    EXPECT_EQ(Mp3PlayerOpen(Tone().c_str(), nullptr), 0);
}

}  // namespace
