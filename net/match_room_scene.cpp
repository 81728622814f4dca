/*
 * Runs the match room one frame at a time under g_NetLock, from the first-frame setup to the
 * switch to the battle's setup scene. RunRoomFrame reads the function keys, applies the own
 * player's input here and sends it to the others, and redraws when g_RoomDirty is set. The ready
 * marks, cursors, teams and settings live in globals that the drawing and RoomMayStart read. A
 * start is tested right after the ready key and before the other keys, so a frame that starts the
 * battle handles nothing else.
 */
#include "net/match_room_scene.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "frontend/loading_screen.h"
#include "frontend/message_window.h"
#include "frontend/single_menu.h"
#include "frontend/single_setup.h"
#include "frontend/slot_grid.h"
#include "frontend/text_input_box.h"
#include "game/battle_setup.h"
#include "game/draw_utils.h"
#include "game/emblems.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/input_bits.h"
#include "game/language.h"
#include "game/music_player.h"
#include "game/settings.h"
#include "game/sound_effects.h"
#include "net/emblem_exchange.h"
#include "net/lobby_client.h"
#include "net/net_front_end.h"
#include "net/net_lock.h"
#include "net/net_senders.h"
#include "net/room_state.h"
#include "net/session_messages.h"
#include "platform/input/dik_codes.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"

short g_RoomChatMode = ROOM_MODE_CHAT;

