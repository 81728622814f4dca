/*
 * Draws the battle around one shown robot, picked from the local slot, for scenes that lay their
 * own letters or banner over it. DrawBattleView opens the frame and leaves it open, so a caller
 * that gets true must call EndFrame itself. StartIntroFlyIn and StandForResult set up the robot's
 * camera once, while PlaceIntroCamera is for each frame of the intro. The jingle and the banner
 * both take win or lose from OwnTeamKeepsPotential.
 */
#include "frontend/single_battle_view.h"

#include "engine/device3d.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "frontend/single_state.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/music_player.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "weapons/impact_pools.h"

short ShownSlot() {
    const short slot = g_GameState.localSlot;
    // A local slot outside the table falls back to 0, so callers can index with the result without
    // a check of their own.
    return slot >= 0 && slot < PLAYER_SLOT_COUNT ? slot : 0;
}

Robot& ShownRobot() { return g_Robots[ShownSlot()]; }

bool DrawBattleView() {
    const bool drawn = BeginFrame(g_Arena.backgroundColour) != 0;
    if (drawn) g_Arena.Draw();
    for (Robot& r : g_Robots) {
        if (r.state == ROBOT_STATE_ABSENT) continue;
        if (drawn) r.DrawBody(1);
        // The beams' reach and end are decided where the weapons are drawn, drawn or not.
        r.UpdateShotStyles();
        if (drawn) r.DrawWeapons(1);
    }
    UpdateBattleEffects();
    if (drawn && g_Arena.hasWater) {
        g_Arena.DrawWater();
        g_Arena.DrawUnderwater();
    }
    Robot& shown = ShownRobot();
    if (drawn) shown.DrawHud();
    // Runs after the HUD is drawn, so what it changes shows from the next drawn frame.
    shown.UpdateHud();
    return drawn;
}

void StartIntroFlyIn() {
    for (int i = 0; i < 5; ++i) {
        Sprite& s = g_BsSprites[i];
        s.scale = D3DXVECTOR2(1.5f, 1.5f);
        s.colour = 0xFFFFFFFF;
        // The letters stand 96 pixels apart, at x = 80, 176, 272, 368 and 464.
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

void DrawIntroLetters() {
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetTexture(0, nullptr);
    SetLighting(FALSE);
    for (Sprite& s : g_BsSprites) s.Draw();
    g_Device->SetTexture(0, nullptr);
    SetLighting(TRUE);
}

void StandForResult(D3DXVECTOR3 facing) {
    Robot& r = ShownRobot();
    facing.y = 0;
    // A direction pointing straight up or down is zero once flattened and cannot be normalised;
    // the robot then keeps its heading.
    if (D3DXVec3Length(&facing) > 0) {
        D3DXVec3Normalize(&facing, &facing);
        r.headingNode.SetOrientation(facing, D3DXVECTOR3(0, 1, 0));
    }
    r.lockTarget = -1;
    r.cameraTransitionFrames = 0;
    GetViewEyePoint(&r.cameraTransitionEye);
}

bool OwnTeamKeepsPotential() {
    short team = ShownRobot().team;
    // Only teams 0 and 1 may index the table, so the range is tested first. A potential of exactly
    // 0 still counts as kept.
    return team < 0 || team > 1 || g_TeamPotential[team] >= 0;
}

void PlayResultJingle() {
    // Flipped before it is read: from 0 the first call gives 1 and plays the "02" track, the next
    // call the plain one.
    if (++g_ResultTrackToggle > 1) g_ResultTrackToggle = 0;
    const bool lost = !OwnTeamKeepsPotential() && g_GameState.watchedSlot < 0;
    if (lost)
        PlayTrack(g_ResultTrackToggle == 0 ? "lose" : "lose02", 0, 0);
    else
        PlayTrack(g_ResultTrackToggle == 0 ? "win" : "win02", 0, 0);
}

void DrawResultBanner() {
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    if (g_GameState.watchedSlot != WATCH_OWN_ROBOT) return;
    SetLighting(FALSE);
    Texture* banner = OwnTeamKeepsPotential() ? g_WinTextures : g_LoseTextures;
    for (int i = 0; i < 4; ++i) banner[i].Draw(192 + 64 * i, 206);
    g_Device->SetTexture(0, nullptr);
    SetLighting(TRUE);
}
