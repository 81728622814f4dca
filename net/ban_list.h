// The ban list: machines a host refuses, read from "ZV-RESTRICT.DAT" in the program folder, up to
// 20 records of 24 bytes (u32 high and low half of the adapter address, 24 bits used each; a 13-byte
// name, an empty one ending the list; 3 reserved bytes).
#pragma once

#include <cstdint>

#define BAN_LIST_SIZE 20
#define BAN_RECORD_SIZE 24
#define BAN_FILE_NAME "ZV-RESTRICT.DAT"
#define BAN_TEXT_SIZE 13

struct BanEntry {
    char address[BAN_TEXT_SIZE];  // 12 upper-case hexadecimal digits
    char name[BAN_TEXT_SIZE];     // empty: the list ends here
};

// Lifetime: program (loaded when network play starts, before any session exists, so the connect
// check reads it without a lock).
extern BanEntry g_BanList[BAN_LIST_SIZE];

// Clears and loads the list. True with an empty list when there is no file; false (the list empty)
// when the file is there but cannot be opened. Missing bytes of a short file count as zero.
bool LoadBanList();
// True when the list holds exactly these 12 characters (upper and lower case differ).
bool IsBannedMachine(const char identity[12]);
