// tarta's motions: the pose rows of each group of motions, the durations and the root part's
// place in the motions that move it.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define TARTA_POSE_GROUPS 15
#define TARTA_POSE_ROWS 32
#define TARTA_ROOT_OVERRIDES 4

// Pose groups in the order the setup copies them.
extern const KitPoseGroup kTartaPoseGroups[TARTA_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*TartaPoseRows())[KIT_MAX_PARTS];
// The row of a motion in TartaPoseRows, or null for a motion tarta does not pose.
const KitQuat* TartaPose(short motion);
// Duration per motion; -1 where tarta writes none (17-20, 29-34 and 42-49).
extern const short kTartaDurations[50];
// The root part's position in the motions that move it, table units.
extern const KitRootPosition kTartaRootOverrides[TARTA_ROOT_OVERRIDES];
