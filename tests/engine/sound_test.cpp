/*
 * Starts a headless app, writes WAV files into a temporary folder, loads them through Sound and
 * checks the outcome from several sides: return codes, the text in debug.txt and a probe of the
 * buffer below the Sound. The fixture starts one app per test. The tests about the end of the
 * device and about a missing output build the app themselves, because its lifetime or failed start
 * is what they check. The device sits in globals such as g_DirectSound, which are null again once
 * the app is gone. Playback runs in real time, so several tests wait for it to advance.
 */
#include "engine/sound.h"

#include <gtest/gtest.h>


#include "engine/app.h"
#include "engine/sound_device.h"
#include "platform/audio/al_device.h"
#include "platform/os/clock.h"
#include "platform/os/charset.h"
#include "platform/os/message_box.h"
#include "tests/support/audio_files.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Member order matters: folder is built before app and destroyed after it, so the app has its
// folder for its whole life. Sounds declared in a test body are destroyed before both. A derived
// fixture can change the start arguments and keep the rest.
class SoundTest : public ::testing::Test {
protected:
    explicit SoundTest(std::vector<std::string> args = {"-dbf"}) : app(RenderBackend::Recording, args) {}
    // A fatal failure in SetUp skips the test body, so no body runs without a started app.
    void SetUp() override { ASSERT_TRUE(app.started()); }
    std::string Log() { return folder.Read("debug.txt"); }
    // The rest of the line that loading name began, up to the next load or release line.
    std::string LoadLine(const std::string& name) {
        std::string log = Log();
        std::string head = "load(" + name + ") ... ";
        // Searching from the end finds the newest load of this name when the same file was loaded
        // more than once.
        size_t at = log.rfind(head);
        if (at == std::string::npos) return "<no load line>";
        std::string rest = log.substr(at + head.size());
        // npos is the largest size_t, so min picks whichever marker exists and gives npos only
        // when neither does. With "load(a.wav) ... ok.\nrelease(a.wav)\n" the rest is cut at
        // "release(" and "ok.\n" is returned.
        size_t next = std::min(rest.find("load("), rest.find("release("));
        return next == std::string::npos ? rest : rest.substr(0, next);
    }
    TempProgramFolder folder;
    HeadlessApp app;
};

TEST_F(SoundTest, DeviceStartsInPriorityModeWithListenerAndEffects) {
    EXPECT_NE(g_DirectSound, nullptr);
    EXPECT_NE(g_PrimaryBuffer, nullptr);
    EXPECT_NE(g_Listener, nullptr);
    EXPECT_EQ(g_Sound3D, 1);
    EXPECT_EQ(g_SoundFx, 1);
    // DirectSound volumes are attenuations, so 0 means full level.
    EXPECT_EQ(g_SavedPrimaryVolume, 0);
    std::string log = Log();
    const std::string sep = "----------------------------------------\n";
    // Matching one joined string also fixes the order: separator, heading and both settings must
    // follow each other directly. The log holds CP932 bytes, which are converted so that a failure
    // message is readable.
    EXPECT_NE(log.find(sep + "InitDirectSound\n3Dサウンド = ON\nエフェクト = ON\n"), std::string::npos)
        << Cp932ToUtf8(log);
}

// The log member is everything the load line must hold after its "... ", line break included, so
// an additional message would fail the comparison too.
struct BrokenWav {
    const char* what;
    std::string bytes;
    const char* log;
};

