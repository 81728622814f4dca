// Writes the machine's network adapter addresses into MacAddress.ini beside this program:
// section MAC_ADDRESS, keys LAN_BOARD_01 to LAN_BOARD_20, each address as 12 upper-case hexadecimal
// digits. Adapters come from /sys/class/net (another folder of the same shape may be given as the only
// argument), in name order; loopback and adapters without a 6-byte address are left out.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kMaxBoards = 20;
const unsigned kLoopbackFlag = 0x8;  // IFF_LOOPBACK

std::string ReadFirstLine(const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return std::string();
    char line[256];
    std::string s;
    if (fgets(line, sizeof line, f)) s = line;
    fclose(f);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// "aa:bb:cc:dd:ee:ff" as "AABBCCDDEEFF"; empty when it is not a 6-byte address.
std::string AddressDigits(const std::string& text) {
    std::string digits;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i % 3 == 2) {
            if (c != ':') return std::string();
            continue;
        }
        if (!isxdigit((unsigned char)c)) return std::string();
        digits += (char)toupper((unsigned char)c);
    }
    return digits.size() == 12 && text.size() == 17 ? digits : std::string();
}

std::vector<std::string> AdapterAddresses(const std::string& netFolder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(netFolder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> addresses;
    for (const std::string& name : names) {
        std::string base = netFolder + "/" + name + "/";
        unsigned long flags = strtoul(ReadFirstLine(base + "flags").c_str(), nullptr, 16);
        if ((flags & kLoopbackFlag) || name == "lo") continue;
        std::string digits = AddressDigits(ReadFirstLine(base + "address"));
        if (digits.empty()) continue;
        addresses.push_back(digits);
        if ((int)addresses.size() == kMaxBoards) break;
    }
    return addresses;
}

std::string OwnFolder() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "./";
    exe[n] = 0;
    std::string s(exe);
    return s.substr(0, s.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string netFolder = argc > 1 ? argv[1] : "/sys/class/net";
    std::vector<std::string> addresses = AdapterAddresses(netFolder);

    std::string text = "[MAC_ADDRESS]\r\n";
    for (size_t i = 0; i < addresses.size(); ++i) {
        char line[64];
        snprintf(line, sizeof line, "LAN_BOARD_%02d=%s\r\n", (int)i + 1, addresses[i].c_str());
        text += line;
    }

    // Written whole and renamed into place: the game never reads half a file.
    std::string path = OwnFolder() + "MacAddress.ini";
    std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "MacAddress: cannot create %s\n", temp.c_str());
        return 1;
    }
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        fprintf(stderr, "MacAddress: cannot write %s\n", path.c_str());
        remove(temp.c_str());
        return 1;
    }
    return 0;
}
