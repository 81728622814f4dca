#include "platform/audio/direct_music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/al_device.h"
#include "platform/audio/al_stream.h"
#include "platform/os/byte_stream.h"
#include "platform/os/charset.h"
#include "platform/os/paths.h"
#include "platform/os/platform_log.h"
#include "platform/os/ref_counted.h"

const GUID CLSID_DirectMusicLoader = {0x54560001, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID CLSID_DirectMusicPerformance = {0x54560002, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID CLSID_DirectMusicSegment = {0x54560003, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectMusicLoader8 = {0x54560004, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectMusicPerformance8 = {0x54560005, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID IID_IDirectMusicSegment8 = {0x54560006, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID GUID_DirectMusicAllTypes = {0x54560007, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};
const GUID GUID_PerfMasterVolume = {0x54560008, 0x5456, 0x0001, {'T', 'V', 'O', 'R', 'L', 'A', 'N', 'S'}};

namespace {

const int kRate = 44100;
const size_t kFramesPerBuffer = 2048;  // four of them: under 0.2 s from a stop to silence
const size_t kMaxMidiFile = (size_t)16 << 20;
const size_t kRenderStep = 64;  // FluidSynth's block

// Plain statics, valid during global destruction.
const char* g_soundFontFolder = nullptr;
std::atomic<bool> g_renderByHand{false};

std::string SoundFontFolder() {
    std::string f = g_soundFontFolder ? g_soundFontFolder : "/usr/share/sounds/sf2/";
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

void FluidLog(int level, const char* message, void*) {
    if (level <= FLUID_ERR) PlatformLog("fluidsynth: %s\n", message);
}

void QuietFluid() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, FluidLog, nullptr);
        fluid_set_log_function(FLUID_ERR, FluidLog, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

// The header of a standard MIDI file: "MThd", its length, format 0-2, tracks, ticks per quarter.
bool ReadMidiHeader(const std::vector<uint8_t>& b, int* division) {
    if (b.size() < 14 || b[0] != 'M' || b[1] != 'T' || b[2] != 'h' || b[3] != 'd') return false;
    uint32_t length = ((uint32_t)b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7];
    int format = (b[8] << 8) | b[9];
    int tracks = (b[10] << 8) | b[11];
    int ticks = (b[12] << 8) | b[13];
    if (length < 6 || length > b.size() - 8 || format > 2 || tracks == 0) return false;
    // SMPTE time division is not played.
    if (ticks == 0 || (ticks & 0x8000)) return false;
    *division = ticks;
    return true;
}

uint32_t BigEndian(ByteReader* r, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | r->U8();
    return v;
}

// A variable-length quantity: at most four bytes of seven bits.
uint32_t VarLength(ByteReader* r) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = r->U8();
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
    }
    r->Skip(SIZE_MAX);  // a fifth byte: the track is broken
    return 0;
}

// Whether a track holds a channel message (a note, a program change...): meta events and system
// exclusive messages alone make no sound. Reads up to the end event, the end of the chunk or the
// first broken event.
bool TrackHasChannelMessage(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    uint8_t running = 0;
    while (r.Remaining() > 0) {
        VarLength(&r);
        uint8_t status = r.U8();
        if (!r.Ok()) return false;
        if (status < 0x80) {
            // Running status: the byte read was the first data byte of the last channel message.
            if (!running) return false;
            status = running;
            r.Skip((status & 0xE0) == 0xC0 ? 0 : 1);
        } else if (status < 0xF0) {
            r.Skip((status & 0xE0) == 0xC0 ? 1 : 2);
        } else if (status == 0xFF) {
            uint8_t type = r.U8();
            r.Skip(VarLength(&r));
            if (type == 0x2F) return false;  // end of track
        } else if (status == 0xF0 || status == 0xF7) {
            r.Skip(VarLength(&r));
        } else {
            return false;  // system common and real-time messages do not belong in a file
        }
        if (!r.Ok()) return false;
        if (status < 0xF0) return true;
        running = 0;
    }
    return false;
}

// Whether any track chunk of the file has something to play.
bool HasPlayableEvent(const std::vector<uint8_t>& b) {
    ByteReader r(b.data(), b.size());
    r.Skip(4);
    r.Skip(BigEndian(&r, 4));
    while (r.Ok() && r.Remaining() >= 8) {
        uint32_t id = BigEndian(&r, 4);
        uint32_t length = BigEndian(&r, 4);
        // A chunk cut short by the end of the file is read as far as it goes.
        size_t body = std::min<size_t>(length, r.Remaining());
        if (id == 0x4D54726B /* MTrk */ && TrackHasChannelMessage(b.data() + r.Offset(), body)) return true;
        r.Skip(body);
    }
    return false;
}

class Performance;

class Segment final : public RefCounted<IDirectMusicSegment8> {
public:
    Segment(std::vector<uint8_t>&& bytes, int division) : bytes_(std::move(bytes)), division_(division) {}
    HRESULT SetStartPoint(MUSIC_TIME start) override {
        if (start < 0) return E_INVALIDARG;
        start_ = start;
        return S_OK;
    }
    HRESULT SetRepeats(DWORD repeats) override {
        repeats_ = repeats;
        return S_OK;
    }
    HRESULT Download(IDirectMusicPerformance8* performance) override;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // The start point in the file's own ticks.
    int StartTick() const { return (int)((int64_t)start_ * division_ / DMUS_PPQ); }
    DWORD Repeats() const { return repeats_; }

private:
    ~Segment() override = default;
    std::vector<uint8_t> bytes_;
    int division_;
    MUSIC_TIME start_ = 0;
    DWORD repeats_ = 0;
};

class SegmentState final : public RefCounted<IDirectMusicSegmentState> {
private:
    ~SegmentState() override = default;
};

class Loader final : public RefCounted<IDirectMusicLoader8> {
public:
    HRESULT SetSearchDirectory(REFGUID, const WCHAR* directory, BOOL) override {
        if (!directory) return E_INVALIDARG;
        directory_ = Utf16ToCp932(directory);
        return S_OK;
    }

    HRESULT LoadObjectFromFile(REFCLSID objectClass, REFIID iid, const WCHAR* fileName, void** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (!fileName) return E_INVALIDARG;
        if (!(objectClass == CLSID_DirectMusicSegment) || !(iid == IID_IDirectMusicSegment8)) return E_NOINTERFACE;
        // Without instruments a segment could only be silent.
        if (FindSoundFont().empty()) return DMUS_E_TYPE_DISABLED;
        std::string name = Utf16ToCp932(fileName);
        bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
        if (!absolute && !directory_.empty()) name = directory_ + "/" + name;
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(name.c_str(), &bytes, kMaxMidiFile)) return DMUS_E_LOADER_FAILEDOPEN;
        int division = 0;
        if (!ReadMidiHeader(bytes, &division)) return DMUS_E_LOADER_FORMATNOTSUPPORTED;
        // A file with nothing to play would only be silence.
        if (!HasPlayableEvent(bytes)) return DMUS_E_LOADER_FORMATNOTSUPPORTED;
        *out = static_cast<IDirectMusicSegment8*>(new Segment(std::move(bytes), division));
        return S_OK;
    }

private:
    ~Loader() override = default;
    std::string directory_;
};

class Performance final : public IDirectMusicPerformance8 {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) {
            CloseDown();
            delete this;
        }
        return left;
    }

    HRESULT InitAudio(IDirectMusic**, IDirectSound** sound, HWND, DWORD, DWORD, DWORD, void*) override {
        if (settings_) return DMUS_E_ALREADY_INITED;
        QuietFluid();
        settings_ = new_fluid_settings();
        if (!settings_) return E_OUTOFMEMORY;
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        // A MIDI file addresses 16 channels, whatever the performance offers (FluidSynth's
        // player also overruns its tables on a seek with more).
        fluid_settings_setint(settings_, "synth.midi-channels", 16);
        fluid_settings_setnum(settings_, "synth.gain", 0.5);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) {
            CloseDown();
            return E_OUTOFMEMORY;
        }
        // A new synthesizer's reverb lines are not cleared (FluidSynth 2.3): what the heap held
        // before, a full-scale noise at times, would sound before the first note. The reset
        // clears them and leaves every other setting at its default.
        fluid_synth_system_reset(synth_);
        byHand_ = g_renderByHand.load();
        if (!byHand_) {
            if (!stream_.Open(kFramesPerBuffer)) {
                CloseDown();
                return E_FAIL;
            }
            stream_.SetGain(VolumeToGain(volume_));
            stop_ = false;
            thread_ = std::thread([this] { Run(); });
        }
        if (sound && *sound) {
            sound_ = *sound;
            sound_->AddRef();
        }
        return S_OK;
    }

    HRESULT PlaySegmentEx(IDirectMusicSegment8* segment, const WCHAR*, void*, DWORD, REFERENCE_TIME,
                          IDirectMusicSegmentState** state, void*, void*) override {
        if (state) *state = nullptr;
        auto* s = dynamic_cast<Segment*>(segment);
        if (!s) return E_INVALIDARG;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!synth_) return DMUS_E_NOT_INIT;
        if (!instruments_) return DMUS_E_NOT_DOWNLOADED_TO_PORT;
        DropPlayer();
        player_ = new_fluid_player(synth_);
        // The synthesizer is asked for one play, and for one more at a time while repeats are
        // left: asked for endless plays of a song of no length, it would restart it without end
        // inside one render call.
        if (!player_ || fluid_player_add_mem(player_, s->Bytes().data(), s->Bytes().size()) != FLUID_OK ||
            fluid_player_set_loop(player_, 1) != FLUID_OK || fluid_player_play(player_) != FLUID_OK) {
            DropPlayer();
            return E_FAIL;
        }
        repeatsLeft_ = s->Repeats();
        lastTick_ = 0;
        pendingSeek_ = s->StartTick();
        if (state) *state = new SegmentState();
        return S_OK;
    }

    HRESULT Stop(IDirectMusicSegment8*, IDirectMusicSegmentState*, MUSIC_TIME, DWORD) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!synth_) return DMUS_E_NOT_INIT;
        DropPlayer();
        // The notes end at once; the reverb's short tail is left to die away.
        fluid_synth_all_sounds_off(synth_, -1);
        stream_.Flush();
        return S_OK;
    }

    HRESULT CloseDown() override {
        if (thread_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stop_ = true;
            }
            wake_.notify_all();
            thread_.join();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        DropPlayer();
        stream_.Close();
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
        instruments_ = false;
        if (sound_) {
            sound_->Release();
            sound_ = nullptr;
        }
        return S_OK;
    }

    HRESULT SetGlobalParam(REFGUID param, void* data, DWORD size) override {
        if (!data) return E_INVALIDARG;
        if (!(param == GUID_PerfMasterVolume)) return E_NOTIMPL;
        if (size != sizeof(int32_t)) return E_INVALIDARG;
        int32_t volume;
        std::memcpy(&volume, data, sizeof volume);
        std::lock_guard<std::mutex> lock(mutex_);
        volume_ = volume;
        stream_.SetGain(VolumeToGain(volume));
        return S_OK;
    }

    // Loads the SoundFont once per performance.
    HRESULT LoadInstruments() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!synth_) return DMUS_E_NOT_INIT;
        if (instruments_) return S_OK;
        std::string font = FindSoundFont();
        if (font.empty() || fluid_synth_sfload(synth_, font.c_str(), 1) == FLUID_FAILED) {
            PlatformLog("cannot load the SoundFont %s\n", font.c_str());
            return DMUS_E_TYPE_DISABLED;
        }
        instruments_ = true;
        return S_OK;
    }

    size_t RenderByHand(int16_t* out, size_t frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!synth_ || !byHand_) return 0;
        return Render(out, frames);
    }

    bool Probe(float* gain, bool* playing) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stream_.IsOpen()) return false;
        if (gain) *gain = stream_.Gain();
        if (playing) *playing = stream_.QueuedBuffers() > 0;
        return true;
    }

