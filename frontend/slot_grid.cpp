/*
 * Keeps the player slots consistent and moves over and draws the grid that shows them.
 * SettleSlotTeams repairs g_PlayerSlots after a change, and the panel functions then read the
 * slots without altering them. MoveGridCursor works only on the column and row handed to it, and
 * DrawGridCursor turns the same pair into a box, so both must agree on the row numbering.
 * Positions are offsets from the caller's top, which lets one layout stand at different heights.
 */
#include "frontend/slot_grid.h"

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/texture.h"
#include "game/arena.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"

namespace {

const D3DCOLOR kText = 0xFFC0C0C0;
const D3DCOLOR kLine = 0xFFC8C8C8;

void Frame(int x1, int y1, int x2, int y2) { DrawRect2D(x1, y1, x2, y2, kLine); }

void Panel(int x1, int y1, int x2, int y2) {
    FillRect2D(x1, y1, x2, y2, 0x80000000);
    Frame(x1, y1, x2, y2);
}

bool Used(short slot) { return g_PlayerSlots[slot].state > SLOT_EMPTY; }

}  // namespace

short SettleSlotTeams() {
    short used[2] = {0, 0};
    for (const PlayerSlot& s : g_PlayerSlots)
        if (s.state > SLOT_EMPTY && (s.team == 0 || s.team == 1)) ++used[s.team];
    // In each team the first marked used slot keeps the lead and later marks are cleared: with
    // slots 1 and 2 both marked, only 1 stays. Unused slots are passed over, marks and all.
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
        // With no mark found, the first used slot leads. A team without used slots has first at -1
        // and gets no leader.
        if (leader < 0 && first >= 0) g_PlayerSlots[first].leader = 1;
    }
    // Step 0 asks for no move, only for a kind that the current rule allows.
    for (short slot = 0; slot < PLAYER_SLOT_COUNT; ++slot)
        if (Used(slot)) CycleSlotKind(slot, 0);
    return (short)((used[0] > 0) + (used[1] > 0));
}

void MoveGridCursor(short& c, short& r, GridMove move) {
    // Last row by column: three kinds, nine fields (three for each slot), and arena and rule.
    static const short kLastRow[5] = {2, 8, 2, 8, 1};
    // The column indexes kLastRow, so a bad one is replaced before use.
    if (c < 0 || c > 4) c = 0;
    switch (move) {
    case GRID_UP: r = r > 0 ? (short)(r - 1) : kLastRow[c]; break;
    case GRID_DOWN: r = r < kLastRow[c] ? (short)(r + 1) : 0; break;
    case GRID_LEFT:
        // Between a kind and its fields the row is multiplied or divided by 3. Going left from
        // field row 7 gives kind row 2; going right again gives row 6, the slot's first field.
        switch (c) {
        case 0: c = 4, r = r == 2 ? 1 : 0; break;
        case 1: c = 0, r = (short)(r / 3); break;
        case 2: c = 1, r = (short)(r * 3); break;
        case 3: c = 2, r = (short)(r / 3); break;
        // The rule box leads to row 6, the lowest slot's first field, and the arena box to the top
        // slot.
        default: c = 3, r = r == 1 ? 6 : 0; break;
        }
        break;
    case GRID_RIGHT:
        switch (c) {
        case 0: c = 1, r = (short)(r * 3); break;
        case 1: c = 2, r = (short)(r / 3); break;
        case 2: c = 3, r = (short)(r * 3); break;
        // Rows 6-8, the lowest slot, lead to the rule box; the rows above lead to the arena.
        case 3: c = 4, r = r > 5 ? 1 : 0; break;
        default: c = 0, r = r == 1 ? 2 : 0; break;
        }
        break;
    }
    // Catches a row that came in out of range: column 0, row 5 moved right would give 15, past the
    // last row 8.
    if (r < 0 || r > kLastRow[c]) r = 0;
}

int SlotPanelX(short slot) { return slot < 3 ? 22 : 266; }

// Slots 3-5 reuse the heights of 0-2: slot 4 with top 100 stands at 170.
int SlotPanelY(int top, short slot) { return top + 70 * (slot % 3); }

