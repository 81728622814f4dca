// What the fuzz targets of the game's INI files check on each input, shared with the test that
// replays the inputs they once found: the settings file read, saved and read again unchanged; the
// custom arena file read into its ranges; the language file read with every text terminated and no
// two-byte character cut in half. Each writes the input into the program folder the caller set.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/arena.h"
#include "game/game_state.h"
#include "game/language.h"
#include "game/settings.h"
#include "platform/os/charset.h"
#include "platform/os/paths.h"

inline void WriteProgramFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = ProgramFolder() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}

// Terminated inside its field, and not ending in the first byte of a two-byte character.
inline void CheckText(const char* text, size_t size) {
    const char* end = static_cast<const char*>(memchr(text, 0, size));
    if (!end) abort();
    size_t length = (size_t)(end - text);
    if (Cp932CutLength(text, length + 1) != length) abort();
}

template <size_t N>
inline void CheckText(const char (&text)[N]) {
    CheckText(text, N);
}

template <class... Tables>
inline void CheckEveryText(const Tables&... tables) {
    auto each = [](const auto& table) {
        for (const auto& text : table) CheckText(text);
    };
    (each(tables), ...);
}

struct SettingsImage {
    GameState state;
    char playerName[PLAYER_NAME_SIZE];
    char lobbyAddress[INI_BUFFER_SIZE];
};

inline SettingsImage TakeSettings() {
    SettingsImage image;
    memcpy(&image.state, &g_GameState, sizeof image.state);
    memcpy(image.playerName, g_PlayerName, sizeof image.playerName);
    memcpy(image.lobbyAddress, g_LobbyAddress, sizeof image.lobbyAddress);
    return image;
}

inline void CheckSettingsFile(const uint8_t* data, size_t size) {
    WriteProgramFile("TessorVorlans.ini", data, size);
    LoadSettings();
    const GameState& s = g_GameState;
    CheckText(g_PlayerName);
    if (!IsValidLobbyAddress(g_LobbyAddress)) abort();
    CheckEveryText(s.quickMessages);
    if (s.effectLevel < 0 || s.effectLevel > 2 || s.gameLevel < 1 || s.gameLevel > 3) abort();
    for (auto& colour : s.ownColours)
        for (uint8_t c : colour)
            if (c > 128) abort();
    for (uint8_t k : s.joystickKeys)
        if (k > 13) abort();
    SettingsImage first = TakeSettings();
    SaveSettings();
    LoadSettings();
    SettingsImage again = TakeSettings();
    if (memcmp(&first, &again, sizeof first) != 0) abort();
}

inline void CheckArenaFile(const uint8_t* data, size_t size) {
    WriteProgramFile("map/test/test.ini", data, size);
    ArenaIniParams p;
    LoadArenaIni(&p);
    auto within = [](float v, float low, float high) { return v >= low && v <= high; };
    if (p.meshCount < 1 || p.meshCount > 98 || p.treeCount < 0 || p.treeCount > 200) abort();
    if (p.ambient != -1.0f && !within(p.ambient, 0.0f, 1.0f)) abort();
    if (!(p.waterRepeat > 0.0f) || !std::isfinite(p.waterRepeat)) abort();
    if (!within(p.worldWidth, 1.0f, 10000.0f) || !within(p.worldHeight, 1.0f, 10000.0f)) abort();
    if (p.backRed > 255 || p.backGreen > 255 || p.backBlue > 255) abort();
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(p.redStart[i]) < 10000.0f) || !(std::fabs(p.blueStart[i]) < 10000.0f)) abort();
        if (!std::isfinite(p.ransPos[i]) || !std::isfinite(p.lightDir[i])) abort();
        if (!within(p.lightColour[i], 0.0f, 1.0f)) abort();
    }
    for (float d : {p.redDirX, p.redDirZ, p.blueDirX, p.blueDirZ})
        if (!std::isfinite(d)) abort();
}

inline void CheckLanguageFile(const uint8_t* data, size_t size) {
    g_GameState.languageId = 1033;
    WriteProgramFile("1033.ini", data, size);
    LoadLanguageTexts();
    CheckText(g_GameState.fontName);
    CheckEveryText(g_KindNames, g_ControlNames, g_Arena.arenaNames, g_FunctionKeyTexts, g_DefaultQuickMessages,
                   g_OtherTexts, g_RuleTexts, g_BattleResultTexts, g_OptionSetupTexts, g_OptionColorTexts,
                   g_AnimationNames, g_BattleMessageTexts, g_KeyConfigTexts, g_KeyNameTexts, g_HostListHeaders,
                   g_GuideMessages);
}
