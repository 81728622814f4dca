// SDL's key positions (USB usage ids) to the game's key codes.
#pragma once

// 0 for a position without a key code. japaneseLayout: the keys that a Japanese keyboard labels
// otherwise give the codes of its own labels.
int DikFromScancode(int scancode, bool japaneseLayout = false);
// The current keyboard layout is Japanese: the key at the left-bracket position gives "@".
bool IsJapaneseKeyLayout();
