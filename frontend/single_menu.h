// What the menu screens share: the cursor keys of the player's assignment, the menu sounds, the
// grey background with its four pictures, the screen title drawn over its dark outline and the
// version banner.
#pragma once

// The menus draw the shell's artwork (game/globals.h): the logo tiles g_ZvSprites; the title's item
// tiles g_SmTextures (item 1), g_BmTextures (single play), g_NmTextures (network), g_RmTextures
// (replays), g_OpTextures (options) and g_ExTextures (exit), the first three rows also the title
// tiles of their screens; the battle-start letters g_BsSprites; the loading words g_NlSprites; the
// win and lose tiles g_WinTextures and g_LoseTextures; the version banner g_VersionTextures.

#include "engine/sound.h"
#include "engine/texture.h"

// The first six of the player's twelve controls, as the menus read them.
enum MenuControl : short {
    MENU_KEY_UP = 0,
    MENU_KEY_DOWN = 1,
    MENU_KEY_LEFT = 2,
    MENU_KEY_RIGHT = 3,
    MENU_KEY_ATTACK1 = 4,
    MENU_KEY_ATTACK2 = 5,
};

// The control (0-11, UP DOWN LEFT RIGHT ATTACK1 ATTACK2 first) was pressed this frame on the
// keyboard or on controller 0, by the player's assignment.
bool MenuControlPressed(short control);
// The same, pressed this frame or held down since an earlier one.
bool MenuControlDown(short control);
// A key by its DirectInput code was pressed this frame.
bool MenuKeyPressed(int key);
// Plays a menu sound when sound is on; a sound that failed to load plays as nothing.
void PlayMenuSound(Sound* sound);

// A menu frame: cleared black, fog and lighting off, translucent drawing, no texture. False when
// the device gives no frame (nothing may be drawn then).
bool BeginMenuFrame();
// Lighting back on and the picture presented.
void EndMenuFrame();
// The grey gradient over the whole picture and the four background pictures.
void DrawMenuBackground();
// Makes the screen title's dark and light copies (g_MenuTextTextures 0 and 1) at the height, bold.
void MakeScreenTitle(const char* text, int height);
// A dark copy drawn as an outline, the light copy on top.
void DrawOutlinedPair(Texture* dark, Texture* light, int x, int y);
void DrawVersionBanner(int x, int y);
// What every menu screen draws under the rest: the background, the logo, the screen's title tiles in
// the top-left corner and the version banner.
void DrawMenuScreenBack(Texture* tiles, int tileCount);
// DrawMenuScreenBack and then the screen title (g_MenuTextTextures 0 and 1) centred at y = 50; no
// texture is left bound.
void DrawMenuScreenHead(const char* title, Texture* tiles, int tileCount);
