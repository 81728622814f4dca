// kaede's poses are authored from a few rules by part role: limbs swing about their joint's X axis
// (negative is forward for a limb hanging along -Y), the body and head tilt about X and twist about
// Y, the arms open about Z; each leg is a thigh, a calf and a boot, and the boot turns back against
// the calf so the foot stays flat. Where a root override lowers the lumbar, the legs bend just so
// far that the soles stay on the floor. Left parts mirror the right ones. The swords are held as
// an extension of the forearm in strikes; the two grips are the design's own rows.
#include "kits/kaede_tables.h"

#include "kits/kit_pose.h"

namespace {

enum KaedePart {
    LUMBAR, BODY, HEAD, EAR_R, EAR_L, ARM_R, HAND_R, SWORD_R, ARM_L, HAND_L, SWORD_L, THIGH_R, CALF_R, BOOT_R,
    THIGH_L, CALF_L, BOOT_L, PART_COUNT
};

struct Pose : KitPoseRule<PART_COUNT> {
    short grip;  // 0 strike rows of its own, 1 the melee grip, 2 the ranged grip
};

KitEuler Mirror(KitEuler e) { return {e.x, -e.y, -e.z}; }

// A leg swung by a at the hip, its calf then standing at shin degrees in the world (0 upright,
// positive the foot behind the knee), the boot flat.
void Leg(Pose& p, int thigh, float a, float shin = 0) {
    p.parts[thigh] = {a, 0, 0};
    p.parts[thigh + 1] = {shin - a, 0, 0};
    p.parts[thigh + 2] = {-shin, 0, 0};
}

// An arm: the shoulder's swing, its opening to the side and twist, the elbow and the sword on the
// fist. The left arm takes the mirrored angles.
void Arm(Pose& p, bool right, KitEuler shoulder, float elbow, KitEuler sword = {90, 0, 0}) {
    int arm = right ? ARM_R : ARM_L;
    p.parts[arm] = right ? shoulder : Mirror(shoulder);
    p.parts[arm + 1] = {elbow, 0, 0};
    p.parts[arm + 2] = right ? sword : Mirror(sword);
}

void Arms(Pose& p, KitEuler shoulder, float elbow, KitEuler sword = {90, 0, 0}) {
    Arm(p, true, shoulder, elbow, sword);
    Arm(p, false, shoulder, elbow, sword);
}

// The throws' raise and release: motion 8 or 9 of the given way of throwing.
void ThrowPose(Pose& p, short kind, bool release) {
    p.parts[BODY] = {5, 0, 0};
    if (kind == KAEDE_THROW_BOTH) {
        // Both swords drawn up across the face, then flung out to the sides.
        if (!release) {
            Arms(p, {-150, 0, -25}, -30, {40, 0, 0});
        } else {
            Arms(p, {-85, 0, 55}, 0, {90, 0, 0});
            p.parts[BODY] = {10, 0, 0};
        }
    } else {
        bool right = kind == KAEDE_THROW_RIGHT;
        float s = right ? 1.0f : -1.0f;
        if (!release) {
            Arm(p, right, {-160, 0, 25}, -40, {30, 0, 0});
            Arm(p, !right, {-40, 0, -10}, -50);
            p.parts[BODY] = {-5, 30 * s, 0};
        } else {
            Arm(p, right, {-80, 0, -15}, 0);
            Arm(p, !right, {10, 0, 20}, -20);
            p.parts[BODY] = {12, -25 * s, 0};
        }
        Leg(p, right ? THIGH_L : THIGH_R, -12);
        Leg(p, right ? THIGH_R : THIGH_L, 10);
    }
}

Pose MotionRule(int motion) {
    Pose p = {};
    p.grip = 0;
    Arms(p, {-8, 0, 12}, -15);
    p.parts[EAR_R] = {-10, 0, 12};
    p.parts[EAR_L] = Mirror(p.parts[EAR_R]);
    switch (motion) {
    case 0:  // stand
        p.grip = 1;
        p.parts[BODY] = {4, 0, 0};
        break;
    case 1:  // run, right leg forward: a low stride with the arms swept back
    case 2:  // run, left leg forward
    {
        bool right = motion == 1;
        Leg(p, right ? THIGH_R : THIGH_L, -40, 40.4f);
        Leg(p, right ? THIGH_L : THIGH_R, 20, 52.7f);
        p.parts[BODY] = {18, right ? -6.0f : 6.0f, 0};
        p.parts[HEAD] = {-12, 0, 0};
        Arms(p, {35, 0, 18}, -20);
        p.parts[EAR_R] = {-35, 0, 10};
        p.parts[EAR_L] = Mirror(p.parts[EAR_R]);
        p.grip = 1;
        break;
    }
    case 3:  // airborne: knees drawn up, arms open
        p.grip = 2;
        Leg(p, THIGH_R, -35, 25);
        Leg(p, THIGH_L, -12, 18);
        Arms(p, {-20, 0, 35}, -20);
        p.parts[BODY] = {8, 0, 0};
        break;
    case 4:  // guard: both swords crossed before the body
        Arms(p, {-60, 0, -15}, -75, {20, 30, 0});
        p.parts[BODY] = {6, 0, 0};
        Leg(p, THIGH_R, -8);
        Leg(p, THIGH_L, 8);
        break;
    case 5:  // main weapon: the right sword pointed at the target
        Arm(p, true, {-90, 0, 0}, 0);
        Arm(p, false, {20, 0, 20}, -30);
        p.parts[BODY] = {0, -15, 0};
        p.parts[HEAD] = {0, 15, 0};
        Leg(p, THIGH_R, -10);
        Leg(p, THIGH_L, 10);
        break;
    case 7:  // landing crouch, down to the root the design gives
        p.grip = 1;
        Leg(p, THIGH_R, -60, 56.5f);
        Leg(p, THIGH_L, -60, 56.5f);
        p.parts[BODY] = {25, 0, 0};
        Arms(p, {-30, 0, 30}, -20);
        break;
    case 10:  // weapon change: both swords brought to the chest
        Arms(p, {-45, 0, -25}, -90, {0, 0, 0});
        p.parts[HEAD] = {12, 0, 0};
        break;
    case 11:  // first chain: the right sword raised behind the shoulder
        Arm(p, true, {-150, 0, 30}, -30, {60, 0, 0});
        p.parts[BODY] = {-5, 30, 0};
        Leg(p, THIGH_R, -15);
        Leg(p, THIGH_L, 15);
        break;
    case 12:  // the right sword's cut down and across
        Arm(p, true, {-50, 0, -20}, 0);
        p.parts[BODY] = {15, -30, 0};
        Leg(p, THIGH_R, -25);
        Leg(p, THIGH_L, 15);
        break;
    case 13:  // the left sword raised
        Arm(p, false, {-150, 0, 30}, -30, {60, 0, 0});
        p.parts[BODY] = {-5, -30, 0};
        Leg(p, THIGH_L, -15);
        Leg(p, THIGH_R, 15);
        break;
    case 14:  // the left sword's cut
        Arm(p, false, {-50, 0, -20}, 0);
        p.parts[BODY] = {15, 30, 0};
        Leg(p, THIGH_L, -25);
        Leg(p, THIGH_R, 15);
        break;
    case 15:  // both swords raised high
        Arms(p, {-160, 0, 20}, -20, {60, 0, 0});
        p.parts[BODY] = {-10, 0, 0};
        p.parts[HEAD] = {-10, 0, 0};
        break;
    case 16:  // both swords brought down crossing
        Arms(p, {-60, 0, -25}, 0);
        p.parts[BODY] = {20, 0, 0};
        Leg(p, THIGH_R, -25);
        Leg(p, THIGH_L, 20);
        break;
    case 21:  // air attack, wind-up: both swords high behind, knees tucked
        Arms(p, {-170, 0, 15}, -20, {60, 0, 0});
        Leg(p, THIGH_R, -60, 30);
        Leg(p, THIGH_L, -40, 40);
        p.parts[BODY] = {-10, 0, 0};
        break;
    case 22:  // air attack: both swords down through the target
        Arms(p, {-40, 0, -10}, 0);
        Leg(p, THIGH_R, -20, 20);
        Leg(p, THIGH_L, 10, 20);
        p.parts[BODY] = {30, 0, 0};
        break;
    case 23:  // second chain: the right knee drawn up for the kick
        Leg(p, THIGH_R, -80, 10);
        Arms(p, {-50, 0, -10}, -70);
        p.parts[BODY] = {-5, 20, 0};
        break;
    case 24:  // the roundhouse kick, the leg straight out
        p.parts[THIGH_R] = {-85, 0, 25};
        p.parts[CALF_R] = {0, 0, 0};
        p.parts[BOOT_R] = {40, 0, 0};
        Arms(p, {-20, 0, 40}, -30);
        p.parts[BODY] = {-15, -25, 0};
        break;
    case 25:  // the jump: both knees tucked under
        Leg(p, THIGH_R, -90, 10);
        Leg(p, THIGH_L, -70, 20);
        Arms(p, {-120, 0, 20}, -20);
        p.parts[BODY] = {10, 0, 0};
        break;
    case 26:  // the flying kick, the right leg driven down ahead
        Leg(p, THIGH_R, -70, -70);
        Leg(p, THIGH_L, -80, 20);
        Arms(p, {-10, 0, 45}, -20);
        p.parts[BODY] = {-20, 0, 0};
        break;
    case 27:  // the quick kick chambered
        Leg(p, THIGH_R, -70, 20);
        Arms(p, {-50, 0, -10}, -70);
        p.parts[BODY] = {-5, 0, 0};
        break;
    case 28:  // the quick kick out
        Leg(p, THIGH_R, -90, -90);
        Arms(p, {-30, 0, 20}, -60);
        p.parts[BODY] = {-12, 0, 0};
        break;
    case 29:  // crouched for the rising slash, both swords swept back low
        Leg(p, THIGH_R, -35, 33.5f);
        Leg(p, THIGH_L, -35, 33.5f);
        Arms(p, {40, 0, 30}, -10);
        p.parts[BODY] = {30, 0, 0};
        break;
    case 30:  // the rising slash: both swords spread out wide as the body turns over
        Arms(p, {-90, 0, 80}, 0);
        Leg(p, THIGH_R, -25, 15);
        Leg(p, THIGH_L, -25, 15);
        break;
    case 35:  // knock-back
    case 36:
        p.grip = 1;
        p.parts[BODY] = {-22, 0, 0};
        p.parts[HEAD] = {-15, 0, 0};
        Arms(p, {-20, 0, 35}, -20);
        Leg(p, THIGH_R, -10);
        Leg(p, THIGH_L, motion == 36 ? 12.0f : 8.0f);
        break;
    case 37:  // knocked down
        p.grip = 1;
        p.parts[LUMBAR] = {-55, 0, 0};
        Leg(p, THIGH_R, -50, -50);
        Leg(p, THIGH_L, -40, -40);
        Arms(p, {-10, 0, 50}, -10);
        break;
    case 38:  // lying on the back
        p.grip = 1;
        p.parts[LUMBAR] = {-85, 0, 0};
        Leg(p, THIGH_R, -10, -10);
        Leg(p, THIGH_L, -5, -5);
        Arms(p, {0, 0, 60}, 0);
        break;
    case 39:  // getting up: down on the heels, body forward
        p.grip = 1;
        Leg(p, THIGH_R, -75, 67.6f);
        Leg(p, THIGH_L, -75, 67.6f);
        p.parts[BODY] = {35, 0, 0};
        Arms(p, {-30, 0, 25}, -20);
        break;
    case 40:  // the vanish: crouched, both arms crossed before the face
        Arms(p, {-80, 0, -30}, -80, {0, 0, 0});
        Leg(p, THIGH_R, -25, 20);
        Leg(p, THIGH_L, -25, 20);
        p.parts[BODY] = {20, 0, 0};
        p.parts[EAR_R] = {-45, 0, 10};
        p.parts[EAR_L] = Mirror(p.parts[EAR_R]);
        break;
    default:
        break;
    }
    return p;
}

void WriteRow(KitQuat row[KIT_MAX_PARTS], const Pose& p, bool zeroTail) {
    for (int i = 0; i < KIT_MAX_PARTS; ++i) row[i] = {0, 0, 0, 1};
    if (zeroTail)
        for (int i = 20; i < KIT_MAX_PARTS; ++i) row[i] = {0, 0, 0, 0};  // as the design has them; never read
    KitRowFromRule(row, p);
    if (p.grip == 1) row[SWORD_R] = kKaedeMeleeGrip[0], row[SWORD_L] = kKaedeMeleeGrip[1];
    if (p.grip == 2) row[SWORD_R] = kKaedeRangedGrip[0], row[SWORD_L] = kKaedeRangedGrip[1];
}

}  // namespace

