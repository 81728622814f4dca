// philo's motions: the pose rows of each posed motion and the durations its setup writes.
#pragma once

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

// A run of motions that receives the first `count` rows of a posed group again.
struct PhiloPoseCopy {
    short from;
    short to;
    short count;
};

#define PHILO_POSED_MOTIONS 35
#define PHILO_POSE_COPIES 2

// The motions philo poses itself, in the order the setup copies them.
extern const short kPhiloPosedMotions[PHILO_POSED_MOTIONS];
// 17-18 show the first two poses of the first combo, 31-34 its first four.
extern const PhiloPoseCopy kPhiloPoseCopies[PHILO_POSE_COPIES];
// The rows of kPhiloPosedMotions, one after the other, 24 rotations each.
const KitQuat (*PhiloPoseRows())[KIT_MAX_PARTS];
// Duration per motion; -1 where philo writes none (19, 20 and 41-49).
extern const short kPhiloDurations[50];
// The root part's position in the motions that move it, table units.
#define PHILO_ROOT_OVERRIDES 5
extern const KitRootPosition kPhiloRootOverrides[PHILO_ROOT_OVERRIDES];
