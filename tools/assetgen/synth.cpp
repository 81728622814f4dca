/*
 * Builds and reshapes mono sample buffers in memory: generators return a new buffer, and the rest
 * change one in place or measure it. Times come in as seconds and are turned into sample counts by
 * one rounding helper, while curves are called once per sample with the time since the buffer's
 * start. Nothing here clips, so mixed or filtered sound may pass 1 until Normalize scales it.
 */
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/noise.h"

namespace assetgen {

// Rounds to the nearest sample, and a negative time counts as zero: 0.003 s is 132.3 samples, so
// 132.
static size_t Samples(float seconds) { return size_t(std::max(0.0f, seconds) * kSampleRate + 0.5f); }

Buffer Silence(float seconds) { return Buffer(Samples(seconds), 0.0f); }

Buffer Oscillator(Wave wave, float seconds, const Curve& frequency, uint32_t seed) {
    Buffer b(Samples(seconds));
    Random rnd(seed);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSampleRate;
        float p = float(phase - std::floor(phase));
        float v = 0;
        switch (wave) {
        case Wave::Sine: v = std::sin(6.2831853f * p); break;
        case Wave::Square: v = p < 0.5f ? 1.0f : -1.0f; break;
        case Wave::Saw: v = 2 * p - 1; break;
        case Wave::Triangle: v = p < 0.5f ? 4 * p - 1 : 3 - 4 * p; break;
        case Wave::Noise: v = rnd.Range(-1, 1); break;
        }
        b[i] = v;
        // Adding up the phase, instead of multiplying frequency by time, avoids jumps when the
        // frequency changes. At 441 Hz each step is 0.01, so a period takes 100 samples.
        phase += double(frequency(t)) / kSampleRate;
    }
    return b;
}

Buffer Noise(float seconds, uint32_t seed) { return Oscillator(Wave::Noise, seconds, [](float) { return 0.0f; }, seed); }

void Shape(Buffer& b, const Curve& gain) {
    for (size_t i = 0; i < b.size(); ++i) b[i] *= gain(float(i) / kSampleRate);
}

Curve Pluck(float attack, float decay) {
    return [=](float t) {
        // An attack of 0 skips this branch for t >= 0, so it does not divide by zero.
        if (t < attack) return t / attack;
        return std::exp(-(t - attack) / decay);
    };
}

Curve Gate(float attack, float length, float release) {
    return [=](float t) {
        if (t < attack) return t / attack;
        if (t < length - release) return 1.0f;
        if (t < length) return (length - t) / release;
        return 0.0f;
    };
}

// One Chamberlin state-variable filter pass; mode 0 low, 1 high, 2 band.
static void StateVariable(Buffer& b, const Curve& cutoff, float q, int mode) {
    float low = 0, band = 0;
    const float damp = 1.0f / std::max(q, 0.1f);
    for (size_t i = 0; i < b.size(); ++i) {
        float fc = std::clamp(cutoff(float(i) / kSampleRate), 10.0f, kSampleRate * 0.2f);
        float f = 2 * std::sin(3.14159265f * fc / kSampleRate);
        // Two half steps keep the filter stable up to the clamp above.
        float high = 0;
        for (int k = 0; k < 2; ++k) {
            low += f * 0.5f * band;
            high = b[i] - low - damp * band;
            band += f * 0.5f * high;
        }
        b[i] = mode == 0 ? low : mode == 1 ? high : band;
    }
}

void LowPass(Buffer& b, const Curve& cutoff, float q) { StateVariable(b, cutoff, q, 0); }
void HighPass(Buffer& b, const Curve& cutoff, float q) { StateVariable(b, cutoff, q, 1); }
void BandPass(Buffer& b, const Curve& cutoff, float q) { StateVariable(b, cutoff, q, 2); }

void Saturate(Buffer& b, float drive) {
    // Dividing by tanh(drive) keeps a full-scale sample at 1: with drive 2, an input of 0.5
    // becomes 0.76 / 0.96, about 0.79.
    const float norm = std::tanh(drive);
    for (float& s : b) s = std::tanh(s * drive) / norm;
}

void MixInto(Buffer& dst, const Buffer& src, float gain, float at) {
    size_t start = Samples(at);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

void Declick(Buffer& b, float seconds) {
    size_t n = std::min(Samples(seconds), b.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        float g = float(i) / float(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

void MakeLoop(Buffer& b, float overlap) {
    // Capped at half the buffer so the faded head and tail cannot overlap. With 1000 samples and
    // an overlap of 100, sample 0 becomes almost wholly old sample 900, which follows the new last
    // sample 899.
    size_t n = std::min(Samples(overlap), b.size() / 2);
    size_t body = b.size() - n;
    for (size_t i = 0; i < n; ++i) {
        float t = (float(i) + 0.5f) / float(n);
        float fadeIn = std::sin(t * 1.5707963f), fadeOut = std::cos(t * 1.5707963f);
        b[i] = b[i] * fadeIn + b[body + i] * fadeOut;
    }
    b.resize(body);
}

float Peak(const Buffer& b) {
    float p = 0;
    for (float s : b) p = std::max(p, std::fabs(s));
    return p;
}

float Rms(const Buffer& b) {
    double sum = 0;
    for (float s : b) sum += double(s) * s;
    return b.empty() ? 0.0f : float(std::sqrt(sum / double(b.size())));
}

float Seconds(const Buffer& b) { return float(b.size()) / kSampleRate; }

void Normalize(Buffer& b, float peak) {
    float p = Peak(b);
    // A silent or empty buffer has no peak to scale by and stays as it is.
    if (p <= 0) return;
    for (float& s : b) s *= peak / p;
}

}  // namespace assetgen
