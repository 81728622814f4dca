// A streaming OpenAL source: a short queue of buffers that the thread feeding it refills from
// a producer of 16-bit samples. Not locked: its owner serializes the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class AlStream {
public:
    static const int kBufferCount = 4;

    AlStream() = default;
    ~AlStream() { Close(); }
    AlStream(const AlStream&) = delete;
    AlStream& operator=(const AlStream&) = delete;

    // Takes a reference on the shared audio device.
    bool Open(size_t framesPerBuffer);
    void Close();
    bool IsOpen() const { return source_ != 0; }

    // Writes up to frames frames of interleaved samples and returns how many it wrote;
    // fewer than asked means it has nothing more for now.
    typedef std::function<size_t(int16_t* out, size_t frames)> Producer;

    // Takes back the buffers that have played, refills them from produce (channels 1 or 2)
    // and keeps the source playing unless paused. Returns the frames finished since the last call.
    size_t Feed(int channels, int rate, const Producer& produce);
    // Stops at once and drops everything queued.
    void Flush();
    void Pause();
    void Resume();
    void SetGain(float gain);
    float Gain() const { return gain_; }
    // Buffers queued and not yet played, as of the last Feed.
    int QueuedBuffers() const;
    // Frames already played of what is queued now.
    size_t PlayedFramesOfQueue() const;

private:
    int IndexOf(unsigned buffer) const;

    unsigned source_ = 0;
    unsigned buffers_[kBufferCount] = {};
    size_t frames_[kBufferCount] = {};
    bool queued_[kBufferCount] = {};
    std::vector<int16_t> scratch_;
    size_t framesPerBuffer_ = 0;
    bool paused_ = false;
    float gain_ = 1.0f;
};
