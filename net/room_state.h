// What the machines of a session agree on around the battles: the counters of the room's handshake
// messages that the dispatcher fills and the scenes read, who ended the last match and how, the
// room's chat log and the players' cursors over the shared settings. Changed only under g_NetLock.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// No received counter goes above this.
#define ROOM_COUNT_CAP 100
#define CHAT_LOG_LINES 7
#define CHAT_LOG_TEXT_SIZE 76
// A chat line is stored with at most this many bytes.
#define CHAT_LOG_TEXT_MAX 75

// What the last match end said (g_MatchEndValue).
enum MatchEndValue : short {
    MATCH_END_RESULT = 0,
    MATCH_END_BACK_TO_ROOM = 1,
};

struct ChatLogLine {
    uint32_t time;  // ms of the local clock
    char text[CHAT_LOG_TEXT_SIZE];
};

// Lifetime: program (cleared by the network front end and on every join and leave).
extern short g_JoinHandshakeCount[PLAYER_SLOT_COUNT];
extern short g_GameStartCount;
extern short g_IntroReadyCount[PLAYER_SLOT_COUNT];
extern short g_RoomReady[PLAYER_SLOT_COUNT];
extern short g_MatchEndSlot;
extern short g_MatchEndValue;
// The join-wait scene's frame counter, 0-5; the intro counts its IntroReady knocks with it, 0-15.
extern short g_JoinWaitCounter;
extern short g_RoomTeamCount;
extern short g_RoomCursorColumn[PLAYER_SLOT_COUNT];
extern short g_RoomCursorRow[PLAYER_SLOT_COUNT];
extern uint8_t g_RoomDirty;
extern uint8_t g_RoomAnnouncePending;
extern ChatLogLine g_ChatLog[CHAT_LOG_LINES];

// Counts one received message into a counter, which stops at ROOM_COUNT_CAP.
void CountReceived(short* counter);
// Every other player of the session has been heard at least that many times in the counters.
bool EveryOtherPlayerCounted(const short counts[PLAYER_SLOT_COUNT], short needed);

// Inserts a chat line below the lines that are not older than it; time 0 means now. The text is cut
// to 75 bytes on a character. Returns the time used.
uint32_t AddChatLine(const char* text, uint32_t time);
// Every line empty.
void ClearChatLog();

// One player's cursor input over the shared settings (the room's InputBits: the four directions and
// the two attacks): moves the slot's cursor or changes the value under it. Returns 1.
int ApplyRoomInput(short slot, uint32_t inputBits);
// Another player's room input as its message gives it: the cursor input and its ready mark.
void ApplyPeerRoomInput(short slot, uint32_t inputBits, uint8_t ready);

// Room inputs that come before this machine's room has opened: the opening puts every cursor home,
// the robots back to their chosen kinds and the ready marks down, which would undo them and leave
// this machine's settings apart from the others'. They wait, and are applied as it opens.
void HoldRoomInput(short slot, uint32_t inputBits, uint8_t ready);
// Applies the held inputs in the order they came, and forgets them.
void ApplyHeldRoomInputs();
void ClearHeldRoomInputs();
