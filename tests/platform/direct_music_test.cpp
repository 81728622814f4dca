/*
 * Plays small MIDI songs through the DirectMusic interfaces and judges them by returned codes and
 * by the loudness of the rendered samples. The usual path writes a song into a temporary folder,
 * loads it as a segment, starts a performance, downloads and plays the segment, then pulls samples
 * by hand; pulling is also what moves musical time forward, so the order and length of the pulls
 * matter. Loader tests stop after the load and feed it damaged or nearly empty files. Tests of the
 * music thread work with hand rendering off and poll the stream instead. Closing the performance
 * must bring the count of audio device references back to zero.
 */
#include "platform/audio/direct_music.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/audio/al_device.h"
#include "platform/os/charset.h"
#include "platform/os/clock.h"
#include "platform/os/threads.h"
#include "tests/support/audio_files.h"
#include "tests/support/test_support.h"

namespace {

std::u16string Wide(const std::string& s) { return Cp932ToUtf16(s); }

// The loudest sample of the next milliseconds the performance renders.
int Peak(IDirectMusicPerformance8* p, int milliseconds) {
    // Two samples per frame at 44100 Hz: 200 ms gives 8820 frames and 17640 samples. The division
    // comes before the doubling, so the count stays even and the buffer holds whole stereo frames.
    std::vector<int16_t> buf((size_t)44100 * milliseconds / 1000 * 2);
    // Each call goes on where the last one stopped, so tests also call Peak just to let time pass
    // and drop the result. A render that delivers fewer frames than asked fails here.
    EXPECT_EQ(RenderMusicForTests(p, buf.data(), buf.size() / 2), buf.size() / 2);
    int peak = 0;
    // Taken as an int, the lowest sample -32768 counts as 32768, which an int16_t could not hold.
    for (int16_t v : buf) peak = std::max(peak, std::abs((int)v));
    return peak;
}

// Owns the three interfaces a test works with. SetUp makes the loader, while the performance and
// the segment stay null until a test fills them; whatever is non-null at the end is released by
// TearDown, so a test that releases one itself must set it back to null.
class DirectMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseNullAudioOutput();
        // Comes before any performance is started, so that samples are made only when Peak asks
        // and the results don't depend on the timing of a thread.
        SetMusicRenderedByHand(true);
        ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8,
                                   (void**)&loader),
                  S_OK);
        // The search directory lets Load take names relative to the temporary folder, such as
        // "midi/one.mid".
        std::u16string dir = Wide(folder.Path());
        ASSERT_EQ(loader->SetSearchDirectory(GUID_DirectMusicAllTypes, dir.c_str(), FALSE), S_OK);
    }
    void TearDown() override {
        // Tests of the loader alone never start a performance or keep a segment, hence the checks
        // for null. The performance is closed down before its release.
        if (performance) {
            performance->CloseDown();
            performance->Release();
        }
        if (segment) segment->Release();
        loader->Release();
        SetMusicRenderedByHand(false);
        SetSoundFontFolderForTests(nullptr);
        // Holds every test of the fixture to giving back the audio device, whichever path it took.
        EXPECT_EQ(AudioDeviceReferences(), 0);
    }
    // Returns the loader's code instead of asserting on it, since the refusal tests need the exact
    // failure. Callers pass a pointer that starts as null, to see whether a failed load left it
    // so.
    HRESULT Load(const std::string& name, IDirectMusicSegment8** out) {
        std::u16string w = Wide(name);
        return loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, w.c_str(), (void**)out);
    }
    void StartPerformance() {
        ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                                   (void**)&performance),
                  S_OK);
        ASSERT_EQ(performance->InitAudio(nullptr, nullptr, nullptr, DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL,
                                         nullptr),
                  S_OK);
    }
    // Needs a loaded segment and a started performance. The repeats are plays after the first: 0
    // sounds once, 2 sounds three times.
    void Play(DWORD repeats) {
        ASSERT_EQ(segment->Download(performance), S_OK);
        segment->SetRepeats(repeats);
        IDirectMusicSegmentState* state = nullptr;
        ASSERT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, &state, nullptr, nullptr), S_OK);
        ASSERT_NE(state, nullptr);
        // The state is given up at once; the segment goes on sounding without it.
        state->Release();
    }
    TempProgramFolder folder;
    IDirectMusicLoader8* loader = nullptr;
    IDirectMusicPerformance8* performance = nullptr;
    IDirectMusicSegment8* segment = nullptr;
};

