// The format block of a WAV file and of a sound buffer.
#pragma once

#include "platform/os/byte_stream.h"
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

// Reads the stored little-endian block of WAVEFORMATEX_FILE_SIZE bytes.
inline void DecodeWaveFormat(const uint8_t* stored, WAVEFORMATEX* f) {
    ByteReader r(stored, WAVEFORMATEX_FILE_SIZE);
    f->wFormatTag = r.U16();
    f->nChannels = r.U16();
    f->nSamplesPerSec = r.U32();
    f->nAvgBytesPerSec = r.U32();
    f->nBlockAlign = r.U16();
    f->wBitsPerSample = r.U16();
    f->cbSize = r.U16();
}
