// cerbe's poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z, the boots turn back against their legs so the feet stay flat. The
// naginata lies along the right hand's Z axis, across the forearm: with the forearm hanging it
// points forward, with the forearm raised forward it stands upright, and turning the hand about Y
// swings it sideways. Motion 0 keeps the stand values the design gives.
#include "kits/cerbe_tables.h"

#include "kits/kit_pose.h"

namespace {

enum CerbePart {
    LUMBAR, SKIRT_F, SKIRT_B, BODY, HEAD, ARM_R, HAND_R, NAGINATA, SHOULDER_R, LAUNCH_R,
    ARM_L, HAND_L, SHOULDER_L, LAUNCH_L, LEG_R, BOOT_R, LEG_L, BOOT_L, PART_COUNT
};

using PoseRule = KitPoseRule<PART_COUNT>;

// The stand's lumbar and head as the design gives them.
const KitQuat kStandLumbar = {0.0496f, 0.1443f, -0.0057f, 0.9883f};
const KitQuat kStandHead = {-0.0094f, -0.3335f, -0.0033f, 0.9427f};

// The skirts follow the legs a little so the hips do not cut through them.
void Skirts(PoseRule& p) {
    float front = p.parts[LEG_R].x < p.parts[LEG_L].x ? p.parts[LEG_R].x : p.parts[LEG_L].x;
    float back = p.parts[LEG_R].x > p.parts[LEG_L].x ? p.parts[LEG_R].x : p.parts[LEG_L].x;
    p.parts[SKIRT_F] = {front < 0 ? front * 0.6f : 0, 0, 0};
    p.parts[SKIRT_B] = {back > 0 ? back * 0.6f : 0, 0, 0};
}

// The rule for each motion cerbe poses.
PoseRule MotionRule(int motion) {
    PoseRule p = {};
    // The naginata held upright at the right side, the left arm loose.
    p.parts[ARM_R] = {-18, 0, 8};
    p.parts[HAND_R] = {-62, 0, 0};
    p.parts[ARM_L] = {-8, 0, -10};
    p.parts[HAND_L] = {-12, 0, 0};
    switch (motion) {
    case 0:  // 0 stand: the legs take back the lumbar's forward tilt so both soles lie flat
        p.parts[LEG_R] = p.parts[LEG_L] = {-5.7f, 0, 0};
        break;
    case 1:  // 1 walk, right leg forward
    case 2:  // 2 walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, LEG_R, -26 * s);
        KitLeg(p, LEG_L, 26 * s);
        p.parts[ARM_L].x = -8 + 22 * s;
        p.parts[ARM_R].x = -18 - 8 * s;
        p.parts[BODY] = {4, -6 * s, 0};
        break;
    }
    case 3:  // 3 airborne: knees drawn up, the naginata held level
        KitLeg(p, LEG_R, -40, 25);
        KitLeg(p, LEG_L, -12, 12);
        p.parts[ARM_R] = {-40, 0, 20};
        p.parts[HAND_R] = {-20, 0, 0};
        p.parts[ARM_L] = {-30, 0, -35};
        break;
    case 4:  // 4 guard: the naginata held out before the body, where the hand spins it
        p.parts[BODY] = {6, 0, 0};
        p.parts[ARM_R] = {-80, 0, -18};
        p.parts[HAND_R] = {0, 0, 0};
        p.parts[ARM_L] = {-35, 0, -25};
        KitLeg(p, LEG_R, -14);
        KitLeg(p, LEG_L, 14);
        break;
    case 5:  // 5 fireball: the left hand thrust at the target
        p.parts[BODY] = {0, -20, 0};
        p.parts[ARM_L] = {-88, 0, 4};
        p.parts[HAND_L] = {0, 0, 0};
        p.parts[ARM_R] = {-10, 0, 15};
        KitLeg(p, LEG_L, -14);
        KitLeg(p, LEG_R, 10);
        break;
    case 7:  // 7 landing crouch: thighs nearly level, shins upright, for the lowered lumbar
        KitLeg(p, LEG_R, -67);
        KitLeg(p, LEG_L, -67);
        p.parts[BODY] = {18, 0, 0};
        p.parts[ARM_R] = {-30, 0, 25};
        p.parts[ARM_L] = {-30, 0, -25};
        break;
    case 8:  // 8 fire wall: the naginata raised high
        p.parts[BODY] = {-10, 0, 0};
        p.parts[ARM_R] = {-160, 0, 10};
        p.parts[HAND_R] = {-10, 0, 0};
        p.parts[ARM_L] = {-60, 0, -30};
        break;
    case 9:  // 9 fire wall: a deep crouch, the butt struck down before the feet
        p.parts[BODY] = {22, 0, 0};
        p.parts[ARM_R] = {-70, 0, -5};
        p.parts[HAND_R] = {-85, 0, 0};
        p.parts[ARM_L] = {-55, 0, 15};
        KitLeg(p, LEG_R, -86);
        KitLeg(p, LEG_L, -86);
        break;
    case 10:  // 10 mode change: the naginata brought across the body
        p.parts[ARM_R] = {-45, 0, -25};
        p.parts[HAND_R] = {-20, 40, 0};
        p.parts[HEAD] = {10, 0, 0};
        break;
    case 11:  // 11 wind-up of the downward cut: the blade raised behind the head
        p.parts[BODY] = {-6, 20, 0};
        p.parts[ARM_R] = {-150, 0, 15};
        p.parts[HAND_R] = {20, 0, 0};
        KitLeg(p, LEG_R, -12);
        break;
    case 12:  // 12 downward cut: the forearm swung down, the blade brought down before the feet
        p.parts[BODY] = {16, -10, 0};
        p.parts[ARM_R] = {-10, 0, -10};
        p.parts[HAND_R] = {25, 0, 0};
        KitLeg(p, LEG_R, -28);
        KitLeg(p, LEG_L, 16);
        break;
    case 13:  // 13 wind-up of the sweep: the blade held level, out to the right
        p.parts[BODY] = {0, 45, 0};
        p.parts[ARM_R] = {-15, 0, 30};
        p.parts[HAND_R] = {0, 85, 0};
        KitLeg(p, LEG_L, -14);
        break;
    case 14:  // 14 sweep across to the left
        p.parts[BODY] = {6, -50, 0};
        p.parts[ARM_R] = {-35, 0, -25};
        p.parts[HAND_R] = {20, -80, 0};
        KitLeg(p, LEG_L, -24);
        KitLeg(p, LEG_R, 14);
        break;
    case 15:  // 15 wind-up of the thrust: the shaft level at the hip, drawn back
        p.parts[BODY] = {0, 25, 0};
        p.parts[ARM_R] = {25, 0, 15};
        p.parts[HAND_R] = {-25, 0, 0};
        p.parts[ARM_L] = {-60, 0, 10};
        KitLeg(p, LEG_R, 12);
        break;
    case 16:  // 16 thrust: the arm driven forward, the blade level at the target
        p.parts[BODY] = {12, -15, 0};
        p.parts[ARM_R] = {-55, 0, -5};
        p.parts[HAND_R] = {45, 0, 0};
        p.parts[ARM_L] = {-30, 0, -20};
        KitLeg(p, LEG_R, -32);
        KitLeg(p, LEG_L, 20);
        break;
    case 21:  // 21 air attack: the naginata overhead
        p.parts[BODY] = {-15, 0, 0};
        p.parts[ARM_R] = {-170, 0, 10};
        p.parts[HAND_R] = {10, 0, 0};
        p.parts[ARM_L] = {-150, 0, -15};
        KitLeg(p, LEG_R, -35, 15);
        KitLeg(p, LEG_L, -10);
        break;
    case 22:  // 22 air attack: brought down
        p.parts[BODY] = {28, 0, 0};
        p.parts[ARM_R] = {-20, 0, -5};
        p.parts[HAND_R] = {45, 0, 0};
        p.parts[ARM_L] = {-40, 0, 10};
        break;
    case 23:  // 23 second chain: the blade drawn far back to the right
        p.parts[BODY] = {-5, 60, 0};
        p.parts[ARM_R] = {-10, 0, 40};
        p.parts[HAND_R] = {0, 110, 0};
        KitLeg(p, LEG_L, -20);
        KitLeg(p, LEG_R, 12);
        break;
    case 24:  // 24 dashing cut, swept through to the left
        p.parts[BODY] = {14, -60, 0};
        p.parts[ARM_R] = {-30, 0, -30};
        p.parts[HAND_R] = {10, -90, 0};
        KitLeg(p, LEG_R, -35, 8);
        KitLeg(p, LEG_L, 28);
        break;
    case 25:  // 25 wind-up of the spin
        p.parts[BODY] = {0, 70, 0};
        p.parts[ARM_R] = {-20, 0, 50};
        p.parts[HAND_R] = {0, 90, 0};
        break;
    case 26:  // 26 spinning cut
        p.parts[LUMBAR] = {0, -90, 0};
        p.parts[BODY] = {5, -60, 0};
        p.parts[ARM_R] = {-25, 0, -40};
        p.parts[HAND_R] = {0, -70, 0};
        break;
    case 27:  // 27 the naginata raised in both hands
        p.parts[BODY] = {-12, 0, 0};
        p.parts[ARM_R] = {-165, 0, -5};
        p.parts[HAND_R] = {25, 0, 0};
        p.parts[ARM_L] = {-165, 0, 5};
        p.parts[HAND_L] = {15, 0, 0};
        break;
    case 28:  // 28 the slam that raises the ring of fire walls: the blade struck into the ground
        p.parts[BODY] = {32, 0, 0};
        p.parts[ARM_R] = {-20, 0, -5};
        p.parts[HAND_R] = {40, 0, 0};
        p.parts[ARM_L] = {-55, 0, 5};
        KitLeg(p, LEG_R, -30, 10);
        KitLeg(p, LEG_L, 20);
        break;
    case 29:  // 29 wind-up of the throw: the left hand drawn back
        p.parts[BODY] = {-5, 35, 0};
        p.parts[ARM_L] = {15, 0, -60};
        p.parts[ARM_R] = {-40, 0, 25};
        break;
    case 30:  // 30 the throw of the blades
        p.parts[BODY] = {10, -30, 0};
        p.parts[ARM_L] = {-95, 0, 15};
        p.parts[HAND_L] = {0, 0, 0};
        KitLeg(p, LEG_L, -22);
        KitLeg(p, LEG_R, 12);
        break;
    case 35:  // 35 knock-back: thrown back
    case 36:  // 36 holding the knock-back
        p.parts[BODY] = {-20, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        p.parts[ARM_R] = {-20, 0, 35};
        p.parts[ARM_L] = {-20, 0, -35};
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
        p.parts[LUMBAR] = {-80, 0, 0};
        KitLeg(p, LEG_R, -75);
        KitLeg(p, LEG_L, -70);
        p.parts[ARM_R] = {0, 0, 60};
        p.parts[HAND_R] = {0, 0, 0};
        p.parts[ARM_L] = {0, 0, -60};
        break;
    case 39:  // 39 getting up: a deep squat, the naginata held out level
        KitLeg(p, LEG_R, -105);
        KitLeg(p, LEG_L, -105);
        p.parts[ARM_R] = {-60, 0, 20};
        p.parts[HAND_R] = {-10, 0, 0};
        p.parts[BODY] = {25, 0, 0};
        break;
    case 40:  // 40 special: arms spread, the launchers drawn back to aim
        p.parts[BODY] = {-8, 0, 0};
        p.parts[ARM_R] = {-30, 0, 45};
        p.parts[ARM_L] = {-30, 0, -45};
        p.parts[SHOULDER_R] = {15, 0, 10};
        p.parts[SHOULDER_L] = {15, 0, -10};
        KitLeg(p, LEG_R, -10);
        KitLeg(p, LEG_L, 10);
        break;
    case 41:  // 41 special: the launchers thrown forward, sending out the options
        p.parts[BODY] = {10, 0, 0};
        p.parts[ARM_R] = {-40, 0, 30};
        p.parts[ARM_L] = {-40, 0, -30};
        p.parts[SHOULDER_R] = {-20, 0, 25};
        p.parts[LAUNCH_R] = {-25, 0, 0};
        p.parts[SHOULDER_L] = {-20, 0, -25};
        p.parts[LAUNCH_L] = {-25, 0, 0};
        KitLeg(p, LEG_R, -18);
        KitLeg(p, LEG_L, 14);
        break;
    default:
        break;
    }
    Skirts(p);
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    KitRowFromRule(row, MotionRule(motion));
    if (motion == 0) {
        row[LUMBAR] = kStandLumbar;
        row[HEAD] = kStandHead;
    }
}

}  // namespace

// Groups in the order they are copied: 0; 1-2; 3; 4; 5 (into 5 and 6); 7; 8-9; 10; 11-16; 21-22;
// 23-30; 35-36; 37-38; 39; 40-41.
const KitPoseGroup kCerbePoseGroups[CERBE_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},  {3, 1, -1},  {4, 1, -1},  {5, 1, 6},   {7, 1, -1},  {8, 2, -1}, {10, 1, -1},
    {11, 6, -1}, {21, 2, -1}, {23, 8, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 2, -1},
};

const KitQuat (*CerbePoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<CERBE_POSE_ROWS> rows(kCerbePoseGroups, FillRow);
    return rows.rows;
}

const KitQuat* CerbePoseOf(short motion) {
    return KitPoseOfMotion(kCerbePoseGroups, CERBE_POSE_GROUPS, CerbePoseRows(), motion);
}

const short kCerbeDurations[50] = {
    8,  10, 10, 8,  8,  6,  28, 4,  20, 10,  // 0-9
    4,  7,  7,  7,  7,  7,  7,  -1, -1, -1,  // 10-19
    -1, 10, 10, 10, 8,  18, 8,  14, 8,  20,  // 20-29
    8,  -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 30-39: 35-39 are the durations most kinds share
    14, 14, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};
