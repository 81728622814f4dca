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
    for (int i = 0; i < 5; ++i) {
        Sprite& s = g_BsSprites[i];
        s.scale = D3DXVECTOR2(1.5f, 1.5f);
        s.colour = 0xFFFFFFFF;
        s.translation = D3DXVECTOR2((float)(80 + 96 * i), 170.0f);
    }
    // The camera starts in front of the robot looking back at it and sweeps round to the chase view.
    Robot& r = ShownRobot();
    D3DXVECTOR3 forward, p;
    r.headingNode.GetWorldAxisZ(&forward);
    r.headingNode.GetWorldPosition(&p);
    r.cameraTransitionEye = p + 15.0f * forward;
    r.cameraLastAt = p - 15.0f * forward;
    r.cameraTransitionLength = 30;
    r.cameraTransitionFrames = 30;
    if (g_GameState.replayRecording) StartReplayFile();
}

void PlaceIntroCamera() {
    Robot& r = ShownRobot();
    if (g_GameState.watchedSlot > WATCH_OWN_ROBOT) {
        D3DXVECTOR3 eye;
        // The slot's team: an empty local slot has no robot to ask.
        const short local = ShownSlot();
        g_Arena.GetStartPosition(&eye, local, g_PlayerSlots[local].team == 1 ? 1 : 0);
        ViewLookAt(eye, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    } else {
        r.UpdateChaseCamera(true);
    }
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
    if (g_IntroFrame > INTRO_BANNER_FRAME) {
        g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_Device->SetTexture(0, nullptr);
        SetLighting(FALSE);
        for (Sprite& s : g_BsSprites) s.Draw();
        g_Device->SetTexture(0, nullptr);
        SetLighting(TRUE);
    }
    EndFrame();
}
