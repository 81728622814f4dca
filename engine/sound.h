// One WAV file in one sound buffer, played from its start once or looping.
#pragma once

#include <string>

#include "platform/audio/direct_sound.h"

class RiffReader;

// The header steps of loading a WAV file: null when the reader then stands at the samples of a
// PCM file (format and size given back), else the failure's log text.
const char* ReadWaveHeader(RiffReader* reader, WAVEFORMATEX* format, DWORD* dataSize);

class Sound {
public:
    IDirectSoundBuffer* buffer;      // null when empty
    IDirectSoundBuffer8* buffer8;    // only with the effects interface
    IDirectSound3DBuffer* buffer3D;  // only with 3D sound
    std::string name;                // the file path, kept for the log

    Sound();
    ~Sound();

    // Loads a PCM WAV file; a failure is logged and leaves the sound without a buffer.
    int Load(const char* path);
    void Release();
    // Restarts from the beginning. Without a buffer nothing happens.
    HRESULT Play(int loop);
    int IsPlaying();

private:
    int CreateBuffer(RiffReader* reader, DWORD size, const WAVEFORMATEX& format);
    void ReleaseInterfaces();
};
