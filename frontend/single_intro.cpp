#include "frontend/single_intro.h"

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/input.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "frontend/replay_scene.h"
#include "frontend/single_battle_view.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "game/arena.h"
#include "game/battle_drawing.h"
#include "game/battle_scene.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"

namespace {

void InitIntro() {
    g_SceneInit = 0;
    g_IntroFrame = 0;
    g_GameState.skipDraw = 0;
    StartIntroFlyIn();
}

}  // namespace

void SingleIntroScene() {
    if (g_SceneInit) InitIntro();
    PlaceIntroCamera();
    if (KeyState(DIK_ESCAPE) == BUTTON_PRESSED) {
        g_SceneInit = 1;
        StopAllSounds();
        StopTrack();
        ReleaseBattleResources();
        // The recording started for this battle is abandoned, or the replay being played is left
        // for the replay screen, as Escape in its battle does.
        CloseReplay();
        g_App.scene = g_GameState.replayPlaying ? ReplayScene : SingleSetupScene;
        return;
    }
    if (g_IntroFrame < 1000) ++g_IntroFrame;
    // The battle takes over from the next frame; this one is still drawn.
    if (g_IntroFrame > INTRO_FRAMES) StartBattleFrames();
    UpdateViewFrustum();
    if (++g_GameState.frameCounter > 1000) g_GameState.frameCounter = 0;
    if (!DrawBattleView()) return;
    if (g_IntroFrame > INTRO_BANNER_FRAME) DrawIntroLetters();
    EndFrame();
}
