/*
 * Drives the network front end as a state machine. NetDispatchScene acts on g_NetSceneState: it
 * either does a blocking step itself (host, join, ask the lobby) and sets the next state, or
 * installs a scene that takes its place in g_App.scene. EnterNetState sets a state and makes the
 * dispatcher current again. A failed step records a notice code, and the notice's table entry
 * decides which state follows. Session and lobby requests go through s_services, and
 * g_NetSessionOpen tells whether a session is there to be closed.
 */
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
#include "game/settings.h"
#include "game/sound_effects.h"
#include "net/ban_list.h"
#include "net/host_list_scene.h"
#include "net/join_wait_scene.h"
#include "net/lobby_client.h"
#include "net/net_menu_scenes.h"
#include "net/net_intro_scene.h"
#include "net/net_session.h"
#include "net/net_version.h"
#include "net/net_result_scene.h"
#include "net/room_state.h"
#include "platform/os/clock.h"
#include "platform/os/system_info.h"
#include "robot/net_interp.h"

short g_NoticeCode = NOTICE_NONE;
// Replaces the %s of the notice text; a text without %s ignores it.
char g_NoticeText[NET_PLAYER_NAME_SIZE];
uint32_t g_NoticeShownAt;
uint8_t g_NoticeAutoClose;

namespace {

// Indexed by notice code, so the rows must keep the order of the NOTICE_ constants. Each row holds
// the title and text as g_GuideMessages indices, whether the window closes by itself, and the next
// state.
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

// s_services is never null: SetNetFrontServices puts this built-in object back when given null.
NetFrontServices s_gameServices;
NetFrontServices* s_services = &s_gameServices;

// Shows nothing itself: the window appears once the dispatcher runs again and finds
// NET_STATE_NOTICE. g_App.scene is left alone, so this works only while the dispatcher is the
// current scene.
void Fail(short notice) {
    g_NoticeCode = notice;
    g_NetSceneState = NET_STATE_NOTICE;
}

void CloseAnySession() {
    if (!g_NetSessionOpen) return;
    s_services->CloseSession();
    g_NetSessionOpen = 0;
}

// A session whose making failed is closed before the notice: nothing of it stays bound.
bool CreateSession() {
    CloseAnySession();
    if (s_services->CreateSession(g_ConnectionType)) return true;
    // Callers set g_NetSessionOpen only after success, so CloseAnySession would skip this
    // half-made session; it has to be closed directly.
    s_services->CloseSession();
    DrawNetBackdrop();
    Fail(NOTICE_CREATE_FAILED);
    return false;
}

void StartNetworkPlay() {
    memset(g_HostComment, 0, sizeof g_HostComment);
    memset(g_HostAddress, 0, sizeof g_HostAddress);
    ClearChatLog();
    ClearHeldRoomInputs();
    memset(g_PlayerSlots, 0, sizeof g_PlayerSlots);
    // No session is open here; one left over is closed rather than forgotten.
    CloseAnySession();
    g_RoomTeamCount = 1;
    g_NoticeCode = NOTICE_NONE;
    g_GameState.lobbyRegistered = 0;
    g_MatchEndValue = 0;
    g_MatchEndSlot = 0;
    LoadBanList();
    g_NetSceneState = NET_STATE_ENTER_NAME;
}

// A wait window on the clean backdrop while the work blocks; the backdrop again once it is done.
void ShowWait(short text) {
    DrawNetBackdrop();
    ShowMessageWindow(g_GuideMessages[1], g_GuideMessages[text], false);
}

void Host() {
    ShowWait(12);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char session[64];
    MakeSessionName(g_PlayerName, now.wHour, now.wMinute, now.wSecond, session, sizeof session);
    if (!CreateSession()) return;
    g_NetSessionOpen = 1;
    g_NetSession.isHost = 1;
    const bool hosted = s_services->HostSession(g_PlayerName, session, g_MaxPlayers);
    DrawNetBackdrop();
    if (!hosted) {
        // The session stays marked open here; the notice leads to NET_STATE_LEAVE, where Leave
        // closes it.
        Fail(NOTICE_HOST_FAILED);
        return;
    }
    // The dispatcher's join-wait case does not clear the handshake counts, so a new room has to
    // start them from zero here.
    for (short& c : g_JoinHandshakeCount) c = 0;
    for (short& c : g_IntroReadyCount) c = 0;
    g_JoinWaitCounter = 0;
    g_GameStartCount = 0;
    g_NetSceneState = NET_STATE_JOIN_WAIT;
}

void Join() {
    ShowWait(13);
    if (!CreateSession()) return;
    g_NetSessionOpen = 1;
    g_NetSession.isHost = 0;
    // The host's table arrives during the wait and moves the front end on by itself.
    g_NetSceneState = NET_STATE_WAIT_TABLE;
    char identity[NET_CONNECT_IDENTITY_SIZE];
    memcpy(identity, g_GameState.machineIdentity, sizeof identity);
    // The waiting state is set before this call so that a state change made during it is kept;
    // setting it afterwards would overwrite that change. Only a failed join replaces it.
    const bool joined = s_services->JoinSession(g_HostAddress, g_PlayerName, identity);
    DrawNetBackdrop();
    if (!joined) Fail(NOTICE_JOIN_FAILED);
}

void AskLobby(short text, bool (NetFrontServices::*request)(), short next) {
    ShowWait(text);
    const bool answered = (s_services->*request)();
    DrawNetBackdrop();
    if (answered) {
        // Registering is the request that leads to NET_STATE_HOST; fetching the host list must not
        // mark this player as registered.
        if (next == NET_STATE_HOST) g_GameState.lobbyRegistered = 1;
        g_NetSceneState = next;
    } else {
        Fail(NOTICE_LOBBY_FAILED);
    }
}

// While Escape is held this returns with the state unchanged, so the dispatcher comes back here
// until the key is up.
void Leave() {
    // Escape that ended the last screen must not reach the title as a key of its own.
    if (ButtonDown(KeyState(DIK_ESCAPE))) return;
    CloseLobbyThread();
    CloseScoreThread();
    CloseAnySession();
    g_SceneInit = 1;
    g_App.scene = TitleScene;
}

void ShowNotice(const NoticeEntry& n) {
    char name[NET_PLAYER_NAME_SIZE];
    snprintf(name, sizeof name, "%s", g_NoticeText);
    char text[GUIDE_MESSAGE_SIZE + NET_PLAYER_NAME_SIZE];
    FillNoticeName(g_GuideMessages[n.text], name, text, sizeof text);
    ShowMessageWindow(g_GuideMessages[n.title], text, false);
}

}  // namespace

