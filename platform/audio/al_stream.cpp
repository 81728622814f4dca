/*
 * Streams 16-bit samples through a small ring of OpenAL buffers. Each Feed takes back what has
 * played, fills the free buffers from the producer and restarts the source if it ran dry, so it
 * has to be called again before the queue runs out. The queued_ and frames_ arrays mirror what
 * OpenAL holds, and each path that empties the queue must update them. An open stream holds one
 * reference on the audio device, which Close returns.
 */
#include "platform/audio/al_stream.h"

#include <AL/al.h>

#include "platform/audio/al_device.h"

bool AlStream::Open(size_t framesPerBuffer) {
    // An open stream keeps its buffer size; the new argument is ignored.
    if (source_) return true;
    if (!AcquireAudioDevice()) return false;
    // Clears an older error, which the checks below would otherwise take for their own.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        ReleaseAudioDevice();
        return false;
    }
    alGenBuffers(kBufferCount, buffers_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        ReleaseAudioDevice();
        return false;
    }
    source_ = source;
    // Music is not placed in the world.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // The gain may have been set while the stream was closed, so it is applied to each new source.
    alSourcef(source_, AL_GAIN, gain_);
    framesPerBuffer_ = framesPerBuffer;
    // Room for two samples a frame, enough for stereo; mono uses half.
    scratch_.assign(framesPerBuffer * 2, 0);
    for (int i = 0; i < kBufferCount; ++i) queued_[i] = false;
    paused_ = false;
    return true;
}

void AlStream::Close() {
    if (!source_) return;
    alSourceStop(source_);
    // OpenAL refuses to delete a buffer that is still attached to a source, so the queue is
    // detached first.
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(kBufferCount, buffers_);
    source_ = 0;
    for (int i = 0; i < kBufferCount; ++i) {
        buffers_[i] = 0;
        queued_[i] = false;
    }
    ReleaseAudioDevice();
}

int AlStream::IndexOf(unsigned buffer) const {
    for (int i = 0; i < kBufferCount; ++i)
        if (buffers_[i] == buffer) return i;
    return -1;
}

size_t AlStream::Feed(int channels, int rate, const Producer& produce) {
    if (!source_) return 0;
    size_t finished = 0;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        int i = IndexOf(b);
        if (i < 0) continue;
        finished += frames_[i];
        queued_[i] = false;
    }
    // Played buffers are already taken back, so their frames are reported even when the format is
    // refused.
    if (channels < 1 || channels > 2 || rate <= 0) return finished;
    ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    for (int i = 0; i < kBufferCount; ++i) {
        // Free buffers are filled in index order, but playback follows the order of queueing,
        // which is the order of production.
        if (queued_[i]) continue;
        size_t n = produce(scratch_.data(), framesPerBuffer_);
        if (n > framesPerBuffer_) n = framesPerBuffer_;
        // A producer with nothing to give ends the round, and no empty buffer is queued.
        if (n == 0) break;
        alBufferData(buffers_[i], format, scratch_.data(), (ALsizei)(n * channels * sizeof(int16_t)), rate);
        alSourceQueueBuffers(source_, 1, &buffers_[i]);
        frames_[i] = n;
        queued_[i] = true;
        // A short buffer is still queued, but the producer is not asked again. With 1024 frames a
        // buffer and answers of 1024, 1024 and 300, three buffers are queued and the fourth waits
        // for the next Feed.
        if (n < framesPerBuffer_) break;
    }
    if (!paused_ && QueuedBuffers() > 0) {
        // Also after an underrun: a source that ran dry has stopped.
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(source_);
    }
    return finished;
}

void AlStream::Flush() {
    if (!source_) return;
    alSourceStop(source_);
    // Detaching drops the whole queue at once, and OpenAL allows it only on a stopped source. The
    // dropped frames are never reported by Feed, and a pause stays in force.
    alSourcei(source_, AL_BUFFER, 0);
    for (int i = 0; i < kBufferCount; ++i) queued_[i] = false;
}

void AlStream::Pause() {
    paused_ = true;
    if (source_) alSourcePause(source_);
}

void AlStream::Resume() {
    paused_ = false;
    if (source_ && QueuedBuffers() > 0) alSourcePlay(source_);
}

void AlStream::SetGain(float gain) {
    gain_ = gain;
    if (source_) alSourcef(source_, AL_GAIN, gain);
}

int AlStream::QueuedBuffers() const {
    int n = 0;
    for (int i = 0; i < kBufferCount; ++i) n += queued_[i] ? 1 : 0;
    return n;
}

// The offset counts from the start of the buffers still queued, so it falls back when Feed removes
// played ones. The total played is the sum of Feed's results plus this value.
size_t AlStream::PlayedFramesOfQueue() const {
    if (!source_) return 0;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return offset > 0 ? (size_t)offset : 0;
}
