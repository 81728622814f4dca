// The private-profile (INI) functions with the Windows behaviour the game's files rely on: sections
// and keys match without regard to case, values are trimmed (and lose one pair of enclosing quotes),
// missing entries give the default, and every write replaces the whole file through a temporary file
// and a rename, so a crash leaves either the old file or the new one, never half of one.
#pragma once

#include "platform/os/os_types.h"

// Copies the value into buffer (size bytes with its terminator, cut on a character boundary) and
// returns its length. A null key lists the section's keys, a null section lists the sections, each
// name zero-terminated and the list ended by a second zero (size - 2 when it had to be cut).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName);
// The value as a number (decimal, or hexadecimal after "0x"); a missing or empty value gives the default.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
// Sets the key's value in place or adds it (and its section) at the end of the section. A null value
// deletes the key, a null key the whole section. A value is written up to its first line break.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);

// While a batch is open on a thread, each profile file it touches is read once and its writes are
// kept in memory, to be written in one replacement when the outermost batch ends: the readers and
// writers of a whole file (the settings, the language texts) no longer read or write it once a key.
// Nothing else may change the files meanwhile.
class ProfileBatch {
public:
    ProfileBatch();
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;
    // Ends the batch (the outermost one writes the changed files); false when a write failed.
    bool End();

private:
    bool ended_ = false;
    bool ok_ = true;
};

// Called after the new file is complete and before it replaces the old one; tests use it to stop a write
// there as a crash would.
typedef void (*ProfileWriteHook)(const char* temporaryPath);
void SetProfileWriteHookForTests(ProfileWriteHook hook);
