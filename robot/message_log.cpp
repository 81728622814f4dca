/*
 * Keeps the battle log as parallel arrays of slot, id and text, where a line's slot value tells
 * whether it is a robot event, a chat line or empty. Posting and aging work alike: they shift the
 * entries down by one and write the last one, so the arrays always stay full. Both also restart
 * the shared time stamp that decides when the next line leaves. Drawing only reads the arrays and
 * takes event lines from ready-made textures, chat lines from the stored text.
 */
#include "robot/message_log.h"

#include <cstring>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/view.h"
#include "game/sound_effects.h"
#include "platform/os/charset.h"
#include "platform/os/clock.h"
#include "robot/robot.h"

uint16_t g_MessageSlots[MESSAGE_LOG_LINES];
uint16_t g_MessageIds[MESSAGE_LOG_LINES];
char g_MessageTexts[MESSAGE_LOG_LINES][CHAT_LINE_SIZE];
uint32_t g_MessageTime;

namespace {

const int kLineY[MESSAGE_LOG_LINES] = {389, 373, 357, 341};  // by entry: the newest at the top

bool IsEventSlot(int slot) { return slot >= 0 && slot < PLAYER_SLOT_COUNT; }

// Drops the oldest line and makes room for a new newest one.
void ShiftLines() {
    // Runs upwards so that each entry is copied before it is overwritten.
    for (int i = 0; i + 1 < MESSAGE_LOG_LINES; ++i) {
        g_MessageSlots[i] = g_MessageSlots[i + 1];
        g_MessageIds[i] = g_MessageIds[i + 1];
        memcpy(g_MessageTexts[i], g_MessageTexts[i + 1], CHAT_LINE_SIZE);
    }
}

void SetNewest(uint16_t slot, uint16_t id, const char* text) {
    const int n = MESSAGE_LOG_LINES - 1;
    g_MessageSlots[n] = slot;
    g_MessageIds[n] = id;
    // Cuts on a whole code page 932 character, so no double-byte character is split; the zero fill
    // then terminates the text.
    size_t length = Cp932CutLength(text, CHAT_LINE_SIZE - 1);
    memcpy(g_MessageTexts[n], text, length);
    memset(g_MessageTexts[n] + length, 0, CHAT_LINE_SIZE - length);
}

void Posted() {
    g_MessageTime = timeGetTime();
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    // Played at the eye point, so the call does not depend on where the robot is.
    PlaySoundAt(g_CallSound, eye.x, eye.y, eye.z, 0);
}

}  // namespace

void PostBattleMessage(short slot, short id) {
    if (!IsEventSlot(slot) || id < 0 || id >= BATTLE_MESSAGE_COUNT) return;
    const short local = g_GameState.localSlot;
    const bool spectating = g_GameState.watchedSlot != WATCH_OWN_ROBOT;
    // Comes before the stage update, so a hidden enemy event leaves that slot's damageStage alone.
    if (!spectating && IsEventSlot(local) && g_Robots[slot].team != g_Robots[local].team) return;
    ShiftLines();
    SetNewest((uint16_t)slot, (uint16_t)id, "");
    if (id >= BATTLE_MESSAGE_START && id <= BATTLE_MESSAGE_BREAKDOWN) g_HudBlocks[slot].damageStage = (uint8_t)id;
    Posted();
}

void PostChatMessage(const char* text) {
    ShiftLines();
    SetNewest(MESSAGE_SLOT_CHAT, 0, text ? text : "");
    Posted();
}

void ClearBattleMessages() {
    for (int i = 0; i < MESSAGE_LOG_LINES; ++i) {
        g_MessageSlots[i] = MESSAGE_SLOT_EMPTY;
        g_MessageIds[i] = 0;
    }
}

void AgeBattleMessages() {
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
    if (now - g_MessageTime <= MESSAGE_AGE_MS) return;
    // A lone newest line needs four of these steps to leave the log.
    ShiftLines();
    SetNewest(MESSAGE_SLOT_EMPTY, 0, "");
    g_MessageTime = now;
}

void DrawBattleMessages() {
    bool any = false;
    for (uint16_t slot : g_MessageSlots) any = any || slot != MESSAGE_SLOT_EMPTY;
    if (!any) return;
    g_Device->SetTexture(0, nullptr);
    FillRect2D(20, 336, 620, 408, 0x50010101);
    DrawRect2D(20, 336, 620, 408, 0xFF808080);
    for (int i = MESSAGE_LOG_LINES - 1; i >= 0; --i) {
        const int slot = g_MessageSlots[i];
        if (slot == MESSAGE_SLOT_CHAT) {
            SetTextStyle(g_GameState.fontName, 16, 0xFF00FF00);
            DrawText2D(30, kLineY[i], g_MessageTexts[i]);
            // Puts the text style back to grey after the green chat line.
            SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
        } else if (IsEventSlot(slot) && g_MessageIds[i] < BATTLE_MESSAGE_COUNT) {
            g_HudBlocks[slot].messageTextures[g_MessageIds[i]].Draw(30, kLineY[i]);
        }
    }
    g_Device->SetTexture(0, nullptr);
}
