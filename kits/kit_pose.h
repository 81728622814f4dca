// How the kinds author their poses: a pose is a turn per part about X, Y and Z in degrees, built up
// by rules (a leg swung with the part below it turned back, an arm swung and opened with its hand
// bent, both legs bent to lower the hips), and the pose rows of a kind's groups are built from those
// turns once, on first use.
#pragma once

#include <cmath>
#include <span>

#include "kits/kit_setup.h"
#include "kits/kit_table.h"

struct KitEuler {
    float x, y, z;  // degrees
};

// A pose of a kind of N parts; a kind whose poses say more derives from it.
template <int N>
struct KitPoseRule {
    KitEuler parts[N];
};

inline KitQuat KitFromEuler(KitEuler e) { return KitRotationDegrees(e.x, e.y, e.z); }

// The pose's turns into the first N rotations of a row.
template <int N>
void KitRowFromRule(KitQuat row[KIT_MAX_PARTS], const KitPoseRule<N>& p) {
    for (int i = 0; i < N; ++i) row[i] = KitFromEuler(p.parts[i]);
}

// A leg swung by a, the part below it turned back by as much plus lower (so with lower 0 the boot's
// sole, or the shin, keeps its angle in the world).
template <class Pose>
void KitLeg(Pose& p, int leg, float a, float lower = 0) {
    p.parts[leg] = {a, 0, 0};
    p.parts[leg + 1] = {-a + lower, 0, 0};
}

// An arm swung by swing about X and opened by open about Z, its hand bent by bend about X.
template <class Pose>
void KitArm(Pose& p, int arm, int hand, float swing, float open, float bend) {
    p.parts[arm] = {swing, 0, open};
    p.parts[hand] = {bend, 0, 0};
}

// The thigh's forward swing, in degrees, that lowers the hip from standY to rootY with the shin
// upright; thigh is the length from the hip to the knee.
inline float KitKneeFor(float thigh, float standY, float rootY) {
    float c = 1.0f - (standY - rootY) / thigh;
    if (c < -1) c = -1;
    if (c > 1) c = 1;
    return std::acos(c) * 57.29578f;
}

// Both legs swung back by knee degrees with their boots turned back, as a crouch.
template <class Pose>
void KitCrouch(Pose& p, int rightLeg, int leftLeg, float knee) {
    KitLeg(p, rightLeg, -knee);
    KitLeg(p, leftLeg, -knee);
}

// A kind's pose rows, filled on construction by fill(motion, row) for each motion of the groups in
// their order, every row starting as the identity; a kind keeps one as a function's static.
template <int ROWS>
struct KitPoseRows {
    KitQuat rows[ROWS][KIT_MAX_PARTS];
    KitPoseRows(std::span<const KitPoseGroup> groups, void (*fill)(short motion, KitQuat row[KIT_MAX_PARTS])) {
        KitFillPoseRows(groups.data(), (int)groups.size(), rows, fill);
    }
};

// One pose row the same way, filled by FILL under CODE the first time it is asked for.
template <short CODE, void (*FILL)(short motion, KitQuat row[KIT_MAX_PARTS])>
const KitQuat* KitPoseRow() {
    static const KitPoseGroup group[] = {{CODE, 1, -1}};
    static const KitPoseRows<1> rows(group, FILL);
    return rows.rows[0];
}
