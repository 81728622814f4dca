// What the MIDI and WAV fuzz targets check on each input, shared with the test that replays the
// inputs they once found: a MIDI file loaded and played with its repeats ends its render calls and
// stops; a WAV file loaded into a sound buffer holds exactly the samples of its data chunk.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound.h"
#include "engine/sound_device.h"
#include "platform/audio/direct_music.h"
#include "platform/audio/riff_reader.h"
#include "platform/os/charset.h"

inline std::string WriteFileAt(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    return path;
}

// One loader and one performance rendered by hand, made once: the SoundFont takes long to load.
class MidiCheck {
public:
    explicit MidiCheck(std::string folder) : folder_(std::move(folder)) {
        SetMusicRenderedByHand(true);
        if (FAILED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8,
                                    (void**)&loader_)) ||
            FAILED(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC,
                                    IID_IDirectMusicPerformance8, (void**)&performance_)) ||
            FAILED(performance_->InitAudio(nullptr, nullptr, nullptr, DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL,
                                           nullptr)))
            abort();
        SetMusicRenderedByHand(false);
    }
    ~MidiCheck() {
        performance_->CloseDown();
        performance_->Release();
        loader_->Release();
    }

    // The last byte picks the repeats (none, one, two or endless) and the one before it the start
    // point, so that the fuzzer reaches both.
    void Run(const uint8_t* data, size_t size) {
        std::u16string path = Cp932ToUtf16(WriteFileAt(folder_ + "fuzz.mid", data, size));
        IDirectMusicSegment8* segment = nullptr;
        if (FAILED(loader_->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, path.c_str(),
                                               (void**)&segment)))
            return;
        DWORD choice = size ? data[size - 1] % 4 : 0;
        segment->SetRepeats(choice == 3 ? DMUS_SEG_REPEAT_INFINITE : choice);
        segment->SetStartPoint(size > 1 ? data[size - 2] * (DMUS_PPQ / 4) : 0);
        if (FAILED(segment->Download(performance_))) abort();
        if (SUCCEEDED(performance_->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr))) {
            // A tenth of a second: past the end of a short song and into its repeats.
            static int16_t samples[4410 * 2];
            if (RenderMusicForTests(performance_, samples, 4410) != 4410) abort();
        }
        if (FAILED(performance_->Stop(nullptr, nullptr, 0, 0))) abort();
        segment->Release();
    }

private:
    std::string folder_;
    IDirectMusicLoader8* loader_ = nullptr;
    IDirectMusicPerformance8* performance_ = nullptr;
};

// Needs g_DirectSound. The buffer must hold the data chunk's bytes, no more and no fewer.
inline void CheckWaveSound(const std::string& folder, const uint8_t* data, size_t size) {
    std::string path = WriteFileAt(folder + "fuzz.wav", data, size);
    RiffReader reader;
    WAVEFORMATEX format;
    DWORD dataSize = 0;
    bool header = reader.OpenMemory(data, size) && ReadWaveHeader(&reader, &format, &dataSize) == nullptr;
    std::vector<uint8_t> samples;
    if (header) {
        samples.resize(dataSize);
        if (reader.Read(samples.data(), dataSize) != dataSize) abort();
    }
    Sound sound;
    int loaded = sound.Load(path.c_str());
    if (loaded && !header) abort();
    if (!sound.buffer) return;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(sound.buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER))) abort();
    if (bytes1 != dataSize || part2 || memcmp(part1, samples.data(), dataSize) != 0) abort();
    sound.buffer->Unlock(part1, bytes1, part2, bytes2);
    sound.Play(1);
    sound.IsPlaying();
    sound.Play(0);
}