namespace {

const D3DCOLOR kText = 0xFFC0C0C0;
const D3DCOLOR kReady = 0xFFFF0080;
const D3DCOLOR kOwnCursor = 0x64FF00FF;
const D3DCOLOR kOtherCursor = 0x6400FFFF;

const NetPlayState& Table() { return g_NetPlayState; }
short OwnSlot() { return Table().localSlot; }
bool ValidSlot(short slot) { return slot >= 0 && slot < PLAYER_SLOT_COUNT; }
// The sign is tested before the cast, as -1 would otherwise become a huge unsigned number;
// playerCount can be compared without a signed conversion.
bool Players(short slot) { return slot >= 0 && (uint32_t)slot < Table().playerCount; }
bool SeveralPlayers() { return Table().playerCount > 1; }
// A machine without a valid slot counts as not ready, which also keeps the array index in range.
uint8_t OwnReady() { return ValidSlot(OwnSlot()) ? (uint8_t)g_RoomReady[OwnSlot()] : 0; }

// Empty and computer slots do not hold up the start. With no players at all this is true, so
// callers test the team count as well.
bool AllReady() {
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (Players(s) && !g_RoomReady[s]) return false;
    return true;
}

void OpenChatLine() {
    TextInputBox::Open("", ROOM_CHAT_CHARACTERS, ROOM_CHAT_LEFT, ROOM_CHAT_RIGHT, ROOM_CHAT_TOP, false, true);
}

// After F3 or F4: the key is let go before it counts again.
void WaitForKey(int key) {
    ClearKeyboardState();
    SuppressKeyUntilReleased(key);
    Sleep(ROOM_KEY_WAIT_MS);
}

// The buffer is filled for a player's slot alone; otherwise a shared text is returned. Use the
// returned pointer, not the buffer, and no longer than the buffer lives.
const char* SlotName(short slot, char* buffer, size_t size) {
    const PlayerSlot& p = g_PlayerSlots[slot];
    if (Players(slot)) {
        snprintf(buffer, size, "%s", Table().playerNames[slot]);
        return buffer;
    }
    if (p.state == SLOT_COMPUTER) return g_ControlNames[SLOT_COMPUTER];
    return "------------";
}

// A ready player's mark at the right of its team line; a watcher's, who has no team, below.
void DrawReadyMark(short slot) {
    const char* text = g_OtherTexts[OTHER_READY_AND_WAIT];
    const bool watching = g_PlayerSlots[slot].state == SLOT_EMPTY;
    // The gothic face's half-width characters are 8 pixels wide at this height, and a two-byte one 16.
    const int x = SlotPanelX(slot) + 233 - 8 * (int)strlen(text);
    const int y = SlotPanelY(SLOT_GRID_ROOM_TOP, slot) + (watching ? 44 : 24);
    SetTextStyle(g_GameState.fontName, 16, kReady);
    DrawText2D(x, y, text);
    SetTextStyle(g_GameState.fontName, 16, kText);
}

void DrawChat() {
    g_Device->SetTexture(0, nullptr);
    FillRect2D(22, 259, 618, 383, 0x80000000);
    DrawRect2D(22, 259, 618, 383, 0xFFC8C8C8);
    for (int j = 0; j < CHAT_LOG_LINES; ++j)
        if (g_ChatLog[j].text[0]) DrawText2D(28, 265 + 16 * j, g_ChatLog[j].text);
}

// The others' cursors are drawn first, so the own one stays visible where they overlap. It is left
// out in chat mode, when the movement keys do not edit the settings.
void DrawCursors() {
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (Players(s) && s != OwnSlot()) DrawGridCursor(SLOT_GRID_ROOM_TOP, g_RoomCursorColumn[s], g_RoomCursorRow[s], kOtherCursor);
    const short own = OwnSlot();
    if (ValidSlot(own) && g_RoomChatMode == ROOM_MODE_SETTINGS)
        DrawGridCursor(SLOT_GRID_ROOM_TOP, g_RoomCursorColumn[own], g_RoomCursorRow[own], kOwnCursor);
}

void Redraw() {
    g_RoomDirty = 0;
    DrawMatchRoom();
    // With everybody ready but fewer than two teams, RoomMayStart stays false on the host; the
    // window is drawn over the room in just this state.
    if (g_RoomTeamCount < 2 && AllReady()) {
        ShowMessageWindow(g_GuideMessages[2], g_GuideMessages[42], false);
        MakeScreenTitle(g_GuideMessages[3], 16);
    }
}

void InitRoom() {
    // Cleared at once, so the next frame takes the normal path in RunRoomFrame.
    g_NetSceneInit = 0;
    memset(g_RoomReady, 0, sizeof g_RoomReady);
    GameState& gs = g_GameState;
    gs.inBattle = 0;
    g_RoomChatMode = ROOM_MODE_CHAT;
    gs.replayRecording = 0;
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        // Slots 0-2 start in column 0 and slots 3-5 in column 2, one per row: slot 4 gets column
        // 2, row 1. No two players start on the same cell.
        g_RoomCursorColumn[s] = s < 3 ? 0 : 2;
        g_RoomCursorRow[s] = (short)(s % 3);
    }
    // The random choices of the last battle are open again.
    gs.arenaIndex = gs.arenaChoice;
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        // The chosen kind replaces the one used in the last battle, and a watcher's SLOT_EMPTY
        // becomes SLOT_HUMAN. Both must be done before SettleSlotTeams runs on the slots.
        PlayerSlot& p = g_PlayerSlots[s];
        p.kind = p.kindChoice;
        if (Players(s)) p.state = SLOT_HUMAN;
    }
    // A player who watched the last battle plays again: its team counts and its kind must suit.
    g_RoomTeamCount = SettleSlotTeams();
    // What the others did in this room before it opened here.
    ApplyHeldRoomInputs();
    MakeScreenTitle(g_GuideMessages[3], 16);
    TextInputBox::Close();
    OpenChatLine();
    const short own = OwnSlot();
    g_MatchEndSlot = own;
    g_MatchEndValue = MATCH_END_RESULT;
    if (ValidSlot(own)) gs.playerPrivilege[own] = gs.privilegeLevel;
    PlayMenuTrack();
    // The pending flag makes the announcement a single one: coming back from a battle does not
    // repeat it unless the flag was raised again.
    if (g_RoomAnnouncePending) {
        SendPlayerInfo(own);
        SendOwnEmblem(own);
        InstallOwnEmblem(own);
        g_RoomAnnouncePending = 0;
    }
    // Zero input bits carry no edit; this message tells the others the ready state alone.
    if (SeveralPlayers()) SendRoomInput(0, OwnReady());
    g_RoomDirty = 1;
}

