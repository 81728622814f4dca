// icarus' poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z, the boots turn back against their legs so the feet stay flat, and the
// wing segments fold and spread about their own Z axis. The second blade is always turned half a
// turn on the first, the gun lies a quarter turn along the forearm, and the wing rows of the
// stand, the airborne and the special pose are the design's own.
#include "kits/icarus_tables.h"

#include "kits/kit_pose.h"
#include "platform/render/d3dx_math.h"

namespace {

enum IcarusPart {
    LUMBAR, BODY, HEAD, WING_HR, WING_MR, WING_LR, WING_HL, WING_ML, WING_LL, ARM_R, HAND_R, GUN, SWORD,
    SWORD_2, ARM_L, HAND_L, SHIELD, LEG_R, BOOT_R, LEG_L, BOOT_L, PART_COUNT
};

struct PoseRule : KitPoseRule<PART_COUNT> {
    short wings;  // 0 folded, 1 half open, 2 spread wide
};

const KitQuat kFolded[6] = {{0, 0, 0.0799f, 0.9968f}, {0, 0, 0.055f, 0.9985f}, {0, 0, 0, 1},
                            {0, 0, -0.065f, 0.9979f}, {0, 0, -0.05f, 0.9987f}, {0, 0, 0, 1}};
const KitQuat kSpread[6] = {{0, 0, 0.9227f, 0.3855f},  {0, 0, 0.6594f, 0.7518f},  {0, 0, 0.4484f, 0.8938f},
                            {0, 0, 0.9188f, -0.3948f}, {0, 0, -0.6669f, 0.7452f}, {0, 0, -0.4484f, 0.8938f}};
const KitQuat kGun = {0.7068f, 0, 0, 0.7074f};
const KitQuat kSecondBlade = {1, 0, 0, 0};

// The sword arm raised: arm angle a forward, elbow bend, the blade's angle on the fist.
void SwordArm(PoseRule& p, float a, float open, float bend, float blade) {
    KitArm(p, ARM_R, HAND_R, a, open, bend);
    p.parts[SWORD] = {blade, 0, 0};
}

PoseRule MotionRule(int motion) {
    PoseRule p = {};
    p.parts[ARM_R] = {-18, 0, 10};
    p.parts[HAND_R] = {-20, 0, 0};
    p.parts[SWORD] = {38, 0, 0};  // the blade held low, its tip ahead and down
    p.parts[ARM_L] = {-15, 0, -12};
    p.parts[HAND_L] = {-25, 0, 0};
    p.wings = 0;
    switch (motion) {
    case 0:  // stand
        break;
    case 1:  // walk, right leg forward
    case 2:  // walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, LEG_R, -26 * s);
        KitLeg(p, LEG_L, 26 * s);
        p.parts[ARM_R].x = -18 + 16 * s;
        p.parts[ARM_L].x = -15 - 16 * s;
        p.parts[BODY] = {5, -5 * s, 0};
        break;
    }
    case 3:  // airborne: wings spread, legs trailing
        KitLeg(p, LEG_R, -20, 25);
        KitLeg(p, LEG_L, 10, 15);
        p.parts[BODY] = {10, 0, 0};
        p.parts[ARM_R] = {-30, 0, 30};
        p.parts[ARM_L] = {-30, 0, -30};
        p.wings = 2;
        break;
    case 4:  // guard: the shield raised before the body
        p.parts[ARM_L] = {-75, 25, -5};
        p.parts[HAND_L] = {-60, 0, 0};
        SwordArm(p, -30, 20, -30, 30);
        p.parts[BODY] = {8, -15, 0};
        KitLeg(p, LEG_R, 10);
        KitLeg(p, LEG_L, -15);
        break;
    case 5:  // main weapon: the gun arm straight at the target
    case 6:
        SwordArm(p, -90, -5, 0, 90);
        p.parts[BODY] = {0, -10, 0};
        p.parts[HEAD] = {0, 10, 0};
        break;
    case 7:  // landing crouch, down to the root the design gives
        KitLeg(p, LEG_R, -60, 52);
        KitLeg(p, LEG_L, -60, 52);
        p.parts[BODY] = {20, 0, 0};
        p.parts[ARM_R] = {-25, 0, 30};
        p.parts[ARM_L] = {-25, 0, -30};
        p.wings = 1;
        break;
    case 8:  // sub raise: the sword drawn up to gather the charge
    case 9:  // sub hold: the laser leaves the raised blade
        SwordArm(p, motion == 8 ? -150.0f : -120.0f, 10, -10, 0);
        p.parts[ARM_L] = {-40, 0, -35};
        p.parts[BODY] = {-10, 0, 0};
        p.parts[HEAD] = {-10, 0, 0};
        p.wings = 1;
        break;
    case 10:  // weapon change: the sword brought across the chest
        SwordArm(p, -60, -40, -40, 20);
        p.parts[HEAD] = {12, 0, 0};
        break;
    case 11:  // first chain, wind-up: blade over the right shoulder
        SwordArm(p, -150, 40, -30, -30);
        p.parts[BODY] = {-5, 35, 0};
        KitLeg(p, LEG_R, 10);
        KitLeg(p, LEG_L, -20);
        break;
    case 12:  // downward cut, in a deep lunge
        SwordArm(p, -55, -25, 0, 20);
        p.parts[BODY] = {18, -25, 0};
        KitLeg(p, LEG_R, -75, 11);
        KitLeg(p, LEG_L, 50, 52);
        break;
    case 13:  // wind-up for the backhand
        SwordArm(p, -80, -60, -40, 0);
        p.parts[BODY] = {0, -40, 0};
        KitLeg(p, LEG_L, -20);
        break;
    case 14:  // backhand sweep
        SwordArm(p, -85, 70, 0, 0);
        p.parts[BODY] = {8, 40, 0};
        KitLeg(p, LEG_L, -30);
        KitLeg(p, LEG_R, 20);
        break;
    case 15:  // wind-up for the rising cut
        SwordArm(p, 10, 20, -10, 60);
        p.parts[BODY] = {15, 20, 0};
        KitLeg(p, LEG_R, -25, 10);
        KitLeg(p, LEG_L, -10, 5);
        break;
    case 16:  // rising cut
        SwordArm(p, -165, 10, 0, -20);
        p.parts[BODY] = {-15, -10, 0};
        KitLeg(p, LEG_R, 15);
        KitLeg(p, LEG_L, -20);
        p.wings = 1;
        break;
    case 17:  // wind-up for the thrust
        SwordArm(p, -40, 15, -90, 90);
        p.parts[BODY] = {0, 30, 0};
        KitLeg(p, LEG_R, 20);
        KitLeg(p, LEG_L, -20);
        break;
    case 18:  // thrust
        SwordArm(p, -90, 0, 0, 90);
        p.parts[BODY] = {15, -20, 0};
        KitLeg(p, LEG_R, -40, 5);
        KitLeg(p, LEG_L, 30);
        break;
    case 21:  // air attack, wind-up: blade high, wings open
        SwordArm(p, -170, 10, -20, -20);
        p.parts[BODY] = {-10, 0, 0};
        KitLeg(p, LEG_R, -30, 20);
        KitLeg(p, LEG_L, -5, 10);
        p.wings = 2;
        break;
    case 22:  // air attack: the cut down through the target
        SwordArm(p, -40, 0, 0, 30);
        p.parts[BODY] = {25, 0, 0};
        KitLeg(p, LEG_R, -15, 10);
        KitLeg(p, LEG_L, 10, 10);
        p.wings = 1;
        break;
    case 23:  // second chain: the sword swung back to throw
        SwordArm(p, 40, 50, -20, 0);
        p.parts[BODY] = {0, 45, 0};
        break;
    case 24:  // the throw: arm flung out to the side, turning round
        SwordArm(p, -90, 80, 0, 0);
        p.parts[BODY] = {0, -50, 0};
        p.wings = 1;
        break;
    case 25:  // kick, wind-up: knee drawn up
        KitLeg(p, LEG_R, -70, 60);
        p.parts[BODY] = {-10, 0, 0};
        p.parts[ARM_L] = {-30, 0, -40};
        break;
    case 26:  // front kick
        KitLeg(p, LEG_R, -95, 85);
        p.parts[BODY] = {-20, 0, 0};
        p.parts[ARM_R] = {-10, 0, 40};
        p.parts[ARM_L] = {-10, 0, -40};
        break;
    case 27:  // jumping kick, rising: both knees up, wings open
        KitLeg(p, LEG_R, -80, 70);
        KitLeg(p, LEG_L, -40, 40);
        p.parts[BODY] = {-15, 0, 0};
        p.wings = 2;
        break;
    case 28:  // jumping kick, the foot driven out
        KitLeg(p, LEG_R, -110, 100);
        KitLeg(p, LEG_L, -20, 20);
        p.parts[BODY] = {-30, 0, 0};
        p.wings = 1;
        break;
    case 29:  // dash strike, drawn back
        SwordArm(p, 10, 40, -40, 80);
        p.parts[BODY] = {20, 25, 0};
        KitLeg(p, LEG_R, -35, 10);
        KitLeg(p, LEG_L, 25);
        p.wings = 1;
        break;
    case 30:  // dash strike, the sweep through
        SwordArm(p, -90, -60, 0, 0);
        p.parts[BODY] = {20, -35, 0};
        KitLeg(p, LEG_R, -40, 10);
        KitLeg(p, LEG_L, 30);
        p.wings = 1;
        break;
    case 31:  // lunge, gathered
        SwordArm(p, -30, 15, -100, 90);
        p.parts[BODY] = {15, 30, 0};
        KitLeg(p, LEG_R, -40, 10);
        KitLeg(p, LEG_L, 20);
        p.wings = 2;
        break;
    case 32:  // lunge, the arm and sword in one line
        SwordArm(p, -90, 0, 0, 90);
        p.parts[BODY] = {25, -15, 0};
        KitLeg(p, LEG_R, -50, 10);
        KitLeg(p, LEG_L, 40);
        p.wings = 2;
        break;
    case 35:  // knock-back
    case 36:
        p.parts[BODY] = {-22, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        p.parts[ARM_R] = {-20, 0, 35};
        p.parts[ARM_L] = {-20, 0, -35};
        if (motion == 36) p.parts[LUMBAR] = {-8, 0, 0};
        p.wings = 1;
        break;
    case 37:  // knocked down
        p.parts[LUMBAR] = {-55, 0, 0};
        KitLeg(p, LEG_R, -50);
        KitLeg(p, LEG_L, -40);
        p.parts[ARM_R] = {-10, 0, 50};
        p.parts[ARM_L] = {-10, 0, -50};
        break;
    case 38:  // lying on the back
        p.parts[LUMBAR] = {-80, 0, 0};
        KitLeg(p, LEG_R, -15);
        KitLeg(p, LEG_L, -5);
        p.parts[ARM_R] = {0, 0, 60};
        p.parts[ARM_L] = {0, 0, -60};
        break;
    case 39:  // getting up: a crouch
        KitLeg(p, LEG_R, -58, 50);
        KitLeg(p, LEG_L, -58, 50);
        p.parts[BODY] = {25, 0, 0};
        break;
    case 40:  // special: the sword held high, wings spread wide
        SwordArm(p, -175, 5, 0, 0);
        p.parts[ARM_L] = {-20, 0, -50};
        p.parts[BODY] = {-12, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        p.wings = 2;
        break;
    default:
        break;
    }
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    const PoseRule p = MotionRule(motion);
    KitRowFromRule(row, p);
    for (int w = 0; w < 6; ++w) {
        const KitQuat& f = kFolded[w];
        const KitQuat& s = kSpread[w];
        KitQuat q = p.wings == 2 ? s : f;
        if (p.wings == 1) {
            D3DXQUATERNION a(f.x, f.y, f.z, f.w), b(s.x, s.y, s.z, s.w), m;
            D3DXQuaternionSlerp(&m, &a, &b, 0.45f);
            q = {m.x, m.y, m.z, m.w};
        }
        row[WING_HR + w] = q;
    }
    row[GUN] = kGun;
    row[SWORD_2] = kSecondBlade;
}

}  // namespace

// Groups in the order they are copied: 0; 1-2; 3; 4; 5 (into 5 and 6); 7; 8-9; 10; 11-18; 21-22;
// 23-32; 35-36; 37-38; 39; 40.
const KitPoseGroup kIcarusPoseGroups[ICARUS_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},  {3, 1, -1},   {4, 1, -1},   {5, 1, 6},    {7, 1, -1},   {8, 2, -1}, {10, 1, -1},
    {11, 8, -1}, {21, 2, -1}, {23, 10, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 1, -1},
};

const KitQuat (*IcarusPoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<ICARUS_POSE_ROWS> rows(kIcarusPoseGroups, FillRow);
    return rows.rows;
}

const short kIcarusDurations[50] = {
    8,  10, 10, 8,  8,  10, 10, 4,  20, 12,  // 0-9
    4,  8,  7,  5,  7,  5,  7,  5,  7,  -1,  // 10-19
    -1, 10, 10, 14, 12, 10, 7,  16, 8,  6,   // 20-29
    20, 14, 7,  -1, -1, -1, -1, -1, -1, -1,  // 30-39: 35-39 are the durations most kinds share
    20, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitRootPosition kIcarusRootOverrides[ICARUS_ROOT_OVERRIDES] = {
    {7, {0, 0.879966f, 0}},  {12, {0, 0.969966f, 0}}, {27, {0, 4.0f, 0}},
    {38, {0.124093f, 0.215858f, 0.003249f}}, {39, {0, 0.889966f, 0}},
};
