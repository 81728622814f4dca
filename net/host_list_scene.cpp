/*
 * Shows the lobby's hosts as a scrolling menu and turns the chosen row into an address to join.
 * The first HostListScene call after g_NetSceneInit is set parses g_LobbyHostLines into s_hosts
 * and draws the screen, so the lines must be in place by then; later calls take keys and redraw
 * only when the cursor or the list moved. g_HostListTop plus g_ChoiceCursor is the index of the
 * record under the cursor, for moving and choosing alike. Leaving sets the next state and hands
 * the scene back to the dispatcher.
 */
#include "net/host_list_scene.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/texture.h"
#include "frontend/message_window.h"
#include "frontend/single_menu.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "game/sound_effects.h"
#include "net/lobby_client.h"
#include "net/net_front_state.h"
#include "platform/input/dik_codes.h"
#include "platform/os/charset.h"

// Indexed by record, not by the row on the screen.
uint8_t g_HostSelectable[LOBBY_HOST_LINE_COUNT];
short g_HostListTop = 0;

namespace {

const D3DCOLOR kPanelLine = 0xffc8c8c8;
const D3DCOLOR kSelectableRow = 0xffc0c0c0;
const D3DCOLOR kBarredRow = 0xffff0080;
// The lines fall in the gaps between FormatHostRow's fields, reckoned at 6 pixels a character from
// x 20: the two-digit number ends at 32, the line is at 34 and the name starts at 38. A change of
// a field's width there needs a change here.
const int kColumnLines[] = {34, 112, 148, 184, 262, 316, 358};

LobbyHostRecord s_hosts[LOBBY_HOST_LINE_COUNT];

// A text cut to the column's width on a character boundary, so that one long value cannot push
// the columns after it out of line.
std::string Column(const char* text, size_t width) { return std::string(text, Cp932CutLength(text, width)); }

// The records of the list, parsed once; an empty line ends the list.
void ReadHosts() {
    // The count bounds every later index into the lines, the records and the flags, so it is
    // brought into 0 to LOBBY_HOST_LINE_COUNT first.
    if (g_LobbyHostCount > LOBBY_HOST_LINE_COUNT) g_LobbyHostCount = LOBBY_HOST_LINE_COUNT;
    if (g_LobbyHostCount < 0) g_LobbyHostCount = 0;
    memset(g_HostSelectable, 0, sizeof g_HostSelectable);
    for (short i = 0; i < g_LobbyHostCount; ++i) {
        const char* line = g_LobbyHostLines[i];
        if (!line[0]) {
            g_LobbyHostCount = i;
            break;
        }
        // An unreadable line keeps its place, so that indexes still match g_LobbyHostLines, and
        // its flag stays 0 from the memset: the row cannot be chosen.
        if (!ParseHostRecord(line, &s_hosts[i])) continue;
        g_HostSelectable[i] = IsHostSelectable(s_hosts[i], g_ConnectionType, g_GameState.languageId);
    }
}

void DrawScrollArrow(float x, float y, bool up) {
    // Smaller y is higher on the screen: for an up arrow at y 110 the tip lies at 103 and the base
    // at 117. Taking off 320 and 240 moves the origin to the middle of a 640 by 480 picture.
    const float tip = up ? -7.0f : 7.0f;
    const D3DXVECTOR3 points[3] = {D3DXVECTOR3(x - 320.0f, y + tip - 240.0f, 0.0f),
                                   D3DXVECTOR3(x - 7.0f - 320.0f, y - tip - 240.0f, 0.0f),
                                   D3DXVECTOR3(x + 7.0f - 320.0f, y - tip - 240.0f, 0.0f)};
    DrawTriangle2D(points, 1, kSelectableRow);
}

void DrawHostList() {
    const char* title = g_GuideMessages[29];
    if (!BeginMenuFrame()) return;
    DrawMenuScreenHead(title, g_NmTextures, 6);
    FillRect2D(17, 75, 602, 405, 0x80000000);
    DrawRect2D(17, 75, 602, 405, kPanelLine);
    DrawLine2D(17, 97, 602, 97, kPanelLine, kPanelLine);
    for (int x : kColumnLines) DrawLine2D(x, 75, x, 405, kPanelLine, kPanelLine);
    if (g_HostListTop > 0) DrawScrollArrow(620.0f, 110.0f, true);
    // With 20 hosts the arrow shows for a top of 0 to 4; at 5 the last record is already in view.
    if (g_HostListTop + HOST_LIST_ROWS < g_LobbyHostCount) DrawScrollArrow(620.0f, 390.0f, false);

    std::string header;
    for (int i = 0; i < HOST_HEADER_COUNT; ++i) header += (i ? " " : "") + std::string(g_HostListHeaders[i]);
    SetTextStyle(g_GameState.fontName, 12, kSelectableRow);
    DrawText2D(20, 80, header.c_str());
    for (int k = 0; k < HOST_LIST_ROWS; ++k) {
        const int row = g_HostListTop + k;
        if (row >= g_LobbyHostCount) break;
        char text[256];
        FormatHostRow(row + 1, s_hosts[row], text, sizeof text);
        SetTextStyle(g_GameState.fontName, 12, g_HostSelectable[row] ? kSelectableRow : kBarredRow);
        DrawText2D(20, 105 + 20 * k, text);
    }
    g_Device->SetTexture(0, nullptr);
    // The bar follows the screen row, not the record: cursor 3 gives y 160 to 180, around the text
    // drawn at 165.
    if (g_LobbyHostCount > 0) FillRect2D(18, 100 + 20 * g_ChoiceCursor, 601, 120 + 20 * g_ChoiceCursor, 0x64ff00ff);
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", "", "");
    EndMenuFrame();
    if (g_LobbyHostCount == 0) {
        ShowMessageWindow(g_GuideMessages[1], g_GuideMessages[30], false);
        MakeScreenTitle(title, 16);
    }
}

void Leave(short nextState, Sound* sound) {
    g_NetSceneState = nextState;
    PlayMenuSound(sound);
    g_App.scene = g_NetDispatcher;
}

// UP at the first row shown scrolls the list back; DOWN below the last row shown scrolls it on.
bool MoveCursor() {
    const short top = g_HostListTop, cursor = g_ChoiceCursor;
    if (MenuControlPressed(MENU_KEY_UP)) {
        if (g_ChoiceCursor > 0)
            --g_ChoiceCursor;
        else if (g_HostListTop > 0)
            --g_HostListTop;
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        // The cursor runs down the screen first, then the list scrolls under it. With 20 hosts the
        // cursor stops at 14, the top goes on to 5, and 5 + 14 = 19, the last record, ends the
        // movement.
        if (g_HostListTop + g_ChoiceCursor < g_LobbyHostCount - 1) {
            if (g_ChoiceCursor < HOST_LIST_ROWS - 1)
                ++g_ChoiceCursor;
            else if (g_HostListTop < g_LobbyHostCount - HOST_LIST_ROWS)
                ++g_HostListTop;
        }
    }
    // A key pressed at either end of the list changes neither value, so it gives no sound and no
    // redraw.
    const bool moved = top != g_HostListTop || cursor != g_ChoiceCursor;
    if (moved) PlayMenuSound(g_SelectSound);
    return moved;
}

}  // namespace

