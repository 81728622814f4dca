/*
 * Checks how distance, the sound switch and a loop's level decide whether a buffer plays and how
 * loud, by calling the effect functions and reading the sound buffer back. The fixture starts a
 * headless app, writes a tone into a temporary folder and loads it, so a test begins with one
 * loaded sound and the camera at the origin. Tests that hang their own Sound objects in the global
 * sound tables set those entries back to null at the end, since the tables outlive the objects.
 */
#include "game/sound_effects.h"

#include <gtest/gtest.h>

#include "engine/device3d.h"
#include "game/game_state.h"
#include "tests/support/audio_files.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        folder.Write("wav/burst.wav", ToneWav(1, 22050, 16, 300));
        g_GameState.soundOn = 1;
        // The camera at the origin looking along +z.
        D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
        sound.Load("wav/burst.wav");
        ASSERT_NE(sound.buffer, nullptr);
    }
    // Starts from 1 because buffer volumes are 0 or lower, so a failed GetVolume gives a value
    // that no test expects.
    LONG Volume(Sound& s) {
        LONG v = 1;
        s.buffer->GetVolume(&v);
        return v;
    }

    // Destroyed in reverse order: the sound goes first, while the app still exists, and the folder
    // last.
    TempProgramFolder folder;
    HeadlessApp app;
    Sound sound;
};

TEST_F(SoundEffectsTest, VolumeFallsWithDistanceAndStopsAtTheEdgeOfHearing) {
    // The volume drops by 25 per unit of distance with the fraction cut off: 100.5 gives -2512.5,
    // read back as -2512. At 400 it would reach -10000, and there nothing starts.
    struct Case {
        float distance;
        bool plays;
        LONG volume;
    } cases[] = {
        {0.0f, true, 0}, {1.0f, true, -25}, {100.5f, true, -2512}, {399.0f, true, -9975}, {399.99f, true, -9999},
        {400.0f, false, 0}, {1000.0f, false, 0},
    };
    for (const Case& c : cases) {
        sound.buffer->Stop();
        // Back to 0 so that the cases out of hearing, which expect 0, show that the call left the
        // volume alone.
        sound.buffer->SetVolume(0);
        PlaySoundAt(&sound, 0, 0, c.distance, 0);
        EXPECT_EQ(sound.IsPlaying() == 1, c.plays) << c.distance;
        EXPECT_EQ(Volume(sound), c.volume) << c.distance;
    }
}

TEST_F(SoundEffectsTest, NothingPlaysWithSoundTurnedOff) {
    g_GameState.soundOn = 0;
    PlaySoundAt(&sound, 0, 0, 10, 0);
    EXPECT_EQ(sound.IsPlaying(), 0);
    g_GameState.soundOn = 1;
}

TEST_F(SoundEffectsTest, BurstsTakeTheFourSoundsInTurnAndOnlyWhenHeard) {
    Sound copies[SOUND_SLOTS];
    for (int i = 0; i < SOUND_SLOTS; ++i) {
        copies[i].Load("wav/burst.wav");
        g_BurstSounds[i] = &copies[i];
    }
    // The ring position is global, so it is set here; five bursts over four slots then leave it at
    // 1.
    g_BurstSoundIndex = 0;
    const int expected[] = {0, 1, 2, 3, 0};
    for (int e : expected) {
        for (Sound& c : copies) c.buffer->Stop();
        PlayBurstSound(0, 0, 50, 0);
        for (int i = 0; i < SOUND_SLOTS; ++i) EXPECT_EQ(copies[i].IsPlaying(), i == e ? 1 : 0) << "burst " << e;
    }
    EXPECT_EQ(g_BurstSoundIndex, 1);
    PlayBurstSound(0, 0, 500, 0);
    EXPECT_EQ(g_BurstSoundIndex, 1) << "an explosion out of hearing does not advance the ring";
    for (Sound*& s : g_BurstSounds) s = nullptr;
}

TEST_F(SoundEffectsTest, BoosterLoopStartsOnceAndFollowsItsLevel) {
    g_DashSounds[2] = &sound;
    UpdateLoopSound(2, 0.0f, 10.0f, 0, 0, 100);
    EXPECT_EQ(sound.IsPlaying(), 0) << "no level, no loop";
    UpdateLoopSound(2, 5.0f, 10.0f, 0, 0, 100);
    ASSERT_EQ(sound.IsPlaying(), 1);
    EXPECT_EQ(Volume(sound), -2500) << "the first frame starts it at the plain distance volume";
    UpdateLoopSound(2, 5.0f, 10.0f, 0, 0, 100);
    // The loop is already running, so the level now counts: -2500 * 5 / 10 is -1250.
    EXPECT_EQ(Volume(sound), -1250);
    UpdateLoopSound(2, 5.0f, 0.0f, 0, 0, 100);
    EXPECT_EQ(Volume(sound), -2500) << "a zero maximum counts as full level";
    UpdateLoopSound(2, 5.0f, 10.0f, 0, 0, 450);
    EXPECT_EQ(Volume(sound), -10000) << "out of hearing it keeps running, silent";
    EXPECT_EQ(sound.IsPlaying(), 1);
    g_DashSounds[2] = nullptr;
}

TEST_F(SoundEffectsTest, StopAllSoundsLeavesTheChangeSoundsAndMenuSounds) {
    Sound change, menu;
    change.Load("wav/burst.wav");
    menu.Load("wav/burst.wav");
    g_FootstepSounds[4] = &sound;
    g_ChangeSounds[4] = &change;
    g_SelectSound = &menu;
    // All three play beforehand, so a silent one afterwards was stopped by StopAllSounds.
    for (Sound* s : {&sound, &change, &menu}) s->Play(1);
    StopAllSounds();
    EXPECT_EQ(sound.IsPlaying(), 0);
    EXPECT_EQ(change.IsPlaying(), 1);
    EXPECT_EQ(menu.IsPlaying(), 1);
    g_FootstepSounds[4] = g_ChangeSounds[4] = g_SelectSound = nullptr;
}

}  // namespace
