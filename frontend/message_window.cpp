/*
 * Measures a text, sizes a box around it and draws box, title and text in one frame.
 * ShowMessageWindow renders its four textures first, then places everything from the box that
 * MessageWindowBoxFor returns.
 */
#include "frontend/message_window.h"

#include <cstring>

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "frontend/single_menu.h"
#include "game/game_state.h"
#include "game/globals.h"

namespace {

const D3DCOLOR kDark = 0xff010101;
const D3DCOLOR kLight = 0xffc0c0c0;

}  // namespace

MessageWindowBox MessageWindowBoxFor(int lines, int width) {
    const int x = (80 - width) * 4;
    const int y = (26 - lines) * 8;
    return {x - 40, y, 680 - x, y + 16 * lines + 64};
}

void ShowMessageWindow(const char* title, const char* text, bool dim) {
    Texture* t = g_MenuTextTextures;
    t[0].CreateText(title, 16, kDark, 700, g_GameState.fontName);
    t[1].CreateText(title, 16, kLight, 700, g_GameState.fontName);
    t[2].CreateText(text, 16, kDark, 700, g_GameState.fontName);
    t[3].CreateText(text, 16, kLight, 700, g_GameState.fontName);

    // The newline itself is not counted: "ab\ncde" gives 2 lines and width 3.
    int lines = 1, width = 0, run = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            ++lines;
            run = 0;
        } else if (++run > width) {
            width = run;
        }
    }
    if (!BeginFrame(0)) return;
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetLighting(FALSE);
    g_Device->SetTexture(0, nullptr);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    if (dim) FillRect2D(0, 0, 640, 480, 0x64000000);
    const MessageWindowBox box = MessageWindowBoxFor(lines, width);
    FillRect2D(box.left, box.top, box.right, box.bottom, 0x80000000);
    DrawRect2D(box.left, box.top, box.right, box.bottom, 0xffffffff);
    DrawOutlinedPair(&t[0], &t[1], 320 - 4 * (int)strlen(title), box.top + 16);
    DrawOutlinedPair(&t[2], &t[3], box.left + 40, box.top + 48);
    SetLighting(TRUE);
    EndFrame();
}
