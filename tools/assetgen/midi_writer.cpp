/*
 * Builds a MIDI file in two stages. The track methods append events in whatever order they are
 * called, at absolute ticks and with their data bytes already formed. Encode then copies each
 * track's events, trims them to the end tick, sorts them and writes the gaps between them as delta
 * times, leaving the tracks unchanged.
 */
#include "tools/assetgen/midi_writer.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/byte_writer.h"

namespace assetgen {

// MIDI data bytes must keep the top bit clear; 128 or more would read as a status byte.
static uint8_t Clamp7(int v) { return uint8_t(std::clamp(v, 0, 127)); }

void MidiTrack::NoteOn(uint32_t tick, int channel, int key, int velocity) {
    // Velocity is raised to at least 1 because a note-on with velocity 0 means note-off.
    events_.push_back({tick, false, 0, {uint8_t(0x90 | (channel & 15)), Clamp7(key), Clamp7(std::max(velocity, 1))}});
}

void MidiTrack::NoteOff(uint32_t tick, int channel, int key) {
    events_.push_back({tick, false, 0, {uint8_t(0x80 | (channel & 15)), Clamp7(key), 0}});
}

void MidiTrack::Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    NoteOn(tick, channel, key, velocity);
    // With length 0 the note-off would share the note-on's tick, sort before it and leave the note
    // sounding.
    NoteOff(tick + std::max<uint32_t>(length, 1), channel, key);
}

void MidiTrack::Program(uint32_t tick, int channel, int program) {
    events_.push_back({tick, false, 0, {uint8_t(0xC0 | (channel & 15)), Clamp7(program)}});
}

void MidiTrack::Control(uint32_t tick, int channel, int controller, int value) {
    events_.push_back({tick, false, 0, {uint8_t(0xB0 | (channel & 15)), Clamp7(controller), Clamp7(value)}});
}

void MidiTrack::Tempo(uint32_t tick, double beatsPerMinute) {
    // Microseconds per quarter note, stored high byte first: 120 beats give 500000, or 07 A1 20.
    // Three bytes hold tempos down to about 3.6 beats per minute.
    uint32_t us = uint32_t(std::lround(60000000.0 / beatsPerMinute));
    events_.push_back({tick, true, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}});
}

void MidiTrack::TimeSignature(uint32_t tick, int numerator, int denominatorPower) {
    // The denominator is a power of two, so 6/8 is passed as (6, 3).
    events_.push_back({tick, true, 0x58, {uint8_t(numerator), uint8_t(denominatorPower), 24, 8}});
}

void MidiTrack::Marker(uint32_t tick, const std::string& text) {
    events_.push_back({tick, true, 0x06, std::vector<uint8_t>(text.begin(), text.end())});
}

MidiTrack& MidiFile::AddTrack(const std::string& name) {
    // The returned reference points into a vector, so a later AddTrack may invalidate it.
    tracks_.emplace_back(name);
    return tracks_.back();
}

static void VariableLength(ByteWriter& w, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    // Seven bits go in each byte, lowest group first, and are written in reverse with the top bit
    // set on all but the last: 480 becomes 83 60.
    buf[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) w.U8(buf[--n]);
}

// Sort order within one tick: meta first, then note-offs, then the rest, so a repeated key restarts.
static int Rank(const MidiEvent& e) {
    if (e.meta) return 0;
    uint8_t kind = e.bytes[0] & 0xF0;
    if (kind == 0x80) return 1;
    // Controls and programs come before note-ons, so a note on the same tick already uses them.
    if (kind == 0xB0 || kind == 0xC0) return 2;
    return 3;
}

static std::string EncodeTrack(const MidiTrack& track, uint32_t endTick) {
    std::vector<MidiEvent> events;
    if (!track.Name().empty())
        events.push_back({0, true, 0x03, std::vector<uint8_t>(track.Name().begin(), track.Name().end())});
    // Notes that would sound past the end are cut at it, and nothing starts there.
    for (const MidiEvent& e : track.Events()) {
        MidiEvent c = e;
        if (!c.meta) {
            uint8_t kind = c.bytes[0] & 0xF0;
            if (kind == 0x90 && c.tick >= endTick) continue;
            // With endTick 1920, a note-off at 2000 moves to 1920, so the note still gets
            // released.
            if (kind == 0x80 && c.tick > endTick) c.tick = endTick;
        } else if (c.tick > endTick) {
            continue;
        }
        events.push_back(c);
    }
    // Stable, so events of equal tick and rank keep the order they were added in, such as a
    // control meant to precede a program change.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : Rank(a) < Rank(b);
    });

    ByteWriter w;
    uint32_t now = 0;
    for (const MidiEvent& e : events) {
        VariableLength(w, e.tick - now);
        now = e.tick;
        if (e.meta) {
            w.U8(0xFF), w.U8(e.metaType);
            VariableLength(w, uint32_t(e.bytes.size()));
        }
        for (uint8_t b : e.bytes) w.U8(b);
    }
    // The silence after the last event becomes the delta of the end-of-track event: last event at
    // 1800 and endTick 1920 give 120.
    VariableLength(w, endTick - now);
    w.U8(0xFF), w.U8(0x2F), w.U8(0);
    return w.Take();
}

std::string MidiFile::Encode(uint32_t endTick) const {
    ByteWriter w;
    w.Text("MThd");
    w.U32Big(6);
    w.U16Big(1);
    w.U16Big(uint16_t(tracks_.size()));
    w.U16Big(uint16_t(ticksPerQuarter_));
    for (const MidiTrack& t : tracks_) {
        // Encoded first, because the chunk's length is written ahead of its body.
        std::string body = EncodeTrack(t, endTick);
        w.Text("MTrk");
        w.U32Big(uint32_t(body.size()));
        w.Text(body);
    }
    return w.Take();
}

}  // namespace assetgen
