/*
 * Load opens the file, lets ReadWaveHeader walk to the samples and has CreateBuffer copy them into
 * a new sound buffer from where the reader then stands. The 3D and effects flags of the sound
 * device are read at that moment, so the device must be set up before sounds are loaded. Up to
 * three interface pointers refer to the one buffer and are released together.
 */
#include "engine/sound.h"

#include "engine/debug_log.h"
#include "engine/sound_device.h"
#include "platform/audio/riff_reader.h"

// The messages are string literals, so nobody frees them. dataSize is written only on success.
const char* ReadWaveHeader(RiffReader* reader, WAVEFORMATEX* format, DWORD* dataSize) {
    RiffChunk riff, fmt, data;
    if (!reader->Descend(&riff, nullptr, MakeFourCC("RIFF"), MakeFourCC("WAVE"))) return "RIFF is not found.\n";
    // A format block too short to hold the PCM fields counts as missing.
    if (!reader->Descend(&fmt, &riff, MakeFourCC("fmt ")) || fmt.size < 16) return "fmt is not found.\n";
    uint8_t stored[WAVEFORMATEX_FILE_SIZE];
    reader->Read(stored, sizeof stored);
    DecodeWaveFormat(stored, format);
    if (format->wFormatTag != WAVE_FORMAT_PCM) return "is not PCM format.\n";
    // The format block must be left before the search for the samples, which are its sibling
    // inside the RIFF chunk.
    if (!reader->Ascend(fmt)) return "ascend error.\n";
    if (!reader->Descend(&data, &riff, MakeFourCC("data"))) return "chunk is not found.\n";
    *dataSize = data.size;
    return nullptr;
}

Sound::Sound() : buffer(nullptr), buffer8(nullptr), buffer3D(nullptr) {}

Sound::~Sound() { Release(); }

int Sound::Load(const char* path) {
    // CreateBuffer overwrites the pointers, so an earlier buffer has to go first.
    if (buffer) Release();
    DebugLog("load(%s) ... ", path);
    // Set before the file is opened, so after a failed load the name is still there and Release
    // logs it.
    name = path;

    RiffReader reader;
    if (!reader.Open(path)) {
        DebugLog("open error.\n");
        return 0;
    }
    WAVEFORMATEX format;
    DWORD size = 0;
    if (const char* failure = ReadWaveHeader(&reader, &format, &size)) {
        DebugLog("%s", failure);
        reader.Close();
        return 0;
    }
    if (!CreateBuffer(&reader, size, format)) {
        reader.Close();
        return 0;
    }
    reader.Close();
    DebugLog("ok.\n");
    return 1;
}

int Sound::CreateBuffer(RiffReader* reader, DWORD size, const WAVEFORMATEX& format) {
    // The description takes a non-const pointer, hence the local copy.
    WAVEFORMATEX f = format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    // Capabilities are fixed at creation: without this flag the query for the 3D interface below
    // would fail.
    if (g_Sound3D) desc.dwFlags |= DSBCAPS_CTRL3D;
    if (g_SoundFx) desc.dwFlags |= DSBCAPS_CTRLFX;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &f;
    HRESULT hr = g_DirectSound ? g_DirectSound->CreateSoundBuffer(&desc, &buffer, nullptr) : DSERR_UNINITIALIZED;
    if (hr == DSERR_BUFFERTOOSMALL) {
        // Too short for an effects-capable buffer: loaded, but silent.
        DebugLog("data is too small.\n");
        // Load then reports success with buffer still null, which Play and IsPlaying accept.
        return 1;
    }
    // Any other failure ends here, also a missing device, whatever the log text says.
    if (FAILED(hr)) {
        DebugLog("out of memory.\n");
        return 0;
    }

    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0))) {
        ReleaseInterfaces();
        return 0;
    }
    // A lock can come back in two parts when it wraps round the end of the buffer; the second is
    // filled only after a complete first.
    if (reader->Read(part1, bytes1) == bytes1 && part2) reader->Read(part2, bytes2);
    if (FAILED(buffer->Unlock(part1, bytes1, part2, bytes2))) {
        ReleaseInterfaces();
        return 0;
    }

    if (g_SoundFx && FAILED(buffer->QueryInterface(IID_IDirectSoundBuffer8, (void**)&buffer8))) {
        DebugLog("DirectSoundBuffer8\n");
        ReleaseInterfaces();
        return 0;
    }
    if (g_Sound3D && FAILED(buffer->QueryInterface(IID_IDirectSound3DBuffer, (void**)&buffer3D))) {
        DebugLog("DirectSound3DBuffer\n");
        ReleaseInterfaces();
        return 0;
    }
    return 1;
}

// Each interface holds its own reference, so the buffer goes away only when all are released.
// Pointers are cleared, which makes a repeated call harmless.
void Sound::ReleaseInterfaces() {
    if (buffer3D) {
        buffer3D->Release();
        buffer3D = nullptr;
    }
    if (buffer8) {
        buffer8->Release();
        buffer8 = nullptr;
    }
    if (buffer) {
        buffer->Release();
        buffer = nullptr;
    }
}

void Sound::Release() {
    if (!name.empty()) {
        DebugLog("release(%s)\n", name.c_str());
        name.clear();
    }
    if (buffer) buffer->Stop();
    ReleaseInterfaces();
}

HRESULT Sound::Play(int loop) {
    if (!buffer) return DS_OK;
    // Play on a running buffer would just let it run on, so it is stopped and rewound first.
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    return buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

int Sound::IsPlaying() {
    if (!buffer) return 0;
    // Starts at 0 so that a failed GetStatus reads as not playing.
    DWORD status = 0;
    buffer->GetStatus(&status);
    return (status & DSBSTATUS_PLAYING) ? 1 : 0;
}
