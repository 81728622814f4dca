/*
 * Timers and root heights for shira, each tied to a motion number.
 */
#include "kits/shira_tables.h"

// A motion ends once its frame count exceeds the entry: motion 5 ends at frame 5.
const short kShiraDurations[50] = {
    8, 8, 8, 8, 8, 4, 18, 4, 8, 20,  // 0-9
    8, 8, 8, 8, 8, 8, 8,  8, 8, 8,   // 10-19
    8, 8, 8, 8, 8, 8, 8,  8, 8, 8,   // 20-29
    8, 8, 8, 8, 8, 6, 8,  20, 20, 8, // 30-39
    8, 20, 8, 8, 8, 8, 8, 8, 8, 8,   // 40-49
};

// Pairs overwrite single entries, so motion 6 drops from 18 to 5.
const ShiraDuration kShiraRule3Durations[SHIRA_RULE3_DURATIONS] = {{5, 5}, {6, 5}, {8, 4}, {9, 8}};

const KitRootPosition kShiraRootPositions[SHIRA_ROOT_POSITIONS] = {
    {7, {0, 0.3f, 0}},
    {38, {0, 0.3f, 0}},
    {39, {0, 0.5f, 0}},
};
