// cerbe's motions: the pose rows of each group of motions and the durations its setup writes.
#pragma once

#include "kits/kit_table.h"

// Pose groups in the order the setup copies them; a group's rows cover count consecutive motions
// from first, and copyTo (when not -1) receives the same rows again.
struct CerbePoseGroup {
    short first;
    short count;
    short copyTo;
};

#define CERBE_POSE_GROUPS 15
#define CERBE_POSE_ROWS 33

extern const CerbePoseGroup kCerbePoseGroups[CERBE_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*CerbePoseRows())[KIT_MAX_PARTS];
// The row of one motion the tables cover (0 and 41 hold the launcher poses the update writes);
// null for a motion without a row.
const KitQuat* CerbePoseOf(short motion);
// Duration per motion; -1 where cerbe writes none of its own (35-39 take the shared ones).
extern const short kCerbeDurations[50];
