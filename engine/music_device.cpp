/*
 * Plays one DirectMusic track at a time. InitDirectMusic makes the loader, LoadMusic uses it to
 * read a segment and builds a performance for it, and PlayMusic starts that segment on that
 * performance. UnloadMusic drops both but keeps the loader for the next track, while
 * FreeDirectMusic drops the loader as well.
 */
#include "engine/music_device.h"

#include <string>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/sound_device.h"
#include "platform/os/charset.h"
#include "platform/os/paths.h"

IDirectMusicLoader8* g_MusicLoader = nullptr;
IDirectMusicPerformance8* g_Performance = nullptr;
IDirectMusicSegment8* g_Segment = nullptr;
IDirectMusicSegmentState* g_SegmentState = nullptr;
MUSIC_TIME g_MusicStartPoint = 0;

static int s_failureBoxes = 1;

void SetMusicFailureBoxes(int on) { s_failureBoxes = on; }

// At start-up a failure stops the game with a box; once the game runs it is only logged.
static void ReportMusicFailure(const char* text) {
    if (s_failureBoxes)
        ShowErrorBox(text);
    else
        DebugLog("%s\n", text);
}

static void ReleaseLoader() {
    if (g_MusicLoader) {
        g_MusicLoader->Release();
        g_MusicLoader = nullptr;
    }
}

// COM must already be initialized on this thread, since the loader is made with CoCreateInstance.
int InitDirectMusic() {
    DebugLogSeparator();
    DebugLog("InitDirectMusic\n");
    // The music player makes a loader for each track while the one of the start may still exist.
    ReleaseLoader();
    if (FAILED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8,
                                (void**)&g_MusicLoader))) {
        ReportMusicFailure("DirectMusicローダーが作成できません.");
        return 0;
    }
    return 1;
}

void FreeDirectMusic() {
    DebugLogSeparator();
    DebugLog("FreeDirectMusic\n");
    UnloadMusic();
    ReleaseLoader();
}

int LoadMusic(const char* path) {
    DebugLog("load(%s) ... ", path);
    if (g_Segment) UnloadMusic();
    // Without a loader (the device could not be made) there is nothing to load with.
    if (!g_MusicLoader) {
        DebugLog("can't load object.\n");
        return 0;
    }
    char folder[MAX_PATH];
    // A folder too long for the buffer is left out: plain names are then found from it anyway.
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    // GetCurrentDirectoryA returns the size it needs when the buffer is too small, so a length of
    // sizeof folder or more means nothing usable was written.
    if (length == 0 || length >= sizeof folder) folder[0] = 0;
    std::u16string wideFolder = Cp932ToUtf16(folder);
    g_MusicLoader->SetSearchDirectory(GUID_DirectMusicAllTypes, wideFolder.c_str(), FALSE);
    std::u16string widePath = Cp932ToUtf16(path);
    if (FAILED(g_MusicLoader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, widePath.c_str(),
                                                 (void**)&g_Segment))) {
        DebugLog("can't load object.\n");
        return 0;
    }
    DebugLog("ok.\n");
    if (!CreatePerformance()) return 0;
    // Sends the instruments to the synthesizer, so it needs the performance that CreatePerformance
    // has just initialized.
    g_Segment->Download(g_Performance);
    return 1;
}

int CreatePerformance() {
    if (FAILED(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                                (void**)&g_Performance))) {
        ReportMusicFailure("パフォーマンスが作成できません.");
        return 0;
    }
    IDirectSound* sound = nullptr;
    // InitAudio takes the older IDirectSound interface, hence the query. If sound stays null,
    // InitAudio creates a DirectSound object of its own.
    if (g_DirectSound) g_DirectSound->QueryInterface(IID_IDirectSound, (void**)&sound);
    HRESULT hr = g_Performance->InitAudio(nullptr, &sound, nullptr, DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL,
                                          nullptr);
    if (sound) sound->Release();
    if (FAILED(hr)) {
        ReportMusicFailure("パフォーマンスが初期化できません.");
        return 0;
    }
    return 1;
}

void PlayMusic(int loop, MUSIC_TIME startPoint) {
    if (!g_Segment || !g_Performance) return;
    g_MusicStartPoint = startPoint;
    // Start point and repeats are set before playing because PlaySegmentEx takes them over as it
    // starts; later changes would not reach the playing instance. A repeat count of 0 plays the
    // track once.
    g_Segment->SetStartPoint(startPoint);
    g_Segment->SetRepeats(loop ? DMUS_SEG_REPEAT_INFINITE : 0);
    // The old state is released first, as PlaySegmentEx overwrites the pointer.
    if (g_SegmentState) {
        g_SegmentState->Release();
        g_SegmentState = nullptr;
    }
    g_Performance->PlaySegmentEx(g_Segment, nullptr, nullptr, 0, 0, &g_SegmentState, nullptr, nullptr);
}

void StopMusic() {
    if (!g_Segment || !g_Performance) return;
    // Null segment and state stop everything on this performance at once.
    g_Performance->Stop(nullptr, nullptr, 0, 0);
    g_MusicStartPoint = 0;
    if (g_SegmentState) {
        g_SegmentState->Release();
        g_SegmentState = nullptr;
    }
}

void UnloadMusic() {
    // Stopping needs both objects, so it comes before either is released.
    StopMusic();
    if (g_Performance) {
        // DirectMusic requires CloseDown before the last release of a performance.
        g_Performance->CloseDown();
        g_Performance->Release();
        g_Performance = nullptr;
    }
    if (g_Segment) {
        g_Segment->Release();
        g_Segment = nullptr;
    }
}

// The volume is in hundredths of a decibel and belongs to the performance. LoadMusic makes a new
// performance, so the volume has to be set again after each load.
HRESULT SetMusicVolume(long volume) {
    if (!g_Performance) return E_FAIL;
    // The parameter is a 32-bit value, whatever the width of long.
    int32_t value = (int32_t)volume;
    return g_Performance->SetGlobalParam(GUID_PerfMasterVolume, &value, sizeof value);
}