TEST_F(DirectMusicTest, AGeneratedTrackRendersToSound) {
    folder.Write("midi/one.mid", OneNoteMidi(60, 2));
    ASSERT_EQ(Load("midi/one.mid", &segment), S_OK);
    StartPerformance();
    // Rendering before the segment starts gives a baseline: under 50 counts as silence in these
    // tests and over 1000 as a sounding note.
    EXPECT_LT(Peak(performance, 200), 50) << "nothing plays before the segment";
    Play(0);
    EXPECT_GT(Peak(performance, 500), 1000);
}

// Leaves the heap's free blocks full of huge float values, as a synthesizer freed before might.
void DirtyTheFreeHeap() {
    // Nine sizes from 256 to 65536 bytes, 64 times over, make 576 blocks and about 8 MB. They are
    // all held until the end, because a block freed early would be handed out again and the same
    // memory filled twice. Four bytes of 0x7F read as a float are about 3.4e38, so one
    // uninitialised value in a mix would be far from silent.
    std::vector<char*> blocks;
    volatile int seen = 0;
    for (int n = 0; n < 64; ++n)
        for (size_t size = 256; size <= 65536; size *= 2) {
            char* b = new char[size];
            std::memset(b, 0x7F, size);
            // Reading back into a volatile keeps the compiler from dropping the fill as a write
            // nobody looks at.
            seen = seen + b[size - 1];
            blocks.push_back(b);
        }
    for (char* b : blocks) delete[] b;
}

TEST_F(DirectMusicTest, ANewPerformanceIsSilentWhateverTheHeapHeldBefore) {
    // Has to run before the performance is created, so that its allocations can land on the dirty
    // blocks.
    DirtyTheFreeHeap();
    StartPerformance();
    EXPECT_LT(Peak(performance, 200), 50);
}

TEST_F(DirectMusicTest, ARepeatingTrackGoesOnUntilStoppedAndAPlainOneEnds) {
    // Half a second of sound, then the track ends.
    folder.Write("short.mid", OneNoteMidi(64, 1));
    ASSERT_EQ(Load("short.mid", &segment), S_OK);
    StartPerformance();
    Play(0);
    EXPECT_GT(Peak(performance, 400), 1000);
    Peak(performance, 1500);  // the note's release dies away
    EXPECT_LT(Peak(performance, 1000), 50) << "played once";

    // Plays the same segment a second time, with its download repeated as well. Four seconds hold
    // eight plays of half a second, so a track that stopped early would leave a quiet second.
    Play(DMUS_SEG_REPEAT_INFINITE);
    int playing = 0;
    for (int second = 0; second < 4; ++second) {
        playing = Peak(performance, 1000);
        EXPECT_GT(playing, 1000) << "second " << second;
    }
    // Null for both segment and state stops everything the performance plays. The last second's
    // peak is then the yardstick for the decay: under half of it in the first 50 ms, under a
    // twentieth in the next 50.
    EXPECT_EQ(performance->Stop(nullptr, nullptr, 0, 0), S_OK);
    // The notes end at once; what is left is the reverb dying away.
    EXPECT_LT(Peak(performance, 50), playing / 2);
    EXPECT_LT(Peak(performance, 50), playing / 20);
    Peak(performance, 1000);
    EXPECT_LT(Peak(performance, 200), 50);
}

TEST_F(DirectMusicTest, TheStartPointIsInQuarterNoteTicks) {
    // Silence for four quarters (two seconds), then the note.
    folder.Write("late.mid", OneNoteMidi(60, 2, 4));
    ASSERT_EQ(Load("late.mid", &segment), S_OK);
    StartPerformance();
    Play(0);
    // The 1.5 seconds end inside the two seconds of silence, which shows that a play from the
    // beginning does start with the rest.
    EXPECT_LT(Peak(performance, 1500), 50);
    ASSERT_EQ(performance->Stop(nullptr, nullptr, 0, 0), S_OK);
    // DMUS_PPQ is 768, so the start point is 3072 and counts quarters whatever resolution the file
    // uses. Without it the next half second would fall into the rest and stay silent.
    ASSERT_EQ(segment->SetStartPoint(4 * DMUS_PPQ), S_OK);
    Play(0);
    EXPECT_GT(Peak(performance, 500), 1000) << "starts right at the note";
}

