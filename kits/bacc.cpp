// bacc: a heavy brawler with a three-part tail and a bubble shield. Plasma from both hands, a pair
// of splitting missiles, two melee chains (the second ends in a blast at the right fist or a tail
// lash), and a body blow as its special.
#include <cmath>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/bacc_parts.h"
#include "kits/bacc_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "robot/robot.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

namespace {

const KitTuning kBaccTuning = {
    .height = 2.7f,
    .weightClass = 2,
    .maxArmour = 2800,
    .maxBoost = 700,
    .maxShield = 500,
    .shieldBubbleSize = 3.0f,
    .damageTakenFactor = 0.85f,
    .walkSpeed = 0.12f,
    .airSpeed = 0.14f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 20,
    .subStockMax = 8,
    .optionStockMax = 4,
    .maxRiseSpeed = 0.12f,
    .riseAcceleration = 0.01f,
    .gravity = 0.013f,
    .dashSpeedStep = 0.035f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_BACC_PLASMA,
    .subShotKind = SHOT_KIND_BACC_MISSILES,
    // The option slot carries the special blow's stock, damage and reaction.
    .optionShotKind = SHOT_KIND_BACC_OPTION,
    .mainSpeed = 1.0f,
    .mainRange = 70,
    .mainTurnRate = 1.1f,
    .subSpeed = 0.65f,
    .subRange = 80,
    .subTurnRate = 2.5f,
    .subAttackFrames = 30,
    .mainAimMode = 2,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 70,
    .mainReaction = 1,
    .mainSparkClass = 1,
    .subStun = 5,
    .subDamage = 45,
    .subReaction = 1,
    .subSparkClass = 3,
    .optionDamage = 380,
    .optionReaction = 2,
    .explosions = {{0, 0.4f, 0.3f, 30}, {1, 0.2f, 0.16f, 30}, {6, 0.5f, 0.3f, 30}},
    .meleeDamage = {120, 120, 120, 0, 0, -1, 120, 160, 180, 150, 90, 90, -1},
    .meleeReaction = {1, 2, 4, 0, 1, 1, -1},
    .knockdownFrames = 10,
    .hardKnockdownFrames = 10,
};

// The plasma's and the missiles' shapes from their meshes at their node scales.
void WriteMeshSizes(Robot& r) {
    float plasma = r.mainNodes[0].scale * r.mainMeshes[0].boxMax.x * (1.0f / 3.0f);
    r.mainRadius = plasma;
    r.mainLength = plasma;
    r.subRadius = r.subNodes[1].scale * r.subMeshes[1].boxMax.x;
    r.subLength = r.subNodes[1].scale * r.subMeshes[1].boxMax.z;
}

const KitEffectColours kBaccEffects = {
    .mainMuzzle = {0, 64, 128, 255, 200, 255},
    .subMuzzle = KitColourRange{128, 255, 128, 255, 128, 255},
    .mainFlash = {0, 255, 255},
    .subFlash = {255, 255, 255},
    .burst = {128, 255, 64, 128, 240, 255},
    .secondBurst = KitSecondBurst{0.1f, 0.5f},
};

const KitRootPosition kBaccRootPositions[] = {
    {7, {0, 1.2106f, 0}},  // the standing height
    {39, {0, 0.9106f, 0}},
};

void WeaponSpheres(Robot& r) {
    D3DXVECTOR3 end;
    float hand = std::fabs(r.partMeshes[7].boxMin.y) * 1.3f * 0.5f;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, -1, 0, hand, 1, &r.partNodes[7]);
    r.BuildWeaponSpheres(&end, 1, 0, 0, 0, 0, -1, 0, hand, 1, &r.partNodes[9]);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, 0, -1, hand, 1, &r.partNodes[2]);
    float body = r.partMeshes[4].boxMax.y * 3.2f * 0.5f;
    r.BuildWeaponSpheres(&end, 3, 0, -100, 0, 0, 1, 0, body, 1, &r.partNodes[0]);
}

// The point at the right fist where the second chain's blast goes off.
D3DXVECTOR3 FistTip(Robot& r) {
    short blade = r.partRole[PART_ROLE_BLADE];
    D3DXVECTOR3 p, y;
    r.partNodes[blade].GetWorldPosition(&p);
    r.partNodes[r.partRole[PART_ROLE_RIGHT_HAND]].GetWorldAxisY(&y);
    y = -y;
    D3DXVec3Normalize(&y, &y);
    float reach = std::fabs(r.partMeshes[blade].boxMin.y) * r.partNodes[r.partRole[PART_ROLE_ROOT]].scale;
    return p + y * reach;
}

