// tarta's poses are authored from a few rules by part role, as the other kinds': limbs swing about
// their joint's X axis (negative is forward for a limb hanging along -Y), the body and head tilt
// about X and twist about Y, the arms open about Z (outward is +Z on the right, -Z on the left),
// the boots turn back against their legs so the feet stay flat. The sword points along the right
// fist's +Z; the shield turns on the left fist by 69 degrees about X, so that with the forearm held
// 69 degrees forward its face looks ahead. The braid hangs from the back of the head: positive X
// lifts its end behind, negative swings it over the head. The stand and the sub weapon's hold keep
// the rows the design gives.
#include "kits/tarta_tables.h"

#include "kits/kit_pose.h"
#include "kits/kit_setup.h"
#include "kits/tarta_parts.h"

namespace {

using PoseRule = KitPoseRule<TARTA_PART_COUNT>;

const KitQuat kIdentity = {0, 0, 0, 1};
const KitQuat kStandShield = {0.5646f, 0, 0, 0.8253f};
const KitQuat kHoldShield = {0.7291f, -0.0937f, -0.6563f, 0.1702f};

void SwordArm(PoseRule& p, float arm, float open, float hand) { KitArm(p, TARTA_ARM_R, TARTA_HAND_R, arm, open, hand); }

void ShieldArm(PoseRule& p, float arm, float open, float hand) {
    KitArm(p, TARTA_ARM_L, TARTA_HAND_L, arm, open, hand);
}

void Braid(PoseRule& p, float a, float b, float c) {
    p.parts[TARTA_HEAR_1] = {a, 0, 0};
    p.parts[TARTA_HEAR_2] = {b, 0, 0};
    p.parts[TARTA_HEAR_3] = {c, 0, 0};
}

PoseRule MotionRule(int motion) {
    PoseRule p = {};
    // At rest the sword is held up before the right shoulder and the shield before the left.
    SwordArm(p, -15, 8, -30);
    ShieldArm(p, -25, -8, -44);
    p.parts[TARTA_SHIELD] = {69, 0, 0};
    switch (motion) {
    case 0:  // stand
        break;
    case 1:  // walk, right leg forward
    case 2:  // walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, TARTA_LEG_R, -28 * s);
        KitLeg(p, TARTA_LEG_L, 28 * s);
        SwordArm(p, -15 + 12 * s, 8, -30);
        ShieldArm(p, -25 - 8 * s, -8, -44);
        p.parts[TARTA_BODY] = {4, -6 * s, 0};
        Braid(p, 8, 4 * s, -4 * s);
        break;
    }
    case 3:  // airborne: knees drawn up, arms open, the braid lifted behind
        KitLeg(p, TARTA_LEG_R, -45, 30);
        KitLeg(p, TARTA_LEG_L, -15, 15);
        SwordArm(p, -30, 30, -20);
        ShieldArm(p, -30, -30, -39);
        Braid(p, 30, 10, 10);
        break;
    case 4:  // guard: crouched behind the shield, the sword drawn back
        p.parts[TARTA_BODY] = {10, -20, 0};
        ShieldArm(p, -60, 20, -20);
        p.parts[TARTA_SHIELD] = {80, 20, 0};
        SwordArm(p, 10, 25, -60);
        KitLeg(p, TARTA_LEG_R, 15);
        KitLeg(p, TARTA_LEG_L, -25, 10);
        break;
    case 5:  // main raise: the laser forearm levelled at the target
        SwordArm(p, -85, -5, -5);
        p.parts[TARTA_BODY] = {0, 12, 0};
        p.parts[TARTA_HEAD] = {0, -8, 0};
        ShieldArm(p, -20, -15, -49);
        break;
    case 6:  // main recover
        SwordArm(p, -55, 0, -15);
        break;
    case 7:  // landing crouch
        KitLeg(p, TARTA_LEG_R, -70, 12);
        KitLeg(p, TARTA_LEG_L, -70, 12);
        p.parts[TARTA_BODY] = {25, 0, 0};
        SwordArm(p, -30, 35, -20);
        ShieldArm(p, -30, -35, -39);
        Braid(p, -20, 10, 10);
        break;
    case 8:  // sub raise: the right fist drawn back to throw the horn
        SwordArm(p, 20, 30, -70);
        ShieldArm(p, -40, -20, -29);
        p.parts[TARTA_BODY] = {0, 25, 0};
        KitLeg(p, TARTA_LEG_R, 15);
        KitLeg(p, TARTA_LEG_L, -20);
        break;
    case 9:  // sub hold: both fists thrown out after the horns, the torso upright
        SwordArm(p, -90, 10, 0);
        ShieldArm(p, -80, -25, 0);
        KitLeg(p, TARTA_LEG_R, -20);
        KitLeg(p, TARTA_LEG_L, 15);
        break;
    case 10:  // mode change: the sword brought up before the face
        SwordArm(p, -60, -30, -60);
        p.parts[TARTA_HEAD] = {8, 0, 0};
        break;
    case 11:  // first combo: the sword drawn back over the right shoulder
        p.parts[TARTA_BODY] = {0, 30, 0};
        SwordArm(p, -150, 25, -20);
        KitLeg(p, TARTA_LEG_R, 10);
        KitLeg(p, TARTA_LEG_L, -15);
        Braid(p, 10, 5, 5);
        break;
    case 12:  // the cut down and across
        p.parts[TARTA_BODY] = {12, -30, 0};
        SwordArm(p, -60, -20, 50);
        KitLeg(p, TARTA_LEG_R, -25);
        KitLeg(p, TARTA_LEG_L, 15);
        Braid(p, 20, 10, 10);
        break;
    case 13:  // swung out to the right for the back cut
        p.parts[TARTA_BODY] = {0, -35, 0};
        SwordArm(p, -80, 70, 40);
        KitLeg(p, TARTA_LEG_L, -20);
        break;
    case 14:  // the back cut across the front
        p.parts[TARTA_BODY] = {8, 35, 0};
        SwordArm(p, -85, -35, 70);
        KitLeg(p, TARTA_LEG_L, -25);
        KitLeg(p, TARTA_LEG_R, 15);
        Braid(p, 15, -10, 0);
        break;
    case 15:  // high wind-up
        p.parts[TARTA_BODY] = {-10, 10, 0};
        SwordArm(p, -170, 10, 10);
        ShieldArm(p, -40, -20, -29);
        break;
    case 16:  // the overhead blow
        p.parts[TARTA_BODY] = {25, 0, 0};
        p.parts[TARTA_HEAD] = {-15, 0, 0};
        SwordArm(p, -70, 0, 75);
        KitLeg(p, TARTA_LEG_R, -35, 10);
        KitLeg(p, TARTA_LEG_L, 20);
        Braid(p, -30, 10, 10);
        break;
    case 21:  // air attack wind-up
        SwordArm(p, -165, 15, 0);
        p.parts[TARTA_BODY] = {-15, 0, 0};
        KitLeg(p, TARTA_LEG_R, -40, 20);
        KitLeg(p, TARTA_LEG_L, -10);
        Braid(p, 35, 10, 10);
        break;
    case 22:  // air attack: the sword brought down
        SwordArm(p, -45, -5, 85);
        p.parts[TARTA_BODY] = {30, 0, 0};
        KitLeg(p, TARTA_LEG_R, -35, 12);
        Braid(p, -25, 10, 10);
        break;
    case 23:  // second combo: the point drawn back for the thrust
        SwordArm(p, 15, 25, -60);
        p.parts[TARTA_BODY] = {5, 30, 0};
        KitLeg(p, TARTA_LEG_R, 15);
        KitLeg(p, TARTA_LEG_L, -30);
        break;
    case 24:  // the thrust, whose point bursts
        SwordArm(p, -90, -5, 90);
        p.parts[TARTA_BODY] = {15, -10, 0};
        ShieldArm(p, 10, -20, -49);
        KitLeg(p, TARTA_LEG_R, -40, 10);
        KitLeg(p, TARTA_LEG_L, 30);
        Braid(p, 30, 10, 10);
        break;
    case 25:  // a low sweep wound up to the left
        p.parts[TARTA_BODY] = {15, 50, 0};
        SwordArm(p, -40, -40, 30);
        KitLeg(p, TARTA_LEG_R, -30, 10);
        KitLeg(p, TARTA_LEG_L, 20);
        break;
    case 26:  // the sweep out to the right
        p.parts[TARTA_BODY] = {10, -50, 0};
        SwordArm(p, -80, 75, 50);
        KitLeg(p, TARTA_LEG_R, 20);
        KitLeg(p, TARTA_LEG_L, -30, 10);
        Braid(p, 20, 20, 10);
        break;
    case 27:  // the head drawn back, the braid gathered behind
        p.parts[TARTA_BODY] = {-15, 0, 0};
        p.parts[TARTA_HEAD] = {-20, 0, 0};
        Braid(p, 60, 20, 20);
        SwordArm(p, 10, 35, -40);
        ShieldArm(p, 10, -35, -59);
        KitLeg(p, TARTA_LEG_R, -20, 10);
        KitLeg(p, TARTA_LEG_L, 20);
        break;
    case 28:  // the dash: bent low, the braid lashing over the head at the target
        p.parts[TARTA_BODY] = {40, 0, 0};
        p.parts[TARTA_HEAD] = {15, 0, 0};
        Braid(p, -160, -20, -10);
        SwordArm(p, 30, 30, -40);
        ShieldArm(p, 30, -30, -69);
        KitLeg(p, TARTA_LEG_R, -75, 30);
        KitLeg(p, TARTA_LEG_L, 5, 25);
        break;
    case 35:  // knock-back
    case 36:
        p.parts[TARTA_BODY] = {-22, 0, 0};
        p.parts[TARTA_HEAD] = {-15, 0, 0};
        SwordArm(p, -20, 35, -10);
        ShieldArm(p, -20, -35, -29);
        Braid(p, -15, 10, 10);
        if (motion == 36) p.parts[TARTA_LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // knocked down
        p.parts[TARTA_LUMBAR] = {-55, 0, 0};
        KitLeg(p, TARTA_LEG_R, -50);
        KitLeg(p, TARTA_LEG_L, -40);
        SwordArm(p, -10, 50, 10);
        ShieldArm(p, -10, -50, -10);
        Braid(p, 30, 10, 10);
        break;
    case 38:  // lying on its back
        p.parts[TARTA_LUMBAR] = {-85, 0, 0};
        KitLeg(p, TARTA_LEG_R, -75);
        KitLeg(p, TARTA_LEG_L, -65);
        SwordArm(p, 0, 60, 20);
        ShieldArm(p, 0, -60, 0);
        Braid(p, 80, 10, 0);
        break;
    case 39:  // getting up: a deep crouch
        KitLeg(p, TARTA_LEG_R, -85, 37);
        KitLeg(p, TARTA_LEG_L, -85, 37);
        p.parts[TARTA_BODY] = {35, 0, 0};
        SwordArm(p, -40, 30, -10);
        break;
    case 40:  // rocket volley: arms and knees opened for the launchers
        SwordArm(p, -30, 60, -10);
        ShieldArm(p, -30, -60, -39);
        p.parts[TARTA_BODY] = {-10, 0, 0};
        p.parts[TARTA_HEAD] = {-10, 0, 0};
        KitLeg(p, TARTA_LEG_R, -30, 10);
        KitLeg(p, TARTA_LEG_L, -30, 10);
        Braid(p, 20, 10, 5);
        break;
    case 41:  // horn lasers: both fists raised to the horns overhead
        SwordArm(p, -160, 20, -10);
        ShieldArm(p, -160, -20, -10);
        p.parts[TARTA_HEAD] = {-20, 0, 0};
        Braid(p, 15, 10, 5);
        break;
    default:
        break;
    }
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    KitRowFromRule(row, MotionRule(motion));
    if (motion == 0) {
        for (int i : {TARTA_HEAR_1, TARTA_HEAR_2, TARTA_HEAR_3, TARTA_SWORD, TARTA_BOOT_R}) row[i] = kIdentity;
        row[TARTA_SHIELD] = kStandShield;
    }
    if (motion == 9) {
        for (int i = TARTA_LUMBAR; i <= TARTA_HEAR_3; ++i) row[i] = kIdentity;
        row[TARTA_SHIELD] = kHoldShield;
    }
}

}  // namespace

