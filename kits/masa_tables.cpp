// masa's poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), open about Z and twist about Y; the body and
// head tilt about X and turn about Y; the boots turn back against their legs so the feet stay flat.
// A sword's angle on its fist is a turn about X: 90 carries the forearm's line on, 0 points the
// blade the way the back of the hand faces. The plates follow their limbs. The stand's head, hand,
// sword and bow rows are the design's own.
#include "kits/masa_tables.h"

#include "kits/kit_pose.h"
#include "kits/masa_parts.h"

namespace {

using PoseRule = KitPoseRule<MASA_PART_COUNT>;

// The stand's rows as designed.
const KitQuat kStandBow = {-0.6997f, 0, 0, 0.7144f};
const KitQuat kStandSwordR = {0.5184f, 0, 0, 0.8551f};
const KitQuat kStandSwordL = {0.5227f, 0, 0, 0.8525f};

// An arm: its swing forward, its turn across the body, its opening; the elbow's bend and the
// blade's angle on the fist.
void Arm(PoseRule& p, bool right, KitEuler arm, float bend, float blade) {
    int a = right ? MASA_ARM_R : MASA_ARM_L;
    p.parts[a] = arm;
    p.parts[a + 1] = {bend, 0, 0};
    p.parts[right ? MASA_SWORD_R : MASA_SWORD_L] = {blade, 0, 0};
}

// The bow held out toward the target with the body turned side-on, the string hand at the chest
// (drawn: the hand brought back to the chin).
void Archer(PoseRule& p, bool drawn) {
    p.parts[MASA_BODY] = {0, 60, 0};
    p.parts[MASA_HEAD] = {0, -55, 0};
    p.parts[MASA_ARM_L] = {-88, -62, 0};
    p.parts[MASA_HAND_L] = {0, 0, 0};
    p.parts[MASA_BOW] = {90, 0, 0};
    if (drawn) {
        p.parts[MASA_ARM_R] = {-88, -100, 0};
        p.parts[MASA_HAND_R] = {-10, -40, 0};
    } else {
        p.parts[MASA_ARM_R] = {-80, -80, 0};
        p.parts[MASA_HAND_R] = {-50, 0, 0};
    }
    KitLeg(p, MASA_LEG_R, 12);
    KitLeg(p, MASA_LEG_L, -16);
}

PoseRule MotionRule(int motion) {
    PoseRule p = {};
    Arm(p, true, {-8, 0, 12}, -22, 62);
    Arm(p, false, {-8, 0, -12}, -22, 62);
    p.parts[MASA_BOW] = {-89, 0, 0};
    switch (motion) {
    case 0:  // stand
        break;
    case 1:  // a low running stride, right leg forward
    case 2:  // the left leg forward
    {
        float s = motion == 1 ? 1.0f : -1.0f;
        int front = motion == 1 ? MASA_LEG_R : MASA_LEG_L;
        int back = motion == 1 ? MASA_LEG_L : MASA_LEG_R;
        KitLeg(p, front, -56, 8);
        KitLeg(p, back, 34, 75);
        p.parts[MASA_ARM_R].x = -8 - 30 * s;
        p.parts[MASA_ARM_L].x = -8 + 30 * s;
        p.parts[MASA_BODY] = {18, -6 * s, 0};
        p.parts[MASA_HEAD] = {-12, 0, 0};
        break;
    }
    case 3:  // airborne: legs trailing, swords out
        KitLeg(p, MASA_LEG_R, -25, 30);
        KitLeg(p, MASA_LEG_L, 10, 20);
        Arm(p, true, {-30, 0, 35}, -20, 40);
        Arm(p, false, {-30, 0, -35}, -20, 40);
        p.parts[MASA_BODY] = {10, 0, 0};
        break;
    case 4:  // guard A: the swords crossed high before the face
        Arm(p, true, {-95, -30, 0}, -55, 25);
        Arm(p, false, {-95, 30, 0}, -55, 25);
        p.parts[MASA_SWORD_R] = {25, 0, -35};
        p.parts[MASA_SWORD_L] = {25, 0, 35};
        KitLeg(p, MASA_LEG_R, 12);
        KitLeg(p, MASA_LEG_L, -14);
        break;
    case 44:  // guard B (never a motion of its own): bent over, the swords crossed low before the body
        Arm(p, true, {-55, -35, 10}, -70, 10);
        Arm(p, false, {-55, 35, -10}, -70, 10);
        p.parts[MASA_SWORD_R] = {10, 0, -50};
        p.parts[MASA_SWORD_L] = {10, 0, 50};
        p.parts[MASA_LUMBAR] = {0, -12, 0};  // also what tells it from guard A
        p.parts[MASA_BODY] = {22, 0, 0};
        p.parts[MASA_HEAD] = {-18, 0, 0};
        KitLeg(p, MASA_LEG_R, 18);
        KitLeg(p, MASA_LEG_L, -20);
        break;
    case 5:  // the bow raised
        Archer(p, false);
        break;
    case 6:  // the string drawn, held while the button is
        Archer(p, true);
        break;
    case 7:  // landing crouch on the balls of the feet, down to the design's root
        KitLeg(p, MASA_LEG_R, -66, 71);
        KitLeg(p, MASA_LEG_L, -66, 71);
        p.parts[MASA_BODY] = {25, 0, 0};
        Arm(p, true, {-30, 0, 30}, -20, 40);
        Arm(p, false, {-30, 0, -30}, -20, 40);
        break;
    case 8:  // tornado, gathering: both swords raised high and crossed
        Arm(p, true, {-165, -10, 10}, -20, 70);
        Arm(p, false, {-165, 10, -10}, -20, 70);
        p.parts[MASA_BODY] = {-10, 0, 0};
        p.parts[MASA_HEAD] = {-10, 0, 0};
        KitLeg(p, MASA_LEG_R, 10);
        KitLeg(p, MASA_LEG_L, -12);
        break;
    case 9:  // tornado, released: the swords swept out to both sides
        Arm(p, true, {-40, 0, 75}, 0, 90);
        Arm(p, false, {-40, 0, -75}, 0, 90);
        p.parts[MASA_BODY] = {12, 0, 0};
        KitLeg(p, MASA_LEG_R, -25, 5);
        KitLeg(p, MASA_LEG_L, 20);
        break;
    case 10:  // weapon change: the swords drawn across the chest
        Arm(p, true, {-50, -50, 0}, -60, 30);
        Arm(p, false, {-50, 50, 0}, -60, 30);
        p.parts[MASA_HEAD] = {12, 0, 0};
        break;
    case 11:  // first chain, wind-up: the right sword over the right shoulder
        Arm(p, true, {-160, 10, 35}, -40, 20);
        Arm(p, false, {-40, 30, -20}, -40, 40);
        p.parts[MASA_BODY] = {-5, 35, 0};
        KitLeg(p, MASA_LEG_R, 10);
        KitLeg(p, MASA_LEG_L, -25);
        break;
    case 12:  // the diagonal cut down to the left
        Arm(p, true, {-50, -40, -10}, -5, 80);
        Arm(p, false, {-20, 0, -40}, -30, 50);
        p.parts[MASA_BODY] = {20, -30, 0};
        KitLeg(p, MASA_LEG_R, -60, 10);
        KitLeg(p, MASA_LEG_L, 35, 40);
        break;
    case 13:  // wind-up: the left sword over the left shoulder
        Arm(p, false, {-160, -10, -35}, -40, 20);
        Arm(p, true, {-40, -30, 20}, -40, 40);
        p.parts[MASA_BODY] = {-5, -35, 0};
        KitLeg(p, MASA_LEG_L, 10);
        KitLeg(p, MASA_LEG_R, -25);
        break;
    case 14:  // the left sword's cut down to the right
        Arm(p, false, {-50, 40, 10}, -5, 80);
        Arm(p, true, {-20, 0, 40}, -30, 50);
        p.parts[MASA_BODY] = {20, 30, 0};
        KitLeg(p, MASA_LEG_L, -60, 10);
        KitLeg(p, MASA_LEG_R, 35, 40);
        break;
    case 15:  // wind-up: both swords drawn back low
        Arm(p, true, {30, 0, 25}, -30, 60);
        Arm(p, false, {30, 0, -25}, -30, 60);
        p.parts[MASA_BODY] = {15, 0, 0};
        KitLeg(p, MASA_LEG_R, -30, 10);
        KitLeg(p, MASA_LEG_L, 15);
        break;
    case 16:  // both swords swept up and forward together
        Arm(p, true, {-130, -20, 10}, 0, 90);
        Arm(p, false, {-130, 20, -10}, 0, 90);
        p.parts[MASA_BODY] = {-12, 0, 0};
        KitLeg(p, MASA_LEG_R, -40, 5);
        KitLeg(p, MASA_LEG_L, 30, 20);
        break;
    case 21:  // air attack, wind-up: both swords high
        Arm(p, true, {-170, 0, 15}, -30, 40);
        Arm(p, false, {-170, 0, -15}, -30, 40);
        p.parts[MASA_BODY] = {-15, 0, 0};
        KitLeg(p, MASA_LEG_R, -40, 30);
        KitLeg(p, MASA_LEG_L, -10, 20);
        break;
    case 22:  // air attack: the cut down through the target
        Arm(p, true, {-45, -10, 10}, 0, 85);
        Arm(p, false, {-45, 10, -10}, 0, 85);
        p.parts[MASA_BODY] = {30, 0, 0};
        KitLeg(p, MASA_LEG_R, -20, 15);
        KitLeg(p, MASA_LEG_L, 15, 15);
        break;
    case 23:  // second chain: swords flung wide to throw the ring
        Arm(p, true, {-20, 0, 80}, -10, 60);
        Arm(p, false, {-20, 0, -80}, -10, 60);
        p.parts[MASA_BODY] = {0, 50, 0};
        KitLeg(p, MASA_LEG_R, -15);
        KitLeg(p, MASA_LEG_L, 15);
        break;
    case 24:  // the spin that lets the ring go
        Arm(p, true, {-90, 0, 85}, 0, 90);
        Arm(p, false, {-90, 0, -85}, 0, 90);
        p.parts[MASA_BODY] = {0, -60, 0};
        KitLeg(p, MASA_LEG_R, 15);
        KitLeg(p, MASA_LEG_L, -15);
        break;
    case 25:  // the heavy blow gathered: both swords back over the head
        Arm(p, true, {-175, 0, 10}, -60, 30);
        Arm(p, false, {-175, 0, -10}, -60, 30);
        p.parts[MASA_BODY] = {-20, 0, 0};
        p.parts[MASA_HEAD] = {-10, 0, 0};
        KitLeg(p, MASA_LEG_R, -20, 5);
        KitLeg(p, MASA_LEG_L, 20);
        break;
    case 26:  // both swords brought straight down
        Arm(p, true, {-70, -10, 5}, 0, 90);
        Arm(p, false, {-70, 10, -5}, 0, 90);
        p.parts[MASA_BODY] = {35, 0, 0};
        KitLeg(p, MASA_LEG_R, -65, 10);
        KitLeg(p, MASA_LEG_L, 40, 45);
        break;
    case 27:  // a low stance, swords trailing behind
        Arm(p, true, {35, 0, 30}, -10, 70);
        Arm(p, false, {35, 0, -30}, -10, 70);
        p.parts[MASA_BODY] = {25, 20, 0};
        KitLeg(p, MASA_LEG_R, -35, 10);
        KitLeg(p, MASA_LEG_L, 20, 10);
        break;
    case 28:  // the rising cut out of a crouch
        Arm(p, true, {-150, -15, 20}, 0, 80);
        Arm(p, false, {-60, 20, -40}, -20, 60);
        p.parts[MASA_BODY] = {20, -20, 0};
        KitLeg(p, MASA_LEG_R, -70, 70);
        KitLeg(p, MASA_LEG_L, -45, 92);
        break;
    case 29:  // slash sequence: the right sword across from the right
        Arm(p, true, {-85, -60, 0}, -5, 85);
        Arm(p, false, {-30, 0, -50}, -30, 50);
        p.parts[MASA_BODY] = {10, -35, 0};
        KitLeg(p, MASA_LEG_R, -35, 5);
        KitLeg(p, MASA_LEG_L, 20);
        break;
    case 30:  // the left sword across from the left
        Arm(p, false, {-85, 60, 0}, -5, 85);
        Arm(p, true, {-30, 0, 50}, -30, 50);
        p.parts[MASA_BODY] = {10, 35, 0};
        KitLeg(p, MASA_LEG_L, -35, 5);
        KitLeg(p, MASA_LEG_R, 20);
        break;
    case 31:  // the right sword high and down
        Arm(p, true, {-140, -40, 0}, -10, 75);
        Arm(p, false, {-40, 10, -40}, -30, 50);
        p.parts[MASA_BODY] = {0, -25, 0};
        KitLeg(p, MASA_LEG_R, -30, 5);
        KitLeg(p, MASA_LEG_L, 20);
        break;
    case 32:  // the left sword high and down
        Arm(p, false, {-140, 40, 0}, -10, 75);
        Arm(p, true, {-40, -10, 40}, -30, 50);
        p.parts[MASA_BODY] = {0, 25, 0};
        KitLeg(p, MASA_LEG_L, -30, 5);
        KitLeg(p, MASA_LEG_R, 20);
        break;
    case 33:  // crouched deep to spring, swords held back
        Arm(p, true, {40, 0, 20}, -20, 80);
        Arm(p, false, {40, 0, -20}, -20, 80);
        p.parts[MASA_BODY] = {40, 0, 0};
        p.parts[MASA_HEAD] = {-30, 0, 0};
        KitLeg(p, MASA_LEG_R, -88, 79);
        KitLeg(p, MASA_LEG_L, -76, 91);
        break;
    case 34:  // the spinning dash, sliding seated with the legs out and both swords straight out
        Arm(p, true, {-90, 0, 80}, 0, 90);
        Arm(p, false, {-90, 0, -80}, 0, 90);
        p.parts[MASA_BODY] = {10, 0, 0};
        p.parts[MASA_LEG_R] = {-90, 0, 20};
        p.parts[MASA_LEG_L] = {-90, 0, -20};
        break;
    case 35:  // knock-back
    case 36:
        p.parts[MASA_BODY] = {-22, 0, 0};
        p.parts[MASA_HEAD] = {-15, 0, 0};
        Arm(p, true, {-20, 0, 35}, -20, 50);
        Arm(p, false, {-20, 0, -35}, -20, 50);
        if (motion == 36) p.parts[MASA_LUMBAR] = {-8, 0, 0};
        break;
    case 37:  // knocked down
        p.parts[MASA_LUMBAR] = {-55, 0, 0};
        KitLeg(p, MASA_LEG_R, -50);
        KitLeg(p, MASA_LEG_L, -40);
        Arm(p, true, {-10, 0, 50}, -10, 60);
        Arm(p, false, {-10, 0, -50}, -10, 60);
        break;
    case 38:  // lying on the back
        p.parts[MASA_LUMBAR] = {-80, 0, 0};
        KitLeg(p, MASA_LEG_R, -15);
        KitLeg(p, MASA_LEG_L, -5);
        Arm(p, true, {0, 0, 60}, 0, 60);
        Arm(p, false, {0, 0, -60}, 0, 60);
        break;
    case 39:  // getting up: a crouch
        KitLeg(p, MASA_LEG_R, -67, 79);
        KitLeg(p, MASA_LEG_L, -67, 79);
        p.parts[MASA_BODY] = {25, 0, 0};
        break;
    case 40:  // the grenade drawn back, turned side-on
        Arm(p, true, {40, 0, 50}, -70, 62);
        Arm(p, false, {-70, 20, -20}, -10, 62);
        p.parts[MASA_BODY] = {-8, 40, 0};
        KitLeg(p, MASA_LEG_R, 15);
        KitLeg(p, MASA_LEG_L, -20);
        break;
    case 41:  // the throw
        Arm(p, true, {-120, -20, 10}, -5, 62);
        Arm(p, false, {-10, 0, -30}, -20, 62);
        p.parts[MASA_BODY] = {20, -30, 0};
        KitLeg(p, MASA_LEG_R, -30, 5);
        KitLeg(p, MASA_LEG_L, 25);
        break;
    default:
        break;
    }
    return p;
}

void FillRow(short motion, KitQuat row[KIT_MAX_PARTS]) {
    KitRowFromRule(row, MotionRule(motion));
    if (motion == 0) {
        row[MASA_HEAD] = row[MASA_HAND_R] = row[MASA_HAND_L] = {0, 0, 0, 1};
        row[MASA_BOW] = kStandBow;
        row[MASA_SWORD_R] = kStandSwordR;
        row[MASA_SWORD_L] = kStandSwordL;
    }
}

// Guard pose B is authored under a motion number masa never plays.
const short kGuardBRule = 44;

}  // namespace