TEST_F(DirectMusicTest, FilesThatAreNotMidiAreRefused) {
    // The replacements patch the 14-byte MIDI header in place: length at offset 4, format at 8,
    // track count at 10, time division at 12. A division whose first byte has its top bit set, as
    // 0xE7 has, means SMPTE time. The header length becomes 0x1000, or 4096 bytes, far more than
    // the file holds.
    struct Case {
        const char* what;
        std::string bytes;
        HRESULT result;
    } cases[] = {
        {"not MIDI", "RIFF....WAVE", DMUS_E_LOADER_FORMATNOTSUPPORTED},
        {"empty", "", DMUS_E_LOADER_FORMATNOTSUPPORTED},
        {"no tracks", OneNoteMidi(60, 1).replace(10, 2, std::string(2, '\0')), DMUS_E_LOADER_FORMATNOTSUPPORTED},
        {"SMPTE time", OneNoteMidi(60, 1).replace(12, 2, "\xE7\x28"), DMUS_E_LOADER_FORMATNOTSUPPORTED},
        {"header longer than the file", OneNoteMidi(60, 1).replace(4, 4, std::string("\0\0\x10\0", 4)),
         DMUS_E_LOADER_FORMATNOTSUPPORTED},
        {"format 3", OneNoteMidi(60, 1).replace(8, 2, std::string("\0\3", 2)), DMUS_E_LOADER_FORMATNOTSUPPORTED},
    };
    for (const Case& c : cases) {
        folder.Write("bad.mid", c.bytes);
        IDirectMusicSegment8* s = nullptr;
        EXPECT_EQ(Load("bad.mid", &s), c.result) << c.what;
        EXPECT_EQ(s, nullptr) << c.what;
    }
    IDirectMusicSegment8* s = nullptr;
    // A file that cannot be opened has its own code, apart from one that opens but isn't playable.
    EXPECT_EQ(Load("absent.mid", &s), DMUS_E_LOADER_FAILEDOPEN);
    EXPECT_EQ(s, nullptr);
}

// The length is passed because the string starts with a zero byte; without it the constant would
// be empty. The same holds for the other byte strings here that contain zeros.
const std::string kEndOfTrack("\0\xFF\x2F\0", 4);
// The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks, a quarter at 480 ticks per quarter.
const std::string kNote("\0\x90\x3C\x64\x83\x60\x80\x3C\0", 9);  // a quarter of middle C

TEST_F(DirectMusicTest, FilesWithNothingToPlayAreRefused) {
    std::string emptyTrack = MidiWithTrack(kEndOfTrack, 96);
    // 14 bytes of header, 8 of track chunk header and 4 of track. The cases cut and insert at
    // offset 14, so a helper that laid the file out differently would make them test something
    // else.
    ASSERT_EQ(emptyTrack.size(), 26u);
    // Tempo, pauses and system exclusive don't count as something to play, nor does a note that a
    // correct reader cannot reach: behind the end of the track, behind an event that overruns it,
    // behind a delta longer than the four bytes MIDI allows, or in a chunk of another type.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one empty track", emptyTrack},
        {"the header alone", emptyTrack.substr(0, 14)},
        {"only a tempo and a pause", MidiWithTrack(std::string("\0\xFF\x51\x03\x07\xA1\x20\x83\x60\xFF\x2F\0", 12))},
        {"only system exclusive", MidiWithTrack(std::string("\0\xF0\x03\x7E\x7F\xF7", 6) + kEndOfTrack)},
        {"a note after the end of the track", MidiWithTrack(kEndOfTrack + kNote)},
        {"data bytes without a status", MidiWithTrack(std::string("\0\x3C\x64", 3) + kEndOfTrack)},
        {"a meta event longer than the track", MidiWithTrack(std::string("\0\xFF\x01\x7F", 4) + kNote)},
        {"a delta of five bytes", MidiWithTrack(std::string("\x81\x81\x81\x81\x01\x90\x3C\x64", 8))},
        {"the note in a chunk that is not a track",
         MidiWithTrack(kEndOfTrack).insert(14, "MTxx" + std::string("\0\0\0\x09", 4) + kNote)},
    };
    for (const Case& c : cases) {
        folder.Write("nothing.mid", c.bytes);
        IDirectMusicSegment8* s = nullptr;
        EXPECT_EQ(Load("nothing.mid", &s), DMUS_E_LOADER_FORMATNOTSUPPORTED) << c.what;
        EXPECT_EQ(s, nullptr) << c.what;
    }
}

