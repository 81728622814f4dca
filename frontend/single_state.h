// The state of the title and single-play scenes: cursors, counters and toggles that live from one
// frame of a scene to the next. Lifetime: scene, apart from the jingle toggle (program).
#pragma once

#include <cstdint>

#define TITLE_ITEM_COUNT 6
#define TITLE_FADE_FRAMES 255
#define TITLE_MENU_ACTIVE (-1)

// Fade-in of the title: above 0 fading in, 0 its last frame, TITLE_MENU_ACTIVE once the menu reads keys.
extern short g_TitleFade;
extern short g_TitleCursor;  // item 1-6
// The two grey levels of the title's background and their steps of +1 or -1.
extern short g_TitleGrey[2];
extern short g_TitleGreyStep[2];
// The cursor of the setup grid; the replay, options and key screens use it too.
extern short g_MenuColumn;
extern short g_MenuRow;
// How many of the two teams have at least one used slot (0-2).
extern short g_SetupTeamCount;
extern short g_IntroFrame;
extern short g_ResultFrame;
extern uint8_t g_ResultStatsShown;
// 0 and 1 in turn on every result screen: which of the two jingles plays.
extern int32_t g_ResultTrackToggle;