const KitPoseGroup kMasaPoseGroups[MASA_POSE_GROUPS] = {
    {0, 1, -1},  {3, 1, -1},  {4, 1, -1},  {7, 1, -1},  {10, 1, -1}, {39, 1, -1}, {1, 2, -1},  {5, 2, -1},
    {8, 2, -1},  {21, 2, -1}, {35, 2, -1}, {37, 2, -1}, {40, 2, -1}, {11, 2, 17}, {13, 4, -1}, {23, 12, -1},
};

const KitQuat (*MasaPoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<MASA_POSE_ROWS> rows(kMasaPoseGroups, FillRow);
    return rows.rows;
}

const KitQuat* MasaGuardPoseA() { return MasaPoseRows()[2]; }

const KitQuat* MasaGuardPoseB() { return KitPoseRow<kGuardBRule, FillRow>(); }

const short kMasaDurations[50] = {
    8,  8,  8,  8,  6,  8,  12, 4,  14, 8,   // 0-9
    4,  9,  5,  6,  5,  6,  5,  6,  5,  -1,  // 10-19
    -1, 10, 9,  10, 10, 16, 10, 16, 8,  6,   // 20-29
    6,  6,  6,  6,  12, 3,  3,  -1, -1, 15,  // 30-39: 37 and 38 get their length at hit time
    12, 8,  -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitRootPosition kMasaRootOverrides[MASA_ROOT_OVERRIDES] = {
    {1, {0, 1.26f, 0}},  {2, {0, 1.26f, 0}},  {7, {0, 0.98f, 0}},  {28, {0, 0.95f, 0}},
    {33, {0, 0.68f, 0}}, {34, {0, 0.39f, 0}}, {38, {0, 0.35f, 0}}, {39, {0, 0.9f, 0}},
};
