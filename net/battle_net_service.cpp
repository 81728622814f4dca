/*
 * Connects a running battle to the network session through a set of installed hooks.
 * InstallNetworkPlay hands out the link, the senders, the service object and the receiver. From
 * then on the battle calls into GameBattleNet, while session events and messages come in through
 * the two callbacks and go on to the dispatch code. Slots, timing and chat state live in globals
 * shared with other network code. The debug overlay and the chat entry are free functions to which
 * the service merely forwards.
 */
#include "net/battle_net_service.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/texture.h"
#include "frontend/text_input_box.h"
#include "game/battle_net_seam.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/sound_effects.h"
#include "net/game_dispatch.h"
#include "net/game_messages.h"
#include "net/lobby_client.h"
#include "net/net_front_end.h"
#include "net/net_link.h"
#include "net/net_senders.h"
#include "net/net_session.h"
#include "net/room_state.h"
#include "robot/message_log.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"

namespace {

const short kLobbyRefreshFrames = 200;
const short kMaxFramesSinceReceive = 30;
const short kChatLength = 50;

class GameBattleNet : public BattleNetService {
public:
    // Gives -1 while a replay plays or when no link opens, so a caller must test the slot before
    // indexing with it.
    short SessionLocalSlot() override {
        if (g_GameState.replayPlaying || !OpenNetLink()) return -1;
        return g_NetPlayState.localSlot;
    }

    void ResetSyncTiming(bool replayPlaying) override {
        ResetNetSyncTiming(g_GameState.gameMode == GAME_MODE_NETWORK && !replayPlaying);
    }

    void EnterBattleIntro() override { EnterNetState(NET_STATE_BATTLE_INTRO); }

    void BeginNetworkFrame(short frameCounter) override {
        // Frame 0 counts too, so the lobby entry is refreshed at frames 0, 200, 400 and so on.
        if (frameCounter % kLobbyRefreshFrames == 0 && HostsOnLobby()) UpdateLobbyEntry();
        for (NetSyncTiming& t : g_NetSyncTiming)
            if (t.framesSinceReceive < kMaxFramesSinceReceive) ++t.framesSinceReceive;
    }

    bool RelaysStates() override {
        NetLink* link = g_GameState.replayPlaying ? nullptr : OpenNetLink();
        // With two players there is no third machine to pass a state on to, so relaying starts at
        // three.
        return link && link->ConnectionType() == CONNECTION_SERVER && g_NetPlayState.playerCount > 2;
    }

    // The leading :: picks the free function; without it the method would call itself without end.
    void DispatchGameMessage(uint32_t sender, const uint8_t* payload, uint16_t length) override {
        ::DispatchGameMessage(sender, payload, length);
    }

    void LeaveBattleToRoom(short localSlot) override {
        g_MatchEndSlot = localSlot;
        g_MatchEndValue = MATCH_END_BACK_TO_ROOM;
        // The others learn that this player went back to the room.
        SendMatchEnd(localSlot, MATCH_END_BACK_TO_ROOM);
        EnterNetState(NET_STATE_JOIN_WAIT);
    }

    void EndBattleToResult(short localSlot) override {
        g_MatchEndValue = MATCH_END_RESULT;
        g_MatchEndSlot = localSlot;
        // Scores go up only from the machine for which HostsOnLobby holds, and not from a match
        // played alone.
        if (HostsOnLobby() && g_NetPlayState.playerCount > 1) UploadScores();
        EnterNetState(NET_STATE_RESULT);
    }

    void DrawDebugLines() override { DrawNetworkDebugLines(); }
    void RunChatEntry() override { RunBattleChatEntry(); }
};

GameBattleNet s_battleNet;

void OnSessionChange(void*, uint8_t change, uint32_t playerId, const char* name) {
    HandleSessionChange(change, playerId, name);
}

void OnGameMessage(void*, uint32_t sender, const uint8_t* message, uint32_t size) {
    DispatchGameMessage(sender, message, size);
}

// The chat box as the battle leaves it: closed, empty and short.
void ResetChatBox() {
    TextInputBox::Close();
    g_ChatOpen = 0;
    TextInputBox::Open("", 5, 10, 465, 450, true, false);
    TextInputBox::Close();
}

void SendBattleChat(const char* text) {
    const NetPlayState& n = g_NetPlayState;
    // A slot outside the table falls back to 0, so the name lookup below stays in range.
    const short own = n.localSlot >= 0 && n.localSlot < PLAYER_SLOT_COUNT ? n.localSlot : 0;
    char name[NET_PLAYER_NAME_SIZE];
    snprintf(name, sizeof name, "%s", n.playerNames[own]);
    char line[CHAT_TEXT_SIZE + TEXT_BOX_BYTES];
    // Names shorter than 12 characters are padded on the left, so ABC gets nine spaces before it
    // and the colons line up; snprintf cuts whatever exceeds the buffer.
    snprintf(line, sizeof line, "%12s : %s", name, text);
    if (n.playerCount > 1) SendChatLine(0, line);
    PostChatMessage(line);
    if (g_GameState.soundOn && g_DecideSound) g_DecideSound->Play(0);
}

}  // namespace

