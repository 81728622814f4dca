// giga's poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z. Wherever the root is lowered the thighs swing forward just so far that
// the shins stand upright on flat feet. The bazooka lies along the right forearm toward the fist,
// the axe along the fist's Z axis: with the forearm hanging it points forward, with the forearm
// raised forward it stands upright. The stand folds the launcher rack down onto the back as the
// design gives it; the sub weapon's poses raise it with every launcher pointing forward.
#include "kits/giga_tables.h"

#include <cmath>

#include "kits/giga_parts.h"
#include "kits/kit_pose.h"
#include "platform/render/d3dx_math.h"

namespace {

enum GigaPart {
    LUMBAR, SKIRT_R, SKIRT_L, BODY, HEAD, BACK, TURN, TOP_R, TOP_L, SIDE_R, SIDE_L, ARM_R, HAND_R, GUN, AXE,
    ARM_L, HAND_L, SHIELD, LEG_R, BOOT_R, STOP_R, LEG_L, BOOT_L, STOP_L, PART_COUNT
};

using PoseRule = KitPoseRule<PART_COUNT>;

const float kStandRootY = 1.3896f;

// Both legs bent so that the hip comes down to rootY with the shins upright.
void Crouch(PoseRule& p, float rootY) {
    KitCrouch(p, LEG_R, LEG_L, KitKneeFor(-kGigaParts.partOffsets[GIGA_BOOT_R].y, kStandRootY, rootY));
}

// The hip plates follow their legs part of the way.
void Skirts(PoseRule& p) {
    p.parts[SKIRT_R] = {p.parts[LEG_R].x * 0.5f, 0, 0};
    p.parts[SKIRT_L] = {p.parts[LEG_L].x * 0.5f, 0, 0};
}

void RackRaised(PoseRule& p) {
    for (int i : {BACK, TURN, TOP_R, TOP_L, SIDE_R, SIDE_L}) p.parts[i] = {0, 0, 0};
}

PoseRule MotionRule(int motion) {
    PoseRule p = {};
    // The rack folded down onto the back, the launchers turned round to lie along it.
    p.parts[BACK] = {-35, 0, 0};
    p.parts[TURN] = {-108, 0, 0};
    for (int i : {TOP_R, TOP_L, SIDE_R, SIDE_L}) p.parts[i] = {0, 180, 0};
    p.parts[GUN] = {90, 0, 0};
    // The axe held forward, the shield before the left forearm.
    p.parts[ARM_R] = {-8, 0, 10};
    p.parts[HAND_R] = {-55, 0, 0};
    p.parts[ARM_L] = {-10, 0, -10};
    p.parts[HAND_L] = {-45, 0, 0};
    switch (motion) {
    case 0:  // 0 stand
        break;
    case 1:  // 1 walk, right leg forward
    case 2:  // 2 walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, LEG_R, -22 * s);
        KitLeg(p, LEG_L, 22 * s);
        p.parts[ARM_L].x = -10 + 18 * s;
        p.parts[ARM_R].x = -8 - 12 * s;
        p.parts[BODY] = {3, -5 * s, 0};
        break;
    }
    case 3:  // 3 airborne: knees drawn up, the arms out for balance
        KitLeg(p, LEG_R, -38, 22);
        KitLeg(p, LEG_L, -14, 10);
        p.parts[ARM_R] = {-30, 0, 25};
        p.parts[ARM_L] = {-25, 0, -28};
        break;
    case 4:  // 4 guard: the shield raised before the body, the axe drawn back
        p.parts[BODY] = {6, 12, 0};
        p.parts[ARM_L] = {-70, 0, -5};
        p.parts[HAND_L] = {-35, 50, 0};
        p.parts[ARM_R] = {-20, 0, 20};
        p.parts[HAND_R] = {-70, 0, 0};
        KitLeg(p, LEG_L, -14);
        KitLeg(p, LEG_R, 12);
        break;
    case 5:  // 5 bazooka: the right arm levelled at the target along the forearm
        p.parts[BODY] = {0, -12, 0};
        p.parts[HEAD] = {0, 10, 0};
        p.parts[ARM_R] = {-86, 0, 4};
        p.parts[HAND_R] = {-4, 0, 0};
        KitLeg(p, LEG_R, -12);
        KitLeg(p, LEG_L, 10);
        break;
    case 6:  // 6 the recoil throws the arm up
        p.parts[BODY] = {-4, -12, 0};
        p.parts[HEAD] = {0, 10, 0};
        p.parts[ARM_R] = {-100, 0, 6};
        p.parts[HAND_R] = {-18, 0, 0};
        KitLeg(p, LEG_R, -12);
        KitLeg(p, LEG_L, 10);
        break;
    case 7:  // 7 landing crouch, for the lowered root
        Crouch(p, 1.0404f);
        p.parts[BODY] = {16, 0, 0};
        p.parts[ARM_R] = {-30, 0, 25};
        p.parts[ARM_L] = {-30, 0, -25};
        break;
    case 8:  // 8 the rack rises; the robot braces
    case 9:  // 9 the beams: braced, the shield forward
        RackRaised(p);
        Crouch(p, kGigaRackRoot.y);
        p.parts[BODY] = {8, 0, 0};
        p.parts[ARM_R] = {-25, 0, 22};
        p.parts[ARM_L] = {-40, 0, -15};
        break;
    case 10:  // 10 mode change: the axe brought across the body
        p.parts[ARM_R] = {-40, 0, -20};
        p.parts[HAND_R] = {-30, 50, 0};
        p.parts[HEAD] = {10, 0, 0};
        break;
    case 11:  // 11 wind-up of the chop: the axe raised over the head
        p.parts[BODY] = {-6, 15, 0};
        p.parts[ARM_R] = {-150, 0, 20};
        p.parts[HAND_R] = {-40, 0, 0};
        KitLeg(p, LEG_R, -12);
        break;
    case 12:  // 12 chop: the axe brought down before the feet
        p.parts[BODY] = {15, -8, 0};
        p.parts[ARM_R] = {-50, 0, -5};
        p.parts[HAND_R] = {60, 0, 0};
        KitLeg(p, LEG_R, -26);
        KitLeg(p, LEG_L, 14);
        break;
    case 13:  // 13 wind-up of the sweep: out to the right
        p.parts[BODY] = {0, 45, 0};
        p.parts[ARM_R] = {-15, 0, 30};
        p.parts[HAND_R] = {-40, 85, 0};
        KitLeg(p, LEG_L, -14);
        break;
    case 14:  // 14 sweep across to the left
        p.parts[BODY] = {6, -50, 0};
        p.parts[ARM_R] = {-35, 0, -25};
        p.parts[HAND_R] = {-30, -80, 0};
        KitLeg(p, LEG_L, -24);
        KitLeg(p, LEG_R, 14);
        break;
    case 15:  // 15 wind-up of the rising cut: the axe low behind
        p.parts[BODY] = {10, 20, 0};
        p.parts[ARM_R] = {30, 0, 15};
        p.parts[HAND_R] = {-30, 0, 0};
        KitLeg(p, LEG_R, 12);
        KitLeg(p, LEG_L, -12);
        break;
    case 16:  // 16 rising cut: the axe swung up high
        p.parts[BODY] = {-10, -10, 0};
        p.parts[ARM_R] = {-160, 0, 10};
        p.parts[HAND_R] = {-20, 0, 0};
        KitLeg(p, LEG_R, -28);
        KitLeg(p, LEG_L, 18);
        break;
    case 21:  // 21 air attack: the axe overhead
        p.parts[BODY] = {-15, 0, 0};
        p.parts[ARM_R] = {-170, 0, 10};
        p.parts[HAND_R] = {-30, 0, 0};
        p.parts[ARM_L] = {-60, 0, -20};
        KitLeg(p, LEG_R, -35, 15);
        KitLeg(p, LEG_L, -10);
        break;
    case 22:  // 22 air attack: brought down
        p.parts[BODY] = {25, 0, 0};
        p.parts[ARM_R] = {-40, 0, -5};
        p.parts[HAND_R] = {40, 0, 0};
        p.parts[ARM_L] = {-40, 0, 10};
        KitLeg(p, LEG_R, -20);
        break;
    case 23:  // 23 second combo: the axe drawn far back to the right
        p.parts[BODY] = {-5, 50, 0};
        p.parts[ARM_R] = {-20, 0, 45};
        p.parts[HAND_R] = {-30, 100, 0};
        KitLeg(p, LEG_L, -20);
        KitLeg(p, LEG_R, 12);
        break;
    case 24:  // 24 cut swept through to the left
        p.parts[BODY] = {10, -50, 0};
        p.parts[ARM_R] = {-40, 0, -30};
        p.parts[HAND_R] = {-20, -90, 0};
        KitLeg(p, LEG_R, -30, 8);
        KitLeg(p, LEG_L, 24);
        break;
    case 25:  // 25 wind-up of the leaping cut: low, the axe behind
        p.parts[BODY] = {14, 10, 0};
        p.parts[ARM_R] = {25, 0, 20};
        p.parts[HAND_R] = {-40, 0, 0};
        KitLeg(p, LEG_R, -16);
        KitLeg(p, LEG_L, 10);
        break;
    case 26:  // 26 leaping cut upward
        p.parts[BODY] = {-15, 0, 0};
        p.parts[ARM_R] = {-165, 0, 10};
        p.parts[HAND_R] = {-10, 0, 0};
        KitLeg(p, LEG_R, -30, 12);
        KitLeg(p, LEG_L, 15);
        break;
    case 27:  // 27 the axe raised in both hands for the slam
        p.parts[BODY] = {-12, 0, 0};
        p.parts[ARM_R] = {-165, 0, -5};
        p.parts[HAND_R] = {-30, 0, 0};
        p.parts[ARM_L] = {-160, 0, 5};
        p.parts[HAND_L] = {-30, 0, 0};
        break;
    case 28:  // 28 the slam: crouched, the axe driven into the ground before the feet
        Crouch(p, 0.8379f);
        p.parts[BODY] = {35, 0, 0};
        p.parts[HEAD] = {-20, 0, 0};
        p.parts[ARM_R] = {-45, 0, -5};
        p.parts[HAND_R] = {70, 0, 0};
        p.parts[ARM_L] = {-45, 0, 5};
        p.parts[HAND_L] = {30, 0, 0};
        break;
    case 29:  // 29 the charge: crouched, the axe drawn back low at the right side
        Crouch(p, 1.1399f);
        p.parts[BODY] = {8, 40, 0};
        p.parts[ARM_R] = {20, 0, 30};
        p.parts[HAND_R] = {-50, 60, 0};
        p.parts[ARM_L] = {-60, 0, -10};
        break;
    case 30:  // 30 the charged blow swung round before the body
        Crouch(p, 1.1399f);
        p.parts[BODY] = {15, -40, 0};
        p.parts[ARM_R] = {-80, 0, -20};
        p.parts[HAND_R] = {10, -60, 0};
        p.parts[ARM_L] = {-20, 0, -30};
        break;
    case 35:  // 35 knock-back: thrown back
    case 36:  // 36 holding the knock-back
        p.parts[BODY] = {-20, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        p.parts[ARM_R] = {-20, 0, 35};
        p.parts[ARM_L] = {-20, 0, -35};
        if (motion == 36) p.parts[LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // 37 knocked down: falling back
        p.parts[LUMBAR] = {-45, 0, 0};
        KitLeg(p, LEG_R, -40);
        KitLeg(p, LEG_L, -30);
        p.parts[ARM_R] = {-10, 0, 50};
        p.parts[ARM_L] = {-10, 0, -50};
        break;
    case 38:  // 38 lying on the back
        p.parts[LUMBAR] = {-80, 0, 0};
        KitLeg(p, LEG_R, 5);
        KitLeg(p, LEG_L, 10);
        p.parts[BODY] = {15, 0, 0};
        p.parts[ARM_R] = {0, 0, 60};
        p.parts[HAND_R] = {0, 0, 0};
        p.parts[ARM_L] = {0, 0, -60};
        p.parts[HAND_L] = {0, 0, 0};
        break;
    case 39:  // 39 getting up: a deep squat
        Crouch(p, 0.8996f);
        p.parts[BODY] = {25, 0, 0};
        p.parts[ARM_R] = {-60, 0, 20};
        p.parts[HAND_R] = {-10, 0, 0};
        p.parts[ARM_L] = {-60, 0, -20};
        break;
    case 40:  // 40 the saw throw: arms flung wide, the legs set apart
        p.parts[BODY] = {-6, 0, 0};
        p.parts[ARM_R] = {-20, 0, 70};
        p.parts[HAND_R] = {-20, 0, 0};
        p.parts[ARM_L] = {-20, 0, -70};
        p.parts[HAND_L] = {-20, 0, 0};
        p.parts[LEG_R] = {0, 0, 12};
        p.parts[BOOT_R] = {0, 0, -12};
        p.parts[LEG_L] = {0, 0, -12};
        p.parts[BOOT_L] = {0, 0, 12};
        break;
    default:
        break;
    }
    Skirts(p);
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    KitRowFromRule(row, MotionRule(motion));
}

}  // namespace

const KitVec3 kGigaRackRoot = {0.0051f, 1.2796f, 0.001f};
const KitVec3 kGigaRackBackBase = {0.0019f, 0.3425f, -0.3949f};

// Groups in the order they are copied: 0; 1-2; 3; 4; 5-6; 7; 8-9; 10; 11-16; 21-22; 23-30;
// 35-36; 37-38; 39; 40.
const KitPoseGroup kGigaPoseGroups[GIGA_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},  {3, 1, -1},  {4, 1, -1},  {5, 2, -1},  {7, 1, -1},  {8, 2, -1}, {10, 1, -1},
    {11, 6, -1}, {21, 2, -1}, {23, 8, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 1, -1},
};

