/*
 * Shows the end of a network battle: the robot turns under its banner, then the statistics page
 * waits for a key. RunResultFrame counts the frames under g_NetLock and DrawResult changes pages
 * at NET_RESULT_STATS_FRAME. Leaving releases the battle's resources and returns to
 * NET_STATE_JOIN_WAIT.
 */
#include "net/net_result_scene.h"

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/input.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "frontend/single_battle_view.h"
#include "game/battle_drawing.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "net/lobby_client.h"
#include "net/net_front_end.h"
#include "net/net_lock.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"

short g_NetResultFrames;
uint8_t g_NetResultStatsShown;

namespace {

// Applied on frames 1 to 112, so the robot turns 224 degrees in all.
const float kTurnPerFrame = 0.034906585f;  // 2 degrees

// A machine that watches another slot gets neither the turn nor the banner.
bool TookPart() { return g_GameState.watchedSlot < 0; }

// The own robot stands level, facing the camera the battle ended with.
void FaceCamera() {
    D3DXVECTOR3 eye, p;
    GetViewEyePoint(&eye);
    ShownRobot().headingNode.GetWorldPosition(&p);
    StandForResult(eye - p);
}

void InitResult() {
    g_NetSceneInit = 0;
    g_NetResultFrames = 0;
    g_NetResultStatsShown = 0;
    g_GameState.skipDraw = 0;
    FaceCamera();
    PlayResultJingle();
}

void DrawResult() {
    UpdateViewFrustum();
    if (++g_GameState.frameCounter > 1000) g_GameState.frameCounter = 0;
    if (!DrawBattleView()) return;
    if (g_NetResultFrames < NET_RESULT_STATS_FRAME) {
        if (TookPart()) DrawResultBanner();
    } else {
        ShowBattleStats();
        g_NetResultStatsShown = 1;
        g_Device->SetTexture(0, nullptr);
        SetLighting(TRUE);
    }
    EndFrame();
}

void RunResultFrame() {
    if (HostsOnLobby()) UpdateLobbyEntry();
    if (g_NetSceneInit) InitResult();
    // Stops at 1000, so a page left open cannot overflow the short.
    if (g_NetResultFrames < 1000) ++g_NetResultFrames;
    if (g_NetResultFrames < NET_RESULT_STATS_FRAME && TookPart()) {
        Robot& r = ShownRobot();
        r.headingNode.RotateY(kTurnPerFrame);
        r.UpdateChaseCamera(true);
    }
    DrawResult();
    // Keys count only once the statistics have been drawn, so a press during the banner does not
    // skip them.
    if (g_NetResultStatsShown && (AnyActionKeyPressed() || KeyState(DIK_ESCAPE) == BUTTON_PRESSED)) {
        StopAllSounds();
        StopTrack();
        ReleaseBattleResources();
        EnterNetState(NET_STATE_JOIN_WAIT);
    }
}

}  // namespace

void NetResultScene() {
    EnterCriticalSection(&g_NetLock);
    // The scene may have been replaced while this call waited for the lock.
    if (g_App.scene == NetResultScene) RunResultFrame();
    LeaveCriticalSection(&g_NetLock);
}
