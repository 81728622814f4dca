/*
 * Checks how the settings file, the replay counter and custom arena files are read, and how
 * settings are written back. Each test works in a temporary program folder, so the functions find
 * just the ini file the test put there, or none. LoadSettings fills g_GameState, g_PlayerName,
 * g_LobbyAddress and g_KindColours, replacing bad or missing values by defaults; SaveSettings
 * writes the same options back, and the tests compare both the file's text and the state after
 * another load. LoadArenaIni fills a struct of its own instead.
 */
#include "game/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "game/game_state.h"
#include "game/language.h"
#include "tests/support/test_support.h"

namespace {

// The default quick messages are filled by hand because LoadSettings copies them for missing keys
// and no language file is loaded here. g_LobbyAddress is not reset, so a row that expects the
// default host after a row with another one also shows that the load overwrites it.
void ResetState() {
    memset(&g_GameState, 0, sizeof g_GameState);
    memset(g_PlayerName, 0, sizeof g_PlayerName);
    for (int m = 0; m < QUICK_MESSAGE_COUNT; ++m) snprintf(g_DefaultQuickMessages[m], DEFAULT_MESSAGE_SIZE, "def%d", m);
}

struct SettingsCase {
    const char* name;
    const char* file;  // null: no settings file
    std::function<void()> check;
};

// The settings file's edge cases: each bad or missing value lands on its default.
TEST(Settings, LoadsValuesAndFallsBackOnBadOnes) {
    const GameState& s = g_GameState;
    // A value out of range takes the default of its own option and is not judged as true or false:
    // KEY_REVERSE=7 becomes 1 because its default is 1, while YAW_REVERSE=2 becomes 0 because its
    // default is 0. The checks capture a reference to the global state, so they see what the load
    // has just written.
    const SettingsCase cases[] = {
        {"no file gives every default", nullptr,
         [&] {
             EXPECT_STREQ(g_PlayerName, "");
             EXPECT_EQ(s.soundOn, 1);
             EXPECT_EQ(s.musicOn, 1);
             EXPECT_EQ(s.radarOn, 1);
             EXPECT_EQ(s.effectLevel, 1);
             EXPECT_EQ(s.gameLevel, 2);
             EXPECT_EQ(s.keyReverse, 1);
             EXPECT_EQ(s.yawReverse, 0);
             EXPECT_EQ(s.ownColoursOn, 0);
             EXPECT_STREQ(s.quickMessages[0], "def0");
             EXPECT_STREQ(s.quickMessages[8], "def8");
             // Both tables are in control order: UP, DOWN, LEFT, RIGHT, ATTACK1, ATTACK2, GUARD,
             // BOOST, LOCK, SUPPORT, CALLSUPP, CALLSPEAR. The indices in the rows below follow it,
             // so 6 is GUARD and 11 is CALLSPEAR.
             const uint8_t keys[12] = {200, 208, 203, 205, 48, 47, 45, 46, 49, 44, 33, 32};
             const uint8_t joy[12] = {0, 1, 2, 3, 9, 8, 11, 6, 7, 10, 13, 12};
             EXPECT_EQ(memcmp(s.keyboardKeys, keys, 12), 0);
             EXPECT_EQ(memcmp(s.joystickKeys, joy, 12), 0);
         }},
        {"EFFECT_LEVEL=5 reads as 1", "[ENVIRONMENT]\r\nEFFECT_LEVEL=5\r\n", [&] { EXPECT_EQ(s.effectLevel, 1); }},
        {"EFFECT_LEVEL=-1 is out of range", "[ENVIRONMENT]\r\nEFFECT_LEVEL=-1\r\n", [&] { EXPECT_EQ(s.effectLevel, 1); }},
        {"EFFECT_LEVEL=0 kept", "[ENVIRONMENT]\r\nEFFECT_LEVEL=0\r\n", [&] { EXPECT_EQ(s.effectLevel, 0); }},
        {"number before letters counts", "[ENVIRONMENT]\r\nEFFECT_LEVEL=2abc\r\n", [&] { EXPECT_EQ(s.effectLevel, 2); }},
        {"GAME_LEVEL=0 reads as 2", "[ENVIRONMENT]\r\nGAME_LEVEL=0\r\n", [&] { EXPECT_EQ(s.gameLevel, 2); }},
        {"GAME_LEVEL=3 kept", "[ENVIRONMENT]\r\nGAME_LEVEL=3\r\n", [&] { EXPECT_EQ(s.gameLevel, 3); }},
        {"KEY_REVERSE=7 reads as on", "[ENVIRONMENT]\r\nKEY_REVERSE=7\r\n", [&] { EXPECT_EQ(s.keyReverse, 1); }},
        {"KEY_REVERSE=0 off", "[ENVIRONMENT]\r\nKEY_REVERSE=0\r\n", [&] { EXPECT_EQ(s.keyReverse, 0); }},
        {"YAW_REVERSE=2 reads as off", "[ENVIRONMENT]\r\nYAW_REVERSE=2\r\n", [&] { EXPECT_EQ(s.yawReverse, 0); }},
        {"YAW_REVERSE=1 on", "[ENVIRONMENT]\r\nYAW_REVERSE= 1\r\n", [&] { EXPECT_EQ(s.yawReverse, 1); }},
        {"WAVE=0 and text without digits", "[ENVIRONMENT]\r\nWAVE=0\r\nMIDI=off\r\nRADAR=-3\r\n",
         [&] {
             EXPECT_EQ(s.soundOn, 0);
             // "off" has no digits and reads as 0, which is a valid value and turns the music off;
             // a missing key would have given 1. RADAR=-3 does hold a number, but one out of
             // range, so it takes the default.
             EXPECT_EQ(s.musicOn, 0);
             EXPECT_EQ(s.radarOn, 1);
         }},
        {"UP=-1 falls back to 200", "[KEYBOARD]\r\nUP=-1\r\n", [&] { EXPECT_EQ(s.keyboardKeys[0], 200); }},
        {"UP=256 falls back to 200", "[KEYBOARD]\r\nUP=256\r\n", [&] { EXPECT_EQ(s.keyboardKeys[0], 200); }},
        {"UP=1 is accepted", "[KEYBOARD]\r\nUP=1\r\n", [&] { EXPECT_EQ(s.keyboardKeys[0], 1); }},
        {"CALLSPEAR=255 is accepted", "[KEYBOARD]\r\nCALLSPEAR=255\r\n", [&] { EXPECT_EQ(s.keyboardKeys[11], 255); }},
        {"joystick 14 falls back", "[JOYSTICK]\r\nGUARD=14\r\nLOCK=13\r\n",
         [&] {
             // Controller buttons run up to 13, so 14 gives GUARD its default of 11. LOCK keeps 13
             // although that is also the default of CALLSUPP: duplicates are not refused.
             EXPECT_EQ(s.joystickKeys[6], 11);
             EXPECT_EQ(s.joystickKeys[8], 13);
         }},
        {"C2_GREEN=129 ends colour 2 only",
         "[COLOR]\r\nCHANGE=1\r\nC1_RED=1\r\nC1_GREEN=2\r\nC1_BLUE=3\r\nC2_RED=4\r\nC2_GREEN=129\r\nC2_BLUE=6\r\n"
         "C3_RED=7\r\nC3_GREEN=8\r\nC3_BLUE=9\r\n",
         [&] {
             // Components are read in the order red, green, blue, and a bad one ends its colour.
             // Here 129 is above the limit of 128, so colour 2 keeps the red already stored, while
             // its green and blue stay at the 0x55 fill. Colour 3 is still read, but one
             // incomplete colour is enough to switch ownColoursOn off despite CHANGE=1.
             EXPECT_EQ(s.ownColoursOn, 0);
             EXPECT_EQ(s.ownColours[0][0], 1);
             EXPECT_EQ(s.ownColours[0][2], 3);
             EXPECT_EQ(s.ownColours[1][0], 4);
             EXPECT_EQ(s.ownColours[1][1], 0x55);  // left as it was
             EXPECT_EQ(s.ownColours[1][2], 0x55);  // not read
             EXPECT_EQ(s.ownColours[2][0], 7);
             EXPECT_EQ(s.ownColours[2][2], 9);
         }},
        {"all colours valid keep CHANGE on",
         "[COLOR]\r\nCHANGE=1\r\nC1_RED=0\r\nC1_GREEN=128\r\nC1_BLUE=3\r\nC2_RED=4\r\nC2_GREEN=5\r\nC2_BLUE=6\r\n"
         "C3_RED=7\r\nC3_GREEN=8\r\nC3_BLUE= 9\r\n",
         [&] {
             EXPECT_EQ(s.ownColoursOn, 1);
             // 0 and 128 are both accepted, the two ends of the range for a colour component.
             EXPECT_EQ(s.ownColours[0][1], 128);
             EXPECT_EQ(s.ownColours[2][2], 9);
         }},
        {"NONE and a missing key end their colours",
         "[COLOR]\r\nCHANGE=1\r\nC1_RED=NONE\r\nC2_RED=1\r\nC2_GREEN=2\r\nC2_BLUE=3\r\nC3_RED=-1\r\n",
         [&] {
             EXPECT_EQ(s.ownColoursOn, 0);
             // Text without digits is not taken as 0 here, unlike MIDI=off above: NONE ends the
             // colour before anything is stored.
             EXPECT_EQ(s.ownColours[0][0], 0x55);
             EXPECT_EQ(s.ownColours[1][2], 3);
             EXPECT_EQ(s.ownColours[2][0], 0x55);
         }},
        {"CHANGE=2 is off", "[COLOR]\r\nCHANGE=2\r\n", [&] { EXPECT_EQ(s.ownColoursOn, 0); }},
        {"messages and name", "[ENVIRONMENT]\r\nNAME=  ゲスト  \r\n[MESSAGE]\r\nSTART=行くぞ！\r\nSPARE=\r\n",
         [&] {
             // Blanks around a value are dropped by the reader, which is why SaveSettings puts
             // quotes around such texts.
             EXPECT_STREQ(g_PlayerName, "ゲスト");
             EXPECT_STREQ(s.quickMessages[1], "行くぞ！");
             // A key that is present but empty gives an empty message; only a missing key, like
             // SUPPORT here, gives the default.
             EXPECT_STREQ(s.quickMessages[8], "");
             EXPECT_STREQ(s.quickMessages[0], "def0");
         }},
        // A name longer than the field is cut on a character boundary: 19 bytes would split the tenth kana.
        {"long name cut on a character", "[ENVIRONMENT]\r\nNAME=あいうえおかきくけこさ\r\n",
         [&] { EXPECT_STREQ(g_PlayerName, "あいうえおかきくけ"); }},
        {"long quick message cut", "[MESSAGE]\r\nSUPPORT=0123456789012345678901234567890123456789012345678901234\r\n",
         [&] { EXPECT_EQ(strlen(s.quickMessages[0]), 50u); }},
        {"no lobby host", nullptr, [&] { EXPECT_STREQ(g_LobbyAddress, "127.0.0.1:8080"); }},
        {"lobby host and port", "[LOBBY]\r\nHOST=lobby.example.net:9000\r\n",
         [&] { EXPECT_STREQ(g_LobbyAddress, "lobby.example.net:9000"); }},
        {"lobby host alone", "[LOBBY]\r\nHOST=10.0.0.7\r\n", [&] { EXPECT_STREQ(g_LobbyAddress, "10.0.0.7"); }},
        {"lobby host with a path falls back", "[LOBBY]\r\nHOST=evil.example/x?y\r\n",
         [&] { EXPECT_STREQ(g_LobbyAddress, "127.0.0.1:8080"); }},
        {"lobby port 0 falls back", "[LOBBY]\r\nHOST=lobby:0\r\n", [&] { EXPECT_STREQ(g_LobbyAddress, "127.0.0.1:8080"); }},
        {"lobby port 65536 falls back", "[LOBBY]\r\nHOST=lobby:65536\r\n",
         [&] { EXPECT_STREQ(g_LobbyAddress, "127.0.0.1:8080"); }},
        {"lobby user part falls back", "[LOBBY]\r\nHOST=me@lobby:80\r\n", [&] { EXPECT_STREQ(g_LobbyAddress, "127.0.0.1:8080"); }},
        {"empty lobby host falls back", "[LOBBY]\r\nHOST=\r\n", [&] { EXPECT_STREQ(g_LobbyAddress, "127.0.0.1:8080"); }},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so that a row without a file does not find the one an earlier
        // row wrote.
        TempProgramFolder folder;
        if (c.file) folder.Write("TessorVorlans.ini", c.file);
        ResetState();
        // Has to follow ResetState, which clears these bytes too. The fill shows which components
        // the load left untouched, and it works only as long as no row uses 0x55, which is 85 and
        // a valid component.
        memset(g_GameState.ownColours, 0x55, sizeof g_GameState.ownColours);
        LoadSettings();
        c.check();
    }
}

TEST(Settings, LoadSetsTheKindColours) {
    TempProgramFolder folder;
    // Cleared first, so the values below can only come from the load. The indices are kind, colour
    // and component, with red, green and blue as 0, 1 and 2.
    memset(g_KindColours, 0, sizeof g_KindColours);
    LoadSettings();
    EXPECT_EQ(g_KindColours[0][0][2], 64);   // philo colour 1 blue
    EXPECT_EQ(g_KindColours[10][2][0], 128);  // maika colour 3 red
    EXPECT_EQ(g_KindColours[12][1][1], 100);  // joker colour 2 green
    EXPECT_EQ(g_KindColours[6][1][1], 32);    // bacc colour 2 green
}

TEST(Settings, SaveWritesEverySectionInOrder) {
    TempProgramFolder folder;
    ResetState();
    GameState& s = g_GameState;
    strcpy(g_PlayerName, "Ace");
    s.soundOn = 1;
    s.musicOn = 0;
    s.radarOn = 1;
    s.effectLevel = 2;
    s.gameLevel = 3;
    s.keyReverse = 0;
    s.yawReverse = 1;
    // Numbered texts, like the nine different colour values below, make a swapped key or index
    // visible in the saved file.
    for (int m = 0; m < QUICK_MESSAGE_COUNT; ++m) snprintf(s.quickMessages[m], QUICK_MESSAGE_SIZE, "q%d", m);
    s.ownColoursOn = 1;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) s.ownColours[c][k] = (uint8_t)(c * 3 + k);
    const uint8_t keys[12] = {200, 208, 203, 205, 48, 47, 45, 46, 49, 44, 33, 32};
    const uint8_t joy[12] = {0, 1, 2, 3, 9, 8, 11, 6, 7, 10, 13, 12};
    memcpy(s.keyboardKeys, keys, 12);
    memcpy(s.joystickKeys, joy, 12);
    snprintf(g_LobbyAddress, sizeof g_LobbyAddress, "%s", "lobby.example:8081");
    // The file already has a section that SaveSettings does not own. It must survive unchanged and
    // stay in front, with the new sections added after it.
    folder.Write("TessorVorlans.ini", "[REPLAY]\r\nCOUNTER= 7\r\n");
    SaveSettings();
    // The whole file is compared byte for byte. Numbers are written with a blank after the equals
    // sign and texts without one, a blank line stands between sections, and the order of the keys
    // is fixed as well.
    EXPECT_EQ(folder.Read("TessorVorlans.ini"),
              "[REPLAY]\r\nCOUNTER= 7\r\n\r\n"
              "[ENVIRONMENT]\r\nNAME=Ace\r\nWAVE= 1\r\nMIDI= 0\r\nRADAR= 1\r\nEFFECT_LEVEL= 2\r\nGAME_LEVEL= 3\r\n"
              "KEY_REVERSE= 0\r\nYAW_REVERSE= 1\r\n\r\n"
              "[MESSAGE]\r\nSUPPORT=q0\r\nSTART=q1\r\nDAMAGE25=q2\r\nDAMAGE50=q3\r\nDAMAGE75=q4\r\nBREAKDOWN=q5\r\n"
              "VANQUISH=q6\r\nMISS=q7\r\nSPARE=q8\r\n\r\n"
              "[COLOR]\r\nCHANGE= 1\r\nC1_RED= 0\r\nC1_GREEN= 1\r\nC1_BLUE= 2\r\nC2_RED= 3\r\nC2_GREEN= 4\r\n"
              "C2_BLUE= 5\r\nC3_RED= 6\r\nC3_GREEN= 7\r\nC3_BLUE= 8\r\n\r\n"
              "[KEYBOARD]\r\nUP= 200\r\nDOWN= 208\r\nLEFT= 203\r\nRIGHT= 205\r\nATTACK1= 48\r\nATTACK2= 47\r\n"
              "GUARD= 45\r\nBOOST= 46\r\nLOCK= 49\r\nSUPPORT= 44\r\nCALLSUPP= 33\r\nCALLSPEAR= 32\r\n\r\n"
              "[JOYSTICK]\r\nUP= 0\r\nDOWN= 1\r\nLEFT= 2\r\nRIGHT= 3\r\nATTACK1= 9\r\nATTACK2= 8\r\n"
              "GUARD= 11\r\nBOOST= 6\r\nLOCK= 7\r\nSUPPORT= 10\r\nCALLSUPP= 13\r\nCALLSPEAR= 12\r\n\r\n"
              "[LOBBY]\r\nHOST=lobby.example:8081\r\n");

