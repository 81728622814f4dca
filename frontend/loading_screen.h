// The one frame every way into a battle shows while the battle's assets load in the next frame.
#pragma once

// Draws and presents the loading picture: the menu background, "now loading", the title tiles of
// the game mode, the logo and the version banner.
void DrawLoadingScreen();
