// After a decided single-play battle: the local robot turns on the spot under "win" or "lose" with
// its jingle, then the statistics page stays on the screen until a key leads back to the setup.
#pragma once

// The frame of g_ResultFrame from which the statistics page is shown (2 x frame reaches 225).
#define RESULT_STATS_FRAME 113

void SingleResultScene();
