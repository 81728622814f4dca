// Text into bitmaps: cell heights as GDI gives them, lines and tabs, a Japanese font found for a
// Windows face name, bold, small texts that keep their shapes, and the cap on the raster size.
#include "platform/text/text_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The literals of this file are CP932, as the game's.
const std::string kGothic = "ＭＳ ゴシック";

TextRaster Render(const std::string& text, int height = 16, int weight = 400, const std::string& face = kGothic) {
    TextRaster r;
    EXPECT_TRUE(RenderText(text.c_str(), face.c_str(), height, weight, &r)) << text;
    return r;
}

int InkCount(const TextRaster& r) {
    int n = 0;
    for (uint8_t p : r.pixels) {
        EXPECT_TRUE(p == 0 || p == 255);
        n += p != 0;
    }
    return n;
}

TEST(TextRender, AsciiAndJapaneseGiveOneCellHighNonEmptyBitmaps) {
    for (const char* text : {"Hello, world", "日本語のテキスト", "ｱｲｳ and ABC"}) {
        TextRaster r = Render(text);
        EXPECT_EQ(r.height, 16) << text;
        EXPECT_GT(r.width, 16) << text;
        EXPECT_EQ(r.pixels.size(), (size_t)r.width * r.height);
        EXPECT_GT(InkCount(r), 20) << text;
    }
    EXPECT_EQ(Render("Tall", 24).height, 24);
}

TEST(TextRender, JapaneseCharactersAreDrawnWithAFontThatHasThem) {
    // A font without them would draw the same empty box for both.
    TextRaster a = Render("漢"), b = Render("字");
    ASSERT_EQ(a.width, b.width);
    EXPECT_NE(a.pixels, b.pixels);
    // Full-width characters are about twice as wide as half-width ones in a Japanese gothic
    // (each advance is rounded to whole pixels).
    EXPECT_NEAR(Render("漢字").width, 2 * Render("ab").width, 2);
}

TEST(TextRender, LineBreaksAndTabsShapeTheBitmap) {
    TextRaster one = Render("abc");
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{"abc\ndef", 2}, {"abc\rdef", 2}, {"abc\r\ndef", 2}, {"abc\n\nab", 3}, {"abc\n", 1}};
    for (const Case& c : cases) {
        TextRaster r = Render(c.text);
        EXPECT_EQ(r.height, 16 * c.lines) << c.text;
        EXPECT_EQ(r.width, one.width) << c.text;
    }
    // A tab moves to the next stop of eight character widths.
    int x = Render("x").width;
    EXPECT_EQ(Render("a\tb").width, 8 * x + x);
    EXPECT_EQ(Render("abcdefghij\tb").width, 16 * x + x);
    // "&" is drawn like any other character.
    EXPECT_EQ(Render("a&b").width, 3 * x);
}

TEST(TextRender, BoldDrawsHeavierStrokes) {
    TextRaster regular = Render("Heavy", 16, 400), bold = Render("Heavy", 16, 700);
    EXPECT_EQ(bold.height, regular.height);
    EXPECT_GT(InkCount(bold), InkCount(regular) * 5 / 4);
}

// The inked rows of a one-character raster between its top and bottom strokes each show two
// strokes with a gap between them: a zero whose counter stays open, not one that fills into an 8.
bool CounterStaysOpen(const TextRaster& r) {
    int top = r.height, bottom = -1;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (r.pixels[(size_t)y * r.width + x]) top = std::min(top, y), bottom = std::max(bottom, y);
    if (bottom - top < 4) return false;
    for (int y = top + 1; y < bottom; ++y) {
        int strokes = 0;
        bool inked = false;
        for (int x = 0; x < r.width; ++x) {
            const bool on = r.pixels[(size_t)y * r.width + x] != 0;
            strokes += on && !inked;
            inked = on;
        }
        if (strokes != 2) return false;
    }
    return true;
}

// The title's version banner (height 10, bold) and the HUD's labels (height 11) at the sizes where
// a gothic's outlines lose their shapes: the Windows face name draws them from a face's own bitmaps.
TEST(TextRender, SmallDigitsKeepTheirShapes) {
    for (int height : {10, 11})
        for (int weight : {400, 700}) {
            TextRaster zero = Render("0", height, weight);
            EXPECT_EQ(zero.height, height);
            EXPECT_TRUE(CounterStaysOpen(zero)) << "height " << height << ", weight " << weight;
        }
    // Every small height draws its own cell, bold a little wider than regular.
    for (int height : {8, 10, 11, 12}) {
        TextRaster regular = Render("Version 0.05", height, 400), bold = Render("Version 0.05", height, 700);
        EXPECT_EQ(regular.height, height);
        EXPECT_GE(bold.width, regular.width) << height;
        EXPECT_GT(InkCount(bold), InkCount(regular)) << height;
    }
}

TEST(TextRender, UnknownFaceStillFindsAFontAndEmptyTextDrawsNothing) {
    TextRaster r = Render("abc", 16, 400, "No Such Face");
    EXPECT_GT(InkCount(r), 0);
    TextRaster empty;
    EXPECT_FALSE(RenderText("", kGothic.c_str(), 16, 400, &empty));
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(TextRender, RasterIsCappedForLongTexts) {
    std::string longText(5000, 'W');
    TextRaster r = Render(longText);
    EXPECT_EQ(r.width, kMaxTextRasterSide);
    std::string manyLines;
    for (int i = 0; i < 400; ++i) manyLines += "x\n";
    manyLines += "x";
    EXPECT_EQ(Render(manyLines).height, kMaxTextRasterSide);
    EXPECT_EQ(Render("x", 100000).height, kMaxTextRasterSide);
}

}  // namespace
