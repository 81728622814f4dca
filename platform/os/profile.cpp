#include "platform/os/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/charset.h"
#include "platform/os/paths.h"
#include "platform/os/platform_log.h"

namespace {

// Settings and language files are a few kilobytes; anything far larger is not one of them.
constexpr size_t kMaxProfileBytes = 4u << 20;

ProfileWriteHook s_writeHook = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Compares without regard to ASCII case; the second byte of a double-byte character is compared as it is.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsCp932LeadByte((unsigned char)a[i])) {
            if (a[i] != b[i] || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// Finds c outside double-byte characters.
size_t FindSingleByte(std::string_view s, char c, size_t from = 0) {
    for (size_t i = from; i < s.size(); ++i) {
        if (IsCp932LeadByte((unsigned char)s[i])) {
            ++i;
            continue;
        }
        if (s[i] == c) return i;
    }
    return std::string_view::npos;
}

enum class LineKind { Blank, Comment, Section, Entry };

// Views into the file's text, which outlives them.
struct Line {
    std::string_view raw;
    LineKind kind;
    std::string_view name;   // section or key
    std::string_view value;  // entries only, trimmed and unquoted
};

Line ParseLine(std::string_view raw) {
    Line line{raw, LineKind::Blank, {}, {}};
    std::string_view t = Trim(raw);
    if (t.empty()) return line;
    if (t[0] == ';') {
        line.kind = LineKind::Comment;
        return line;
    }
    if (t[0] == '[') {
        size_t close = FindSingleByte(t, ']', 1);
        line.kind = LineKind::Section;
        line.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return line;
    }
    line.kind = LineKind::Entry;
    size_t eq = FindSingleByte(t, '=');
    if (eq == std::string_view::npos) {
        line.name = t;
        return line;
    }
    line.name = Trim(t.substr(0, eq));
    std::string_view v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    line.value = v;
    return line;
}

// A file's text and its lines, which view into it.
struct ParsedText {
    std::string text;
    std::vector<Line> lines;
    std::vector<size_t> sections;  // the lines that head a section, in order

    void IndexSections() {
        sections.clear();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == LineKind::Section) sections.push_back(i);
    }
};

// Files parsed, with what identified their contents: the game reads its files key by key (the
// language file some 240 times at start), and a file whose path, size, modification time and
// inode are those of the last parse is not read again. A file edited outside the game, or
// replaced by a write of ours (a new inode), is read again. Never destroyed, so that it outlives
// every static that reads a profile; shared with the threads that read settings too.
struct ParsedFile {
    std::string path;
    off_t size;
    timespec modified;
    ino_t inode;
    dev_t device;
    std::shared_ptr<const ParsedText> text;
};
struct ParsedFiles {
    std::mutex lock;
    std::vector<ParsedFile> files;  // the most recently used last
};
ParsedFiles& TheParsedFiles() {
    static ParsedFiles* files = new ParsedFiles();
    return *files;
}
// The game reads a handful of profile files; beyond this many the least recently used goes.
constexpr size_t kParsedFilesKept = 16;

bool SameFile(const ParsedFile& f, const struct stat& st) {
    return f.size == st.st_size && f.modified.tv_sec == st.st_mtim.tv_sec &&
           f.modified.tv_nsec == st.st_mtim.tv_nsec && f.inode == st.st_ino && f.device == st.st_dev;
}

// The entry of path, or the end; the lock is held.
std::vector<ParsedFile>::iterator FindParse(ParsedFiles& cache, const std::string& path) {
    return std::find_if(cache.files.begin(), cache.files.end(), [&](const ParsedFile& f) { return f.path == path; });
}

std::shared_ptr<const ParsedText> CachedParse(const std::string& path, const struct stat& st) {
    ParsedFiles& cache = TheParsedFiles();
    std::lock_guard<std::mutex> hold(cache.lock);
    auto it = FindParse(cache, path);
    if (it == cache.files.end()) return nullptr;
    if (!SameFile(*it, st)) {
        cache.files.erase(it);
        return nullptr;
    }
    std::rotate(it, it + 1, cache.files.end());
    return cache.files.back().text;
}

void KeepParse(const std::string& path, const struct stat& st, std::shared_ptr<const ParsedText> text) {
    ParsedFiles& cache = TheParsedFiles();
    std::lock_guard<std::mutex> hold(cache.lock);
    auto it = FindParse(cache, path);
    if (it != cache.files.end()) cache.files.erase(it);
    if (cache.files.size() >= kParsedFilesKept) cache.files.erase(cache.files.begin());
    cache.files.push_back(ParsedFile{path, st.st_size, st.st_mtim, st.st_ino, st.st_dev, std::move(text)});
}

void ForgetParse(const std::string& path) {
    ParsedFiles& cache = TheParsedFiles();
    std::lock_guard<std::mutex> hold(cache.lock);
    auto it = FindParse(cache, path);
    if (it != cache.files.end()) cache.files.erase(it);
}

std::shared_ptr<const ParsedText> Parse(std::string_view bytes) {
    auto parsed = std::make_shared<ParsedText>();
    parsed->text.assign(bytes);
    std::string_view all(parsed->text);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = pos;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n') ++end;
        parsed->lines.push_back(ParseLine(all.substr(pos, end - pos)));
        if (end < all.size() && all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ++end;
        pos = end + 1;
    }
    parsed->IndexSections();
    return parsed;
}

// The files of the batch open on this thread: each read once, and written once when it ends.
// After its first edit a file's lines each own their text, so that an edit moves only lines.
struct BatchFile {
    std::string path;
    bool exists = false;
    bool readable = true;
    bool dirty = false;
    std::shared_ptr<const ParsedText> parsed;
    bool editable = false;
    std::vector<std::unique_ptr<std::string>> owned;
    std::vector<Line> lines;
};
struct Batch {
    int depth = 0;
    bool failed = false;
    std::vector<std::unique_ptr<BatchFile>> files;
    std::vector<std::pair<std::string, std::string>> resolved;  // name, path
    BatchFile* Find(const std::string& path) {
        for (auto& f : files)
            if (f->path == path) return f.get();
        return nullptr;
    }
};
thread_local Batch t_batch;

// The line moved onto its own copy of its text.
Line Owned(const Line& l, std::vector<std::unique_ptr<std::string>>* owned) {
    owned->push_back(std::make_unique<std::string>(l.raw));
    const std::string_view raw(*owned->back());
    auto moved = [&](std::string_view part) {
        return part.empty() ? std::string_view() : raw.substr((size_t)(part.data() - l.raw.data()), part.size());
    };
    return Line{raw, l.kind, moved(l.name), moved(l.value)};
}

// The file a name stands for; inside a batch each name is looked up once.
std::string ResolvedPath(const char* fileName) {
    if (t_batch.depth == 0) return ResolvePath(fileName);
    for (const auto& [name, path] : t_batch.resolved)
        if (name == fileName) return path;
    t_batch.resolved.emplace_back(fileName, ResolvePath(fileName));
    return t_batch.resolved.back().second;
}

// A profile file's text and its lines.
struct Profile {
    std::shared_ptr<const ParsedText> parsed;
    const std::vector<Line>* edited = nullptr;  // a batch's edited lines, in place of parsed
    bool exists = false;

    const std::vector<Line>& Lines() const {
        static const std::vector<Line> none;
        if (edited) return *edited;
        return parsed ? parsed->lines : none;
    }

    // False when the file exists but cannot be read (or is far too large to be a profile).
    bool Load(const std::string& path) {
        if (t_batch.depth > 0) {
            if (BatchFile* f = t_batch.Find(path)) {
                exists = f->exists;
                parsed = f->parsed;
                if (f->editable) edited = &f->lines;
                return f->readable;
            }
            const bool readable = LoadFile(path);
            auto f = std::make_unique<BatchFile>();
            f->path = path;
            f->exists = exists;
            f->readable = readable;
            f->parsed = parsed;
            t_batch.files.push_back(std::move(f));
            return readable;
        }
        return LoadFile(path);
    }

    bool LoadFile(const std::string& path) {
        struct stat st;
        exists = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (!exists) return true;
        parsed = CachedParse(path, st);
        if (parsed) return true;
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path.c_str(), &bytes, kMaxProfileBytes)) {
            PlatformLog("profile: %s cannot be read or is larger than %u bytes\n", path.c_str(),
                        (unsigned)kMaxProfileBytes);
            return false;
        }
        parsed = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Kept only when the file did not change while it was read.
        struct stat after;
        if (stat(path.c_str(), &after) == 0 && after.st_size == (off_t)bytes.size() &&
            after.st_mtim.tv_sec == st.st_mtim.tv_sec && after.st_mtim.tv_nsec == st.st_mtim.tv_nsec &&
            after.st_ino == st.st_ino)
            KeepParse(path, after, parsed);
        return true;
    }

    // Index of the section's header line, or -1.
    int FindSection(const char* section) const {
        if (edited) {
            for (size_t i = 0; i < edited->size(); ++i)
                if ((*edited)[i].kind == LineKind::Section && NamesEqual((*edited)[i].name, section)) return (int)i;
            return -1;
        }
        if (!parsed) return -1;
        for (size_t i : parsed->sections)
            if (NamesEqual(parsed->lines[i].name, section)) return (int)i;
        return -1;
    }

    // One past the section's last line (the next header or the end of the file).
    size_t SectionEnd(int header) const {
        const std::vector<Line>& lines = Lines();
        size_t i = (size_t)header + 1;
        while (i < lines.size() && lines[i].kind != LineKind::Section) ++i;
        return i;
    }

    int FindKey(int header, const char* key) const {
        const std::vector<Line>& lines = Lines();
        size_t end = SectionEnd(header);
        for (size_t i = (size_t)header + 1; i < end; ++i)
            if (lines[i].kind == LineKind::Entry && NamesEqual(lines[i].name, key)) return (int)i;
        return -1;
    }
};

