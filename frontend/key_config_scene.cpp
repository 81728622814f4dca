/*
 * Edits a working copy of the key assignments, which reaches the game state and the settings only
 * on F3. KeyConfigScene fills the copy on its first call and then hands each frame to one of two
 * modes: Browse moves the cursor and handles the function keys, and Wait takes the next key or
 * controller item for the cursor's cell. g_KeyWaiting selects the mode. The screen is not redrawn
 * every frame, so whatever changes the picture must call DrawKeyConfig itself.
 */
#include "frontend/key_config_scene.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/texture.h"
#include "frontend/options_scene.h"
#include "frontend/single_menu.h"
#include "frontend/single_state.h"
#include "game/draw_utils.h"
#include "game/language.h"
#include "game/settings.h"
#include "game/sound_effects.h"

KeyConfigWorkingCopy g_KeyConfigWorkingCopy;
uint8_t g_KeyWaiting = 0;

const uint8_t kDefaultKeyboardKeys[CONTROL_COUNT] = {200, 208, 203, 205, 48, 47, 45, 46, 49, 44, 33, 32};
const uint8_t kDefaultJoystickKeys[CONTROL_COUNT] = {0, 1, 2, 3, 9, 8, 11, 6, 7, 10, 13, 12};

namespace {

// A code without a name (a hand-edited settings file) leaves its cell's name as it was.
void RebuildNames() {
    KeyConfigWorkingCopy& w = g_KeyConfigWorkingCopy;
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        // The lookups write the name straight into the cell and leave it alone when they find
        // none.
        KeyboardKeyName(w.keyboard[i], w.keyboardNames[i]);
        JoystickItemName(w.joystick[i], w.joystickNames[i]);
    }
}

void DrawKeyConfig() {
    if (!BeginMenuFrame()) return;
    DrawOptionsScreenHead(g_GuideMessages[8]);
    if (g_KeyWaiting)
        DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", "", "");
    else
        DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", g_FunctionKeyTexts[FUNCTION_F3_SAVE],
                           g_FunctionKeyTexts[FUNCTION_F4_DEFAULT]);
    DrawOptionsPanel(60, 85, 550, 400);
    DrawLine2D(60, 115, 550, 115, 0xFFC8C8C8, 0xFFC8C8C8);
    DrawLine2D(190, 85, 190, 400, 0xFFC8C8C8, 0xFFC8C8C8);
    DrawLine2D(370, 85, 370, 400, 0xFFC8C8C8, 0xFFC8C8C8);
    SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    char text[LANGUAGE_TEXT_SIZE + 1];
    const struct {
        int key, width, x;
    } headings[] = {{1, 14, 70}, {2, 20, 200}, {3, 20, 380}};
    for (const auto& h : headings) {
        // The texts are copied because the aligning calls work on the buffer they are given, and
        // the shared language tables must stay as they are.
        snprintf(text, sizeof text, "%s", g_KeyConfigTexts[h.key]);
        CenterInField(text, (short)h.width);
        DrawText2D(h.x, 90, text);
    }
    const KeyConfigWorkingCopy& w = g_KeyConfigWorkingCopy;
    for (int row = 0; row < CONTROL_COUNT; ++row) {
        snprintf(text, sizeof text, "%s", g_KeyNameTexts[row + 1]);
        RightJustify(text, 14);
        int y = 120 + 23 * row;
        DrawText2D(70, y, text);
        // A cell whose code has no name may be empty, and then no text is rendered for it.
        if (w.keyboardNames[row][0]) DrawText2D(200, y, w.keyboardNames[row]);
        if (w.joystickNames[row][0]) DrawText2D(380, y, w.joystickNames[row]);
    }
    g_Device->SetTexture(0, nullptr);
    int x = g_MenuColumn == 0 ? 200 : 380;
    // Rows are 23 pixels apart, and the bar starts 3 above the text: row 2 has its text at 166 and
    // its bar from 163 to 185.
    FillRect2D(x - 5, 117 + 23 * g_MenuRow, x + 165, 139 + 23 * g_MenuRow, 0x64FF00FF);
    EndMenuFrame();
}

void Leave() {
    g_SceneInit = 1;
    g_App.scene = OptionsScene;
}

