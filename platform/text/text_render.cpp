#include "platform/text/text_render.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "platform/os/charset.h"
#include "platform/os/platform_log.h"

namespace {

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || s.size() - i <= (size_t)extra) {
            out.push_back('?');
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

struct FontChoice {
    std::string file;
    int index = 0;
    bool embolden = false;
};

// Texts up to this height are small: the Windows gothic faces draw them from hand-made bitmaps, and
// outlines at such sizes lose their shapes (a slashed zero reads as an eight).
constexpr int kSmallTextHeight = 12;

// Asked after the face the text names, for small texts only: a dual-width gothic that carries
// bitmaps from 8 to 21 pixels for kana, kanji and Latin alike, as the Windows ones do.
const char* const kSmallTextFamily = "Konatu Tohaba";

// The strike of the face drawn at exactly this many pixels per em, or -1.
int StrikeFor(FT_Face face, int ppem) {
    if (!FT_HAS_FIXED_SIZES(face)) return -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if ((face->available_sizes[i].y_ppem + 32) >> 6 == ppem) return i;
    return -1;
}

// Fonts and fontconfig state live for the whole run: the renderer is never destroyed, so that text
// is safely not drawn during static destruction. Its fonts, FreeType and fontconfig's configuration
// are released at exit, after which nothing more is drawn.
class TextRenderer {
public:
    bool Render(const char* text, const char* face, int height, int weight, TextRaster* out);
    void Release();

private:
    FcFontSet* SortedFonts(const std::string& family, bool bold, bool small);
    bool Choose(const std::string& family, bool bold, bool small, const std::vector<uint32_t>& chars,
                FontChoice* choice);
    FT_Face Face(const FontChoice& choice);

    std::mutex lock_;
    bool started_ = false;
    bool failed_ = false;
    FT_Library library_ = nullptr;
    std::map<std::tuple<std::string, bool, bool>, FcFontSet*> sorted_;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
};

TextRenderer& Renderer() {
    static TextRenderer* renderer = new TextRenderer();
    return *renderer;
}

void ReleaseRendererAtExit() { Renderer().Release(); }

void TextRenderer::Release() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!started_ || failed_) return;
    for (auto& [key, set] : sorted_)
        if (set) FcFontSetDestroy(set);
    sorted_.clear();
    for (auto& [key, face] : faces_)
        if (face) FT_Done_Face(face);
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
    library_ = nullptr;
    FcFini();
    failed_ = true;
}

FcFontSet* TextRenderer::SortedFonts(const std::string& family, bool bold, bool small) {
    auto key = std::make_tuple(family, bold, small);
    auto it = sorted_.find(key);
    if (it != sorted_.end()) return it->second;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
    // After the named face, which wins wherever it is installed.
    if (small) FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)kSmallTextFamily);
    // No alias maps the Windows names of Japanese fonts: asking for Japanese makes fontconfig prefer
    // a font that can show it over a Latin-only default.
    FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ja");
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    sorted_[key] = set;
    return set;
}

bool TextRenderer::Choose(const std::string& family, bool bold, bool small, const std::vector<uint32_t>& chars,
                          FontChoice* choice) {
    FcFontSet* set = SortedFonts(family, bold, small);
    if (!set || set->nfont == 0) return false;
    int best = -1;
    for (int i = 0; i < set->nfont && best < 0; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        bool covers = true;
        for (uint32_t c : chars)
            if (c >= 0x20 && !FcCharSetHasChar(charset, c)) {
                covers = false;
                break;
            }
        if (covers) best = i;
    }
    // Nothing covers every character: the best match draws what it has.
    if (best < 0) best = 0;
    FcPattern* font = set->fonts[best];
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
    int index = 0, fontWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &fontWeight);
    choice->file = (const char*)file;
    choice->index = index;
    choice->embolden = bold && fontWeight < FC_WEIGHT_DEMIBOLD;
    return true;
}

FT_Face TextRenderer::Face(const FontChoice& choice) {
    auto key = std::make_pair(choice.file, choice.index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, choice.file.c_str(), choice.index, &face) != 0) {
        PlatformLog("text: cannot open font %s\n", choice.file.c_str());
        face = nullptr;
    }
    faces_[key] = face;
    return face;
}

struct Glyph {
    int line;
    int x;
    uint32_t code;
};

