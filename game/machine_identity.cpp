#include "game/machine_identity.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "platform/os/charset.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/os/threads.h"

namespace {

// An address is preferred unless its last four characters are all "0"; a value shorter than that is no
// address to prefer either.
bool IsPreferredAddress(const char* value) {
    size_t n = strlen(value);
    return n >= 4 && strcmp(value + n - 4, "0000") != 0;
}

// Runs the helper; false when it had to be stopped, so that whatever it left is not trusted.
bool RunHelper(const std::string& program) {
    ChildProcess helper;
    if (!helper.Start(program.c_str())) return true;  // nothing ran, nothing was written
    DWORD start = timeGetTime();
    while (!helper.HasEnded()) {
        if (timeGetTime() - start >= IDENTITY_HELPER_TIMEOUT_MS) {
            helper.Kill();
            DebugLog("MacAddress.exe が %d ms 以内に終了しませんでした.\n", IDENTITY_HELPER_TIMEOUT_MS);
            return false;
        }
        Sleep(20);
    }
    return true;
}

// The steps of the identity, written into identity (MACHINE_IDENTITY_SIZE bytes).
void ReadIdentityInto(char* identity) {
    char folder[MAX_PATH];
    GetModuleDirectory(folder);
    std::string ini = std::string(folder) + "MacAddr\\MacAddress.ini";
    RemoveFile(ini.c_str());
    Sleep(100);

    identity[0] = 0;
    if (RunHelper(std::string(folder) + "MacAddr\\MacAddress.exe")) {
        for (int n = 20; n >= 1; --n) {
            char key[16];
            snprintf(key, sizeof key, "LAN_BOARD_%02d", n);
            char value[INI_BUFFER_SIZE];
            ReadIniString("MAC_ADDRESS", key, "", ini.c_str(), value);
            if (!value[0]) continue;
            bool preferred = IsPreferredAddress(value);
            if (!identity[0] || preferred) {
                size_t len = Cp932CutLength(value, MACHINE_IDENTITY_SIZE - 1);
                memcpy(identity, value, len);
                identity[len] = 0;
            }
            if (preferred) break;
        }
    }
    if (!identity[0]) strcpy(identity, "NOTHING");
}

HANDLE g_IdentityThread = nullptr;
char g_ThreadIdentity[MACHINE_IDENTITY_SIZE];

DWORD IdentityThread(void*) {
    ReadIdentityInto(g_ThreadIdentity);
    return 0;
}

}  // namespace

void ReadMachineIdentity() { ReadIdentityInto(g_GameState.machineIdentity); }

void StartMachineIdentity() {
    if (g_IdentityThread) return;
    if (!TestClockInstalled()) g_IdentityThread = CreateThread(IdentityThread, nullptr, nullptr);
    if (!g_IdentityThread) ReadMachineIdentity();
}

void FinishMachineIdentity() {
    if (!g_IdentityThread) return;
    WaitForSingleObject(g_IdentityThread, INFINITE);
    CloseHandle(g_IdentityThread);
    g_IdentityThread = nullptr;
    memcpy(g_GameState.machineIdentity, g_ThreadIdentity, sizeof g_ThreadIdentity);
}
