// giga: a heavy axe fighter. A bazooka on the right forearm, four long beams from a launcher rack
// that rises out of its back and aims at the target, a pair of saws thrown from the boots as its
// special, and a second chain that ends in a quick boost, a ground slam at the axe head or a blow
// charged while the sub button is held.
#include <cmath>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/giga_parts.h"
#include "kits/giga_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

namespace {

const float kDegree = 0.017453293f;

const KitTuning kGigaTuning = {
    .height = 2.4f,
    .weightClass = 2,
    .maxArmour = 2600,
    .maxBoost = 700,
    .maxShield = 2500,
    .damageTakenFactor = 0.85f,
    .walkSpeed = 0.11f,
    .airSpeed = 0.13f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 10,
    .subStockMax = 8,
    .optionStockMax = 8,
    .emblemOnShield = 1,
    .maxRiseSpeed = 0.11f,
    .riseAcceleration = 0.01f,
    .gravity = 0.015f,
    .dashSpeedStep = 0.03f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_GIGA_BAZOOKA,
    .subShotKind = SHOT_KIND_GROWING_BEAM,
    .optionShotKind = SHOT_KIND_GIGA_SAW,
    .subRadius = 0.8f,
    .subLength = 100,
    .mainSpeed = 0.9f,
    .mainRange = 70,
    .mainTurnRate = 1.5f,
    .subSpeed = 1.4f,
    .subRange = 200,
    .optionSpeed = 0.2f,
    .optionRange = 80,
    .optionTurnRate = 2.5f,
    .subAttackFrames = 75,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 160,
    .mainReaction = 1,
    .mainSparkClass = 1,
    .subDamage = 340,
    .subReaction = 3,
    .subSparkClass = 3,
    .optionStun = 5,
    .optionDamage = 60,
    .optionReaction = 1,
    .optionSparkClass = 10,
    .optionLiveCap = 4,
    .optionShotsHit = 1,
    // The bazooka's, the saws' and the slam's blasts.
    .explosions = {{0, 0.5f, 0.4f, 30}, {2, 0.5f, 0.3f, 30}, {6, 0.5f, 0.4f, 60}},
    .meleeSubContinues = 1,
    .meleeDamage = {120, 150, 150, 0, 0, -1, 130, 160, 170, 50, 800, 0, -1},
    .meleeReaction = {1, 4, 2, 0, 5, 0, -1},
    .knockdownFrames = 10,
    .hardKnockdownFrames = 10,
};

// The bazooka shell's and the saws' shapes from their meshes at their node scales.
void WriteMeshSizes(Robot& r) {
    r.mainRadius = r.mainNodes[0].scale * r.mainMeshes[0].boxMax.x + 0.1f;
    r.mainLength = r.mainNodes[0].scale * r.mainMeshes[0].boxMax.z;
    const float saw = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z;
    r.optionRadius = saw;
    r.optionLength = saw;
}

const KitEffectColours kGigaEffects = {
    .mainMuzzle = {192, 128, 192, 64, 192, 255},
    .subMuzzle = KitColourRange{64, 255, 0, 255, 240, 255},
    .mainFlash = {255, 255, 255},
    .subFlash = {0, 255, 255},
    .burst = {64, 128, 0, 64, 240, 255},
    .secondBurst = KitSecondBurst{0.1f, 0.5f},
};

// The sub weapon's motions raise the rack out of the back and lower the hips.
void MoreMotions(Robot& r) {
    for (short m : {8, 9}) {
        r.motionPositions[m][GIGA_LUMBAR] = D3DXVECTOR3(kGigaRackRoot.x, kGigaRackRoot.y, kGigaRackRoot.z);
        r.motionPositions[m][GIGA_BACK_BASE] =
            D3DXVECTOR3(kGigaRackBackBase.x, kGigaRackBackBase.y, kGigaRackBackBase.z);
    }
}

void WeaponSpheres(Robot& r) {
    // Two along the axe covering 1.3 times its length, and one far out that the update never
    // switches on.
    const float step = r.partMeshes[GIGA_AXE].boxMax.z * 1.3f / 4;
    D3DXVECTOR3 end;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, step, 2, &r.partNodes[GIGA_AXE]);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, 0, 1, 40, 1, &r.partNodes[GIGA_AXE]);
}

