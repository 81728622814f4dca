/*
 * Runs the single-play setup screen one frame at a time. A frame with g_SceneInit set restores the
 * choices and draws; later frames read the keys and draw again only when a key changed something.
 * A key either moves the cursor g_MenuColumn, g_MenuRow or changes the cell under it, and each
 * cell change ends in SettleSetupSlots, which refreshes g_SetupTeamCount. That count decides
 * whether F3 may start a battle. Leaving the screen means setting g_SceneInit and assigning
 * g_App.scene, so that the next scene sets itself up.
 */
#include "frontend/single_setup.h"

#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "engine/texture.h"
#include "frontend/loading_screen.h"
#include "frontend/single_menu.h"
#include "frontend/single_state.h"
#include "frontend/slot_grid.h"
#include "frontend/title_scene.h"
#include "game/arena.h"
#include "game/battle_setup.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "game/music_player.h"
#include "game/sound_effects.h"
#include "platform/os/game_rand.h"

namespace {

const short kSetupArenaChoices = ARENA_CHOICE_RANDOM + 1;  // 0-16 and the random choice

bool Used(short slot) { return g_PlayerSlots[slot].state > SLOT_EMPTY; }

// The count is added because % keeps the sign of a negative value: with count 5, -1 gives -1, then
// 4, and stays 4, while 5 gives 0.
short Wrap(short value, short count) { return (short)((value % count + count) % count); }

// Slot 0 switches between human and empty, the others between computer and empty. A state outside
// its pair is left alone in slots 1-5, while slot 0 becomes empty.
void ChangeControl(short slot) {
    PlayerSlot& s = g_PlayerSlots[slot];
    if (slot == 0)
        s.state = s.state == SLOT_EMPTY ? SLOT_HUMAN : SLOT_EMPTY;
    else if (s.state == SLOT_EMPTY)
        s.state = SLOT_COMPUTER;
    else if (s.state == SLOT_COMPUTER)
        s.state = SLOT_EMPTY;
    // DrawSlotPanel shows the leader mark without asking whether the slot is used, so an emptied
    // slot must give it up here.
    if (s.state == SLOT_EMPTY) s.leader = 0;
}

// Applies step (+1 or -1) to the cell under the cursor. Only arena, rule and kind have a
// direction; control and team just toggle, and the leader field sets the mark whichever way is
// pressed.
void ChangeCell(short step) {
    const short c = g_MenuColumn, r = g_MenuRow;
    if (c == SETUP_COLUMN_MATCH) {
        if (r == 0)
            g_GameState.arenaIndex = Wrap((short)(g_GameState.arenaIndex + step), kSetupArenaChoices);
        else
            g_GameState.battleRule = Wrap((short)(g_GameState.battleRule + step), BATTLE_RULE_COUNT);
    } else if (c == SETUP_COLUMN_RED_KINDS || c == SETUP_COLUMN_BLUE_KINDS) {
        short slot = (short)((c == SETUP_COLUMN_RED_KINDS ? 0 : 3) + r);
        if (Used(slot)) CycleSlotKind(slot, step);
    } else {
        // Three rows belong to each slot: row 7 in the blue fields is slot 3 + 7 / 3 = 5, and 7 %
        // 3 = 1 is its team field.
        short slot = (short)((c == SETUP_COLUMN_RED_FIELDS ? 0 : 3) + r / 3);
        PlayerSlot& s = g_PlayerSlots[slot];
        switch (r % 3) {
            case SETUP_FIELD_CONTROL:
                ChangeControl(slot);
                break;
            case SETUP_FIELD_TEAM:
                // The mark does not travel with the player: an earlier slot arriving with one
                // would take the lead from the new team's own leader when the slots are settled.
                if (Used(slot)) s.team = (short)(s.team == 0 ? 1 : 0), s.leader = 0;
                break;
            default:
                if (Used(slot)) {
                    // The whole team is cleared first because settling keeps the first mark it
                    // meets: with slot 0 still marked, a new mark on slot 2 would be removed
                    // again.
                    for (PlayerSlot& other : g_PlayerSlots)
                        if (other.team == s.team) other.leader = 0;
                    s.leader = 1;
                }
                break;
        }
    }
    // Needed after a rule change too, since the kinds must be valid for the new rule.
    SettleSetupSlots();
    PlayMenuSound(g_DecideSound);
}

// The setup's keys for one frame; true when the screen must be drawn again.
bool ReadSetupKeys() {
    const bool increase = MenuKeyPressed(DIK_RETURN) || MenuKeyPressed(DIK_NUMPADENTER) ||
                          MenuControlPressed(MENU_KEY_ATTACK1);
    // Same order as GridMove, because the index is cast to it below.
    const short moves[4] = {MENU_KEY_UP, MENU_KEY_DOWN, MENU_KEY_LEFT, MENU_KEY_RIGHT};
    // The first pressed direction wins and ends the reading, so a decision key pressed in the same
    // frame as a move has no effect.
    for (short m = 0; m < 4; ++m) {
        if (!MenuControlPressed(moves[m])) continue;
        MoveGridCursor(g_MenuColumn, g_MenuRow, (GridMove)m);
        PlayMenuSound(g_SelectSound);
        return true;
    }
    if (increase) {
        ChangeCell(1);
    } else if (MenuControlPressed(MENU_KEY_ATTACK2)) {
        ChangeCell(-1);
    } else if (MenuKeyPressed(DIK_ESCAPE)) {
        PlayMenuSound(g_CancelSound);
        StopTrack();
        g_SceneInit = 1;
        g_App.scene = TitleScene;
        // No redraw: the screen already belongs to the next scene.
        return false;
    } else if (MenuKeyPressed(DIK_F3)) {
        if (g_SetupTeamCount <= 1) return false;
        g_SceneInit = 1;
        g_App.scene = BattleSetupScene;
        PlayMenuSound(g_DecideSound);
        StopTrack();
        // The scene was only assigned above, so the random arena and kinds are settled before
        // BattleSetupScene runs.
        ResolveBattleChoices();
        DrawLoadingScreen();
        return false;
    } else if (MenuKeyPressed(DIK_F2)) {
        g_GameState.replayRecording = !g_GameState.replayRecording;
        PlayMenuSound(g_DecideSound);
    } else {
        return false;
    }
    return true;
}

void DrawSetup() {
    if (!BeginMenuFrame()) return;
    SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    DrawMenuBackground();
    const char* title = g_GuideMessages[3];
    // Centred by counting 8 pixels for each byte of the title: 20 bytes take 160 pixels and start
    // at x 240.
    DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], (640 - 8 * (int)strlen(title)) / 2, 50);
    for (Sprite& s : g_ZvSprites) s.Draw();
    for (int i = 0; i < 5; ++i) g_BmTextures[i].Draw(32 * i, 5);
    DrawVersionBanner(449, 450);
    g_Device->SetTexture(0, nullptr);
    // The F3 label stays blank under the same condition that makes ReadSetupKeys ignore the key.
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK],
                       g_FunctionKeyTexts[g_GameState.replayRecording ? FUNCTION_F2_REP_ON : FUNCTION_F2_REP_OFF],
                       g_SetupTeamCount > 1 ? g_FunctionKeyTexts[FUNCTION_F3_START] : "", "");
    for (short slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        const PlayerSlot& p = g_PlayerSlots[slot];
        // The test against 3 bounds the index into g_ControlNames; other states show dashes like
        // an empty slot.
        const char* name = Used(slot) && p.state < 3 ? g_ControlNames[p.state] : "------------";
        DrawSlotPanel(slot, SLOT_GRID_SETUP_TOP, name, slot == 0 ? g_OtherTexts[OTHER_WATCH_GAME] : nullptr);
    }
    DrawMatchSettings(SLOT_GRID_SETUP_TOP);
    DrawGridCursor(SLOT_GRID_SETUP_TOP, g_MenuColumn, g_MenuRow, 0x64FF00FF);
    EndMenuFrame();
}

