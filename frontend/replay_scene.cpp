#include "frontend/replay_scene.h"

#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/file_dialog.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "frontend/loading_screen.h"
#include "frontend/message_window.h"
#include "frontend/replay_file.h"
#include "frontend/single_menu.h"
#include "frontend/single_state.h"
#include "frontend/title_scene.h"
#include "game/battle_setup.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "platform/os/paths.h"
#include "platform/window/window.h"
#include "robot/replay_seam.h"

namespace {

// The screen's title, kept: the error window renders into the same textures.
char s_title[GUIDE_MESSAGE_SIZE];

void DrawReplayScreen() {
    if (!BeginFrame(0xff000000)) return;
    SetLighting(FALSE);
    g_Device->SetTexture(0, nullptr);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    DrawMenuBackground();
    for (int i = 0; i < 5; ++i) g_RmTextures[i].Draw(32 * i, 5);
    for (Sprite& s : g_ZvSprites) s.Draw();
    DrawVersionBanner(449, 450);
    DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], 50, 70);
    // The title's texture stays bound after it: the cursor bar is plain colour.
    g_Device->SetTexture(0, nullptr);
    FillRect2D(45, 67, 375, 89, 0x64ff00ff);
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", "", "");
    SetLighting(TRUE);
    EndFrame();
}

// The file dialog may change the current folder and shows the mouse; both are put back.
struct DialogSession {
    DialogSession() {
        GetCurrentDirectoryA(sizeof folder, folder);
        ShowCursor(TRUE);
    }
    ~DialogSession() {
        SetCurrentDirectoryA(folder);
        ShowCursor(FALSE);
    }
    char folder[MAX_PATH]{};
};

void StartPlayback() {
    g_GameState.replayPlaying = 1;
    g_GameState.replayRecording = 0;
    g_GameState.watchedSlot = WATCH_FREE_CAMERA;
    g_GameState.frameCounter = 0;
    StopTrack();
    DrawLoadingScreen();
    g_SceneInit = 1;
    g_App.scene = BattleSetupScene;
}

void ChooseReplay() {
    PlayMenuSound(g_DecideSound);
    char path[REPLAY_PATH_SIZE] = "";
    char module[MAX_PATH];
    GetModuleDirectory(module);
    const std::string initial = std::string(module) + "replay";
    bool chosen, opened = false;
    {
        DialogSession dialog;
        chosen = ChooseFile(path, sizeof path, "Tessor Vorlans - Replay File", "rep", 0, initial.c_str()) != 0;
        // The first record is read before the battle is set up, so a file without one is refused here.
        if (chosen) opened = OpenReplayFile(path) && ReadReplayItem();
    }
    if (chosen && opened) {
        StartPlayback();
        return;
    }
    DrawReplayScreen();
    if (!chosen) return;
    CloseReplay();
    ShowMessageWindow(g_GuideMessages[2], g_GuideMessages[50], false);
    MakeScreenTitle(s_title, 16);
}

void InitReplayScreen() {
    snprintf(s_title, sizeof s_title, "%s", g_GuideMessages[9]);
    g_SceneInit = 0;
    g_MenuColumn = 0;
    g_MenuRow = 0;
    MakeScreenTitle(s_title, 16);
    // Ends a replay that was just played.
    CloseReplay();
    PlayMenuTrack();
    DrawReplayScreen();
}

}  // namespace

void ReplayScene() {
    if (g_SceneInit) {
        InitReplayScreen();
        return;
    }
    if (AnyActionKeyPressed()) {
        ChooseReplay();
    } else if (MenuKeyPressed(DIK_ESCAPE)) {
        PlayMenuSound(g_CancelSound);
        g_SceneInit = 1;
        g_App.scene = TitleScene;
        StopTrack();
        // Undoes everything a loaded header changed, the player's own settings included.
        g_GameState = g_SavedGameState;
    }
}
