// The four-line battle message log at the foot of the screen: the events of the local team's robots
// (the players' quick-message texts) and the chat lines of a network battle. Lines age out one every
// three seconds. Changed only under g_NetLock: peers' posts land between battle frames.
#pragma once

#include <cstdint>

#include "engine/texture.h"
#include "game/game_state.h"

#define MESSAGE_LOG_LINES 4
#define MESSAGE_SLOT_CHAT 99
#define MESSAGE_SLOT_EMPTY 1000
// A chat line holds at most this many bytes and its terminator.
#define CHAT_LINE_SIZE 76
#define MESSAGE_AGE_MS 3000

// Each selects one of the nine quick-message texts of the slot's player, in the settings' order.
enum BattleMessageId : short {
    BATTLE_MESSAGE_SUPPORT = 0,
    BATTLE_MESSAGE_START = 1,
    BATTLE_MESSAGE_DAMAGE25 = 2,  // armour below 75 %
    BATTLE_MESSAGE_DAMAGE50 = 3,
    BATTLE_MESSAGE_DAMAGE75 = 4,
    BATTLE_MESSAGE_BREAKDOWN = 5,
    BATTLE_MESSAGE_VANQUISH = 6,  // destroyed an enemy
    BATTLE_MESSAGE_MISS = 7,      // destroyed a robot of its own team
    BATTLE_MESSAGE_SPARE = 8,
    BATTLE_MESSAGE_COUNT = 9
};

// One slot's battle messages, rendered by the battle setup as "%12s : %s" of name and text.
struct HudBlock {
    uint8_t damageStage;  // the last id 1-5 posted for the slot, 0 after the battle setup
    uint8_t messageLengths[BATTLE_MESSAGE_COUNT];
    Texture messageTextures[BATTLE_MESSAGE_COUNT];
};

// Lifetime: battle (made by the battle setup, released with the battle's resources).
extern HudBlock g_HudBlocks[PLAYER_SLOT_COUNT];

// Lifetime: program; the battle setup empties the lines. Entry 0 is the oldest, 3 the newest.
extern uint16_t g_MessageSlots[MESSAGE_LOG_LINES];  // slot 0-5, MESSAGE_SLOT_CHAT or MESSAGE_SLOT_EMPTY
extern uint16_t g_MessageIds[MESSAGE_LOG_LINES];    // BattleMessageId; 0 for chat and empty lines
extern char g_MessageTexts[MESSAGE_LOG_LINES][CHAT_LINE_SIZE];
extern uint32_t g_MessageTime;  // timeGetTime of the last post or aging step

// Posts an event of the robot in slot, shown only for the local robot's team unless spectating; the
// damage stages 1-5 move the slot's stage on. A slot or id out of range (from a peer) posts nothing.
void PostBattleMessage(short slot, short id);
// Posts a chat line, already formatted with the sender's name, cut to 75 bytes on a character.
void PostChatMessage(const char* text);
// Every line empty; texts and time stamp stay (the battle setup).
void ClearBattleMessages();
// The HUD's aging step, every battle frame drawn or not: one line out per three seconds.
void AgeBattleMessages();
// The window with the lines, newest at the top; nothing while every line is empty.
void DrawBattleMessages();
