#include "frontend/text_input_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/texture.h"
#include "engine/device3d.h"
#include "game/game_state.h"
#include "platform/input/dik_codes.h"
#include "platform/os/clock.h"
#include "platform/text/text_render.h"
#include "platform/window/text_input.h"
#include "platform/window/window.h"

TextInputBoxState g_TextInputBox;

namespace {

constexpr int kBoxHeight = 28;
constexpr int kTextHeight = 16;
constexpr int kMargin = 4;  // between the frame and the text
constexpr char kDialogClass[] = "TV_TEXT_BOX";

// The edit line: the box's own buffer, apart from the text field, as the edit control had it.
char g_edit[TEXT_BOX_BYTES];
int g_editLength = 0;
int g_caret = 0;
int g_scrollX = 0;           // pixels of the line scrolled out to the left, a character's edge
Texture g_lineTexture;       // the visible line, made again when the line or the caret moves
std::string g_shownLine;     // what g_lineTexture holds
int g_caretX = 0;            // the caret's x inside the box
std::string g_caretLine;     // the line and the caret's byte in it when the caret last moved
int g_caretBytes = -1;
DWORD g_caretMoved = 0;      // when: the caret shows from then on, then blinks
bool g_classRegistered = false;

// The system's caret blink: half a period shown, half hidden.
constexpr DWORD kCaretBlinkMs = 530;

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The start of the character before byte i.
int PreviousCharStart(const char* s, int i) {
    int p = 0, last = 0;
    while (p < i) {
        last = p;
        p += IsLeadByte((unsigned char)s[p]) && s[p + 1] ? 2 : 1;
    }
    return last;
}

int NextCharEnd(const char* s, int length, int i) {
    if (i >= length) return length;
    return std::min(length, i + (IsLeadByte((unsigned char)s[i]) && i + 1 < length ? 2 : 1));
}

int TextWidth(const std::string& text) {
    if (text.empty()) return 0;
    TextRaster raster;
    if (!RenderText(text.c_str(), g_GameState.fontName, kTextHeight, 400, &raster)) return 0;
    return raster.width;
}

void InsertCharacter(WPARAM code) {
    char bytes[2];
    int n = 0;
    if (code > 0xFF) {
        bytes[n++] = (char)(code >> 8);
        bytes[n++] = (char)(code & 0xFF);
    } else {
        bytes[n++] = (char)code;
    }
    if (g_editLength + n > TEXT_BOX_BYTES - 1) return;  // full: the character is refused, as the edit box does
    memmove(g_edit + g_caret + n, g_edit + g_caret, (size_t)(g_editLength - g_caret));
    memcpy(g_edit + g_caret, bytes, (size_t)n);
    g_editLength += n;
    g_caret += n;
    g_edit[g_editLength] = 0;
}

void RemoveBytes(int from, int to) {
    memmove(g_edit + from, g_edit + to, (size_t)(g_editLength - to));
    g_editLength -= to - from;
    g_edit[g_editLength] = 0;
}

void EditKey(int vk) {
    switch (vk) {
    case VK_BACK:
        if (g_caret > 0) {
            int from = PreviousCharStart(g_edit, g_caret);
            RemoveBytes(from, g_caret);
            g_caret = from;
        }
        break;
    case VK_DELETE:
        if (g_caret < g_editLength) RemoveBytes(g_caret, NextCharEnd(g_edit, g_editLength, g_caret));
        break;
    case VK_LEFT: g_caret = g_caret > 0 ? PreviousCharStart(g_edit, g_caret) : 0; break;
    case VK_RIGHT: g_caret = NextCharEnd(g_edit, g_editLength, g_caret); break;
    case VK_HOME: g_caret = 0; break;
    case VK_END: g_caret = g_editLength; break;
    default: break;
    }
}

void SetEditText(const char* text) {
    int n = Cp932CutPoint(text, TEXT_BOX_BYTES - 1);
    memcpy(g_edit, text, (size_t)n);
    g_edit[n] = 0;
    g_editLength = n;
    g_caret = n;
}

// Ends the box's window; the input method goes off with it.
void EndBox() {
    if (!g_DialogWindow) return;
    HWND dialog = g_DialogWindow;
    g_DialogWindow = nullptr;
    DestroyWindow(dialog);
    StopTextInput();
    SetFocus(g_MainWindow);
    g_lineTexture.Release();
    g_shownLine.clear();
}

// The key that ended an entry went to the box: the game must not see it pressed as well.
void HideEntryKeys() {
    SuppressKeyUntilReleased(DIK_RETURN);
    SuppressKeyUntilReleased(DIK_NUMPADENTER);
    SuppressKeyUntilReleased(DIK_ESCAPE);
}

// The line as shown: the typed text with the text being composed at the caret, scrolled as an edit
// control scrolls its line: when the caret would leave the box the line jumps so that the caret sits
// a third of the box's width in from that side, so that typing on does not move the text at every
// character.
void LayOutLine() {
    const std::string& composing = TextComposition();
    std::string line(g_edit, (size_t)g_caret);
    line += composing;
    int caretBytes = (int)line.size() - (int)composing.size() + TextCompositionCaret();
    line.append(g_edit + g_caret, (size_t)(g_editLength - g_caret));
    if (line != g_caretLine || caretBytes != g_caretBytes) {
        g_caretLine = line;
        g_caretBytes = caretBytes;
        g_caretMoved = timeGetTime();
    }
    int inner = std::max(1, g_TextInputBox.rightX - g_TextInputBox.leftX - 2 * kMargin);
    int caretPx = TextWidth(line.substr(0, (size_t)caretBytes));
    if (caretPx - g_scrollX > inner) g_scrollX = caretPx - (inner - inner / 3);
    if (caretPx < g_scrollX) g_scrollX = std::max(0, caretPx - inner / 3);
    // The first character whose left edge is not scrolled out.
    int start = 0;
    while (start < (int)line.size()) {
        int next = NextCharEnd(line.c_str(), (int)line.size(), start);
        if (TextWidth(line.substr(0, (size_t)start)) >= g_scrollX) break;
        start = next;
    }
    int startPx = TextWidth(line.substr(0, (size_t)start));
    g_scrollX = startPx;
    // Characters past the right edge are left off.
    int end = (int)line.size();
    while (end > start && TextWidth(line.substr((size_t)start, (size_t)(end - start))) > inner)
        end = PreviousCharStart(line.c_str(), end);
    std::string shown = line.substr((size_t)start, (size_t)(end - start));
    g_caretX = kMargin + caretPx - startPx;
    if (shown != g_shownLine || !g_lineTexture.texture) {
        g_shownLine = shown;
        if (shown.empty())
            g_lineTexture.Release();
        else
            g_lineTexture.CreateText(shown.c_str(), kTextHeight, 0xFF101010, 400, g_GameState.fontName);
    }
}

}  // namespace

