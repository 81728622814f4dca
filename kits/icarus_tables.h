// icarus' motions: the pose rows of each group of motions and the durations its setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"


#define ICARUS_POSE_GROUPS 15
#define ICARUS_POSE_ROWS 36

extern const KitPoseGroup kIcarusPoseGroups[ICARUS_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*IcarusPoseRows())[KIT_MAX_PARTS];
// Duration per motion; -1 where icarus writes none of its own (35-39 take the shared ones, and
// 19, 20, 33, 34 and 41 are never started).
extern const short kIcarusDurations[50];
// Root-position overrides: motion and the root's table offset in it.
#define ICARUS_ROOT_OVERRIDES 5
extern const KitRootPosition kIcarusRootOverrides[ICARUS_ROOT_OVERRIDES];
