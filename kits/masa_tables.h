// masa's motions: the pose rows of each group of motions, the second guard pose, the durations
// and the root positions its setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define MASA_POSE_GROUPS 16
#define MASA_POSE_ROWS 38

// Groups in the order the setup copies them; the first two strikes of the first chain go to 17
// and 18 as well.
extern const KitPoseGroup kMasaPoseGroups[MASA_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*MasaPoseRows())[KIT_MAX_PARTS];
// The guard poses: A is motion 4's own row, B the one the guard takes once the shield is below half.
const KitQuat* MasaGuardPoseA();
const KitQuat* MasaGuardPoseB();
// Duration per motion; -1 where masa writes none of its own (19 and 20 are never started, 37 and
// 38 take the shared ones).
extern const short kMasaDurations[50];
#define MASA_ROOT_OVERRIDES 8
extern const KitRootPosition kMasaRootOverrides[MASA_ROOT_OVERRIDES];
