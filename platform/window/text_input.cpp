/*
 * Turns UTF-8 text, compositions and editing keys into messages posted to the window with the
 * focus, with text in CP932. StartTextInput and StopTextInput switch this on and off, and both
 * discard any composition; while it is off the Feed functions post nothing. WM_IME_COMPOSITION
 * carries no text itself: the composition and its caret are kept here, to be read through
 * TextComposition and TextCompositionCaret.
 */
#include "platform/window/text_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/os/charset.h"
#include "platform/window/window_internal.h"

namespace {

bool g_on = false;
// Allocated once and never deleted, so the string outlives static destruction.
std::string& g_composition = *new std::string();
int g_compositionCaret = 0;

bool IsEditingKey(int vk) {
    switch (vk) {
    case VK_BACK: case VK_RETURN: case VK_ESCAPE: case VK_END: case VK_HOME: case VK_LEFT: case VK_RIGHT:
    case VK_DELETE:
        return true;
    default:
        return false;
    }
}

// The byte length of the CP932 character that starts with this byte.
int Cp932CharLength(const std::string& s, size_t i) {
    unsigned char c = (unsigned char)s[i];
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    // A lead byte that ends the text counts as one byte, so a caller reading s[i + 1] for a length
    // of 2 stays inside the string.
    return lead && i + 1 < s.size() ? 2 : 1;
}

// The CP932 bytes of the first count code points of a UTF-8 text.
int Cp932BytesOfPrefix(const std::string& utf8, int count) {
    size_t i = 0;
    // Each pass skips one first byte and its continuation bytes. For "aあ" and count 2, i goes 0,
    // 1, 4, and the prefix converts to 1 + 2 = 3 bytes.
    for (int n = 0; n < count && i < utf8.size(); ++n) {
        ++i;
        while (i < utf8.size() && ((unsigned char)utf8[i] & 0xC0) == 0x80) ++i;
    }
    return (int)Utf8ToCp932(utf8.substr(0, i)).size();
}

void SendToFocus(UINT message, WPARAM wParam) {
    if (HWND focus = GetFocus()) PostMessageA(focus, message, wParam, 0);
}

}  // namespace

void StartTextInput(const RECT& area) {
    g_on = true;
    g_composition.clear();
    g_compositionCaret = 0;
    SDL_Window* sdl = SdlWindowOf(MainWindowHandle());
    if (!sdl) return;
    HWND main = MainWindowHandle();
    int ww = main->pictureWidth, wh = main->pictureHeight;
    SDL_GetWindowSize(sdl, &ww, &wh);
    PictureRect r = LetterboxRect(ww, wh, main->pictureWidth, main->pictureHeight);
    // With a picture 640 wide shown at r.x 160 and r.width 960, x = 320 gives 160 + 480 = 640.
    auto sx = [&](LONG x) { return r.x + (int)((long long)x * r.width / std::max(1, main->pictureWidth)); };
    auto sy = [&](LONG y) { return r.y + (int)((long long)y * r.height / std::max(1, main->pictureHeight)); };
    SDL_Rect rect{sx(area.left), sy(area.top), sx(area.right) - sx(area.left), sy(area.bottom) - sy(area.top)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void StopTextInput() {
    g_on = false;
    g_composition.clear();
    g_compositionCaret = 0;
    if (SdlWindowOf(MainWindowHandle())) SDL_StopTextInput();
}

bool IsTextInputOn() { return g_on; }

const std::string& TextComposition() { return g_composition; }
int TextCompositionCaret() { return g_compositionCaret; }

void FeedTextInput(const char* utf8) {
    if (!g_on || !utf8) return;
    // A committed text ends the composition it came from.
    if (!g_composition.empty()) {
        // Cleared before the message is posted, so whoever handles it finds the composition
        // already empty.
        g_composition.clear();
        g_compositionCaret = 0;
        SendToFocus(WM_IME_COMPOSITION, 0);
    }
    std::string text = Utf8ToCp932(utf8);
    for (size_t i = 0; i < text.size();) {
        int n = Cp932CharLength(text, i);
        // The bytes 0x82 0xA0 become the single code 0x82A0.
        WPARAM code = n == 2 ? ((WPARAM)(unsigned char)text[i] << 8 | (unsigned char)text[i + 1])
                             : (WPARAM)(unsigned char)text[i];
        // Control characters come as editing keys, never as text.
        if (code >= 0x20 && code != 0x7F) SendToFocus(WM_IME_CHAR, code);
        i += n;
    }
}

void FeedTextComposition(const char* utf8, int caretCharacters) {
    if (!g_on) return;
    std::string u = utf8 ? utf8 : "";
    g_composition = Utf8ToCp932(u);
    // A negative caret counts as 0, and one past the end stops at the composition's length.
    g_compositionCaret = std::min<int>(Cp932BytesOfPrefix(u, std::max(0, caretCharacters)), (int)g_composition.size());
    SendToFocus(WM_IME_COMPOSITION, 0);
}

void FeedTextInputKey(int virtualKey) {
    if (!g_on || !IsEditingKey(virtualKey)) return;
    // While a text is being composed, the input method has these keys.
    if (!g_composition.empty()) return;
    SendToFocus(WM_KEYDOWN, (WPARAM)virtualKey);
}
