// Text drawn into bitmaps as GDI's DrawText draws it (no prefix characters, tabs expanded, "\r",
// "\n" and "\r\n" break lines), on FreeType with the font chosen by fontconfig. Texts and face
// names are CP932, as the game keeps them; they are converted only here.
#pragma once

#include <cstdint>
#include <vector>

// The most pixels a text raster has on either side; longer or taller texts are cut there, so that
// a text from outside cannot allocate without bound.
constexpr int kMaxTextRasterSide = 4096;

struct TextRaster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height, top row first: 255 where the text is drawn, else 0
};

// height as GDI takes it: positive is the character cell height (a line's height), negative the
// character height without internal leading, 0 a 16-pixel cell. weight 700 is bold (synthesized
// when the font has no bold face). The face is matched through fontconfig together with the language
// "ja", taking the first match that covers every character of the text. Rendering is monochrome.
// False when nothing can be drawn: an empty text, no usable font.
bool RenderText(const char* text, const char* face, int height, int weight, TextRaster* out);
