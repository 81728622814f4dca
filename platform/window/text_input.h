// Text input with the system's input method, as the game's own text box needs it: while it is on,
// the window with the focus gets each typed character as WM_IME_CHAR (the CP932 code, a lead byte
// in the high byte for two-byte characters), the editing keys as WM_KEYDOWN (VK_ codes, repeats
// included) and WM_IME_COMPOSITION whenever the text being composed changes. Off, none of these
// are sent and the input method is closed.
#pragma once

#include <string>

#include "platform/window/window.h"

// area: where the text is typed, in the game's pixels; the input method puts its candidates beside it.
void StartTextInput(const RECT& area);
void StopTextInput();
bool IsTextInputOn();

// The text being composed (CP932) and the caret inside it, in bytes; empty when nothing is.
const std::string& TextComposition();
int TextCompositionCaret();

// Hands a UTF-8 text, composition or editing key to the text input as the system would (the pump
// does this with SDL's events; tests call it directly).
void FeedTextInput(const char* utf8);
void FeedTextComposition(const char* utf8, int caretCharacters);
void FeedTextInputKey(int virtualKey);
