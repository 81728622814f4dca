// bacc's motions: the pose rows of each group of motions and the durations its setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define BACC_POSE_GROUPS 15
#define BACC_POSE_ROWS 32

// Pose groups in the order the setup copies them.
extern const KitPoseGroup kBaccPoseGroups[BACC_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*BaccPoseRows())[KIT_MAX_PARTS];
// Duration per motion; -1 where bacc writes none of its own (35-39 take the shared ones).
extern const short kBaccDurations[50];
