// The one text box every typed text goes through (battle chat, names, host comment and address,
// room chat, quick messages): a one-line edit box laid over the game's picture, polled once a frame.
// It is a dialog window of the game's own: the pump hands it its messages, and the system's input
// method is on only while it is open.
#pragma once

#include <cstdint>

#include "platform/os/os_types.h"

enum : short { TEXT_BOX_PENDING = 0, TEXT_BOX_ENTERED = 1, TEXT_BOX_CANCELLED = 2 };

constexpr int TEXT_BOX_BYTES = 260;  // the edit box takes at most 259 bytes, as the text field holds

struct TextInputBoxState {
    char text[TEXT_BOX_BYTES];  // the initial text while typing is open, the entered text after
    short topY;
    short maxLength;            // the entered text is cut to this many bytes when taken
    short result;
    uint8_t allowEmpty;         // an empty entry counts as one
    uint8_t stayOpen;           // several entries in a row
    short leftX, rightX;
};

// Lifetime: program; one box at a time.
extern TextInputBoxState g_TextInputBox;

class TextInputBox {
public:
    // Opens the box with its own copy of the text (at most 259 bytes); a box already open closes.
    static void Open(const char* text, short maxLength, short leftX, short rightX, short topY, bool allowEmpty,
                     bool stayOpen);
    static short GetResult();
    // result := pending; the text cut to maxLength bytes, never inside a two-byte character.
    static const char* TakeText();
    static void Close();
    // Closed, and its line emptied by a short empty box opened and closed again, so that nothing
    // typed before comes back in the next box.
    static void Reset();
    // Draws the box, with the text being composed at the caret, over the kept picture and shows it.
    static void Refresh();
    static bool IsOpen();

    // What the edit line holds now and where its caret is, in bytes.
    static const char* EditText();
    static int EditCaret();
};

LRESULT TextInputDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Where a CP932 text may be cut at or before byte limit without splitting a two-byte character.
int Cp932CutPoint(const char* text, int limit);
