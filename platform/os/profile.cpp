#include "platform/os/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/charset.h"
#include "platform/os/paths.h"
#include "platform/os/platform_log.h"

namespace {

// Settings and language files are a few kilobytes; anything far larger is not one of them.
constexpr size_t kMaxProfileBytes = 4u << 20;

ProfileWriteHook s_writeHook = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Compares without regard to ASCII case; the second byte of a double-byte character is compared as it is.
bool NamesEqual(const std::string& a, const char* b) {
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (IsCp932LeadByte((unsigned char)a[i])) {
            if (a[i] != b[i] || i + 1 >= n || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// Finds c outside double-byte characters.
size_t FindSingleByte(const std::string& s, char c, size_t from = 0) {
    for (size_t i = from; i < s.size(); ++i) {
        if (IsCp932LeadByte((unsigned char)s[i])) {
            ++i;
            continue;
        }
        if (s[i] == c) return i;
    }
    return std::string::npos;
}

enum class LineKind { Blank, Comment, Section, Entry };

struct Line {
    std::string raw;
    LineKind kind;
    std::string name;   // section or key
    std::string value;  // entries only, trimmed and unquoted
};

Line ParseLine(const std::string& raw) {
    Line line{raw, LineKind::Blank, {}, {}};
    std::string t = Trim(raw);
    if (t.empty()) return line;
    if (t[0] == ';') {
        line.kind = LineKind::Comment;
        return line;
    }
    if (t[0] == '[') {
        size_t close = FindSingleByte(t, ']', 1);
        line.kind = LineKind::Section;
        line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    line.kind = LineKind::Entry;
    size_t eq = FindSingleByte(t, '=');
    if (eq == std::string::npos) {
        line.name = t;
        return line;
    }
    line.name = Trim(t.substr(0, eq));
    std::string v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    line.value = v;
    return line;
}

// The file's lines; false when it exists but cannot be read (or is far too large to be a profile).
bool LoadLines(const std::string& path, std::vector<Line>* lines, bool* exists) {
    lines->clear();
    *exists = FileExistsAt(path.c_str());
    if (!*exists) return true;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path.c_str(), &bytes, kMaxProfileBytes)) {
        PlatformLog("profile: %s cannot be read or is larger than %u bytes\n", path.c_str(),
                    (unsigned)kMaxProfileBytes);
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines->push_back(ParseLine(text.substr(pos, end - pos)));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        pos = end + 1;
    }
    return true;
}

// Index of the section's header line, or -1.
int FindSection(const std::vector<Line>& lines, const char* section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && NamesEqual(lines[i].name, section)) return (int)i;
    return -1;
}

// One past the section's last line (the next header or the end of the file).
size_t SectionEnd(const std::vector<Line>& lines, int header) {
    size_t i = (size_t)header + 1;
    while (i < lines.size() && lines[i].kind != LineKind::Section) ++i;
    return i;
}

int FindKey(const std::vector<Line>& lines, int header, const char* key) {
    size_t end = SectionEnd(lines, header);
    for (size_t i = (size_t)header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Entry && NamesEqual(lines[i].name, key)) return (int)i;
    return -1;
}

DWORD CopyValue(const std::string& value, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    size_t n = Cp932CutLength(value.c_str(), size - 1);
    memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return (DWORD)n;
}

// Names zero-terminated one after the other, the list ended by a second zero.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    size_t used = 0;
    for (const std::string& name : names) {
        if (used + name.size() + 1 > size - 1) {
            // The list does not fit: as much as fits, cut on a character boundary, and two zeros.
            size_t room = used < size - 2 ? size - 2 - used : 0;
            size_t n = Cp932CutLength(name.c_str(), room);
            memcpy(buffer + used, name.data(), n);
            memset(buffer + used + n, 0, size - used - n);
            return size - 2;
        }
        memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
    }
    buffer[used] = 0;
    if (used == 0) buffer[1] = 0;
    return (DWORD)used;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

// Writes the lines into a temporary file beside the target and renames it over the target.
bool SaveLines(const std::string& path, const std::vector<Line>& lines) {
    std::string text;
    for (const Line& l : lines) {
        text += l.raw;
        text += "\r\n";
    }
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        PlatformLog("profile: cannot create %s: %s\n", temp.c_str(), strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok) {
        PlatformLog("profile: cannot write %s: %s\n", temp.c_str(), strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    if (s_writeHook) s_writeHook(temp.c_str());
    if (rename(temp.c_str(), path.c_str()) != 0) {
        PlatformLog("profile: cannot replace %s: %s\n", path.c_str(), strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName) {
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ') def.pop_back();

    std::vector<Line> lines;
    bool exists = false;
    if (fileName) LoadLines(ResolvePath(fileName), &lines, &exists);

    if (!section) {
        std::vector<std::string> names;
        for (const Line& l : lines)
            if (l.kind == LineKind::Section) names.push_back(l.name);
        return CopyList(names, buffer, size);
    }
    int header = FindSection(lines, section);
    if (!key) {
        std::vector<std::string> names;
        if (header >= 0) {
            size_t end = SectionEnd(lines, header);
            for (size_t i = (size_t)header + 1; i < end; ++i)
                if (lines[i].kind == LineKind::Entry) names.push_back(lines[i].name);
        }
        return CopyList(names, buffer, size);
    }
    int at = header >= 0 ? FindKey(lines, header, key) : -1;
    return CopyValue(at >= 0 ? lines[at].value : def, buffer, size);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
    char text[64];
    if (GetPrivateProfileStringA(section, key, "", text, sizeof text, fileName) == 0) return (UINT)defaultValue;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    UINT base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    UINT value = 0;  // wraps like the 32-bit original
    for (;; ++p) {
        UINT digit;
        if (*p >= '0' && *p <= '9')
            digit = (UINT)(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = (UINT)(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = (UINT)(*p - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName) {
    if (!section) return (!key && !value) ? TRUE : FALSE;  // all null: a flush, and nothing is cached
    if (!fileName || !*fileName) return FALSE;
    std::string path = ResolvePath(fileName);
    std::vector<Line> lines;
    bool exists = false;
    if (!LoadLines(path, &lines, &exists)) return FALSE;

    int header = FindSection(lines, section);
    if (!key) {
        if (header < 0) return TRUE;
        lines.erase(lines.begin() + header, lines.begin() + (long)SectionEnd(lines, header));
        return SaveLines(path, lines) ? TRUE : FALSE;
    }
    int at = header >= 0 ? FindKey(lines, header, key) : -1;
    if (!value) {
        if (at < 0) return TRUE;
        lines.erase(lines.begin() + at);
        return SaveLines(path, lines) ? TRUE : FALSE;
    }

    std::string v(value);
    size_t lineBreak = v.find_first_of("\r\n");
    if (lineBreak != std::string::npos) v.resize(lineBreak);

    if (at >= 0) {
        lines[at] = ParseLine(lines[at].name + "=" + v);
    } else if (header >= 0) {
        // After the section's last non-blank line, so that blank lines before the next section stay there.
        size_t pos = SectionEnd(lines, header);
        while (pos > (size_t)header + 1 && lines[pos - 1].kind == LineKind::Blank) --pos;
        lines.insert(lines.begin() + (long)pos, ParseLine(std::string(key) + "=" + v));
    } else {
        if (!lines.empty() && lines.back().kind != LineKind::Blank) lines.push_back(ParseLine(""));
        lines.push_back(ParseLine("[" + std::string(section) + "]"));
        lines.push_back(ParseLine(std::string(key) + "=" + v));
    }
    return SaveLines(path, lines) ? TRUE : FALSE;
}

void SetProfileWriteHookForTests(ProfileWriteHook hook) { s_writeHook = hook; }
