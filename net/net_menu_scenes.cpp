/*
 * Runs the network front end's text entry and choice screens from small tables. Each frame looks
 * up g_NetSceneState, in EntryFor for a typed value or in ChoiceTextsFor for a choice, and a state
 * without an entry goes to NET_STATE_LEAVE. A call with g_NetSceneInit set prepares and draws the
 * screen; the later ones poll input. Confirming stores the text or applies Decide, backing out
 * takes the cancelled state or Back, and both end in Leave, which passes the next state to
 * EnterNetState.
 */
#include "net/net_menu_scenes.h"

#include <cstdio>
#include <cstring>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "frontend/single_menu.h"
#include "frontend/text_input_box.h"
#include "game/draw_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/language.h"
#include "game/settings.h"
#include "game/sound_effects.h"
#include "net/net_front_end.h"
#include "net/net_session.h"
#include "platform/input/dik_codes.h"

short g_ChoiceCount = 2;

namespace {

// Opaque light grey, as ARGB.
const D3DCOLOR kText = 0xFFC0C0C0;

// --- typed values ---------------------------------------------------------------------------------

struct EntryField {
    short title;  // GUID_MESSAGE number
    // The global that receives the text; its address also tells OpenEntry and TextEntryScene which
    // value is being typed.
    char* target;
    size_t targetSize;
    // The text box's limit. The comment (40 in 41 bytes) and the address (15 in 16) leave one byte
    // for the terminator.
    short characters;
    short leftX, rightX;
    short entered, cancelled;  // the next states
};

// Takes the sizes here, where the arrays are still visible as arrays; through target, sizeof would
// give a pointer's size. On false, *out is left untouched.
bool EntryFor(short state, EntryField* out) {
    switch (state) {
    case NET_STATE_ENTER_NAME:
        *out = {14, g_PlayerName, sizeof g_PlayerName, NET_NAME_CHARACTERS, 240, 370, NET_STATE_CHOOSE_CONNECTION,
                NET_STATE_LEAVE};
        return true;
    case NET_STATE_ENTER_COMMENT:
        *out = {15, g_HostComment, sizeof g_HostComment, NET_COMMENT_CHARACTERS, 120, 475, NET_STATE_REGISTER_LOBBY,
                NET_STATE_CHOOSE_FOREIGN};
        return true;
    case NET_STATE_ENTER_ADDRESS:
        *out = {16, g_HostAddress, sizeof g_HostAddress, NET_ADDRESS_CHARACTERS, 230, 385, NET_STATE_JOIN,
                NET_STATE_CHOOSE_JOIN_METHOD};
        return true;
    default:
        return false;
    }
}

// Drawn once, from OpenEntry; the later frames only refresh the text box.
void DrawEntryScreen(const char* title) {
    if (!BeginMenuFrame()) return;
    SetTextStyle(g_GameState.fontName, 16, kText);
    DrawMenuScreenHead(title, g_NmTextures, 6);
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", "", "");
    EndMenuFrame();
}

void OpenEntry(const EntryField& f) {
    // The address is wiped each time its screen opens, while the name and the comment keep what
    // they held.
    if (f.target == g_HostAddress) memset(g_HostAddress, 0, sizeof g_HostAddress);
    const char* title = g_GuideMessages[f.title];
    MakeScreenTitle(title, 16);
    TextInputBox::Open(f.target, f.characters, f.leftX, f.rightX, 90, false, false);
    DrawEntryScreen(title);
}

// --- choices --------------------------------------------------------------------------------------

void DrawChoiceScreen(const NetChoiceTexts& t) {
    if (!BeginMenuFrame()) return;
    SetTextStyle(g_GameState.fontName, 16, kText);
    DrawMenuScreenHead(g_GuideMessages[t.title], g_NmTextures, 6);
    for (short k = 0; k < t.count; ++k) DrawText2D(50, 90 + 20 * k, g_GuideMessages[t.choices[k]]);
    // Unbinds the texture so that the bar is filled with its plain colour.
    g_Device->SetTexture(0, nullptr);
    // The bar starts 2 pixels above its line: for cursor 2 it spans y 128 to 148, around the text
    // drawn at 130.
    FillRect2D(42, 88 + 20 * g_ChoiceCursor, 598, 108 + 20 * g_ChoiceCursor, 0x64FF00FF);
    DrawFunctionKeyBar(g_FunctionKeyTexts[FUNCTION_ESC_BACK], "", "", "");
    EndMenuFrame();
}

// The chosen line's effect on the player's choices, and the state it leads to.
short Decide(short state, short choice) {
    switch (state) {
    case NET_STATE_CHOOSE_CONNECTION:
        g_ConnectionType = choice == 0 ? CONNECTION_PEER : CONNECTION_SERVER;
        return NET_STATE_CHOOSE_ROLE;
    case NET_STATE_CHOOSE_ROLE:
        if (choice == 0) return NET_STATE_CHOOSE_MAX_PLAYERS;
        // Who joins a client/server host is its client.
        if (g_ConnectionType == CONNECTION_SERVER) g_ConnectionType = CONNECTION_CLIENT;
        return NET_STATE_CHOOSE_JOIN_METHOD;
    case NET_STATE_CHOOSE_MAX_PLAYERS: {
        // Indexed by the cursor, so the order must match the choices in ChoiceTextsFor: the second
        // line, choice 1, sets 4 players.
        static const short kPlayers[3] = {6, 4, 2};
        g_MaxPlayers = kPlayers[choice];
        return NET_STATE_CHOOSE_LOBBY;
    }
    case NET_STATE_CHOOSE_FOREIGN:
        g_ForeignPlayersMode = choice;
        return NET_STATE_ENTER_COMMENT;
    case NET_STATE_CHOOSE_LOBBY:
        // With the lobby the path runs on through the foreign players and comment screens to
        // NET_STATE_REGISTER_LOBBY; without it, straight to hosting.
        g_UseLobby = choice == 0 ? 1 : 0;
        return choice == 0 ? NET_STATE_CHOOSE_FOREIGN : NET_STATE_HOST;
    default:  // NET_STATE_CHOOSE_JOIN_METHOD
        return choice == 0 ? NET_STATE_FETCH_HOSTS : NET_STATE_ENTER_ADDRESS;
    }
}

// Walks Decide's path backwards. Choices already stored stay as they are until they are made
// again, except the connection type of a client.
short Back(short state) {
    switch (state) {
    case NET_STATE_CHOOSE_CONNECTION: return NET_STATE_ENTER_NAME;
    case NET_STATE_CHOOSE_ROLE: return NET_STATE_CHOOSE_CONNECTION;
    case NET_STATE_CHOOSE_MAX_PLAYERS: return NET_STATE_CHOOSE_ROLE;
    case NET_STATE_CHOOSE_FOREIGN: return NET_STATE_CHOOSE_LOBBY;
    case NET_STATE_CHOOSE_LOBBY: return NET_STATE_CHOOSE_MAX_PLAYERS;
    default:  // NET_STATE_CHOOSE_JOIN_METHOD
        // A client goes back to choosing its role as the client/server player it was: it may host now.
        if (g_ConnectionType == CONNECTION_CLIENT) g_ConnectionType = CONNECTION_SERVER;
        return NET_STATE_CHOOSE_ROLE;
    }
}

void Leave(short next, Sound* sound) {
    PlayMenuSound(sound);
    EnterNetState(next);
}

}  // namespace

