// The title screen: a fade-in over a slowly shifting grey, then the six-item menu (story mode,
// single play, network play, replays, options, exit).
#pragma once

enum TitleItem : short {
    TITLE_ITEM_STORY_MODE = 1,
    TITLE_ITEM_SINGLE_PLAY = 2,
    TITLE_ITEM_NETWORK_PLAY = 3,
    TITLE_ITEM_REPLAYS = 4,
    TITLE_ITEM_OPTIONS = 5,
    TITLE_ITEM_EXIT = 6,
};

void TitleScene();

// The slot table single play starts from: a human leader and a computer partner in red against two
// computers in blue, the third slot of each team empty.
void WriteDefaultSlotTable();
