/*
 * Gives the menu screens common key tests, sounds and drawing steps. A screen calls
 * BeginMenuFrame, draws its back, title and items, and calls EndMenuFrame only if the frame began.
 * The screen title lives in the shared g_MenuTextTextures, so MakeScreenTitle has to run before
 * DrawMenuScreenHead, and again after other code has rendered into those textures.
 */
#include "frontend/single_menu.h"

#include <cstring>

#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/render_states.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"

bool MenuControlPressed(short control) {
    // Tested before the key tables are indexed; a control outside them reads as not pressed.
    if (control < 0 || control >= CONTROL_COUNT) return false;
    return KeyState(g_GameState.keyboardKeys[control]) == BUTTON_PRESSED ||
           JoystickState(0, g_GameState.joystickKeys[control]) == BUTTON_PRESSED;
}

bool MenuControlDown(short control) {
    if (control < 0 || control >= CONTROL_COUNT) return false;
    auto down = [](ButtonState s) { return s == BUTTON_PRESSED || s == BUTTON_HELD; };
    return down(KeyState(g_GameState.keyboardKeys[control])) ||
           down(JoystickState(0, g_GameState.joystickKeys[control]));
}

bool MenuKeyPressed(int key) { return KeyState(key) == BUTTON_PRESSED; }

void PlayMenuSound(Sound* sound) {
    if (g_GameState.soundOn && sound) sound->Play(0);
}

bool BeginMenuFrame() {
    if (!BeginFrame(0xFF000000)) return false;
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetLighting(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    g_Device->SetTexture(0, nullptr);
    return true;
}

void EndMenuFrame() {
    g_Device->SetTexture(0, nullptr);
    SetLighting(TRUE);
    EndFrame();
}

void DrawMenuBackground() {
    FillGradientRect2D(0, 0, 640, 480, 0xFF808080, 0xFF000000);
    for (Sprite& s : g_AngelSprites) s.Draw();
}

void MakeScreenTitle(const char* text, int height) {
    g_MenuTextTextures[0].CreateText(text, height, 0xFF010101, 700, g_GameState.fontName);
    g_MenuTextTextures[1].CreateText(text, height, 0xFFC0C0C0, 700, g_GameState.fontName);
}

void DrawOutlinedPair(Texture* dark, Texture* light, int x, int y) {
    // The dark copy has to go first, or its outline would cover the light text.
    DrawOutlinedText(dark, (short)x, (short)y);
    light->Draw(x, y);
}

void DrawVersionBanner(int x, int y) { DrawOutlinedPair(&g_VersionTextures[0], &g_VersionTextures[1], x, y); }

void DrawMenuScreenBack(Texture* tiles, int tileCount) {
    DrawMenuBackground();
    for (Sprite& s : g_ZvSprites) s.Draw();
    for (int i = 0; i < tileCount; ++i) tiles[i].Draw(32 * i, 5);
    DrawVersionBanner(449, 450);
}

void DrawMenuScreenHead(const char* title, Texture* tiles, int tileCount) {
    DrawMenuScreenBack(tiles, tileCount);
    // Counts 8 pixels for each byte of the title instead of measuring the texture: 20 bytes give x
    // = (640 - 160) / 2 = 240.
    DrawOutlinedPair(&g_MenuTextTextures[0], &g_MenuTextTextures[1], (640 - 8 * (int)strlen(title)) / 2, 50);
    g_Device->SetTexture(0, nullptr);
}
