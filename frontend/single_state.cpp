/*
 * Gives the cursors, counters and toggles shared between scenes their values before a scene first
 * runs.
 */
#include "frontend/single_state.h"

short g_TitleFade = TITLE_FADE_FRAMES;
short g_TitleCursor = 1;
short g_TitleGrey[2] = {0, 255};
short g_TitleGreyStep[2] = {1, -1};
short g_MenuColumn = 0;
short g_MenuRow = 0;
short g_SetupTeamCount = 0;
short g_IntroFrame = 0;
short g_ResultFrame = -10;
uint8_t g_ResultStatsShown = 0;
int32_t g_ResultTrackToggle = 1;
