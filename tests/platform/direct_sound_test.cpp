/*
 * Checks the DirectSound interfaces against the OpenAL state behind them, with the null output in
 * place of a sound card. Each fixture test gets a device at priority level and creates buffers
 * through it; return codes, the OpenAL listener and the count of shared sample blocks show what
 * happened. Equal samples in different buffers are kept once, and Unlock is where that sharing is
 * decided anew. Releasing the device closes the audio output even if buffers are still held, and
 * the reference count must be zero after every fixture test.
 */
#include "platform/audio/direct_sound.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/audio/al_device.h"
#include "tests/support/test_support.h"

namespace {

// Stands for no real window; the tests need it because a null handle is refused with
// DSERR_INVALIDPARAM.
HWND AnyWindow() { return reinterpret_cast<HWND>(1); }

// The derived fields follow from the three arguments: mono, 22050 Hz and 16 bits give blocks of 2
// bytes and 44100 bytes a second.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = (WORD)(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseNullAudioOutput();
        ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
        ASSERT_EQ(device->SetCooperativeLevel(AnyWindow(), DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        // Null when a test has already released the device to see what its buffers do without it.
        if (device) device->Release();
        EXPECT_EQ(AudioDeviceReferences(), 0);
    }
    // The description points at this function's own copy of the format, which lives until the call
    // returns.
    HRESULT Create(DWORD flags, DWORD bytes, WAVEFORMATEX format, IDirectSoundBuffer** out) {
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = &format;
        return device->CreateSoundBuffer(&d, out, nullptr);
    }
    // Starts at offset 0 and must not ask for more than the buffer holds: then the lock has a
    // single part and filling p1 covers all of it. Unlock wants the same pointers and sizes back.
    void Fill(IDirectSoundBuffer* b, DWORD bytes, uint8_t value) {
        void* p1;
        void* p2;
        DWORD n1, n2;
        ASSERT_EQ(b->Lock(0, bytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        memset(p1, value, n1);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }
    IDirectSound8* device = nullptr;
};

TEST(VolumeToGain, TenToTheVolumeOverTwoThousand) {
    struct Case {
        LONG volume;
        float gain;
    } cases[] = {{0, 1.0f}, {-2000, 0.1f}, {-4000, 0.01f}, {-10000, 1e-5f}, {-500, 0.562341f}, {-9975, 1.0292e-5f}};
    // The tolerance scales with the expected gain; a fixed one of 1e-4 would let any tiny value
    // pass for 1e-5.
    for (const Case& c : cases) EXPECT_NEAR(VolumeToGain(c.volume), c.gain, c.gain * 1e-4) << c.volume;
}

TEST_F(DirectSoundTest, SecondaryBuffersCheckTheirDescription) {
    // For effects the limit is time, not bytes: 20000 Hz * 2 bytes * 0.15 s = 6000 bytes, and 5998
    // is one sample short. An empty buffer with effects reports DSERR_BUFFERTOOSMALL, not
    // DSERR_INVALIDPARAM, so the effects rule takes precedence. The three bytes are 8-bit mono,
    // which rules out broken alignment as the reason.
    struct Case {
        const char* what;
        DWORD flags;
        DWORD bytes;
        WAVEFORMATEX format;
        HRESULT result;
    } cases[] = {
        {"mono 16-bit", DSBCAPS_CTRLVOLUME, 4410, Pcm(1, 22050, 16), DS_OK},
        {"stereo 8-bit 3D", DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 4410, Pcm(2, 11025, 8), DS_OK},
        {"effects of exactly 150 ms", DSBCAPS_CTRLFX, 6000, Pcm(1, 20000, 16), DS_OK},
        {"effects under 150 ms", DSBCAPS_CTRLFX, 5998, Pcm(1, 20000, 16), DSERR_BUFFERTOOSMALL},
        {"empty with effects", DSBCAPS_CTRLFX, 0, Pcm(1, 20000, 16), DSERR_BUFFERTOOSMALL},
        {"empty", 0, 0, Pcm(1, 20000, 16), DSERR_INVALIDPARAM},
        {"three bytes", 0, 3, Pcm(1, 20000, 8), DSERR_INVALIDPARAM},
        {"24-bit", 0, 4410, Pcm(1, 22050, 24), DSERR_BADFORMAT},
        {"six channels", 0, 4410, Pcm(6, 22050, 16), DSERR_BADFORMAT},
        {"rate under the minimum", 0, 4410, Pcm(1, 50, 16), DSERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(Create(c.flags, c.bytes, c.format, &b), c.result) << c.what;
        EXPECT_EQ(b != nullptr, c.result == DS_OK) << c.what;
        if (b) b->Release();
    }
    // Everything but the tag is valid PCM, so the refusal can come only from the tag.
    WAVEFORMATEX adpcm = Pcm(1, 22050, 16);
    adpcm.wFormatTag = 2;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(Create(0, 4410, adpcm, &b), DSERR_BADFORMAT);
}

TEST_F(DirectSoundTest, PrimaryBufferIsOneSharedObjectWhoseFormatNeedsPriority) {
    // The zeroed description leaves size and format empty, as a primary buffer has no samples of
    // its own to describe.
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* a = nullptr;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &a, nullptr), DS_OK);
    ASSERT_EQ(device->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    EXPECT_EQ(a, b);
    WAVEFORMATEX f = Pcm(2, 44100, 16);
    // SetUp asked for priority, so the level is lowered first to see the refusal and raised again
    // for the success.
    ASSERT_EQ(device->SetCooperativeLevel(AnyWindow(), DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(a->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(device->SetCooperativeLevel(AnyWindow(), DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(a->SetFormat(&f), DS_OK);
    // Its volume is the gain of everything the device plays.
    EXPECT_EQ(a->SetVolume(-2000), DS_OK);
    float gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_NEAR(gain, 0.1f, 1e-5);
    void* listener = nullptr;
    EXPECT_EQ(a->QueryInterface(IID_IDirectSound3DListener, &listener), DSERR_NOINTERFACE) << "made without 3D";
    // Both calls handed out a reference to the same object, so it takes two releases.
    a->Release();
    b->Release();
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, ListenerTakesTheLeftHandedWorldIntoOpenAl) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, (void**)&listener), DS_OK);
    primary->Release();  // the listener keeps it
    // OpenAL is right-handed, so z changes sign on the way: position (1, 2, 3) arrives as (1, 2,
    // -3) and the front (0, 0, 1) as (0, 0, -1), while the up vector keeps its value.
    EXPECT_EQ(listener->SetPosition(1, 2, 3, DS3D_IMMEDIATE), DS_OK);
    EXPECT_EQ(listener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_IMMEDIATE), DS_OK);
    EXPECT_EQ(listener->SetDistanceFactor(1.0f, DS3D_IMMEDIATE), DS_OK);
    // The refused zero must leave the factor at 1, and with it the speed of sound at 343.3 units a
    // second, read below.
    EXPECT_EQ(listener->SetDistanceFactor(0.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    float p[3], o[6], speed;
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    alGetListenerfv(AL_ORIENTATION, o);
    speed = alGetFloat(AL_SPEED_OF_SOUND);
    EXPECT_FLOAT_EQ(p[0], 1);
    EXPECT_FLOAT_EQ(p[1], 2);
    EXPECT_FLOAT_EQ(p[2], -3);
    const float front[6] = {0, 0, -1, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(o[i], front[i]) << i;
    EXPECT_NEAR(speed, 343.3f, 1e-3);
    listener->SetPosition(0, 0, 0, DS3D_IMMEDIATE);
    listener->Release();
}

TEST_F(DirectSoundTest, LockHandsOutTheWholeBufferAndWritingAgainUnsharesIt) {
    IDirectSoundBuffer* a = nullptr;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(Create(DSBCAPS_CTRLVOLUME, 1000, Pcm(1, 22050, 16), &a), DS_OK);
    ASSERT_EQ(Create(DSBCAPS_CTRLVOLUME, 1000, Pcm(1, 22050, 16), &b), DS_OK);
    Fill(a, 1000, 7);
    Fill(b, 1000, 7);
    EXPECT_EQ(SharedSampleBlocks(device), 1);

    // A lock across the end comes in two parts.
    void* p1;
    void* p2;
    DWORD n1, n2;
    // 400 bytes from 800 in a buffer of 1000: 200 up to the end, then 200 from the start.
    ASSERT_EQ(b->Lock(800, 400, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 200u);
    EXPECT_EQ(n2, 200u);
    EXPECT_EQ(((uint8_t*)p1)[0], 7) << "the samples come back from the shared block";
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_INVALIDPARAM) << "not while locked";
    void* q1;
    DWORD m1;
    EXPECT_EQ(b->Lock(0, 10, &q1, &m1, nullptr, nullptr, 0), DSERR_INVALIDPARAM) << "one lock at a time";
    // Changes the first 200 bytes of b, so it stops being equal to a and needs a block of its own.
    memset(p2, 9, n2);
    // From offset 801, 200 bytes would end at 1001. The refusal leaves the lock in place, so the
    // correct Unlock that follows still works.
    EXPECT_EQ(b->Unlock((uint8_t*)p1 + 1, n1, p2, n2), DSERR_INVALIDPARAM) << "the first part runs past the buffer";
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(SharedSampleBlocks(device), 2);
    // With this flag the offset and size are ignored; the zeros passed still lock all 1000 bytes.
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 1000u);
    EXPECT_EQ(p2, nullptr);
    memset(p1, 7, n1);
    ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    EXPECT_EQ(SharedSampleBlocks(device), 1) << "equal samples share again";
    a->Release();
    EXPECT_EQ(SharedSampleBlocks(device), 1);
    b->Release();
    EXPECT_EQ(SharedSampleBlocks(device), 0);
}

TEST_F(DirectSoundTest, InterfacesOfABufferShareItsLifetime) {
    IDirectSoundBuffer* b = nullptr;
    // 8820 bytes are 200 ms at this rate, above the 150 ms that effects ask for.
    ASSERT_EQ(Create(DSBCAPS_CTRL3D | DSBCAPS_CTRLFX, 8820, Pcm(1, 22050, 16), &b), DS_OK);
    IDirectSoundBuffer8* b8 = nullptr;
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundBuffer8, (void**)&b8), DS_OK);
    ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, (void**)&b3), DS_OK);
    b->Release();
    EXPECT_EQ(b8->Play(0, 0, DSBPLAY_LOOPING), DS_OK) << "still alive through its other interfaces";
    b8->Release();
    b3->Release();
    IDirectSoundBuffer* flat = nullptr;
    ASSERT_EQ(Create(0, 8820, Pcm(1, 22050, 16), &flat), DS_OK);
    EXPECT_EQ(flat->QueryInterface(IID_IDirectSound3DBuffer, (void**)&b3), DSERR_NOINTERFACE);
    EXPECT_EQ(flat->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    flat->Release();
}

TEST_F(DirectSoundTest, ClosingTheDeviceSilencesTheBuffersStillHeld) {
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(Create(DSBCAPS_CTRLVOLUME, 44100, Pcm(1, 22050, 16), &b), DS_OK);
    Fill(b, 44100, 0x40);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    device->Release();
    device = nullptr;
    EXPECT_EQ(AudioDeviceReferences(), 0);
    // Starts at a value that GetStatus wouldn't report here, to show that it writes 0 even when it
    // fails.
    DWORD status = 7;
    EXPECT_EQ(b->GetStatus(&status), DSERR_UNINITIALIZED);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(b->Stop(), DSERR_UNINITIALIZED);
    EXPECT_EQ(b->SetVolume(-100), DS_OK) << "kept for nothing, but accepted";
    b->Release();
}

}  // namespace
