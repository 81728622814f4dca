/*
 * Runs the options menu as a scene that is called again and again and handles one key per call.
 * The first call after g_SceneInit is set loads the working copy and draws; later calls redraw
 * only when a key has changed something. Edits stay in g_OptionWorkingCopy until F3 moves them to
 * g_GameState, so leaving with Escape drops them. Leave hands control to another scene, and
 * g_OptionsReturning tells the next start whether the copy is still wanted.
 */
#include "frontend/options_scene.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/texture.h"
#include "frontend/colour_scene.h"
#include "frontend/key_config_scene.h"
#include "frontend/quick_message_scene.h"
#include "frontend/single_menu.h"
#include "frontend/single_state.h"
#include "frontend/title_scene.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "game/settings.h"
#include "game/sound_effects.h"

OptionSettings g_OptionWorkingCopy;
uint8_t g_OptionsReturning = 0;

namespace {

// In field order: game level 2, effect level 1, and each switch on except yawReverse.
constexpr OptionSettings kOptionDefaults = {2, 1, 1, 1, 1, 1, 0};

OptionSettings FromGameState() {
    const GameState& g = g_GameState;
    return {g.gameLevel, g.radarOn, g.soundOn, g.musicOn, g.effectLevel, g.keyReverse, g.yawReverse};
}

void ToGameState(const OptionSettings& o) {
    GameState& g = g_GameState;
    g.gameLevel = o.gameLevel;
    g.radarOn = o.radarOn;
    g.soundOn = o.soundOn;
    g.musicOn = o.musicOn;
    g.effectLevel = o.effectLevel;
    g.keyReverse = o.keyReverse;
    g.yawReverse = o.yawReverse;
}

// Texts 6 and 7 serve all five on/off rows.
const char* OnOff(uint8_t on) { return g_OptionSetupTexts[on ? 6 : 7]; }

// The value column's text of a row.
const char* RowValue(short row) {
    const OptionSettings& o = g_OptionWorkingCopy;
    switch (row) {
    case 0: return g_OptionSetupTexts[o.gameLevel == 1 ? 2 : o.gameLevel == 2 ? 3 : 4];
    case 1: return OnOff(o.radarOn);
    case 2: return OnOff(o.soundOn);
    case 3: return OnOff(o.musicOn);
    case 4: return g_OptionSetupTexts[o.effectLevel == 0 ? 11 : o.effectLevel == 1 ? 12 : 13];
    case 5: return OnOff(o.keyReverse);
    case 6: return OnOff(o.yawReverse);
    // The last three rows hold no value but open a sub-screen, so they share text 16.
    default: return g_OptionSetupTexts[16];
    }
}

// Indexes into g_OptionSetupTexts by row. The numbers left out, such as 2 to 4, 6 and 7, are value
// texts that RowValue picks, and row 6 takes text 19, so the order here must follow the cases of
// RowValue and StepRow.
const short kRowLabels[OPTION_ROW_COUNT] = {1, 5, 8, 9, 10, 14, 19, 15, 17, 18};

void DrawOptions() {
    if (!BeginMenuFrame()) return;
    DrawOptionsScreenHead(g_GuideMessages[4]);
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", g_FunctionKeyTexts[FUNCTION_F3_SAVE],
                       g_FunctionKeyTexts[FUNCTION_F4_DEFAULT]);
    DrawOptionsPanel(140, 90, 500, 400);
    DrawLine2D(320, 90, 320, 400, 0xFFC8C8C8, 0xFFC8C8C8);
    SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    for (short row = 0; row < OPTION_ROW_COUNT; ++row) {
        char text[LANGUAGE_TEXT_SIZE + 1];
        snprintf(text, sizeof text, "%s", g_OptionSetupTexts[kRowLabels[row]]);
        RightJustify(text, 21);
        DrawText2D(150, 100 + 30 * row, text);
        snprintf(text, sizeof text, "%s", RowValue(row));
        CenterInField(text, 21);
        DrawText2D(330, 100 + 30 * row, text);
    }
    g_Device->SetTexture(0, nullptr);
    // The bar reaches from 3 pixels above the row's text to 19 below its top: row 2 has its text
    // at 160 and its bar from 157 to 179.
    FillRect2D(325, 97 + 30 * g_MenuRow, 495, 119 + 30 * g_MenuRow, 0x64FF00FF);
    EndMenuFrame();
}

