// joker's poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z, the boots turn back against their legs so the feet stay flat. The sword
// lies along the left hand's Z axis: with the forearm raised forward it stands upright before the
// body; at rest it is turned over, point down before the feet. The daggers float tilted outward; in the volley they stand level, ready to fly. The rows
// the design gives stand as given: the stand's first dagger, the volley's first dagger and the
// sword raised for the throw.
#include "kits/joker_tables.h"

#include "kits/joker_parts.h"
#include "kits/kit_pose.h"

namespace {

enum JokerPart {
    LUMBAR, BODY, HEAD, D0, D1, D2, D3, D4, ARM_R, HAND_R, ARM_L, HAND_L, SWORD, LEG_R, BOOT_R, LEG_L, BOOT_L,
    PART_COUNT
};

using PoseRule = KitPoseRule<PART_COUNT>;

const KitQuat kStandDagger0 = {0.558f, -0.236f, 0.434f, 0.667f};
const KitQuat kVolleyDagger0 = {0, 0.125f, 0, 0.992f};
const KitQuat kThrowSword = {0.565f, 0, 0, 0.825f};

// The daggers of the stand: each tipped up and out from where it floats.
void FloatingDaggers(PoseRule& p) {
    p.parts[D1] = {-35, 60, 20};
    p.parts[D2] = {-40, 180, 0};
    p.parts[D3] = {-35, -60, -20};
    p.parts[D4] = {-45, -30, -30};
}

// The daggers of the volley: level and pointing forward, each a little turned toward the middle.
void LevelDaggers(PoseRule& p) {
    p.parts[D1] = {0, 10, 0};
    p.parts[D2] = {0, 0, 0};
    p.parts[D3] = {0, -10, 0};
    p.parts[D4] = {0, -14, 0};
}

PoseRule MotionRule(int motion) {
    PoseRule p = {};
    FloatingDaggers(p);
    // The sword held upright before the body, the right arm loose.
    p.parts[ARM_L] = {-22, 0, -8};
    p.parts[HAND_L] = {-50, 0, 0};
    p.parts[ARM_R] = {-6, 0, 10};
    p.parts[HAND_R] = {-14, 0, 0};
    switch (motion) {
    case 0:  // stand: both hands on the pommel before the chest, the sword point down before the feet
        p.parts[ARM_L] = {-40, 0, 12};
        p.parts[HAND_L] = {-50, 0, 0};
        p.parts[SWORD] = {180, 0, 0};
        p.parts[ARM_R] = {-40, 0, -12};
        p.parts[HAND_R] = {-50, 0, 0};
        break;
    case 1:  // walk, right leg forward
    case 2:  // walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, LEG_R, -22 * s);
        KitLeg(p, LEG_L, 22 * s);
        p.parts[ARM_R].x = -6 + 18 * s;
        p.parts[BODY] = {3, -5 * s, 0};
        break;
    }
    case 3:  // airborne: knees drawn up, the sword held out level
        KitLeg(p, LEG_R, -38, 25);
        KitLeg(p, LEG_L, -12, 12);
        p.parts[ARM_L] = {-40, 0, -20};
        p.parts[HAND_L] = {-10, 0, 0};
        p.parts[ARM_R] = {-30, 0, 30};
        break;
    case 4:  // guard: the sword across before the body, the right hand on its flat
        p.parts[ARM_L] = {-70, 0, -10};
        p.parts[HAND_L] = {-30, 75, 0};
        p.parts[ARM_R] = {-65, 0, -20};
        p.parts[HAND_R] = {-40, 0, 0};
        KitLeg(p, LEG_R, -12);
        KitLeg(p, LEG_L, 12);
        break;
    case 5:  // the lasers' charge: the right hand drawn back, the body turned
        p.parts[BODY] = {-8, 20, 0};
        p.parts[ARM_R] = {20, 0, 40};
        p.parts[HAND_R] = {-60, 0, 0};
        p.parts[HEAD] = {0, -15, 0};
        break;
    case 6:  // the lasers leave the body's front: chest thrust forward, the right hand open
        p.parts[BODY] = {-14, 0, 0};
        p.parts[ARM_R] = {-70, 0, 25};
        p.parts[HAND_R] = {-10, 0, 0};
        p.parts[HEAD] = {-6, 0, 0};
        KitLeg(p, LEG_R, -10);
        KitLeg(p, LEG_L, 10);
        break;
    case 7:  // landing crouch for the lowered lumbar
        KitLeg(p, LEG_R, -85);
        KitLeg(p, LEG_L, -85);
        p.parts[BODY] = {16, 0, 0};
        p.parts[ARM_R] = {-25, 0, 25};
        break;
    case 8:  // the volley: the daggers level above the body, the right hand raised to send them
        p.parts[D0] = {0, 0, 0};
        LevelDaggers(p);
        p.parts[ARM_R] = {-160, 0, 10};
        p.parts[HAND_R] = {-10, 0, 0};
        p.parts[BODY] = {-6, 0, 0};
        break;
    case 9:  // the volley sent: the right hand swept down toward the target
        LevelDaggers(p);
        p.parts[ARM_R] = {-80, 0, 0};
        p.parts[HAND_R] = {0, 0, 0};
        p.parts[BODY] = {8, 0, 0};
        break;
    case 10:  // mode change: the sword brought across the body
        p.parts[ARM_L] = {-45, 0, 25};
        p.parts[HAND_L] = {-20, -40, 0};
        p.parts[HEAD] = {10, 0, 0};
        break;
    case 11:  // wind-up of the downward cut: the sword raised high
        p.parts[BODY] = {-8, -15, 0};
        p.parts[ARM_L] = {-160, 0, -10};
        p.parts[HAND_L] = {30, 0, 0};
        KitLeg(p, LEG_L, -12);
        break;
    case 12:  // downward cut
        p.parts[BODY] = {16, 10, 0};
        p.parts[ARM_L] = {-30, 0, 10};
        p.parts[HAND_L] = {-10, 0, 0};
        KitLeg(p, LEG_L, -26);
        KitLeg(p, LEG_R, 14);
        break;
    case 13:  // wind-up of the sweep: the sword level out to the left
        p.parts[BODY] = {0, -45, 0};
        p.parts[ARM_L] = {-20, 0, -35};
        p.parts[HAND_L] = {0, -85, 0};
        KitLeg(p, LEG_R, -12);
        break;
    case 14:  // sweep across to the right
        p.parts[BODY] = {6, 50, 0};
        p.parts[ARM_L] = {-50, 0, 25};
        p.parts[HAND_L] = {0, 80, 0};
        KitLeg(p, LEG_R, -22);
        KitLeg(p, LEG_L, 12);
        break;
    case 15:  // wind-up of the thrust: the sword drawn back at the hip
        p.parts[BODY] = {0, -25, 0};
        p.parts[ARM_L] = {25, 0, -15};
        p.parts[HAND_L] = {-25, 0, 0};
        break;
    case 16:  // thrust: the arm driven forward, the blade level at the target
        p.parts[BODY] = {10, 15, 0};
        p.parts[ARM_L] = {-70, 0, 5};
        p.parts[HAND_L] = {0, 0, 0};
        KitLeg(p, LEG_L, -30);
        KitLeg(p, LEG_R, 18);
        break;
    case 21:  // air attack: the sword overhead
        p.parts[BODY] = {-15, 0, 0};
        p.parts[ARM_L] = {-170, 0, -10};
        p.parts[HAND_L] = {20, 0, 0};
        KitLeg(p, LEG_R, -35, 15);
        KitLeg(p, LEG_L, -10);
        break;
    case 22:  // air attack: brought down
        p.parts[BODY] = {25, 0, 0};
        p.parts[ARM_L] = {-30, 0, 5};
        p.parts[HAND_L] = {10, 0, 0};
        break;
    case 23:  // second chain: the sword drawn far back to the left
        p.parts[BODY] = {-5, -60, 0};
        p.parts[ARM_L] = {-15, 0, -40};
        p.parts[HAND_L] = {0, -100, 0};
        KitLeg(p, LEG_R, -18);
        KitLeg(p, LEG_L, 10);
        break;
    case 24:  // the rushing cut, swept through to the right
        p.parts[BODY] = {12, 60, 0};
        p.parts[ARM_L] = {-45, 0, 30};
        p.parts[HAND_L] = {0, 90, 0};
        KitLeg(p, LEG_L, -32, 8);
        KitLeg(p, LEG_R, 24);
        break;
    case 25:  // the sword raised in both hands
        p.parts[BODY] = {-12, 0, 0};
        p.parts[ARM_L] = {-165, 0, 5};
        p.parts[HAND_L] = {25, 0, 0};
        p.parts[ARM_R] = {-165, 0, -5};
        break;
    case 26:  // the heavy downward blow
        p.parts[BODY] = {28, 0, 0};
        p.parts[ARM_L] = {-35, 0, 5};
        p.parts[HAND_L] = {20, 0, 0};
        p.parts[ARM_R] = {-45, 0, -5};
        KitLeg(p, LEG_L, -28, 8);
        KitLeg(p, LEG_R, 18);
        break;
    case 27:  // wind-up of the spin: arm and sword held out level to the side
        p.parts[ARM_L] = {-10, 0, -85};
        p.parts[HAND_L] = {0, -90, 0};
        p.parts[ARM_R] = {-10, 0, 60};
        break;
    case 28:  // the spin: the sword swept round at arm's length
        p.parts[ARM_L] = {-20, 0, -80};
        p.parts[HAND_L] = {0, -60, 0};
        p.parts[ARM_R] = {-10, 0, 70};
        p.parts[BODY] = {0, 20, 0};
        break;
    case 35:  // knock-back
    case 36:
        p.parts[BODY] = {-18, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        p.parts[ARM_R] = {-20, 0, 35};
        p.parts[ARM_L] = {-20, 0, -35};
        if (motion == 36) p.parts[LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // knocked down
        p.parts[LUMBAR] = {-55, 0, 0};
        KitLeg(p, LEG_R, -50);
        KitLeg(p, LEG_L, -40);
        p.parts[ARM_R] = {-10, 0, 50};
        p.parts[ARM_L] = {-10, 0, -50};
        break;
    case 38:  // lying on its back, the legs stretched out along the ground
        p.parts[LUMBAR] = {-85, 0, 0};
        KitLeg(p, LEG_R, -4);
        KitLeg(p, LEG_L, 4);
        p.parts[ARM_R] = {0, 0, 60};
        p.parts[ARM_L] = {0, 0, -60};
        p.parts[HAND_L] = {0, 0, 0};
        break;
    case 39:  // getting up: a deep squat
        KitLeg(p, LEG_R, -88);
        KitLeg(p, LEG_L, -88);
        p.parts[BODY] = {22, 0, 0};
        p.parts[ARM_L] = {-50, 0, -15};
        p.parts[HAND_L] = {-20, 0, 0};
        break;
    case 40:  // special: the sword drawn back over the shoulder
        p.parts[BODY] = {-10, -30, 0};
        p.parts[ARM_L] = {-150, 0, -25};
        p.parts[HAND_L] = {45, 0, 0};
        KitLeg(p, LEG_L, -15);
        KitLeg(p, LEG_R, 12);
        break;
    case 41:  // special: the throwing strike, arm flung forward
        p.parts[BODY] = {14, 20, 0};
        p.parts[ARM_L] = {-100, 0, 0};
        KitLeg(p, LEG_L, -25);
        KitLeg(p, LEG_R, 18);
        break;
    default:
        break;
    }
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    KitRowFromRule(row, MotionRule(motion));
    if (motion == 0) row[D0] = kStandDagger0;
    if (motion == 8) row[D0] = kVolleyDagger0;
    if (motion == 41) row[SWORD] = kThrowSword;
}

}  // namespace

const KitPoseGroup kJokerPoseGroups[JOKER_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},  {3, 1, -1},  {4, 1, -1},  {5, 2, -1},  {7, 1, -1},  {8, 2, 29}, {10, 1, -1},
    {11, 6, -1}, {21, 2, -1}, {23, 6, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 2, -1},
};