DWORD CopyValue(std::string_view value, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // The cut is measured on a terminated copy: the view may hold zero bytes of its own.
    std::string text(value);
    size_t n = Cp932CutLength(text.c_str(), size - 1);
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return (DWORD)n;
}

// Names zero-terminated one after the other, the list ended by a second zero.
DWORD CopyList(const std::vector<std::string_view>& names, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    size_t used = 0;
    for (std::string_view view : names) {
        std::string name(view);
        name = name.c_str();  // a name ends at its first zero byte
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

// Writes the text into a temporary file beside the target and renames it over the target.
bool ReplaceFile(const std::string& path, const std::string& text) {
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
    ForgetParse(path);
    if (rename(temp.c_str(), path.c_str()) != 0) {
        PlatformLog("profile: cannot replace %s: %s\n", path.c_str(), strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// The file's lines with lines [from, to) replaced by the given ones, each ended by CR LF.
std::string EditedText(const std::vector<Line>& lines, size_t from, size_t to,
                       const std::vector<std::string>& replacement) {
    std::string out;
    auto add = [&out](std::string_view line) {
        out += line;
        out += "\r\n";
    };
    for (size_t i = 0; i < from; ++i) add(lines[i].raw);
    for (const std::string& line : replacement) add(line);
    for (size_t i = to; i < lines.size(); ++i) add(lines[i].raw);
    return out;
}

// Lines [from, to) of the file replaced by the given ones: written at once, or, inside a batch,
// kept until it ends.
bool Store(const std::string& path, const Profile& p, size_t from, size_t to,
           const std::vector<std::string>& replacement) {
    BatchFile* f = t_batch.depth > 0 ? t_batch.Find(path) : nullptr;
    if (!f) return ReplaceFile(path, EditedText(p.Lines(), from, to, replacement));
    if (!f->editable) {
        f->editable = true;
        if (f->parsed)
            for (const Line& l : f->parsed->lines) f->lines.push_back(Owned(l, &f->owned));
        f->parsed.reset();
    }
    // Each new line parsed as the file would parse it: a line break inside makes more lines.
    std::vector<std::unique_ptr<std::string>> owned;
    std::vector<Line> lines;
    for (const std::string& line : replacement) {
        const std::shared_ptr<const ParsedText> one = Parse(line + "\r\n");
        for (const Line& l : one->lines) lines.push_back(Owned(l, &owned));
    }
    f->lines.erase(f->lines.begin() + (long)from, f->lines.begin() + (long)to);
    f->owned.erase(f->owned.begin() + (long)from, f->owned.begin() + (long)to);
    f->lines.insert(f->lines.begin() + (long)from, lines.begin(), lines.end());
    f->owned.insert(f->owned.begin() + (long)from, std::make_move_iterator(owned.begin()),
                    std::make_move_iterator(owned.end()));
    f->exists = true;
    f->readable = true;
    f->dirty = true;
    return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName) {
    std::string_view def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ') def.remove_suffix(1);

    Profile p;
    if (fileName) p.Load(ResolvedPath(fileName));

    if (!section) {
        std::vector<std::string_view> names;
        for (const Line& l : p.Lines())
            if (l.kind == LineKind::Section) names.push_back(l.name);
        return CopyList(names, buffer, size);
    }
    int header = p.FindSection(section);
    if (!key) {
        std::vector<std::string_view> names;
        if (header >= 0) {
            size_t end = p.SectionEnd(header);
            for (size_t i = (size_t)header + 1; i < end; ++i)
                if (p.Lines()[i].kind == LineKind::Entry) names.push_back(p.Lines()[i].name);
        }
        return CopyList(names, buffer, size);
    }
    int at = header >= 0 ? p.FindKey(header, key) : -1;
    return CopyValue(at >= 0 ? p.Lines()[at].value : def, buffer, size);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
    char text[64];
    if (GetPrivateProfileStringA(section, key, "", text, sizeof text, fileName) == 0) return (UINT)defaultValue;
    const char* s = text;
    while (IsBlank(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    UINT base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    UINT value = 0;  // wraps like the 32-bit original
    for (;; ++s) {
        UINT digit;
        if (*s >= '0' && *s <= '9')
            digit = (UINT)(*s - '0');
        else if (base == 16 && *s >= 'a' && *s <= 'f')
            digit = (UINT)(*s - 'a' + 10);
        else if (base == 16 && *s >= 'A' && *s <= 'F')
            digit = (UINT)(*s - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName) {
    if (!section) return (!key && !value) ? TRUE : FALSE;  // all null: a flush, and nothing is cached
    if (!fileName || !*fileName) return FALSE;
    std::string path = ResolvedPath(fileName);
    Profile p;
    if (!p.Load(path)) return FALSE;

    int header = p.FindSection(section);
    if (!key) {
        if (header < 0) return TRUE;
        return Store(path, p, (size_t)header, p.SectionEnd(header), {}) ? TRUE : FALSE;
    }
    int at = header >= 0 ? p.FindKey(header, key) : -1;
    if (!value) {
        if (at < 0) return TRUE;
        return Store(path, p, (size_t)at, (size_t)at + 1, {}) ? TRUE : FALSE;
    }

    std::string v(value);
    size_t lineBreak = v.find_first_of("\r\n");
    if (lineBreak != std::string::npos) v.resize(lineBreak);

    if (at >= 0)
        return Store(path, p, (size_t)at, (size_t)at + 1, {std::string(p.Lines()[at].name) + "=" + v}) ? TRUE : FALSE;
    if (header >= 0) {
        // After the section's last non-blank line, so that blank lines before the next section stay there.
        size_t pos = p.SectionEnd(header);
        while (pos > (size_t)header + 1 && p.Lines()[pos - 1].kind == LineKind::Blank) --pos;
        return Store(path, p, pos, pos, {std::string(key) + "=" + v}) ? TRUE : FALSE;
    }
    std::vector<std::string> added;
    if (!p.Lines().empty() && p.Lines().back().kind != LineKind::Blank) added.push_back("");
    added.push_back("[" + std::string(section) + "]");
    added.push_back(std::string(key) + "=" + v);
    return Store(path, p, p.Lines().size(), p.Lines().size(), added) ? TRUE : FALSE;
}

void SetProfileWriteHookForTests(ProfileWriteHook hook) { s_writeHook = hook; }

ProfileBatch::ProfileBatch() {
    if (t_batch.depth++ == 0) t_batch.failed = false;
}

ProfileBatch::~ProfileBatch() { End(); }

bool ProfileBatch::End() {
    if (ended_) return ok_;
    ended_ = true;
    if (--t_batch.depth == 0) {
        for (auto& f : t_batch.files)
            if (f->dirty && !ReplaceFile(f->path, EditedText(f->lines, f->lines.size(), f->lines.size(), {})))
                t_batch.failed = true;
        t_batch.files.clear();
        t_batch.resolved.clear();
    }
    ok_ = !t_batch.failed;
    return ok_;
}
