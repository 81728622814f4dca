// The OpenAL buffers of a sound device, one per distinct block of samples: the game loads the
// same WAV file once per player slot, and the copies share what OpenAL holds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/wave_format.h"

struct SharedPcm {
    std::vector<uint8_t> bytes;
    WAVEFORMATEX format;
    uint64_t hash;
    unsigned alBuffer;  // 0 when OpenAL could not take the samples: plays as silence
    int users;
};

class PcmCache {
public:
    PcmCache() = default;
    ~PcmCache() { Clear(); }
    PcmCache(const PcmCache&) = delete;
    PcmCache& operator=(const PcmCache&) = delete;

    // The entry for these samples, shared with an equal block already held or made now.
    // format must be 8- or 16-bit PCM with one or two channels.
    SharedPcm* Acquire(const WAVEFORMATEX& format, std::vector<uint8_t>&& bytes);
    void Release(SharedPcm* entry);
    // Deletes every OpenAL buffer; sources must no longer use them.
    void Clear();
    int Count() const { return (int)entries_.size(); }

private:
    std::vector<SharedPcm*> entries_;
};
