/*
 * Moves the player's options between the ini file beside the program and g_GameState, and reads
 * the custom arena's parameters from a second ini file. A value read passes through ReadIniString
 * into a 260-byte text; the small readers turn that text into a number or flag, and LoadSettings
 * or LoadArenaIni then tests its range and stores it or a default. SaveSettings writes the keys
 * LoadSettings reads, so a key added to one belongs in the other too. Writing goes through
 * WriteIniString, which adds a log line when a write fails.
 */
#include "game/settings.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "game/game_state.h"
#include "game/language.h"
#include "platform/os/charset.h"
#include "platform/os/paths.h"
#include "platform/os/profile.h"

char g_PlayerName[PLAYER_NAME_SIZE];
// After LoadSettings this holds text that IsValidLobbyAddress accepts, or the built-in default.
char g_LobbyAddress[INI_BUFFER_SIZE];
uint8_t g_KindColours[KIND_COUNT][3][3];

namespace {

// One row per robot kind, copied as a block by SetDefaultKindColours, so its shape and row order
// must match g_KindColours.
const uint8_t kDefaultKindColours[KIND_COUNT][3][3] = {
    {{20, 0, 64}, {64, 64, 64}, {50, 50, 0}},         // philo
    {{20, 35, 30}, {64, 64, 64}, {64, 0, 0}},         // tarta
    {{64, 4, 15}, {12, 34, 41}, {47, 33, 0}},         // cerbe
    {{48, 4, 49}, {64, 64, 64}, {0, 48, 20}},         // icarus
    {{50, 50, 0}, {20, 0, 40}, {50, 0, 0}},           // giga
    {{64, 0, 16}, {64, 64, 64}, {50, 50, 0}},         // zeph
    {{0, 33, 10}, {64, 32, 0}, {50, 0, 0}},           // bacc
    {{50, 0, 0}, {30, 30, 30}, {64, 40, 10}},         // masa
    {{64, 0, 32}, {64, 64, 64}, {0, 10, 36}},         // kaede
    {{60, 40, 10}, {64, 64, 64}, {0, 64, 32}},        // gyges
    {{20, 20, 33}, {31, 46, 59}, {128, 0, 128}},      // maika
    {{26, 26, 10}, {53, 48, 32}, {50, 0, 32}},        // shira
    {{25, 25, 25}, {100, 100, 100}, {85, 85, 0}},     // joker
};

// The ini key of each control. The index is shared with both default tables below and with the key
// arrays in g_GameState, so moving an entry here alone would bind saved keys to other controls.
const char* const kControlKeys[CONTROL_COUNT] = {"UP",   "DOWN", "LEFT",    "RIGHT",    "ATTACK1", "ATTACK2",
                                                 "GUARD", "BOOST", "LOCK", "SUPPORT", "CALLSUPP", "CALLSPEAR"};
const uint8_t kDefaultKeyboardKeys[CONTROL_COUNT] = {200, 208, 203, 205, 48, 47, 45, 46, 49, 44, 33, 32};
// Entries stay within 0-13, the range LoadSettings accepts for a joystick key.
const uint8_t kDefaultJoystickKeys[CONTROL_COUNT] = {0, 1, 2, 3, 9, 8, 11, 6, 7, 10, 13, 12};

// In the same order as g_DefaultQuickMessages and s.quickMessages, which are indexed together with
// it.
const char* const kMessageKeys[QUICK_MESSAGE_COUNT] = {"SUPPORT",   "START",    "DAMAGE25", "DAMAGE50", "DAMAGE75",
                                                       "BREAKDOWN", "VANQUISH", "MISS",     "SPARE"};
const char* const kColourKeys[3][3] = {
    {"C1_RED", "C1_GREEN", "C1_BLUE"}, {"C2_RED", "C2_GREEN", "C2_BLUE"}, {"C3_RED", "C3_GREEN", "C3_BLUE"}};

// The two parts are joined with nothing between them, so the folder text has to end in a
// separator.
std::string ProgramFile(const char* relative) {
    char folder[MAX_PATH];
    GetModuleDirectory(folder);
    return std::string(folder) + relative;
}

std::string SettingsPath() { return ProgramFile("TessorVorlans.ini"); }

std::string ReadText(const char* section, const char* key, const char* defaultValue, const std::string& path) {
    char text[INI_BUFFER_SIZE];
    ReadIniString(section, key, defaultValue, path.c_str(), text);
    return text;
}

// Ranges are tested on the 16-bit value without sign, so a negative number is out of range.
unsigned short ReadUnsigned(const char* section, const char* key, const char* defaultValue, const std::string& path) {
    // Text that does not start with a number gives 0, and -1 becomes 65535; the caller's range
    // test then decides. For GAME_LEVEL both fall outside 1-3 and end as 2.
    return (unsigned short)atoi(ReadText(section, key, defaultValue, path).c_str());
}

// A number other than 0 means on, so "2" counts as on. The default serves a missing key only: a
// key present with unreadable text parses as 0 and is off.
bool ReadFlagNotZero(const char* section, const char* key, const char* defaultValue, const std::string& path) {
    return atoi(ReadText(section, key, defaultValue, path).c_str()) != 0;
}

// Stricter than ReadFlagNotZero: "2" is off here. It serves the switches whose default is off.
bool ReadFlagExactlyOne(const char* section, const char* key, const char* defaultValue, const std::string& path) {
    return atoi(ReadText(section, key, defaultValue, path).c_str()) == 1;
}

// A text the reader would change (blanks at either end are trimmed, one pair of enclosing quotes
// is dropped) is written inside quotes, so that it reads back as it was.
void WriteText(const char* section, const char* key, const char* text, const std::string& path) {
    size_t n = strlen(text);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The length test keeps a single quote character from matching itself as both ends. A name
    // typed as "Bob" with its quotes is written with a second pair around it; the reader drops the
    // outer pair and the typed one survives.
    bool quoted = n >= 2 && (text[0] == '"' || text[0] == '\'') && text[n - 1] == text[0];
    if (n > 0 && (blank(text[0]) || blank(text[n - 1]) || quoted))
        WriteIniString(section, key, ("\"" + std::string(text) + "\"").c_str(), path.c_str());
    else
        WriteIniString(section, key, text, path.c_str());
}

// Any non-zero flag is stored as 1, so ReadFlagExactlyOne also reads it back as on. The leading
// blank is trimmed by the reader.
void WriteFlag(const char* section, const char* key, int on, const std::string& path) {
    WriteIniString(section, key, on ? " 1" : " 0", path.c_str());
}

void WriteNumber(const char* section, const char* key, int value, const std::string& path) {
    // The longest result, " -2147483648", takes 12 characters and the terminator.
    char text[16];
    snprintf(text, sizeof text, " %d", value);
    WriteIniString(section, key, text, path.c_str());
}

// atof as a float; a number beyond the float range becomes infinite, which every range test refuses.
float ReadFloat(const char* section, const char* key, const char* defaultValue, const std::string& path) {
    // Parsed as a double so that the size can be tested before narrowing: "1e39" is above FLT_MAX
    // and comes back as infinity instead of going through a cast whose result is undefined.
    double v = atof(ReadText(section, key, defaultValue, path).c_str());
    if (std::isnan(v)) return NAN;
    if (std::fabs(v) > FLT_MAX) return v > 0 ? INFINITY : -INFINITY;
    return (float)v;
}

// For the values that take any number: one that is not finite would poison the positions and directions it
// feeds, so it gives the default with a log line.
float ReadFiniteFloat(const char* section, const char* key, const char* defaultValue, const std::string& path) {
    // The fallback parses defaultValue directly, so callers must pass the text of a finite number.
    float f = ReadFloat(section, key, defaultValue, path);
    if (std::isfinite(f)) return f;
    DebugLog("%s: [%s] %s は有限の数値ではありません.\n", path.c_str(), section, key);
    return (float)atof(defaultValue);
}

bool Finite(float f) { return std::isfinite(f); }

}  // namespace