// Puts the kept choices back over the arena and kinds drawn for the last battle, so a random
// choice is random again. The team count is not worked out here: it must already match the slots.
void InitSetup() {
    g_SceneInit = 0;
    g_GameState.arenaIndex = g_GameState.arenaChoice;
    g_GameState.inBattle = 0;
    g_MenuColumn = 0;
    g_MenuRow = 0;
    g_GameState.replayRecording = 0;
    for (PlayerSlot& s : g_PlayerSlots) s.kind = s.kindChoice;
    MakeScreenTitle(g_GuideMessages[3], 16);
    PlayMenuTrack();
}

}  // namespace

void SettleSetupSlots() { g_SetupTeamCount = SettleSlotTeams(); }

void ResolveBattleChoices() {
    g_GameState.watchedSlot = Used(0) ? WATCH_OWN_ROBOT : WATCH_FREE_CAMERA;
    ResolveRandomChoices();
}

void ResolveRandomChoices() {
    // Both choices are kept before anything is drawn; afterwards the random marks would be
    // overwritten and lost.
    g_GameState.arenaChoice = g_GameState.arenaIndex;
    for (PlayerSlot& s : g_PlayerSlots) s.kindChoice = s.kind;
    // The test arena (16) is never drawn.
    if (g_GameState.arenaIndex == ARENA_CHOICE_RANDOM) g_GameState.arenaIndex = (short)(GameRand() % 16);
    for (PlayerSlot& s : g_PlayerSlots)
        if (s.kind == ROBOT_KIND_RANDOM) {
            // The random choice draws among the first ten kinds, as the rules' ranges do.
            short kind;
            // Results 10-12 are thrown away and drawn again: 24 % 13 = 11 is refused, 30 % 13 = 4
            // is taken. The number of GameRand calls therefore varies.
            do kind = (short)(GameRand() % ROBOT_KIND_RANDOM);  // one of the 13 kinds
            while (kind >= 10);
            s.kind = kind;
        }
}

void SingleSetupScene() {
    if (g_SceneInit) {
        InitSetup();
        DrawSetup();
        return;
    }
    if (ReadSetupKeys()) DrawSetup();
}
