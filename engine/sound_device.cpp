/*
 * InitDirectSound creates the device, settles the 3D and effects flags, then makes the primary
 * buffer and, with 3D on, the listener. Sound loading reads the same flags, so it has to come
 * later. A failed step shows an error and returns 0, leaving what was already made for
 * FreeDirectSound, which checks each pointer.
 */
#include "engine/sound_device.h"

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/device3d.h"

IDirectSound8* g_DirectSound = nullptr;
IDirectSoundBuffer* g_PrimaryBuffer = nullptr;
IDirectSound3DListener* g_Listener = nullptr;
int g_Sound3D = 0;
int g_SoundFx = 0;
LONG g_SavedPrimaryVolume = 0;

int InitDirectSound() {
    DebugLogSeparator();
    DebugLog("InitDirectSound\n");
    if (FAILED(DirectSoundCreate8(nullptr, &g_DirectSound, nullptr))) {
        ShowErrorBox("DirectSoundの初期化に失敗しました.");
        return 0;
    }
    // The main window must already exist. Priority level is what permits SetFormat on the primary
    // buffer below.
    if (FAILED(g_DirectSound->SetCooperativeLevel(g_MainWindow, DSSCL_PRIORITY))) {
        ShowErrorBox("サウンドの協調レベルが設定できません.");
        return 0;
    }
    DebugLog("3Dサウンド = ");
    // 3D is on by default and the option turns it off. This is decided before the primary buffer
    // is described, because its flags depend on it.
    if (HasOption("/3ds")) {
        g_Sound3D = 0;
        DebugLog("OFF\n");
    } else {
        g_Sound3D = 1;
        DebugLog("ON\n");
    }
    DebugLog("エフェクト = ");
    if (HasOption("/fx")) {
        g_SoundFx = 0;
        DebugLog("OFF\n");
    } else {
        g_SoundFx = 1;
        DebugLog("ON\n");
    }

    // A primary buffer must be described with size 0 and no format, which the zeroed struct
    // provides; the format follows through SetFormat.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    if (g_Sound3D) desc.dwFlags |= DSBCAPS_CTRL3D;
    if (FAILED(g_DirectSound->CreateSoundBuffer(&desc, &g_PrimaryBuffer, nullptr))) {
        ShowErrorBox("プライマリ・サウンドバッファが作成できません.");
        return 0;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    // 2 channels of 2 bytes make 4 bytes per frame, and 44100 frames of 4 bytes make 176400 per
    // second.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    if (FAILED(g_PrimaryBuffer->SetFormat(&format))) {
        ShowErrorBox("サウンドフォーマットが指定できません.");
        return 0;
    }
    g_PrimaryBuffer->GetVolume(&g_SavedPrimaryVolume);

    if (g_Sound3D) {
        if (FAILED(g_PrimaryBuffer->QueryInterface(IID_IDirectSound3DListener, (void**)&g_Listener))) {
            ShowErrorBox("3Dリスナーが作成できません.");
            return 0;
        }
        // These setters return at once while g_Listener is null, so they come after the query. The
        // listener starts at the origin, facing +z with +y up.
        SetListenerDistanceFactor(1.0f);
        SetListenerPosition(0.0f, 0.0f, 0.0f);
        SetListenerOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
    return 1;
}

void FreeDirectSound() {
    DebugLogSeparator();
    DebugLog("FreeDirectSound\n");
    // The volume has to be put back while the buffer still exists; the interfaces are then
    // released in the reverse order of their creation.
    if (g_PrimaryBuffer) g_PrimaryBuffer->SetVolume(g_SavedPrimaryVolume);
    if (g_Listener) {
        g_Listener->Release();
        g_Listener = nullptr;
    }
    if (g_PrimaryBuffer) {
        g_PrimaryBuffer->Release();
        g_PrimaryBuffer = nullptr;
    }
    if (g_DirectSound) {
        g_DirectSound->Release();
        g_DirectSound = nullptr;
    }
}

void RestorePrimaryBuffer() {
    if (!g_PrimaryBuffer) return;
    DWORD status = 0;
    g_PrimaryBuffer->GetStatus(&status);
    if (status & DSBSTATUS_BUFFERLOST) {
        DebugLog("PB:DSBSTATUS_BUFFERLOST");
        // No samples are written to the primary buffer here, so nothing needs refilling after
        // Restore.
        g_PrimaryBuffer->Restore();
    }
}

void SetListenerDistanceFactor(float factor) {
    if (!g_Sound3D || !g_Listener) return;
    g_Listener->SetDistanceFactor(factor, DS3D_IMMEDIATE);
}

void SetListenerPosition(float x, float y, float z) {
    if (!g_Sound3D || !g_Listener) return;
    g_Listener->SetPosition(x, y, z, DS3D_IMMEDIATE);
}

void SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ) {
    if (!g_Sound3D || !g_Listener) return;
    g_Listener->SetOrientation(frontX, frontY, frontZ, topX, topY, topZ, DS3D_IMMEDIATE);
}