const KitPoseGroup kTartaPoseGroups[TARTA_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},  {3, 1, -1},  {4, 1, -1},  {5, 2, -1},  {7, 1, -1},  {8, 2, -1}, {10, 1, -1},
    {11, 6, -1}, {21, 2, -1}, {23, 6, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 2, -1},
};

const KitQuat (*TartaPoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<TARTA_POSE_ROWS> rows(kTartaPoseGroups, FillRow);
    return rows.rows;
}

const KitQuat* TartaPose(short motion) {
    int r = 0;
    for (const KitPoseGroup& g : kTartaPoseGroups) {
        if (motion >= g.first && motion < g.first + g.count) return TartaPoseRows()[r + motion - g.first];
        r += g.count;
    }
    return nullptr;
}

const short kTartaDurations[50] = {
    8,  10, 10, 8,  8,  12, 20, 4,  12, 12,  // 0-9
    4,  8,  8,  8,  8,  8,  8,  -1, -1, -1,  // 10-19
    -1, 10, 9,  10, 10, 10, 9,  12, 7,  -1,  // 20-29
    -1, -1, -1, -1, -1, 3,  3,  0,  0,  15,  // 30-39: 37 and 38 are set at hit time
    20, 30, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitRootPosition kTartaRootOverrides[TARTA_ROOT_OVERRIDES] = {
    {7, {0, 1.0711f, 0}}, {28, {0, 1.1811f, 0}}, {38, {0, 0.3911f, 0}}, {39, {0, 0.7512f, 0}},
};
