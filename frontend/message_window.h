// A framed window with a title and a text of one or more lines, drawn over the current picture and
// presented at once: the notices and waits of the menus. It renders its texts into the screen
// title's text textures, so a screen that shows it makes its own title textures again after.
#pragma once

// dim: the picture under the window is darkened first.
void ShowMessageWindow(const char* title, const char* text, bool dim);

// The window's box for a text of that many lines whose longest line has width bytes:
// left, top, right, bottom.
struct MessageWindowBox {
    int left, top, right, bottom;
};
MessageWindowBox MessageWindowBoxFor(int lines, int width);
