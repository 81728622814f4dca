#include "net/net_front_end.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/input.h"
#include "frontend/message_window.h"
#include "frontend/single_menu.h"
#include "frontend/text_input_box.h"
#include "game/battle_next_scenes.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/language.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "net/lobby_client.h"
#include "net/net_intro_scene.h"
#include "net/net_session.h"
#include "net/net_result_scene.h"
#include "net/room_state.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"

short g_NoticeCode = NOTICE_NONE;
char g_NoticeText[NET_PLAYER_NAME_SIZE];
uint32_t g_NoticeShownAt;
uint8_t g_NoticeAutoClose;

namespace {

const NoticeEntry kNotices[NOTICE_COUNT] = {
    {2, 31, false, NET_STATE_CHOOSE_ROLE},  // lobby failed
    {2, 32, false, NET_STATE_LEAVE},        // create failed
    {2, 33, false, NET_STATE_LEAVE},        // host failed
    {2, 34, false, NET_STATE_LEAVE},        // join failed
    {1, 35, true, NET_STATE_LEAVE},         // session ended
    {1, 36, true, NET_STATE_JOIN_WAIT},     // joined the room
    {1, 37, true, NET_STATE_JOIN_WAIT},     // joined
    {1, 38, true, NET_STATE_JOIN_WAIT},     // left the room
    {1, 39, true, NET_STATE_JOIN_WAIT},     // left
};

void Install(SceneFn scene) {
    RequestNetSceneInit();
    g_App.scene = scene;
}

// The text box is emptied and left closed, so that nothing typed before the notice comes back.
void ResetTextBox() {
    TextInputBox::Close();
    TextInputBox::Open("", 5, 10, 465, 450, false, false);
    TextInputBox::Close();
}

// The language file's text with the name in place of its "%s"; the text is never a format.
void FillName(const char* pattern, const char* name, char* out, size_t size) {
    const char* at = strstr(pattern, "%s");
    if (!at) {
        snprintf(out, size, "%s", pattern);
        return;
    }
    snprintf(out, size, "%.*s%s%s", (int)(at - pattern), pattern, name, at + 2);
}

void ShowNotice(const NoticeEntry& n) {
    char name[NET_PLAYER_NAME_SIZE];
    snprintf(name, sizeof name, "%s", g_NoticeText);
    char text[GUIDE_MESSAGE_SIZE + NET_PLAYER_NAME_SIZE];
    FillName(g_GuideMessages[n.text], name, text, sizeof text);
    ShowMessageWindow(g_GuideMessages[n.title], text, false);
}

}  // namespace

const NoticeEntry* NoticeFor(short code) {
    return code >= 0 && code < NOTICE_COUNT ? &kNotices[code] : nullptr;
}

bool HostsOnLobby() { return g_GameState.lobbyRegistered && g_NetPlayState.isHost; }

void EnterNetState(short state) {
    g_NetSceneState = state;
    g_App.scene = NetDispatchScene;
}

void NetDispatchScene() {
    switch (g_NetSceneState) {
    case NET_STATE_JOIN_WAIT:
        g_IntroReadyCount[0] = g_IntroReadyCount[1] = g_IntroReadyCount[2] = 0;
        g_IntroReadyCount[3] = g_IntroReadyCount[4] = g_IntroReadyCount[5] = 0;
        g_JoinWaitCounter = 0;
        g_GameStartCount = 0;
        break;
    case NET_STATE_BATTLE_INTRO:
        for (short& c : g_JoinHandshakeCount) c = 0;
        g_JoinWaitCounter = 0;
        Install(NetIntroScene);
        break;
    case NET_STATE_RESULT:
        StopAllSounds();
        StopTrack();
        Install(NetResultScene);
        break;
    case NET_STATE_LEAVE:
        // Escape that ended the last screen must not reach the title as a key of its own.
        if (ButtonDown(KeyState(DIK_ESCAPE))) break;
        CloseLobbyThread();
        CloseScoreThread();
        if (g_NetSessionOpen) {
            g_NetSession.Close();
            g_NetSessionOpen = 0;
        }
        g_SceneInit = 1;
        g_App.scene = TitleScene;
        break;
    case NET_STATE_NOTICE:
        Install(NetNoticeScene);
        break;
    default:
        break;
    }
}

void NetNoticeScene() {
    const NoticeEntry* n = NoticeFor(g_NoticeCode);
    if (!n) {
        EnterNetState(NET_STATE_LEAVE);
        return;
    }
    if (g_NetSceneInit) {
        g_NetSceneInit = 0;
        g_NoticeAutoClose = n->closesItself ? 1 : 0;
        if (g_NoticeAutoClose) ResetTextBox();
        ShowNotice(*n);
        g_NoticeShownAt = timeGetTime();
        return;
    }
    if (g_NoticeAutoClose) {
        if (timeGetTime() - g_NoticeShownAt <= NOTICE_AUTO_CLOSE_MS) return;
        Sleep(NOTICE_LINGER_MS);
    } else {
        if (!AnyActionKeyPressed() && KeyState(DIK_ESCAPE) != BUTTON_PRESSED) return;
        PlayMenuSound(g_CancelSound);
    }
    EnterNetState(n->nextState);
}
