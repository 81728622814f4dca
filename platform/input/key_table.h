// SDL's key positions (USB usage ids) to the game's key codes.
#pragma once

// 0 for a position without a key code.
int DikFromScancode(int scancode);