void AxeSpheres(Robot& r, uint8_t on) { KitSpheres(r, on, 0, 1); }

// The head of the axe, where the slam goes off and the charged blow flashes; dir is the axe's.
D3DXVECTOR3 AxeTip(Robot& r, D3DXVECTOR3* dir) {
    const short axe = r.partRole[PART_ROLE_BLADE];
    D3DXVECTOR3 p, z;
    r.partNodes[axe].GetWorldPosition(&p);
    r.partNodes[axe].GetWorldAxisZ(&z);
    D3DXVec3Normalize(&z, &z);
    if (dir) *dir = z;
    return p + z * (r.partNodes[r.partRole[PART_ROLE_ROOT]].scale * r.partMeshes[axe].boxMax.z);
}

// End of 8 on the torso: the rack's blend target turned toward the lock target and splayed, worked
// out on the torso's parts posed as motion 9 has them.
void AimLaunchers(Robot& r) {
    D3DXQUATERNION saved[GIGA_SIDE_FIRE_L + 1];
    for (int i = 0; i <= GIGA_SIDE_FIRE_L; ++i) {
        r.partNodes[i].GetQuaternion(&saved[i]);
        r.partNodes[i].SetQuaternion(r.motionRotations[9][i]);
    }
    if (r.lockTarget != -1) {
        D3DXVECTOR3 at;
        r.GetAimPoint(&at, r.lockTarget, r.lockOnSubTargets != 0, r.subTargetKind, r.subTargetSlot, 0);
        r.AimNodeAt(&r.partNodes[GIGA_TURN_BASE], at.x, at.y, at.z);
    }
    Object3D* n = r.partNodes;
    if (r.inputDirection != 0 && !r.lockOnSubTargets) {
        // On the move the upper pair tilts up and the side pair opens wide.
        n[GIGA_TOP_FIRE_R].RotateY(1 * kDegree);
        n[GIGA_TOP_FIRE_R].RotateX(-20 * kDegree);
        n[GIGA_TOP_FIRE_L].RotateY(-1 * kDegree);
        n[GIGA_TOP_FIRE_L].RotateX(-20 * kDegree);
        n[GIGA_SIDE_FIRE_R].RotateY(30 * kDegree);
        n[GIGA_SIDE_FIRE_L].RotateY(-30 * kDegree);
    } else {
        n[GIGA_TOP_FIRE_R].RotateY(1 * kDegree);
        n[GIGA_TOP_FIRE_L].RotateY(-1 * kDegree);
        n[GIGA_SIDE_FIRE_R].RotateY(4 * kDegree);
        n[GIGA_SIDE_FIRE_L].RotateY(-4 * kDegree);
    }
    for (int i = GIGA_TURN_BASE; i <= GIGA_SIDE_FIRE_L; ++i) n[i].GetQuaternion(&r.blendTargetRotations[i]);
    for (int i = 0; i <= GIGA_SIDE_FIRE_L; ++i) n[i].SetQuaternion(saved[i]);
}

// One frame's sweep of the launchers while the robot moves during the beams: the upper pair tilts
// down by 30 degrees and the side pair closes by 33 over the whole hold.
void SweepLaunchers(Robot& r) {
    const float frames = r.subAttackFrames > 0 ? (float)r.subAttackFrames : 1.0f;
    Object3D* n = r.partNodes;
    n[GIGA_TOP_FIRE_R].RotateX(30 / frames * kDegree);
    n[GIGA_TOP_FIRE_L].RotateX(30 / frames * kDegree);
    n[GIGA_SIDE_FIRE_R].RotateY(-33 / frames * kDegree);
    n[GIGA_SIDE_FIRE_L].RotateY(33 / frames * kDegree);
    for (int i = GIGA_TOP_FIRE_R; i <= GIGA_SIDE_FIRE_L; ++i) n[i].GetQuaternion(&r.blendTargetRotations[i]);
}

