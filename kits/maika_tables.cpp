/*
 * Fixed data that paces maika's weapon actions and hit reactions.
 */
#include "kits/maika_tables.h"

const KitQuat kMaikaRootPose = {0, 0, 0, 1};

// A motion ends when its frame exceeds its entry: 4 ends at 5.
const short kMaikaDurations[50] = {
    1, 1, 1, 1, 1, 4, 18, 1, 8, 20,  // 0-9
    1, 8, 20, 1, 1, 1, 1, 1, 1, 1,   // 10-19
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,    // 20-29
    1, 1, 1, 1, 1, 20, 1, 20, 1, 1,  // 30-39
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,    // 40-49
};
