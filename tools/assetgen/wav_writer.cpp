/*
 * Writes the RIFF header, the format chunk and the data chunk in order into one string.
 */
#include "tools/assetgen/wav_writer.h"

#include "tools/assetgen/byte_writer.h"

namespace assetgen {

std::string EncodeWav16Mono(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = uint32_t(samples.size()) * 2;
    ByteWriter w;
    w.Text("RIFF");
    // Counts the bytes after this field: 100 samples are 200 data bytes, so 4 + 26 + 208 = 238.
    w.U32(4 + (8 + 18) + (8 + dataBytes));
    w.Text("WAVE");
    w.Text("fmt ");
    w.U32(18);
    w.U16(1);  // PCM
    w.U16(1);  // mono
    w.U32(uint32_t(sampleRate));
    w.U32(uint32_t(sampleRate) * 2);
    w.U16(2);
    w.U16(16);
    w.U16(0);
    w.Text("data");
    w.U32(dataBytes);
    for (int16_t s : samples) w.U16(uint16_t(s));
    return w.Take();
}

}  // namespace assetgen
