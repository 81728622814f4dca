// philo's poses are authored from a few rules by part role, as bacc's: limbs swing about their
// joint's X axis (negative is forward for a limb hanging along -Y), the body and head tilt about X
// and twist about Y, the arms open about Z (outward is +Z on the right, -Z on the left), the boots
// turn back against their legs so the feet stay flat. The sword and the gun point along the
// hand's +Z, so they point ahead when the arm's and the hand's swings add up to 0, up at -90.
#include "kits/philo_tables.h"

#include "kits/kit_pose.h"
#include "kits/kit_setup.h"
#include "kits/philo_parts.h"

namespace {

using PoseRule = KitPoseRule<14>;

// The sword arm: the arm's swing, its opening and the hand's bend.
void SwordArm(PoseRule& p, float arm, float open, float hand) { KitArm(p, PHILO_ARM_R, PHILO_HAND_R, arm, open, hand); }

void ShieldArm(PoseRule& p, float arm, float open, float hand) {
    KitArm(p, PHILO_ARM_L, PHILO_HAND_L, arm, open, hand);
}

PoseRule MotionRule(int motion) {
    PoseRule p = {};
    // At rest the sword hangs forward and down, the shield arm a little open.
    SwordArm(p, -20, 10, 55);
    ShieldArm(p, -15, -10, -10);
    switch (motion) {
    case 0:  // stand
        break;
    case 1:  // walk, right leg forward
    case 2:  // walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, PHILO_LEG_R, -26 * s);
        KitLeg(p, PHILO_LEG_L, 26 * s);
        SwordArm(p, -20 + 14 * s, 10, 55);
        ShieldArm(p, -15 - 14 * s, -10, -10);
        p.parts[PHILO_BODY] = {3, -5 * s, 0};
        break;
    }
    case 3:  // airborne: knees up, arms open
        KitLeg(p, PHILO_LEG_R, -40, 25);
        KitLeg(p, PHILO_LEG_L, -12, 12);
        SwordArm(p, -35, 30, 60);
        ShieldArm(p, -30, -30, -10);
        break;
    case 4:  // guard: the shield across the chest, the sword drawn back
        p.parts[PHILO_BODY] = {8, -15, 0};
        ShieldArm(p, -75, 40, -40);
        SwordArm(p, -10, 20, 70);
        KitLeg(p, PHILO_LEG_R, 12);
        KitLeg(p, PHILO_LEG_L, -14);
        break;
    case 5:  // main raise: the gun levelled at the target
        SwordArm(p, -88, -4, 88);
        p.parts[PHILO_BODY] = {0, 10, 0};
        p.parts[PHILO_HEAD] = {0, -8, 0};
        break;
    case 6:  // main recover
        SwordArm(p, -60, 4, 65);
        break;
    case 7:  // landing crouch
        KitLeg(p, PHILO_LEG_R, -40, 12);
        KitLeg(p, PHILO_LEG_L, -40, 12);
        p.parts[PHILO_BODY] = {20, 0, 0};
        SwordArm(p, -30, 30, 50);
        ShieldArm(p, -30, -30, -10);
        break;
    case 8:  // sub raise: the gun brought up, the shield arm braced
    case 9:  // sub hold
        SwordArm(p, motion == 8 ? -70.0f : -90.0f, -6, 90);
        ShieldArm(p, -60, 20, -30);
        p.parts[PHILO_BODY] = {-4, 12, 0};
        KitLeg(p, PHILO_LEG_R, 15);
        KitLeg(p, PHILO_LEG_L, -15);
        break;
    case 10:  // mode change: the sword turned up before the face
        SwordArm(p, -45, -25, -20);
        p.parts[PHILO_HEAD] = {8, 0, 0};
        break;
    case 11:  // first combo: sword drawn back over the right shoulder
        p.parts[PHILO_BODY] = {0, 30, 0};
        SwordArm(p, -150, 25, -25);
        KitLeg(p, PHILO_LEG_R, 10);
        KitLeg(p, PHILO_LEG_L, -15);
        break;
    case 12:  // the cut down and across
        p.parts[PHILO_BODY] = {12, -30, 0};
        SwordArm(p, -55, -20, 60);
        KitLeg(p, PHILO_LEG_R, -25);
        KitLeg(p, PHILO_LEG_L, 15);
        break;
    case 13:  // the sword swung out to the right for the back cut
        p.parts[PHILO_BODY] = {0, -35, 0};
        SwordArm(p, -80, 70, 60);
        KitLeg(p, PHILO_LEG_L, -20);
        break;
    case 14:  // the back cut across the front
        p.parts[PHILO_BODY] = {8, 35, 0};
        SwordArm(p, -85, -35, 80);
        KitLeg(p, PHILO_LEG_L, -25);
        KitLeg(p, PHILO_LEG_R, 15);
        break;
    case 15:  // high wind-up
        p.parts[PHILO_BODY] = {-10, 10, 0};
        SwordArm(p, -170, 10, 10);
        ShieldArm(p, -40, -20, -20);
        break;
    case 16:  // the overhead blow
        p.parts[PHILO_BODY] = {25, 0, 0};
        p.parts[PHILO_HEAD] = {-15, 0, 0};
        SwordArm(p, -70, 0, 80);
        KitLeg(p, PHILO_LEG_R, -30, 8);
        KitLeg(p, PHILO_LEG_L, 20);
        break;
    case 21:  // air attack wind-up
        SwordArm(p, -165, 15, 0);
        p.parts[PHILO_BODY] = {-15, 0, 0};
        KitLeg(p, PHILO_LEG_R, -35, 15);
        KitLeg(p, PHILO_LEG_L, -10);
        break;
    case 22:  // air attack: the sword brought down
        SwordArm(p, -40, -5, 90);
        p.parts[PHILO_BODY] = {30, 0, 0};
        KitLeg(p, PHILO_LEG_R, -30, 10);
        break;
    case 23:  // dash strike: the point drawn back for the thrust
        SwordArm(p, 10, 25, -10);
        p.parts[PHILO_BODY] = {5, 25, 0};
        KitLeg(p, PHILO_LEG_R, 15);
        KitLeg(p, PHILO_LEG_L, -25);
        break;
    case 24:  // the thrust
        SwordArm(p, -90, -5, 90);
        p.parts[PHILO_BODY] = {18, -10, 0};
        ShieldArm(p, 20, -20, -10);
        KitLeg(p, PHILO_LEG_R, -35, 10);
        KitLeg(p, PHILO_LEG_L, 30);
        break;
    case 25:  // quick-boost strike: low and turned
        p.parts[PHILO_BODY] = {15, 45, 0};
        SwordArm(p, -30, 60, 40);
        KitLeg(p, PHILO_LEG_R, -30, 10);
        KitLeg(p, PHILO_LEG_L, 20);
        break;
    case 26:  // the rising sweep
        p.parts[PHILO_BODY] = {-10, -50, 0};
        SwordArm(p, -140, -20, 60);
        break;
    case 27:  // jump strike: high in the air, the sword overhead
        SwordArm(p, -175, 10, 0);
        ShieldArm(p, -40, -30, -10);
        p.parts[PHILO_BODY] = {-12, 0, 0};
        KitLeg(p, PHILO_LEG_R, -50, 30);
        KitLeg(p, PHILO_LEG_L, -20, 15);
        break;
    case 28:  // landing on the blow
        SwordArm(p, -50, 0, 100);
        p.parts[PHILO_BODY] = {35, 0, 0};
        KitLeg(p, PHILO_LEG_R, -55, 20);
        KitLeg(p, PHILO_LEG_L, -30, 15);
        break;
    case 29:  // the blade throw's wind-up
        SwordArm(p, -150, 40, -20);
        p.parts[PHILO_BODY] = {-5, 25, 0};
        break;
    case 30:  // the throw
        SwordArm(p, -80, -20, 70);
        p.parts[PHILO_BODY] = {15, -20, 0};
        KitLeg(p, PHILO_LEG_R, -25);
        KitLeg(p, PHILO_LEG_L, 15);
        break;
    case 35:  // knock-back
    case 36:
        p.parts[PHILO_BODY] = {-22, 0, 0};
        p.parts[PHILO_HEAD] = {-15, 0, 0};
        SwordArm(p, -20, 35, 40);
        ShieldArm(p, -20, -35, -10);
        if (motion == 36) p.parts[PHILO_LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // knocked down
        p.parts[PHILO_LUMBAR] = {-55, 0, 0};
        KitLeg(p, PHILO_LEG_R, -50);
        KitLeg(p, PHILO_LEG_L, -40);
        SwordArm(p, -10, 50, 30);
        ShieldArm(p, -10, -50, 0);
        break;
    case 38:  // lying
        p.parts[PHILO_LUMBAR] = {-80, 0, 0};
        KitLeg(p, PHILO_LEG_R, -75);
        KitLeg(p, PHILO_LEG_L, -70);
        SwordArm(p, 0, 60, 20);
        ShieldArm(p, 0, -60, 0);
        break;
    case 39:  // getting up: a crouch
        KitLeg(p, PHILO_LEG_R, -45, 12);
        KitLeg(p, PHILO_LEG_L, -45, 12);
        p.parts[PHILO_BODY] = {25, 0, 0};
        break;
    case 40:  // special: the gun raised to send the pods
        SwordArm(p, -130, 20, 40);
        ShieldArm(p, -100, -20, -20);
        p.parts[PHILO_BODY] = {-8, 0, 0};
        p.parts[PHILO_HEAD] = {-12, 0, 0};
        break;
    default:
        break;
    }
    return p;
}

}  // namespace