private:
    ~Performance() override = default;

    // Renders in steps of the synthesizer's own block, so that a repeat starts within one block
    // of the end of the play before it.
    size_t Render(int16_t* out, size_t frames) {
        for (size_t done = 0; done < frames;) {
            size_t n = std::min(kRenderStep, frames - done);
            fluid_synth_write_s16(synth_, (int)n, out + done * 2, 0, 2, out + done * 2, 1, 2);
            done += n;
            if (player_) AfterStep();
        }
        return frames;
    }

    void AfterStep() {
        // The player reads its file on its first turn and can only seek after that.
        if (pendingSeek_ > 0) fluid_player_seek(player_, pendingSeek_);
        pendingSeek_ = 0;
        if (repeatsLeft_ == 0) return;
        // From its first turn on the player knows the song's length: one of none cannot repeat.
        if (fluid_player_get_total_ticks(player_) <= 0) {
            repeatsLeft_ = 0;
            return;
        }
        // The player's position goes back when it has started the next play.
        int tick = fluid_player_get_current_tick(player_);
        if (tick < lastTick_ && repeatsLeft_ != DMUS_SEG_REPEAT_INFINITE) --repeatsLeft_;
        lastTick_ = tick;
        if (repeatsLeft_ > 0) fluid_player_set_loop(player_, 1);
    }

    void DropPlayer() {
        if (!player_) return;
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
        repeatsLeft_ = 0;
    }

    // The synthesizer runs all the time the performance lives, so that a stop fades naturally
    // and a new segment starts without opening anything.
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            stream_.Feed(2, kRate, [this](int16_t* out, size_t frames) { return Render(out, frames); });
            wake_.wait_for(lock, std::chrono::milliseconds(10));
        }
    }

    ULONG refs_ = 1;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stop_ = false;
    bool byHand_ = false;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    int pendingSeek_ = 0;  // in file ticks
    DWORD repeatsLeft_ = 0;  // DMUS_SEG_REPEAT_INFINITE: until stopped
    int lastTick_ = 0;
    bool instruments_ = false;
    AlStream stream_;
    IDirectSound* sound_ = nullptr;
    int32_t volume_ = 0;
};

