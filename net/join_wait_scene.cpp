/*
 * Keeps a machine waiting until the session's players have heard each other, then opens the match
 * room. Each frame runs under g_NetLock and reads g_JoinHandshakeCount: a client looks for a
 * handshake from the host's slot, the host for enough from every other player. A machine alone in
 * the session skips the wait.
 */
#include "net/join_wait_scene.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/message_window.h"
#include "game/game_state.h"
#include "game/language.h"
#include "game/music_player.h"
#include "net/lobby_client.h"
#include "net/match_room_scene.h"
#include "net/net_front_end.h"
#include "net/net_lock.h"
#include "net/net_senders.h"
#include "net/room_state.h"
#include "net/session_messages.h"
#include "platform/input/dik_codes.h"
#include "robot/net_interp.h"

namespace {

bool ValidSlot(short slot) { return slot >= 0 && slot < PLAYER_SLOT_COUNT; }

// Who came back to the room, and why: the end of the battle, or the player who left it.
void ShowWaitWindow() {
    const NetPlayState& n = g_NetPlayState;
    const bool ended = g_MatchEndValue == MATCH_END_RESULT ||
                       (g_MatchEndValue == MATCH_END_BACK_TO_ROOM && g_MatchEndSlot == n.localSlot);
    // Also keeps an invalid slot from indexing playerNames below.
    if (ended || !ValidSlot(g_MatchEndSlot)) {
        ShowMessageWindow(g_GuideMessages[1], g_GuideMessages[40], false);
        return;
    }
    char name[NET_PLAYER_NAME_SIZE];
    snprintf(name, sizeof name, "%s", n.playerNames[g_MatchEndSlot]);
    char text[GUIDE_MESSAGE_SIZE + NET_PLAYER_NAME_SIZE];
    FillNoticeName(g_GuideMessages[41], name, text, sizeof text);
    ShowMessageWindow(g_GuideMessages[1], text, false);
}

void OpenRoom() {
    RequestNetSceneInit();
    g_App.scene = MatchRoomScene;
    StopTrack();
}

void RunJoinWaitFrame() {
    if (++g_JoinWaitCounter >= JOIN_WAIT_KNOCK_FRAMES) g_JoinWaitCounter = 0;
    // Called every frame; StartLobbyRequest holds the requests to its interval.
    if (HostsOnLobby()) UpdateLobbyEntry();
    const NetPlayState& n = g_NetPlayState;
    const bool alone = n.playerCount <= 1;
    // The window is put up once, and not for a lone player, whose room opens in this same frame.
    if (g_NetSceneInit && !alone) {
        g_NetSceneInit = 0;
        ShowWaitWindow();
    }
    if (alone) {
        OpenRoom();
        return;
    }
    if (!n.isHost) {
        if (ValidSlot(n.hostSlot) && g_JoinHandshakeCount[n.hostSlot] != 0) {
            OpenRoom();
            return;
        }
        // The counter runs 0 to 5, so this is true on one frame in six.
        if (g_JoinWaitCounter == 0) SendJoinHandshake(n.localSlot, false);
    } else if (EveryOtherPlayerCounted(g_JoinHandshakeCount, JOIN_WAIT_KNOCKS_NEEDED)) {
        // The go is sent before the host leaves this scene, since the clients wait for it.
        SendJoinHandshake(n.localSlot, true);
        OpenRoom();
        return;
    }
    if (KeyState(DIK_ESCAPE) == BUTTON_PRESSED) EnterNetState(NET_STATE_LEAVE);
}

}  // namespace

void JoinWaitScene() {
    EnterCriticalSection(&g_NetLock);
    // Compared only once the lock is held, so a scene change made during the wait for it stops
    // this frame. The frame is a function of its own so that its early returns still reach the
    // unlock.
    if (g_App.scene == JoinWaitScene) RunJoinWaitFrame();
    LeaveCriticalSection(&g_NetLock);
}