// A refused file must name the step that stopped it and leave a Sound that can still be used, only
// silently.
TEST_F(SoundTest, BrokenFilesAreRefusedWithTheirReason) {
    const std::string fmt = Chunk("fmt ", FormatBodyEx(1, 1, 22050, 16));
    const std::string data = Chunk("data", ToneSamples(1, 22050, 16, 200));
    // The order of the cases follows the parse: RIFF header, format chunk, data chunk, then buffer
    // creation. The cut header passes its length 6 explicitly because the literal contains a zero
    // byte. Cutting the format body to 14 bytes drops the bits per sample. In the last case the
    // block size, at offset 12 of the format body, becomes 3 where two 16-bit channels need 4.
    const BrokenWav cases[] = {
        {"empty file", "", "RIFF is not found.\n"},
        {"cut inside the RIFF header", std::string("RIFF\x10\0", 6), "RIFF is not found.\n"},
        {"another form", Chunk("RIFF", "AVI " + fmt + data), "RIFF is not found.\n"},
        {"not RIFF at all", Chunk("RIFX", "WAVE" + fmt + data), "RIFF is not found.\n"},
        {"RIFF size past the end", ChunkWithSize("RIFF", 4000000, "WAVE" + fmt + data), "RIFF is not found.\n"},
        {"no format", RiffWave(data), "fmt is not found.\n"},
        {"format under 16 bytes", RiffWave(Chunk("fmt ", FormatBody(1, 1, 22050, 16).substr(0, 14)) + data),
         "fmt is not found.\n"},
        {"format size past the end", RiffWave(ChunkWithSize("fmt ", 100000, FormatBodyEx(1, 1, 22050, 16))),
         "fmt is not found.\n"},
        {"ADPCM", RiffWave(Chunk("fmt ", FormatBodyEx(2, 1, 22050, 4)) + data), "is not PCM format.\n"},
        {"no data", RiffWave(fmt), "chunk is not found.\n"},
        {"data before the format", RiffWave(data + fmt), "chunk is not found.\n"},
        {"data size past the end", RiffWave(fmt + ChunkWithSize("data", 1000000, ToneSamples(1, 22050, 16, 10))),
         "chunk is not found.\n"},
        {"24-bit samples", RiffWave(Chunk("fmt ", FormatBodyEx(1, 1, 22050, 24)) + data), "out of memory.\n"},
        {"no channels", RiffWave(Chunk("fmt ", FormatBodyEx(1, 0, 22050, 16)) + data), "out of memory.\n"},
        {"block size that does not match", RiffWave(Chunk("fmt ", FormatBodyEx(1, 2, 22050, 16).replace(12, 2, Le16(3))) + data),
         "out of memory.\n"},
    };
    for (const BrokenWav& c : cases) {
        // The index in the array makes each file name unique, so LoadLine cannot pick up the line
        // of another case. The subtraction works because c is a reference into cases, not a copy.
        std::string name = std::string("broken-") + std::to_string(&c - cases) + ".wav";
        folder.Write(name, c.bytes);
        Sound sound;
        EXPECT_EQ(sound.Load(name.c_str()), 0) << c.what;
        EXPECT_EQ(sound.buffer, nullptr) << c.what;
        EXPECT_EQ(LoadLine(name), c.log) << c.what;
        // Playing a Sound without a buffer reports success, so a caller need not remember whether
        // its load worked.
        EXPECT_EQ(sound.Play(0), DS_OK) << c.what;
        EXPECT_EQ(sound.IsPlaying(), 0) << c.what;
    }
    // A file that cannot be opened has its own message, distinct from those for files that open
    // but do not parse.
    Sound missing;
    EXPECT_EQ(missing.Load("absent.wav"), 0);
    EXPECT_EQ(LoadLine("absent.wav"), "open error.\n");
}

struct GoodWav {
    const char* what;
    std::string bytes;
};

// These are the layouts the loader must accept beyond the plain case. RIFF chunks start on even
// offsets, so after the five-byte LIST body the search has to step over a pad byte to find the
// format. The last case has one byte more than its 6615 two-byte samples, and this leftover must
// not cause a refusal.
TEST_F(SoundTest, PcmFilesLoadWithTheirOwnFormat) {
    const GoodWav cases[] = {
        {"16-bit mono 44.1 kHz", ToneWav(1, 44100, 16, 300)},
        {"8-bit mono 22 kHz", ToneWav(1, 22050, 8, 300)},
        {"16-bit stereo", ToneWav(2, 44100, 16, 300)},
        {"16-byte format block", RiffWave(Chunk("fmt ", FormatBody(1, 1, 22050, 16)) + Chunk("data", ToneSamples(1, 22050, 16, 300)))},
        {"odd chunk before the format", RiffWave(Chunk("LIST", "INFOx") + Chunk("fmt ", FormatBodyEx(1, 1, 22050, 16)) +
                                                 Chunk("fact", Le32(1)) + Chunk("data", ToneSamples(1, 22050, 16, 300)))},
        {"data of an odd length", RiffWave(Chunk("fmt ", FormatBodyEx(1, 1, 22050, 16)) +
                                           Chunk("data", ToneSamples(1, 22050, 16, 300) + "x"))},
    };
    for (const GoodWav& c : cases) {
        std::string name = std::string("good-") + std::to_string(&c - cases) + ".wav";
        folder.Write(name, c.bytes);
        Sound sound;
        // Fatal, because the probe further down needs a real buffer.
        ASSERT_EQ(sound.Load(name.c_str()), 1) << c.what;
        EXPECT_EQ(LoadLine(name), "ok.\n") << c.what;
        EXPECT_NE(sound.buffer, nullptr) << c.what;
        EXPECT_NE(sound.buffer8, nullptr) << c.what;
        EXPECT_NE(sound.buffer3D, nullptr) << c.what;
        EXPECT_EQ(sound.name, name);
        SoundBufferProbe probe;
        ASSERT_TRUE(ProbeSoundBuffer(sound.buffer, &probe));
        EXPECT_NE(probe.buffer, 0u) << c.what;
        // With 3D on, the source has world coordinates. The test with 3D switched off expects the
        // opposite value.
        EXPECT_FALSE(probe.relative) << "a 3D buffer is placed in the world";
    }
}