    // What was saved loads back unchanged.
    GameState saved = g_GameState;
    // Wiped after the copy above was taken, so the state checked below has to come from the file.
    ResetState();
    LoadSettings();
    EXPECT_STREQ(g_PlayerName, "Ace");
    EXPECT_EQ(g_GameState.musicOn, 0);
    EXPECT_EQ(g_GameState.yawReverse, 1);
    EXPECT_EQ(memcmp(g_GameState.ownColours, saved.ownColours, 9), 0);
    EXPECT_EQ(g_GameState.ownColoursOn, 1);
    EXPECT_STREQ(g_GameState.quickMessages[5], "q5");
    EXPECT_EQ(memcmp(g_GameState.joystickKeys, joy, 12), 0);
    EXPECT_STREQ(g_LobbyAddress, "lobby.example:8081");
}

// The reader drops blanks at both ends and one pair of enclosing quotes, so SaveSettings adds a
// pair where that would change the text. "Ace" with its own quotes is saved with two on each side,
// and the load takes off the outer pair. Quotes inside a text, or a single quote mark alone, need
// no protection.
TEST(Settings, TextsTheReaderWouldChangeAreSavedInQuotes) {
    TempProgramFolder folder;
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"Ace", "NAME=Ace"},
        {"a \"b\" c", "NAME=a \"b\" c"},
        {"\"Ace\"", "NAME=\"\"Ace\"\""},
        {"'Ace'", "NAME=\"'Ace'\""},
        {" Ace", "NAME=\" Ace\""},
        {"Ace\t", "NAME=\"Ace\t\""},
        {"\"", "NAME=\""},
        {"", "NAME="},
    };
    for (const Case& c : cases) {
        ResetState();
        strcpy(g_PlayerName, c.text);
        // The same text goes through a quick message too, so that the round trip covers both kinds
        // of field; the line in the file is compared only for the name.
        strcpy(g_GameState.quickMessages[1], c.text);
        SaveSettings();
        std::string file = folder.Read("TessorVorlans.ini");
        // The line breaks on both sides make this a match of the whole line, so extra quotes or
        // trailing characters cannot pass. NAME always has a line before it, the section header.
        EXPECT_NE(file.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << c.text << "\n" << file;
        ResetState();
        LoadSettings();
        EXPECT_STREQ(g_PlayerName, c.text);
        EXPECT_STREQ(g_GameState.quickMessages[1], c.text);
    }
}

