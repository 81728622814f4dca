/*
 * Turns a song plan into MIDI tracks. Run lays the sections named by the form end to end as a
 * table of bars, each split into slots that carry one chord, and one writer per part then reads
 * that table. The table has to be complete before a writer starts, because chords are looked up by
 * absolute tick. The melody is made in two stages, first a motif of lengths and scale steps, then
 * its fitting to the chords, so one motif can be reused over other harmony. Random choices occur
 * only in the motifs; the other parts follow from the chords and fixed patterns.
 */
#include "tools/assetgen/composer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "tools/assetgen/noise.h"

namespace assetgen {

// Semitones above the tonic. ScaleIndexOf relies on each list starting at 0 and rising, and since
// some have five notes and some seven, octaves are counted with the size of the list.
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMixolydian = {0, 2, 4, 5, 7, 9, 10};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};
const std::vector<int> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};
const std::vector<int> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kInScale = {0, 1, 5, 7, 8};
const std::vector<int> kMajorPentatonic = {0, 2, 4, 7, 9};

namespace {

constexpr uint32_t kTpq = 480;
// 120 ticks. The small amounts taken from note lengths below are ticks as well.
constexpr uint32_t k16th = kTpq / 4;
// Channels count from zero, so 9 is the General MIDI percussion channel, often called channel 10.
constexpr int kLead = 0, kCounter = 1, kChords = 2, kBass = 3, kDrums = 9;

// General MIDI percussion keys.
constexpr int kKick = 36, kSnare = 38, kRim = 37, kClap = 39, kHatClosed = 42, kHatOpen = 46, kCrash = 49,
              kRide = 51, kTomLow = 41, kTomMid = 45, kTomHigh = 48, kTomTop = 50;

struct Chord {
    int root = 0;                 // semitones above the tonic
    std::vector<int> intervals;   // chord tones above the root
};

// Reads an optional accidental, a roman numeral and suffix letters. The case of the numeral picks
// a major or minor triad: "bVII" has root 10 with 0, 4, 7, and "viio" has root 11 with 0, 3, 6.
// Text without a numeral keeps root 0, and unknown suffix letters are ignored.
Chord ParseChord(const std::string& text) {
    Chord c;
    size_t i = 0;
    int shift = 0;
    if (i < text.size() && text[i] == 'b') shift = -1, ++i;
    else if (i < text.size() && text[i] == '#') shift = 1, ++i;
    // Longer numerals stand before those they begin with. With "I" or "V" first, "IV" and "VII"
    // would stop at their first letter.
    static const std::pair<const char*, int> numerals[] = {{"VII", 11}, {"VI", 9}, {"IV", 5}, {"V", 7},
                                                           {"III", 4},  {"II", 2}, {"I", 0}};
    bool upper = i < text.size() && std::isupper(static_cast<unsigned char>(text[i]));
    for (const auto& [name, degree] : numerals) {
        size_t n = std::strlen(name);
        bool match = text.size() >= i + n;
        for (size_t k = 0; match && k < n; ++k) match = std::toupper(static_cast<unsigned char>(text[i + k])) == name[k];
        if (match) {
            c.root = (degree + shift + 12) % 12;
            i += n;
            break;
        }
    }
    c.intervals = upper ? std::vector<int>{0, 4, 7} : std::vector<int>{0, 3, 7};
    // The letters o, 5 and s replace the whole list while 7 and M add to it, so order matters:
    // "Vs7" gives 0, 5, 7, 10, but "V7s" loses its seventh.
    for (; i < text.size(); ++i) {
        switch (text[i]) {
        case 'o': c.intervals = {0, 3, 6}; break;
        case '5': c.intervals = {0, 7}; break;
        case 's': c.intervals = {0, 5, 7}; break;
        case '7': c.intervals.push_back(10); break;
        case 'M': c.intervals.push_back(11); break;
        }
    }
    return c;
}

// Covers the ticks from tick up to, but not including, tick + length.
struct BarSlot {
    uint32_t tick, length;
    Chord chord;
};

struct Bar {
    uint32_t tick;
    std::vector<BarSlot> slots;
    size_t section;   // index into the form
    int indexInSection;
    int sectionBars;
};

// Bars are separated by '|' and chords within a bar by spaces, so "I V | vi" is two bars, the
// first shared by two chords. Blank pieces are dropped, so each bar returned has at least one
// chord, which Run needs when it divides the bar.
std::vector<std::vector<Chord>> ParseBars(const std::string& chords) {
    std::vector<std::vector<Chord>> bars;
    std::stringstream ss(chords);
    std::string bar;
    while (std::getline(ss, bar, '|')) {
        std::stringstream bs(bar);
        std::string name;
        std::vector<Chord> list;
        while (bs >> name) list.push_back(ParseChord(name));
        if (!list.empty()) bars.push_back(list);
    }
    return bars;
}

// pc counts from the tonic of the song, as the result of PitchClass does, not from C.
bool ChordHasPitchClass(const Chord& c, int pc) {
    for (int iv : c.intervals)
        if ((c.root + iv) % 12 == pc) return true;
    return false;
}

struct MotifNote {
    int start, length;  // sixteenths
    bool rest;
    int step;           // scale steps from the previous sounding note
};

// Keeps references to the plan, which has to outlive it. Run appends to the tables, so one object
// composes one song.
class Composer {
public:
    explicit Composer(const SongPlan& plan) : plan_(plan), style_(plan.style) {}

