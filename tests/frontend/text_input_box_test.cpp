// The text box on the text and keys the system's input method delivers: what the line holds, what
// an entry gives back, the composing text drawn at the caret, and that the key ending an entry
// does not reach the game as well.
#include "frontend/text_input_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "game/game_state.h"
#include "platform/input/dik_codes.h"
#include "platform/os/clock.h"
#include "platform/render/gl_device.h"
#include "platform/text/text_render.h"
#include "platform/window/text_input.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"
#include "tools/assetgen/png_writer.h"

namespace {

// What the input method hands over is UTF-8; the game's own literals are CP932.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class TextInputBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started()) << "no OpenGL context (SDL_VIDEODRIVER=offscreen)";
        savedState = g_GameState;
        std::strcpy(g_GameState.fontName, "ＭＳ ゴシック");
        SetTestClock(&clock);
    }
    void TearDown() override {
        TextInputBox::Close();
        g_TextInputBox = TextInputBoxState{};
        SetTestClock(nullptr);
        g_GameState = savedState;
    }
    // The pump hands the box what the input method sent, as the main loop does between frames.
    void Type(const char* utf8) {
        FeedTextInput(utf8);
        PumpMessages();
    }
    void Key(int vk) {
        FeedTextInputKey(vk);
        PumpMessages();
    }
    HeadlessApp app{RenderBackend::OpenGL};
    ManualClock clock;
    GameState savedState;
};

