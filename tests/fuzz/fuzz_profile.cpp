// The profile reader and writer on arbitrary file contents: no crash, no read past a buffer, and a
// value just written reads back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/charset.h"
#include "platform/os/profile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = WriteScratchFile("fuzz.ini", data, size);

    // Each call reads the whole file again, as the Windows functions do: the lookups per input
    // are few, so that the reading is fuzzed rather than repeated.
    char sections[512];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", sections, sizeof sections, path.c_str());
    if (n >= sizeof sections) abort();
    int listed = 0, lookups = 0;
    for (const char* s = sections; *s && listed < 3; s += strlen(s) + 1, ++listed) {
        char keys[512];
        DWORD k = GetPrivateProfileStringA(s, nullptr, "", keys, sizeof keys, path.c_str());
        if (k >= sizeof keys) abort();
        for (const char* key = keys; *key && lookups < 6; key += strlen(key) + 1, ++lookups) {
            if (lookups % 2) {
                GetPrivateProfileIntA(s, key, 5, path.c_str());
                continue;
            }
            char value[8];
            DWORD v = GetPrivateProfileStringA(s, key, "def", value, sizeof value, path.c_str());
            if (v >= sizeof value || strlen(value) != v) abort();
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
