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

const short kLastRow[SETUP_COLUMN_COUNT] = {2, 8, 2, 8, 1};
const short kSetupArenaChoices = ARENA_CHOICE_RANDOM + 1;  // 0-16 and the random choice

bool Used(short slot) { return g_PlayerSlots[slot].state > SLOT_EMPTY; }

void MoveLeft() {
    short& c = g_MenuColumn;
    short& r = g_MenuRow;
    switch (c) {
        case 0: c = 4, r = r == 2 ? 1 : 0; break;
        case 1: c = 0, r = r / 3; break;
        case 2: c = 1, r = r * 3; break;
        case 3: c = 2, r = r / 3; break;
        default: c = 3, r = r == 1 ? 6 : 0; break;
    }
}

void MoveRight() {
    short& c = g_MenuColumn;
    short& r = g_MenuRow;
    switch (c) {
        case 0: c = 1, r = r * 3; break;
        case 1: c = 2, r = r / 3; break;
        case 2: c = 3, r = r * 3; break;
        case 3: c = 4, r = r > 5 ? 1 : 0; break;
        default: c = 0, r = r == 1 ? 2 : 0; break;
    }
}

short Wrap(short value, short count) { return (short)((value % count + count) % count); }

void ChangeControl(short slot) {
    PlayerSlot& s = g_PlayerSlots[slot];
    if (slot == 0)
        s.state = s.state == SLOT_EMPTY ? SLOT_HUMAN : SLOT_EMPTY;
    else if (s.state == SLOT_EMPTY)
        s.state = SLOT_COMPUTER;
    else if (s.state == SLOT_COMPUTER)
        s.state = SLOT_EMPTY;
    if (s.state == SLOT_EMPTY) s.leader = 0;
}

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
        short slot = (short)((c == SETUP_COLUMN_RED_FIELDS ? 0 : 3) + r / 3);
        PlayerSlot& s = g_PlayerSlots[slot];
        switch (r % 3) {
            case SETUP_FIELD_CONTROL:
                ChangeControl(slot);
                break;
            case SETUP_FIELD_TEAM:
                if (Used(slot)) s.team = (short)(s.team == 0 ? 1 : 0), s.leader = 0;
                break;
            default:
                if (Used(slot)) {
                    for (PlayerSlot& other : g_PlayerSlots)
                        if (other.team == s.team) other.leader = 0;
                    s.leader = 1;
                }
                break;
        }
    }
    SettleSetupSlots();
    PlayMenuSound(g_DecideSound);
}

