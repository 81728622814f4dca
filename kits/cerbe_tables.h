// cerbe's motions: the pose rows of each group of motions and the durations its setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define CERBE_POSE_GROUPS 15
#define CERBE_POSE_ROWS 33

// Pose groups in the order the setup copies them.
extern const KitPoseGroup kCerbePoseGroups[CERBE_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*CerbePoseRows())[KIT_MAX_PARTS];
// The row of one motion the tables cover (0 and 41 hold the launcher poses the update writes);
// null for a motion without a row.
const KitQuat* CerbePoseOf(short motion);
// Duration per motion; -1 where cerbe writes none of its own (35-39 take the shared ones).
extern const short kCerbeDurations[50];
