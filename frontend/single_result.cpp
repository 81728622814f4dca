/*
 * Plays the end of a battle as a scene called once a frame. g_SceneInit triggers the set-up,
 * g_ResultFrame then times the turn and the banner, and g_ResultStatsShown stops further drawing
 * once the statistics are up.
 */
#include "frontend/single_result.h"

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/input.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "frontend/single_battle_view.h"
#include "frontend/single_setup.h"
#include "frontend/single_state.h"
#include "game/battle_drawing.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"

namespace {

void InitResult() {
    g_SceneInit = 0;
    // The counter is raised before it is tested, so from -10 the robot stands still for nine calls
    // and starts turning on the tenth.
    g_ResultFrame = -10;
    g_ResultStatsShown = 0;
    g_GameState.skipDraw = 0;
    // The robot stands level for its turn, and the camera starts from where the battle left it.
    D3DXVECTOR3 forward;
    ShownRobot().headingNode.GetWorldAxisZ(&forward);
    StandForResult(forward);
    PlayResultJingle();
}

bool ShowingResultBanner() { return g_ResultFrame < RESULT_STATS_FRAME; }

void DrawResult() {
    UpdateViewFrustum();
    if (++g_GameState.frameCounter > 1000) g_GameState.frameCounter = 0;
    if (!DrawBattleView()) return;
    if (ShowingResultBanner()) {
        DrawResultBanner();
    } else {
        ShowBattleStats();
        // Reached only when the device gave a frame; otherwise the page is tried again on the next
        // call.
        g_ResultStatsShown = 1;
        g_Device->SetTexture(0, nullptr);
        SetLighting(TRUE);
    }
    EndFrame();
}

}  // namespace

void SingleResultScene() {
    if (g_SceneInit) InitResult();
    if (g_ResultFrame < 1000) ++g_ResultFrame;
    if (g_ResultFrame >= 0 && ShowingResultBanner() && g_GameState.watchedSlot == WATCH_OWN_ROBOT) {
        Robot& r = ShownRobot();
        // Turns 2 degrees a frame over frames 0 to 112, 226 degrees in all.
        r.headingNode.RotateY(0.034906585f);
        r.UpdateChaseCamera(true);
    }
    // Once drawn, the statistics page stays on the screen.
    if (!g_ResultStatsShown) DrawResult();
    // Escape leaves at any time, the action keys only once the statistics are up.
    if (KeyState(DIK_ESCAPE) == BUTTON_PRESSED || (g_ResultStatsShown && AnyActionKeyPressed())) {
        StopAllSounds();
        StopTrack();
        ReleaseBattleResources();
        g_SceneInit = 1;
        g_App.scene = SingleSetupScene;
    }
}