// The pattern is searched, not used as a format, so any other percent sign in a message is copied
// as it stands. Only the first %s is replaced: "Hi %s!" with "Ann" gives at - pattern = 3, hence
// "Hi " + "Ann" + "!". The result is cut to size, and out must not overlap either input.
void FillNoticeName(const char* pattern, const char* name, char* out, size_t size) {
    const char* at = strstr(pattern, "%s");
    if (!at) {
        snprintf(out, size, "%s", pattern);
        return;
    }
    snprintf(out, size, "%.*s%s%s", (int)(at - pattern), pattern, name, at + 2);
}

// Null for a code outside the table, which NetNoticeScene answers by leaving.
const NoticeEntry* NoticeFor(short code) {
    return code >= 0 && code < NOTICE_COUNT ? &kNotices[code] : nullptr;
}

// lobbyRegistered alone is not enough: it is set as soon as the lobby answers, before Host has
// made a session.
bool HostsOnLobby() { return g_GameState.lobbyRegistered && g_NetPlayState.isHost; }

// For scenes that are done: changing g_NetSceneState alone would leave the old scene current and
// the new state unseen.
void EnterNetState(short state) {
    g_NetSceneState = state;
    g_App.scene = NetDispatchScene;
}

bool NetFrontServices::CreateSession(uint8_t mode) { return g_NetSession.Create(mode); }

bool NetFrontServices::HostSession(const char* playerName, const char* sessionName, short maxPlayers) {
    return g_NetSession.Host(playerName, sessionName, maxPlayers, false);
}

