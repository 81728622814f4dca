// After a network battle each machine shows its own result: the own robot turning under "win" or
// "lose" with its jingle, then the statistics page until a key leads back to the room.
#pragma once

#include <cstdint>

// The frame from which the statistics page is shown.
#define NET_RESULT_STATS_FRAME 113

// Lifetime: scene.
extern short g_NetResultFrames;  // frames since the result began, stops at 1000
extern uint8_t g_NetResultStatsShown;

void NetResultScene();