TEST_F(DirectMusicTest, FilesWithSomethingToPlayLoad) {
    // A note or a single program change is enough to be accepted. The cut file keeps 14 + 8 + 4
    // bytes, so the track holds just the note-on although its chunk header promises more. The
    // unknown chunk has to be skipped by its length of 2 to reach the track after it.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a note", MidiWithTrack(kNote + kEndOfTrack)},
        {"a note after meta events and system exclusive",
         MidiWithTrack(std::string("\0\xFF\x03\x02hi\0\xF0\x01\xF7", 10) + kNote + kEndOfTrack)},
        {"a program change alone", MidiWithTrack(std::string("\0\xC0\x05", 3) + kEndOfTrack)},
        {"a track cut short after its note", MidiWithTrack(kNote + kEndOfTrack).substr(0, 14 + 8 + 4)},
        {"an unknown chunk before the track", MidiWithTrack(kNote).insert(14, "XFIH" + std::string("\0\0\0\2ab", 6))},
    };
    for (const Case& c : cases) {
        folder.Write("some.mid", c.bytes);
        IDirectMusicSegment8* s = nullptr;
        EXPECT_EQ(Load("some.mid", &s), S_OK) << c.what;
        if (s) s->Release();
    }
}

TEST_F(DirectMusicTest, RepeatsAreCountedThenTheTrackEnds) {
    // Half a second a play: three plays sound for a second and a half without a break.
    folder.Write("short.mid", OneNoteMidi(64, 1));
    ASSERT_EQ(Load("short.mid", &segment), S_OK);
    StartPerformance();
    Play(2);
    // Seven parts of 200 ms end at 1.4 seconds, inside the 1.5 that three plays last; a gap
    // between two plays would show up as a quiet part.
    for (int part = 0; part < 7; ++part) EXPECT_GT(Peak(performance, 200), 1000) << "part " << part;
    Peak(performance, 1600);
    EXPECT_LT(Peak(performance, 1000), 50) << "ended after the second repeat";
}

// Songs that pass the loader but that the synthesizer, asked for endless plays, would restart
// without end inside one render call.
struct EndlessCase {
    const char* what;
    std::string bytes;
};
// The first song has no ticks between its start and its end, so a repeat would use up no time. The
// second has a header that announces two tracks with one track chunk behind it.
std::vector<EndlessCase> SongsThatCannotRepeat() {
    return {
        {"a program change and no length", MidiWithTrack(std::string("\0\xC0\x05", 3) + kEndOfTrack)},
        {"two tracks claimed, one there", MidiWithTrack(kNote + kEndOfTrack, 480, 2)},
    };
}

// A call that has not returned after ten seconds hangs: the process cannot go on.
void ExpectReturns(const char* what, const std::function<void()>& call) {
    // The call runs on a second thread because a hung one cannot be interrupted from its own.
    // Passing the address of the caller's function object is enough, since this function doesn't
    // return before the thread is done with it.
    HANDLE thread = CreateThread(
        [](void* p) -> DWORD {
            (*static_cast<const std::function<void()>*>(p))();
            return 0;
        },
        const_cast<std::function<void()>*>(&call), nullptr);
    ASSERT_NE(thread, nullptr);
    // Returning after a timeout would leave the thread using a function object that no longer
    // exists, so the process ends here with the name of the call.
    if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) {
        fprintf(stderr, "%s never returned\n", what);
        std::abort();
    }
    CloseHandle(thread);
}

class EndlessSongTest : public DirectMusicTest {
protected:
    // Plays each song that cannot repeat with endless repeats, listens, and stops it.
    void PlayEach(const std::function<void()>& listen) {
        // Expects a started performance, which all the songs share, so each one also tests what
        // the one before left behind.
        for (const EndlessCase& c : SongsThatCannotRepeat()) {
            SCOPED_TRACE(c.what);
            folder.Write("endless.mid", c.bytes);
            ASSERT_EQ(Load("endless.mid", &segment), S_OK);
            Play(DMUS_SEG_REPEAT_INFINITE);
            listen();
            ExpectReturns("Stop", [&] { EXPECT_EQ(performance->Stop(nullptr, nullptr, 0, 0), S_OK); });
            // Released within the loop to make room for the next load; the null keeps TearDown
            // from releasing the last one again.
            segment->Release();
            segment = nullptr;
        }
    }
};

TEST_F(EndlessSongTest, PlaysOnceAndLeavesThePerformanceWorking) {
    StartPerformance();
    // Both songs have to stay silent for the whole second, the one with a note in it too.
    PlayEach([&] { EXPECT_LT(Peak(performance, 1000), 50); });
    folder.Write("one.mid", OneNoteMidi(60, 2));
    ASSERT_EQ(Load("one.mid", &segment), S_OK);
    Play(DMUS_SEG_REPEAT_INFINITE);
    EXPECT_GT(Peak(performance, 500), 1000);
}