const short kPhiloPosedMotions[PHILO_POSED_MOTIONS] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 35, 36, 37, 38, 39, 40,
};

const PhiloPoseCopy kPhiloPoseCopies[PHILO_POSE_COPIES] = {{11, 17, 2}, {11, 31, 4}};

const KitQuat (*PhiloPoseRows())[KIT_MAX_PARTS] {
    static KitQuat rows[PHILO_POSED_MOTIONS][KIT_MAX_PARTS];
    static bool built = false;
    if (!built) {
        for (int r = 0; r < PHILO_POSED_MOTIONS; ++r) {
            for (int i = 0; i < KIT_MAX_PARTS; ++i) rows[r][i] = {0, 0, 0, 1};
            KitRowFromRule(rows[r], MotionRule(kPhiloPosedMotions[r]));
        }
        built = true;
    }
    return rows;
}

const short kPhiloDurations[50] = {
    8,  10, 10, 8,  8,  8,  18, 4,  20, 12,  // 0-9
    4,  8,  7,  5,  7,  5,  7,  5,  7,  -1,  // 10-19
    -1, 12, 7,  10, 7,  10, 7,  18, 7,  14,  // 20-29
    7,  6,  5,  6,  5,  3,  3,  0,  0,  15,  // 30-39: 37 and 38 are set at hit time
    20, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitRootPosition kPhiloRootOverrides[PHILO_ROOT_OVERRIDES] = {
    {7, {0, 1.2734f, 0}}, {27, {0, 3.4634f, -0.155f}}, {28, {0.0041f, 1.1233f, 0}},
    {38, {0, 0.4534f, 0}}, {39, {0, 0.9834f, 0}},
};