const KitQuat kKaedeMeleeGrip[2] = {{0.5217f, -0.4648f, 0.5505f, 0.4569f}, {-0.5217f, -0.4648f, 0.5505f, -0.4569f}};
const KitQuat kKaedeRangedGrip[2] = {{0.5927f, 0.3851f, 0.6089f, -0.3599f}, {-0.5927f, 0.3851f, 0.6089f, 0.3599f}};

// Groups in the order they are copied: 0; 1-2; 3; 4; 5 (into 5 and 6); 7; 8-9 (both swords); 10;
// 11-16; 21-22; 23-30; 35-36; 37-38; 39; 40.
const KitPoseGroup kKaedePoseGroups[KAEDE_POSE_GROUPS] = {
    {0, 1, -1},  {1, 2, -1},  {3, 1, -1},  {4, 1, -1},  {5, 1, 6},   {7, 1, -1},  {8, 2, -1}, {10, 1, -1},
    {11, 6, -1}, {21, 2, -1}, {23, 8, -1}, {35, 2, -1}, {37, 2, -1}, {39, 1, -1}, {40, 1, -1},
};

namespace {

// The throws' rows are those of the way of throwing with both swords.
void FillRow(short m, KitQuat row[KIT_MAX_PARTS]) {
    if (m == 8 || m == 9) {
        const KitQuat(*both)[KIT_MAX_PARTS] = KaedeThrowRows(KAEDE_THROW_BOTH);
        for (int i = 0; i < KIT_MAX_PARTS; ++i) row[i] = both[m - 8][i];
        return;
    }
    WriteRow(row, MotionRule(m), m == 4 || m == 7);
}

}  // namespace

