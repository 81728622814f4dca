// philo: a mid-weight sword-and-gun robot with a shield. A laser from the gun, a growing beam from
// the gun and from every option pod, two pods as its special, a first combo of sword cuts and a
// second one of a dash thrust, a quick-boost sweep, a jump strike and thrown blades.
#include <algorithm>
#include <cmath>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "kits/philo_parts.h"
#include "kits/philo_tables.h"
#include "robot/battle_stats.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"

namespace {

// The meshes the table cannot name: the sub weapon's second node shares the laser's flare, the
// pods' second node carries the shared booster flame, and the special waits at the sword tip.
void AttachSharedWeaponNodes(Robot& r) {
    r.subNodes[1].Attach(&r.mainMeshes[1], 0, 0, 0, 1.0f);
    r.optionNodes[1].Attach(&g_JetMeshes[0], 0, 0, 0, 0.01f);
    r.specialNode.parent = &r.partNodes[PHILO_SWORD];
    r.specialNode.Attach(&r.specialMesh, 0, 0, r.partMeshes[PHILO_SWORD].boxMax.z, 2.0f);
}

// The posed motions' rows, and the strikes that reuse rows of the first chain.
void CopyPoses(Robot& r) {
    const KitQuat (*rows)[KIT_MAX_PARTS] = PhiloPoseRows();
    for (int i = 0; i < PHILO_POSED_MOTIONS; ++i) KitCopyPose(r, kPhiloPosedMotions[i], rows[i]);
    for (const PhiloPoseCopy& c : kPhiloPoseCopies)
        for (int k = 0; k < c.count; ++k)
            for (int i = 0; i < PHILO_POSED_MOTIONS; ++i)
                if (kPhiloPosedMotions[i] == c.from + k) KitCopyPose(r, c.to + k, rows[i]);
}

void WeaponSpheres(Robot& r) {
    D3DXVECTOR3 end;
    Object3D* sword = &r.partNodes[PHILO_SWORD];
    float length = r.partMeshes[PHILO_SWORD].boxMax.z;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, 1.3f * length / 4, 2, sword);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, 0, 1, 40, 1, sword);
}

const KitTuning kPhiloTuning = {
    .height = 2.2f,
    .weightClass = 2,
    .maxArmour = 2000,
    .maxBoost = 600,
    .maxShield = 1400,
    .damageTakenFactor = 0.95f,
    .walkSpeed = 0.16f,
    .airSpeed = 0.18f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 10,
    .subStockMax = 4,
    .optionStockMax = 4,
    .emblemOnShield = 1,
    .maxRiseSpeed = 0.2f,
    .riseAcceleration = 0.012f,
    .gravity = 0.012f,
    .dashSpeedStep = 0.06f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_LASER,
    .subShotKind = SHOT_KIND_GROWING_BEAM,
    .optionShotKind = SHOT_KIND_PHILO_OPTION,
    .mainRadius = 0.2f,
    .mainLength = 17,
    .subRadius = 0.7f,
    .subLength = 60,
    .mainSpeed = 1.2f,
    .mainRange = 70,
    .mainTurnRate = 0.8f,
    .subSpeed = 1.4f,
    .subRange = 150,
    .optionRange = 100,
    .optionTurnRate = 0.15f,
    .subAttackFrames = 65,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 140,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 60,
    .subReaction = 3,
    .subSparkClass = 3,
    .optionDamage = 30,
    .optionReaction = 1,
    .optionSparkClass = 3,
    .optionLiveCap = 2,
    .optionShotsHit = 1,
    // Entry 5 is left alone; the blade-throwing strikes 30-34 do no melee damage.
    .meleeDamage = {110, 120, 140, 160, 0, -1, 100, 120, 150, 140, 0, 0, 0},
    .meleeReaction = {1, 3, 2, 4, 0, 0, 0},
    .hasThrownBlades = 1,
    .bladeSpeed = 0.45f,
    .bladeRange = 20,
    .bladeTurnRate = 0.6f,
    .bladeDamage = 180,
    .knockdownFrames = 18,
    .hardKnockdownFrames = 18,
};

// The pods' shape from their mesh at its node scale.
void WriteMeshSizes(Robot& r) {
    float pod = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z;
    r.optionRadius = pod;
    r.optionLength = pod;
}

// philo has no sub spray nor second burst; both flashes take the main colour.
const KitEffectColours kPhiloEffects = {
    .mainMuzzle = {0, 128, 128, 255, 240, 255},
    .mainFlash = {0, 255, 255},
    .subFlash = {0, 255, 255},
    .burst = {0, 128, 128, 255, 250, 255},
};

// --- The update ---

const short kMotionSub = 9;

int LiveCount(const ShotTable& t) {
    int n = 0;
    for (uint8_t live : t.live) n += live != 0;
    return n;
}

