#include "platform/os/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

static std::string Convert(const char* from, const char* to, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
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
            if (errno == E2BIG) continue;
            // An invalid or cut sequence: mark it and go on after the bad byte.
            out += '?';
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* o = buf;
    size_t oLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf, o - buf);
    iconv_close(cd);
    return out;
}

std::string Cp932ToUtf8(const std::string& text) { return Convert("CP932", "UTF-8", text); }
std::string Utf8ToCp932(const std::string& text) { return Convert("UTF-8", "CP932", text); }

size_t Cp932CutLength(const char* text, size_t maxBytes) {
    size_t i = 0;
    while (i < maxBytes && text[i]) {
        size_t step = IsCp932LeadByte((unsigned char)text[i]) ? 2 : 1;
        if (step == 2 && (i + 1 >= maxBytes || text[i + 1] == 0)) break;
        i += step;
    }
    return i;
}
