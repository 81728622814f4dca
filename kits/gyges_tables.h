// gyges' motions: the pose rows of each group of motions, the three poses its update installs at
// run time, the durations and the positions its setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define GYGES_POSE_GROUPS 15
#define GYGES_POSE_ROWS 33
#define GYGES_ROOT_POSITIONS 4

// Pose groups in the order the setup copies them.
extern const KitPoseGroup kGygesPoseGroups[GYGES_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*GygesPoseRows())[KIT_MAX_PARTS];
// The second rows of three tables, which the update puts in at run time: the pose in the air
// (motion 3), the guard with the arms and hands mirrored (motion 4) and the arms of a throw whose
// hammer is already out (motion 5).
const KitQuat* GygesAirPose();
const KitQuat* GygesMirroredGuardPose();
const KitQuat* GygesHammerOutThrowPose();
// Duration per motion; -1 where gyges writes none (6, 15-20, 29-34, 42-49).
extern const short kGygesDurations[50];
// The root of the dash, the landing, the lying and the get-up.
extern const KitRootPosition kGygesRootPositions[GYGES_ROOT_POSITIONS];
// Both hammers in the spin (motion 28), swung out on their chains.
extern const KitVec3 kGygesSpinHammer;
