// zeph's motions: the pose rows of each group of motions, the durations and the part positions its
// setup writes besides the part offsets.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define ZEPH_POSE_GROUPS 14
#define ZEPH_POSE_ROWS 46

// The stand pose, copied into every motion before the groups.
const KitQuat* ZephStandPose();
// Groups in the order the setup copies them over the stand pose. The second-combo group covers
// 23-42: twelve strike poses and then eight all-zero rows, of which 41 and 42 are never covered
// again.
extern const KitPoseGroup kZephPoseGroups[ZEPH_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*ZephPoseRows())[KIT_MAX_PARTS];
// The row a motion ends up with after every group is copied (the stand pose where none covers it).
const KitQuat* ZephPoseOf(short motion);
// Duration per motion; -1 where zeph writes none (19, 20 and 41-49 are never started), 0 for the
// knock-down's two motions, which are set at hit time.
extern const short kZephDurations[50];

// Positions of one part in one motion, table units.
struct ZephPartPosition {
    short motion;
    short part;
    KitVec3 position;
};
// The root lowered for the landing, the fall and the get-up, and the wing strike's wing rising
// from its mount (31) by 5 and then 10 units (32, 33).
#define ZEPH_POSITION_OVERRIDES 6
extern const ZephPartPosition kZephPositionOverrides[ZEPH_POSITION_OVERRIDES];
