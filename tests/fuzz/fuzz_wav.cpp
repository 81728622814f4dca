// The WAV header steps and the sample read on arbitrary bytes: no crash, no read past the file,
// and whatever is accepted has a data chunk that lies inside the file.
#include <cstdlib>
#include <vector>

#include "engine/sound.h"
#include "platform/audio/riff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RiffReader reader;
    if (!reader.OpenMemory(data, size)) return 0;
    WAVEFORMATEX format;
    DWORD dataSize = 0;
    if (ReadWaveHeader(&reader, &format, &dataSize) == nullptr) {
        if (dataSize > size) abort();
        std::vector<uint8_t> samples(dataSize + 16);
        if (reader.Read(samples.data(), samples.size()) != dataSize) abort();
    }
    return 0;
}
