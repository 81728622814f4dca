// SDL's text, composition and key events reach the window with the focus while text input is on,
// converted to the game's CP932, and nothing reaches it while text input is off.
#include "platform/window/text_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

std::vector<MSG>& Received() {
    static std::vector<MSG> received;
    return received;
}

HWND g_recordFor = nullptr;

// The main window also hears SDL's own window events; only the box's messages are of interest.
LRESULT Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == g_recordFor) Received().push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    return 0;
}

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowsHeadless(false);
        WNDCLASSA wc{};
        wc.lpfnWndProc = Record;
        wc.lpszClassName = "TEXT_INPUT_TEST";
        RegisterClassA(&wc);
        main = CreateWindowExA(0, "TEXT_INPUT_TEST", "main", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(main, nullptr) << "no SDL video (SDL_VIDEODRIVER=offscreen)";
        box = CreateWindowExA(0, "TEXT_INPUT_TEST", "", WS_POPUP | WS_VISIBLE, 146, 105, 477, 28, main, nullptr,
                              nullptr, nullptr);
        ASSERT_NE(box, nullptr);
        SetFocus(box);
        g_recordFor = box;
        Received().clear();
    }
    void TearDown() override {
        StopTextInput();
        if (box) DestroyWindow(box);
        if (main) DestroyWindow(main);
        g_recordFor = nullptr;
        Received().clear();
    }
    // What the pump hands out, the dialog's messages through IsDialogMessageA as the shell does.
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(box, &msg)) DispatchMessageA(&msg);
    }
    static void PushText(const char8_t* text) {
        const char* utf8 = reinterpret_cast<const char*>(text);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    static void PushEditing(const char8_t* text, int start) {
        const char* utf8 = reinterpret_cast<const char*>(text);
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
        e.edit.start = start;
        SDL_PushEvent(&e);
    }
    static void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    HWND main = nullptr;
    HWND box = nullptr;
};

TEST_F(TextInputTest, TextCompositionAndKeysGoToTheFocusWindowAsCp932) {
    StartTextInput(RECT{146, 105, 623, 133});
    PushText(u8"aあ");
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_a);  // not an editing key: the keyboard state has it, the box does not
    PushEditing(u8"かな", 1);
    Pump();
    ASSERT_EQ(Received().size(), 4u);
    const MSG* m = Received().data();
    EXPECT_EQ(m[0].hwnd, box);
    EXPECT_EQ(m[0].message, (UINT)WM_IME_CHAR);
    EXPECT_EQ(m[0].wParam, (WPARAM)'a');
    EXPECT_EQ(m[1].message, (UINT)WM_IME_CHAR);
    EXPECT_EQ(m[1].wParam, (WPARAM)0x82A0) << "あ in CP932, lead byte high";
    EXPECT_EQ(m[2].message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(m[2].wParam, (WPARAM)VK_BACK);
    EXPECT_EQ(m[3].message, (UINT)WM_IME_COMPOSITION);
    EXPECT_EQ(TextComposition(), std::string("かな"));
    EXPECT_EQ(TextCompositionCaret(), 2);

    // While composing, the input method keeps the editing keys; a commit ends the composition.
    Received().clear();
    PushKey(SDLK_RETURN);
    PushText(u8"仮名");
    Pump();
    ASSERT_EQ(Received().size(), 3u);
    EXPECT_EQ(Received()[0].message, (UINT)WM_IME_COMPOSITION);
    EXPECT_EQ(Received()[1].wParam, (WPARAM)0x89BC) << "仮";
    EXPECT_EQ(Received()[2].wParam, (WPARAM)0x96BC) << "名";
    EXPECT_EQ(TextComposition(), std::string(""));
}

TEST_F(TextInputTest, NothingArrivesWhileTextInputIsOff) {
    EXPECT_FALSE(IsTextInputOn()) << "the input method starts closed";
    PushText(u8"abc");
    PushKey(SDLK_RETURN);
    Pump();
    EXPECT_TRUE(Received().empty());
    StartTextInput(RECT{0, 0, 10, 10});
    StopTextInput();
    PushText(u8"abc");
    Pump();
    EXPECT_TRUE(Received().empty());
}

TEST_F(TextInputTest, AnOwnedWindowHasNoSystemWindowAndDestroyingItDropsTheFocus) {
    EXPECT_NE(SdlWindowOf(main), nullptr);
    EXPECT_EQ(SdlWindowOf(box), nullptr);
    EXPECT_EQ(GetFocus(), box);
    DestroyWindow(box);
    box = nullptr;
    EXPECT_EQ(GetFocus(), nullptr);
    StartTextInput(RECT{0, 0, 10, 10});
    PushText(u8"x");
    Pump();
    EXPECT_TRUE(Received().empty()) << "no focus window: the text goes nowhere";
}

}  // namespace