const KitQuat (*KaedePoseRows())[KIT_MAX_PARTS] {
    static const KitPoseRows<KAEDE_POSE_ROWS> rows(kKaedePoseGroups, FillRow);
    return rows.rows;
}

const KitQuat (*KaedeThrowRows(short kind))[KIT_MAX_PARTS] {
    static KitQuat rows[3][2][KIT_MAX_PARTS];
    static bool built = false;
    if (!built) {
        for (short k = 0; k < 3; ++k)
            for (int release = 0; release < 2; ++release) {
                Pose p = MotionRule(-1);
                ThrowPose(p, k, release != 0);
                WriteRow(rows[k][release], p, false);
            }
        built = true;
    }
    if (kind < 0 || kind > 2) kind = KAEDE_THROW_BOTH;
    return rows[kind];
}

short KaedeThrowForDirection(short direction) {
    if (direction == 0) return KAEDE_THROW_BOTH;
    if (direction >= 2 && direction <= 5) return KAEDE_THROW_RIGHT;
    return KAEDE_THROW_LEFT;
}

const short kKaedeDurations[50] = {
    8,  6,  6,  8,  4,  6,  6,  4,  14, 8,   // 0-9
    4,  8,  7,  6,  7,  6,  7,  -1, -1, -1,  // 10-19
    -1, 10, 10, 16, 8,  8,  10, 4,  4,  12,  // 20-29
    4,  -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 30-39: 35-39 are the durations most kinds share
    8,  -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 40-49
};

const KitRootPosition kKaedeRootOverrides[KAEDE_ROOT_OVERRIDES] = {
    {1, {0, 1.27f, 0}},  {2, {0, 1.27f, 0}},  {7, {0, 0.96f, 0}},  {25, {0, 1.8f, 0}},
    {26, {0, 1.9f, 0}},  {29, {0, 1.35f, 0}}, {38, {0, 0.25f, 0}}, {39, {0, 0.71f, 0}},
};
