// The options menu: seven settings edited in a working copy and saved with F3, and the way into
// the colour editor, the quick-message editor and the key configuration, which come back here.
#pragma once

#include <cstdint>

constexpr short OPTION_ROW_COUNT = 10;
constexpr short OPTION_ROW_COLOURS = 7;
constexpr short OPTION_ROW_MESSAGES = 8;
constexpr short OPTION_ROW_KEYS = 9;

struct OptionSettings {
    short gameLevel;  // 1-3
    uint8_t radarOn, soundOn, musicOn;
    short effectLevel;  // 0-2
    uint8_t keyReverse, yawReverse;
};

// Lifetime: scene; the working copy survives the sub-screens while g_OptionsReturning says so.
extern OptionSettings g_OptionWorkingCopy;
extern uint8_t g_OptionsReturning;

void OptionsScene();

// What every options screen draws first: the menu background, the logo, the options tiles, the
// version banner and the screen title (g_MenuTextTextures 0 and 1) centred at y = 50.
void DrawOptionsScreenHead(const char* title);
// A panel of the options screens: translucent black, outlined light grey.
void DrawOptionsPanel(int x1, int y1, int x2, int y2);