void ReadIniString(const char* section, const char* key, const char* defaultValue, const char* path, char* dest,
                   size_t destSize) {
    if (!dest || destSize == 0) return;
    char text[INI_BUFFER_SIZE];
    GetPrivateProfileStringA(section, key, defaultValue, text, sizeof text, path);
    // The whole text is fetched first and cut afterwards, since a cut by bytes could split a
    // two-byte character. For the 20-byte player name, ten two-byte characters are cut to nine: 18
    // bytes, then the terminator.
    size_t n = Cp932CutLength(text, destSize - 1);
    memcpy(dest, text, n);
    dest[n] = 0;
}

// The caller gets no result, so a failure here does not stop the writes that follow it.
void WriteIniString(const char* section, const char* key, const char* value, const char* path) {
    if (!WritePrivateProfileStringA(section, key, value, path))
        DebugLog("%s: [%s] %s を書き込めません.\n", path, section, key);
}

void SetDefaultKindColours() { memcpy(g_KindColours, kDefaultKindColours, sizeof g_KindColours); }

void LoadSettings() {
    SetDefaultKindColours();
    std::string path = SettingsPath();
    // Lives until the function returns, so all the reads below fall inside it.
    ProfileBatch oneReading;
    GameState& s = g_GameState;

    ReadIniString("ENVIRONMENT", "NAME", "", path.c_str(), g_PlayerName);
    s.soundOn = ReadFlagNotZero("ENVIRONMENT", "WAVE", "1", path);
    s.musicOn = ReadFlagNotZero("ENVIRONMENT", "MIDI", "1", path);
    s.radarOn = ReadFlagNotZero("ENVIRONMENT", "RADAR", "1", path);
    // Here 0 is a valid level, so unreadable text gives 0, while a number above 2 gives 1.
    unsigned short v = ReadUnsigned("ENVIRONMENT", "EFFECT_LEVEL", "1", path);
    s.effectLevel = v <= 2 ? (short)v : 1;
    v = ReadUnsigned("ENVIRONMENT", "GAME_LEVEL", "2", path);
    s.gameLevel = (v >= 1 && v <= 3) ? (short)v : 2;
    s.keyReverse = ReadFlagNotZero("ENVIRONMENT", "KEY_REVERSE", "1", path);
    s.yawReverse = ReadFlagExactlyOne("ENVIRONMENT", "YAW_REVERSE", "0", path);

    for (int m = 0; m < QUICK_MESSAGE_COUNT; ++m)
        ReadIniString("MESSAGE", kMessageKeys[m], g_DefaultQuickMessages[m], path.c_str(), s.quickMessages[m]);

    // Read before the components, because a bad component below has to be able to clear it.
    s.ownColoursOn = ReadFlagExactlyOne("COLOR", "CHANGE", "0", path);
    // A bad component switches the own colours off and ends its colour; the components before it stay.
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) {
            // "NONE" stands for a missing key and is compared as text, since atol would turn it
            // into 0, a valid component. The range is tested on the long, before the cast: 256
            // would otherwise shrink to 0 and pass.
            std::string text = ReadText("COLOR", kColourKeys[c][k], "NONE", path);
            long value = atol(text.c_str());
            if (text == "NONE" || value < 0 || value > 128) {
                s.ownColoursOn = 0;
                // Leaves the inner loop only. With C1_GREEN missing, C1_RED is stored, C1_BLUE is
                // skipped, and the second and third colours are still read.
                break;
            }
            s.ownColours[c][k] = (uint8_t)value;
        }
    }

    for (int i = 0; i < CONTROL_COUNT; ++i) {
        // The readers take defaults as text, so the table number is printed first; for UP that is
        // "200" on the keyboard and "0" on the joystick.
        char def[8];
        snprintf(def, sizeof def, "%d", kDefaultKeyboardKeys[i]);
        v = ReadUnsigned("KEYBOARD", kControlKeys[i], def, path);
        // Tested before the cast to a byte: 300 for UP gives the default 200, not 300 cut down to
        // 44.
        s.keyboardKeys[i] = v <= 255 ? (uint8_t)v : kDefaultKeyboardKeys[i];
        snprintf(def, sizeof def, "%d", kDefaultJoystickKeys[i]);
        v = ReadUnsigned("JOYSTICK", kControlKeys[i], def, path);
        s.joystickKeys[i] = v <= 13 ? (uint8_t)v : kDefaultJoystickKeys[i];
    }

    ReadIniString("LOBBY", "HOST", LOBBY_DEFAULT_ADDRESS, path.c_str(), g_LobbyAddress);
    // A refused address is replaced in memory only; the file keeps its text until SaveSettings
    // writes g_LobbyAddress.
    if (!IsValidLobbyAddress(g_LobbyAddress)) {
        DebugLog("%s: [LOBBY] HOST はロビーサーバーのアドレスではありません.\n", path.c_str());
        snprintf(g_LobbyAddress, sizeof g_LobbyAddress, "%s", LOBBY_DEFAULT_ADDRESS);
    }
}