// With effects on, the minimum length is inclusive: 149 ms, or 2980 samples, is too short, while
// 150 ms, or 3000 samples, gets a buffer. A file that is too short still counts as loaded, so Load
// returns 1 although buffer stays null.
TEST_F(SoundTest, EffectBuffersUnder150MillisecondsLoadSilent) {
    // At 20 kHz, 150 ms is a whole number of samples.
    folder.Write("short.wav", ToneWav(1, 20000, 16, 149));
    folder.Write("long.wav", ToneWav(1, 20000, 16, 150));
    Sound shortSound, longSound;
    EXPECT_EQ(shortSound.Load("short.wav"), 1);
    EXPECT_EQ(shortSound.buffer, nullptr);
    // Both messages come from one load, the warning first and then the normal ending.
    EXPECT_EQ(LoadLine("short.wav"), "data is too small.\nok.\n");
    EXPECT_EQ(shortSound.Play(1), DS_OK);
    EXPECT_EQ(shortSound.IsPlaying(), 0);
    EXPECT_EQ(longSound.Load("long.wav"), 1);
    EXPECT_NE(longSound.buffer, nullptr);
}

// The argument of Play selects looping: 0 plays once, 1 repeats.
TEST_F(SoundTest, PlaysOnceOrLoopsUntilStopped) {
    folder.Write("beep.wav", ToneWav(1, 22050, 16, 200));
    Sound once, loop;
    ASSERT_EQ(once.Load("beep.wav"), 1);
    ASSERT_EQ(loop.Load("beep.wav"), 1);
    EXPECT_EQ(once.IsPlaying(), 0);
    EXPECT_EQ(once.Play(0), DS_OK);
    EXPECT_EQ(loop.Play(1), DS_OK);
    EXPECT_EQ(once.IsPlaying(), 1);
    DWORD status = 0;
    loop.buffer->GetStatus(&status);
    // Comparing the whole status word also proves that no other flag, such as a lost buffer, is
    // set.
    EXPECT_EQ(status, (DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_TRUE(WaitFor([&] { return once.IsPlaying() == 0; })) << "a single play ends";
    // The loop has by now gone past its end at least once.
    Sleep(250);
    EXPECT_EQ(loop.IsPlaying(), 1);
    loop.buffer->Stop();
    EXPECT_EQ(loop.IsPlaying(), 0);
}

// Positions are in bytes. One second of 16-bit mono at 22050 Hz is 44100 bytes, so 10000 is
// reached after about 0.23 s of the 3 s tone. That leaves ample room before the end, where the
// position could no longer be compared.
TEST_F(SoundTest, StopKeepsThePositionAndPlayRestartsFromTheBeginning) {
    folder.Write("long.wav", ToneWav(1, 22050, 16, 3000));
    Sound sound;
    ASSERT_EQ(sound.Load("long.wav"), 1);
    sound.Play(0);
    DWORD at = 0;
    ASSERT_TRUE(WaitFor([&] {
        sound.buffer->GetCurrentPosition(&at, nullptr);
        return at > 10000;
    }));
    sound.buffer->Stop();
    DWORD stopped = 0, later = 0;
    sound.buffer->GetCurrentPosition(&stopped, nullptr);
    Sleep(50);
    sound.buffer->GetCurrentPosition(&later, nullptr);
    // Playback may have moved on between the last poll and Stop, hence "at least" here. Once
    // stopped, the position must not change at all.
    EXPECT_GE(stopped, at);
    EXPECT_EQ(later, stopped);
    EXPECT_EQ(sound.IsPlaying(), 0);

    // Play on a playing sound starts it again from the top.
    sound.Play(0);
    ASSERT_TRUE(WaitFor([&] {
        sound.buffer->GetCurrentPosition(&at, nullptr);
        return at > 10000;
    }));
    sound.Play(0);
    DWORD restarted = 0;
    sound.buffer->GetCurrentPosition(&restarted, nullptr);
    // This holds as long as less than about 0.23 s passes between the restart and the reading.
    EXPECT_LT(restarted, at);
    EXPECT_EQ(sound.IsPlaying(), 1);
}

// The gain is 10^(volume / 2000): -2000 gives 10^-1 = 0.1 and -600 gives 10^-0.3 = 0.501187.
TEST_F(SoundTest, VolumeInHundredthsOfADecibelBecomesGain) {
    folder.Write("beep.wav", ToneWav(1, 22050, 16, 200));
    Sound sound;
    ASSERT_EQ(sound.Load("beep.wav"), 1);
    SoundBufferProbe probe;
    ASSERT_TRUE(ProbeSoundBuffer(sound.buffer, &probe));
    EXPECT_FLOAT_EQ(probe.gain, 1.0f);
    struct Case {
        LONG volume;
        float gain;
    } cases[] = {{-2000, 0.1f}, {-600, 0.501187f}, {-9975, 1.0e-5f * 1.0292005f}, {0, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(sound.buffer->SetVolume(c.volume), DS_OK);
        ASSERT_TRUE(ProbeSoundBuffer(sound.buffer, &probe));
        // The tolerance scales with the expected gain. A fixed 1e-4 would accept even zero for the
        // case near 1e-5.
        EXPECT_NEAR(probe.gain, c.gain, c.gain * 1e-4) << c.volume;
        // 1 is outside the valid range, so a GetVolume that wrote nothing could not pass for the
        // case of volume 0.
        LONG back = 1;
        sound.buffer->GetVolume(&back);
        EXPECT_EQ(back, c.volume);
    }
    // The valid range runs from -10000 to 0, and these are the nearest values outside it.
    EXPECT_EQ(sound.buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(sound.buffer->SetVolume(1), DSERR_INVALIDPARAM);
}

TEST_F(SoundTest, CopiesOfOneFileShareTheirSamples) {
    folder.Write("footstep.wav", ToneWav(1, 22050, 16, 200));
    folder.Write("dash.wav", ToneWav(1, 22050, 16, 400));
    // Counts are compared with this starting value, so blocks the device already holds do not
    // matter.
    int before = SharedSampleBlocks(g_DirectSound);
    {
        // The inner block ends the life of all the sounds before the last count is taken.
        Sound copies[6];
        for (Sound& s : copies) ASSERT_EQ(s.Load("footstep.wav"), 1);
        EXPECT_EQ(SharedSampleBlocks(g_DirectSound), before + 1);
        Sound other;
        ASSERT_EQ(other.Load("dash.wav"), 1);
        EXPECT_EQ(SharedSampleBlocks(g_DirectSound), before + 2);
        // Copies play independently: one stopping leaves the other playing.
        copies[0].Play(1);
        copies[1].Play(1);
        copies[0].buffer->Stop();
        EXPECT_EQ(copies[0].IsPlaying(), 0);
        EXPECT_EQ(copies[1].IsPlaying(), 1);
        SoundBufferProbe a, b;
        ASSERT_TRUE(ProbeSoundBuffer(copies[0].buffer, &a));
        ASSERT_TRUE(ProbeSoundBuffer(copies[1].buffer, &b));
        // One sample buffer feeds both copies, while each has its own source, which is what lets
        // them start and stop separately.
        EXPECT_EQ(a.buffer, b.buffer);
        EXPECT_NE(a.source, b.source);
    }
    EXPECT_EQ(SharedSampleBlocks(g_DirectSound), before);
}

// Load on a Sound that already holds a file releases the old one before the new load line is
// written. The second Release finds nothing left and must not log again.
TEST_F(SoundTest, LoadingAgainReleasesFirstAndReleaseLogsOnce) {
    folder.Write("a.wav", ToneWav(1, 22050, 16, 200));
    folder.Write("b.wav", ToneWav(1, 22050, 16, 300));
    Sound sound;
    ASSERT_EQ(sound.Load("a.wav"), 1);
    ASSERT_EQ(sound.Load("b.wav"), 1);
    EXPECT_EQ(sound.name, "b.wav");
    sound.Release();
    sound.Release();
    EXPECT_EQ(sound.buffer, nullptr);
    EXPECT_EQ(sound.name, "");
    std::string log = Log();
    size_t a = log.find("load(a.wav) ... ok.\nrelease(a.wav)\nload(b.wav) ... ok.\nrelease(b.wav)\n");
    EXPECT_NE(a, std::string::npos) << Cp932ToUtf8(log);
    // The inner search finds the first release line, and the outer one starts a character later to
    // look for a second.
    EXPECT_EQ(log.find("release(b.wav)", log.find("release(b.wav)") + 1), std::string::npos);
}

TEST(SoundDevice, SoundsHeldPastTheEndOfTheDeviceReleaseHarmlessly) {
    TempProgramFolder folder;
    folder.Write("beep.wav", ToneWav(1, 22050, 16, 200));
    // Allocated on the heap so that the Sound outlives the app in the inner block and its deletion
    // can be timed before the final reference count.
    auto* sound = new Sound();
    {
        HeadlessApp app;
        ASSERT_TRUE(app.started());
        ASSERT_EQ(sound->Load("beep.wav"), 1);
        sound->Play(1);
    }
    EXPECT_EQ(g_DirectSound, nullptr);
    EXPECT_EQ(AudioDeviceReferences(), 0) << "the device is closed even though a sound still holds a buffer";
    EXPECT_EQ(sound->IsPlaying(), 0);
    // Unlike a Sound that never had a buffer, this one still holds one whose device is gone, so
    // Play reports an error instead of DS_OK.
    EXPECT_EQ(sound->Play(0), DSERR_UNINITIALIZED);
    delete sound;
    EXPECT_EQ(AudioDeviceReferences(), 0);
}

class SoundOptionsTest : public SoundTest {
protected:
    // The two added switches turn off 3D sound and effects, which are on in the base fixture.
    SoundOptionsTest() : SoundTest({"-dbf", "/3ds", "/fx"}) {}
};

// The 50 ms file would be left without a buffer if effects were on. Here it must load and play
// through the plain buffer interface alone.
TEST_F(SoundOptionsTest, WithoutThreeDAndEffectsNoSuchInterfacesAreMade) {
    EXPECT_EQ(g_Sound3D, 0);
    EXPECT_EQ(g_SoundFx, 0);
    EXPECT_EQ(g_Listener, nullptr);
    EXPECT_NE(Log().find("3Dサウンド = OFF\nエフェクト = OFF\n"), std::string::npos);
    folder.Write("short.wav", ToneWav(1, 22050, 16, 50));
    Sound sound;
    ASSERT_EQ(sound.Load("short.wav"), 1);
    EXPECT_EQ(LoadLine("short.wav"), "ok.\n") << "no effects, so no minimum length";
    EXPECT_NE(sound.buffer, nullptr);
    EXPECT_EQ(sound.buffer8, nullptr);
    EXPECT_EQ(sound.buffer3D, nullptr);
    SoundBufferProbe probe;
    ASSERT_TRUE(ProbeSoundBuffer(sound.buffer, &probe));
    EXPECT_TRUE(probe.relative);
    sound.Play(0);
    EXPECT_EQ(sound.IsPlaying(), 1);
}

TEST(SoundDevice, MissingAudioOutputEndsTheStartWithItsMessageBox) {
    TempProgramFolder folder;
    // The switch is process-wide. It has to be set before the app starts and cleared afterwards,
    // or later tests would start without audio.
    SetAudioOutputMissingForTests(true);
    {
        HeadlessApp app;
        // The checks in this block are non-fatal, so a failure still reaches the line that clears
        // the switch.
        EXPECT_FALSE(app.started());
        EXPECT_STREQ(LastMessageBoxText(), "DirectSoundの初期化に失敗しました.");
        EXPECT_EQ(g_DirectSound, nullptr);
    }
    SetAudioOutputMissingForTests(false);
    EXPECT_EQ(AudioDeviceReferences(), 0);
}

}  // namespace
