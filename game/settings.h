// The settings file "TessorVorlans.ini" beside the program, the built-in colours of the robot kinds and
// the custom arena file "map\test\test.ini". Every value read is checked; one out of its range falls
// back to its default, so a damaged file never stops the game.
#pragma once

#include <cstddef>
#include <cstdint>

#define PLAYER_NAME_SIZE 20
#define KIND_COUNT 13
#define INI_BUFFER_SIZE 260
#define LOBBY_DEFAULT_ADDRESS "127.0.0.1:8080"

// Lifetime: program (read by InitGame, changed by the option scenes).
extern char g_PlayerName[PLAYER_NAME_SIZE];
// The lobby and score server's "host[:port]" ([LOBBY] HOST).
extern char g_LobbyAddress[INI_BUFFER_SIZE];
// Three body colours per robot kind, R, G, B each in 0-128.
extern uint8_t g_KindColours[KIND_COUNT][3][3];

// The parameters of the custom arena (arena 16).
struct ArenaIniParams {
    short meshCount;
    short treeCount;
    short skyMode;
    short useFog;
    short useWater;
    short useLight;
    float ambient;  // -1: not used
    float waterRepeat;
    float worldWidth;
    float worldHeight;
    unsigned short backRed;
    unsigned short backGreen;
    unsigned short backBlue;
    float redStart[3];
    float redDirX;
    float redDirZ;
    float blueStart[3];
    float blueDirX;
    float blueDirZ;
    float ransPos[3];
    float lightDir[3];
    float lightColour[3];
};

// The value (or the default) through a 260-byte buffer into dest, cut to destSize - 1 bytes on a
// character boundary.
void ReadIniString(const char* section, const char* key, const char* defaultValue, const char* path, char* dest,
                   size_t destSize);
template <size_t N>
void ReadIniString(const char* section, const char* key, const char* defaultValue, const char* path, char (&dest)[N]) {
    ReadIniString(section, key, defaultValue, path, dest, N);
}
void WriteIniString(const char* section, const char* key, const char* value, const char* path);

void SetDefaultKindColours();
void LoadSettings();
void SaveSettings();
// The number of the next replay file, 0-20 in turn across program runs.
short NextReplayNumber();
void LoadArenaIni(ArenaIniParams* out);
// A lobby address the URLs can carry as it is: a host name or dotted address of letters, digits, "-"
// and ".", and an optional port of 1-65535 after ":".
bool IsValidLobbyAddress(const char* address);
// True when a file or a folder of that name exists.
bool FileExists(const char* path);
