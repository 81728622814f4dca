// Sound synthesis for the effects: oscillators with frequency curves, noise, envelopes, filters,
// mixing, seamless loops and normalisation. Buffers are mono floats in -1..1.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

using Buffer = std::vector<float>;
using Curve = std::function<float(float t)>;  // a value over time in seconds

enum class Wave { Sine, Square, Saw, Triangle, Noise };

Buffer Silence(float seconds);
// An oscillator whose frequency (Hz) follows the curve; the phase is continuous.
Buffer Oscillator(Wave wave, float seconds, const Curve& frequency, uint32_t seed = 1);
Buffer Noise(float seconds, uint32_t seed);

// Multiplies by the curve (an envelope or a gain over time).
void Shape(Buffer& b, const Curve& gain);
// Attack, then exponential decay with the given time constant.
Curve Pluck(float attack, float decay);
// Attack to 1, hold, release to 0 at `length`.
Curve Gate(float attack, float length, float release);

// State-variable filters whose cutoff (Hz) may change over time; q > 0.5 rings.
void LowPass(Buffer& b, const Curve& cutoff, float q = 0.707f);
void HighPass(Buffer& b, const Curve& cutoff, float q = 0.707f);
void BandPass(Buffer& b, const Curve& cutoff, float q = 1.0f);
void Saturate(Buffer& b, float drive);

// Adds src, scaled, starting at `at` seconds; grows dst as needed.
void MixInto(Buffer& dst, const Buffer& src, float gain = 1.0f, float at = 0.0f);
// Short fades at both ends so that the sound starts and stops without a click.
void Declick(Buffer& b, float seconds = 0.003f);
// Folds the last `overlap` seconds into the start with an equal-power crossfade and drops them, so the
// buffer repeats without a seam.
void MakeLoop(Buffer& b, float overlap);
// Scales so the highest peak is `peak`.
void Normalize(Buffer& b, float peak);

float Peak(const Buffer& b);
float Rms(const Buffer& b);
float Seconds(const Buffer& b);

}  // namespace assetgen
