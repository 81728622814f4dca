// The profile reader and writer on arbitrary file contents: no crash, no read past a buffer, and a
// value just written reads back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/charset.h"
#include "platform/os/profile.h"

static std::string TempPath() {
    static std::string path = [] {
        // On tmpfs, so that the fsync of every write costs nothing.
        char tmpl[] = "/dev/shm/fuzz-profile-XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd >= 0) close(fd);
        return std::string(tmpl);
    }();
    return path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = TempPath();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    char sections[512];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", sections, sizeof sections, path.c_str());
    if (n >= sizeof sections) abort();
    // A bounded number of lookups per input keeps each run short.
    int lookups = 0;
    for (const char* s = sections; *s && lookups < 16; s += strlen(s) + 1) {
        char keys[512];
        DWORD k = GetPrivateProfileStringA(s, nullptr, "", keys, sizeof keys, path.c_str());
        if (k >= sizeof keys) abort();
        for (const char* key = keys; *key && lookups < 16; key += strlen(key) + 1, ++lookups) {
            char value[8];
            DWORD v = GetPrivateProfileStringA(s, key, "def", value, sizeof value, path.c_str());
            if (v >= sizeof value || strlen(value) != v) abort();
            GetPrivateProfileIntA(s, key, 5, path.c_str());
        }
    }

    // Take a value from the input itself, so that odd bytes get written too.
    std::string written(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    written = written.c_str();
    size_t lineBreak = written.find_first_of("\r\n");
    if (lineBreak != std::string::npos) written.resize(lineBreak);
    while (!written.empty() && (written.back() == ' ' || written.back() == '\t')) written.pop_back();
    size_t lead = written.find_first_not_of(" \t");
    written = lead == std::string::npos ? std::string() : written.substr(lead);
    if (written.size() >= 2 && (written[0] == '"' || written[0] == '\'') && written.back() == written[0])
        written = "x" + written;
    if (WritePrivateProfileStringA("Fuzz", "Key", written.c_str(), path.c_str())) {
        char back[260];
        GetPrivateProfileStringA("FUZZ", "key", "", back, sizeof back, path.c_str());
        std::string expected = written.substr(0, Cp932CutLength(written.c_str(), sizeof back - 1));
        if (expected != back) abort();
    }
    return 0;
}