// Covers the sections LoadSettings reads. The replay counter is not among them: NextReplayNumber
// writes it on its own.
void SaveSettings() {
    std::string path = SettingsPath();
    const GameState& s = g_GameState;
    // Every key into one new file, written once: a failed save leaves the old file whole.
    ProfileBatch oneWriting;

    // Free text goes through WriteText, because a name may begin or end with a blank or carry its
    // own quotes.
    WriteText("ENVIRONMENT", "NAME", g_PlayerName, path);
    WriteFlag("ENVIRONMENT", "WAVE", s.soundOn, path);
    WriteFlag("ENVIRONMENT", "MIDI", s.musicOn, path);
    WriteFlag("ENVIRONMENT", "RADAR", s.radarOn, path);
    WriteNumber("ENVIRONMENT", "EFFECT_LEVEL", s.effectLevel, path);
    WriteNumber("ENVIRONMENT", "GAME_LEVEL", s.gameLevel, path);
    WriteFlag("ENVIRONMENT", "KEY_REVERSE", s.keyReverse, path);
    WriteFlag("ENVIRONMENT", "YAW_REVERSE", s.yawReverse, path);

    for (int m = 0; m < QUICK_MESSAGE_COUNT; ++m) WriteText("MESSAGE", kMessageKeys[m], s.quickMessages[m], path);

    WriteFlag("COLOR", "CHANGE", s.ownColoursOn, path);
    // Written even when CHANGE is off, so the chosen colours are still there when the player
    // switches them on again.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) WriteNumber("COLOR", kColourKeys[c][k], s.ownColours[c][k], path);

    for (int i = 0; i < CONTROL_COUNT; ++i) WriteNumber("KEYBOARD", kControlKeys[i], s.keyboardKeys[i], path);
    for (int i = 0; i < CONTROL_COUNT; ++i) WriteNumber("JOYSTICK", kControlKeys[i], s.joystickKeys[i], path);
    WriteText("LOBBY", "HOST", g_LobbyAddress, path);
    // Ended by hand rather than left to the end of the scope, because the result is needed for the
    // log line.
    if (!oneWriting.End()) DebugLog("%s を書き込めません.\n", path.c_str());
}

