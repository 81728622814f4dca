#include "game/music_player.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "engine/music_device.h"
#include "game/game_state.h"
#include "platform/audio/mp3_player.h"
#include "platform/os/paths.h"

CRITICAL_SECTION g_MusicLock;
int g_Mp3Library = 0;
int g_Mp3Ready = 0;
int g_Mp3Playing = 0;
int g_Mp3Loop = 0;
HANDLE g_Mp3Thread = nullptr;
short g_MenuTrackToggle = 0;
DWORD g_Mp3LoopCheckMs = 3000;

// Set to end the loop thread; it is waited on instead of sleeping, so the thread ends at once.
static HANDLE s_mp3StopEvent = nullptr;

// The program folder followed by the rest; false when the path would not fit.
static bool ProgramPath(char* out, size_t size, const char* format, const char* name) {
    char folder[MAX_PATH];
    GetModuleDirectory(folder);
    std::string path = std::string(folder) + format;
    size_t at = path.find("%s");
    if (at != std::string::npos) path.replace(at, 2, name ? name : "");
    if (path.size() >= size) {
        out[0] = 0;
        return false;
    }
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

static bool Mp3FolderExists() {
    char path[MAX_PATH];
    return ProgramPath(path, sizeof path, "mp3", nullptr) && DirectoryExistsAt(path);
}

void Mp3TrackPath(const char* name, char* out) { ProgramPath(out, MAX_PATH, "mp3\\%s.mp3", name); }

int LoadMp3Player() {
    // The player is built in: there is no library to find, only the player to bring up.
    g_Mp3Library = 1;
    return Mp3PlayerInit();
}

DWORD Mp3LoopThread(void*) {
    while (WaitForSingleObject(s_mp3StopEvent, g_Mp3LoopCheckMs) == WAIT_TIMEOUT) {
        EnterCriticalSection(&g_MusicLock);
        if (g_Mp3Loop && Mp3PlayerState(nullptr) == MP3_STOPPED) Mp3PlayerPlay();
        LeaveCriticalSection(&g_MusicLock);
    }
    return 0;
}

void InitMp3() {
    if (!Mp3FolderExists()) return;
    g_Mp3Ready = LoadMp3Player();
    s_mp3StopEvent = CreateEventA(TRUE, FALSE, nullptr);
    g_Mp3Thread = CreateThread(Mp3LoopThread, nullptr, nullptr);
}

void ShutdownMp3() {
    if (!Mp3FolderExists() && !g_Mp3Thread) return;
    if (g_Mp3Thread) {
        SetEvent(s_mp3StopEvent);
        WaitForSingleObject(g_Mp3Thread, INFINITE);
        CloseHandle(g_Mp3Thread);
        g_Mp3Thread = nullptr;
    }
    if (s_mp3StopEvent) {
        CloseHandle(s_mp3StopEvent);
        s_mp3StopEvent = nullptr;
    }
    if (g_Mp3Library) {
        Mp3PlayerClose();
        if (g_Mp3Ready) Mp3PlayerFree();
    }
    g_Mp3Library = 0;
    g_Mp3Ready = 0;
    g_Mp3Playing = 0;
    g_Mp3Loop = 0;
}

void PlayTrack(const char* name, int loop, long volume) {
    if (!g_GameState.musicOn) return;
    char path[MAX_PATH];
    Mp3TrackPath(name, path);
    if (g_Mp3Library && g_Mp3Ready && FileExistsAt(path)) {
        EnterCriticalSection(&g_MusicLock);
        Mp3Info info;
        Mp3PlayerOpen(path, &info);
        Mp3PlayerPlay();
        g_Mp3Playing = 1;
        g_Mp3Loop = loop;
        LeaveCriticalSection(&g_MusicLock);
        return;
    }
    EnterCriticalSection(&g_MusicLock);
    g_Mp3Loop = 0;  // read by the loop thread under the lock
    g_Mp3Playing = 0;
    ProgramPath(path, sizeof path, "midi\\%s.mid", name);
    // In the middle of the game a music failure is logged, never shown in a box.
    SetMusicFailureBoxes(0);
    InitDirectMusic();
    if (LoadMusic(path)) {
        SetMusicVolume(volume);
        PlayMusic(loop, 0);
    }
    SetMusicFailureBoxes(1);
    LeaveCriticalSection(&g_MusicLock);
}

void StopTrack() {
    EnterCriticalSection(&g_MusicLock);
    if (g_Mp3Playing) {
        Mp3PlayerClose();
    } else {
        StopMusic();
        UnloadMusic();
        FreeDirectMusic();
    }
    // The loop thread must not start the closed track again.
    g_Mp3Loop = 0;
    LeaveCriticalSection(&g_MusicLock);
}

void PlayMenuTrack() {
    if (g_MenuTrackToggle == 0) {
        PlayTrack("im", 1, -500);
        g_MenuTrackToggle = 1;
    } else {
        PlayTrack("im02", 1, -500);
        g_MenuTrackToggle = 0;
    }
}