TEST(Settings, ReplayNumbersRunFrom0To20) {
    // The call returns the number for this replay and stores the one for the next: 19 returns 19
    // and stores 20, and 20 returns 20 and stores 0. A counter that is missing, out of range or no
    // number counts as 0, so 1 is stored. The written texts start with a blank, as numbers do
    // elsewhere in the file.
    struct {
        const char* counter;  // null: no key
        short returned;
        const char* written;
    } cases[] = {{nullptr, 0, " 1"}, {"00", 0, " 1"}, {"5", 5, " 6"},   {"19", 19, " 20"},
                 {"20", 20, " 0"},   {"21", 0, " 1"}, {"-1", 0, " 1"}, {"abc", 0, " 1"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.counter ? c.counter : "(none)");
        TempProgramFolder folder;
        if (c.counter) folder.Write("TessorVorlans.ini", std::string("[REPLAY]\r\nCOUNTER=") + c.counter + "\r\n");
        EXPECT_EQ(NextReplayNumber(), c.returned);
        // Checked also where no file existed before: the call has to create it.
        EXPECT_NE(folder.Read("TessorVorlans.ini").find(std::string("COUNTER=") + c.written + "\r\n"), std::string::npos);
    }
}

TEST(Settings, ReplayNumbersCycleThroughTwentyOneFiles) {
    TempProgramFolder folder;
    // The folder stays the same for all 42 calls because the counter lives in its ini file. The
    // second round starts at 0 again, right after 20.
    for (int round = 0; round < 2; ++round)
        for (short n = 0; n <= 20; ++n) EXPECT_EQ(NextReplayNumber(), n);
}

