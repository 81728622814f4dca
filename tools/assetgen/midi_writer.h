// Standard MIDI files (format 1): a tempo track and one track per part, events at absolute ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct MidiEvent {
    uint32_t tick = 0;
    // Channel messages keep their status byte in bytes[0]; meta events have meta set and their type
    // in metaType, with bytes holding the data.
    bool meta = false;
    uint8_t metaType = 0;
    std::vector<uint8_t> bytes;
};

class MidiTrack {
public:
    explicit MidiTrack(std::string name = {}) : name_(std::move(name)) {}

    void NoteOn(uint32_t tick, int channel, int key, int velocity);
    void NoteOff(uint32_t tick, int channel, int key);
    // A note from tick to tick + length.
    void Note(uint32_t tick, uint32_t length, int channel, int key, int velocity);
    void Program(uint32_t tick, int channel, int program);
    void Control(uint32_t tick, int channel, int controller, int value);
    void Tempo(uint32_t tick, double beatsPerMinute);
    void TimeSignature(uint32_t tick, int numerator, int denominatorPower);
    void Marker(uint32_t tick, const std::string& text);

    const std::string& Name() const { return name_; }
    const std::vector<MidiEvent>& Events() const { return events_; }

private:
    std::string name_;
    std::vector<MidiEvent> events_;
};

class MidiFile {
public:
    explicit MidiFile(int ticksPerQuarter = 480) : ticksPerQuarter_(ticksPerQuarter) {}

    int TicksPerQuarter() const { return ticksPerQuarter_; }
    MidiTrack& AddTrack(const std::string& name);
    std::vector<MidiTrack>& Tracks() { return tracks_; }
    const std::vector<MidiTrack>& Tracks() const { return tracks_; }

    // Every track ends at endTick exactly (so a loop restarts on the beat); notes still sounding then
    // are cut there. Events are sorted by tick, note-offs before note-ons at the same tick.
    std::string Encode(uint32_t endTick) const;

private:
    int ticksPerQuarter_;
    std::vector<MidiTrack> tracks_;
};

}  // namespace assetgen
