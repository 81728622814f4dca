// The replay screen: the player picks a replay file, which is then played through the ordinary
// battle scenes; Escape goes back to the title with the player's own game state.
#pragma once

void ReplayScene();
