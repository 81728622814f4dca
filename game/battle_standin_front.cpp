// Stand-ins for the front end's title and single-play scenes, so that battles can be set up and
// fought before the menus exist: each is the least that keeps a battle's way through the scenes
// sound. The front end's own scenes replace this file.
#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/debug_log.h"
#include "game/battle_drawing.h"
#include "game/battle_next_scenes.h"
#include "game/battle_scene.h"
#include "game/game_state.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"

// A black screen: nothing to choose yet.
void TitleScene() {
    if (g_SceneInit) {
        g_SceneInit = 0;
        DebugLog("TitleScene: no menus yet.\n");
    }
    BeginFrame(0xFF000000);
    EndFrame();
}

void SingleSetupScene() {
    g_SceneInit = 1;
    g_App.scene = TitleScene;
}

// The intro's hand-over without its fly-in: the battle starts on the intro's first frame, from the
// local robot's own camera.
void SingleIntroScene() {
    if (g_GameState.replayRecording) StartReplayFile();
    const short local = g_GameState.localSlot;
    if (local >= 0 && local < ROBOT_COUNT && g_Robots[local].state != ROBOT_STATE_ABSENT)
        g_Robots[local].UpdateChaseCamera(true);
    StartBattleFrames();
}

// The result without its screen: the battle is released and the title follows.
void SingleResultScene() {
    ReleaseBattleResources();
    g_SceneInit = 1;
    g_App.scene = TitleScene;
}