// The beam's charge as the sub action starts on the torso: a converging burst for the gun and one
// per live pod, and the pods turned to the lock-on target.
void StartCharge(Robot& r) {
    int n = std::min(1 + LiveCount(r.optionShots), 5);
    for (int i = 0; i < n; ++i) r.effectBursts[i].Start(g_GameState.sparkCount * 6, &r.burstParams[0], 1);
    if (r.slot >= 0 && r.slot < ROBOT_COUNT) KitPlaySound(r, g_ChargeSounds[r.slot]);
    if (r.lockTarget == -1) return;
    short pick = 0;
    for (int s = 0; s < SHOTS_PER_SLOT; ++s) {
        if (!r.optionShots.live[s]) continue;
        ShotTarget& t = r.optionShots.target[s];
        t.robot = r.lockTarget;
        t.targetClass = 0;
        t.shot = 0;
        if (r.lockOnSubTargets) r.PickLockSubTarget(&t.targetClass, &t.shot, ++pick);
    }
}

// The right arm of the beam attack pitched toward the lock-on target, so that motion 9 holds the
// gun on it.
void AimSubArm(Robot& r) {
    D3DXQUATERNION saved[4];
    for (int i = 0; i < 4; ++i) {
        r.partNodes[i].GetQuaternion(&saved[i]);
        r.partNodes[i].SetQuaternion(r.motionRotations[kMotionSub][i]);
    }
    Object3D& arm = r.partNodes[PHILO_ARM_R];
    if (r.lockTarget != -1) {
        D3DXMATRIX kept = r.headingNode.local;
        D3DXVECTOR3 shoulder, aim;
        arm.GetWorldPosition(&shoulder);
        r.headingNode.SetLocalPosition(shoulder.x, shoulder.y, shoulder.z);
        r.GetAimPoint(&aim, r.lockTarget, r.lockOnSubTargets != 0, r.subTargetKind, r.subTargetSlot, 0);
        r.AimNodeAt(&r.headingNode, aim.x, aim.y, aim.z);
        D3DXVECTOR3 hz, hy, bz, by, v;
        r.headingNode.GetWorldAxisZ(&hz);
        r.headingNode.GetWorldAxisY(&hy);
        r.bodyNode.GetWorldAxisZ(&bz);
        r.bodyNode.GetWorldAxisY(&by);
        DirectionInFrame(&v, hz, bz, hy, by);
        r.headingNode.SetMatrix(&kept);
        r.headingNode.SetScale(1.0f);
        float e = std::clamp(ElevationDegrees(v.x, v.y, v.z), -60.0f, 60.0f);
        if (e != 0) arm.RotateX(e * 0.017453293f);
    }
    arm.GetQuaternion(&r.blendTargetRotations[PHILO_ARM_R]);
    for (int i = 0; i < 4; ++i) r.partNodes[i].SetQuaternion(saved[i]);
}

void SwordSound(Robot& r, short c, int which) {
    if (c == MOTION_CHANNEL_RIGHT_ARM) KitPlaySound(r, g_SwordSounds[r.slot][which]);
}

// The wind-ups of the first combo (11, 13, 15, 17) and of the air attack (21).
void EndWindUp(Robot& r, KitFrame&, short c, short motion) {
    KitStart(r, c, motion + 1);
    KitSpheres(r, 1, 0, 1);
    if (motion != 21) r.specialCounter = 0;
    if (c == MOTION_CHANNEL_TORSO) {
        r.meleeComboButton = -1;
        if (motion != 21) KitNewMeleeShotId(r);
    }
    SwordSound(r, c, 0);
    if (motion == 21 && c == MOTION_CHANNEL_RIGHT_ARM) KitNewMeleeShotId(r);
}

// The first combo's strikes 12-18 and the air attack's 22: go on, branch into the second combo,
// or wait ten frames and end.
void EndFirstStrike(Robot& r, KitFrame& f, short c, short motion) {
    KitSpheres(r, 0, 0, 2);
    if (f.remote && r.meleeComboButton == -1) return;  // the peer's combo button decides
    const bool air = motion == 22;
    if (!air && r.specialCounter == 0) KitFootstepOnGround(r, c);
    if (r.meleeComboButton == 1 && motion != 18) {
        KitStart(r, c, air ? 11 : motion + 1);
        r.specialCounter = 0;
        return;
    }
    if (r.meleeComboButton == 2 && !air) {
        static const short kSecond[4] = {23, 25, 27, 31};  // after 12, 14, 16, 18
        r.channelAction[c] = ROBOT_ACTION_MELEE_2;
        KitStart(r, c, kSecond[(motion - 12) / 2]);
        r.specialCounter = 0;
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_MELEE_2;
        return;
    }
    if (!KitWaitTen(r, c)) return;
    r.meleeActive = 0;
    if (!air) r.attackLock = 0;
    KitBackToStanding(r, f, c);
}

