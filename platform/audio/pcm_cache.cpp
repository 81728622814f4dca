/*
 * Keeps one counted entry, with its OpenAL buffer, for each distinct pair of format and sample
 * bytes. Acquire finds an equal entry by hash and then full comparison, or uploads a new one;
 * Release drops a user and frees the entry with the last.
 */
#include "platform/audio/pcm_cache.h"

#include <AL/al.h>

#include <algorithm>

static uint64_t Fnv1a(const std::vector<uint8_t>& bytes, const WAVEFORMATEX& f) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    // The format goes into the hash too, low byte first, so equal bytes at another rate hash
    // differently. These are the same three fields SameFormat compares.
    const uint32_t fields[] = {f.nChannels, f.nSamplesPerSec, f.wBitsPerSample};
    for (uint32_t v : fields)
        for (int i = 0; i < 4; ++i) mix((uint8_t)(v >> (8 * i)));
    for (uint8_t b : bytes) mix(b);
    return h;
}

static bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

SharedPcm* PcmCache::Acquire(const WAVEFORMATEX& format, std::vector<uint8_t>&& bytes) {
    uint64_t hash = Fnv1a(bytes, format);
    for (SharedPcm* e : entries_) {
        // Hashes can collide, so the bytes decide. On a match the caller's vector is not moved
        // from.
        if (e->hash == hash && SameFormat(e->format, format) && e->bytes == bytes) {
            ++e->users;
            return e;
        }
    }
    auto* e = new SharedPcm{std::move(bytes), format, hash, 0, 1};
    ALenum alFormat = format.nChannels == 1 ? (format.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                            : (format.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    // OpenAL takes whole sample frames only.
    size_t frame = (size_t)format.nChannels * (format.wBitsPerSample / 8);
    // A stereo 16-bit frame is 4 bytes, so 1003 bytes upload as 1000. The entry keeps all 1003 for
    // later comparisons.
    size_t size = e->bytes.size() / frame * frame;
    if (size > 0) {
        // Clears an older error that would otherwise be blamed on alGenBuffers.
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (alGetError() == AL_NO_ERROR) {
            alBufferData(b, alFormat, e->bytes.data(), (ALsizei)size, (ALsizei)format.nSamplesPerSec);
            if (alGetError() == AL_NO_ERROR) {
                e->alBuffer = b;
            } else {
                alDeleteBuffers(1, &b);
            }
        }
    }
    entries_.push_back(e);
    return e;
}

void PcmCache::Release(SharedPcm* entry) {
    if (!entry || --entry->users > 0) return;
    auto it = std::find(entries_.begin(), entries_.end(), entry);
    if (it != entries_.end()) entries_.erase(it);
    // OpenAL refuses to delete a buffer still attached to a source, so the source must let go
    // first.
    if (entry->alBuffer) alDeleteBuffers(1, &entry->alBuffer);
    delete entry;
}

// Ignores the user counts: pointers from Acquire are dead afterwards and must not be passed to
// Release.
void PcmCache::Clear() {
    for (SharedPcm* e : entries_) {
        if (e->alBuffer) alDeleteBuffers(1, &e->alBuffer);
        delete e;
    }
    entries_.clear();
}