void InstallNetworkPlay() {
    SetNetLink(&SessionNetLink());
    InstallNetSenders();
    SetBattleNetService(&s_battleNet);
    g_NetSession.receiver = NetSessionReceiver{nullptr, OnSessionChange, OnGameMessage};
    g_NetDispatcher = NetDispatchScene;
}

// Exact reverse of the install order: the dispatcher and the receiver are cut off first and the
// link goes last.
void RemoveNetworkPlay() {
    g_NetDispatcher = nullptr;
    g_NetSession.receiver = NetSessionReceiver{};
    SetBattleNetService(nullptr);
    RemoveNetSenders();
    SetNetLink(nullptr);
}

void DrawNetworkDebugLines() {
    static const char* const kLabels[] = {
        "送信周期", "受信周期", "往復時間(mm/sec)", "送信(保証付)パケット数", "送信(保証無)パケット数",
        "再試行パケット数", "削除パケット数", "転送メッセージ数", "タイムアウトメッセージ数",
    };
    // Nine rows, 20 apart from y 180 to 340: the first two are the intervals, the other seven
    // match figures in order, so row 2 at y 220 is figures[0].
    for (int k = 0; k < 9; ++k) DrawText2D(10, 180 + 20 * k, kLabels[k]);
    const NetPlayState& n = g_NetPlayState;
    const short own = g_GameState.localSlot >= 0 && g_GameState.localSlot < PLAYER_SLOT_COUNT ? g_GameState.localSlot : 0;
    NetLink* link = OpenNetLink();
    char text[32];
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i) {
        const int x = 220 + 70 * i;
        char name[NET_PLAYER_NAME_SIZE];
        snprintf(name, sizeof name, "%s", n.playerNames[i]);
        DrawText2D(x, 150, name);
        // The send interval comes from the local player's row, indexed by the column's player; the
        // receive interval below comes from row i itself.
        snprintf(text, sizeof text, "%d", g_NetSyncTiming[own].sendInterval[i]);
        DrawText2D(x, 180, text);
        snprintf(text, sizeof text, "%d", g_NetSyncTiming[i].receiveInterval);
        DrawText2D(x, 200, text);
        // A player whose figures cannot be read shows 0.
        NetConnectionInfo info{};
        if (link && (uint32_t)i < n.playerCount) link->GetConnectionInfo(n.playerIds[i], &info);
        const uint32_t figures[7] = {
            info.roundTripLatencyMs,      info.packetsSentGuaranteed,           info.packetsSentNonGuaranteed,
            info.packetsRetried,          info.packetsDropped,                  info.messagesTransmittedNormalPriority,
            info.messagesTimedOutNormalPriority,
        };
        for (int k = 0; k < 7; ++k) {
            snprintf(text, sizeof text, "%u", figures[k]);
            DrawText2D(x, 220 + 20 * k, text);
        }
    }
}

void RunBattleChatEntry() {
    if (!g_ChatOpen) {
        const bool enter = KeyState(DIK_RETURN) == BUTTON_PRESSED || KeyState(DIK_NUMPADENTER) == BUTTON_PRESSED;
        if (!enter) return;
        TextInputBox::Open("", kChatLength, 10, 465, 450, true, false);
        TextInputBox::Close();
        TextInputBox::Open("", kChatLength, 10, 465, 450, true, false);
        g_ChatOpen = 1;
        TextInputBox::Refresh();
        return;
    }
    g_Device->SetTexture(0, nullptr);
    // 1 is an entered line and 2 a cancelled one; any other result leaves the box open for the
    // next frame.
    const short result = TextInputBox::GetResult();
    if (result == 1) {
        const char* text = TextInputBox::TakeText();
        if (text && text[0]) SendBattleChat(text);
    } else if (result == 2) {
        if (g_GameState.soundOn && g_CancelSound) g_CancelSound->Play(0);
    }
    if (result == 1 || result == 2) ResetChatBox();
    // ResetChatBox has cleared g_ChatOpen if the entry ended just now, so a closed box is not
    // refreshed.
    if (g_ChatOpen) TextInputBox::Refresh();
}
