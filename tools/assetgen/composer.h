// A small composer for the music tracks: a song is a key, a scale, a tempo, instruments and a form of
// sections, each a chord progression; melody, counter-melody, chords, bass and drums are written from
// them with motifs that repeat and vary, so every track is a piece of its own that loops on the bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/midi_writer.h"

namespace assetgen {

enum class BassStyle { Pulse, Rock, Walk, Long, Octaves, Synth, Waltz };
enum class ChordStyle { Pad, Stabs, Arpeggio, Power, Strum, Waltz };
enum class DrumStyle { None, Light, Rock, Drive, Four, Half, March, Taiko, Waltz };

struct SongStyle {
    double bpm = 120;
    int beatsPerBar = 4;
    int tonic = 45;               // MIDI note of the key's tonic in the bass octave
    std::vector<int> scale;       // semitones above the tonic, ascending
    int leadProgram = 80, chordProgram = 48, bassProgram = 33;
    int counterProgram = -1;      // -1: no counter-melody
    int leadLow = 64, leadHigh = 84;
    float density = 0.5f;         // 0 long notes .. 1 busy sixteenths
    float leaps = 0.25f;          // share of melodic leaps
    BassStyle bass = BassStyle::Rock;
    ChordStyle chords = ChordStyle::Pad;
    DrumStyle drums = DrumStyle::Rock;
    int leadVolume = 100, chordVolume = 72, bassVolume = 96, drumVolume = 100, counterVolume = 70;
    int reverb = 40;
};

struct SectionPlan {
    std::string id;
    // Bars separated by '|', chords within a bar by blanks: "i | iv | bVI bVII | V". Upper case is a
    // major chord, lower case minor, a trailing "o" diminished, "5" a bare fifth, "s" suspended fourth,
    // "7" adds the seventh; "b" or "#" in front moves the root a semitone.
    std::string chords;
    bool melody = true;
    bool counter = false;
    int drumLevel = 2;  // 0 none, 1 light, 2 full
    bool fill = true;   // a drum fill in the last bar
};

struct SongPlan {
    std::string name;
    SongStyle style;
    std::vector<SectionPlan> sections;
    std::vector<std::string> form;  // section ids in playing order
    uint32_t seed = 1;
};

struct ComposedSong {
    MidiFile midi;
    uint32_t endTick = 0;
    double seconds = 0;
};

ComposedSong Compose(const SongPlan& plan);

// Scales, as semitones above the tonic.
extern const std::vector<int> kMajor, kMinor, kDorian, kMixolydian, kLydian, kHarmonicMinor, kPhrygian, kInScale,
    kMajorPentatonic;

}  // namespace assetgen
