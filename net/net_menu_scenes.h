// The network front end's small screens: a typed value (the player's name, the host's comment, the
// host's address) and a choice of two or three (connection kind, host or join, players, languages,
// lobby, how to find the host). Each reads g_NetSceneState for what it shows, sets the next state
// and reinstalls the dispatcher.
#pragma once

#include <cstdint>

// The longest typed values.
#define NET_NAME_CHARACTERS 12
#define NET_COMMENT_CHARACTERS 40
#define NET_ADDRESS_CHARACTERS 15

// Lifetime: scene.
extern short g_ChoiceCount;  // 2 or 3

// The network menus' screen without a title, presented: what the waits of the lobby, hosting and
// joining stand on, so that the window after one does not show its leftovers.
void DrawNetBackdrop();

// NET_STATE_ENTER_NAME, NET_STATE_ENTER_COMMENT, NET_STATE_ENTER_ADDRESS.
void TextEntryScene();
// NET_STATE_CHOOSE_CONNECTION to NET_STATE_CHOOSE_JOIN_METHOD.
void NetChoiceScene();

// The GUID_MESSAGE numbers of a choice screen's title and choices; false for a state that has none.
struct NetChoiceTexts {
    short title;
    short choices[3];
    short count;
};
bool ChoiceTextsFor(short state, NetChoiceTexts* out);