void FormatHostRow(int number, const LobbyHostRecord& host, char* out, size_t size) {
    const char* model = g_OtherTexts[host.connectionType == 1 ? OTHER_SERVER_CLIANT : OTHER_PEER_TO_PEER];
    const std::string language = LanguageLabel((short)host.languageId);
    char name[16];
    snprintf(name, sizeof name, "%s", host.hostName);
    // The widths in the format only pad, so Column does the cutting; the comment comes last and
    // has no column after it to disturb. The temporary strings live until the call ends, which
    // keeps their c_str() pointers valid.
    snprintf(out, size, "%02d %-12s %-5s %-5s %-12s %-8s  %d/%d   %s", number, name,
             Column(host.version, 5).c_str(), Column(model, 5).c_str(), Column(language.c_str(), 12).c_str(),
             host.foreignMode == 0 ? "OK" : "NG", host.players, host.maxPlayers, host.comment);
}

void HostListScene() {
    if (g_NetSceneInit) {
        g_NetSceneInit = 0;
        g_ChoiceCursor = 0;
        g_HostListTop = 0;
        ReadHosts();
        MakeScreenTitle(g_GuideMessages[29], 16);
        DrawHostList();
        return;
    }
    const bool moved = MoveCursor();
    const short row = g_HostListTop + g_ChoiceCursor;
    // An empty list gives row 0 and count 0, so the comparison refuses it before the flag is read.
    // A key on a barred row does nothing here and goes on to the Escape test.
    if (AnyActionKeyPressed() && row < g_LobbyHostCount && g_HostSelectable[row]) {
        LobbyHostRecord chosen;
        if (ParseHostRecord(g_LobbyHostLines[row], &chosen)) {
            snprintf(g_HostAddress, sizeof g_HostAddress, "%s", chosen.address);
            Leave(NET_STATE_JOIN, g_DecideSound);
            return;
        }
    }
    if (MenuKeyPressed(DIK_ESCAPE)) {
        Leave(NET_STATE_CHOOSE_JOIN_METHOD, g_CancelSound);
        return;
    }
    if (moved) DrawHostList();
}
