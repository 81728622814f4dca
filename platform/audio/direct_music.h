// The DirectMusic subset the game plays its MIDI tracks through: a loader that reads MIDI files
// into segments, and a performance that plays one segment at a time, once or repeating, with a
// master volume. The performance is a FluidSynth synthesizer with a General MIDI SoundFont,
// rendered on a thread of its own into an OpenAL stream on the shared audio device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/direct_sound.h"
#include "platform/os/guid.h"
#include "platform/os/os_types.h"

typedef char16_t WCHAR;
typedef int32_t MUSIC_TIME;      // in ticks of DMUS_PPQ per quarter note
typedef int64_t REFERENCE_TIME;  // in 100 ns units

#define DMUS_PPQ 768

extern const GUID CLSID_DirectMusicLoader;
extern const GUID CLSID_DirectMusicPerformance;
extern const GUID CLSID_DirectMusicSegment;
extern const GUID IID_IDirectMusicLoader8;
extern const GUID IID_IDirectMusicPerformance8;
extern const GUID IID_IDirectMusicSegment8;
extern const GUID GUID_DirectMusicAllTypes;
extern const GUID GUID_PerfMasterVolume;

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)

#define DMUS_APATH_DYNAMIC_STEREO 8
#define DMUS_AUDIOF_ALL 0x3F
#define DMUS_SEG_REPEAT_INFINITE 0xFFFFFFFF

#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#endif
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define DMUS_E_NOT_INIT ((HRESULT)0x88781202L)
#define DMUS_E_ALREADY_INITED ((HRESULT)0x88781203L)
#define DMUS_E_LOADER_FAILEDOPEN ((HRESULT)0x88781219L)
#define DMUS_E_LOADER_FORMATNOTSUPPORTED ((HRESULT)0x8878121AL)
#define DMUS_E_TYPE_DISABLED ((HRESULT)0x8878120EL)
#define DMUS_E_NOT_DOWNLOADED_TO_PORT ((HRESULT)0x88781198L)

class IDirectMusic;
class IDirectMusicPerformance8;

class IDirectMusicSegmentState {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IDirectMusicSegmentState() = default;
};

class IDirectMusicSegment8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetStartPoint(MUSIC_TIME start) = 0;
    // How many times the segment plays again after the first time.
    virtual HRESULT SetRepeats(DWORD repeats) = 0;
    // Readies the instruments the segment needs in the performance.
    virtual HRESULT Download(IDirectMusicPerformance8* performance) = 0;

protected:
    virtual ~IDirectMusicSegment8() = default;
};

class IDirectMusicLoader8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Where relative file names are looked for.
    virtual HRESULT SetSearchDirectory(REFGUID objectClass, const WCHAR* directory, BOOL clearCache) = 0;
    // Reads a standard MIDI file into a segment. Fails without a SoundFont to play it with.
    virtual HRESULT LoadObjectFromFile(REFCLSID objectClass, REFIID iid, const WCHAR* fileName, void** out) = 0;

protected:
    virtual ~IDirectMusicLoader8() = default;
};

class IDirectMusicPerformance8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Plays through the given sound device (kept referenced until CloseDown), or the shared
    // device when none is given. music and params are not used.
    virtual HRESULT InitAudio(IDirectMusic** music, IDirectSound** sound, HWND window, DWORD defaultPathType,
                              DWORD channelCount, DWORD flags, void* params) = 0;
    // Plays the segment as the primary segment, replacing the one playing; startTime 0 is now.
    virtual HRESULT PlaySegmentEx(IDirectMusicSegment8* segment, const WCHAR* name, void* transition, DWORD flags,
                                  REFERENCE_TIME startTime, IDirectMusicSegmentState** state, void* from,
                                  void* audioPath) = 0;
    // segment and state null: everything, at once.
    virtual HRESULT Stop(IDirectMusicSegment8* segment, IDirectMusicSegmentState* state, MUSIC_TIME time,
                         DWORD flags) = 0;
    virtual HRESULT CloseDown() = 0;
    // GUID_PerfMasterVolume: a 4-byte volume in hundredths of a decibel.
    virtual HRESULT SetGlobalParam(REFGUID param, void* data, DWORD size) = 0;

protected:
    virtual ~IDirectMusicPerformance8() = default;
};

// Makes the loader or the performance.
HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD context, REFIID iid, void** out);

// The General MIDI SoundFont the synthesizer plays with: "default-GM.sf2" or "TimGM6mb.sf2" in
// the SoundFont folder, else the first .sf2 file there; empty when there is none.
std::string FindSoundFont();
// Tests point the search elsewhere; null restores "/usr/share/sounds/sf2/".
void SetSoundFontFolderForTests(const char* folder);

// Tests render by hand: performances initialized while this is on make no stream and no
// thread, and RenderMusicForTests writes their next frames (interleaved 16-bit stereo, 44.1 kHz).
void SetMusicRenderedByHand(bool byHand);
size_t RenderMusicForTests(IDirectMusicPerformance8* performance, int16_t* out, size_t frames);
// The stream of a performance as OpenAL holds it, for tests.
bool ProbeMusicStream(IDirectMusicPerformance8* performance, float* gain, bool* playing);
