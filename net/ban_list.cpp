/*
 * Turns the ban file's binary records into text entries, so that a connect check is a plain
 * comparison of 12 characters. LoadBanList fills g_BanList from the front. IsBannedMachine scans
 * it up to the first empty name, so loading comes first.
 */
#include "net/ban_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "platform/os/byte_stream.h"
#include "platform/os/paths.h"

BanEntry g_BanList[BAN_LIST_SIZE];

bool LoadBanList() {
    memset(g_BanList, 0, sizeof g_BanList);
    const std::string path = ProgramFolder() + BAN_FILE_NAME;
    if (!FileExistsAt(path.c_str())) return true;
    FILE* f = OpenFile(path.c_str(), "rb");
    if (!f) {
        DebugLog("%s を開けません.\n", BAN_FILE_NAME);
        return false;
    }
    uint8_t bytes[BAN_LIST_SIZE * BAN_RECORD_SIZE] = {};
    fread(bytes, 1, sizeof bytes, f);
    fclose(f);

    ByteReader r(bytes, sizeof bytes);
    for (BanEntry& entry : g_BanList) {
        // Only the low 24 bits of each half count: 0xFF001A2B becomes 0x001A2B and prints as
        // 001A2B, so both halves together give exactly 12 digits.
        const uint32_t high = r.U32() & 0xFFFFFF;
        const uint32_t low = r.U32() & 0xFFFFFF;
        char name[BAN_TEXT_SIZE];
        r.Bytes(name, sizeof name);
        r.Skip(BAN_RECORD_SIZE - 8 - BAN_TEXT_SIZE);
        if (!name[0]) break;
        // A name that fills its field keeps its last byte as the terminator.
        memcpy(entry.name, name, sizeof name);
        entry.name[BAN_TEXT_SIZE - 1] = 0;
        snprintf(entry.address, sizeof entry.address, "%06X%06X", (unsigned)high, (unsigned)low);
    }
    return true;
}

bool IsBannedMachine(const char identity[12]) {
    for (const BanEntry& entry : g_BanList) {
        if (!entry.name[0]) break;
        if (memcmp(identity, entry.address, 12) == 0) return true;
    }
    return false;
}