// Through the music thread, as the game plays.
TEST_F(EndlessSongTest, StopsAtOnceOnTheMusicThread) {
    // SetUp chose rendering by hand; it is undone before the performance starts so that the music
    // thread does the rendering.
    SetMusicRenderedByHand(false);
    StartPerformance();
    PlayEach([&] {
        bool playing = false;
        // The song has to be seen playing first, or Stop might be tried on a stream that had not
        // begun.
        EXPECT_TRUE(WaitFor([&] { return ProbeMusicStream(performance, nullptr, &playing) && playing; }));
        Sleep(100);  // the thread renders past the song's end
    });
    // TearDown closes the performance a second time, so CloseDown is also called here on one
    // already closed.
    ExpectReturns("CloseDown", [&] { performance->CloseDown(); });
}

TEST_F(DirectMusicTest, WithoutASoundFontNothingLoads) {
    folder.Write("one.mid", OneNoteMidi(60, 1));
    // The text file is there to create the folder and to show that a file of another kind isn't
    // taken for a font.
    folder.Write("fonts/readme.txt", "no fonts here");
    SetSoundFontFolderForTests((folder.Path() + "/fonts").c_str());
    EXPECT_EQ(FindSoundFont(), "");
    // The missing font is reported by the load itself, before any performance exists.
    EXPECT_TRUE(FAILED(Load("one.mid", &segment)));
    EXPECT_EQ(segment, nullptr);
}

TEST(SoundFont, PrefersTheGeneralMidiDefaultThenAnySf2) {
    TempProgramFolder folder;
    // Files are only added, each preferred to those before it, so every step shows one rule. "b"
    // is written before "a" to tell sorting by name from order of creation, and the capital SF2
    // shows that the extension's case doesn't matter. The content "x" is enough because the choice
    // goes by name.
    folder.Write("b.sf2", "x");
    folder.Write("a.SF2", "x");
    SetSoundFontFolderForTests(folder.Path().c_str());
    EXPECT_EQ(FindSoundFont(), folder.Path() + "/a.SF2");
    folder.Write("TimGM6mb.sf2", "x");
    EXPECT_EQ(FindSoundFont(), folder.Path() + "/TimGM6mb.sf2");
    folder.Write("default-GM.sf2", "x");
    EXPECT_EQ(FindSoundFont(), folder.Path() + "/default-GM.sf2");
    SetSoundFontFolderForTests(nullptr);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix. It needs a font installed on the machine.
    EXPECT_EQ(FindSoundFont().rfind("/usr/share/sounds/sf2/", 0), 0u) << "the build installs one";
}

TEST(MusicStream, PlaysIntoOpenAlWithTheMasterVolume) {
    UseNullAudioOutput();
    TempProgramFolder folder;
    folder.Write("one.mid", OneNoteMidi(60, 8));
    IDirectMusicLoader8* loader = nullptr;
    IDirectMusicPerformance8* performance = nullptr;
    IDirectMusicSegment8* segment = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8, (void**)&loader),
              S_OK);
    // No search directory is set here, so the loader gets the full path.
    std::u16string path = Cp932ToUtf16(folder.Path() + "/one.mid");
    ASSERT_EQ(loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, path.c_str(),
                                         (void**)&segment),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                               (void**)&performance),
              S_OK);
    ASSERT_EQ(performance->InitAudio(nullptr, nullptr, nullptr, DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL, nullptr),
              S_OK);
    EXPECT_EQ(performance->InitAudio(nullptr, nullptr, nullptr, DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL, nullptr),
              DMUS_E_ALREADY_INITED);
    ASSERT_EQ(segment->Download(performance), S_OK);
    // Hundredths of a decibel: -500 is -5 dB, a gain of 10^(-500/2000), about 0.562. It is set
    // before the play and has to reach the stream that the play opens.
    int32_t volume = -500;
    EXPECT_EQ(performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume), S_OK);
    // The size must fit the parameter; two bytes are refused, and the gain read below still comes
    // from the valid call.
    EXPECT_EQ(performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, 2), E_INVALIDARG);
    ASSERT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr), S_OK);
    float gain = 0;
    bool playing = false;
    EXPECT_TRUE(WaitFor([&] { return ProbeMusicStream(performance, &gain, &playing) && playing; }));
    EXPECT_NEAR(gain, VolumeToGain(-500), 1e-6);
    EXPECT_EQ(AudioDeviceReferences(), 1);
    EXPECT_EQ(performance->CloseDown(), S_OK);
    // After CloseDown there is no stream left to probe and the device reference is gone, while the
    // performance object lives on and answers a play with DMUS_E_NOT_INIT.
    EXPECT_FALSE(ProbeMusicStream(performance, nullptr, nullptr));
    EXPECT_EQ(AudioDeviceReferences(), 0);
    EXPECT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr), DMUS_E_NOT_INIT);
    performance->Release();
    segment->Release();
    loader->Release();
}

}  // namespace
