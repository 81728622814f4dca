/*
 * Follows the music device from start to free through the debug log and the shared g_ pointers
 * that its functions set and clear. The fixture starts a headless app in a temporary program
 * folder, which already leaves a loader behind; a test then loads a track, plays, stops and
 * unloads it. A performance and a segment are expected while a track is loaded, and a segment
 * state while it plays. The last test does without the fixture, so the same functions run with no
 * app started.
 */
#include "engine/music_device.h"

#include <gtest/gtest.h>

#include "engine/sound_device.h"
#include "platform/audio/al_device.h"
#include "platform/os/charset.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/support/audio_files.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

class MusicDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.started()); }
    // One test points the sound font folder elsewhere; clearing it here also covers a test that
    // leaves early through an ASSERT.
    void TearDown() override { SetSoundFontFolderForTests(nullptr); }
    std::string Log() { return folder.Read("debug.txt"); }
    // Declared before the app, so the folder is there when the app starts and is destroyed after
    // it.
    TempProgramFolder folder;
    HeadlessApp app{RenderBackend::Recording, {"-dbf"}};
};

TEST_F(MusicDeviceTest, StartMakesOnlyTheLoader) {
    EXPECT_NE(g_MusicLoader, nullptr);
    EXPECT_EQ(g_Performance, nullptr);
    EXPECT_EQ(g_Segment, nullptr);
    const std::string sep = "----------------------------------------\n";
    std::string log = Log();
    size_t sound = log.find(sep + "InitDirectSound\n");
    size_t music = log.find(sep + "InitDirectMusic\n");
    ASSERT_NE(sound, std::string::npos);
    ASSERT_NE(music, std::string::npos);
    EXPECT_LT(sound, music);
}

TEST_F(MusicDeviceTest, ATrackLoadsPlaysStopsAndUnloads) {
    folder.Write("midi/im.mid", OneNoteMidi(60, 4));
    std::string path = ProgramFolder() + "midi\\im.mid";
    ASSERT_EQ(LoadMusic(path.c_str()), 1);
    EXPECT_NE(Log().find("load(" + path + ") ... ok.\n"), std::string::npos) << Log();
    ASSERT_NE(g_Segment, nullptr);
    ASSERT_NE(g_Performance, nullptr);
    EXPECT_EQ(SetMusicVolume(-500), S_OK);
    float gain = 0;
    bool playing = false;
    ASSERT_TRUE(ProbeMusicStream(g_Performance, &gain, &playing));
    EXPECT_NEAR(gain, VolumeToGain(-500), 1e-6);

    PlayMusic(1, 0);
    EXPECT_NE(g_SegmentState, nullptr);
    EXPECT_EQ(g_MusicStartPoint, 0);
    PlayMusic(0, 96);
    EXPECT_EQ(g_MusicStartPoint, 96);
    StopMusic();
    EXPECT_EQ(g_SegmentState, nullptr);
    EXPECT_EQ(g_MusicStartPoint, 0);
    EXPECT_NE(g_Performance, nullptr) << "stopping keeps the track loaded";

    // Loading another track unloads the first.
    folder.Write("midi/im02.mid", OneNoteMidi(67, 4));
    // The first track is still loaded at this point, so a load that failed to drop it would show
    // as extra device references below.
    ASSERT_EQ(LoadMusic("midi/im02.mid"), 1) << "relative to the current folder";
    UnloadMusic();
    EXPECT_EQ(g_Performance, nullptr);
    EXPECT_EQ(g_Segment, nullptr);
    EXPECT_EQ(AudioDeviceReferences(), 1) << "only the sound device is left";
    FreeDirectMusic();
    EXPECT_EQ(g_MusicLoader, nullptr);
    EXPECT_NE(Log().find("----------------------------------------\nFreeDirectMusic\n"), std::string::npos);
}

TEST_F(MusicDeviceTest, InitReleasesTheLoaderItReplaces) {
    IDirectMusicLoader8* first = g_MusicLoader;
    ASSERT_NE(first, nullptr);
    // The extra reference keeps the old loader alive through the second init. Its address can't be
    // reused for the new loader, which makes the pointer comparison meaningful, and the last
    // Release can report the count.
    first->AddRef();
    ASSERT_EQ(InitDirectMusic(), 1);
    EXPECT_NE(g_MusicLoader, nullptr);
    EXPECT_NE(g_MusicLoader, first);
    EXPECT_EQ(first->Release(), 0u) << "only this test still held the loader of the start";
}

TEST_F(MusicDeviceTest, ATrackLoadsFromACurrentFolderOfAnyLength) {
    // Each piece adds 24 characters: twelve give 292, so a 13th follows and the path ends at 316,
    // beyond the 260 of MAX_PATH.
    std::string deep = "midi";
    while (deep.size() < 300) deep += "/folder-with-a-long-name";
    folder.Write(deep + "/im.mid", OneNoteMidi(60, 4));
    ASSERT_TRUE(SetCurrentDirectoryA((folder.Path() + "/" + deep).c_str()));
    EXPECT_EQ(LoadMusic("im.mid"), 1);
    UnloadMusic();
}

TEST_F(MusicDeviceTest, AMissingOrBrokenTrackStaysSilent) {
    // Just the four-letter tag of a MIDI header, with no length or body after it.
    folder.Write("midi/bad.mid", "MThd");
    const char* names[] = {"midi/absent.mid", "midi/bad.mid"};
    for (const char* name : names) {
        EXPECT_EQ(LoadMusic(name), 0) << name;
        EXPECT_NE(Log().find(std::string("load(") + name + ") ... can't load object.\n"), std::string::npos) << name;
        EXPECT_EQ(g_Segment, nullptr);
        EXPECT_EQ(g_Performance, nullptr);
        PlayMusic(1, 0);
        StopMusic();
        EXPECT_EQ(g_SegmentState, nullptr);
    }
    FreeDirectMusic();
    EXPECT_EQ(g_MusicLoader, nullptr);
}

TEST_F(MusicDeviceTest, WithoutASoundFontTheDeviceStartsButTracksStaySilent) {
    // The device from SetUp started before the font folder changed, so it has to be freed and
    // started again.
    FreeDirectMusic();
    // Writing a text file creates the folder without putting a sound font in it.
    folder.Write("fonts/none.txt", "");
    SetSoundFontFolderForTests((folder.Path() + "/fonts").c_str());
    int boxes = MessageBoxCount();
    ASSERT_EQ(InitDirectMusic(), 1);
    EXPECT_EQ(MessageBoxCount(), boxes);
    folder.Write("midi/im.mid", OneNoteMidi(60, 4));
    EXPECT_EQ(LoadMusic("midi/im.mid"), 0);
    EXPECT_NE(Log().find("load(midi/im.mid) ... can't load object.\n"), std::string::npos);
    EXPECT_EQ(g_Performance, nullptr);
}

TEST(MusicDevice, FreeWithoutInitAndLoadWithoutLoaderAreHarmless) {
    TempProgramFolder folder;
    FreeDirectMusic();
    EXPECT_EQ(LoadMusic("midi/im.mid"), 0);
    EXPECT_EQ(SetMusicVolume(-500), E_FAIL);
    UnloadMusic();
}

}  // namespace
