// kaede's motions: the pose rows of each group of motions, the three sword-throw tables, the two
// sword grips and the durations its setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

#define KAEDE_POSE_GROUPS 15
#define KAEDE_POSE_ROWS 32

extern const KitPoseGroup kKaedePoseGroups[KAEDE_POSE_GROUPS];
// The rows of all groups, one after the other, 24 rotations each.
const KitQuat (*KaedePoseRows())[KIT_MAX_PARTS];

// The sub weapon's raise and hold (motions 8 and 9) for each way of throwing.
enum KaedeThrow : short { KAEDE_THROW_BOTH = 0, KAEDE_THROW_RIGHT = 1, KAEDE_THROW_LEFT = 2 };
// Two rows: motion 8's, then motion 9's.
const KitQuat (*KaedeThrowRows(short kind))[KIT_MAX_PARTS];
// The throw the direction held picks (0 none, 1 forward, then clockwise to 8 forward-left): both
// swords with none, the right one toward the right and back, the left one otherwise. The weapon
// launches the shots from the same sides.
short KaedeThrowForDirection(short direction);

// The two swords' rotations (right, left) of each grip: held low in melee mode, turned up along
// the forearms in ranged mode. They are the stand pose's and the airborne pose's sword rows.
extern const KitQuat kKaedeMeleeGrip[2];
extern const KitQuat kKaedeRangedGrip[2];

// Duration per motion; -1 where kaede writes none of its own (35-39 take the shared ones, and
// 17-20, 31-34 and 41 are never started).
extern const short kKaedeDurations[50];
#define KAEDE_ROOT_OVERRIDES 8
extern const KitRootPosition kKaedeRootOverrides[KAEDE_ROOT_OVERRIDES];