void DrawNetBackdrop() {
    if (!BeginMenuFrame()) return;
    DrawMenuScreenBack(g_NmTextures, 6);
    EndMenuFrame();
}

// A screen with two choices fills the third with 0; count keeps it from being drawn or reached by
// the cursor.
bool ChoiceTextsFor(short state, NetChoiceTexts* out) {
    switch (state) {
    case NET_STATE_CHOOSE_CONNECTION: *out = {17, {18, 19, 0}, 2}; return true;
    case NET_STATE_CHOOSE_ROLE: *out = {20, {21, 22, 0}, 2}; return true;
    case NET_STATE_CHOOSE_MAX_PLAYERS: *out = {43, {44, 45, 46}, 3}; return true;
    case NET_STATE_CHOOSE_FOREIGN: *out = {47, {48, 49, 0}, 2}; return true;
    case NET_STATE_CHOOSE_LOBBY: *out = {23, {24, 25, 0}, 2}; return true;
    case NET_STATE_CHOOSE_JOIN_METHOD: *out = {26, {27, 28, 0}, 2}; return true;
    default: return false;
    }
}

void TextEntryScene() {
    EntryField f;
    if (!EntryFor(g_NetSceneState, &f)) {
        EnterNetState(NET_STATE_LEAVE);
        return;
    }
    if (g_NetSceneInit) {
        g_NetSceneInit = 0;
        OpenEntry(f);
        TextInputBox::Refresh();
        // The box's result is first read on the next frame.
        return;
    }
    const short result = TextInputBox::GetResult();
    if (result == TEXT_BOX_ENTERED || result == TEXT_BOX_CANCELLED) {
        if (result == TEXT_BOX_ENTERED) {
            // Cuts the text to targetSize - 1 bytes and terminates it; the "%s" keeps a typed
            // percent sign from being read as a format.
            snprintf(f.target, f.targetSize, "%s", TextInputBox::TakeText());
            // The name is the player's setting: kept at once, whatever follows.
            if (f.target == g_PlayerName) SaveSettings();
        }
        TextInputBox::Reset();
        Leave(result == TEXT_BOX_ENTERED ? f.entered : f.cancelled,
              result == TEXT_BOX_ENTERED ? g_DecideSound : g_CancelSound);
        return;
    }
    TextInputBox::Refresh();
}

