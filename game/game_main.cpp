#include "game/game_main.h"

#include "engine/app.h"
#include "engine/input.h"
#include "engine/music_device.h"
#include "engine/texture.h"
#include "frontend/replay_file.h"
#include "frontend/text_input_box.h"
#include "frontend/title_scene.h"
#include "game/arena.h"
#include "game/battle_drawing.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "game/machine_identity.h"
#include "game/music_player.h"
#include "game/settings.h"
#include "game/sound_effects.h"
#include "net/battle_net_service.h"
#include "net/lobby_client.h"
#include "net/net_lock.h"
#include "net/net_session.h"
#include "net/privilege_level.h"
#include "robot/replay_seam.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

int WinMain(HINSTANCE instance, HINSTANCE, char*, int) {
    // The identity's helper and its waits run beside the platform's start and InitGame's loading.
    StartMachineIdentity();
    const int result = RunApplication(instance, {InitGame, ShutdownGame, RunNetSessionStep});
    // A start that failed before InitGame still waits for the helper.
    FinishMachineIdentity();
    return result;
}

void InitGame() {
    InstallReplayRecorder();
    InstallNetworkPlay();
    SetWindowTitle("Tessor Vorlans - Version 0.05");
    SetQuitKey(DIK_F12);
    EnableJoysticks(1);
    // The loader made at start only proved that music can be played; each MIDI track makes its own.
    FreeDirectMusic();
    g_GameState.languageId = GetSystemLanguageId();
    LoadLanguageTexts();
    SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    LoadSettings();
    // Started by WinMain already, unless the game was brought up otherwise.
    StartMachineIdentity();
    g_Arena.ResetMeshCount();
    // The MP3 loop thread that InitMp3 starts takes the music lock, so the lock must exist first.
    InitializeCriticalSection(&g_MusicLock);
    InitMp3();
    LoadSharedArtwork();
    g_SmokePuffs.Clear();
    g_Explosions.LoadMeshes();
    g_SparkEmitter.InitParams();
    g_SplashEmitters.InitParams();
    g_FlakeDebris.Load();
    g_SplashEffects = SpawnSplashEffects;
    g_LimitWallFocus = WatchedRobotCore;
    InitializeCriticalSection(&g_NetLock);
    LoadSoundEffects();
    FinishMachineIdentity();
    DeterminePrivilegeLevel();
    // g_SceneInit is still set from start-up, so the title initialises itself on its first frame.
    g_App.scene = TitleScene;
}

void ShutdownGame() {
    // A lobby update or a score report still under way is ended, not waited for.
    CloseLobbyThread();
    CloseScoreThread();
    // Before the lock goes: the session's events are handled under it.
    if (g_NetSessionOpen) {
        g_NetSession.Close();
        g_NetSessionOpen = 0;
    }
    StopTrack();
    StopAllSounds();
    ReleaseSounds();
    ShutdownMp3();
    ReleaseBattleResources();
    CloseReplay();
    RemoveNetworkPlay();
    DeleteCriticalSection(&g_NetLock);
    DeleteCriticalSection(&g_MusicLock);
    TextInputBox::Close();
    ReleaseSharedArtwork();
}
