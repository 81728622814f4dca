/*
 * Runs the fly-in before a network battle or a replay and holds it until the machines agree to
 * start. NetIntroScene takes g_NetLock for the frame, then RunIntroFrame moves the camera, sends
 * the knocks, checks for Escape and asks BattleMayStart whether StartBattleFrames may run. Clients
 * knock at the host, the host answers all of them once each has been heard twice, and
 * g_IntroReadyCount holds what arrived.
 */
#include "net/net_intro_scene.h"

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/input.h"
#include "frontend/single_battle_view.h"
#include "game/battle_drawing.h"
#include "game/battle_next_scenes.h"
#include "game/battle_scene.h"
#include "game/game_state.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "net/lobby_client.h"
#include "net/net_front_end.h"
#include "net/net_lock.h"
#include "net/net_senders.h"
#include "net/room_state.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/replay_seam.h"

short g_NetIntroFrames;
uint8_t g_IntroHostSent;

namespace {

void InitIntro() {
    g_NetSceneInit = 0;
    g_NetIntroFrames = 0;
    g_IntroHostSent = 0;
    g_GameState.skipDraw = 0;
    g_JoinWaitCounter = 0;
    StartIntroFlyIn();
}

bool EveryClientKnocked() {
    const NetPlayState& n = g_NetPlayState;
    for (short s = 0; s < (short)n.playerCount && s < PLAYER_SLOT_COUNT; ++s)
        if (s != n.localSlot && g_IntroReadyCount[s] < NET_INTRO_KNOCKS_NEEDED) return false;
    return true;
}

void Knock() {
    const NetPlayState& n = g_NetPlayState;
    const short own = g_GameState.localSlot;
    if (!n.isHost) {
        if (g_JoinWaitCounter == 0) SendIntroReady(own, false);
    } else if (n.playerCount > 1 && g_NetIntroFrames > NET_INTRO_FRAMES && EveryClientKnocked()) {
        SendIntroReady(own, true);
        g_IntroHostSent = 1;
    }
}

bool BattleMayStart() {
    if (g_NetIntroFrames <= NET_INTRO_FRAMES) return false;
    const NetPlayState& n = g_NetPlayState;
    // Alone, in a replay, or after the host's own answer, the minimum of NET_INTRO_FRAMES is
    // enough; a client also needs the host's knock.
    if (n.playerCount <= 1 || g_IntroHostSent || g_GameState.replayPlaying) return true;
    return !n.isHost && n.hostSlot >= 0 && n.hostSlot < PLAYER_SLOT_COUNT && g_IntroReadyCount[n.hostSlot] != 0;
}

void LeaveIntro() {
    StopAllSounds();
    StopTrack();
    ReleaseBattleResources();
    if (g_GameState.replayPlaying) {
        // A replay goes back to its own screen, as Escape in its battle does.
        CloseReplay();
        g_SceneInit = 1;
        g_App.scene = ReplayScene;
        return;
    }
    const short own = g_GameState.localSlot;
    g_MatchEndSlot = own;
    g_MatchEndValue = MATCH_END_BACK_TO_ROOM;
    SendMatchEnd(own, MATCH_END_BACK_TO_ROOM);
    // The recording begun for this battle is abandoned.
    CloseReplay();
    EnterNetState(NET_STATE_JOIN_WAIT);
}

void RunIntroFrame() {
    if (HostsOnLobby()) UpdateLobbyEntry();
    // Must come before InitIntro: its reset to 0 then reaches Knock unchanged, so a client knocks
    // on its first frame and every 16 frames after.
    if (++g_JoinWaitCounter >= NET_INTRO_KNOCK_FRAMES) g_JoinWaitCounter = 0;
    if (g_NetSceneInit) InitIntro();
    PlaceIntroCamera();
    Knock();
    if (KeyState(DIK_ESCAPE) == BUTTON_PRESSED) {
        LeaveIntro();
        // Nothing may be drawn now that the battle's resources are released.
        return;
    }
    // Capped so that a long wait for another machine cannot overflow the short.
    if (g_NetIntroFrames < 1000) ++g_NetIntroFrames;
    // The battle takes over from the next frame; this one is still drawn.
    if (BattleMayStart()) StartBattleFrames();
    UpdateViewFrustum();
    if (++g_GameState.frameCounter > 1000) g_GameState.frameCounter = 0;
    if (!DrawBattleView()) return;
    if (g_NetIntroFrames > NET_INTRO_LETTERS_FRAME) DrawIntroLetters();
    EndFrame();
}

}  // namespace

void NetIntroScene() {
    EnterCriticalSection(&g_NetLock);
    // A session event may have changed the scene while this call waited for the lock; the frame is
    // then dropped.
    if (g_App.scene == NetIntroScene) RunIntroFrame();
    LeaveCriticalSection(&g_NetLock);
}
