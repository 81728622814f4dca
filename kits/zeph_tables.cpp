// zeph's poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z, and the gun is held level unless a pose aims it. Crouches are solved
// from the leg lengths so that the feet stay under the hips at the root heights of the table. The
// flight pose lies the robot prone along its flight with the wing pack swept back.
#include "kits/zeph_tables.h"

#include <cmath>

#include "kits/kit_pose.h"
#include "kits/zeph_parts.h"

namespace {

enum ZephPart {
    LUMBAR, SKIRT_R, SKIRT_L, BODY, HEAD, WING, HORN, ARM_R, HAND_R, GUN, ARM_L, HAND_L, SHIELD, LEG_R, BOOT_R,
    LEG_L, BOOT_L, PART_COUNT
};

struct Pose : KitPoseRule<PART_COUNT> {
    bool gunFree = false;  // the pose sets the gun's own angle
};

const float kPi = 3.14159265f;
// Thigh from the hip to the knee and shin from the knee to the sole, table units.
const float kThigh = 0.70f;
const float kShin = 1.5442f - 0.07f - 0.70f;
const float kHipDrop = 0.07f;

// Both legs bent so that the hips come down to root height root with the feet under them.
void Crouch(Pose& p, float root, float spread = 0) {
    float h = root - kHipDrop;
    float c = (kThigh * kThigh + h * h - kShin * kShin) / (2 * h * kThigh);
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    float a = std::acos(c);
    float b = std::asin(std::fmin(1.0f, kThigh * std::sin(a) / kShin));
    float ad = a * 180 / kPi, bd = b * 180 / kPi;
    KitLeg(p, LEG_R, -ad + spread, bd + spread);
    KitLeg(p, LEG_L, -ad - spread, bd - spread);
}

void GunArm(Pose& p, float a, float open, float bend) { KitArm(p, ARM_R, HAND_R, a, open, bend); }

void ShieldArm(Pose& p, float a, float open, float bend) { KitArm(p, ARM_L, HAND_L, a, open, bend); }

Pose MotionPose(int motion) {
    Pose p = {};
    GunArm(p, -12, 8, -35);
    ShieldArm(p, -10, -10, -30);
    p.parts[SKIRT_R] = {-8, 0, 4};
    p.parts[SKIRT_L] = {-8, 0, -4};
    switch (motion) {
    case 0:  // stand
        break;
    case 1:  // walk, right leg forward
    case 2:  // walk, left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        KitLeg(p, LEG_R, -24 * s, s < 0 ? 12 : 0);
        KitLeg(p, LEG_L, 24 * s, s > 0 ? 12 : 0);
        p.parts[ARM_R].x = -12 + 14 * s;
        p.parts[ARM_L].x = -10 - 14 * s;
        p.parts[BODY] = {5, -6 * s, 0};
        break;
    }
    case 3:  // airborne: knees drawn up, wing pack opened
        KitLeg(p, LEG_R, -35, 20);
        KitLeg(p, LEG_L, -10, 25);
        p.parts[BODY] = {8, 0, 0};
        p.parts[WING] = {-20, 0, 0};
        GunArm(p, -25, 25, -30);
        ShieldArm(p, -25, -25, -30);
        break;
    case 4:  // guard: the shield raised before the body
        ShieldArm(p, -80, 30, -70);
        GunArm(p, -20, 15, -40);
        p.parts[BODY] = {8, -20, 0};
        KitLeg(p, LEG_R, 12);
        KitLeg(p, LEG_L, -15);
        break;
    case 5:  // main weapon: the gun arm straight at the target
    case 6:
        GunArm(p, motion == 5 ? -80.0f : -90.0f, 0, 0);
        p.parts[BODY] = {0, -12, 0};
        p.parts[HEAD] = {0, 10, 0};
        ShieldArm(p, -20, -15, -40);
        break;
    case 7:  // landing crouch, down to the root the table gives
        Crouch(p, 1.0342f);
        p.parts[BODY] = {22, 0, 0};
        GunArm(p, -30, 25, -30);
        ShieldArm(p, -30, -25, -30);
        break;
    case 8:  // sub raise: the wing pack's launchers tilted up, arms out
    case 9:
        p.parts[BODY] = {-8, 0, 0};
        p.parts[HEAD] = {-10, 0, 0};
        p.parts[WING] = {motion == 8 ? -15.0f : -25.0f, 0, 0};
        GunArm(p, -30, 30, -20);
        ShieldArm(p, -30, -30, -20);
        break;
    case 10:  // weapon change: the gun brought across the chest
        GunArm(p, -55, -35, -60);
        p.parts[HEAD] = {12, 0, 0};
        break;
    case 11:  // first chain, wind-up: gun drawn back over the right shoulder
        GunArm(p, -140, 35, -40);
        p.parts[BODY] = {-5, 30, 0};
        KitLeg(p, LEG_R, 10);
        KitLeg(p, LEG_L, -20);
        break;
    case 12:  // the butt of the gun brought down, in a lunge
        GunArm(p, -60, -20, -10);
        p.parts[BODY] = {18, -25, 0};
        KitLeg(p, LEG_R, -55, 10);
        KitLeg(p, LEG_L, 35, 35);
        break;
    case 13:  // wind-up for the backhand
        GunArm(p, -80, -60, -50);
        p.parts[BODY] = {0, -40, 0};
        KitLeg(p, LEG_L, -20);
        break;
    case 14:  // backhand sweep
        GunArm(p, -85, 70, -5);
        p.parts[BODY] = {8, 40, 0};
        KitLeg(p, LEG_L, -30);
        KitLeg(p, LEG_R, 20);
        break;
    case 15:  // wind-up for the shield bash
        ShieldArm(p, -30, -40, -90);
        GunArm(p, -20, 30, -40);
        p.parts[BODY] = {0, 30, 0};
        break;
    case 16:  // shield bash
        ShieldArm(p, -85, 10, -10);
        GunArm(p, -10, 30, -40);
        p.parts[BODY] = {15, -30, 0};
        KitLeg(p, LEG_R, 20);
        KitLeg(p, LEG_L, -40, 5);
        break;
    case 17:  // wind-up for the rising blow
        GunArm(p, 15, 20, -20);
        p.parts[BODY] = {15, 20, 0};
        KitLeg(p, LEG_R, -25, 10);
        KitLeg(p, LEG_L, -10, 5);
        break;
    case 18:  // rising blow
        GunArm(p, -165, 10, -5);
        p.parts[BODY] = {-15, -10, 0};
        KitLeg(p, LEG_R, 15);
        KitLeg(p, LEG_L, -20);
        break;
    case 21:  // air attack, wind-up: gun high, wing pack open
        GunArm(p, -170, 10, -20);
        p.parts[BODY] = {-10, 0, 0};
        p.parts[WING] = {-20, 0, 0};
        KitLeg(p, LEG_R, -30, 20);
        KitLeg(p, LEG_L, -5, 10);
        break;
    case 22:  // air attack: the blow down through the target
        GunArm(p, -40, 0, -10);
        p.parts[BODY] = {25, 0, 0};
        KitLeg(p, LEG_R, -15, 10);
        KitLeg(p, LEG_L, 10, 10);
        break;
    case 23:  // second chain: the gun swung back low
        GunArm(p, 35, 45, -20);
        p.parts[BODY] = {0, 40, 0};
        KitLeg(p, LEG_L, -20);
        break;
    case 24:  // a wide swing across
        GunArm(p, -90, -50, -5);
        p.parts[BODY] = {10, -45, 0};
        KitLeg(p, LEG_R, -30, 5);
        KitLeg(p, LEG_L, 25);
        break;
    case 25:  // dash blow, gathered
        GunArm(p, -20, 40, -100);
        p.parts[BODY] = {20, 25, 0};
        KitLeg(p, LEG_R, -35, 10);
        KitLeg(p, LEG_L, 25);
        break;
    case 26:  // dash blow, the gun driven out ahead
        GunArm(p, -90, 0, 0);
        p.parts[BODY] = {25, -15, 0};
        KitLeg(p, LEG_R, -50, 10);
        KitLeg(p, LEG_L, 40);
        break;
    case 27:  // overhead, raised
        GunArm(p, -175, 5, -30);
        ShieldArm(p, -40, -30, -30);
        p.parts[BODY] = {-12, 0, 0};
        break;
    case 28:  // overhead, brought down
        GunArm(p, -70, 0, -10);
        p.parts[BODY] = {30, 0, 0};
        KitLeg(p, LEG_R, -45, 5);
        KitLeg(p, LEG_L, 30);
        break;
    case 29:  // gun strike: the muzzle swung round at the target
        GunArm(p, -60, 30, -30);
        p.parts[BODY] = {5, 30, 0};
        KitLeg(p, LEG_R, -20, 5);
        break;
    case 30:  // gun strike: firing point blank
        GunArm(p, -90, -5, 0);
        p.parts[BODY] = {10, -15, 0};
        p.parts[HEAD] = {0, 10, 0};
        KitLeg(p, LEG_R, -30, 5);
        KitLeg(p, LEG_L, 20);
        break;
    case 31:  // wing strike, gathered: leaning into a wide stance, wing pack drawn back
        KitLeg(p, LEG_R, -30, 10);
        KitLeg(p, LEG_L, 20);
        p.parts[BODY] = {30, 0, 0};
        p.parts[WING] = {35, 0, 0};
        GunArm(p, 20, 30, -20);
        ShieldArm(p, 20, -30, -20);
        break;
    case 32:  // the wing pack flung up from the back
    case 33:
        p.parts[BODY] = {-10, 0, 0};
        p.parts[HEAD] = {-20, 0, 0};
        p.parts[WING] = {-60, 0, 0};
        p.parts[HORN] = {-30, 0, 0};
        GunArm(p, -150, 30, -10);
        ShieldArm(p, -150, -30, -10);
        break;
    case 34:  // wing pack back on its mount
        p.parts[BODY] = {12, 0, 0};
        GunArm(p, -30, 20, -30);
        ShieldArm(p, -30, -20, -30);
        break;
    case 35:  // knock-back
    case 36:
        p.parts[BODY] = {-22, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        GunArm(p, -20, 35, -20);
        ShieldArm(p, -20, -35, -20);
        if (motion == 36) p.parts[LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // knocked down, falling back
        p.parts[LUMBAR] = {-45, 0, 0};
        KitLeg(p, LEG_R, -40, 10);
        KitLeg(p, LEG_L, -30, 10);
        GunArm(p, -10, 50, -10);
        ShieldArm(p, -10, -50, -10);
        break;
    case 38:  // down on the back, propped up, legs along the ground
        p.parts[LUMBAR] = {-65, 0, 0};
        KitLeg(p, LEG_R, 10, -80);
        KitLeg(p, LEG_L, 5, -85);
        p.parts[HEAD] = {30, 0, 0};
        GunArm(p, 40, 20, -10);
        ShieldArm(p, 40, -20, -10);
        break;
    case 39:  // getting up: kneeling low
        Crouch(p, 0.6642f, 4);
        p.parts[BODY] = {30, 0, 0};
        GunArm(p, -40, 15, -20);
        ShieldArm(p, -40, -15, -20);
        break;
    case 40:  // flight: prone along the flight, legs trailing, the gun forward under the body
        p.parts[LUMBAR] = {78, 0, 0};
        p.parts[HEAD] = {-65, 0, 0};
        p.parts[WING] = {-40, 0, 0};
        p.parts[HORN] = {-20, 0, 0};
        GunArm(p, 0, 10, 0);
        ShieldArm(p, 0, -10, 0);
        p.parts[GUN] = {-90, 0, 0};
        p.gunFree = true;
        KitLeg(p, LEG_R, 5, 0);
        KitLeg(p, LEG_L, 5, 0);
        p.parts[SKIRT_R] = {20, 0, 10};
        p.parts[SKIRT_L] = {20, 0, -10};
        break;
    default:
        break;
    }
    if (!p.gunFree) p.parts[GUN] = {-(p.parts[ARM_R].x + p.parts[HAND_R].x), 0, 0};
    return p;
}

void FillRow(int motion, KitQuat row[KIT_MAX_PARTS]) {
    for (int i = 0; i < KIT_MAX_PARTS; ++i) row[i] = {0, 0, 0, 1};
    KitRowFromRule(row, MotionPose(motion));
}

// Index of the second-combo group and the poses of it that are strikes.
const int kSecondComboGroup = 9;
const int kSecondComboPoses = 12;

}  // namespace

const KitPoseGroup kZephPoseGroups[ZEPH_POSE_GROUPS] = {
    {1, 2, -1},  {3, 1, -1},  {4, 1, -1},   {5, 2, -1},  {7, 1, -1},  {8, 2, -1},  {10, 1, -1},
    {11, 8, -1}, {21, 2, -1}, {23, 20, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 1, -1},
};

const KitQuat* ZephStandPose() {
    static KitQuat stand[KIT_MAX_PARTS];
    static bool built = false;
    if (!built) {
        FillRow(0, stand);
        built = true;
    }
    return stand;
}

const KitQuat (*ZephPoseRows())[KIT_MAX_PARTS] {
    static KitQuat rows[ZEPH_POSE_ROWS][KIT_MAX_PARTS];
    static bool built = false;
    if (!built) {
        int r = 0;
        for (int g = 0; g < ZEPH_POSE_GROUPS; ++g) {
            const KitPoseGroup& group = kZephPoseGroups[g];
            for (int k = 0; k < group.count; ++k, ++r) {
                if (g == kSecondComboGroup && k >= kSecondComboPoses) {
                    for (int i = 0; i < KIT_MAX_PARTS; ++i) rows[r][i] = {0, 0, 0, 0};
                    continue;
                }
                FillRow(group.first + k, rows[r]);
            }
        }
        built = true;
    }
    return rows;
}

const KitQuat* ZephPoseOf(short motion) {
    const KitQuat* found = ZephStandPose();
    const KitQuat (*rows)[KIT_MAX_PARTS] = ZephPoseRows();
    int r = 0;
    for (const KitPoseGroup& g : kZephPoseGroups)
        for (int k = 0; k < g.count; ++k, ++r)
            if (g.first + k == motion) found = rows[r];  // the last group to cover it wins
    return found;
}

const short kZephDurations[50] = {
    8,  10, 10, 8,  8,  8,  20, 4,  7,  7,   // 0-9
    2,  8,  7,  6,  7,  6,  7,  6,  7,  -1,  // 10-19
    -1, 10, 12, 16, 7,  7,  8,  7,  8,  7,   // 20-29
    8,  14, 10, 8,  12, 3,  3,  0,  0,  15,  // 30-39
    8,  -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const ZephPartPosition kZephPositionOverrides[ZEPH_POSITION_OVERRIDES] = {
    {7, 0, {0, 1.0342f, 0}},
    {31, ZEPH_WING_PART, {0, 0.0802f, -0.1403f}},
    {32, ZEPH_WING_PART, {0, 5.0f, -0.1403f}},
    {33, ZEPH_WING_PART, {0, 10.0f, -0.1403f}},
    {38, 0, {0, 0.5342f, 0}},
    {39, 0, {0, 0.6642f, 0}},
};