void NetChoiceScene() {
    NetChoiceTexts t;
    if (!ChoiceTextsFor(g_NetSceneState, &t)) {
        EnterNetState(NET_STATE_LEAVE);
        return;
    }
    if (g_NetSceneInit) {
        g_NetSceneInit = 0;
        g_ChoiceCursor = 0;
        g_ChoiceCount = t.count;
        MakeScreenTitle(g_GuideMessages[t.title], 16);
        DrawChoiceScreen(t);
        return;
    }
    // The cursor wraps at both ends: with three choices, up from 0 gives 2 and down from 2 gives
    // 0. The screen is redrawn only when a key moves it.
    if (MenuControlPressed(MENU_KEY_UP)) {
        g_ChoiceCursor = (short)(g_ChoiceCursor > 0 ? g_ChoiceCursor - 1 : g_ChoiceCount - 1);
        PlayMenuSound(g_SelectSound);
        DrawChoiceScreen(t);
    } else if (MenuControlPressed(MENU_KEY_DOWN)) {
        g_ChoiceCursor = (short)(g_ChoiceCursor < g_ChoiceCount - 1 ? g_ChoiceCursor + 1 : 0);
        PlayMenuSound(g_SelectSound);
        DrawChoiceScreen(t);
    }
    // The cursor is a shared global, and Decide uses it as an index into kPlayers, so a value out
    // of range falls back to the first line.
    if (g_ChoiceCursor < 0 || g_ChoiceCursor >= g_ChoiceCount) g_ChoiceCursor = 0;
    // A cursor move in this same frame already counts for the choice, and an action key wins over
    // Escape when both are pressed.
    if (AnyActionKeyPressed())
        Leave(Decide(g_NetSceneState, g_ChoiceCursor), g_DecideSound);
    else if (MenuKeyPressed(DIK_ESCAPE))
        Leave(Back(g_NetSceneState), g_CancelSound);
}
