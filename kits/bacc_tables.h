// bacc's motions: the pose rows of each group of motions and the durations its setup writes.
#pragma once

#include "kits/kit_table.h"

// Pose groups in the order the setup copies them; a group's rows cover count consecutive motions
// from first, and copyTo (when not -1) receives the same rows again.
struct BaccPoseGroup {
    short first;
    short count;
    short copyTo;
};

#define BACC_POSE_GROUPS 15
#define BACC_POSE_ROWS 32

extern const BaccPoseGroup kBaccPoseGroups[BACC_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*BaccPoseRows())[KIT_MAX_PARTS];
// Duration per motion; -1 where bacc writes none of its own (35-39 take the shared ones).
extern const short kBaccDurations[50];