bool TextRenderer::Render(const char* text, const char* faceName, int height, int weight, TextRaster* out) {
    *out = TextRaster();
    if (!text || !*text) return false;
    std::lock_guard<std::mutex> hold(lock_);
    if (!started_) {
        started_ = true;
        if (!FcInit() || FT_Init_FreeType(&library_) != 0) {
            PlatformLog("text: fontconfig or FreeType cannot start\n");
            failed_ = true;
        } else {
            std::atexit(ReleaseRendererAtExit);
        }
    }
    if (failed_) return false;

    std::vector<uint32_t> chars = DecodeUtf8(Cp932ToUtf8(text));
    std::string family = faceName ? Cp932ToUtf8(faceName) : std::string();
    bool bold = weight >= 600;
    const bool small = height != 0 && std::abs(height) <= kSmallTextHeight;
    FontChoice choice;
    if (!Choose(family, bold, small, chars, &choice)) {
        PlatformLog("text: no font for \"%s\"\n", family.c_str());
        return false;
    }
    FT_Face face = Face(choice);
    if (!face) return false;

    // GDI's cell: the font's Windows ascent plus descent.
    double ascentUnits = face->ascender, descentUnits = -face->descender;
    if (const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
    }
    double upem = face->units_per_EM ? face->units_per_EM : 1000.0;
    if (ascentUnits + descentUnits <= 0) ascentUnits = upem, descentUnits = 0;
    if (height == 0) height = 16;
    double ppem;
    int cell;
    if (height > 0) {
        cell = std::min(height, kMaxTextRasterSide);
        ppem = cell * upem / (ascentUnits + descentUnits);
    } else {
        ppem = std::min(-(double)height, (double)kMaxTextRasterSide);
        cell = std::max(1, (int)std::lround((ascentUnits + descentUnits) * ppem / upem));
    }
    int ascent = (int)std::lround(ascentUnits * ppem / upem);
    // Small texts take the face's own bitmaps where it has them at this size; other sizes are drawn
    // from the outlines, whose bitmaps (when a face has some there) would not match their neighbours.
    const int strike = small ? StrikeFor(face, (int)std::lround(ppem)) : -1;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;
    if (strike >= 0) {
        if (FT_Select_Size(face, strike) != 0) return false;
    } else {
        if (FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::lround(ppem * 64.0), 72, 72) != 0) return false;
        loadFlags |= FT_LOAD_NO_BITMAP;
    }
    auto load = [&](uint32_t code) -> bool {
        if (FT_Load_Char(face, code, loadFlags) != 0) return false;
        if (choice.embolden) FT_GlyphSlot_Embolden(face->glyph);
        return true;
    };
    auto advanceOf = [&](uint32_t code) -> int {
        return load(code) ? (int)((face->glyph->advance.x + 32) >> 6) : 0;
    };
    int tabWidth = std::max(1, 8 * advanceOf('x'));

    // Lay out: glyph positions per line, and each line's width.
    std::vector<Glyph> glyphs;
    std::vector<int> lineWidths(1, 0);
    int x = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t c = chars[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
            // A break at the very end starts no further line.
            if (i + 1 < chars.size()) {
                lineWidths.push_back(0);
                x = 0;
            }
            continue;
        }
        if (c == '\t') {
            x = (x / tabWidth + 1) * tabWidth;
        } else {
            glyphs.push_back({(int)lineWidths.size() - 1, x, c});
            x += advanceOf(c);
        }
        lineWidths.back() = std::max(lineWidths.back(), x);
        if (x > kMaxTextRasterSide) x = kMaxTextRasterSide;
    }
    long long width = *std::max_element(lineWidths.begin(), lineWidths.end());
    long long total = (long long)lineWidths.size() * cell;
    out->width = (int)std::min<long long>(width, kMaxTextRasterSide);
    out->height = (int)std::min<long long>(total, kMaxTextRasterSide);
    if (out->width <= 0 || out->height <= 0) {
        *out = TextRaster();
        return false;
    }
    out->pixels.assign((size_t)out->width * out->height, 0);

    for (const Glyph& g : glyphs) {
        int baseline = g.line * cell + ascent;
        if (g.x >= out->width || baseline - ascent >= out->height) continue;
        if (!load(g.code) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        // A bold bitmap from a strike comes back as grey levels counted up to num_grays.
        const int inked = bm.num_grays > 1 ? (bm.num_grays + 1) / 2 : 128;
        int left = g.x + face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            int y = top + (int)row;
            if (y < 0 || y >= out->height) continue;
            const unsigned char* src = bm.buffer + (long)row * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                int px = left + (int)col;
                if (px < 0 || px >= out->width) continue;
                bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] >> (7 - (col & 7))) & 1
                                                               : src[col] >= inked;
                if (on) out->pixels[(size_t)y * out->width + px] = 255;
            }
        }
    }
    return true;
}

}  // namespace

bool RenderText(const char* text, const char* face, int height, int weight, TextRaster* out) {
    return Renderer().Render(text, face, height, weight, out);
}
