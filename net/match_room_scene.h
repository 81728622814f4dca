// The match room: every machine of the session meets here before and after each battle. Six player
// panels, the arena and the rule, a seven-line chat and one cursor per player over the shared
// settings. Each player edits them with room input that is applied here and sent to everybody (F4
// switches between the chat line and the settings), marks itself ready (F3) and may record the
// battle (F2) or leave (F1). Once everybody is ready and both teams have players, the host fixes
// the random choices and sends the game start, which takes every machine to the battle.
#pragma once

#include <cstdint>

// The chat line's text box: across the chat panel, under it.
#define ROOM_CHAT_CHARACTERS 50
#define ROOM_CHAT_LEFT 22
#define ROOM_CHAT_RIGHT 618
#define ROOM_CHAT_TOP 391
// The wait after a mode change, so that the key's release is not read as another press.
#define ROOM_KEY_WAIT_MS 200

enum RoomChatMode : short {
    ROOM_MODE_CHAT = 0,      // the chat line is open (the default)
    ROOM_MODE_SETTINGS = 1,  // the own cursor edits the settings
};

// Lifetime: scene (set up on the room's first frame).
extern short g_RoomChatMode;

void MatchRoomScene();

// The room drawn and presented (the chat line's box is drawn over it by the text box).
void DrawMatchRoom();
// The room may start on this machine: a game start came, or this is the host, both teams have
// players and every player of the session is ready.
bool RoomMayStart();
