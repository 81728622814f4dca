// Small WAV and MIDI files built byte by byte for the sound and music tests.
#pragma once

#include <cstdint>
#include <string>

std::string Le16(uint16_t v);
std::string Le32(uint32_t v);
// A RIFF chunk: id, the size (the body's own unless given), the body and its pad byte.
std::string Chunk(const char* id, const std::string& body);
std::string ChunkWithSize(const char* id, uint32_t size, const std::string& body);
// The 16 stored bytes of a format block, and the 18 with the extra-size field.
std::string FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
std::string FormatBodyEx(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
// A sine tone of the given length as samples of the format (8-bit unsigned or 16-bit signed).
std::string ToneSamples(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t milliseconds);
std::string RiffWave(const std::string& chunks);
// A complete PCM WAV file holding a tone.
std::string ToneWav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t milliseconds);
// A format 0 MIDI file at 480 ticks per quarter, 120 beats a minute: one piano note of the given
// length in quarters after startQuarters of silence.
std::string OneNoteMidi(int note, int quarters, int startQuarters = 0);
// A format 0 MIDI file whose one track holds the given events; the header may claim more tracks.
std::string MidiWithTrack(const std::string& events, int division = 480, int tracks = 1);
