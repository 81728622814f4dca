#include "game/machine_identity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "game/game_state.h"
#include "platform/os/clock.h"
#include "platform/os/process.h"
#include "tests/support/test_support.h"

namespace {

// Puts a shell script in the helper's place; it writes the given ini text beside itself.
void InstallHelper(const TempProgramFolder& folder, const std::string& body) {
    folder.Write("MacAddr/MacAddress.exe", "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n" + body);
    chmod((folder.Path() + "/MacAddr/MacAddress.exe").c_str(), 0755);
}

std::string WriteIni(const std::string& lines) { return "printf '[MAC_ADDRESS]\\r\\n" + lines + "' > MacAddress.ini\n"; }

TEST(MachineIdentity, PicksTheHighestAddressNotEndingInZeros) {
    struct {
        const char* name;
        const char* lines;
        const char* identity;
    } cases[] = {
        {"board 3 ends in zeros, board 1 does not", "LAN_BOARD_01=112233445566\\r\\nLAN_BOARD_03=AABBCC000000\\r\\n",
         "112233445566"},
        {"only board 3", "LAN_BOARD_03=AABBCC000000\\r\\n", "AABBCC000000"},
        {"highest good board wins", "LAN_BOARD_02=0000000000AA\\r\\nLAN_BOARD_20=0000000000BB\\r\\n", "0000000000BB"},
        {"empty values are skipped", "LAN_BOARD_05=\\r\\nLAN_BOARD_04=A1B2C3D4E5F6\\r\\n", "A1B2C3D4E5F6"},
        {"board 0 is never read", "LAN_BOARD_00=A1B2C3D4E5F6\\r\\n", "NOTHING"},
        {"a short value is no preferred address", "LAN_BOARD_02=12\\r\\nLAN_BOARD_01=A1B2C3D4E5F6\\r\\n", "A1B2C3D4E5F6"},
        {"empty file", "", "NOTHING"},
        {"an overlong value is cut", "LAN_BOARD_01=0123456789ABCDEF0123456789\\r\\n", "0123456789ABCDEF012"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        InstallHelper(folder, WriteIni(c.lines));
        ReadMachineIdentity();
        EXPECT_STREQ(g_GameState.machineIdentity, c.identity);
    }
}

// Read beside the rest of start-up: the game state gets the identity only once it is waited for.
TEST(MachineIdentity, ReadOnAThreadOfItsOwnArrivesWhenWaitedFor) {
    TempProgramFolder folder;
    folder.Write("MacAddr/MacAddress.ini", "[MAC_ADDRESS]\r\nLAN_BOARD_01=0A0B0C0D0E0F\r\n");
    InstallHelper(folder, WriteIni("LAN_BOARD_02=112233445566\\r\\n"));
    strcpy(g_GameState.machineIdentity, "before");
    StartMachineIdentity();
    EXPECT_STREQ(g_GameState.machineIdentity, "before");
    FinishMachineIdentity();
    EXPECT_STREQ(g_GameState.machineIdentity, "112233445566");
    // Nothing left to wait for: a second wait changes nothing.
    strcpy(g_GameState.machineIdentity, "after");
    FinishMachineIdentity();
    EXPECT_STREQ(g_GameState.machineIdentity, "after");
}

TEST(MachineIdentity, NoHelperAndStaleFileGiveNothing) {
    TempProgramFolder folder;
    folder.Write("MacAddr/MacAddress.ini", "[MAC_ADDRESS]\r\nLAN_BOARD_01=112233445566\r\n");
    ReadMachineIdentity();
    EXPECT_STREQ(g_GameState.machineIdentity, "NOTHING");
    EXPECT_FALSE(folder.Exists("MacAddr/MacAddress.ini"));
}

// A helper that never ends is stopped after the time-out, and what it may have written is not used.
TEST(MachineIdentity, HangingHelperIsStoppedAndIgnored) {
    TempProgramFolder folder;
    InstallHelper(folder, WriteIni("LAN_BOARD_01=112233445566\\r\\n") + "echo $$ > pid\nexec sleep 1000\n");
    // Virtual time, so the test does not wait out the time-out; each sleep still gives the helper a moment.
    struct NudgingClock : ManualClock {
        void Sleep(DWORD ms) override {
            ManualClock::Sleep(ms);
            usleep(2000);
        }
    } clock;
    SetTestClock(&clock);
    ReadMachineIdentity();
    SetTestClock(nullptr);
    EXPECT_STREQ(g_GameState.machineIdentity, "NOTHING");
    EXPECT_GE(clock.TotalSlept(), (DWORD)IDENTITY_HELPER_TIMEOUT_MS);
    EXPECT_TRUE(folder.Exists("MacAddr/MacAddress.ini"));
    std::string pid = folder.Read("MacAddr/pid");
    ASSERT_FALSE(pid.empty());
    EXPECT_NE(kill(std::stoi(pid), 0), 0) << "the helper is still running";
}

// The real helper, on a made-up adapter folder: loopback and odd addresses are left out, the rest
// numbered in name order as upper-case digits.
TEST(MachineIdentity, HelperWritesTheAdapters) {
    TempProgramFolder folder;
    std::string helper = ReadFileBytes(BuiltProgramFolder() + "MacAddr/MacAddress.exe");
    ASSERT_FALSE(helper.empty());
    folder.Write("MacAddr/MacAddress.exe", helper);
    chmod((folder.Path() + "/MacAddr/MacAddress.exe").c_str(), 0755);
    struct {
        const char* name;
        const char* address;
        const char* flags;
    } adapters[] = {
        {"lo", "00:00:00:00:00:00\n", "0x9\n"},
        {"eth1", "aa:bb:cc:dd:ee:0f\n", "0x1003\n"},
        {"eth0", "02:fc:00:00:00:01\n", "0x1003\n"},
        {"tun0", "\n", "0x1091\n"},
        {"ib0", "80:00:00:48:fe:80:00:00:00:00:00:00:00:02:c9:03:00:01:02:03\n", "0x1003\n"},
        {"lo2", "12:34:56:78:9a:bc\n", "0x49\n"},
    };
    for (auto& a : adapters) {
        folder.Write(std::string("net/") + a.name + "/address", a.address);
        folder.Write(std::string("net/") + a.name + "/flags", a.flags);
    }
    ChildProcess p;
    ASSERT_TRUE(p.Start((folder.Path() + "/MacAddr/MacAddress.exe").c_str(), {folder.Path() + "/net"}));
    int code = -2;
    for (int i = 0; i < 500 && !p.HasEnded(&code); ++i) usleep(10000);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(folder.Read("MacAddr/MacAddress.ini"),
              "[MAC_ADDRESS]\r\nLAN_BOARD_01=02FC00000001\r\nLAN_BOARD_02=AABBCCDDEE0F\r\n");
}

// Whatever this machine has, the game's own run of the helper gives a 12-digit address or "NOTHING".
TEST(MachineIdentity, GameRunsTheBuiltHelper) {
    TempProgramFolder folder;
    folder.Write("MacAddr/MacAddress.exe", ReadFileBytes(BuiltProgramFolder() + "MacAddr/MacAddress.exe"));
    chmod((folder.Path() + "/MacAddr/MacAddress.exe").c_str(), 0755);
    ReadMachineIdentity();
    std::string id = g_GameState.machineIdentity;
    if (id != "NOTHING") {
        ASSERT_EQ(id.size(), 12u);
        for (char c : id) EXPECT_TRUE(isdigit((unsigned char)c) || (c >= 'A' && c <= 'F')) << id;
    }
}

}  // namespace