const KitQuat (*JokerPoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<JOKER_POSE_ROWS> rows(kJokerPoseGroups, FillRow);
    return rows.rows;
}

const KitQuat* JokerPoseOf(short motion) {
    if (motion == 29 || motion == 30) motion = (short)(motion - 21);
    return KitPoseOfMotion(kJokerPoseGroups, JOKER_POSE_GROUPS, JokerPoseRows(), motion);
}

const short kJokerDurations[50] = {
    8,  16, 16, 10, 8,  20, 6,  8,  20, 8,   // 0-9
    4,  10, 10, 10, 10, 10, 10, -1, -1, -1,  // 10-19
    -1, 12, 12, 18, 10, 12, 10, 14, 10, 20,  // 20-29
    8,  -1, -1, -1, -1, 4,  4,  0,  0,  15,  // 30-39: 37 and 38 are set at hit time
    24, 10, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitVec3* JokerVolleyPositions() {
    static KitVec3 rows[KIT_MAX_PARTS];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < KIT_MAX_PARTS; ++i) rows[i] = kJokerParts.partOffsets[i];
        for (int d = 0; d < JOKER_DAGGER_COUNT; ++d) rows[JOKER_FIRST_DAGGER + d].y = JOKER_VOLLEY_DAGGER_HEIGHT;
        built = true;
    }
    return rows;
}

const KitRootPosition kJokerRootPositions[JOKER_ROOT_OVERRIDES] = {
    {7, {0, 0.97f, 0}},
    {38, {0, 0.27f, 0}},
    {39, {0, 0.93f, 0}},
};
