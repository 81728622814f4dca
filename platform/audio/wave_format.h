// The format block of a WAV file and of a sound buffer.
#pragma once

#include "platform/os/os_types.h"

#define WAVE_FORMAT_PCM 1

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

// The size of the block as it is stored in a file, with its extra-size field.
#define WAVEFORMATEX_FILE_SIZE 18

// Reads the stored little-endian block.
inline void DecodeWaveFormat(const uint8_t* b, WAVEFORMATEX* f) {
    auto u16 = [b](int at) { return (WORD)(b[at] | (b[at + 1] << 8)); };
    auto u32 = [b](int at) { return (DWORD)b[at] | ((DWORD)b[at + 1] << 8) | ((DWORD)b[at + 2] << 16) | ((DWORD)b[at + 3] << 24); };
    f->wFormatTag = u16(0);
    f->nChannels = u16(2);
    f->nSamplesPerSec = u32(4);
    f->nAvgBytesPerSec = u32(8);
    f->nBlockAlign = u16(12);
    f->wBitsPerSample = u16(14);
    f->cbSize = u16(16);
}