// Returns the stored number and stores its successor at once, so each call uses up a number. A
// stored 20 returns 20 and stores 0; a stored 21 is out of range, counts as 0 and stores 1. If the
// write fails, the next call returns the same number.
short NextReplayNumber() {
    std::string path = SettingsPath();
    unsigned short n = ReadUnsigned("REPLAY", "COUNTER", "00", path);
    if (n > 20) n = 0;
    int next = n + 1;
    if (next > 20) next = 0;
    WriteNumber("REPLAY", "COUNTER", next, path);
    return (short)n;
}

// Fills every field of out, which must not be null. Without the file each key yields its default,
// so the caller gets a complete arena.
void LoadArenaIni(ArenaIniParams* out) {
    std::string path = ProgramFile("map\\test\\test.ini");
    const char* S = "MAP";
    ArenaIniParams& p = *out;

    unsigned short v = ReadUnsigned(S, "MESH_NUMBER", "1", path);
    p.meshCount = (v >= 1 && v <= 98) ? (short)v : 1;
    v = ReadUnsigned(S, "TREE_NUMBER", "0", path);
    p.treeCount = (v >= 1 && v <= 200) ? (short)v : 0;
    p.skyMode = (short)atoi(ReadText(S, "SKY_MODE", "0", path).c_str());
    p.useFog = ReadFlagNotZero(S, "USE_FOG", "0", path) ? 1 : 0;
    p.useWater = ReadFlagExactlyOne(S, "USE_WATER", "0", path) ? 1 : 0;
    p.useLight = ReadFlagExactlyOne(S, "USE_LIGHT", "0", path) ? 1 : 0;

    // The default lies outside 0-1 on purpose: a missing key and a bad value both end as -1. atof
    // stops at the trailing "f".
    float f = ReadFloat(S, "AMBIENT", "-1.0f", path);
    p.ambient = (f >= 0.0f && f <= 1.0f) ? f : -1.0f;
    f = ReadFloat(S, "WATER_REPEAT", "10.0", path);
    // This range has no upper bound, so infinity has to be refused separately.
    p.waterRepeat = (f > 0.0f && Finite(f)) ? f : 10.0f;
    f = ReadFloat(S, "WORLD_WIDTH", "100", path);
    // Both bounds are exclusive, so a width of exactly 1 gives 100. NaN fails both comparisons and
    // gives the default too.
    p.worldWidth = (f > 1.0f && f < 10000.0f) ? f : 100.0f;
    f = ReadFloat(S, "WORLD_HEIGHT", "100", path);
    p.worldHeight = (f > 1.0f && f < 10000.0f) ? f : 100.0f;

    // Pointers let one loop fill three separate fields.
    unsigned short* back[3] = {&p.backRed, &p.backGreen, &p.backBlue};
    const char* backKeys[3] = {"BACK_RED", "BACK_GREEN", "BACK_BLUE"};
    for (int i = 0; i < 3; ++i) {
        v = ReadUnsigned(S, backKeys[i], "0", path);
        *back[i] = (v >= 1 && v <= 255) ? v : 0;
    }

    const char* redKeys[3] = {"RED_START_X", "RED_START_Y", "RED_START_Z"};
    const char* blueKeys[3] = {"BLUE_START_X", "BLUE_START_Y", "BLUE_START_Z"};
    const char* blueDefaults[3] = {"-5", "5", "-5"};
    for (int i = 0; i < 3; ++i) {
        f = ReadFloat(S, redKeys[i], "5", path);
        // fabs limits both directions at once; -10000 and 10000 are both refused, as is NaN.
        p.redStart[i] = std::fabs(f) < 10000.0f ? f : 5.0f;
        f = ReadFloat(S, blueKeys[i], blueDefaults[i], path);
        // Blue's defaults differ by axis, so the fallback comes from the same table as the default
        // text.
        p.blueStart[i] = std::fabs(f) < 10000.0f ? f : (float)atof(blueDefaults[i]);
    }
    p.redDirX = ReadFiniteFloat(S, "RED_DIR_X", "1", path);
    p.redDirZ = ReadFiniteFloat(S, "RED_DIR_Z", "0", path);
    p.blueDirX = ReadFiniteFloat(S, "BLUE_DIR_X", "1", path);
    p.blueDirZ = ReadFiniteFloat(S, "BLUE_DIR_Z", "0", path);

    const char* ransKeys[3] = {"RANS_POS_X", "RANS_POS_Y", "RANS_POS_Z"};
    const char* ransDefaults[3] = {"20", "2", "0"};
    const char* lightDirKeys[3] = {"LIGHT_DIR_X", "LIGHT_DIR_Y", "LIGHT_DIR_Z"};
    const char* lightDirDefaults[3] = {"-1", "-1", "0"};
    const char* lightKeys[3] = {"LIGHT_R", "LIGHT_G", "LIGHT_B"};
    for (int i = 0; i < 3; ++i) {
        p.ransPos[i] = ReadFiniteFloat(S, ransKeys[i], ransDefaults[i], path);
        p.lightDir[i] = ReadFiniteFloat(S, lightDirKeys[i], lightDirDefaults[i], path);
        f = ReadFloat(S, lightKeys[i], "0.5", path);
        p.lightColour[i] = (f >= 0.0f && f <= 1.0f) ? f : 0.5f;
    }
}

// Walks the text once: host characters, then either the end or ":" and a port. The address must be
// a terminated string, not null.
bool IsValidLobbyAddress(const char* address) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto hostChar = [&](char c) {
        return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
    };
    const char* p = address;
    while (hostChar(*p)) ++p;
    const size_t hostLength = (size_t)(p - address);
    // 253 characters is the longest a DNS name can be.
    if (hostLength == 0 || hostLength > 253) return false;
    if (*p == 0) return true;
    if (*p++ != ':') return false;
    long port = 0;
    int digits = 0;
    // Stopping at six digits keeps the number below 1000000, far from overflow. A seventh digit
    // leaves p on a character that is not the end, so the address is refused, as is a bare ":"
    // with no digits. 70000 is read in full and fails the upper bound.
    for (; digit(*p) && digits < 6; ++p, ++digits) port = port * 10 + (*p - '0');
    return *p == 0 && digits > 0 && port >= 1 && port <= 65535;
}

bool FileExists(const char* path) { return path && (FileExistsAt(path) || DirectoryExistsAt(path)); }