void DrawSlotPanel(short slot, int top, const char* name, const char* watching) {
    const PlayerSlot& s = g_PlayerSlots[slot];
    const int x = SlotPanelX(slot), y = SlotPanelY(top, slot);
    g_Device->SetTexture(0, nullptr);
    Panel(x, y, x + 237, y + 64);
    g_EmblemTextures[slot].Draw(x, y);
    g_Device->SetTexture(0, nullptr);
    Frame(x, y, x + 64, y + 64);
    if (Used(slot) && s.kind >= 0 && s.kind < PORTRAIT_COUNT) {
        Sprite& portrait = g_PortraitSprites[s.kind];
        // The sprite belongs to the kind, not the slot: two slots of one kind share it, so its
        // placement is set before each draw.
        portrait.scale = D3DXVECTOR2(1.0f, 1.0f);
        portrait.colour = 0xFFFFFFFF;
        portrait.rotation = 0;
        portrait.translation = D3DXVECTOR2((float)(x + 64), (float)y);
        portrait.Draw();
        g_Device->SetTexture(0, nullptr);
    } else if (watching) {
        DrawText2D(x + 136, y + 36, watching);
    }
    Frame(x + 64, y, x + 128, y + 64);
    DrawText2D(x + 136, y + 4, name);
    if (Used(slot)) {
        FillRect2D(x + 136, y + 25, x + 150, y + 39, s.team == 0 ? 0xFFFF0080 : 0xFF8080FF);
        Frame(x + 136, y + 25, x + 150, y + 39);
        DrawText2D(x + 152, y + 24, g_OtherTexts[s.team == 0 ? OTHER_TEAM_RED : OTHER_TEAM_BLUE]);
    }
    if (s.leader) {
        // Leaders only count in the leader rule: elsewhere the mark is greyed.
        if (g_GameState.battleRule != 1) SetTextStyle(g_GameState.fontName, 16, 0xFF646464);
        DrawText2D(x + 136, y + 44, g_OtherTexts[OTHER_LEADER]);
        // Puts the caller's light grey back, which the next panel's text relies on.
        SetTextStyle(g_GameState.fontName, 16, kText);
    }
}

void DrawMatchSettings(int top) {
    g_Device->SetTexture(0, nullptr);
    Panel(510, top, 618, top + 134);
    const short arena = g_GameState.arenaIndex;
    if (arena >= 0 && arena < ARENA_NAME_COUNT) DrawText2D(515, top + 5, g_Arena.arenaNames[arena]);
    Frame(514, top + 26, 614, top + 126);
    Panel(510, top + 140, 618, top + 204);
    DrawText2D(515, top + 145, g_OtherTexts[OTHER_RULE]);
    const short rule = g_GameState.battleRule;
    if (rule >= 0 && rule < BATTLE_RULE_COUNT) {
        // Each rule has two neighbouring lines: rule 1 uses texts 2 and 3.
        DrawText2D(515, top + 164, g_RuleTexts[2 * rule]);
        DrawText2D(515, top + 182, g_RuleTexts[2 * rule + 1]);
    }
}

void DrawGridCursor(int top, short column, short row, D3DCOLOR colour) {
    g_Device->SetTexture(0, nullptr);
    if (column == 0 || column == 2) {
        const int x = column == 0 ? 22 : 266, y = top + 70 * row;
        FillRect2D(x + 64, y, x + 128, y + 64, colour);
    } else if (column == 1 || column == 3) {
        // Slots are 70 pixels apart and fields 20: row 7 lies at top + 1 + 140 + 20 = top + 161.
        // These numbers repeat the panel layout and must change with it.
        const int x = column == 1 ? 151 : 395, y = top + 1 + 70 * (row / 3) + 20 * (row % 3);
        FillRect2D(x, y, x + 108, y + 23, colour);
    } else if (row == 0) {
        FillRect2D(511, top + 1, 618, top + 24, colour);
    } else {
        FillRect2D(511, top + 161, 618, top + 201, colour);
    }
}
