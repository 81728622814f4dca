/*
 * Turns game-style names into paths that exist on disk and wraps the system's file calls around
 * them. ResolvePath is the centre: opening, testing, removing, creating, renaming, listing and
 * changing folder all pass their names through it first. IsSafeRelativePath only inspects a name
 * and touches no disk, so it is up to the caller to ask it before opening. The program folder
 * comes from /proc unless a test has set an override.
 */
#include "platform/os/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

static std::string TranslateSeparators(const char* path) {
    std::string s(path ? path : "");
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
static bool Exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Finds an entry of folder whose name equals name without regard to ASCII case.
static bool FindCaseInsensitive(const std::string& folder, const std::string& name, std::string* found) {
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    bool ok = false;
    // The first match in directory order wins when several names differ only in case.
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

// Walks the path one component at a time, each looked up in the folder resolved so far. With
// Mesh/Body.x on disk, "mesh\body.x" first becomes "Mesh/", then "Mesh/Body.x"; a missing last
// part stays as typed, giving "Mesh/new.x".
std::string ResolvePath(const char* path) {
    std::string p = TranslateSeparators(path);
    // An exact hit needs no folder scan.
    if (p.empty() || Exists(p)) return p;

    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool matching = true;  // once a folder is missing, nothing below it can match
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string part = p.substr(pos, next - pos);
        if (!part.empty()) {
            std::string candidate = out + part;
            if (matching && !Exists(candidate) && part != "." && part != "..") {
                std::string found;
                std::string folder = out.empty() ? std::string(".") : out;
                if (FindCaseInsensitive(folder, part, &found)) {
                    candidate = out + found;
                } else {
                    matching = false;
                }
            }
            out = candidate;
            if (next < p.size()) out += '/';
        } else if (next < p.size() && !out.empty() && out.back() != '/') {
            out += '/';
        }
        // Past the last component this is size + 1, which ends the loop.
        pos = next + 1;
    }
    return out;
}

bool IsSafeRelativePath(const char* path) {
    if (!path || !*path) return false;
    // Translated first, so that "..\x" is seen as a ".." component; whole components are compared,
    // so "a..b" passes.
    std::string p = TranslateSeparators(path);
    if (p[0] == '/') return false;
    if (p.size() >= 2 && p[1] == ':') return false;  // a drive letter
    size_t pos = 0;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        if (p.compare(pos, next - pos, "..") == 0) return false;
        pos = next + 1;
    }
    return true;
}

FILE* OpenFile(const char* path, const char* mode) {
    if (!path || !*path) return nullptr;
    return fopen(ResolvePath(path).c_str(), mode);
}

bool FileExistsAt(const char* path) {
    struct stat st;
    return path && stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExistsAt(const char* path) {
    struct stat st;
    return path && stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const char* path) { return path && unlink(ResolvePath(path).c_str()) == 0; }

bool CreateFolder(const char* path) { return path && mkdir(ResolvePath(path).c_str(), 0755) == 0; }

// The target is resolved too: renaming to "Save.dat" beside an existing "save.dat" replaces that
// file.
bool RenameFile(const char* from, const char* to) {
    return from && to && rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out, size_t maxBytes) {
    out->clear();
    FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    bool ok = true;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked before appending, so out never grows past maxBytes; a failed read leaves it
        // empty.
        if (out->size() + n > maxBytes) {
            ok = false;
            break;
        }
        out->insert(out->end(), buf, buf + n);
    }
    if (ferror(f)) ok = false;
    fclose(f);
    if (!ok) out->clear();
    return ok;
}

std::vector<FolderEntry> ListFolder(const char* path) {
    std::vector<FolderEntry> entries;
    std::string folder = ResolvePath(path && *path ? path : ".");
    DIR* d = opendir(folder.c_str());
    if (!d) return entries;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        std::string full = folder + "/" + e->d_name;
        // Entries that cannot be examined, such as dangling links, are left out.
        if (stat(full.c_str(), &st) != 0) continue;
        entries.push_back({e->d_name, S_ISDIR(st.st_mode), (long long)st.st_size, (long long)st.st_mtime});
    }
    closedir(d);
    return entries;
}

BOOL SetCurrentDirectoryA(const char* path) {
    if (!path) return FALSE;
    return chdir(ResolvePath(path).c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return 0;
    DWORD len = (DWORD)strlen(cwd);
    // For "/home" (length 5) a size of 5 returns 6 and copies nothing; a size of 6 copies and
    // returns 5.
    if (!buffer || size <= len) return len + 1;  // the size needed, as Windows reports it
    memcpy(buffer, cwd, len + 1);
    return len;
}

// Never destroyed, so it can still be read during global destruction.
static std::string& g_programFolderOverride = *new std::string();

std::string ProgramFolder() {
    if (!g_programFolderOverride.empty()) return g_programFolderOverride;
    char exe[PATH_MAX];
    // readlink adds no terminator, so one byte is kept for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string();
    exe[n] = 0;
    std::string s(exe);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

void SetProgramFolderForTests(const std::string& folder) {
    g_programFolderOverride = folder;
    if (!g_programFolderOverride.empty() && g_programFolderOverride.back() != '/') g_programFolderOverride += '/';
}
