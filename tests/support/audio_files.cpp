/*
 * Builds WAV and MIDI bytes in strings, from the inside out: small integer writers feed blocks,
 * blocks are wrapped in chunks, and chunks in a whole file. WAV numbers are little-endian and MIDI
 * numbers big-endian, hence the two sets of writers. Sizes are taken from finished bodies, so a
 * body has to be complete before it is wrapped.
 */
#include "tests/support/audio_files.h"

#include <cmath>

std::string Le16(uint16_t v) { return std::string{(char)(v & 0xFF), (char)(v >> 8)}; }

std::string Le32(uint32_t v) {
    return std::string{(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)(v >> 24)};
}

// The size is written as given, even when it disagrees with the body, so a test can make a chunk
// that lies about its length.
std::string ChunkWithSize(const char* id, uint32_t size, const std::string& body) {
    std::string c = std::string(id, 4) + Le32(size) + body;
    // RIFF chunks start on even offsets; the pad byte is not counted in the size.
    if (body.size() & 1) c += '\0';
    return c;
}

std::string Chunk(const char* id, const std::string& body) { return ChunkWithSize(id, (uint32_t)body.size(), body); }

std::string FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz a byte rate of 176400.
    uint16_t align = (uint16_t)(channels * bits / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

std::string FormatBodyEx(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    return FormatBody(tag, channels, rate, bits) + Le16(0);
}

std::string ToneSamples(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t milliseconds) {
    // Part frames are dropped: 22050 Hz for 10 ms gives 220. The product has to fit 32 bits, which
    // at 44100 Hz allows about 97 seconds.
    uint32_t frames = rate * milliseconds / 1000;
    std::string s;
    for (uint32_t i = 0; i < frames; ++i) {
        double v = std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate) * 0.5;
        for (uint16_t c = 0; c < channels; ++c) {
            if (bits == 8) {
                // 8-bit silence is 128, so the half-amplitude tone stays within 65 to 191.
                s += (char)(uint8_t)(128 + (int)(v * 127));
            } else {
                s += Le16((uint16_t)(int16_t)(v * 32767));
            }
        }
    }
    return s;
}

std::string RiffWave(const std::string& chunks) { return Chunk("RIFF", "WAVE" + chunks); }

std::string ToneWav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t milliseconds) {
    return RiffWave(Chunk("fmt ", FormatBodyEx(1, channels, rate, bits)) +
                    Chunk("data", ToneSamples(channels, rate, bits, milliseconds)));
}

// MIDI variable-length number: seven bits a byte, highest first, with the top bit set on all but
// the last. 480 becomes 0x83 0x60, and 0 is still one byte.
static std::string VarLen(uint32_t v) {
    std::string out(1, (char)(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), (char)(0x80 | (v & 0x7F)));
    return out;
}

static std::string Be16(uint16_t v) { return std::string{(char)(v >> 8), (char)(v & 0xFF)}; }
static std::string Be32(uint32_t v) {
    return std::string{(char)(v >> 24), (char)((v >> 16) & 0xFF), (char)((v >> 8) & 0xFF), (char)(v & 0xFF)};
}

std::string OneNoteMidi(int note, int quarters, int startQuarters) {
    const int division = 480;
    std::string track;
    track += VarLen(0) + std::string{(char)0xC0, 0};  // piano
    track += VarLen((uint32_t)(startQuarters * division)) + std::string{(char)0x90, (char)note, 100};
    // Event times count from the previous event, so this is the note's length and not its end
    // time.
    track += VarLen((uint32_t)(quarters * division)) + std::string{(char)0x80, (char)note, 0};
    track += VarLen(0) + std::string{(char)0xFF, 0x2F, 0};
    return MidiWithTrack(track, division);
}

std::string MidiWithTrack(const std::string& events, int division, int tracks) {
    return "MThd" + Be32(6) + Be16(0) + Be16((uint16_t)tracks) + Be16((uint16_t)division) + "MTrk" +
           Be32((uint32_t)events.size()) + events;
}