    ComposedSong Run();

private:
    uint32_t BarTicks() const { return uint32_t(style_.beatsPerBar) * kTpq; }
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: one semitone below the tonic gives -1, then 11.
    int PitchClass(int midi) const { return ((midi - style_.tonic) % 12 + 12) % 12; }
    int ScaleIndexOf(int midi) const;
    int MidiOfScaleIndex(int index) const;
    const Chord& ChordAt(uint32_t tick) const;
    int NearestChordTone(int midi, const Chord& c) const;
    int NearestPitchClass(int midi, int pc) const;

    std::vector<MotifNote> MakeMotif(Random& rnd, int bars) const;
    int Realize(MidiTrack& t, const std::vector<MotifNote>& motif, uint32_t start, int startPitch, int ending,
                int velocity);
    void WriteMelody(MidiTrack& t);
    void WriteCounter(MidiTrack& t);
    void WriteChords(MidiTrack& t);
    void WriteBass(MidiTrack& t);
    void WriteDrums(MidiTrack& t);
    void DrumBar(MidiTrack& t, const Bar& bar, int level, bool fill, bool sectionStart);

    const SongPlan& plan_;
    const SongStyle& style_;
    std::vector<Bar> bars_;
    std::vector<const SectionPlan*> form_;
    std::vector<uint32_t> sectionStart_;
};

int Composer::ScaleIndexOf(int midi) const {
    // The scale degree at or just below the pitch, counted from the tonic.
    int n = int(style_.scale.size());
    int rel = midi - style_.tonic;
    // Rounding down keeps pitches below the tonic in the right octave. With tonic 60 in major, 58
    // gives rel -2, octave -1 and pc 10, which falls on the sixth note and yields index -2.
    int oct = int(std::floor(rel / 12.0));
    int pc = rel - oct * 12;
    int best = 0;
    for (int i = 0; i < n; ++i)
        if (style_.scale[i] <= pc) best = i;
    return oct * n + best;
}

// Undoes ScaleIndexOf for notes of the scale; others come back as the scale note below, so 58
// returns as 57 in C major. Plain integer division would send negative indexes to a negative
// subscript.
int Composer::MidiOfScaleIndex(int index) const {
    int n = int(style_.scale.size());
    int oct = int(std::floor(double(index) / n));
    return style_.tonic + oct * 12 + style_.scale[index - oct * n];
}

const Chord& Composer::ChordAt(uint32_t tick) const {
    for (const Bar& b : bars_)
        for (const BarSlot& s : b.slots)
            if (tick >= s.tick && tick < s.tick + s.length) return s.chord;
    // Reached for ticks past the end, or in the few left over when a bar does not divide evenly
    // among its chords. It needs at least one bar.
    return bars_.back().slots.back().chord;
}

// The distance grows from zero, so the first hit is the nearest, and the upper note wins a tie: 62
// over C major is two away from both 60 and 64 and becomes 64.
int Composer::NearestChordTone(int midi, const Chord& c) const {
    for (int d = 0; d < 12; ++d) {
        if (ChordHasPitchClass(c, PitchClass(midi + d))) return midi + d;
        if (ChordHasPitchClass(c, PitchClass(midi - d))) return midi - d;
    }
    return midi;
}

// Same outward search, but the lower note wins when both are six semitones away.
int Composer::NearestPitchClass(int midi, int pc) const {
    for (int d = 0; d < 12; ++d) {
        if (PitchClass(midi - d) == pc) return midi - d;
        if (PitchClass(midi + d) == pc) return midi + d;
    }
    return midi;
}

// Chooses the rhythm first and the steps in a second pass, because the turn from rising to falling
// depends on where a note lies in the finished phrase.
std::vector<MotifNote> Composer::MakeMotif(Random& rnd, int bars) const {
    const float d = style_.density;
    const int lengths[] = {1, 2, 3, 4, 6, 8};
    // Relative chances for the lengths above. At density 0 sixteenths have none and quarters lead
    // with 1.6; at density 1 eighths lead with 2.4 and sixteenths have 1.5.
    const float weights[] = {d * d * 1.5f, 0.4f + d * 2.0f, 0.35f * d, 1.6f - d, 0.6f * (1 - d) + 0.1f,
                             0.7f * (1 - d) * (1 - d) + 0.05f};
    const int total = bars * style_.beatsPerBar * 4;
    std::vector<MotifNote> notes;
    int pos = 0, direction = 1, lastStep = 0;
    while (pos < total) {
        const int left = total - pos;
        if (left <= 8) {
            notes.push_back({pos, left, false, 0});  // the phrase ends on a long note
            break;
        }
        float sum = 0;
        for (float w : weights) sum += w;
        float r = rnd.Unit() * sum;
        // Stays a quarter if rounding leaves r just above zero after the last weight.
        int len = 4;
        for (int k = 0; k < 6; ++k) {
            if ((r -= weights[k]) <= 0) {
                len = lengths[k];
                break;
            }
        }
        // Sixteenths come in pairs and dotted eighths with their sixteenth, so the beat stays clear.
        if (len == 1 || len == 3) {
            // The pair is placed only if eight sixteenths remain for the ending; otherwise an
            // eighth takes its place.
            if (left - len - 1 >= 8) {
                notes.push_back({pos, len, false, 0});
                notes.push_back({pos + len, 1, false, 0});
                pos += len + 1;
                continue;
            }
            len = 2;
        }
        // Leaves at least a quarter for the last note: with 9 sixteenths left and a length of 8
        // drawn, this note becomes 5 and the last one 4.
        if (left - len < 4) len = left - 4;
        bool rest = !notes.empty() && rnd.Unit() < 0.07f;
        notes.push_back({pos, len, rest, 0});
        pos += len;
    }
    // Steps: mostly neighbours, some leaps that turn back, rising in the first half and falling after.
    for (size_t i = 1; i < notes.size(); ++i) {
        // Each note in the second half has a 60 percent chance of turning the line downwards. Once
        // turned, it keeps that direction to the end of the motif.
        if (notes[i].start * 2 >= total && direction > 0 && rnd.Unit() < 0.6f) direction = -1;
        int step;
        // After a leap of three or more scale steps the line must move one step back.
        if (std::abs(lastStep) >= 3) step = lastStep > 0 ? -1 : 1;
        else if (rnd.Unit() < style_.leaps) step = direction * rnd.Int(3, 4);
        else {
            float r = rnd.Unit();
            step = r < 0.12f ? 0 : r < 0.75f ? direction : r < 0.9f ? 2 * direction : -direction;
        }
        notes[i].step = step;
        lastStep = step;
    }
    return notes;
}

// ending: 0 none, 1 on a chord tone, 2 on the tonic. Returns the last pitch.
int Composer::Realize(MidiTrack& t, const std::vector<MotifNote>& motif, uint32_t start, int startPitch, int ending,
                      int velocity) {
    int pitch = startPitch;
    // The line is tracked twice, as a pitch in semitones and as an index in scale steps. Steps
    // move the index, corrections move the pitch, and the index is taken from the corrected pitch
    // at the end of each round so that the next step starts there.
    int index = ScaleIndexOf(pitch);
    const int beat16 = 4;
    for (size_t i = 0; i < motif.size(); ++i) {
        const MotifNote& n = motif[i];
        uint32_t tick = start + uint32_t(n.start) * k16th;
        if (i > 0) {
            index += n.step;
            pitch = MidiOfScaleIndex(index);
        }
        // Strong places are every second beat, and any beat that carries a note of at least a
        // quarter.
        bool strong = n.start % (beat16 * 2) == 0 || (n.length >= 4 && n.start % beat16 == 0);
        const Chord& chord = ChordAt(tick);
        if (strong || i == 0) pitch = NearestChordTone(pitch, chord);
        // Ending 2 lands on the root of the chord under the last note, which is the tonic when
        // that chord is I. The root is a chord tone, so the corrections below leave it alone.
        if (i + 1 == motif.size() && ending == 2) pitch = NearestPitchClass(pitch, chord.root);
        else if (i + 1 == motif.size() && ending == 1) pitch = NearestChordTone(pitch, chord);
        while (pitch > style_.leadHigh) pitch -= 12;
        while (pitch < style_.leadLow) pitch += 12;
        // Notes outside both the scale and the chord are pulled onto the chord, and so are scale
        // notes a semitone from a chord tone the scale lacks (the minor seventh under a major V).
        auto inScale = [&](int pc) {
            for (int s : style_.scale)
                if (pc == s) return true;
            return false;
        };
        const int pc = PitchClass(pitch);
        if (!ChordHasPitchClass(chord, pc)) {
            if (!inScale(pc)) {
                pitch = NearestChordTone(pitch, chord);
            } else {
                // In natural minor under a major V, pitch class 10 has the chord tone 11 beside
                // it, which the scale lacks, so the note rises by one.
                for (int d : {-1, 1}) {
                    int other = (pc + d + 12) % 12;
                    if (ChordHasPitchClass(chord, other) && !inScale(other)) {
                        pitch += d;
                        break;
                    }
                }
            }
        }
        // A semitone against the chord passes only as a short note off the beat.
        if (n.length > 2 || n.start % beat16 == 0) {
            const int now = PitchClass(pitch);
            if (!ChordHasPitchClass(chord, now) &&
                (ChordHasPitchClass(chord, (now + 1) % 12) || ChordHasPitchClass(chord, (now + 11) % 12)))
                pitch = NearestChordTone(pitch, chord);
        }
        index = ScaleIndexOf(pitch);
        // Skipped only after the index was updated, so a rest still carries the line on to the
        // next note.
        if (n.rest) continue;
        uint32_t len = uint32_t(n.length) * k16th;
        // The gap keeps repeated notes apart: a quarter sounds for 420 of 480 ticks, an eighth for
        // 210 of 240.
        uint32_t sounding = n.length >= 4 ? len - k16th / 2 : len * 7 / 8;
        // The first note of a bar gets both accents, so 92 becomes 108, and the other beats get
        // 102.
        int vel = velocity + (n.start % beat16 == 0 ? 10 : 0) + (n.start % (beat16 * style_.beatsPerBar) == 0 ? 6 : 0);
        t.Note(tick, sounding, kLead, pitch, vel);
    }
    return pitch;
}

void Composer::WriteMelody(MidiTrack& t) {
    std::map<std::string, std::vector<std::vector<MotifNote>>> motifs;
    for (size_t s = 0; s < form_.size(); ++s) {
        const SectionPlan& sec = *form_[s];
        if (!sec.melody) continue;
        // The same section id always gets the same motifs, so a repeated section is recognisable.
        if (!motifs.count(sec.id)) {
            // The seed and the section id alone set the random sequence, so reordering the form or
            // adding sections leaves the motifs of a section unchanged.
            uint32_t h = plan_.seed * 7919u;
            for (char c : sec.id) h = h * 131u + uint8_t(c);
            Random rnd(h);
            motifs[sec.id] = {MakeMotif(rnd, 2), MakeMotif(rnd, 2), MakeMotif(rnd, 1)};
        }
        const auto& m = motifs[sec.id];
        // Variation of the main motif: its last two steps turned over.
        std::vector<MotifNote> answer = m[0];
        if (answer.size() > 2) {
            answer[answer.size() - 1].step = -answer[answer.size() - 1].step;
            answer[answer.size() - 2].step = -answer[answer.size() - 2].step;
        }
        int barsInSection = 0;
        for (const Bar& b : bars_)
            if (b.section == s) ++barsInSection;
        // Motifs span two bars. A section of five bars takes two of them, and the one-bar motif
        // after the loop fills the fifth.
        const int pairs = barsInSection / 2;
        const Chord& first = ChordAt(sectionStart_[s]);
        int pitch = NearestChordTone((style_.leadLow + style_.leadHigh) / 2, first);
        for (int p = 0; p < pairs; ++p) {
            uint32_t at = sectionStart_[s] + uint32_t(p) * 2 * BarTicks();
            bool last = p == pairs - 1;
            // Four pairs play the main motif, its answer, the second motif and the answer again;
            // three play main, answer, main. A closing pair never uses the second motif, so the
            // section ends on familiar material.
            const std::vector<MotifNote>* use = &m[0];
            if (p % 4 == 1) use = &answer;
            if (p % 4 == 2) use = &m[1];
            if (last && pairs > 1) use = (p % 2) ? &answer : &m[0];
            if (p > 0) pitch = NearestChordTone(pitch, ChordAt(at));
            // The pitch returned starts the next phrase. Even pairs stay open, odd ones rest on a
            // chord tone, and the last one closes on the chord root.
            pitch = Realize(t, *use, at, pitch, last ? 2 : (p % 2 ? 1 : 0), 92);
        }
        if (barsInSection % 2) {
            uint32_t at = sectionStart_[s] + uint32_t(pairs) * 2 * BarTicks();
            Realize(t, m[2], at, NearestChordTone(pitch, ChordAt(at)), 2, 88);
        }
    }
}

void Composer::WriteCounter(MidiTrack& t) {
    int prev = style_.leadLow - 5;
    for (const Bar& bar : bars_) {
        if (!form_[bar.section]->counter) continue;
        uint32_t half = BarTicks() / 2;
        // A bar of three beats gets one long note, since half of it would fall between beats;
        // other bars get two.
        for (uint32_t at = bar.tick; at < bar.tick + BarTicks(); at += style_.beatsPerBar == 3 ? BarTicks() : half) {
            const Chord& c = ChordAt(at);
            // A third or fifth of the chord, moving as little as it can.
            int target = NearestChordTone(prev, c);
            // From the root, looking again two semitones higher finds the third: 60 over C major
            // tries 62 and reaches 64, and over C minor 63.
            if (PitchClass(target) == c.root % 12) target = NearestChordTone(target + 2, c);
            while (target > style_.leadLow + 2) target -= 12;
            while (target < style_.leadLow - 14) target += 12;
            uint32_t len = style_.beatsPerBar == 3 ? BarTicks() : half;
            t.Note(at, len - 20, kCounter, target, 74);
            // Taken after the octave shifts, so the next note is measured from what really
            // sounded.
            prev = target;
        }
    }
}

void Composer::WriteChords(MidiTrack& t) {
    std::vector<int> prevVoicing;
    for (const Bar& bar : bars_) {
        for (const BarSlot& slot : bar.slots) {
            const Chord& c = slot.chord;
            // Voicings between G3 and E5: the inversion nearest the previous one.
            std::vector<int> best;
            float bestScore = 1e9f;
            // Tries each chord tone as the lowest note. That note is brought into 55 to 66, a span
            // of twelve, so every pitch class has exactly one place there.
            for (size_t inv = 0; inv < c.intervals.size(); ++inv) {
                std::vector<int> v;
                int base = style_.tonic + 12 + c.root + c.intervals[inv];
                while (base < 55) base += 12;
                while (base > 66) base -= 12;
                v.push_back(base);
                // The other tones are stacked upwards, each on the first matching pitch above the
                // one before, which keeps the voicing close.
                for (size_t k = 1; k < c.intervals.size(); ++k) {
                    int pc = c.root + c.intervals[(inv + k) % c.intervals.size()];
                    int n = v.back() + 1;
                    while (PitchClass(n) != pc % 12) ++n;
                    v.push_back(n);
                }
                float avg = 0;
                for (int n : v) avg += n;
                avg /= float(v.size());
                float target = 0;
                if (prevVoicing.empty()) target = 62;
                else {
                    for (int n : prevVoicing) target += n;
                    target /= float(prevVoicing.size());
                }
                float score = std::fabs(avg - target);
                if (score < bestScore) bestScore = score, best = v;
            }
            // Carried over bar lines and section changes, so the voicings move smoothly throughout
            // the song.
            prevVoicing = best;
            const int vel = 68;
            switch (style_.chords) {
            case ChordStyle::Pad:
                for (int n : best) t.Note(slot.tick, slot.length - 10, kChords, n, vel);
                break;
            case ChordStyle::Stabs:
                // Starts half a beat late and moves by whole beats, so the stabs fall between the
                // beats.
                for (uint32_t at = slot.tick + kTpq / 2; at < slot.tick + slot.length; at += kTpq)
                    for (int n : best) t.Note(at, k16th + 30, kChords, n, vel + 6);
                break;
            case ChordStyle::Arpeggio: {
                std::vector<int> up = best;
                up.push_back(best.front() + 12);
                int k = 0;
                for (uint32_t at = slot.tick; at < slot.tick + slot.length; at += k16th * 2, ++k) {
                    // Runs up and back without repeating the top or bottom note: a triad plus its
                    // octave has a cycle of six, 0 1 2 3 2 1, where k = 4 folds to 6 - 4 = 2.
                    int idx = k % int(2 * up.size() - 2);
                    if (idx >= int(up.size())) idx = int(2 * up.size() - 2) - idx;
                    t.Note(at, k16th * 2 - 10, kChords, up[idx], vel + (k % 4 == 0 ? 8 : 0));
                }
                break;
            }
            // Root, fifth and octave leave out the third, so the same shape serves major and minor
            // chords.
            case ChordStyle::Power: {
                int root = style_.tonic + 12 + c.root;
                while (root > 52) root -= 12;
                const bool hits[8] = {true, false, true, true, false, true, true, false};
                for (int e = 0; e < 8 && uint32_t(e) * kTpq / 2 < slot.length; ++e) {
                    // The gaps in the rhythm apply only to a chord that fills the bar; a shorter
                    // one sounds on every eighth.
                    if (!hits[e] && slot.length >= BarTicks()) continue;
                    uint32_t at = slot.tick + uint32_t(e) * kTpq / 2;
                    for (int n : {root, root + 7, root + 12}) t.Note(at, kTpq / 2 - 40, kChords, n, vel + (e % 2 ? 0 : 14));
                }
                break;
            }
            // Strikes the chord every two beats, with the notes entering 14 ticks apart from low
            // to high.
            case ChordStyle::Strum:
                for (uint32_t beat = 0; beat * kTpq < slot.length; beat += 2)
                    for (size_t k = 0; k < best.size(); ++k)
                        t.Note(slot.tick + beat * kTpq + uint32_t(k) * 14, 2 * kTpq - 60, kChords, best[k], vel);
                break;
            case ChordStyle::Waltz:
                // Starts at the second beat, leaving the first to the bass.
                for (uint32_t beat = 1; beat * kTpq < slot.length; ++beat)
                    for (int n : best) t.Note(slot.tick + beat * kTpq, kTpq - 80, kChords, n, vel - 4);
                break;
            }
        }
    }
}

void Composer::WriteBass(MidiTrack& t) {
    for (size_t b = 0; b < bars_.size(); ++b) {
        const Bar& bar = bars_[b];
        for (size_t si = 0; si < bar.slots.size(); ++si) {
            const BarSlot& slot = bar.slots[si];
            int root = style_.tonic + slot.chord.root;
            // Roots more than a fifth above the tonic drop an octave, so a chord on 10 is played
            // at -2 and the bass stays within -4 to 7 of the tonic.
            if (root > style_.tonic + 7) root -= 12;
            int fifth = root + 7, octave = root + 12;
            // The second tone of the chord, whatever it is: the fourth in a suspended chord, the
            // fifth in a chord of two notes.
            const int third = root + slot.chord.intervals[std::min<size_t>(1, slot.chord.intervals.size() - 1)];
            // The root of whatever follows, for approach notes.
            const BarSlot* next = si + 1 < bar.slots.size() ? &bar.slots[si + 1]
                                  : b + 1 < bars_.size()    ? &bars_[b + 1].slots[0]
                                                            : &bars_[0].slots[0];
            int nextRoot = style_.tonic + next->chord.root;
            if (nextRoot > style_.tonic + 7) nextRoot -= 12;
            const int vel = 96;
            switch (style_.bass) {
            case BassStyle::Pulse:
                for (uint32_t at = slot.tick; at < slot.tick + slot.length; at += kTpq / 2)
                    t.Note(at, kTpq / 2 - 30, kBass, root, vel + ((at - slot.tick) % kTpq ? -12 : 0));
                break;
            case BassStyle::Rock: {
                int k = 0;
                for (uint32_t at = slot.tick; at < slot.tick + slot.length; at += kTpq / 2, ++k) {
                    // Only a chord that fills the bar ends with the jump to the octave; shorter
                    // ones stay on the root.
                    bool lastEighth = at + kTpq / 2 >= slot.tick + slot.length;
                    t.Note(at, kTpq / 2 - 30, kBass, lastEighth && slot.length >= BarTicks() ? octave : root,
                           vel + (k % 2 ? -10 : 4));
                }
                break;
            }
            case BassStyle::Octaves: {
                int k = 0;
                for (uint32_t at = slot.tick; at < slot.tick + slot.length; at += kTpq / 2, ++k)
                    t.Note(at, kTpq / 2 - 40, kBass, k % 2 ? octave : root, vel + (k % 2 ? -6 : 6));
                break;
            }
            case BassStyle::Walk: {
                // The last entry is a semitone from the next root, on the side the line comes
                // from: from 36 to 41 it is 40. If the root does not rise, it is one above.
                const int line[4] = {root, third, fifth, nextRoot + (nextRoot > root ? -1 : 1)};
                int k = 0;
                for (uint32_t at = slot.tick; at < slot.tick + slot.length; at += kTpq, ++k) {
                    bool lastBeat = at + kTpq >= slot.tick + slot.length;
                    // The last beat is tested first, so a chord of two beats plays its root and
                    // then the approach note, without third or fifth.
                    t.Note(at, kTpq - 40, kBass, lastBeat ? line[3] : line[std::min(k, 2)], vel - (k % 2) * 8);
                }
                break;
            }
            case BassStyle::Long:
                t.Note(slot.tick, slot.length - 20, kBass, root, vel - 8);
                break;
            case BassStyle::Synth: {
                const bool hits[16] = {true, false, true, true, false, true, false, true,
                                       true, false, true, true, false, true, true, false};
                // The pattern starts afresh with each chord, so one lasting half a bar plays just
                // the first eight steps.
                for (int s = 0; s < 16 && uint32_t(s) * k16th < slot.length; ++s) {
                    if (!hits[s]) continue;
                    int n = (s == 7 || s == 14) ? octave : root;
                    t.Note(slot.tick + uint32_t(s) * k16th, k16th - 20, kBass, n, vel + (s % 4 == 0 ? 8 : -6));
                }
                break;
            }
            case BassStyle::Waltz:
                t.Note(slot.tick, kTpq - 40, kBass, root, vel);
                // The fifth needs a chord at least three beats long; otherwise it would sound
                // under the next chord.
                if (slot.length >= 3 * kTpq) t.Note(slot.tick + 2 * kTpq, kTpq - 40, kBass, fifth, vel - 14);
                break;
            }
        }
    }
}

// Works on a grid of sixteenths, where step 8 is the third beat. Level 0 still plays the basic
// groove, but without crash or fill, and levels above 1 bring in the fuller pattern.
void Composer::DrumBar(MidiTrack& t, const Bar& bar, int level, bool fill, bool sectionStart) {
    const uint32_t b0 = bar.tick;
    const int beats = style_.beatsPerBar;
    auto hit = [&](uint32_t at16, int key, int vel) { t.Note(b0 + at16 * k16th, k16th - 10, kDrums, key, vel); };
    if (sectionStart && level > 0) hit(0, kCrash, 100);
    // A fill takes the last two beats, or only the last in a bar of three; both begin at step 8.
    // Without a fill this is the end of the bar, so the groove runs through.
    const int fillFrom = fill ? (beats - (beats == 3 ? 1 : 2)) * 4 : beats * 4;
    for (int s = 0; s < beats * 4; ++s) {
        if (s >= fillFrom) break;
        const bool beat = s % 4 == 0, eighth = s % 2 == 0;
        const int beatNo = s / 4;
        switch (style_.drums) {
        case DrumStyle::None: break;
        case DrumStyle::Light:
            if (eighth) hit(s, level > 1 ? kRide : kHatClosed, beat ? 70 : 52);
            if (s == 0) hit(s, kKick, 84);
            if (level > 1 && s == 10) hit(s, kKick, 70);
            if (beatNo % 2 == 1 && beat) hit(s, level > 1 ? kSnare : kRim, level > 1 ? 78 : 60);
            break;
        case DrumStyle::Rock:
            if (eighth) hit(s, kHatClosed, beat ? 84 : 64);
            if (s == 0 || (level > 1 && (s == 8 || s == 10))) hit(s, kKick, 100);
            if (level > 1 && beat && beatNo % 2 == 1) hit(s, kSnare, 100);
            break;
        case DrumStyle::Drive:
            hit(s, kHatClosed, beat ? 86 : eighth ? 70 : 52);
            if (s == 0 || s == 6 || s == 8 || (level > 1 && s == 14)) hit(s, kKick, 104);
            if (level > 1 && beat && beatNo % 2 == 1) hit(s, kSnare, 106);
            break;
        case DrumStyle::Four:
            if (beat) hit(s, kKick, 104);
            // The open hat takes the place of the closed one between the beats, so the two never
            // sound together.
            if (level > 1 && s % 4 == 2) hit(s, kHatOpen, 70);
            else hit(s, kHatClosed, eighth ? 66 : 48);
            if (level > 1 && beat && beatNo % 2 == 1) hit(s, kClap, 96);
            break;
        case DrumStyle::Half:
            if (eighth) hit(s, kHatClosed, beat ? 80 : 60);
            if (s == 0 || (level > 1 && s == 6)) hit(s, kKick, 104);
            if (level > 1 && s == 8) hit(s, kSnare, 108);
            break;
        case DrumStyle::March: {
            const bool roll[16] = {true, false, false, false, true, false, true, true,
                                   true, false, false, false, true, true, true, true};
            if (roll[s % 16]) hit(s, kSnare, beat ? 96 : 66);
            if (beat && beatNo % 2 == 0) hit(s, kKick, 100);
            if (level > 1 && eighth) hit(s, kHatClosed, 50);
            break;
        }
        case DrumStyle::Taiko:
            if (s == 0 || s == 3 || s == 8) hit(s, kTomLow, 110);
            if (s == 4 || s == 12) hit(s, kTomMid, 96);
            if (level > 1 && (s == 14 || s == 15)) hit(s, kTomHigh, 84);
            if (level > 1 && beat) hit(s, kKick, 90);
            if (level > 1 && eighth) hit(s, kHatClosed, 54);
            if (level > 1 && s == 12) hit(s, kSnare, 96);
            break;
        case DrumStyle::Waltz:
            if (s == 0) hit(s, kKick, 96);
            if (beat && s > 0) hit(s, level > 1 ? kSnare : kRim, level > 1 ? 66 : 56);
            if (eighth) hit(s, kHatClosed, beat ? 60 : 44);
            break;
        }
    }
    // Over two beats this plays two snare hits and then pairs on the high, middle and low toms,
    // with velocity growing from 80 to 101. The kick marks where the groove gives way.
    if (fill && level > 0) {
        const int toms[] = {kTomTop, kTomHigh, kTomMid, kTomLow};
        for (int s = fillFrom, k = 0; s < beats * 4; ++s, ++k) {
            int key = style_.drums == DrumStyle::Light || style_.drums == DrumStyle::Waltz ? kSnare : toms[(k / 2) % 4];
            if (k < 2) key = kSnare;
            hit(s, key, 80 + k * 3);
            if (s == fillFrom) hit(s, kKick, 96);
        }
    }
}

void Composer::WriteDrums(MidiTrack& t) {
    if (style_.drums == DrumStyle::None) return;
    for (size_t b = 0; b < bars_.size(); ++b) {
        const Bar& bar = bars_[b];
        const SectionPlan& sec = *form_[bar.section];
        // A fill in the last bar leads into the crash that opens the next section.
        bool lastOfSection = bar.indexInSection == bar.sectionBars - 1;
        DrumBar(t, bar, sec.drumLevel, sec.fill && lastOfSection && sec.drumLevel > 0, bar.indexInSection == 0);
    }
}

ComposedSong Composer::Run() {
    std::map<std::string, const SectionPlan*> byId;
    // Points into the plan. If two sections share an id, the later one is used.
    for (const SectionPlan& s : plan_.sections) byId[s.id] = &s;
    uint32_t tick = 0;
    for (const std::string& id : plan_.form) {
        auto it = byId.find(id);
        // An id in the form that names no section is skipped and takes no time.
        if (it == byId.end()) continue;
        form_.push_back(it->second);
        sectionStart_.push_back(tick);
        auto chordBars = ParseBars(it->second->chords);
        for (size_t i = 0; i < chordBars.size(); ++i) {
            // form_ already holds this section, so its index is size - 1. A repeated section gets
            // a new index each time, which keeps its bars apart from those of the earlier pass.
            Bar bar{tick, {}, form_.size() - 1, int(i), int(chordBars.size())};
            uint32_t slotLen = BarTicks() / uint32_t(chordBars[i].size());
            for (size_t k = 0; k < chordBars[i].size(); ++k)
                bar.slots.push_back({tick + uint32_t(k) * slotLen, slotLen, chordBars[i][k]});
            bars_.push_back(bar);
            tick += BarTicks();
        }
    }
    ComposedSong song;
    song.endTick = tick;
    // Ticks to quarter notes to seconds: one bar of 1920 ticks at 120 beats per minute lasts 2
    // seconds.
    song.seconds = double(tick) / kTpq * 60.0 / style_.bpm;
    MidiFile& midi = song.midi;
    MidiTrack& conductor = midi.AddTrack(plan_.name);
    conductor.Tempo(0, style_.bpm);
    conductor.TimeSignature(0, style_.beatsPerBar, 2);
    // ChordAt and the bass line read the first or last bar, so a song without bars ends here with
    // only the conductor track.
    if (bars_.empty()) return song;

    // Controllers 7, 10 and 91 are volume, pan and reverb depth. A pan of 64 is the centre, so the
    // counter-melody sits to the left and the chords to the right. A negative program sends no
    // program change, as for the drums.
    auto setup = [&](MidiTrack& t, int channel, int program, int volume, int pan) {
        if (program >= 0) t.Program(0, channel, program);
        t.Control(0, channel, 7, volume);
        t.Control(0, channel, 10, pan);
        t.Control(0, channel, 91, style_.reverb);
    };
    // Each track is filled before the next is added, so no track reference is used after the file
    // has gained another one.
    MidiTrack& lead = midi.AddTrack("melody");
    setup(lead, kLead, style_.leadProgram, style_.leadVolume, 64);
    WriteMelody(lead);
    // A section's own counter flag has an effect only when the style names a program for this
    // part.
    if (style_.counterProgram >= 0) {
        MidiTrack& counter = midi.AddTrack("counter-melody");
        setup(counter, kCounter, style_.counterProgram, style_.counterVolume, 44);
        WriteCounter(counter);
    }
    MidiTrack& chords = midi.AddTrack("chords");
    setup(chords, kChords, style_.chordProgram, style_.chordVolume, 84);
    WriteChords(chords);
    MidiTrack& bass = midi.AddTrack("bass");
    setup(bass, kBass, style_.bassProgram, style_.bassVolume, 64);
    WriteBass(bass);
    if (style_.drums != DrumStyle::None) {
        MidiTrack& drums = midi.AddTrack("drums");
        setup(drums, kDrums, -1, style_.drumVolume, 64);
        WriteDrums(drums);
    }
    return song;
}

}  // namespace

ComposedSong Compose(const SongPlan& plan) { return Composer(plan).Run(); }

}  // namespace assetgen
