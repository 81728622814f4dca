// giga's motions: the pose rows of each group of motions, the durations and the root positions its
// setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define GIGA_POSE_GROUPS 15
#define GIGA_POSE_ROWS 33
#define GIGA_ROOT_POSITIONS 11

// Pose groups in the order the setup copies them.
extern const KitPoseGroup kGigaPoseGroups[GIGA_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*GigaPoseRows())[KIT_MAX_PARTS];
// Duration per motion; -1 where giga writes none (17-20, 31-34, 41-49; 35-39 take the shared ones).
extern const short kGigaDurations[50];
// The root of the landing, the lying, the get-up and of each motion of the second combo.
extern const KitRootPosition kGigaRootPositions[GIGA_ROOT_POSITIONS];
// The raised rack's positions of motions 8 and 9: the lowered root and the back base up and back.
extern const KitVec3 kGigaRackRoot;
extern const KitVec3 kGigaRackBackBase;