// The lines are placed under a [MAP] header, separated by line breaks; the last one gets its break
// from the test.
struct ArenaCase {
    const char* name;
    const char* lines;
    std::function<void(const ArenaIniParams&)> check;
};

TEST(Settings, CustomArenaFileValues) {
    const ArenaCase cases[] = {
        {"defaults", "",
         [](const ArenaIniParams& p) {
             EXPECT_EQ(p.meshCount, 1);
             EXPECT_EQ(p.treeCount, 0);
             EXPECT_EQ(p.skyMode, 0);
             EXPECT_EQ(p.useFog, 0);
             EXPECT_EQ(p.useWater, 0);
             EXPECT_EQ(p.useLight, 0);
             // The default is negative, unlike the values a file would normally give, so the check
             // needs the exact -1.
             EXPECT_EQ(p.ambient, -1.0f);
             EXPECT_EQ(p.waterRepeat, 10.0f);
             EXPECT_EQ(p.worldWidth, 100.0f);
             EXPECT_EQ(p.worldHeight, 100.0f);
             EXPECT_EQ(p.backRed + p.backGreen + p.backBlue, 0);
             EXPECT_EQ(p.redStart[0], 5.0f);
             EXPECT_EQ(p.redStart[1], 5.0f);
             EXPECT_EQ(p.redStart[2], 5.0f);
             EXPECT_EQ(p.blueStart[0], -5.0f);
             EXPECT_EQ(p.blueStart[1], 5.0f);
             EXPECT_EQ(p.blueStart[2], -5.0f);
             EXPECT_EQ(p.redDirX, 1.0f);
             EXPECT_EQ(p.redDirZ, 0.0f);
             EXPECT_EQ(p.blueDirX, 1.0f);
             EXPECT_EQ(p.blueDirZ, 0.0f);
             EXPECT_EQ(p.ransPos[0], 20.0f);
             EXPECT_EQ(p.ransPos[1], 2.0f);
             EXPECT_EQ(p.ransPos[2], 0.0f);
             EXPECT_EQ(p.lightDir[0], -1.0f);
             EXPECT_EQ(p.lightDir[1], -1.0f);
             EXPECT_EQ(p.lightDir[2], 0.0f);
             EXPECT_EQ(p.lightColour[1], 0.5f);
         }},
        {"MESH_NUMBER=99 falls back to 1", "MESH_NUMBER=99", [](const ArenaIniParams& p) { EXPECT_EQ(p.meshCount, 1); }},
        {"MESH_NUMBER=98 kept", "MESH_NUMBER=98", [](const ArenaIniParams& p) { EXPECT_EQ(p.meshCount, 98); }},
        {"TREE_NUMBER=201 falls back to 0", "TREE_NUMBER=201", [](const ArenaIniParams& p) { EXPECT_EQ(p.treeCount, 0); }},
        {"TREE_NUMBER=200 kept", "TREE_NUMBER=200", [](const ArenaIniParams& p) { EXPECT_EQ(p.treeCount, 200); }},
        {"LIGHT_G=1.5 falls back to 0.5", "LIGHT_R=0.25\r\nLIGHT_G=1.5\r\nLIGHT_B=-0.1",
         [](const ArenaIniParams& p) {
             // Each component is judged alone: 0.25 is kept, while 1.5 and -0.1 lie outside 0 to 1
             // and take the default of 0.5.
             EXPECT_EQ(p.lightColour[0], 0.25f);
             EXPECT_EQ(p.lightColour[1], 0.5f);
             EXPECT_EQ(p.lightColour[2], 0.5f);
         }},
        {"flags", "USE_FOG=3\r\nUSE_WATER=2\r\nUSE_LIGHT=1\r\nSKY_MODE=-1",
         [](const ArenaIniParams& p) {
             // The flags do not share one rule: USE_FOG=3 counts as on, whereas USE_WATER=2 is
             // off. SKY_MODE accepts -1, so it must stay a signed value.
             EXPECT_EQ(p.useFog, 1);
             EXPECT_EQ(p.useWater, 0);
             EXPECT_EQ(p.useLight, 1);
             EXPECT_EQ(p.skyMode, -1);
         }},
        {"ambient and repeat", "AMBIENT=0.3\r\nWATER_REPEAT=0", [](const ArenaIniParams& p) {
             // 0.3 has no exact binary form, hence the comparison with a tolerance; values such as
             // 0.25 or 9999.5 are exact and can be compared directly.
             EXPECT_FLOAT_EQ(p.ambient, 0.3f);
             EXPECT_EQ(p.waterRepeat, 10.0f);
         }},
        {"world size bounds", "WORLD_WIDTH=1\r\nWORLD_HEIGHT=9999.5", [](const ArenaIniParams& p) {
             // A width of 1 is too small and becomes the default of 100; it is not raised to the
             // nearest allowed size.
             EXPECT_EQ(p.worldWidth, 100.0f);
             EXPECT_EQ(p.worldHeight, 9999.5f);
         }},
        {"background bytes", "BACK_RED=255\r\nBACK_GREEN=256\r\nBACK_BLUE=-1", [](const ArenaIniParams& p) {
             // Numbers outside 0 to 255 become 0 and are not wrapped: -1 cut to a byte would have
             // given 255.
             EXPECT_EQ(p.backRed, 255);
             EXPECT_EQ(p.backGreen, 0);
             EXPECT_EQ(p.backBlue, 0);
         }},
        {"start points", "RED_START_X=10000\r\nRED_START_Y=-9999\r\nBLUE_START_X=20000\r\nBLUE_START_Y=-10001",
         [](const ArenaIniParams& p) {
             // 10000 is already out of range and -9999 still inside. A bad coordinate takes the
             // default of its own axis and side, so red x becomes 5 and blue x becomes -5.
             EXPECT_EQ(p.redStart[0], 5.0f);
             EXPECT_EQ(p.redStart[1], -9999.0f);
             EXPECT_EQ(p.blueStart[0], -5.0f);
             EXPECT_EQ(p.blueStart[1], 5.0f);
         }},
        {"numbers that are not finite", "RED_DIR_X=nan\r\nLIGHT_DIR_Y=inf\r\nWATER_REPEAT=inf\r\nWORLD_WIDTH=nan\r\nRANS_POS_Z=1e39",
         [](const ArenaIniParams& p) {
             // NaN compares false with every bound, so a plain test for "too small or too large"
             // would let it through. 1e39 is a finite number in the file but exceeds the largest
             // float, about 3.4e38, and so counts as not finite too.
             EXPECT_EQ(p.redDirX, 1.0f);
             EXPECT_EQ(p.lightDir[1], -1.0f);
             EXPECT_EQ(p.waterRepeat, 10.0f);
             EXPECT_EQ(p.worldWidth, 100.0f);
             EXPECT_EQ(p.ransPos[2], 0.0f);
         }},
        {"any direction", "BLUE_DIR_X=-0.7\r\nBLUE_DIR_Z=12345", [](const ArenaIniParams& p) {
             // Directions have no range, only the demand to be finite, and they are not scaled to
             // unit length by the load: 12345 stays 12345.
             EXPECT_FLOAT_EQ(p.blueDirX, -0.7f);
             EXPECT_EQ(p.blueDirZ, 12345.0f);
         }},
    };
    for (const ArenaCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        folder.Write("map/test/test.ini", std::string("[MAP]\r\n") + c.lines + "\r\n");
        ArenaIniParams p;
        // Filled with 0xCD so that a field LoadArenaIni forgets does not happen to hold a default
        // such as 0. Byte filling is allowed only while the struct stays plain data.
        memset(&p, 0xCD, sizeof p);
        LoadArenaIni(&p);
        c.check(p);
    }
}

TEST(Settings, FileExistsSeesFilesAndFolders) {
    TempProgramFolder folder;
    folder.Write("mp3/track.mp3", "x");
    EXPECT_TRUE(FileExists((folder.Path() + "/mp3").c_str()));
    // Backslashes and different upper and lower case still find mp3/track.mp3, so paths written
    // the Windows way work on a case-sensitive file system.
    EXPECT_TRUE(FileExists((folder.Path() + "\\MP3\\Track.mp3").c_str()));
    EXPECT_FALSE(FileExists((folder.Path() + "/midi").c_str()));
    // A null path is a valid argument and means "not there".
    EXPECT_FALSE(FileExists(nullptr));
}

}  // namespace