// Becoming ready always ends in chat mode, because F4 is refused to a ready player. Taking the
// mark back therefore starts from chat mode too, with the line already open, and needs no second
// OpenChatLine.
void ToggleReady() {
    const short own = OwnSlot();
    if (!ValidSlot(own)) return;
    g_RoomReady[own] = g_RoomReady[own] ? 0 : 1;
    if (g_RoomReady[own] && g_RoomChatMode == ROOM_MODE_SETTINGS) {
        WaitForKey(DIK_F3);
        OpenChatLine();
    }
    g_RoomChatMode = ROOM_MODE_CHAT;
    if (SeveralPlayers()) SendRoomInput(0, OwnReady());
    g_RoomDirty = 1;
}

// The host fixes what was left to chance and tells everybody; then every machine goes to the
// battle's setup.
void StartBattle() {
    // A count other than zero means that a start has already been announced, so the choices must
    // not be drawn again. They are resolved before the send, so that the machines do not begin
    // with open random choices.
    if (Table().isHost && g_GameStartCount == 0) {
        ResolveRandomChoices();
        SendGameStart();
    }
    TextInputBox::Reset();
    ClearKeyboardState();
    Sleep(ROOM_KEY_WAIT_MS);
    PlayMenuSound(g_DecideSound);
    StopTrack();
    const short own = OwnSlot();
    // A player whose slot is SLOT_EMPTY has no robot to follow and gets the free camera.
    g_GameState.watchedSlot =
        ValidSlot(own) && g_PlayerSlots[own].state != SLOT_EMPTY ? WATCH_OWN_ROBOT : WATCH_FREE_CAMERA;
    DrawLoadingScreen();
    g_App.scene = BattleSetupScene;
}

void ToggleMode() {
    g_RoomChatMode = g_RoomChatMode == ROOM_MODE_CHAT ? ROOM_MODE_SETTINGS : ROOM_MODE_CHAT;
    PlayMenuSound(g_DecideSound);
    WaitForKey(DIK_F4);
    if (g_RoomChatMode == ROOM_MODE_SETTINGS)
        TextInputBox::Close();
    else
        OpenChatLine();
    g_RoomDirty = 1;
}

// Keys held together combine, so one message can carry several bits. Return and the numeric pad's
// Enter act as the first attack key.
uint32_t RoomInputBits() {
    uint32_t bits = 0;
    if (MenuControlPressed(MENU_KEY_UP)) bits |= INPUT_UP;
    if (MenuControlPressed(MENU_KEY_DOWN)) bits |= INPUT_DOWN;
    if (MenuControlPressed(MENU_KEY_LEFT)) bits |= INPUT_LEFT;
    if (MenuControlPressed(MENU_KEY_RIGHT)) bits |= INPUT_RIGHT;
    if (MenuControlPressed(MENU_KEY_ATTACK1) || MenuKeyPressed(DIK_RETURN) || MenuKeyPressed(DIK_NUMPADENTER))
        bits |= INPUT_ATTACK1;
    if (MenuControlPressed(MENU_KEY_ATTACK2)) bits |= INPUT_ATTACK2;
    return bits;
}

void SendChat() {
    const char* text = TextInputBox::TakeText();
    // Entering an empty line sends nothing and plays no sound.
    if (!text || !text[0]) return;
    char line[CHAT_LOG_TEXT_SIZE + TEXT_BOX_BYTES];
    // The name is right-aligned to 12 columns, so the texts line up: "ABC" gets nine spaces in
    // front.
    snprintf(line, sizeof line, "%12s %s", g_PlayerName, text);
    // The time given to the line here travels with it to the other machines. A player alone in the
    // room still sees the line.
    const uint32_t time = AddChatLine(line, 0);
    if (SeveralPlayers()) SendChatLine(time, line);
    PlayMenuSound(g_DecideSound);
}

