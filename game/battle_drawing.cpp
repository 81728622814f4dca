/*
 * Advances battle effects, paints each battle frame and empties the shared pools after the battle.
 * DrawBattleFrame goes from the arena through shadows, bodies, water and wall to weapons, effects
 * and the HUD; this order decides what can cover what. Updating and drawing each sort the robots
 * by camera distance for themselves, so neither relies on the other's list. Robot state steers
 * nearly every step: active robots are drawn whole, destroyed ones as wrecks, absent ones not at
 * all.
 */
#include "game/battle_drawing.h"

#include <cstdio>
#include <cstring>

#include "engine/device3d.h"
#include "engine/frame_timer.h"
#include "engine/frustum.h"
#include "engine/input.h"
#include "engine/texture.h"
#include "game/arena.h"
#include "game/battle_net_seam.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/input_bits.h"
#include "robot/message_log.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "robot/wreck.h"
#include "weapons/explosions.h"
#include "weapons/hud.h"
#include "weapons/impact_pools.h"

namespace {

bool TabDown() { return ButtonDown(KeyState(DIK_TAB)); }

void DrawDebugLines() {
    char line[192];
    // The slot may lie outside the robot array; the line then shows zeros for position and
    // direction.
    Robot* local = g_GameState.localSlot >= 0 && g_GameState.localSlot < ROBOT_COUNT ? &g_Robots[g_GameState.localSlot]
                                                                                      : nullptr;
    D3DXVECTOR3 p(0, 0, 0), z(0, 0, 0);
    if (local) {
        local->headingNode.GetWorldPosition(&p);
        local->headingNode.GetLocalAxisZ(&z);
    }
    snprintf(line, sizeof line, "FPS : %d   POS : %6.1f, %6.1f, %6.1f   DIR : %6.1f, %6.1f, %6.1f", g_FrameTimer.fps,
             p.x, p.y, p.z, z.x, z.y, z.z);
    DrawText2D(10, 120, line);
    if (g_GameState.gameMode != GAME_MODE_NETWORK) return;
    if (BattleNetService* net = GetBattleNetService()) net->DrawDebugLines();
}

}  // namespace

// Has the signature of LimitWallFocusFn. On false both outputs are left untouched, so the caller
// must not read them.
bool WatchedRobotCore(D3DXVECTOR3* core, D3DXVECTOR3* up) {
    const short w = g_GameState.watchedSlot;
    const short s = w == WATCH_OWN_ROBOT ? g_GameState.localSlot : w;
    if (s < 0 || s >= ROBOT_COUNT) return false;
    Robot& r = g_Robots[s];
    // Only an empty slot is refused, so a destroyed robot can still be the focus.
    if (r.state == ROBOT_STATE_ABSENT) return false;
    *core = RootPartPosition(r);
    r.headingNode.GetLocalAxisY(up);
    return true;
}

void RunBattleFrameUpdates() {
    RunWreckSequences();
    short order[ROBOT_COUNT];
    // Only the first count entries of order are filled.
    const short count = SortRobotsByCameraDistance(order);
    for (short i = 0; i < count; ++i) {
        Robot& r = g_Robots[order[i]];
        if (r.state == ROBOT_STATE_ACTIVE) r.UpdateShotStyles();
    }
    UpdateBattleEffects();
}

void DrawBattleFrame() {
    UpdateViewFrustum();
    // With the drawing skipped no scene is begun: the calls below reach no picture.
    const bool drawn = !g_GameState.skipDraw;
    if (drawn) BeginFrame(g_Arena.backgroundColour);
    g_Arena.Draw();
    // Shadows come after the ground they fall on and before any body, so no shadow is painted over
    // a robot.
    for (Robot& r : g_Robots)
        if (r.state == ROBOT_STATE_ACTIVE) r.DrawShadow();
    short order[ROBOT_COUNT];
    const short count = SortRobotsByCameraDistance(order);
    for (short i = 0; i < count; ++i) {
        Robot& r = g_Robots[order[i]];
        if (r.state == ROBOT_STATE_DESTROYED) r.DrawWreck();
        else if (r.state == ROBOT_STATE_ACTIVE) r.DrawBody(0);
    }
    if (g_Arena.hasWater) g_Arena.DrawWater();
    g_Arena.DrawLimitWall();
    // A second pass over the same sorted list, so weapons come after the water and the wall.
    for (short i = 0; i < count; ++i) {
        Robot& r = g_Robots[order[i]];
        if (r.state == ROBOT_STATE_ACTIVE) r.DrawWeapons(TRUE);
    }
    if (g_Arena.sunVisible) g_Arena.DrawSun();
    g_Explosions.Draw();
    g_SparkEmitter.Draw();
    g_SmokePuffs.Draw();
    // Bound once for the trails of all robots, so nothing in that loop may change texture stage 0.
    g_Device->SetTexture(0, g_LightTexture.texture);
    for (Robot& r : g_Robots) r.trails.Draw();
    g_FlakeDebris.Draw();
    if (g_Arena.hasWater) g_Arena.DrawUnderwater();
    g_SplashEmitters.Draw();
    HudRobot().DrawHud();
    // EndFrame must pair with the BeginFrame above, hence the same condition; the debug text has
    // to fall inside the scene.
    if (drawn) {
        if (TabDown()) DrawDebugLines();
        EndFrame();
    }
    if (g_GameState.gameMode == GAME_MODE_NETWORK && drawn && !g_GameState.replayPlaying)
        if (BattleNetService* net = GetBattleNetService()) net->RunChatEntry();
}

void ReleaseBattleResources() {
    g_Arena.Unload();
    for (Robot& r : g_Robots) {
        r.Release();
        // Makes WatchedRobotCore and the drawing loops pass over the slot until it is filled
        // again.
        r.state = ROBOT_STATE_ABSENT;
    }
    for (HudBlock& block : g_HudBlocks)
        for (Texture& t : block.messageTextures) t.Release();
    g_SmokePuffs.ExpireAll();
    g_Explosions.ResetAll();
    g_SparkEmitter.StopAll();
    g_SplashEmitters.StopAll();
    g_FlakeDebris.Clear();
    // The next battle fills every ring from its start, as the first battle of the run does: which
    // entry an explosion takes decides the order its hits are tested in.
    memset(g_Explosions.next, 0, sizeof g_Explosions.next);
    g_SparkEmitter.next = 0;
    g_SmokePuffs.next = 0;
    g_FlakeDebris.next = 0;
    g_SplashEmitters.next = 0;
}