int Cp932CutPoint(const char* text, int limit) {
    int i = 0;
    while (i < limit && text[i]) {
        int n = IsLeadByte((unsigned char)text[i]) && text[i + 1] ? 2 : 1;
        if (i + n > limit) break;
        i += n;
    }
    return i;
}

void TextInputBox::Open(const char* text, short maxLength, short leftX, short rightX, short topY, bool allowEmpty,
                        bool stayOpen) {
    Close();
    TextInputBoxState& b = g_TextInputBox;
    const char* from = text ? text : "";
    int n = Cp932CutPoint(from, TEXT_BOX_BYTES - 1);
    memcpy(b.text, from, (size_t)n);
    b.text[n] = 0;
    b.maxLength = (short)std::clamp<int>(maxLength, 0, TEXT_BOX_BYTES - 1);
    b.leftX = leftX;
    b.rightX = rightX;
    b.topY = topY;
    b.allowEmpty = allowEmpty ? 1 : 0;
    b.stayOpen = stayOpen ? 1 : 0;
    b.result = TEXT_BOX_PENDING;

    if (!g_classRegistered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TextInputDialogProc;
        wc.lpszClassName = kDialogClass;
        g_classRegistered = RegisterClassA(&wc) != 0;
    }
    SetEditText(b.text);
    b.text[0] = 0;
    g_scrollX = 0;
    g_caretBytes = -1;
    HWND dialog = CreateWindowExA(0, kDialogClass, "", WS_POPUP | WS_VISIBLE, leftX, topY, rightX - leftX,
                                  kBoxHeight, g_MainWindow ? g_MainWindow : nullptr, nullptr, nullptr, nullptr);
    if (!dialog) return;
    g_DialogWindow = dialog;
    POINT origin{leftX, topY};
    if (g_MainWindow) ClientToScreen(g_MainWindow, &origin);
    g_DialogPos = origin;
    SetFocus(dialog);
    StartTextInput(RECT{leftX, topY, rightX, (LONG)(topY + kBoxHeight)});
}