void FistBlast(Robot& r) { KitTipBlast(r, FistTip(r), r.meleeDamage[9]); }

// The second chain's wind-ups and the strike each leads to.
struct SecondWindUp {
    short motion, next;
    short firstSphere, lastSphere;  // -1: no sphere
    short counter;                  // the counter's new value, -1 left alone
    bool freesFeet;                 // the tail lash lets the robot move again
};

const SecondWindUp kSecondWindUps[] = {
    {23, 24, 0, 1, 0, false},  {25, 26, 2, 2, 14, false}, {27, 28, -1, -1, 0, false},
    {29, 30, 2, 2, -1, true},  {31, 29, 2, 2, -1, false},
};

void StartSecondStrike(Robot& r, KitFrame&, short c, short motion) {
    for (const SecondWindUp& w : kSecondWindUps) {
        if (w.motion != motion) continue;
        KitStart(r, c, w.next);
        if (w.firstSphere >= 0) KitSpheres(r, 1, w.firstSphere, w.lastSphere);
        if (w.counter >= 0) r.specialCounter = w.counter;
        if (w.freesFeet) r.attackLock = 0;
        KitSwordSwing(r, c, 1);
    }
}

// Ends of the second chain's strikes 24, 26, 28 and 30.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    KitSpheres(r, 0, 0, 2);
    short& counter = r.specialCounter;
    KitQuickBoostOut(r, c, 24);
    if (counter == 0) KitFootstepOnGround(r, c);
    if (motion == 28 && c == MOTION_CHANNEL_LEGS && counter == 0) {
        FistBlast(r);
        counter += 1;
        return;
    }
    if (motion == 30 && counter < 8) {
        KitStart(r, c, 31);
        KitSpheres(r, 1, 2, 2);
        if (c == MOTION_CHANNEL_LEGS) counter += 1;
        return;
    }
    if (!KitWaitCounter(r, c, 16)) return;
    KitEndMelee(r, f, c);
    KitSpheres(r, 0, 0, 2);
}

const KitRules kBaccRules = {
    .melee2First = 27,
    .mainSound = 1,
    .subSetsFiring = true,
    .windUps = {{1, 1}, {0, 0}, {1, 1}},  // the left fist, the right, the left
    .airWindUp = {0, 1},
    .secondEntries = {23, 25, 29},
    .airLastSphere = 2,
    .second = {StartSecondStrike, EndSecondStrike, 31},
};

void BaccMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 40:
        KitSpheres(r, 1, 3, 3);
        KitNewMeleeShotId(r);
        KitStart(r, c, 41);
        break;
    case 41:
        // The blow ends here for every robot, remote ones included.
        KitSpheres(r, 0, 0, 3);
        r.channelAction[c] = ROBOT_ACTION_IDLE;
        KitStart(r, c, 0);
        break;
    default:
        KitEndStandard(r, f, c, motion, kBaccRules);  // 17-20 and 32-34: bacc never starts them
        break;
    }
}

const KitMeleeOnly kBaccMeleeOnly = {false, -1, 0, 0};

}  // namespace

extern const KitKind kBaccKit = {
    .parts = &kBaccParts,
    .motions = {.poseGroups = kBaccPoseGroups, .poseRows = BaccPoseRows, .durations = kBaccDurations,
                .sharedDurations = true, .rootPositions = kBaccRootPositions},
    .weaponSpheres = WeaponSpheres,
    .tuning = &kBaccTuning,
    .effects = &kBaccEffects,
    .meleeOnly = &kBaccMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdateBacc(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    KitRunChannels(*this, actions, f, kBaccRules, BaccMotionEnd);
    // The side camera may follow the first chain, not the second.
    short m = channelMotion[MOTION_CHANNEL_TORSO];
    if (channelFrame[MOTION_CHANNEL_TORSO] == 0 && m == 11) sideCameraFlag = 1;
    if (channelFrame[MOTION_CHANNEL_TORSO] == 0 && m == 27) sideCameraFlag = 0;
}
