// bacc's poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z, the boots turn back against their legs so the feet stay flat, and the
// tail lifts (positive X) and sways (Y). Motion 0 keeps the stand values the design gives.
#include "kits/bacc_tables.h"

#include "kits/kit_pose.h"
#include "kits/kit_setup.h"

namespace {

enum BaccPart { LUMBAR, TAIL1, TAIL2, TAIL3, BODY, HEAD, ARM_R, HAND_R, ARM_L, HAND_L, LEG_R, BOOT_R, LEG_L, BOOT_L };

using PoseRule = KitPoseRule<14>;

// The stand's arms as the design gives them.
const KitQuat kStandArmR = {-0.3592f, 0.0415f, 0.107f, 0.9262f};
const KitQuat kStandArmL = {-0.3385f, -0.0546f, -0.1497f, 0.9274f};

// The rule for each motion bacc poses.
PoseRule MotionRule(int motion) {
    PoseRule p = {};
    // Arms rest slightly forward and open unless a row says otherwise; hands bend back a little.
    p.parts[ARM_R] = {-42, 0, 12};
    p.parts[ARM_L] = {-40, 0, -17};
    p.parts[HAND_R] = p.parts[HAND_L] = {25, 0, 0};
    p.parts[TAIL1] = {1, 0, 0};
    p.parts[TAIL2] = {6, 0, 0};
    p.parts[TAIL3] = {1, 0, 0};
    switch (motion) {
    case 0:  // 0 stand
        break;
    case 1:  // 1 walk, right leg forward
    case 2:  // 2 walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, LEG_R, -28 * s);
        KitLeg(p, LEG_L, 28 * s);
        p.parts[ARM_R].x = -42 + 18 * s;
        p.parts[ARM_L].x = -40 - 18 * s;
        p.parts[TAIL1].y = 10 * s;
        p.parts[TAIL2].y = -8 * s;
        p.parts[BODY] = {4, -6 * s, 0};
        break;
    }
    case 3:  // 3 airborne: knees drawn up, arms open, tail lifted
        KitLeg(p, LEG_R, -35, 20);
        KitLeg(p, LEG_L, -10, 10);
        p.parts[ARM_R] = {-55, 0, 35};
        p.parts[ARM_L] = {-55, 0, -35};
        p.parts[TAIL1] = {12, 0, 0};
        p.parts[TAIL2] = {10, 0, 0};
        break;
    case 4:  // 4 guard: forearms crossed before the body, which bends into it
        p.parts[BODY] = {12, 0, 0};
        p.parts[HEAD] = {-10, 0, 0};
        p.parts[ARM_R] = {-80, 0, -30};
        p.parts[ARM_L] = {-80, 0, 30};
        p.parts[HAND_R] = {-30, 0, 0};
        p.parts[HAND_L] = {-30, 0, 0};
        KitLeg(p, LEG_R, -12);
        KitLeg(p, LEG_L, 12);
        break;
    case 5:  // 5 main raise: both hands forward at the target
        p.parts[ARM_R] = {-88, 0, -6};
        p.parts[ARM_L] = {-88, 0, 6};
        p.parts[HAND_R] = p.parts[HAND_L] = {0, 0, 0};
        p.parts[BODY] = {-4, 0, 0};
        break;
    case 6:  // 6 main recover
        p.parts[ARM_R] = {-60, 0, 10};
        p.parts[ARM_L] = {-60, 0, -10};
        break;
    case 7:  // 7 landing crouch
        KitLeg(p, LEG_R, -35, 10);
        KitLeg(p, LEG_L, -35, 10);
        p.parts[BODY] = {18, 0, 0};
        p.parts[ARM_R] = {-30, 0, 25};
        p.parts[ARM_L] = {-30, 0, -25};
        break;
    case 8:  // 8 sub raise: arms up and out, body leaning back for the missiles
    case 9:  // 9 sub hold
        p.parts[BODY] = {motion == 8 ? -8.0f : -12.0f, 0, 0};
        p.parts[HEAD] = {-10, 0, 0};
        p.parts[ARM_R] = {-120, 0, 40};
        p.parts[ARM_L] = {-120, 0, -40};
        p.parts[TAIL1] = {15, 0, 0};
        break;
    case 10:  // 10 mode change: arms low and crossed
        p.parts[ARM_R] = {-25, 0, -20};
        p.parts[ARM_L] = {-25, 0, 20};
        p.parts[HEAD] = {12, 0, 0};
        break;
    case 11:  // 11 wind-up of the left blow
        p.parts[BODY] = {0, 25, 0};
        p.parts[ARM_L] = {35, 0, -20};
        p.parts[ARM_R] = {-60, 0, 10};
        KitLeg(p, LEG_L, -15);
        break;
    case 12:  // 12 left blow
        p.parts[BODY] = {10, -25, 0};
        p.parts[ARM_L] = {-100, 0, 10};
        p.parts[HAND_L] = {0, 0, 0};
        KitLeg(p, LEG_L, -25);
        KitLeg(p, LEG_R, 15);
        break;
    case 13:  // 13 wind-up of the right blow
        p.parts[BODY] = {0, -25, 0};
        p.parts[ARM_R] = {35, 0, 20};
        p.parts[ARM_L] = {-60, 0, -10};
        KitLeg(p, LEG_R, -15);
        break;
    case 14:  // 14 right blow
        p.parts[BODY] = {10, 25, 0};
        p.parts[ARM_R] = {-100, 0, -10};
        p.parts[HAND_R] = {0, 0, 0};
        KitLeg(p, LEG_R, -25);
        KitLeg(p, LEG_L, 15);
        break;
    case 21:  // 21 air attack wind-up: both arms overhead
        p.parts[ARM_R] = {-165, 0, 15};
        p.parts[ARM_L] = {-165, 0, -15};
        p.parts[BODY] = {-15, 0, 0};
        KitLeg(p, LEG_R, -30, 15);
        KitLeg(p, LEG_L, -10);
        break;
    case 22:  // 22 air attack: both fists brought down
        p.parts[ARM_R] = {-55, 0, -5};
        p.parts[ARM_L] = {-55, 0, 5};
        p.parts[HAND_R] = p.parts[HAND_L] = {-10, 0, 0};
        p.parts[BODY] = {28, 0, 0};
        break;
    case 23:  // 23 second chain: both arms drawn back
        p.parts[ARM_R] = {30, 0, 20};
        p.parts[ARM_L] = {30, 0, -20};
        p.parts[BODY] = {-8, 0, 0};
        break;
    case 24:  // 24 double thrust
        p.parts[ARM_R] = {-95, 0, -8};
        p.parts[ARM_L] = {-95, 0, 8};
        p.parts[HAND_R] = p.parts[HAND_L] = {0, 0, 0};
        p.parts[BODY] = {15, 0, 0};
        KitLeg(p, LEG_R, -25);
        KitLeg(p, LEG_L, 20);
        break;
    case 25:  // 25 wind-up of the tail sweep
        p.parts[BODY] = {0, 50, 0};
        p.parts[TAIL1] = {15, -30, 0};
        p.parts[TAIL2] = {5, -20, 0};
        break;
    case 26:  // 26 tail sweep
        p.parts[BODY] = {0, -70, 0};
        p.parts[TAIL1] = {10, 40, 0};
        p.parts[TAIL2] = {5, 30, 0};
        p.parts[TAIL3] = {0, 20, 0};
        break;
    case 27:  // 27 right fist raised high
        p.parts[ARM_R] = {-170, 0, -10};
        p.parts[BODY] = {-12, -15, 0};
        p.parts[ARM_L] = {-30, 0, -25};
        break;
    case 28:  // 28 the slam that sets off the blast at the fist
        p.parts[ARM_R] = {-45, 0, -5};
        p.parts[HAND_R] = {-15, 0, 0};
        p.parts[BODY] = {30, 10, 0};
        KitLeg(p, LEG_R, -30, 10);
        KitLeg(p, LEG_L, 20);
        break;
    case 29:  // 29 tail lash, wind-up
        p.parts[BODY] = {0, 35, 0};
        p.parts[TAIL1] = {20, -25, 0};
        break;
    case 30:  // 30 tail lash
        p.parts[BODY] = {0, -35, 0};
        p.parts[TAIL1] = {5, 35, 0};
        p.parts[TAIL2] = {0, 25, 0};
        break;
    case 31:  // 31 back to the lash's start
        p.parts[BODY] = {0, 20, 0};
        p.parts[TAIL1] = {15, -15, 0};
        break;
    case 35:  // 35 knock-back: thrown back
    case 36:  // 36 holding the knock-back
        p.parts[BODY] = {-20, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        p.parts[ARM_R] = {-20, 0, 30};
        p.parts[ARM_L] = {-20, 0, -30};
        if (motion == 36) p.parts[LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // 37 knocked down
        p.parts[LUMBAR] = {-55, 0, 0};
        KitLeg(p, LEG_R, -50);
        KitLeg(p, LEG_L, -40);
        p.parts[ARM_R] = {-10, 0, 50};
        p.parts[ARM_L] = {-10, 0, -50};
        break;
    case 38:  // 38 lying
        p.parts[LUMBAR] = {-75, 0, 0};
        KitLeg(p, LEG_R, -70);
        KitLeg(p, LEG_L, -65);
        p.parts[ARM_R] = {0, 0, 60};
        p.parts[ARM_L] = {0, 0, -60};
        break;
    case 39:  // 39 getting up: a crouch
        KitLeg(p, LEG_R, -40, 10);
        KitLeg(p, LEG_L, -40, 10);
        p.parts[BODY] = {25, 0, 0};
        break;
    case 40:  // 40 special: the body thrown forward into the blow
        p.parts[BODY] = {30, 0, 0};
        p.parts[ARM_R] = {-70, 0, 65};
        p.parts[ARM_L] = {-70, 0, -65};
        p.parts[TAIL1] = {20, 0, 0};
        KitLeg(p, LEG_R, -25);
        KitLeg(p, LEG_L, 25);
        break;
    default:
        break;
    }
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    KitRowFromRule(row, MotionRule(motion));
    if (motion == 0) {
        row[TAIL1] = {0.01f, 0, 0, 0.99995f};
        row[TAIL2] = {0.05f, 0, 0, 0.99875f};
        row[TAIL3] = {0.01f, 0, 0, 0.99995f};
        row[ARM_R] = kStandArmR;
        row[ARM_L] = kStandArmL;
    }
}

}  // namespace

// Groups in the order they are copied: 0; 1-2; 3; 4; 5-6; 7; 8-9; 10; 11-14 (again into 15-18);
// 21-22; 23-31; 35-36; 37-38; 39; 40 (into 40 and 41).
const KitPoseGroup kBaccPoseGroups[BACC_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},   {3, 1, -1},  {4, 1, -1},  {5, 2, -1},  {7, 1, -1},  {8, 2, -1}, {10, 1, -1},
    {11, 4, 15}, {21, 2, -1}, {23, 9, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 1, 41},
};

const KitQuat (*BaccPoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<BACC_POSE_ROWS> rows(kBaccPoseGroups, FillRow);
    return rows.rows;
}

const short kBaccDurations[50] = {
    8,  14, 14, 8,  8,  20, 15, 4,  15, 15,  // 0-9
    4,  7,  8,  7,  8,  7,  8,  7,  8,  -1,  // 10-19
    -1, 8,  10, 8,  8,  16, 8,  24, 11, 4,   // 20-29
    4,  4,  -1, -1, -1, -1, -1, -1, -1, -1,  // 30-39: 35-39 are the durations most kinds share
    8,  8,  -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};
