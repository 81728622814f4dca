// gyges' poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z. In the stand the forearms reach forward with the hammers turned 90
// degrees about X at the end of their chains and the shields turned 90 about Y onto the outer side
// of the hands, the arms out by 34 degrees, the hammers held out just below the level. Wherever the root is lowered the thighs swing forward
// just so far that the shins stand upright on flat feet.
#include "kits/gyges_tables.h"

#include <cmath>

#include "kits/gyges_parts.h"
#include "kits/kit_pose.h"

namespace {

enum GygesPart {
    LUMBAR, BODY, HEAD, BOOSTER, ROLLER_R, ROLLER_L, ARM_R, HAND_R, HAMMER_R, SHIELD_R, ARM_L, HAND_L, HAMMER_L,
    SHIELD_L, LEG_R, BOOT_R, LEG_L, BOOT_L, PART_COUNT
};

// Rows of the second poses, built by the same rules under codes of their own.
const short kAirCode = 103;
const short kHammerOutCode = 105;

using PoseRule = KitPoseRule<PART_COUNT>;

const float kStandRootY = 1.3f;

// Both legs bent so that the hip comes down to rootY with the shins upright.
void Crouch(PoseRule& p, float rootY) {
    KitCrouch(p, LEG_R, LEG_L, KitKneeFor(-kGygesParts.partOffsets[GYGES_BOOT_R].y, kStandRootY, rootY));
}

// Both arms alike, the left one mirrored.
void Arms(PoseRule& p, KitEuler arm, KitEuler hand) {
    p.parts[ARM_R] = arm;
    p.parts[HAND_R] = hand;
    p.parts[ARM_L] = {arm.x, -arm.y, -arm.z};
    p.parts[HAND_L] = {hand.x, -hand.y, -hand.z};
}

PoseRule MotionRule(int motion) {
    PoseRule p = {};
    p.parts[HAMMER_R] = p.parts[HAMMER_L] = {90, 0, 0};
    p.parts[SHIELD_R] = {0, 90, 0};
    p.parts[SHIELD_L] = {0, -90, 0};
    p.parts[ROLLER_R] = p.parts[ROLLER_L] = {0, 0, 0};
    Arms(p, {0, 0, 34}, {-80, 0, 0});
    switch (motion) {
    case 0:  // stand
        break;
    case 1:  // walk, right leg forward
    case 2:  // walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, LEG_R, -24 * s);
        KitLeg(p, LEG_L, 24 * s);
        p.parts[ARM_R].x = 12 * s;
        p.parts[ARM_L].x = -12 * s;
        p.parts[HAND_R].x = p.parts[HAND_L].x = -92;
        p.parts[BODY] = {4, -6 * s, 0};
        break;
    }
    case 3:  // the dash on the ground: low, leaning into it
        p.parts[LUMBAR] = {6, 0, 0};
        Crouch(p, 1.18f);
        p.parts[BODY] = {14, 0, 0};
        p.parts[HEAD] = {-12, 0, 0};
        Arms(p, {-10, 0, 30}, {-85, 0, 0});
        break;
    case kAirCode:  // in the air: leaning back, knees drawn up, the arms out for balance
        p.parts[LUMBAR] = {-6, 0, 0};
        KitLeg(p, LEG_R, -45, 25);
        KitLeg(p, LEG_L, -20, 10);
        Arms(p, {-20, 0, 50}, {-50, 0, 0});
        break;
    case 4:  // guard: the left shield raised before the body, the right hammer drawn back
        p.parts[BODY] = {6, 14, 0};
        p.parts[ARM_L] = {-75, 0, -10};
        p.parts[HAND_L] = {-30, -60, 0};
        p.parts[ARM_R] = {10, 0, 28};
        p.parts[HAND_R] = {-95, 0, 0};
        KitLeg(p, LEG_L, -14);
        KitLeg(p, LEG_R, 12);
        break;
    case 5:  // the throw: both arms flung forward
        p.parts[BODY] = {10, 0, 0};
        Arms(p, {-95, 0, 12}, {-10, 0, 0});
        KitLeg(p, LEG_R, -16);
        KitLeg(p, LEG_L, 12);
        break;
    case kHammerOutCode:  // the arms haul at chains whose hammers are out
        p.parts[BODY] = {-4, 0, 0};
        Arms(p, {-35, 0, 28}, {-95, 0, 0});
        KitLeg(p, LEG_R, -16);
        KitLeg(p, LEG_L, 12);
        break;
    case 7:  // landing crouch, for the lowered root
        Crouch(p, 1.11f);
        p.parts[BODY] = {12, 0, 0};
        Arms(p, {-10, 0, 45}, {-80, 0, 0});
        break;
    case 8:  // the walls: both hammers raised high
        p.parts[BODY] = {-10, 0, 0};
        Arms(p, {-165, 0, 12}, {-20, 0, 0});
        break;
    case 9:  // brought down onto the ground before the feet
        p.parts[BODY] = {20, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        Arms(p, {-55, 0, 10}, {-45, 0, 0});
        KitLeg(p, LEG_R, -20);
        KitLeg(p, LEG_L, 10);
        break;
    case 10:  // mode change: the hammers crossed before the chest
        Arms(p, {-60, 0, -15}, {-70, 30, 0});
        p.parts[HEAD] = {10, 0, 0};
        break;
    case 11:  // right wind-up: the right hammer swung up and back
        p.parts[BODY] = {-4, 25, 0};
        p.parts[ARM_R] = {-150, 0, 25};
        p.parts[HAND_R] = {-30, 0, 0};
        KitLeg(p, LEG_L, -12);
        break;
    case 12:  // right strike: brought down before the body
        p.parts[BODY] = {14, -20, 0};
        p.parts[ARM_R] = {-50, 0, -5};
        p.parts[HAND_R] = {-40, 0, 0};
        KitLeg(p, LEG_R, -24);
        KitLeg(p, LEG_L, 14);
        break;
    case 13:  // left wind-up
        p.parts[BODY] = {-4, -25, 0};
        p.parts[ARM_L] = {-150, 0, -25};
        p.parts[HAND_L] = {-30, 0, 0};
        KitLeg(p, LEG_R, -12);
        break;
    case 14:  // left strike
        p.parts[BODY] = {14, 20, 0};
        p.parts[ARM_L] = {-50, 0, 5};
        p.parts[HAND_L] = {-40, 0, 0};
        KitLeg(p, LEG_L, -24);
        KitLeg(p, LEG_R, 14);
        break;
    case 21:  // air attack: both hammers overhead
        p.parts[BODY] = {-15, 0, 0};
        Arms(p, {-170, 0, 15}, {-20, 0, 0});
        KitLeg(p, LEG_R, -35, 15);
        KitLeg(p, LEG_L, -10);
        break;
    case 22:  // air attack: brought down
        p.parts[BODY] = {20, 0, 0};
        Arms(p, {-45, 0, 8}, {-50, 0, 0});
        KitLeg(p, LEG_R, -20);
        break;
    case 23:  // single blow: both hammers raised behind the head
        p.parts[BODY] = {-12, 0, 0};
        Arms(p, {-175, 0, 10}, {-40, 0, 0});
        break;
    case 24:  // brought down together
        p.parts[BODY] = {22, 0, 0};
        Arms(p, {-50, 0, 6}, {-50, 0, 0});
        KitLeg(p, LEG_R, -24);
        KitLeg(p, LEG_L, 12);
        break;
    case 25:  // pounding: the left hammer down, the right raised
        p.parts[BODY] = {18, -12, 0};
        p.parts[ARM_R] = {-160, 0, 20};
        p.parts[HAND_R] = {-30, 0, 0};
        p.parts[ARM_L] = {-45, 0, -8};
        p.parts[HAND_L] = {-45, 0, 0};
        break;
    case 26:  // pounding: the right hammer down, the left raised
        p.parts[BODY] = {18, 12, 0};
        p.parts[ARM_L] = {-160, 0, -20};
        p.parts[HAND_L] = {-30, 0, 0};
        p.parts[ARM_R] = {-45, 0, 8};
        p.parts[HAND_R] = {-45, 0, 0};
        break;
    case 27:  // spin wind-up: the arms spread wide, twisted back
        p.parts[BODY] = {0, 40, 0};
        Arms(p, {0, 0, 85}, {-85, 0, 0});
        break;
    case 28:  // the spin: the arms straight out, the hammers swung wide
        p.parts[BODY] = {0, -30, 0};
        Arms(p, {0, 0, 92}, {-88, 0, 0});
        KitLeg(p, LEG_R, -10);
        KitLeg(p, LEG_L, 10);
        break;
    case 35:  // knock-back: thrown back
    case 36:  // holding the knock-back
        p.parts[BODY] = {-20, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        Arms(p, {-10, 0, 50}, {-40, 0, 0});
        if (motion == 36) p.parts[LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // knocked down: falling back
        p.parts[LUMBAR] = {-45, 0, 0};
        KitLeg(p, LEG_R, -40);
        KitLeg(p, LEG_L, -30);
        Arms(p, {-10, 0, 60}, {-30, 0, 0});
        break;
    case 38:  // lying on the back
        p.parts[LUMBAR] = {-82, 0, 0};
        KitLeg(p, LEG_R, 5);
        KitLeg(p, LEG_L, 10);
        p.parts[BODY] = {12, 0, 0};
        Arms(p, {0, 0, 70}, {0, 0, 0});
        break;
    case 39:  // getting up: a deep squat
        Crouch(p, 0.91f);
        p.parts[BODY] = {20, 0, 0};
        Arms(p, {-50, 0, 25}, {-70, 0, 0});
        break;
    case 40:  // the wave: both hammers lifted high
        p.parts[BODY] = {-14, 0, 0};
        Arms(p, {-175, 0, 20}, {-10, 0, 0});
        break;
    case 41:  // and driven into the ground
        p.parts[BODY] = {22, 0, 0};
        Arms(p, {-40, 0, 12}, {-55, 0, 0});
        KitLeg(p, LEG_R, -26);
        KitLeg(p, LEG_L, 14);
        break;
    default:
        break;
    }
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    KitRowFromRule(row, MotionRule(motion));
}

// The same turn seen in a mirror across the body's centre plane.
KitQuat Mirror(const KitQuat& q) { return {q.x, -q.y, -q.z, q.w}; }

}  // namespace

// Groups in the order they are copied: 0; 1-2; 3; 4; 5; 7; 8-9; 10; 11-14; 21-22; 23-28; 35-36;
// 37-38; 39; 40-41.
const KitPoseGroup kGygesPoseGroups[GYGES_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},  {3, 1, -1},  {4, 1, -1},  {5, 1, -1},  {7, 1, -1},  {8, 2, -1}, {10, 1, -1},
    {11, 4, -1}, {21, 2, -1}, {23, 6, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 2, -1},
};

const KitQuat (*GygesPoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<GYGES_POSE_ROWS> rows(kGygesPoseGroups, FillRow);
    return rows.rows;
}

const KitQuat* GygesAirPose() { return KitPoseRow<kAirCode, FillRow>(); }

const KitQuat* GygesHammerOutThrowPose() { return KitPoseRow<kHammerOutCode, FillRow>(); }

const KitQuat* GygesMirroredGuardPose() {
    static KitQuat row[KIT_MAX_PARTS];
    static bool built = false;
    if (!built) {
        const KitQuat* guard = KitPoseOfMotion(kGygesPoseGroups, GYGES_POSE_GROUPS, GygesPoseRows(), 4);
        for (int i = 0; i < KIT_MAX_PARTS; ++i) row[i] = guard[i];
        row[ARM_R] = Mirror(guard[ARM_L]);
        row[ARM_L] = Mirror(guard[ARM_R]);
        row[HAND_R] = Mirror(guard[HAND_L]);
        row[HAND_L] = Mirror(guard[HAND_R]);
        built = true;
    }
    return row;
}

const short kGygesDurations[50] = {
    8,  12, 12, 8,  6,  16, -1, 4,  30, 10,  // 0-9: 10 is fixed at 4
    4,  10, 8,  10, 8,  -1, -1, -1, -1, -1,  // 10-19
    -1, 10, 8,  18, 10, 12, 12, 14, 10, -1,  // 20-29
    -1, -1, -1, -1, -1, 3,  3,  0,  0,  15,  // 30-39: 37 and 38 are set at hit time
    12, 8,  -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitRootPosition kGygesRootPositions[GYGES_ROOT_POSITIONS] = {
    {3, {0, 1.18f, 0}},   // the dash
    {7, {0, 1.11f, 0}},   // landing
    {38, {0, 0.35f, 0}},  // lying
    {39, {0, 0.91f, 0}},  // getting up
};

const KitVec3 kGygesSpinHammer = {0, -1.8f, 0};
