// The sound effects: every file synthesised from tones, noise and sweeps, mono 16-bit at 44.1 kHz,
// normalised below full scale.
#include <cmath>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/synth.h"

namespace assetgen {
namespace {

// Wraps a fixed value as a curve, because the oscillator, the filters and the envelopes all take
// their settings as functions of time in seconds.
Curve Constant(float v) {
    return [v](float) { return v; };
}
// From a to b exponentially over `time` seconds, then held.
Curve Sweep(float a, float b, float time) {
    // The power form covers equal musical intervals in equal times: Sweep(95, 42, 0.16f) passes
    // about 63 at 0.08 s, the geometric mean and not the midpoint. Both ends must be nonzero with
    // the same sign, and `time` must be above zero.
    return [=](float t) { return a * std::pow(b / a, std::min(t / time, 1.0f)); };
}
// Rises and falls like half a sine over `length`.
Curve Swell(float length) {
    // The peak of 1 falls at length / 2. Past `length` the sine would turn negative and bring the
    // sound back inverted, so the curve stays at zero.
    return [=](float t) { return t < length ? std::sin(3.14159265f * t / length) : 0.0f; };
}

// Renders the wave along the frequency curve f, then shapes it in place with env. The seed only
// goes on to the oscillator, and the callers here leave it at 1.
Buffer Tone(Wave w, float seconds, const Curve& f, const Curve& env, uint32_t seed = 1) {
    Buffer b = Oscillator(w, seconds, f, seed);
    Shape(b, env);
    return b;
}

// The mode picks the filter: 0 low-pass, 1 high-pass, 2 band-pass; another value leaves the noise
// unfiltered. The envelope comes last, so that it also fades whatever the filter adds.
Buffer FilteredNoise(float seconds, uint32_t seed, int mode, const Curve& cutoff, float q, const Curve& env) {
    Buffer b = Noise(seconds, seed);
    if (mode == 0) LowPass(b, cutoff, q);
    if (mode == 1) HighPass(b, cutoff, q);
    if (mode == 2) BandPass(b, cutoff, q);
    Shape(b, env);
    return b;
}

// A struck metal part: inharmonic partials that die away at their own rates.
Buffer Ring(float seconds, float base, float decay) {
    // The ratios are not whole numbers, so the ear hears struck metal instead of one note with its
    // harmonics.
    const float ratios[] = {1.0f, 2.43f, 3.99f, 6.32f};
    Buffer b = Silence(seconds);
    // Higher partials are weaker and shorter. With decay 0.4 the four gains are 0.6, 0.3, 0.2 and
    // 0.15, and the decays about 0.4, 0.24, 0.17 and 0.13.
    for (int i = 0; i < 4; ++i)
        MixInto(b, Tone(Wave::Sine, seconds, Constant(base * ratios[i]), Pluck(0.0015f, decay / (1 + i * 0.7f))),
                0.6f / (1 + i));
    return b;
}

// Last step of the one-shot sounds. Normalising comes after the declick, so that the peak is set
// on the samples that are written; gains used while mixing therefore matter only relative to each
// other.
Buffer Finish(Buffer b, float peak) {
    Declick(b);
    Normalize(b, peak);
    return b;
}

// A 1568 Hz sine carries the pitch; a square one octave above it, with about a third of the decay,
// sharpens only the attack.
Buffer Select() {
    Buffer b = Tone(Wave::Sine, 0.16f, Constant(1568), Pluck(0.002f, 0.035f));
    Buffer edge = Tone(Wave::Square, 0.16f, Constant(3136), Pluck(0.001f, 0.012f));
    // The square's next harmonic is at 9408 Hz, so this cutoff keeps its 3136 Hz fundamental and
    // dulls the rest.
    LowPass(edge, Constant(5000));
    MixInto(b, edge, 0.15f);
    return Finish(b, 0.85f);
}

Buffer Decide() {
    Buffer b = Silence(0.42f);
    const float notes[] = {1047, 1568};
    for (int i = 0; i < 2; ++i) {
        // Each note is shortened by its own delay, so both end with the 0.42 s buffer. The second,
        // a fifth higher, decays more slowly and rings out.
        Buffer n = Tone(Wave::Square, 0.42f - 0.07f * i, Constant(notes[i]), Pluck(0.002f, i ? 0.12f : 0.05f));
        LowPass(n, Constant(3500));
        MixInto(b, n, 0.5f, 0.07f * i);
        // A sine one octave up brightens the note without adding the harmonics that another square
        // would bring.
        MixInto(b, Tone(Wave::Sine, 0.42f - 0.07f * i, Constant(notes[i] * 2), Pluck(0.002f, 0.06f)), 0.15f,
                0.07f * i);
    }
    return Finish(b, 0.85f);
}

Buffer Cancel() {
    Buffer b = Silence(0.32f);
    const float notes[] = {784, 523};
    for (int i = 0; i < 2; ++i) {
        // The second note starts 0.08 s later and lasts 0.24 s, which ends it exactly at 0.32 s.
        // It lies a fifth below the first.
        Buffer n = Tone(Wave::Triangle, 0.32f - 0.08f * i, Constant(notes[i]), Pluck(0.002f, i ? 0.09f : 0.05f));
        Buffer sq = Tone(Wave::Square, 0.32f - 0.08f * i, Constant(notes[i]), Pluck(0.002f, 0.04f));
        LowPass(sq, Constant(1800));
        MixInto(n, sq, 0.3f);
        MixInto(b, n, 1.0f, 0.08f * i);
    }
    return Finish(b, 0.85f);
}

Buffer Beep() {
    // The gate's middle value equals the tone's length, as with the other gates here; change the
    // two together.
    Buffer b = Tone(Wave::Square, 0.2f, Constant(880), Gate(0.004f, 0.2f, 0.03f));
    LowPass(b, Constant(2500));
    // A square wave is dense: a lower peak keeps it as loud as the other menu sounds.
    return Finish(b, 0.3f);
}

Buffer Footstep() {
    Buffer b = Tone(Wave::Sine, 0.45f, Sweep(95, 42, 0.16f), Pluck(0.002f, 0.07f));
    MixInto(b, FilteredNoise(0.45f, 11, 2, Constant(1800), 4, Pluck(0.001f, 0.03f)), 0.5f);
    // The clank trails the thump by 5 ms and the faint hiss by 60 ms, so the step is heard as one
    // impact followed by its mechanics. Both layers end before the 0.45 s buffer does.
    MixInto(b, Ring(0.3f, 420, 0.09f), 0.25f, 0.005f);
    MixInto(b, FilteredNoise(0.2f, 12, 1, Constant(3500), 0.7f, Gate(0.03f, 0.2f, 0.12f)), 0.05f, 0.06f);
    return Finish(b, 0.85f);
}

Buffer BoosterLoop() {
    // 1.2 s rendered, 0.2 s folded back: a 1.0 s loop whose tones all repeat within it.
    const float len = 1.2f;
    Buffer roar = FilteredNoise(len, 21, 0, Constant(900), 0.8f, Constant(1));
    Buffer hiss = FilteredNoise(len, 22, 2, Constant(2600), 1.2f, Constant(1));
    MixInto(roar, hiss, 0.35f);
    // Whole-number frequencies are needed here: 55 and 110 Hz complete whole cycles in the 1.0 s
    // loop, while 55.5 Hz would arrive at the seam half a cycle off.
    MixInto(roar, Tone(Wave::Sine, len, Constant(55), Constant(1)), 0.35f);
    MixInto(roar, Tone(Wave::Saw, len, Constant(110), Constant(1)), 0.06f);
    // The flutter moves the level between 0.7 and 1.0, and its 8 Hz also fits the loop a whole
    // number of times.
    Shape(roar, [](float t) { return 0.85f + 0.15f * std::sin(6.2831853f * 8 * t); });
    // Noise has no period, so only this overlap hides its seam. Every layer has to be mixed in
    // before it.
    MakeLoop(roar, 0.2f);
    // Finish is passed over because easing the ends of a loop would be heard as a dip on each
    // repeat.
    Normalize(roar, 0.8f);
    return roar;
}

Buffer BeamShot() {
    Buffer b = Tone(Wave::Saw, 0.36f, Sweep(1800, 170, 0.25f), Pluck(0.001f, 0.09f));
    // The cutoff falls with the pitch and stays about four times above it (7000 to 1800, 700 to
    // 170), so the timbre holds while the note drops.
    LowPass(b, Sweep(7000, 700, 0.3f), 1.2f);
    // Added after the filter to keep its edge; it runs one octave above the saw throughout.
    MixInto(b, Tone(Wave::Square, 0.36f, Sweep(3600, 340, 0.25f), Pluck(0.001f, 0.05f)), 0.12f);
    MixInto(b, FilteredNoise(0.05f, 31, 1, Constant(2500), 0.7f, Pluck(0.001f, 0.012f)), 0.5f);
    return Finish(b, 0.9f);
}

Buffer CannonShot() {
    Buffer b = FilteredNoise(0.6f, 41, 0, Sweep(2400, 180, 0.3f), 0.9f, Pluck(0.002f, 0.16f));
    MixInto(b, Tone(Wave::Sine, 0.6f, Sweep(120, 38, 0.25f), Pluck(0.002f, 0.15f)), 0.9f);
    MixInto(b, FilteredNoise(0.08f, 42, 1, Constant(3000), 0.7f, Pluck(0.001f, 0.015f)), 0.6f);
    // Saturating the finished mix distorts boom, noise and crack together; Finish then sets the
    // level again.
    Saturate(b, 1.8f);
    return Finish(b, 0.9f);
}

Buffer MissileLaunch() {
    // The band climbs while the level falls. The envelope rises for 80 ms, and both of its
    // branches give 1 at 0.08 s, so there is no jump.
    Buffer b = FilteredNoise(0.75f, 51, 2, Sweep(600, 2600, 0.55f), 2.0f,
                             [](float t) { return t < 0.08f ? t / 0.08f : std::exp(-(t - 0.08f) / 0.25f); });
    MixInto(b, Tone(Wave::Sine, 0.3f, Sweep(160, 60, 0.12f), Pluck(0.002f, 0.06f)), 0.8f);
    MixInto(b, FilteredNoise(0.75f, 52, 0, Constant(400), 0.7f, Pluck(0.01f, 0.3f)), 0.5f);
    return Finish(b, 0.9f);
}

Buffer Guard() {
    Buffer b = Ring(0.6f, 523, 0.4f);
    MixInto(b, FilteredNoise(0.05f, 61, 1, Constant(3000), 0.7f, Pluck(0.001f, 0.01f)), 0.6f);
    Buffer zap = Tone(Wave::Saw, 0.2f, Sweep(900, 2400, 0.12f), Pluck(0.002f, 0.05f));
    LowPass(zap, Constant(5000));
    MixInto(b, zap, 0.25f);
    return Finish(b, 0.9f);
}

Buffer SwordSwing() {
    // The band's centre goes from 400 to 2300 Hz at 0.15 s and back by 0.3 s. Without the clamp
    // the sine would turn negative and take the centre to about -717 Hz at 0.36 s.
    Buffer b = FilteredNoise(0.36f, 71, 2,
                             [](float t) { return 400 + 1900 * std::sin(3.14159265f * std::min(t / 0.3f, 1.0f)); },
                             1.6f, Swell(0.34f));
    return Finish(b, 0.9f);
}

Buffer BeamSwing() {
    Buffer b = FilteredNoise(0.46f, 81, 2,
                             [](float t) { return 500 + 1500 * std::sin(3.14159265f * std::min(t / 0.4f, 1.0f)); },
                             1.4f, Swell(0.44f));
    // The hum's pitch rises from 100 to 155 Hz and back, peaking at 0.22 s together with the
    // swell, so the blade seems to pass the listener.
    Buffer hum = Tone(Wave::Saw, 0.46f, [](float t) { return 100 + 55 * std::sin(3.14159265f * std::min(t / 0.44f, 1.0f)); },
                      Swell(0.44f));
    LowPass(hum, Constant(900));
    MixInto(b, hum, 0.8f);
    MixInto(b, Tone(Wave::Sine, 0.46f, Constant(220), Swell(0.44f)), 0.25f);
    return Finish(b, 0.9f);
}

Buffer Hit(float seconds, uint32_t seed, float ringBase, float ringGain, float boomDecay) {
    // The noise has half the boom's decay, so the crunch gives way to the thud.
    Buffer b = FilteredNoise(seconds, seed, 0, Sweep(3500, 500, 0.15f), 0.8f, Pluck(0.001f, boomDecay * 0.5f));
    MixInto(b, Tone(Wave::Sine, seconds, Sweep(150, 55, 0.12f), Pluck(0.001f, boomDecay)), 0.9f);
    // A gain of zero leaves the metal out altogether, which is why the lightest hit can pass 0 as
    // its ring base.
    if (ringGain > 0) MixInto(b, Ring(seconds, ringBase, 0.22f), ringGain, 0.003f);
    // Crackle: a few short bursts after the blow.
    Random rnd(seed);
    // Each burst has its own noise seed and starts between 0.02 s and half the sound's length, for
    // example by 0.15 s in a 0.3 s hit.
    for (int i = 0; i < 6; ++i)
        MixInto(b, FilteredNoise(0.02f, seed + 100 + i, 1, Constant(2000), 0.7f, Pluck(0.001f, 0.006f)),
                rnd.Range(0.1f, 0.3f), rnd.Range(0.02f, seconds * 0.5f));
    Saturate(b, 2.5f);
    return Finish(b, 0.9f);
}

Buffer ShieldBreak() {
    Buffer b = FilteredNoise(1.0f, 91, 1, Constant(2500), 0.7f, Pluck(0.001f, 0.15f));
    // A constant envelope serves as a plain gain: it halves the noise burst before the splinters
    // are added on top.
    Shape(b, [](float) { return 0.5f; });
    Random rnd(92);
    for (int i = 0; i < 40; ++i) {
        // Squaring crowds the splinters towards the start: half of them are expected within the
        // first 0.125 s, and none begins after 0.5 s.
        float at = 0.5f * std::pow(rnd.Unit(), 2.0f);
        float f = rnd.Range(2000, 7000);
        MixInto(b, Tone(Wave::Sine, 0.15f, Constant(f), Pluck(0.0005f, rnd.Range(0.02f, 0.07f))),
                rnd.Range(0.15f, 0.35f), at);
    }
    MixInto(b, Tone(Wave::Triangle, 0.7f, Sweep(1500, 250, 0.6f), Pluck(0.005f, 0.25f)), 0.3f, 0.02f);
    return Finish(b, 0.9f);
}

Buffer Touch() {
    Buffer b = Tone(Wave::Sine, 0.2f, Sweep(210, 120, 0.08f), Pluck(0.001f, 0.03f));
    MixInto(b, FilteredNoise(0.2f, 101, 0, Constant(1500), 0.8f, Pluck(0.001f, 0.015f)), 0.5f);
    return Finish(b, 0.8f);
}

Buffer ModeChange() {
    Buffer b = Silence(0.52f);
    // The whirr below runs from 0.04 s to 0.36 s, so the second click lands just as it stops. The
    // seeds come out as 111 and 114, which makes the clicks differ.
    for (float at : {0.0f, 0.36f})
        MixInto(b, FilteredNoise(0.03f, 111 + int(at * 10), 1, Constant(2500), 0.8f, Pluck(0.0005f, 0.006f)), 0.9f,
                at);
    Buffer whirr = Tone(Wave::Square, 0.32f, Sweep(300, 720, 0.3f), Gate(0.03f, 0.32f, 0.06f));
    LowPass(whirr, Constant(1500));
    MixInto(b, whirr, 0.35f, 0.04f);
    // Starting at 0.37 s, this short ring ends with the 0.52 s buffer.
    MixInto(b, Ring(0.15f, 880, 0.05f), 0.3f, 0.37f);
    return Finish(b, 0.85f);
}

Buffer Charge() {
    const float len = 1.25f;
    // The pitch climbs three octaves, from 150 to 1200 Hz in 1.1 s, then holds. A 7 Hz vibrato
    // deepens to 2 percent over the first second.
    Curve f = [](float t) {
        float base = 150 * std::pow(8.0f, std::min(t / 1.1f, 1.0f));
        return base * (1 + 0.02f * std::min(t, 1.0f) * std::sin(6.2831853f * 7 * t));
    };
    // The level grows from a quarter to full at 1.1 s, then drops to about 2 percent by the end.
    Curve env = [](float t) { return t < 1.1f ? 0.25f + 0.75f * t / 1.1f : std::exp(-(t - 1.1f) / 0.04f); };
    Buffer b = Tone(Wave::Saw, len, f, env);
    // The band follows the second harmonic, from 300 to 2400 Hz; the sine added next restores the
    // fundamental that this weakens.
    BandPass(b, [&](float t) { return f(t) * 2; }, 1.5f);
    MixInto(b, Tone(Wave::Sine, len, f, env), 0.6f);
    return Finish(b, 0.9f);
}

Buffer Explosion() {
    Buffer b = FilteredNoise(1.4f, 121, 0, Sweep(2500, 150, 1.2f), 0.8f, Pluck(0.003f, 0.35f));
    MixInto(b, Tone(Wave::Sine, 1.4f, Sweep(85, 30, 0.5f), Pluck(0.003f, 0.25f)), 0.9f);
    Random rnd(122);
    for (int i = 0; i < 14; ++i) {
        // Later crackles are quieter: the gain is about 0.26 at 0.05 s and 0.04 at 0.8 s.
        float at = rnd.Range(0.05f, 0.8f);
        MixInto(b, FilteredNoise(0.03f, 130 + i, 1, Constant(1800), 0.7f, Pluck(0.001f, 0.008f)),
                0.3f * std::exp(-at / 0.4f), at);
    }
    Saturate(b, 2.0f);
    return Finish(b, 0.9f);
}

Buffer Call() {
    Buffer b = Silence(0.52f);
    const float notes[] = {1319, 1760};
    for (int i = 0; i < 2; ++i) {
        MixInto(b, Tone(Wave::Sine, 0.52f - 0.12f * i, Constant(notes[i]), Pluck(0.002f, 0.12f)), 0.7f, 0.12f * i);
        // The third harmonic dies three times faster than the note, which gives a bell-like
        // strike.
        MixInto(b, Tone(Wave::Sine, 0.52f - 0.12f * i, Constant(notes[i] * 3), Pluck(0.002f, 0.04f)), 0.1f,
                0.12f * i);
    }
    return Finish(b, 0.85f);
}

void Generate(AssetTree& tree) {
    auto wav = [&](const char* name, const Buffer& b) { tree.Wav(std::string("wav/") + name, b, kSampleRate); };
    wav("select.wav", Select());
    wav("arret.wav", Decide());
    wav("cancel.wav", Cancel());
    wav("beep.wav", Beep());
    wav("footstep.wav", Footstep());
    wav("dash.wav", BoosterLoop());
    wav("main00.wav", BeamShot());
    wav("main01.wav", CannonShot());
    wav("sub00.wav", MissileLaunch());
    wav("guard.wav", Guard());
    wav("sword00.wav", SwordSwing());
    wav("sword01.wav", BeamSwing());
    wav("damage00.wav", Hit(0.3f, 141, 0, 0, 0.06f));
    wav("damage01.wav", Hit(0.5f, 142, 330, 0.5f, 0.09f));
    wav("damage02.wav", Hit(0.65f, 143, 250, 0.3f, 0.16f));
    wav("shd-break.wav", ShieldBreak());
    wav("touch.wav", Touch());
    wav("change.wav", ModeChange());
    wav("charge.wav", Charge());
    wav("burst.wav", Explosion());
    wav("call.wav", Call());
}

// These rows and the calls in Generate are kept by hand and must list the same files; here the
// wav/ folder is written out, while Generate's lambda adds it.
const AssetModule kModule(
    "sounds",
    {
        {"wav/select.wav", 0, 0, 0, 0, kNoKey, "menu cursor: a short bright blip", "menus (g_SelectSound)"},
        {"wav/arret.wav", 0, 0, 0, 0, kNoKey, "menu decide: a rising two-note chime", "menus (g_DecideSound)"},
        {"wav/cancel.wav", 0, 0, 0, 0, kNoKey, "menu back: a falling two-note tone", "menus (g_CancelSound)"},
        {"wav/beep.wav", 0, 0, 0, 0, kNoKey, "a plain beep", "g_BeepSound"},
        {"wav/footstep.wav", 0, 0, 0, 0, kNoKey, "a heavy robot footstep: thump and clank", "walking robots"},
        {"wav/dash.wav", 0, 0, 0, 0, kNoKey, "booster roar, a seamless 1 s loop", "booster flames (UpdateLoopSound)"},
        {"wav/main00.wav", 0, 0, 0, 0, kNoKey, "beam shot: a falling zap", "main weapons"},
        {"wav/main01.wav", 0, 0, 0, 0, kNoKey, "cannon shot: a boom with a crack", "main weapons"},
        {"wav/sub00.wav", 0, 0, 0, 0, kNoKey, "sub weapon launch: ignition and a rising whoosh", "sub weapons"},
        {"wav/guard.wav", 0, 0, 0, 0, kNoKey, "a guarded hit: metallic clang with a spark", "guard"},
        {"wav/sword00.wav", 0, 0, 0, 0, kNoKey, "sword swing: a swelling whoosh", "melee attacks"},
        {"wav/sword01.wav", 0, 0, 0, 0, kNoKey, "beam-blade swing: whoosh with a humming sweep", "melee attacks"},
        {"wav/damage00.wav", 0, 0, 0, 0, kNoKey, "a light hit: crunch and thud", "hits"},
        {"wav/damage01.wav", 0, 0, 0, 0, kNoKey, "a heavy hit with a metal ring", "hits"},
        {"wav/damage02.wav", 0, 0, 0, 0, kNoKey, "a big hit: boom and crackle", "hits, received hits"},
        {"wav/shd-break.wav", 0, 0, 0, 0, kNoKey, "shield break: shattering glass and a power-down sweep",
         "shield break"},
        {"wav/touch.wav", 0, 0, 0, 0, kNoKey, "a light bump", "robots touching"},
        {"wav/change.wav", 0, 0, 0, 0, kNoKey, "mode change: two clicks around a servo whirr", "melee/shot mode change"},
        {"wav/charge.wav", 0, 0, 0, 0, kNoKey, "charging: a rising, swelling tone", "charged attacks"},
        {"wav/burst.wav", 0, 0, 0, 0, kNoKey, "explosion: a long rumbling blast", "explosions (PlayBurstSound)"},
        {"wav/call.wav", 0, 0, 0, 0, kNoKey, "message: a two-note chime", "battle and chat messages (g_CallSound)"},
    },
    Generate);

}  // namespace
}  // namespace assetgen