const KitQuat (*GigaPoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<GIGA_POSE_ROWS> rows(kGigaPoseGroups, FillRow);
    return rows.rows;
}

const short kGigaDurations[50] = {
    8,  10, 10, 8,  8,  16, 18, 4,  16, 16,  // 0-9
    4,  8,  8,  7,  8,  7,  8,  -1, -1, -1,  // 10-19: 10 is fixed at 4
    -1, 8,  10, 18, 8,  9,  8,  10, 8,  14,  // 20-29
    7,  -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 30-39: 35-39 are the durations most kinds share
    26, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitRootPosition kGigaRootPositions[GIGA_ROOT_POSITIONS] = {
    {7, {-0.0047f, 1.0404f, -0.0002f}},  // landing
    {38, {0.0091f, 0.5296f, 0.001f}},    // lying
    {39, {0.0091f, 0.8996f, 0.001f}},    // getting up
    {23, {0.0091f, 1.3896f, 0.001f}},    // the second combo at standing height
    {24, {0.0091f, 1.3896f, 0.001f}},
    {25, {0.0091f, 1.3896f, 0.001f}},
    {26, {0.0091f, 1.3896f, 0.001f}},
    {27, {0.0091f, 1.3896f, 0.001f}},
    {28, {0.0895f, 0.8379f, -0.0096f}},  // crouched for the slam
    {29, {-0.0031f, 1.1399f, 0.0001f}},  // crouched for the charge
    {30, {-0.0031f, 1.1399f, 0.0001f}},
};