// 9: the beams leave on the first end and hold 75 frames; on the move the launchers sweep and the
// other channels wait that frame.
void BeamHold(Robot& r, KitFrame& f, short c) {
    const bool waits = KitWaitsForPeer(r, f);
    KitEndSubHold(r, f, c, true);
    if (waits || c != MOTION_CHANNEL_TORSO || r.subAttackCounter >= r.subAttackFrames) return;
    if (r.inputDirection == 0 || r.lockOnSubTargets) return;
    SweepLaunchers(r);
    f.endChannels = true;
}

// 23, 25, 27: the second combo's wind-ups lead to their strikes (the slam's spheres stay off).
void StartSecondStrike(Robot& r, KitFrame&, short c, short motion) {
    KitStart(r, c, motion + 1);
    if (motion != 27) AxeSpheres(r, 1);
    if (motion == 23) r.specialCounter = 12;
    KitSwordSwing(r, c, 1);
}

// The slam at the axe head: a blast carrying the strike's shot id, flakes and sparks.
void Slam(Robot& r) {
    r.effectBursts[3].finished = 1;
    const D3DXVECTOR3 tip = AxeTip(r, nullptr);
    int16_t entry = g_Explosions.Spawn(EXPLOSION_SOURCE_ROBOT, r.slot, 0, tip.x, tip.y, tip.z, (float)r.meleeDamage[9],
                                       r.explosionScale[6], r.explosionGrowth[6], (uint16_t)r.explosionDuration[6]);
    if (entry >= 0 && entry < 16) r.explosionShotIds[entry] = r.meleeShotId;
    g_FlakeDebris.Spawn((int16_t)(g_GameState.sparkCount * 8), tip.x, tip.y, tip.z);
    g_SparkEmitter.Spawn(tip.x, tip.y, tip.z, 2);
}

// 24, 26, 28, 30: the second combo's strikes end, boost away, slam or wait.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    if (counter == 0) KitFootstepOnGround(r, c);
    KitQuickBoostOut(r, c, 26);  // the combo ends at once, in the air
    if (motion == 28 && c == MOTION_CHANNEL_LEGS && counter == 0) {
        Slam(r);
        counter = 1;
        return;
    }
    const short limit = motion == 28 ? 35 : 16;
    if (!KitWaitCounter(r, c, limit)) {
        AxeSpheres(r, 0);
        return;
    }
    r.meleeActive = 0;
    r.attackLock = 0;
    AxeSpheres(r, 0);
    KitBackToStanding(r, f, c);
}

// 29: the charge counts while the sub button is held (a remote robot's until its peer's weapon
// state), then the blow is released with the damage and reaction the charge earned.
void ChargeOrRelease(Robot& r, KitFrame& f, short c) {
    r.SnapshotChannelPose(c);
    short& counter = r.specialCounter;
    const bool charging = f.remote ? g_NetInterp[r.slot].pendingWeaponSlot == -1 : f.buttonHeld;
    if (charging) {
        if (c == MOTION_CHANNEL_TORSO && counter < 50) counter += 1;
        KitHold(r, c);
        return;
    }
    if (c == MOTION_CHANNEL_TORSO) {
        r.effectBursts[4].finished = 1;
        r.meleeReaction[4] = counter < 10 ? 1 : counter < 25 ? 3 : 5;
        // In double, where 0.02 lies just above itself, so 24 frames earn 968 and not 967.
        r.meleeDamage[10] = (short)(200.0 + counter * 0.02 * 1600.0);
        // The melee source, with the charge the peers need for the same blow.
        if (f.drives) SendWeaponState(r.slot, EXPLOSION_SOURCE_ROBOT, 2);
    }
    r.StartChannelMotion(c, 30, 0);
    counter = 0;
    if (c == MOTION_CHANNEL_TORSO) {
        AxeSpheres(r, 1);
        D3DXVECTOR3 dir;
        const D3DXVECTOR3 tip = AxeTip(r, &dir);
        r.muzzleSprays[0].Start(g_GameState.sparkCount * 6, tip.x, tip.y, tip.z, &r.subMuzzleParams);
        r.SpawnRingFlash(0, tip.x, tip.y, tip.z, 0.5f, 30, 0.3f, r.subFlashColour, dir.x, dir.y, dir.z);
    }
    KitSwordSwing(r, c, 1);
}

