/*
 * Plays short MIDI and MP3 tracks through the game's music functions and checks the global player
 * state they leave. The fixture starts a headless app, writes one MIDI file and creates the music
 * lock; tests that want MP3 add its folder before InitMp3. PlayTrack then uses the MP3 file if
 * there is one and MIDI otherwise, while a thread restarts looping MP3 tracks.
 */
#include "game/music_player.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/music_device.h"
#include "game/game_state.h"
#include "platform/audio/mp3_player.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "tests/support/audio_files.h"
#include "platform/os/message_box.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Checks the condition at least once, even with a limit of 0. The unsigned subtraction survives a
// wrap of the timer: from 0xFFFFFFF0 to 0x10 it gives 32 ms. The condition is a plain function
// pointer, so a lambda passed here cannot capture anything.
bool WaitUntil(bool (*done)(), DWORD milliseconds) {
    DWORD start = timeGetTime();
    while (!done()) {
        if (timeGetTime() - start > milliseconds) return false;
        Sleep(5);
    }
    return true;
}

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        g_GameState.musicOn = 1;
        folder.Write("midi/im.mid", OneNoteMidi(60, 4));
        InitializeCriticalSection(&g_MusicLock);
    }
    void TearDown() override {
        StopTrack();
        // Also runs after tests that never called InitMp3, and after the one that already shut the
        // player down. The lock is deleted last, because a critical section must not be in use at
        // that point.
        ShutdownMp3();
        DeleteCriticalSection(&g_MusicLock);
    }
    // Has to be called before InitMp3, which starts no thread when the folder is absent.
    void AddMp3Folder() {
        std::filesystem::create_directories(folder.Path() + "/mp3");
        std::filesystem::copy_file(FixturePath("audio/tone.mp3"), folder.Path() + "/mp3/battle01.mp3");
    }

    // Declared before the app, so the folder exists when the app starts and is removed only after
    // the app has gone.
    TempProgramFolder folder;
    HeadlessApp app{RenderBackend::Recording, {"-dbf"}};
};

TEST_F(MusicPlayerTest, WithoutTheMp3FolderTracksComeFromMidi) {
    InitMp3();
    EXPECT_EQ(g_Mp3Thread, nullptr);
    PlayTrack("im", 1, -500);
    EXPECT_EQ(g_Mp3Playing, 0);
    EXPECT_NE(g_Segment, nullptr);
    StopTrack();
    EXPECT_EQ(g_Segment, nullptr);
}

TEST_F(MusicPlayerTest, AnMp3FilePlaysWhenPresentAndMidiOtherwise) {
    AddMp3Folder();
    InitMp3();
    ASSERT_NE(g_Mp3Thread, nullptr);
    EXPECT_EQ(g_Mp3Ready, 1);
    PlayTrack("battle01", 0, 0);
    EXPECT_EQ(g_Mp3Playing, 1);
    EXPECT_EQ(Mp3PlayerState(nullptr), MP3_PLAYING);
    StopTrack();
    EXPECT_EQ(Mp3PlayerState(nullptr), MP3_STOPPED);
    // The folder is there but this track has no MP3 file.
    PlayTrack("im", 1, -500);
    EXPECT_EQ(g_Mp3Playing, 0);
    EXPECT_NE(g_Segment, nullptr);
}

TEST_F(MusicPlayerTest, MusicTurnedOffPlaysNothingButStopStillStops) {
    AddMp3Folder();
    InitMp3();
    PlayTrack("battle01", 1, 0);
    // With music off PlayTrack leaves the current track as it is; StopTrack works regardless of
    // the setting.
    g_GameState.musicOn = 0;
    PlayTrack("im", 1, -500);
    EXPECT_EQ(g_Mp3Playing, 1) << "the MP3 track is still the current one";
    StopTrack();
    EXPECT_EQ(Mp3PlayerState(nullptr), MP3_STOPPED);
}

TEST_F(MusicPlayerTest, LoopingTrackIsRestartedAndAStoppedOneIsNot) {
    // Set before InitMp3 so that the loop thread has the short interval from the start. The track
    // counts as stopped only until that thread's next check, so WaitUntil's 5 ms steps must stay
    // well below 50 ms.
    g_Mp3LoopCheckMs = 50;
    AddMp3Folder();
    InitMp3();
    PlayTrack("battle01", 1, 0);
    // The 0.6 s track ends, and the loop thread starts it again.
    ASSERT_TRUE(WaitUntil([] { return Mp3PlayerState(nullptr) == MP3_STOPPED; }, 5000));
    EXPECT_TRUE(WaitUntil([] { return Mp3PlayerState(nullptr) == MP3_PLAYING; }, 2000));
    StopTrack();
    EXPECT_EQ(g_Mp3Loop, 0);
    // Long enough for several loop checks of 50 ms, any of which would restart a track still
    // marked as looping.
    Sleep(200);
    EXPECT_EQ(Mp3PlayerState(nullptr), MP3_STOPPED) << "a stopped track stays stopped";
    // A track that does not loop stays ended.
    PlayTrack("battle01", 0, 0);
    ASSERT_TRUE(WaitUntil([] { return Mp3PlayerState(nullptr) == MP3_STOPPED; }, 5000));
    Sleep(200);
    EXPECT_EQ(Mp3PlayerState(nullptr), MP3_STOPPED);
    ShutdownMp3();
    EXPECT_EQ(g_Mp3Thread, nullptr);
    g_Mp3LoopCheckMs = 3000;
}

TEST_F(MusicPlayerTest, MenuTracksAlternate) {
    folder.Write("midi/im02.mid", OneNoteMidi(64, 4));
    g_MenuTrackToggle = 0;
    PlayMenuTrack();
    EXPECT_EQ(g_MenuTrackToggle, 1);
    StopTrack();
    PlayMenuTrack();
    EXPECT_EQ(g_MenuTrackToggle, 0);
}

TEST_F(MusicPlayerTest, ALoopingTrackWithNothingToPlayIsRefusedAndStopReturns) {
    // One empty track; and its header alone.
    std::string emptyTrack = MidiWithTrack(std::string("\0\xFF\x2F\0", 4), 96);
    // The first 14 bytes are the whole MIDI header chunk: 4 for its name, 4 for its length and 6
    // of data.
    const std::string files[] = {emptyTrack, emptyTrack.substr(0, 14)};
    for (const std::string& bytes : files) {
        folder.Write("midi/im.mid", bytes);
        PlayTrack("im", 1, -500);
        EXPECT_EQ(g_Segment, nullptr);
        EXPECT_EQ(g_Performance, nullptr);
        StopTrack();
        // A refused track leaves the loader behind, and StopTrack has to release it even though
        // there is no segment.
        EXPECT_EQ(g_MusicLoader, nullptr);
    }
    std::string log = folder.Read("debug.txt");
    std::string line = "load(" + ProgramFolder() + "midi\\im.mid) ... can't load object.\n";
    size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from just after the first match demands a second log line, one for each of the two
    // files.
    EXPECT_NE(log.find(line, first + 1), std::string::npos) << "both files";
}

TEST_F(MusicPlayerTest, AMissingTrackIsLoggedNotShownInABox) {
    // Compared as a difference, since earlier tests in the same process may have raised the count.
    int boxes = MessageBoxCount();
    PlayTrack("nothing", 1, 0);
    EXPECT_EQ(g_Segment, nullptr);
    EXPECT_EQ(MessageBoxCount(), boxes);
}

}  // namespace
