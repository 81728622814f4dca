/*
 * Converts text between CP932, UTF-8 and UTF-16, and finds where CP932 text can be cut. Convert
 * does the work through iconv, while the UTF-16 functions code the step between UTF-8 and UTF-16
 * by hand and use Convert for the rest.
 */
#include "platform/os/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

static std::string Convert(const char* from, const char* to, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    // If iconv does not know the encodings, the text comes back unconverted.
    if (cd == (iconv_t)-1) return text;
    std::string out;
    out.reserve(text.size() * 2);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buf[1024];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, o - buf);
        if (r == (size_t)-1) {
            // The buffer was only full: its content is already in out and the input pointer has
            // advanced, so the loop goes on.
            if (errno == E2BIG) continue;
            // An invalid or cut sequence: mark it and go on after the bad byte.
            out += '?';
            ++in;
            --inLeft;
            // Puts the converter back in its initial state, so the bad byte does not affect what
            // follows.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* o = buf;
    size_t oLeft = sizeof buf;
    // A null input flushes whatever the converter still holds.
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf, o - buf);
    iconv_close(cd);
    return out;
}

std::string Cp932ToUtf8(const std::string& text) { return Convert("CP932", "UTF-8", text); }
std::string Utf8ToCp932(const std::string& text) { return Convert("UTF-8", "CP932", text); }

// Through UTF-8, whose conversion from CP932 has already replaced what cannot be converted.
std::u16string Cp932ToUtf16(const std::string& text) {
    std::string u = Cp932ToUtf8(text);
    std::u16string out;
    for (size_t i = 0; i < u.size();) {
        uint8_t c = (uint8_t)u[i];
        uint32_t cp;
        int n;
        if (c < 0x80) cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
        else cp = c & 0x07, n = 4;
        // Stops at a sequence that runs past the end, instead of reading beyond it.
        if (i + n > u.size()) break;
        for (int k = 1; k < n; ++k) cp = (cp << 6) | ((uint8_t)u[i + k] & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600, giving the pair D83D DE00.
            cp -= 0x10000;
            out += (char16_t)(0xD800 + (cp >> 10));
            out += (char16_t)(0xDC00 + (cp & 0x3FF));
        } else {
            out += (char16_t)cp;
        }
    }
    return out;
}

std::string Utf16ToCp932(const std::u16string& text) {
    std::string u;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // The pair D83D DE00 joins to U+1F600, and the extra step of i skips its second half.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = '?';  // a lone surrogate
        }
        if (cp < 0x80) {
            u += (char)cp;
        } else if (cp < 0x800) {
            u += (char)(0xC0 | (cp >> 6));
            u += (char)(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            u += (char)(0xE0 | (cp >> 12));
            u += (char)(0x80 | ((cp >> 6) & 0x3F));
            u += (char)(0x80 | (cp & 0x3F));
        } else {
            u += (char)(0xF0 | (cp >> 18));
            u += (char)(0x80 | ((cp >> 12) & 0x3F));
            u += (char)(0x80 | ((cp >> 6) & 0x3F));
            u += (char)(0x80 | (cp & 0x3F));
        }
    }
    return Utf8ToCp932(u);
}

// Gives the longest length within maxBytes that splits no two-byte character. For the bytes 41 82
// A0, a limit of 2 gives 1 and a limit of 3 gives 3. Text must start on a character boundary, as a
// second byte can look like a lead byte.
size_t Cp932CutLength(const char* text, size_t maxBytes) {
    size_t i = 0;
    while (i < maxBytes && text[i]) {
        size_t step = IsCp932LeadByte((unsigned char)text[i]) ? 2 : 1;
        // A lead byte with no second byte before the limit or the terminator is left out.
        if (step == 2 && (i + 1 >= maxBytes || text[i + 1] == 0)) break;
        i += step;
    }
    return i;
}