// The end of the dash strike's wind-up on the torso: the thrust goes toward an airborne robot's
// lock-on target, never sideways nor back, else straight ahead.
void StartDashStrike(Robot& r) {
    KitAimDash(r);
    r.StartDash();
    r.dashState = 1;
    r.dashFrame = -3;  // three frames longer than the dash duration
    r.specialCounter = 0;
}

// Wind-ups of the second combo: 23, 25, 27 strike, 29, 31 and 33 throw a blade.
void EndSecondWindUp(Robot& r, KitFrame&, short c, short motion) {
    KitStart(r, c, motion + 1);
    const bool torso = c == MOTION_CHANNEL_TORSO;
    switch (motion) {
    case 23:
        if (torso) {
            KitSpheres(r, 1, 2, 2);
            StartDashStrike(r);
        }
        break;
    case 25:
        KitSpheres(r, 1, 0, 1);
        r.specialCounter = 0;
        break;
    case 27:
        KitSpheres(r, 1, 0, 1);
        r.specialCounter = 14;
        break;
    case 29:
        if (torso) {
            r.LaunchBlade(1, 0, 0);
            r.specialCounter = 0;
        }
        break;
    case 31:
        if (torso) r.LaunchBlade(1, 1, -30);
        break;
    case 33:
        if (torso) r.LaunchBlade(1, 1, 30);
        break;
    default:
        break;
    }
    KitSwordSwing(r, c, 1);
}

// Ends of the second combo's strikes 24, 26, 28, 30, 32 and 34. The jump strike's landing (28)
// raises no dust and no touch sound: the wind-up's counter of 14 lets it end two frames on.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    const short torsoMotion = r.channelMotion[MOTION_CHANNEL_TORSO];
    if (c == MOTION_CHANNEL_TORSO && torsoMotion != 24) KitSpheres(r, 0, 0, 2);
    KitQuickBoostOut(r, c, 26);
    if (counter == 0 && torsoMotion != 28) KitFootstepOnGround(r, c);
    if (motion == 24 && !KitWaitCounter(r, c, 28)) return;
    if (motion == 32) {
        KitStart(r, c, 33);
        return;
    }
    if (motion == 34 && counter == 0) {
        KitStart(r, c, 31);  // the two rolled throws once more
        if (c == MOTION_CHANNEL_LEGS) counter += 1;
        return;
    }
    if (motion != 34 && !KitWaitCounter(r, c, 16)) return;
    KitEndMelee(r, f, c);
}

void EndMainRecover(Robot& r, const KitFrame& f, short c) {
    KitBackToStanding(r, f, c);
    r.rangedActive = 0;
    r.inHitReaction = 0;
    r.attackLock = 0;
    r.torsoTwist = 0;
    r.armTwist = 0;
}

const KitRules kPhiloRules = {
    .melee2First = 29,
    .mainSound = 0,
    .subSetsFiring = true,
    .first = {EndWindUp, EndFirstStrike, 18},
    .second = {EndSecondWindUp, EndSecondStrike, 34},
};

void PhiloMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 6:
        EndMainRecover(r, f, c);
        break;
    case 8:
        KitEndSubRaise(r, c);
        if (c == MOTION_CHANNEL_RIGHT_ARM) AimSubArm(r);
        break;
    case 22:
        EndFirstStrike(r, f, c, motion);
        break;
    case 37:
        if (c == MOTION_CHANNEL_TORSO && r.slot >= 0 && r.slot < ROBOT_COUNT) g_NetInterp[r.slot].remoteFlag = 1;
        KitEndReaction(r, f, c, motion);
        break;
    case 40:
        // The pods fly once the pose is reached, then it holds ten frames.
        KitEndOptionRelease(r, f, c, g_MainWeaponSounds[r.slot][1]);
        break;
    default:
        KitEndStandard(r, f, c, motion, kPhiloRules);  // 19, 20 and 41-49: philo never starts them
        break;
    }
}

const KitMeleeOnly kPhiloMeleeOnly = {true, 12, 0, 0};

}  // namespace

extern const KitKind kPhiloKit = {
    .parts = &kPhiloParts,
    .loadExtras = AttachSharedWeaponNodes,
    .motions = {.durations = kPhiloDurations, .rootPositions = kPhiloRootOverrides},
    .moreMotions = CopyPoses,
    .weaponSpheres = WeaponSpheres,
    .tuning = &kPhiloTuning,
    .effects = &kPhiloEffects,
    .meleeOnly = &kPhiloMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdatePhilo(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    const bool charge = actions[MOTION_CHANNEL_TORSO] != channelAction[MOTION_CHANNEL_TORSO] &&
                        actions[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_SUB_WEAPON;
    KitRunChannels(*this, actions, f, kPhiloRules, PhiloMotionEnd);
    if (charge) StartCharge(*this);
}