void Browse() {
    // Only cursor moves reach the sound and the redraw at the end; the other branches return by
    // themselves, and a frame without input draws nothing.
    if (MenuControlPressed(MENU_KEY_UP)) {
        g_MenuRow = g_MenuRow > 0 ? (short)(g_MenuRow - 1) : (short)(CONTROL_COUNT - 1);
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        g_MenuRow = g_MenuRow < CONTROL_COUNT - 1 ? (short)(g_MenuRow + 1) : (short)0;
    } else if (MenuControlPressed(MENU_KEY_LEFT)) {
        // Left switches between the two columns, so it also wraps from the keyboard column to the
        // controller column.
        g_MenuColumn = g_MenuColumn == 1 ? 0 : 1;
    } else if (MenuControlPressed(MENU_KEY_RIGHT)) {
        g_MenuColumn = 1;  // no wrap to the right
    } else if (MenuKeyPressed(DIK_ESCAPE)) {
        PlayMenuSound(g_CancelSound);
        Leave();
        return;
    } else if (MenuKeyPressed(DIK_F3)) {
        memcpy(g_GameState.keyboardKeys, g_KeyConfigWorkingCopy.keyboard, CONTROL_COUNT);
        memcpy(g_GameState.joystickKeys, g_KeyConfigWorkingCopy.joystick, CONTROL_COUNT);
        SaveSettings();
        Leave();
        PlayMenuSound(g_DecideSound);
        return;
    } else if (MenuKeyPressed(DIK_F4)) {
        memcpy(g_KeyConfigWorkingCopy.keyboard, kDefaultKeyboardKeys, CONTROL_COUNT);
        memcpy(g_KeyConfigWorkingCopy.joystick, kDefaultJoystickKeys, CONTROL_COUNT);
        // The names are stored beside the codes, so they must be rebuilt whenever the codes are
        // replaced as a whole.
        RebuildNames();
        PlayMenuSound(g_DecideSound);
        DrawKeyConfig();
        return;
    } else if (AnyActionKeyPressed()) {
        // Wait first runs on the next call, so the press that opens the wait is not taken as the
        // assignment in the same frame.
        g_KeyWaiting = 1;
        PlayMenuSound(g_DecideSound);
        DrawKeyConfig();
        return;
    } else {
        return;
    }
    PlayMenuSound(g_SelectSound);
    DrawKeyConfig();
}

void Wait() {
    KeyConfigWorkingCopy& w = g_KeyConfigWorkingCopy;
    bool assigned = false;
    // Tested before the key search, so Escape ends the wait and the cell keeps its key.
    if (MenuKeyPressed(DIK_ESCAPE)) {
        g_KeyWaiting = 0;
        PlayMenuSound(g_CancelSound);
        DrawKeyConfig();
        return;
    }
    if (g_MenuColumn == 0) {
        int code = FirstPressedKey();
        // The name lookup is also the filter: a key without a name is ignored and the wait goes
        // on. The other rows are not compared, so two controls can hold the same key.
        if (code >= 0 && KeyboardKeyName(code, w.keyboardNames[g_MenuRow])) {
            w.keyboard[g_MenuRow] = (uint8_t)code;
            assigned = true;
        }
    } else {
        int item = FirstPressedJoystickItem();
        if (item >= 0 && JoystickItemName(item, w.joystickNames[g_MenuRow])) {
            w.joystick[g_MenuRow] = (uint8_t)item;
            assigned = true;
        }
    }
    if (assigned) g_KeyWaiting = 0;
    // While waiting, the screen is redrawn only for counts 0 to 14 of the 31 in a cycle, and at
    // once when a key is assigned, so the new name and the full key bar appear.
    if (assigned || g_GameState.frameCounter < 15) DrawKeyConfig();
}

}  // namespace

void KeyConfigScene() {
    // The screen's own blink clock.
    g_GameState.frameCounter = (short)(g_GameState.frameCounter >= 30 ? 0 : g_GameState.frameCounter + 1);
    if (g_SceneInit) {
        g_SceneInit = 0;
        g_KeyWaiting = 0;
        g_MenuColumn = 0;
        g_MenuRow = 0;
        MakeScreenTitle(g_GuideMessages[8], 16);
        // Empties the names too, since RebuildNames leaves a cell untouched when its code has no
        // name.
        memset(&g_KeyConfigWorkingCopy, 0, sizeof g_KeyConfigWorkingCopy);
        memcpy(g_KeyConfigWorkingCopy.keyboard, g_GameState.keyboardKeys, CONTROL_COUNT);
        memcpy(g_KeyConfigWorkingCopy.joystick, g_GameState.joystickKeys, CONTROL_COUNT);
        RebuildNames();
        DrawKeyConfig();
        return;
    }
    if (g_KeyWaiting)
        Wait();
    else
        Browse();
}