short TextInputBox::GetResult() { return g_TextInputBox.result; }

const char* TextInputBox::TakeText() {
    TextInputBoxState& b = g_TextInputBox;
    b.result = TEXT_BOX_PENDING;
    b.text[Cp932CutPoint(b.text, b.maxLength)] = 0;
    return b.text;
}

void TextInputBox::Close() { EndBox(); }

bool TextInputBox::IsOpen() { return g_DialogWindow != nullptr; }

const char* TextInputBox::EditText() { return g_edit; }
int TextInputBox::EditCaret() { return g_caret; }

void TextInputBox::Refresh() {
    if (!g_DialogWindow || !g_Device) return;
    const TextInputBoxState& b = g_TextInputBox;
    LayOutLine();
    if (!BeginFrame(0)) return;
    // Drawn flat over whatever the scene left; its render states are given back after.
    const D3DRENDERSTATETYPE kept[] = {D3DRS_LIGHTING, D3DRS_ZENABLE, D3DRS_ALPHABLENDENABLE};
    DWORD keptValues[3];
    for (int i = 0; i < 3; ++i) g_Device->GetRenderState(kept[i], &keptValues[i]);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetTexture(0, nullptr);
    int top = b.topY, bottom = b.topY + kBoxHeight;
    FillRect2D(b.leftX, top, b.rightX, bottom, 0xFFFFFFFF);
    DrawLine2D(b.leftX, top, b.rightX, top, 0xFF000000, 0xFF000000);
    DrawLine2D(b.leftX, bottom - 1, b.rightX, bottom - 1, 0xFF000000, 0xFF000000);
    DrawLine2D(b.leftX, top, b.leftX, bottom, 0xFF000000, 0xFF000000);
    DrawLine2D(b.rightX - 1, top, b.rightX - 1, bottom, 0xFF000000, 0xFF000000);
    int textTop = top + (kBoxHeight - kTextHeight) / 2;
    if (g_lineTexture.texture) {
        g_lineTexture.Draw(b.leftX + kMargin, textTop);
        g_Device->SetTexture(0, nullptr);
    }
    // The text being composed is underlined where it sits in the line.
    const std::string& composing = TextComposition();
    if (!composing.empty()) {
        std::string before(g_edit, (size_t)g_caret);
        int x0 = b.leftX + kMargin + TextWidth(before) - g_scrollX;
        int x1 = x0 + TextWidth(composing);
        x0 = std::max<int>(x0, b.leftX + 1);
        x1 = std::min<int>(x1, b.rightX - 1);
        if (x1 > x0) DrawLine2D(x0, bottom - 5, x1, bottom - 5, 0xFF101010, 0xFF101010);
    }
    // The caret blinks as the system's does, shown at once whenever it moves or the line changes.
    if (((timeGetTime() - g_caretMoved) / kCaretBlinkMs) % 2 == 0) {
        int x = b.leftX + g_caretX;
        DrawLine2D(x, textTop, x, textTop + kTextHeight, 0xFF000000, 0xFF000000);
    }
    for (int i = 0; i < 3; ++i) g_Device->SetRenderState(kept[i], keptValues[i]);
    EndFrame();
}

LRESULT TextInputDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TextInputBoxState& b = g_TextInputBox;
    switch (message) {
    case WM_IME_CHAR: InsertCharacter(wParam); return 0;
    case WM_IME_COMPOSITION: return 0;  // read when the box is drawn
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) return TextInputDialogProc(window, WM_COMMAND, IDOK, 0);
        if (wParam == VK_ESCAPE) return TextInputDialogProc(window, WM_COMMAND, IDCANCEL, 0);
        EditKey((int)wParam);
        return 0;
    case WM_COMMAND:
        break;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (wParam == IDOK) {
        HideEntryKeys();
        memcpy(b.text, g_edit, (size_t)g_editLength + 1);
        SetEditText("");
        if (b.text[0] == 0 && !b.allowEmpty) return 0;  // an empty entry is not taken; the box stays
        b.result = TEXT_BOX_ENTERED;
    } else if (wParam == IDCANCEL) {
        HideEntryKeys();
        b.result = TEXT_BOX_CANCELLED;
    } else {
        return 0;
    }
    if (b.stayOpen) return 0;
    EndBox();
    return 1;
}
