/*
 * Edits the quick messages in a working copy, which F3 writes to g_GameState and saves, and which
 * Escape abandons. QuickMessageScene is in one of two states: choosing a row with the menu keys,
 * or, while g_QuickMessageEditing is set, waiting for the text box to report a result. Both ways
 * out go back to OptionsScene, whose own unsaved edits survive because it set g_OptionsReturning
 * before coming here.
 */
#include "frontend/quick_message_scene.h"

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
#include "frontend/text_input_box.h"
#include "game/draw_utils.h"
#include "game/language.h"
#include "game/settings.h"
#include "game/sound_effects.h"

char g_QuickMessageWorkingCopy[QUICK_MESSAGE_COUNT][QUICK_MESSAGE_SIZE];
uint8_t g_QuickMessageEditing = 0;

namespace {

// One byte of each message is kept for the terminator.
constexpr int kMessageBytes = QUICK_MESSAGE_SIZE - 1;

// The target must have room for QUICK_MESSAGE_SIZE bytes and must not overlap the source. The cut
// is made by the CP932 rules, where a character can take two bytes, and the terminator goes right
// after it.
void CopyMessage(char* to, const char* from) {
    int n = Cp932CutPoint(from, kMessageBytes);
    memcpy(to, from, (size_t)n);
    to[n] = 0;
}

void DrawQuickMessages() {
    if (!BeginMenuFrame()) return;
    DrawOptionsScreenHead(g_GuideMessages[7]);
    if (!g_QuickMessageEditing)
        DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", g_FunctionKeyTexts[FUNCTION_F3_SAVE],
                           g_FunctionKeyTexts[FUNCTION_F4_DEFAULT]);
    DrawOptionsPanel(20, 102, 623, 372);
    DrawLine2D(144, 102, 144, 372, 0xFFC8C8C8, 0xFFC8C8C8);
    // The lines lie at 132, 162 and so on to 342, parting the panel from 102 to 372 into nine rows
    // of 30 pixels. Another number of messages needs another panel height.
    for (int i = 0; i < 8; ++i) DrawLine2D(20, 132 + 30 * i, 623, 132 + 30 * i, 0xFFC8C8C8, 0xFFC8C8C8);
    SetTextStyle(g_GameState.fontName, 16, 0xFFC0C0C0);
    for (short row = 0; row < QUICK_MESSAGE_COUNT; ++row) {
        char label[LANGUAGE_TEXT_SIZE + 1];
        // Message 0 has its label in text 1, hence the + 1.
        snprintf(label, sizeof label, "%s", g_BattleMessageTexts[row + 1]);
        RightJustify(label, 14);
        DrawText2D(30, 110 + 30 * row, label);
        bool edited = g_QuickMessageEditing && row == g_MenuRow;
        if (!edited && g_QuickMessageWorkingCopy[row][0]) DrawText2D(152, 110 + 30 * row, g_QuickMessageWorkingCopy[row]);
    }
    g_Device->SetTexture(0, nullptr);
    if (!g_QuickMessageEditing) FillRect2D(145, 103 + 30 * g_MenuRow, 623, 132 + 30 * g_MenuRow, 0x64FF00FF);
    EndMenuFrame();
}

void Leave() {
    g_SceneInit = 1;
    g_App.scene = OptionsScene;
}

}  // namespace

void QuickMessageScene() {
    if (g_SceneInit) {
        g_SceneInit = 0;
        g_MenuRow = 0;
        g_QuickMessageEditing = 0;
        MakeScreenTitle(g_GuideMessages[7], 16);
        for (int i = 0; i < QUICK_MESSAGE_COUNT; ++i) CopyMessage(g_QuickMessageWorkingCopy[i], g_GameState.quickMessages[i]);
        DrawQuickMessages();
        TextInputBox::Refresh();
        return;
    }
    if (g_QuickMessageEditing) {
        // A result of 0 means the box is still in use. This branch comes before the menu keys, so
        // Escape or F3 pressed during editing does not leave the screen.
        if (short result = TextInputBox::GetResult()) {
            g_QuickMessageEditing = 0;
            if (result == TEXT_BOX_ENTERED) {
                // The text is taken before Close, and g_MenuRow still names the row the box was
                // opened for, as it cannot move during editing.
                CopyMessage(g_QuickMessageWorkingCopy[g_MenuRow], TextInputBox::TakeText());
                PlayMenuSound(g_DecideSound);
            } else {
                PlayMenuSound(g_CancelSound);
            }
            TextInputBox::Close();
            // A throw-away box, opened and closed at once, leaves the input method as a new box finds it.
            TextInputBox::Open("", 5, 0, 10, 0, false, false);
            TextInputBox::Close();
            DrawQuickMessages();
        }
    } else if (MenuControlPressed(MENU_KEY_UP)) {
        g_MenuRow = g_MenuRow > 0 ? (short)(g_MenuRow - 1) : (short)(QUICK_MESSAGE_COUNT - 1);
        PlayMenuSound(g_SelectSound);
        DrawQuickMessages();
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        g_MenuRow = g_MenuRow < QUICK_MESSAGE_COUNT - 1 ? (short)(g_MenuRow + 1) : (short)0;
        PlayMenuSound(g_SelectSound);
        DrawQuickMessages();
    } else if (AnyActionKeyPressed()) {
        TextInputBox::Open(g_QuickMessageWorkingCopy[g_MenuRow], kMessageBytes, 146, 623,
                           (short)(105 + 30 * g_MenuRow), false, false);
        g_QuickMessageEditing = 1;
    } else if (MenuKeyPressed(DIK_ESCAPE)) {
        PlayMenuSound(g_CancelSound);
        Leave();
    } else if (MenuKeyPressed(DIK_F3)) {
        for (int i = 0; i < QUICK_MESSAGE_COUNT; ++i) CopyMessage(g_GameState.quickMessages[i], g_QuickMessageWorkingCopy[i]);
        SaveSettings();
        Leave();
        PlayMenuSound(g_DecideSound);
    } else if (MenuKeyPressed(DIK_F4)) {
        // Replaces all the messages in the working copy, with g_GameState untouched until F3.
        for (int i = 0; i < QUICK_MESSAGE_COUNT; ++i) CopyMessage(g_QuickMessageWorkingCopy[i], g_DefaultQuickMessages[i]);
        DrawQuickMessages();
    }
    // Runs on each call, with or without an open box; the set-up path returns early and so makes
    // its own call.
    TextInputBox::Refresh();
}