TEST_F(TextInputBoxTest, EditingKeysMoveAndRemoveWholeCharacters) {
    TextInputBox::Open("", 50, 146, 623, 105, false, false);
    ASSERT_TRUE(IsTextInputOn()) << "the input method is on while the box is open";
    Type(Utf8(u8"aあb"));
    struct Step {
        int key;
        const char* text;  // UTF-8, as it reads
        int caret;         // bytes of CP932
    } steps[] = {
        {VK_LEFT, "aあb", 3},   {VK_LEFT, "aあb", 1},  {VK_DELETE, "ab", 1}, {VK_END, "ab", 2},
        {VK_HOME, "ab", 0},     {VK_BACK, "ab", 0},    {VK_RIGHT, "ab", 1},  {VK_BACK, "b", 0},
        {VK_DELETE, "", 0},     {VK_DELETE, "", 0},    {VK_RIGHT, "", 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(std::string(TextInputBox::EditText()), std::string(s.text)) << "after key " << s.key;
        EXPECT_EQ(TextInputBox::EditCaret(), s.caret) << "after key " << s.key;
    }
    // Typing goes in at the caret, two-byte characters whole.
    Type(Utf8(u8"いう"));
    Key(VK_LEFT);
    Type("x");
    EXPECT_EQ(std::string(TextInputBox::EditText()), std::string("いxう"));
    EXPECT_EQ(TextInputBox::EditCaret(), 3);
}

// The caret as the box draws it over a kept picture: the x of the one column of the box that is dark
// over the text's whole height, or -1 when none is.
int DrawnCaret() {
    EXPECT_EQ(BeginFrame(0xFF203040), 1);
    EndFrame();
    TextInputBox::Refresh();
    std::vector<D3DCOLOR> pixels;
    EXPECT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
    if (pixels.size() != size_t(640 * 480)) return -1;
    const int top = 105 + (28 - 16) / 2;
    // Inside the frame's two sides.
    for (int x = 148; x < 620; ++x) {
        bool dark = true;
        for (int y = top; y < top + 16 && dark; ++y) dark = (pixels[size_t(y) * 640 + x] & 0xFFFFFF) < 0x404040;
        if (dark) return x;
    }
    return -1;
}

// The caret stands at the insertion point, shows as soon as it moves and then blinks; the line
// scrolls when the caret would leave the box, by a third of its width as an edit control does.
TEST_F(TextInputBoxTest, CaretShowsAtTheInsertionPointAndTheLineScrollsByThirds) {
    TextInputBox::Open("", 50, 146, 623, 105, false, false);
    const int inner = 623 - 146 - 2 * 4;  // inside the margins
    TextRaster m;
    ASSERT_TRUE(RenderText("m", g_GameState.fontName, 16, 400, &m));
    const int w = m.width;
    ASSERT_GT(w, 0);
    // An empty line has its caret at the start, inside the left margin.
    const int left = DrawnCaret();
    EXPECT_NEAR(left, 146 + 4, 1);
    clock.Advance(530);
    EXPECT_EQ(DrawnCaret(), -1) << "then it blinks";
    Type("mm");
    EXPECT_EQ(DrawnCaret(), left + 2 * w) << "moved, it shows at once";
    clock.Advance(530);
    EXPECT_EQ(DrawnCaret(), -1);
    clock.Advance(530);
    EXPECT_EQ(DrawnCaret(), left + 2 * w);

    // Typed past the right edge, the line jumps to put the caret a third of the box in from it, and
    // typing on moves only the caret.
    Type(std::string(80, 'm').c_str());
    const int jumped = DrawnCaret();
    EXPECT_LE(jumped, left + inner - inner / 3);
    EXPECT_GT(jumped, left + inner - inner / 3 - w);
    Type("m");
    EXPECT_EQ(DrawnCaret(), jumped + w);
    // Home shows the line's start; the caret walking back past the left edge brings the line a third
    // of the box back.
    Key(VK_HOME);
    EXPECT_EQ(DrawnCaret(), left);
    Key(VK_END);
    const int end = DrawnCaret();
    EXPECT_GT(end, left + inner / 2);
    const int visibleBefore = (end - left) / w;
    for (int i = 0; i < visibleBefore; ++i) {
        Key(VK_LEFT);
        ASSERT_EQ(DrawnCaret(), end - (i + 1) * w) << i;
    }
    Key(VK_LEFT);
    const int back = DrawnCaret();
    EXPECT_LE(back, left + inner / 3);
    EXPECT_GT(back, left + inner / 3 - w);
}

TEST_F(TextInputBoxTest, EnterAndEscapeGiveTheResults) {
    // An empty entry is refused when empty entries are not allowed: the box stays.
    TextInputBox::Open("", 50, 146, 623, 105, false, false);
    Key(VK_RETURN);
    EXPECT_EQ(TextInputBox::GetResult(), TEXT_BOX_PENDING);
    EXPECT_TRUE(TextInputBox::IsOpen());

    // The initial text is there to edit; Enter takes it and closes the box and the input method.
    TextInputBox::Open("Cover me", 50, 146, 623, 105, false, false);
    EXPECT_STREQ(TextInputBox::EditText(), "Cover me");
    Type("!");
    Key(VK_RETURN);
    EXPECT_EQ(TextInputBox::GetResult(), TEXT_BOX_ENTERED);
    EXPECT_FALSE(TextInputBox::IsOpen());
    EXPECT_FALSE(IsTextInputOn());
    EXPECT_STREQ(TextInputBox::TakeText(), "Cover me!");
    EXPECT_EQ(TextInputBox::GetResult(), TEXT_BOX_PENDING) << "taking the text clears the result";

    // Escape cancels.
    TextInputBox::Open("keep", 50, 146, 623, 105, false, false);
    Key(VK_ESCAPE);
    EXPECT_EQ(TextInputBox::GetResult(), TEXT_BOX_CANCELLED);
    EXPECT_FALSE(TextInputBox::IsOpen());

    // An empty entry counts where allowed; a box that stays open takes one entry after another.
    TextInputBox::Open("", 50, 146, 623, 105, true, true);
    Key(VK_RETURN);
    EXPECT_EQ(TextInputBox::GetResult(), TEXT_BOX_ENTERED);
    EXPECT_STREQ(TextInputBox::TakeText(), "");
    Type("second");
    Key(VK_RETURN);
    EXPECT_TRUE(TextInputBox::IsOpen());
    EXPECT_STREQ(TextInputBox::TakeText(), "second");
    EXPECT_STREQ(TextInputBox::EditText(), "") << "the line empties after each entry";
}

TEST_F(TextInputBoxTest, TakenTextIsCutOnACharacterBoundary) {
    struct Case {
        const char8_t* typed;
        short maxLength;
        const char* taken;
    } cases[] = {
        {u8"abcdefghij", 5, "abcde"},
        {u8"あいう", 5, "あい"},  // 6 bytes: the third character would be cut in half
        {u8"aあいう", 5, "aあい"},
        {u8"あいう", 6, "あいう"},
        {u8"", 5, ""},
    };
    for (const Case& c : cases) {
        TextInputBox::Open("", c.maxLength, 146, 623, 105, true, false);
        Type(Utf8(c.typed));
        Key(VK_RETURN);
        ASSERT_EQ(TextInputBox::GetResult(), TEXT_BOX_ENTERED) << c.taken;
        EXPECT_EQ(std::string(TextInputBox::TakeText()), std::string(c.taken)) << c.taken;
    }
    // The line itself holds 259 bytes: a 60-character entry is kept whole until taken as 50.
    TextInputBox::Open("", 50, 146, 623, 105, false, false);
    Type(std::string(60, 'm').c_str());
    Key(VK_RETURN);
    EXPECT_EQ(std::string(TextInputBox::TakeText()), std::string(50, 'm'));
    TextInputBox::Open(std::string(300, 'z').c_str(), 259, 146, 623, 105, false, false);
    EXPECT_EQ(std::strlen(TextInputBox::EditText()), 259u);
    Type("y");
    EXPECT_EQ(std::strlen(TextInputBox::EditText()), 259u) << "a full line refuses more";
}

TEST_F(TextInputBoxTest, TheKeyEndingAnEntryIsNotSeenPressedByTheGame) {
    TextInputBox::Open("go", 50, 146, 623, 105, false, false);
    app.input.keys[DIK_RETURN] = 0x80;  // the press that the box takes
    Key(VK_RETURN);
    ASSERT_EQ(TextInputBox::GetResult(), TEXT_BOX_ENTERED);
    PollKeyboard();
    EXPECT_EQ(KeyState(DIK_RETURN), BUTTON_UP);
    PollKeyboard();
    EXPECT_EQ(KeyState(DIK_RETURN), BUTTON_UP) << "still held: still the box's";
    app.input.keys[DIK_RETURN] = 0;
    PollKeyboard();
    app.input.keys[DIK_RETURN] = 0x80;
    PollKeyboard();
    EXPECT_EQ(KeyState(DIK_RETURN), BUTTON_PRESSED) << "the next press is the game's again";
    app.input.keys[DIK_RETURN] = 0;
    PollKeyboard();
    // Other keys keep updating while the box is open.
    TextInputBox::Open("", 50, 146, 623, 105, false, false);
    app.input.keys[DIK_UP] = 0x80;
    PollKeyboard();
    EXPECT_EQ(KeyState(DIK_UP), BUTTON_PRESSED);
    app.input.keys[DIK_UP] = 0;
    PollKeyboard();
}

TEST_F(TextInputBoxTest, CompositionIsShownAtTheCaretAndNotTakenUntilCommitted) {
    TextInputBox::Open("ab", 50, 146, 623, 105, false, false);
    Key(VK_LEFT);
    FeedTextComposition(Utf8(u8"かんじ"), 2);
    PumpMessages();
    EXPECT_EQ(TextComposition(), std::string("かんじ"));
    EXPECT_EQ(TextCompositionCaret(), 4) << "two characters into the composition, in bytes";
    // Keys belong to the input method while it composes.
    Key(VK_RETURN);
    EXPECT_EQ(TextInputBox::GetResult(), TEXT_BOX_PENDING);
    EXPECT_STREQ(TextInputBox::EditText(), "ab");

    // Drawn over a kept picture: the box, its text and the composition's underline.
    ASSERT_EQ(BeginFrame(0xFF203040), 1);
    EndFrame();
    TextInputBox::Refresh();
    std::vector<D3DCOLOR> pixels;
    ASSERT_TRUE(ReadBackBufferPixels(g_Device, &pixels));
    ASSERT_EQ(pixels.size(), size_t(640 * 480));
    auto at = [&](int x, int y) { return pixels[size_t(y) * 640 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(60, 60), 0x203040u) << "the picture around the box is kept";
    EXPECT_EQ(at(600, 110), 0xFFFFFFu) << "the box's face";
    int dark = 0;
    for (int y = 107; y < 131; ++y)
        for (int x = 150; x < 300; ++x) dark += at(x, y) < 0x404040;
    EXPECT_GT(dark, 60) << "the text and the composition are drawn";
    int underline = 0;
    for (int x = 150; x < 300; ++x) underline += at(x, 105 + 28 - 5) < 0x404040;
    EXPECT_GT(underline, 20) << "the composition is underlined";

    assetgen::Image shot(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) shot.At(x, y) = assetgen::FromArgb(pixels[size_t(y) * 640 + x] | 0xFF000000u);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    std::filesystem::create_directories(std::string(cwd) + "/frontend");
    WriteFileBytes(std::string(cwd) + "/frontend/text-box.png", assetgen::EncodePng(shot));

    // Committing puts the composed text in at the caret.
    Type(Utf8(u8"漢字"));
    EXPECT_EQ(TextComposition(), std::string(""));
    EXPECT_STREQ(TextInputBox::EditText(), "a漢字b");
    TextInputBox::Close();
    EXPECT_FALSE(IsTextInputOn());
    FeedTextInput("late");
    PumpMessages();
    EXPECT_STREQ(TextInputBox::EditText(), "a漢字b") << "nothing is typed with the box closed";
}

}  // namespace
