/*
 * Draws one complete frame, from BeginMenuFrame to EndMenuFrame, with the game mode choosing which
 * row of title tiles appears. When the frame cannot begin, nothing is drawn.
 */
#include "frontend/loading_screen.h"

#include "engine/device3d.h"
#include "engine/render_states.h"
#include "frontend/single_menu.h"
#include "game/game_state.h"
#include "game/globals.h"

void DrawLoadingScreen() {
    if (!BeginMenuFrame()) return;
    DrawMenuBackground();
    for (int i = 0; i < 6; ++i) {
        Sprite& s = g_NlSprites[i];
        s.scale = D3DXVECTOR2(1.5f, 1.5f);
        s.colour = 0xFFFFFFFF;
        s.translation = D3DXVECTOR2((float)(176 + 48 * i), 216.0f);
        s.Draw();
    }
    Texture* tiles = nullptr;
    int count = 0;
    switch (g_GameState.gameMode) {
        case GAME_MODE_SINGLE: tiles = g_BmTextures, count = 5; break;
        case GAME_MODE_NETWORK: tiles = g_NmTextures, count = 6; break;
        case GAME_MODE_REPLAYS: tiles = g_RmTextures, count = 5; break;
        default: break;
    }
    // For a mode without tiles count is still 0, so the null tiles pointer is never used.
    for (int i = 0; i < count; ++i) tiles[i].Draw(32 * i, 5);
    for (Sprite& s : g_ZvSprites) s.Draw();
    DrawVersionBanner(449, 450);
    EndMenuFrame();
}
