// The music tracks: one composition per name the game plays, each with melody, bass and drums,
// 30 to 90 seconds long and ending on a bar line so that it loops cleanly. There is no mp3 folder, so
// the game plays these.
#include <cstdio>

#include "tools/assetgen/asset_module.h"
#include "tools/assetgen/composer.h"

namespace assetgen {
namespace {

// General MIDI programs used below.
enum Gm {
    // These are the zero-based numbers that a MIDI program change carries, so each is one less
    // than in lists that count from 1: kPiano is 0 where such a list says 1. The enum is unscoped
    // and converts to int, which lets the names go straight into Style and the program fields.
    kPiano = 0, kBrightPiano = 1, kEPiano = 4, kVibes = 11, kChurchOrgan = 19, kSteelGuitar = 25,
    kOverdrive = 29, kDistortion = 30, kAcousticBass = 32, kFingerBass = 33, kPickBass = 34, kFretless = 35,
    kSynthBass1 = 38, kSynthBass2 = 39, kViolin = 40, kViola = 41, kCello = 42, kContrabass = 43, kTremolo = 44,
    kHarp = 46, kStrings = 48, kStrings2 = 49, kSynthStrings = 50, kChoir = 52, kTrumpet = 56, kHorn = 60,
    kBrass = 61, kSynthBrass = 62, kOboe = 68, kFlute = 73, kShakuhachi = 77, kSquareLead = 80, kSawLead = 81,
    kWarmPad = 89, kPolySynth = 90, kKoto = 107,
};

// The lead, chord and bass programs are neighbouring ints, as are low and high, so a swapped pair
// still compiles; the three style enums are distinct types and a mix-up there does not. tonic is a
// MIDI note number, 38 for the title's D, and low and high give the lead's range in the same
// units.
SongStyle Style(double bpm, int tonic, const std::vector<int>& scale, int lead, int chordProgram, int bassProgram,
                BassStyle bass, ChordStyle chords, DrumStyle drums, float density, int low, int high) {
    // Whatever is not assigned here, such as counterProgram, leadVolume, bassVolume and
    // beatsPerBar, keeps the value SongStyle starts with. A song that needs another value sets it
    // on the returned style before it calls add.
    SongStyle s;
    s.bpm = bpm, s.tonic = tonic, s.scale = scale;
    s.leadProgram = lead, s.chordProgram = chordProgram, s.bassProgram = bassProgram;
    s.bass = bass, s.chords = chords, s.drums = drums, s.density = density;
    s.leadLow = low, s.leadHigh = high;
    return s;
}

// The id is fixed, so a form has to spell it "intro", and a second intro in one song would share
// that id. The third field is false where Part has true, there is no counter line, and the drum
// level defaults to 1 against Part's 2.
SectionPlan Intro(const std::string& chords, int drums = 1) { return {"intro", chords, false, false, drums, true}; }
// id is the name that the form repeats. counter comes before drums, so a part that changes only
// its drum level must still write false first, as the A of "im" does with false, 1. The levels in
// use are 0, 1 and 2, and 0 goes with DrumStyle::None.
SectionPlan Part(const std::string& id, const std::string& chords, bool counter = false, int drums = 2) {
    return {id, chords, true, counter, drums, true};
}

// Each song has its own block, so a setting made on one s cannot leak into the next song. A
// section is written once and the form gives the playing order by id. Chord numerals are relative
// to the tonic with flats counted from the major scale, which is why minor songs write bVI and
// bVII.
std::vector<SongPlan> Songs() {
    std::vector<SongPlan> songs;
    // The style is copied into the plan, so a change to s after this call no longer reaches the
    // song. The name becomes the file name under midi/ and needs a matching Track row below;
    // nothing here compares the two lists. The seeds are all different.
    auto add = [&](const char* name, SongStyle style, std::vector<SectionPlan> sections, std::vector<std::string> form,
                   uint32_t seed) { songs.push_back({name, style, sections, form, seed}); };

    // Title: majestic brass over strings, marching drums.
    {
        SongStyle s = Style(112, 38, kMixolydian, kBrass, kStrings, kFingerBass, BassStyle::Rock, ChordStyle::Pad,
                            DrumStyle::March, 0.45f, 62, 81);
        // Each song with a part that passes true for counter names its counter instrument like
        // this; the songs without such a part leave the field alone.
        s.counterProgram = kHorn;
        add("title", s,
            {Intro("I | bVII | IV | V"), Part("A", "I | V | vi | IV | I | V | IV | V", true),
             Part("B", "vi | IV | I | V | vi | IV | bVII | V", true)},
            {"intro", "A", "B", "A"}, 11);
    }
    // Menus: a cool electric-piano groove, and a bright synth-pop tune.
    {
        // Dorian has a raised sixth, here F sharp over A, and the major IV chord (D, F sharp, A)
        // in the A part brings it out.
        SongStyle s = Style(100, 45, kDorian, kEPiano, kWarmPad, kFretless, BassStyle::Walk, ChordStyle::Pad,
                            DrumStyle::Light, 0.45f, 64, 81);
        s.counterProgram = kVibes;
        add("im", s,
            {Part("A", "i7 | IV | i7 | IV | bIII | IV | v | bVII", false, 1),
             Part("B", "bVI | bVII | i | i | bVI | bVII | IV | v", true, 2)},
            {"A", "A", "B", "A"}, 21);
    }
    {
        SongStyle s = Style(116, 41, kMajor, kSquareLead, kPolySynth, kSynthBass1, BassStyle::Synth,
                            ChordStyle::Arpeggio, DrumStyle::Four, 0.5f, 65, 84);
        s.leadVolume = 92;
        add("im02", s,
            {Part("A", "I | V | vi | IV | I | V | IV | IV", false, 1), Part("B", "ii | V | iii | vi | ii | V | IV | V")},
            {"A", "B", "A"}, 22);
    }
    // The robot kinds' battle tracks.
    {
        // In E phrygian the second degree is F, a semitone above the tonic; the intro's move from
        // i5 to bII5 and back sounds that step with bare fifths.
        SongStyle s = Style(160, 40, kPhrygian, kDistortion, kOverdrive, kPickBass, BassStyle::Pulse,
                            ChordStyle::Power, DrumStyle::Drive, 0.65f, 59, 79);
        add("aggres", s,
            {Intro("i5 | i5 | bII5 | i5", 2), Part("A", "i | bVI | bVII | i | i | bVI | bII | V"),
             Part("B", "iv | bVI | bVII | i | iv | bVI | bVII | V")},
            {"intro", "A", "B", "A", "B"}, 31);
    }
    {
        SongStyle s = Style(150, 35, kMinor, kSawLead, kSynthBrass, kSynthBass2, BassStyle::Octaves,
                            ChordStyle::Stabs, DrumStyle::Drive, 0.6f, 64, 83);
        s.counterProgram = kSynthStrings;
        add("sms", s,
            {Part("A", "i | i | bVI | bVII | i | i | iv | V"),
             Part("B", "bVI | bVII | i | i | bVI | bVII | V | V", true)},
            {"A", "A", "B", "A", "B"}, 32);
    }
    {
        // The chords are not tied to the scale: bVII (F major) belongs to G mixolydian, while V (D
        // major) brings in an F sharp that the mode lacks. Changing the scale therefore leaves the
        // harmony as written.
        SongStyle s = Style(146, 43, kMixolydian, kOverdrive, kDistortion, kPickBass, BassStyle::Rock,
                            ChordStyle::Power, DrumStyle::Rock, 0.55f, 62, 81);
        s.counterProgram = kBrass;
        add("bravesoul", s,
            {Part("A", "I | bVII | IV | I | I | bVII | IV | V"), Part("B", "vi | IV | I | V | vi | IV | V | V", true),
             Part("C", "IV | V | iii | vi | ii | IV | V | V", true)},
            {"A", "B", "A", "C"}, 33);
    }
    {
        SongStyle s = Style(152, 38, kLydian, kFlute, kHarp, kFingerBass, BassStyle::Octaves, ChordStyle::Arpeggio,
                            DrumStyle::Drive, 0.55f, 72, 91);
        s.counterProgram = kViolin;
        add("flyaway", s,
            {Part("A", "I | II | I | II | vi | IV | V | V"), Part("B", "IV | V | iii | vi | IV | V | I | II", true)},
            {"A", "B", "A", "B"}, 34);
    }
    {
        // Harmonic minor raises the seventh to G sharp, the third of the V chord (E, G sharp, B),
        // so the scale agrees with the frequent V in both parts.
        SongStyle s = Style(138, 45, kHarmonicMinor, kViolin, kTremolo, kCello, BassStyle::Pulse, ChordStyle::Pad,
                            DrumStyle::Drive, 0.65f, 67, 88);
        s.counterProgram = kViola;
        // The bass line is a cello here, one of the four string voices, and has its own volume
        // instead of the default.
        s.bassVolume = 110;
        add("quartet", s,
            {Part("A", "i | V | i | V | iv | i | V | V", true), Part("B", "bVI | bIII | bVII | i | bVI | iv | V | V")},
            {"A", "A", "B", "A"}, 35);
    }
    {
        SongStyle s = Style(144, 45, kMajor, kTrumpet, kSteelGuitar, kFingerBass, BassStyle::Walk, ChordStyle::Strum,
                            DrumStyle::Rock, 0.55f, 64, 81);
        add("sun_gun", s,
            {Part("A", "I | IV | I | V | I | IV | V | I"), Part("B", "vi | iii | IV | I | ii | V | IV | V")},
            {"A", "B", "A", "B"}, 36);
    }
    {
        SongStyle s = Style(158, 38, kHarmonicMinor, kDistortion, kOverdrive, kPickBass, BassStyle::Pulse,
                            ChordStyle::Power, DrumStyle::Taiko, 0.6f, 62, 81);
        s.counterProgram = kChoir;
        add("homura", s,
            {Intro("i | bVI | bVII | V", 2), Part("A", "i | iv | V | i | bVI | iv | V | V"),
             Part("B", "bVI | bVII | i | i | bVI | bVII | V | V", true)},
            {"intro", "A", "B", "A", "B"}, 37);
    }
    {
        // The in scale on E is E, F, A, B, C and has no G. Writing i5 instead of i leaves out the
        // minor third, which is that missing G.
        SongStyle s = Style(136, 40, kInScale, kKoto, kStrings, kFingerBass, BassStyle::Long, ChordStyle::Pad,
                            DrumStyle::Taiko, 0.55f, 64, 86);
        s.counterProgram = kShakuhachi;
        add("samurai", s,
            {Part("A", "i5 | bII | iv | i5 | iv | bVI | bII | i5"), Part("B", "iv | iv | bII | bII | bVI | iv | bII | bII", true)},
            {"A", "B", "A", "B"}, 38);
    }
    {
        SongStyle s = Style(132, 36, kMinor, kPiano, kStrings2, kFingerBass, BassStyle::Octaves, ChordStyle::Pad,
                            DrumStyle::Rock, 0.55f, 64, 86);
        s.counterProgram = kStrings;
        add("setu", s,
            {Part("A", "i | bVI | bIII | bVII | i | bVI | iv | V"),
             Part("B", "bVI | bVII | bIII | bVI | iv | i | V | V", true)},
            {"A", "B", "A", "B"}, 39);
    }
    {
        SongStyle s = Style(128, 43, kMinor, kSquareLead, kPolySynth, kSynthBass1, BassStyle::Synth,
                            ChordStyle::Arpeggio, DrumStyle::Four, 0.6f, 62, 81);
        s.leadVolume = 92;
        add("e_steps", s,
            {Intro("i | i | bVI | bVII", 2), Part("A", "i | bVI | bIII | bVII | i | bVI | iv | bVII"),
             Part("B", "iv | bVI | i | bVII | iv | bVI | V | V")},
            {"intro", "A", "B", "A", "B"}, 40);
    }
    {
        // The half-time drums make the track feel slower than it is; its length still follows from
        // the 120 bpm, with 32 bars of four beats lasting 64 s.
        SongStyle s = Style(120, 38, kHarmonicMinor, kChurchOrgan, kStrings, kContrabass, BassStyle::Long,
                            ChordStyle::Pad, DrumStyle::Half, 0.45f, 60, 81);
        s.counterProgram = kChoir;
        s.leadVolume = 90;
        add("requiem", s,
            {Part("A", "i | iv | V | i | bVI | iv | V | V", true), Part("B", "iv | i | bVI | bIII | iv | bII | V | V", true)},
            {"A", "B", "A", "B"}, 41);
    }
    // The shared battle tracks.
    {
        SongStyle s = Style(150, 33, kMinor, kSynthBrass, kBrass, kSynthBass1, BassStyle::Octaves, ChordStyle::Stabs,
                            DrumStyle::Drive, 0.6f, 62, 81);
        s.counterProgram = kStrings;
        add("battle01", s,
            {Part("A", "i | bVII | bVI | bVII | i | bVII | bVI | V"), Part("B", "iv | v | bVI | bVII | iv | v | V | V", true)},
            {"A", "B", "A", "B"}, 51);
    }
    {
        SongStyle s = Style(156, 40, kDorian, kOverdrive, kDistortion, kPickBass, BassStyle::Rock, ChordStyle::Power,
                            DrumStyle::Drive, 0.65f, 59, 79);
        add("battle02", s,
            {Part("A", "i | bIII | bVII | IV | i | bIII | bVII | V"), Part("B", "bVI | bVII | i | i | bVI | bVII | V | V")},
            {"A", "A", "B", "A"}, 52);
    }
    {
        SongStyle s = Style(144, 38, kDorian, kSawLead, kPolySynth, kSynthBass2, BassStyle::Synth, ChordStyle::Arpeggio,
                            DrumStyle::Drive, 0.6f, 62, 84);
        add("battle03", s,
            {Part("A", "i | IV | i | IV | bVII | IV | v | i"), Part("B", "bIII | IV | v | i | bIII | IV | bVII | IV")},
            {"A", "B", "A", "B"}, 53);
    }
    {
        SongStyle s = Style(140, 35, kMinor, kHorn, kStrings2, kFingerBass, BassStyle::Pulse, ChordStyle::Pad,
                            DrumStyle::Rock, 0.5f, 62, 81);
        s.counterProgram = kChoir;
        add("destiny", s,
            {Intro("i | bVI | bIII | bVII"), Part("A", "i | bVI | bIII | bVII | i | bVI | iv | V"),
             Part("B", "bVI | bVII | bIII | bVI | iv | bVII | bIII | V", true),
             Part("C", "bVI | bVII | I | I | bVI | bVII | V | V", true)},
            {"intro", "A", "B", "A", "C"}, 54);
    }
    // Result jingles: fanfares for a win, slow laments for a loss.
    {
        SongStyle s = Style(124, 36, kMajor, kTrumpet, kBrass, kAcousticBass, BassStyle::Rock, ChordStyle::Pad,
                            DrumStyle::March, 0.5f, 64, 84);
        s.counterProgram = kHorn;
        // This is close to the lower length limit: 16 bars of four beats are 64 beats, about 31 s
        // at 124 bpm. Above 128 bpm it would fall under 30 s and Generate would print its warning.
        add("win", s,
            {Part("A", "I | IV | V | I | IV | V | I | I", true), Part("B", "vi | IV | ii | V | I | IV | V | V", true)},
            {"A", "B"}, 61);
    }
    {
        SongStyle s = Style(132, 43, kMajor, kBrass, kStrings, kAcousticBass, BassStyle::Rock, ChordStyle::Stabs,
                            DrumStyle::March, 0.5f, 62, 81);
        s.counterProgram = kTrumpet;
        add("win02", s,
            {Intro("I | V", 2), Part("A", "I | V | vi | IV | I | V | I | I", true),
             Part("B", "IV | I | IV | V | IV | I | ii | V")},
            {"intro", "A", "B"}, 62);
    }
    {
        // DrumStyle::None and the drum level 0 in both parts go together; Part would otherwise
        // default to level 2.
        SongStyle s = Style(76, 33, kMinor, kOboe, kStrings2, kCello, BassStyle::Long, ChordStyle::Pad,
                            DrumStyle::None, 0.2f, 62, 79);
        s.counterProgram = kStrings;
        add("lose", s,
            {Part("A", "i | iv | bVII | bIII | bVI | iv | V | V", false, 0),
             Part("B", "bVI | bVII | i | i | iv | bVI | V | V", true, 0)},
            {"A", "B"}, 71);
    }
    {
        SongStyle s = Style(90, 38, kHarmonicMinor, kPiano, kStrings2, kAcousticBass, BassStyle::Waltz,
                            ChordStyle::Waltz, DrumStyle::None, 0.3f, 62, 81);
        // The bar length must match the Waltz bass and chord styles given above. It also shortens
        // the song: 16 bars of three beats are 48 beats, 32 s at 90 bpm.
        s.beatsPerBar = 3;
        s.counterProgram = kCello;
        add("lose02", s,
            {Part("A", "i | iv | V | i | bVI | iv | V | V", false, 0),
             Part("B", "iv | i | bVII | bIII | bVI | iv | V | V", true, 0)},
            {"A", "B"}, 72);
    }
    return songs;
}

// Composes and writes the songs one at a time, in list order. The vector returned by Songs lives
// until the loop ends, so the reference to each plan stays valid.
void Generate(AssetTree& tree) {
    for (const SongPlan& plan : Songs()) {
        ComposedSong song = Compose(plan);
        // Exactly 30 or 90 s passes. A length outside the range only prints a message, and the
        // file is still written, so a changed tempo or form has to be checked in the tool's
        // output.
        if (song.seconds < 30 || song.seconds > 90)
            std::fprintf(stderr, "assetgen: midi/%s.mid lasts %.1f s, outside 30-90 s\n", plan.name.c_str(), song.seconds);
        tree.Midi("midi/" + plan.name + ".mid", song.midi, song.endTick);
    }
}

// The four zeros are the number range and the picture size that other modules fill in, as 1, 3,
// 32, 32 for the three banner pieces; a track has neither, nor a colour key. shows describes the
// sound here.
ManifestEntry Track(const char* name, const char* shows, const char* usedBy) {
    return {std::string("midi/") + name + ".mid", 0, 0, 0, 0, kNoKey, shows, usedBy};
}

// Everything in this file has internal linkage, so the rows and Generate reach the rest of the
// tool only through this object's constructor. The key named in a row is plain text: when a song's
// tonic or scale changes, its row has to be edited by hand.
const AssetModule kModule(
    "music",
    {
        Track("title", "majestic brass march in D", "title scene"),
        Track("im", "cool electric-piano groove in A dorian", "menus (PlayMenuTrack, first)"),
        Track("im02", "bright synth-pop in F", "menus (PlayMenuTrack, second)"),
        Track("aggres", "aggressive distorted riffs in E phrygian", "battle, philo"),
        Track("sms", "tense synth drive in B minor", "battle, tarta"),
        Track("bravesoul", "brave guitar rock with brass in G", "battle, cerbe"),
        Track("flyaway", "soaring flute and harp in D lydian", "battle, icarus"),
        Track("quartet", "string quartet at full tilt in A minor", "battle, giga"),
        Track("sun_gun", "sunny trumpet over strummed guitar in A", "battle, zeph"),
        Track("homura", "fiery guitar and taiko in D harmonic minor", "battle, bacc"),
        Track("samurai", "koto and shakuhachi over taiko, in scale", "battle, masa"),
        Track("setu", "melancholic piano and strings in C minor", "battle, kaede"),
        Track("e_steps", "electronic four-to-the-floor in G minor", "battle, gyges"),
        Track("requiem", "dark organ and choir, half time, D minor", "battle, joker"),
        Track("battle01", "synth brass battle in A minor", "battle (rotation)"),
        Track("battle02", "guitar battle in E dorian", "battle (rotation)"),
        Track("battle03", "saw-lead battle in D dorian", "battle (rotation)"),
        Track("destiny", "epic horns and choir in B minor", "battle (rotation)"),
        Track("win", "victory fanfare in C", "result screens, won"),
        Track("win02", "victory march in G", "result screens, won"),
        Track("lose", "slow oboe lament in A minor", "result screens, lost"),
        Track("lose02", "sad piano waltz in D minor", "result screens, lost"),
    },
    Generate);

}  // namespace
}  // namespace assetgen