bool NetFrontServices::JoinSession(const char* address, const char* playerName, const char identity[12]) {
    return g_NetSession.Join(address, playerName, identity, NET_VERSION);
}

void NetFrontServices::CloseSession() { g_NetSession.Close(); }

// The :: is needed; without it the method would call itself without end.
bool NetFrontServices::RegisterOnLobby() { return ::RegisterOnLobby(); }

bool NetFrontServices::FetchLobbyHosts() { return ::FetchLobbyHosts(); }

// Only the pointer is kept, so the object must outlive its use here.
void SetNetFrontServices(NetFrontServices* services) { s_services = services ? services : &s_gameServices; }

// The time is padded to two digits: Ann at 9:05:07 gives a name ending in "-Ann [09:05:07]". A
// name too long for out loses its end, the time first.
void MakeSessionName(const char* playerName, int hour, int minute, int second, char* out, size_t size) {
    snprintf(out, size, "TessorVorlans-%s [%02d:%02d:%02d]", playerName, hour, minute, second);
}

void NetDispatchScene() {
    switch (g_NetSceneState) {
    case NET_STATE_INIT:
        StartNetworkPlay();
        break;
    case NET_STATE_ENTER_NAME:
    case NET_STATE_ENTER_COMMENT:
    case NET_STATE_ENTER_ADDRESS:
        Install(TextEntryScene);
        break;
    case NET_STATE_CHOOSE_CONNECTION:
    case NET_STATE_CHOOSE_ROLE:
    case NET_STATE_CHOOSE_MAX_PLAYERS:
    case NET_STATE_CHOOSE_FOREIGN:
    case NET_STATE_CHOOSE_LOBBY:
    case NET_STATE_CHOOSE_JOIN_METHOD:
        Install(NetChoiceScene);
        break;
    case NET_STATE_REGISTER_LOBBY:
        AskLobby(10, &NetFrontServices::RegisterOnLobby, NET_STATE_HOST);
        break;
    case NET_STATE_HOST:
        Host();
        break;
    case NET_STATE_FETCH_HOSTS:
        AskLobby(11, &NetFrontServices::FetchLobbyHosts, NET_STATE_HOST_LIST);
        break;
    case NET_STATE_HOST_LIST:
        Install(HostListScene);
        break;
    case NET_STATE_JOIN:
        Join();
        break;
    case NET_STATE_JOIN_WAIT:
        // Join wait and battle intro each clear the other's counts on entry, so nothing counted in
        // an earlier round carries over.
        for (short& c : g_IntroReadyCount) c = 0;
        g_JoinWaitCounter = 0;
        g_GameStartCount = 0;
        Install(JoinWaitScene);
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
        Leave();
        break;
    case NET_STATE_NOTICE:
        Install(NetNoticeScene);
        break;
    default:  // NET_STATE_WAIT_TABLE: the session's events move on
        break;
    }
}

void NetNoticeScene() {
    const NoticeEntry* n = NoticeFor(g_NoticeCode);
    if (!n) {
        EnterNetState(NET_STATE_LEAVE);
        return;
    }
    // The first pass draws the window once and notes the time; later passes only wait for the end.
    if (g_NetSceneInit) {
        g_NetSceneInit = 0;
        g_NoticeAutoClose = n->closesItself ? 1 : 0;
        if (g_NoticeAutoClose) TextInputBox::Reset();
        ShowNotice(*n);
        g_NoticeShownAt = timeGetTime();
        return;
    }
    if (g_NoticeAutoClose) {
        // Unsigned subtraction stays right when the millisecond clock wraps: shown at 0xFFFFFF00
        // and read at 0x100 gives 0x200, 512 ms.
        if (timeGetTime() - g_NoticeShownAt <= NOTICE_AUTO_CLOSE_MS) return;
        Sleep(NOTICE_LINGER_MS);
    } else {
        // Escape counts only as a fresh press here; if it is still held when the next state is
        // NET_STATE_LEAVE, Leave waits for its release.
        if (!AnyActionKeyPressed() && KeyState(DIK_ESCAPE) != BUTTON_PRESSED) return;
        PlayMenuSound(g_CancelSound);
    }
    EnterNetState(n->nextState);
}