// 40: the saws leave once, then every channel holds ten frames.
void SawThrow(Robot& r, KitFrame& f, short c) {
    short& counter = r.optionAttackCounter;
    if (counter == 0) {
        if (KitWaitsForPeer(r, f)) {
            KitHold(r, c);
            return;
        }
        if (c == MOTION_CHANNEL_TORSO) {
            *f.optionFire = 1;
            KitPlaySound(r, g_MainWeaponSounds[r.slot][1]);
            if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_OPTION, 0);
            counter = 1;
            KitHold(r, c);
            return;
        }
    }
    if (c == MOTION_CHANNEL_TORSO) counter += 1;
    KitStandAfter(r, f, c, counter, 10);
}

const KitRules kGigaRules = {
    .melee2First = 29,
    .mainSound = 1,
    .windUps = {{0, 1}, {0, 1}, {0, 1}},
    .airWindUp = {0, 1},
    .airLastSphere = 1,
    .second = {StartSecondStrike, EndSecondStrike, 30},
};

void GigaMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 8:
        KitEndSubRaise(r, c);
        if (c == MOTION_CHANNEL_TORSO) AimLaunchers(r);
        break;
    case 9: BeamHold(r, f, c); break;
    case 12:
    case 14:
    case 16: {
        const bool branches = motion == 16 && r.meleeComboButton == 2;
        KitEndStrike(r, f, c, motion, motion == 12 ? 23 : motion == 14 ? 25 : 27, 1);
        if (branches && c == MOTION_CHANNEL_TORSO)
            r.effectBursts[3].Start(g_GameState.sparkCount * 3, &r.burstParams[1], 1);
        break;
    }
    case 29: ChargeOrRelease(r, f, c); break;
    case 40: SawThrow(r, f, c); break;
    default: KitEndStandard(r, f, c, motion, kGigaRules); break;  // 17-20, 31-34 and 41-49: giga never starts them
    }
}

// What a channel does besides starting the action's first motion.
void GigaActionStart(Robot& r, KitFrame&, short c, short action) {
    if (action == ROBOT_ACTION_SUB_WEAPON && c == MOTION_CHANNEL_TORSO) {
        for (int b = 0; b < 4; ++b) r.effectBursts[b].Start(g_GameState.sparkCount * 3, &r.burstParams[0], 1);
        KitPlaySound(r, g_ChargeSounds[r.slot]);
    }
    if (action == ROBOT_ACTION_MELEE_2) {
        r.specialCounter = 0;
        if (c != MOTION_CHANNEL_TORSO) return;
        // The charge begins.
        r.effectBursts[4].Start(g_GameState.sparkCount * 10, &r.burstParams[0], 1);
        KitPlaySound(r, g_ChargeSounds[r.slot]);
    }
}

const KitMeleeOnly kGigaMeleeOnly = {false, -1, 2, 30};

}  // namespace

extern const KitKind kGigaKit = {
    .parts = &kGigaParts,
    .motions = {.clearsRotations = true, .poseGroups = kGigaPoseGroups, .poseRows = GigaPoseRows,
                .durations = kGigaDurations, .sharedDurations = true, .rootPositions = kGigaRootPositions},
    .moreMotions = MoreMotions,
    .weaponSpheres = WeaponSpheres,
    .tuning = &kGigaTuning,
    .effects = &kGigaEffects,
    .writesSpread = false,  // giga leaves the fourth burst's spread
    .meleeOnly = &kGigaMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdateGiga(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire, bool subHeld) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    f.buttonHeld = subHeld;
    SyncWalkChannels();
    // Losing the target cancels the beams: every channel is asked to stand.
    if (lockChanged && lockTarget == -1 && actions[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_SUB_WEAPON &&
        channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_SUB_WEAPON) {
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) actions[c] = ROBOT_ACTION_IDLE;
        ClearActionFlags(true);
    }
    KitRunChannels(*this, actions, f, kGigaRules, GigaMotionEnd, GigaActionStart);
}
