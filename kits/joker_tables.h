// joker's motions: the pose rows of each group of motions, the durations its setup writes and the
// position table of the dagger volley, where the daggers gather above the body.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define JOKER_POSE_GROUPS 15
#define JOKER_POSE_ROWS 32

// Pose groups in the order the setup copies them (8-9 again into 29-30).
extern const KitPoseGroup kJokerPoseGroups[JOKER_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*JokerPoseRows())[KIT_MAX_PARTS];
// The row of one motion the tables cover; null for a motion without a row.
const KitQuat* JokerPoseOf(short motion);
// Duration per motion; -1 where joker writes none (17-20 and 31-34, which it never starts).
extern const short kJokerDurations[50];
// The positions of motions 8 and 29, table units: the part offsets with the daggers raised.
const KitVec3* JokerVolleyPositions();
// The height of the daggers above the body in the volley, table units.
#define JOKER_VOLLEY_DAGGER_HEIGHT 1.2f
// Root overrides: the landing crouch, lying, getting up.
#define JOKER_ROOT_OVERRIDES 3
extern const KitRootPosition kJokerRootPositions[JOKER_ROOT_OVERRIDES];