// LEFT and RIGHT on a setting row: the level and the effects wrap, the rest toggle.
void StepRow(short row, int step) {
    OptionSettings& o = g_OptionWorkingCopy;
    switch (row) {
    // The level counts from 1, so it is shifted to 0-2 for the wrap and back. Adding 3 keeps the
    // left side of % from going negative: level 1 with step -1 gives (0 - 1 + 3) % 3 + 1 = 3.
    case 0: o.gameLevel = (short)((o.gameLevel - 1 + step + 3) % 3 + 1); break;
    case 1: o.radarOn = !o.radarOn; break;
    case 2: o.soundOn = !o.soundOn; break;
    case 3: o.musicOn = !o.musicOn; break;
    case 4: o.effectLevel = (short)((o.effectLevel + step + 3) % 3); break;
    case 5: o.keyReverse = !o.keyReverse; break;
    case 6: o.yawReverse = !o.yawReverse; break;
    default: break;
    }
}

void Leave(SceneFn next) {
    // Without this the next scene would skip its set-up and go straight to reading keys.
    g_SceneInit = 1;
    g_App.scene = next;
}

}  // namespace

void DrawOptionsScreenHead(const char* title) { DrawMenuScreenHead(title, g_OpTextures, 3); }

void DrawOptionsPanel(int x1, int y1, int x2, int y2) {
    g_Device->SetTexture(0, nullptr);
    FillRect2D(x1, y1, x2, y2, 0x80000000);
    DrawRect2D(x1, y1, x2, y2, 0xFFC8C8C8);
}

void OptionsScene() {
    if (g_SceneInit) {
        g_SceneInit = 0;
        g_MenuRow = 0;
        SetDefaultKindColours();
        MakeScreenTitle(g_GuideMessages[4], 16);
        // Coming back from a sub-screen keeps the unsaved edits. The flag is cleared right after,
        // so a later entry from the title loads the settings afresh.
        if (!g_OptionsReturning) g_OptionWorkingCopy = FromGameState();
        g_OptionsReturning = 0;
        DrawOptions();
        return;
    }
    if (MenuControlPressed(MENU_KEY_UP)) {
        g_MenuRow = g_MenuRow > 0 ? (short)(g_MenuRow - 1) : (short)(OPTION_ROW_COUNT - 1);
        PlayMenuSound(g_SelectSound);
        DrawOptions();
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        g_MenuRow = g_MenuRow < OPTION_ROW_COUNT - 1 ? (short)(g_MenuRow + 1) : (short)0;
        PlayMenuSound(g_SelectSound);
        DrawOptions();
    } else if (MenuControlPressed(MENU_KEY_LEFT) || MenuControlPressed(MENU_KEY_RIGHT)) {
        PlayMenuSound(g_SelectSound);
        if (g_MenuRow < OPTION_ROW_COLOURS) {
            // With both keys down, RIGHT wins.
            StepRow(g_MenuRow, MenuControlPressed(MENU_KEY_RIGHT) ? 1 : -1);
            DrawOptions();
        }
    } else if (AnyActionKeyPressed()) {
        PlayMenuSound(g_DecideSound);
        SceneFn next = g_MenuRow == OPTION_ROW_COLOURS    ? KindColourScene
                       : g_MenuRow == OPTION_ROW_MESSAGES ? QuickMessageScene
                       : g_MenuRow == OPTION_ROW_KEYS     ? KeyConfigScene
                                                          : nullptr;
        // On a setting row next is null: the sound plays and the menu stays.
        if (next) {
            g_OptionsReturning = 1;
            Leave(next);
        }
    } else if (MenuKeyPressed(DIK_ESCAPE)) {
        PlayMenuSound(g_CancelSound);
        Leave(TitleScene);
    } else if (MenuKeyPressed(DIK_F3)) {
        // SaveSettings takes no argument, so the edits have to be in g_GameState before it runs.
        ToGameState(g_OptionWorkingCopy);
        SaveSettings();
        Leave(TitleScene);
        PlayMenuSound(g_DecideSound);
    } else if (MenuKeyPressed(DIK_F4)) {
        // Only the working copy changes; F3 is still needed to keep the defaults.
        g_OptionWorkingCopy = kOptionDefaults;
        PlayMenuSound(g_DecideSound);
        DrawOptions();
    }
}
