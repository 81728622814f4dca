// PCM WAVE files: mono, 16 bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The format chunk is the 18-byte form (with a zero extra size), which every reader accepts.
std::string EncodeWav16Mono(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace assetgen