HRESULT Segment::Download(IDirectMusicPerformance8* performance) {
    auto* p = dynamic_cast<Performance*>(performance);
    if (!p) return E_INVALIDARG;
    return p->LoadInstruments();
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (outer) return E_INVALIDARG;
    if (clsid == CLSID_DirectMusicLoader) {
        if (!(iid == IID_IDirectMusicLoader8)) return E_NOINTERFACE;
        if (FindSoundFont().empty())
            PlatformLog("no SoundFont in %s: MIDI music stays silent\n", SoundFontFolder().c_str());
        *out = static_cast<IDirectMusicLoader8*>(new Loader());
        return S_OK;
    }
    if (clsid == CLSID_DirectMusicPerformance) {
        if (!(iid == IID_IDirectMusicPerformance8)) return E_NOINTERFACE;
        *out = static_cast<IDirectMusicPerformance8*>(new Performance());
        return S_OK;
    }
    return REGDB_E_CLASSNOTREG;
}

std::string FindSoundFont() {
    std::string folder = SoundFontFolder();
    for (const char* preferred : {"default-GM.sf2", "TimGM6mb.sf2"}) {
        std::string p = folder + preferred;
        if (FileExistsAt(p.c_str())) return p;
    }
    std::vector<std::string> fonts;
    for (const FolderEntry& e : ListFolder(folder.c_str())) {
        if (e.isFolder || e.name.size() < 4) continue;
        std::string ext = e.name.substr(e.name.size() - 4);
        for (char& c : ext) c = (char)tolower((unsigned char)c);
        if (ext == ".sf2") fonts.push_back(e.name);
    }
    if (fonts.empty()) return std::string();
    std::sort(fonts.begin(), fonts.end());
    return folder + fonts.front();
}

void SetSoundFontFolderForTests(const char* folder) {
    static std::string* kept = new std::string();
    if (folder) {
        *kept = folder;
        g_soundFontFolder = kept->c_str();
    } else {
        g_soundFontFolder = nullptr;
    }
}

void SetMusicRenderedByHand(bool byHand) { g_renderByHand = byHand; }

size_t RenderMusicForTests(IDirectMusicPerformance8* performance, int16_t* out, size_t frames) {
    auto* p = dynamic_cast<Performance*>(performance);
    return p ? p->RenderByHand(out, frames) : 0;
}

bool ProbeMusicStream(IDirectMusicPerformance8* performance, float* gain, bool* playing) {
    auto* p = dynamic_cast<Performance*>(performance);
    return p && p->Probe(gain, playing);
}