// The setup's keys for one frame; true when the screen must be drawn again.
bool ReadSetupKeys() {
    const bool increase = MenuKeyPressed(DIK_RETURN) || MenuKeyPressed(DIK_NUMPADENTER) ||
                          MenuControlPressed(MENU_KEY_ATTACK1);
    if (MenuControlPressed(MENU_KEY_UP)) {
        if (--g_MenuRow < 0) g_MenuRow = kLastRow[g_MenuColumn];
        PlayMenuSound(g_SelectSound);
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        if (++g_MenuRow > kLastRow[g_MenuColumn]) g_MenuRow = 0;
        PlayMenuSound(g_SelectSound);
    } else if (MenuControlPressed(MENU_KEY_LEFT)) {
        MoveLeft();
        PlayMenuSound(g_SelectSound);
    } else if (MenuControlPressed(MENU_KEY_RIGHT)) {
        MoveRight();
        PlayMenuSound(g_SelectSound);
    } else if (increase) {
        ChangeCell(1);
    } else if (MenuControlPressed(MENU_KEY_ATTACK2)) {
        ChangeCell(-1);
    } else if (MenuKeyPressed(DIK_ESCAPE)) {
        PlayMenuSound(g_CancelSound);
        StopTrack();
        g_SceneInit = 1;
        g_App.scene = TitleScene;
        return false;
    } else if (MenuKeyPressed(DIK_F3)) {
        if (g_SetupTeamCount <= 1) return false;
        g_SceneInit = 1;
        g_App.scene = BattleSetupScene;
        PlayMenuSound(g_DecideSound);
        StopTrack();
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

void Frame(int x1, int y1, int x2, int y2) { DrawRect2D(x1, y1, x2, y2, 0xFFC8C8C8); }

void Panel(int x1, int y1, int x2, int y2) {
    FillRect2D(x1, y1, x2, y2, 0x80000000);
    Frame(x1, y1, x2, y2);
}

void DrawSlotPanel(short slot, int x, int y) {
    const PlayerSlot& s = g_PlayerSlots[slot];
    g_Device->SetTexture(0, nullptr);
    Panel(x, y, x + 237, y + 64);
    g_EmblemTextures[slot].Draw(x, y);
    g_Device->SetTexture(0, nullptr);
    Frame(x, y, x + 64, y + 64);
    if (Used(slot) && s.kind >= 0 && s.kind < PORTRAIT_COUNT) {
        Sprite& portrait = g_PortraitSprites[s.kind];
        portrait.scale = D3DXVECTOR2(1.0f, 1.0f);
        portrait.colour = 0xFFFFFFFF;
        portrait.rotation = 0;
        portrait.translation = D3DXVECTOR2((float)(x + 64), (float)y);
        portrait.Draw();
        g_Device->SetTexture(0, nullptr);
    } else if (slot == 0) {
        DrawText2D(x + 136, y + 36, g_OtherTexts[OTHER_WATCH_GAME]);
    }
    Frame(x + 64, y, x + 128, y + 64);
    DrawText2D(x + 136, y + 4, Used(slot) && s.state < 3 ? g_ControlNames[s.state] : "------------");
    if (Used(slot)) {
        FillRect2D(x + 136, y + 25, x + 150, y + 39, s.team == 0 ? 0xFFFF0080 : 0xFF8080FF);
        Frame(x + 136, y + 25, x + 150, y + 39);
        DrawText2D(x + 152, y + 24, g_OtherTexts[s.team == 0 ? OTHER_TEAM_RED : OTHER_TEAM_BLUE]);
    }
    if (s.leader) {
        // Leaders only count in the leader rule: elsewhere the mark is greyed.
        if (g_GameState.battleRule != 1) SetTextStyle(g_GameState.fontName, 16, 0xFF646464);
        DrawText2D(x + 136, y + 44, g_OtherTexts[OTHER_LEADER]);
        SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    }
}

void DrawSetupCursor() {
    const short c = g_MenuColumn, r = g_MenuRow;
    g_Device->SetTexture(0, nullptr);
    if (c == SETUP_COLUMN_RED_KINDS || c == SETUP_COLUMN_BLUE_KINDS) {
        int x = c == SETUP_COLUMN_RED_KINDS ? 22 : 266, y = 100 + 70 * r;
        FillRect2D(x + 64, y, x + 128, y + 64, 0x64FF00FF);
    } else if (c == SETUP_COLUMN_RED_FIELDS || c == SETUP_COLUMN_BLUE_FIELDS) {
        int x = c == SETUP_COLUMN_RED_FIELDS ? 151 : 395, y = 101 + 70 * (r / 3) + 20 * (r % 3);
        FillRect2D(x, y, x + 108, y + 23, 0x64FF00FF);
    } else if (r == 0) {
        FillRect2D(511, 101, 618, 124, 0x64FF00FF);
    } else {
        FillRect2D(511, 261, 618, 301, 0x64FF00FF);
    }
}

void DrawSetup() {
    if (!BeginMenuFrame()) return;
    SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    DrawMenuBackground();
    const char* title = g_GuideMessages[3];
    DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], (640 - 8 * (int)strlen(title)) / 2, 50);
    for (Sprite& s : g_ZvSprites) s.Draw();
    for (int i = 0; i < 5; ++i) g_BmTextures[i].Draw(32 * i, 5);
    DrawVersionBanner(449, 450);
    g_Device->SetTexture(0, nullptr);
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK],
                       g_FunctionKeyTexts[g_GameState.replayRecording ? FUNCTION_F2_REP_ON : FUNCTION_F2_REP_OFF],
                       g_SetupTeamCount > 1 ? g_FunctionKeyTexts[FUNCTION_F3_START] : "", "");
    for (short slot = 0; slot < PLAYER_SLOT_COUNT; ++slot)
        DrawSlotPanel(slot, slot < 3 ? 22 : 266, 100 + 70 * (slot % 3));
    g_Device->SetTexture(0, nullptr);
    Panel(510, 100, 618, 234);
    short arena = g_GameState.arenaIndex;
    if (arena >= 0 && arena < ARENA_NAME_COUNT) DrawText2D(515, 105, g_Arena.arenaNames[arena]);
    Frame(514, 126, 614, 226);
    Panel(510, 240, 618, 304);
    DrawText2D(515, 245, g_OtherTexts[OTHER_RULE]);
    short rule = g_GameState.battleRule;
    if (rule >= 0 && rule < BATTLE_RULE_COUNT) {
        DrawText2D(515, 264, g_RuleTexts[2 * rule]);
        DrawText2D(515, 282, g_RuleTexts[2 * rule + 1]);
    }
    DrawSetupCursor();
    EndMenuFrame();
}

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

void SettleSetupSlots() {
    short used[2] = {0, 0};
    for (const PlayerSlot& s : g_PlayerSlots)
        if (s.state > SLOT_EMPTY && (s.team == 0 || s.team == 1)) ++used[s.team];
    g_SetupTeamCount = (short)((used[0] > 0) + (used[1] > 0));
    for (short team = 0; team < 2; ++team) {
        short first = -1, leader = -1;
        for (short slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
            PlayerSlot& s = g_PlayerSlots[slot];
            if (!Used(slot) || s.team != team) continue;
            if (first < 0) first = slot;
            if (!s.leader) continue;
            if (leader < 0)
                leader = slot;
            else
                s.leader = 0;
        }
        if (leader < 0 && first >= 0) g_PlayerSlots[first].leader = 1;
    }
    for (short slot = 0; slot < PLAYER_SLOT_COUNT; ++slot)
        if (Used(slot)) CycleSlotKind(slot, 0);
}

void ResolveBattleChoices() {
    g_GameState.arenaChoice = g_GameState.arenaIndex;
    g_GameState.watchedSlot = Used(0) ? WATCH_OWN_ROBOT : WATCH_FREE_CAMERA;
    for (PlayerSlot& s : g_PlayerSlots) s.kindChoice = s.kind;
    // The test arena (16) is never drawn.
    if (g_GameState.arenaIndex == ARENA_CHOICE_RANDOM) g_GameState.arenaIndex = (short)(GameRand() % 16);
    for (PlayerSlot& s : g_PlayerSlots)
        if (s.kind == ROBOT_KIND_RANDOM) {
            // The random choice draws among the first ten kinds, as the rules' ranges do.
            short kind;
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