void RunRoomFrame() {
    if (g_NetSceneInit) {
        InitRoom();
        Redraw();
        TextInputBox::Refresh();
        return;
    }
    // Handled before the start test, so the host's own ready mark can start the battle in the same
    // frame.
    if (MenuKeyPressed(DIK_F3)) ToggleReady();
    if (RoomMayStart()) {
        StartBattle();
        return;
    }
    if (MenuKeyPressed(DIK_F4) && !OwnReady()) {
        ToggleMode();
    } else if (MenuKeyPressed(DIK_F1)) {
        TextInputBox::Reset();
        PlayMenuSound(g_CancelSound);
        EnterNetState(NET_STATE_LEAVE);
        return;
    } else if (g_RoomChatMode == ROOM_MODE_SETTINGS) {
        const uint32_t bits = RoomInputBits();
        if (bits && ValidSlot(OwnSlot())) {
            // The own edit takes effect here without waiting for the network; the others get the
            // same bits to apply.
            ApplyRoomInput(OwnSlot(), bits);
            if (SeveralPlayers()) SendRoomInput(bits, OwnReady());
        }
    }
    if (MenuKeyPressed(DIK_F2)) {
        g_GameState.replayRecording = g_GameState.replayRecording ? 0 : 1;
        g_RoomDirty = 1;
        PlayMenuSound(g_DecideSound);
    }
    if (g_RoomDirty) Redraw();
    if (g_RoomChatMode == ROOM_MODE_CHAT && TextInputBox::GetResult() == TEXT_BOX_ENTERED) SendChat();
    // Comes after the redraw, since the text box is drawn over the finished room.
    TextInputBox::Refresh();
}

}  // namespace

bool RoomMayStart() {
    // Any machine follows an announced start, whatever its own view of the ready marks; without
    // one, the decision is the host's.
    if (g_GameStartCount != 0) return true;
    return Table().isHost && g_RoomTeamCount > 1 && AllReady();
}

void DrawMatchRoom() {
    if (!BeginMenuFrame()) return;
    SetTextStyle(g_GameState.fontName, 16, kText);
    DrawMenuScreenBack(g_NmTextures, 6);
    const char* title = g_GuideMessages[3];
    // Half the title's width is taken from the centre at 320, with 8 pixels per byte: 10 bytes
    // start at x = 280.
    DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], 320 - 4 * (int)strlen(title), 20);
    g_Device->SetTexture(0, nullptr);
    char name[NET_PLAYER_NAME_SIZE];
    for (short s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        DrawSlotPanel(s, SLOT_GRID_ROOM_TOP, SlotName(s, name, sizeof name), nullptr);
        // A player who watches stands where its team would.
        if (Players(s) && g_PlayerSlots[s].state == SLOT_EMPTY)
            DrawText2D(SlotPanelX(s) + 136, SlotPanelY(SLOT_GRID_ROOM_TOP, s) + 24, g_OtherTexts[OTHER_WATCH_GAME]);
        if (Players(s) && g_RoomReady[s]) DrawReadyMark(s);
    }
    DrawMatchSettings(SLOT_GRID_ROOM_TOP);
    DrawCursors();
    DrawChat();
    // F4 has no label while the player is ready, matching the key test in RunRoomFrame.
    const bool ready = OwnReady() != 0;
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_F1_BACK],
                       g_FunctionKeyTexts[g_GameState.replayRecording ? FUNCTION_F2_REP_ON : FUNCTION_F2_REP_OFF],
                       g_FunctionKeyTexts[ready ? FUNCTION_F3_CANCEL : FUNCTION_F3_COMPLET],
                       ready ? "" : g_FunctionKeyTexts[FUNCTION_F4_CHANGE]);
    EndMenuFrame();
}

void MatchRoomScene() {
    // The lobby's entry is refreshed outside the lock: the request only starts a worker.
    if (HostsOnLobby()) UpdateLobbyEntry();
    EnterCriticalSection(&g_NetLock);
    // Tested again under the lock: if the scene changed while this thread waited for it, the
    // room's frame must not run on state that now belongs to another scene.
    if (g_App.scene == MatchRoomScene) RunRoomFrame();
    LeaveCriticalSection(&g_NetLock);
}
