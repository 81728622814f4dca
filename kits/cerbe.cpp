// cerbe: a naginata fighter with a launcher on each shoulder. Fireballs from the left hand while
// the main button is held, fire walls, chained options from the launchers, a guard that spins the
// naginata and cuts, and a second chain that raises a ring of fire walls and throws a fan of blades.
#include <cmath>

#include "engine/view.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/cerbe_parts.h"
#include "kits/cerbe_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"

namespace {

const KitTuning kCerbeTuning = {
    .height = 2.2f,
    .weightClass = 2,
    .maxArmour = 2100,
    .maxBoost = 600,
    .maxShield = 240,
    .damageTakenFactor = 0.93f,
    .walkSpeed = 0.15f,
    .airSpeed = 0.17f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 16,
    .subStockMax = 8,
    .optionStockMax = 4,
    .maxRiseSpeed = 0.185f,
    .riseAcceleration = 0.011f,
    .gravity = 0.013f,
    .dashSpeedStep = 0.062f,
    .dashDuration = 20,
    .mainShotKind = SHOT_KIND_CERBE_FIREBALL,
    .subShotKind = SHOT_KIND_CERBE_WALL,
    .optionShotKind = SHOT_KIND_CHAINED_OPTION,
    .subRadius = 0.3f,
    .mainSpeed = 0.95f,
    .mainRange = 60,
    .mainTurnRate = 1.1f,
    .subSpeed = 1.05f,
    .subRange = 60,
    .subTurnRate = 4.0f,
    .optionSpeed = 0.2f,
    .optionRange = 70,
    .subAttackFrames = 40,
    .subAimMode = 2,
    .leftHandedMain = 1,
    .mainStun = 5,
    .mainDamage = 70,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 140,
    .subReaction = 2,
    .subSparkClass = 3,
    .optionDamage = 30,
    .optionReaction = 1,
    .subSegmentFrames = 20,
    .subSegmentSpawnFrame = 6,
    .subSegmentLimit = 12,
    .subSegmentHeight = 0.5f,
    .optionLiveCap = 4,
    .optionShotsHit = 1,
    .explosions = {{0, 0.4f, 0.14f, 15}},
    .meleeSubContinues = 1,
    .meleeDamage = {120, 120, 120, 0, 0, -1, 100, 150, 160, 0, 200, 40, -1},
    .meleeReaction = {1, 2, 4, 0, 1, 1, -1},
    .hasThrownBlades = 1,
    .bladeSpeed = 0.35f,
    .bladeRange = 20,
    .bladeTurnRate = 0.6f,
    .bladeDamage = 160,
    .knockdownFrames = 16,
    .hardKnockdownFrames = 16,
};

// The fireball's and the options' shapes from their meshes at their node scales.
void WriteMeshSizes(Robot& r) {
    float fireball = r.mainNodes[0].scale * r.mainMeshes[0].boxMax.x;
    r.mainRadius = fireball;
    r.mainLength = fireball;
    float option = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z * 3.0f;
    r.optionRadius = option;
    r.optionLength = option;
}

const KitEffectColours kCerbeEffects = {
    .mainMuzzle = {240, 255, 0, 128, 0, 128},
    .subMuzzle = KitColourRange{240, 255, 0, 128, 0, 128},
    .mainFlash = {255, 128, 128},
    .subFlash = {255, 255, 255},
    .burst = {240, 255, 0, 128, 0, 128},
    .secondBurst = KitSecondBurst{0.05f, 0.25f},
};

const KitRootPosition kCerbeRootPositions[] = {
    {7, {0, 1.07f, 0}},
    {9, {0, 0.86f, 0}},
    {38, {0, 0.25f, 0}},
    {39, {0, 0.67f, 0}},
};

// The launchers stand out of the shoulders in the option attack.
void MoreMotions(Robot& r) {
    r.motionPositions[41][CERBE_LAUNCH_R] = D3DXVECTOR3(0.1465f, 0.0096f, 0);
    r.motionPositions[41][CERBE_LAUNCH_L] = D3DXVECTOR3(-0.1465f, 0.0096f, 0);
}

void WeaponSpheres(Robot& r) {
    // Four spheres along the naginata, the middle two half as large again.
    float l = r.partMeshes[CERBE_NAGINATA].boxMax.z * 1.3f;
    D3DXVECTOR3 end;
    r.BuildWeaponSpheres(&end, 0, 0, 0, -l, 0, 0, 1, 0.25f * l, 4, &r.partNodes[CERBE_NAGINATA]);
    r.weaponSphereRadii[1] *= 1.5f;
    r.weaponSphereRadii[2] *= 1.5f;
}

// The fire-wall ring of the second chain's slam: four walls straight into the sub table's next
// records, whatever they held.
void FireWallRing(Robot& r, const KitFrame& f) {
    if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_SUB, 0);
    ShotTable& t = r.subShots;
    D3DXVECTOR3 forward, up, at;
    r.bodyNode.GetWorldAxisZ(&forward);
    D3DXVec3Normalize(&forward, &forward);
    r.bodyNode.GetLocalAxisY(&up);
    D3DXVec3Normalize(&up, &up);
    r.headingNode.GetWorldPosition(&at);
    const bool grounded = r.airState == 0 && g_GameState.spaceArena == 0;
    for (int k = 0; k < 4; ++k) {
        short i = t.nextShot;
        if (i < 0 || i >= SHOTS_PER_SLOT) i = 0;
        D3DXVECTOR3 d(forward.x, forward.y, forward.z);
        RotateDegrees2D(forward.x, forward.z, 90.0f * k, &d.x, &d.z);
        t.live[i] = 1;
        t.deflectedBy[i] = -1;
        t.target[i] = {r.lockTarget, 0, 0};
        t.hitArmed[i] = 1;
        t.state[i] = grounded ? 1 : 0;
        t.direction[i] = d;
        t.up[i] = up;
        t.position[i] = at + d;
        t.frames[i] = 0;
        t.shotId[i] = r.meleeShotId;
        t.nextShot = (short)(i + 1 > 15 ? 0 : i + 1);
    }
    if (r.meleeShotId >= 0 && r.meleeShotId < SHOT_ID_COUNT)
        r.subSegmentCounts[r.meleeShotId] = (short)(r.subSegmentLimit - 5);
}

// 23, 25, 27, 29: the second chain's wind-ups lead to their strikes.
void StartSecondStrike(Robot& r, KitFrame&, short c, short motion) {
    r.specialCounter = 0;
    KitStart(r, c, motion + 1);
    switch (motion) {
    case 23: KitSpheres(r, 1, 0, 3); break;
    case 25:
        KitSpheres(r, 1, 0, 3);
        r.specialCounter = 14;
        break;
    case 29:
        if (c == MOTION_CHANNEL_TORSO) {
            r.LaunchBlade(3, 0, 0);  // the fan of three
            return;
        }
        break;
    default: break;
    }
    KitSwordSwing(r, c, 1);
}

// 24, 26, 28, 30: the second chain's strikes end, wait, or raise the fire walls.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    if ((motion == 28 || motion == 30) && KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (motion != 28) KitSpheres(r, 0, 0, 3);
    short& counter = r.specialCounter;
    KitQuickBoostOut(r, c, 24);
    if (counter == 0) KitFootstepOnGround(r, c);
    if (motion == 28 && c == MOTION_CHANNEL_LEGS && counter == 0) {
        FireWallRing(r, f);
        counter += 1;
        return;
    }
    const short limit = motion == 30 ? 21 : 16;
    if (counter < limit) {
        if (c == MOTION_CHANNEL_LEGS) {
            KitSpheres(r, 0, 0, 3);
            counter += 1;
            r.meleeActive = 0;
        }
        KitHold(r, c);
        return;
    }
    KitSpheres(r, 0, 0, 3);
    KitEndMelee(r, f, c);
}

// 4: the guard holds; on the right arm the naginata turns 30 degrees a frame and cuts.
void SpinGuard(Robot& r, short c) {
    KitHold(r, c);
    if (c != MOTION_CHANNEL_RIGHT_ARM) return;
    Object3D& hand = r.partNodes[r.partRole[PART_ROLE_RIGHT_HAND]];
    hand.RotateY(-0.5236f);
    hand.GetQuaternion(&r.blendTargetRotations[r.partRole[PART_ROLE_RIGHT_HAND]]);
    KitSpheres(r, 1, 0, 3);
    r.guarding = 1;
    r.meleeActive = 1;
}

// 5: the fireball hold. Fires every eighth frame while the button keeps the action, at most twice.
void FireballHold(Robot& r, KitFrame& f, short c) {
    KitHold(r, c);
    NetInterp& net = g_NetInterp[r.slot];
    if (f.remote) {
        if (net.pendingWeaponSlot == -1) return;  // the peer's weapon state decides
    } else {
        if (g_GameState.frameCounter % 8 != 0) return;
        const ShotTable& t = r.mainShots;
        bool free = t.nextShot >= 0 && t.nextShot < SHOTS_PER_SLOT && !t.live[t.nextShot];
        if (!free || r.mainStock <= 0 || r.mainVolleyCount >= 2) {
            KitStart(r, c, 6);
            return;
        }
    }
    if (c == MOTION_CHANNEL_RIGHT_ARM) {
        r.mainVolleyCount += 1;
        *f.mainFire = 1;
        KitPlaySound(r, g_MainWeaponSounds[r.slot][0]);
        net.pendingWeaponSlot = -1;
    }
    r.SnapshotChannelPose(c);
    if (c == MOTION_CHANNEL_RIGHT_ARM && f.drives) SendWeaponState(r.slot, ATTACK_SLOT_MAIN, 0);
}

const KitRules kCerbeRules = {
    .melee2First = 29,
    .guardHeld = false,
    .modeChannel = MOTION_CHANNEL_LEFT_ARM,
    .windUps = {{0, 3}, {0, 3}, {0, 3}},
    .airWindUp = {0, 3},
    .airLastSphere = 3,
    .second = {StartSecondStrike, EndSecondStrike, 30},
};

void CerbeMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 4: SpinGuard(r, c); break;
    case 5: FireballHold(r, f, c); break;
    case 12:
    case 14:
    case 16: {
        const bool branches = r.meleeComboButton == 2;
        KitEndStrike(r, f, c, motion, motion == 12 ? 23 : motion == 14 ? 25 : 27, 3);
        if (branches && c == MOTION_CHANNEL_TORSO)
            r.effectBursts[3].Start(g_GameState.sparkCount * 3, &r.burstParams[1], 1);
        break;
    }
    case 40:
        KitStart(r, c, 41);
        if (c == MOTION_CHANNEL_TORSO) r.optionAttackCounter = 0;
        break;
    case 41:
        // The options go out on the first end, then the pose holds ten frames.
        KitEndOptionRelease(r, f, c, g_SubWeaponSounds[r.slot], true);
        break;
    default: KitEndStandard(r, f, c, motion, kCerbeRules); break;  // 17-20 and 31-34: cerbe never starts them
    }
}

// What a channel does besides starting the action's first motion.
void StartExtras(Robot& r, short c, short action) {
    switch (action) {
    case ROBOT_ACTION_GUARD:
        r.CapturePoseSnapshot();  // the after-image the guard leaves where it began
        break;
    case ROBOT_ACTION_MAIN_WEAPON: {
        r.mainVolleyCount = 0;
        if (c != MOTION_CHANNEL_TORSO || r.lockTarget == -1) break;
        ShotTable& o = r.optionShots;
        short pick = 1;
        for (int j = 0; j < SHOTS_PER_SLOT; ++j) {
            if (!o.live[j]) continue;
            o.target[j] = {r.lockTarget, 0, 0};
            if (r.lockOnSubTargets) r.PickLockSubTarget(&o.target[j].targetClass, &o.target[j].shot, pick++);
        }
        break;
    }
    case ROBOT_ACTION_SUB_WEAPON: {
        if (c != MOTION_CHANNEL_TORSO) break;
        r.effectBursts[0].Start(g_GameState.sparkCount * 3, &r.burstParams[0], 1);
        KitPlaySound(r, g_ChargeSounds[r.slot]);
        break;
    }
    default: break;
    }
}

// The launcher pair of one side follows its chained options: raised while one is out, back at
// rest otherwise (the special's own pose keeps them while it runs).
void PoseLaunchers(Robot& r, bool out, short channel, short shoulder, short launcher, D3DXVECTOR3 outPosition) {
    short m = r.channelMotion[channel];
    const KitQuat* from = nullptr;
    D3DXVECTOR3 position;
    if (out) {
        from = CerbePoseOf(41);
        position = outPosition;
    } else if (r.channelAction[MOTION_CHANNEL_TORSO] != ROBOT_ACTION_SPECIAL) {
        from = CerbePoseOf(0);
        const KitVec3& o = kCerbeParts.partOffsets[launcher];
        position = D3DXVECTOR3(o.x, o.y, o.z);
    }
    if (!from) return;
    for (short part : {shoulder, launcher})
        r.blendTargetRotations[part] = D3DXQUATERNION(from[part].x, from[part].y, from[part].z, from[part].w);
    // Written as the table has it, without the setup's motion scale: the launcher steps a little.
    if (m >= 0 && m < MOTIONS_PER_ROBOT) r.motionPositions[m][launcher] = position;
}

const KitMeleeOnly kCerbeMeleeOnly = {true, 12, 0, 0};

}  // namespace

extern const KitKind kCerbeKit = {
    .parts = &kCerbeParts,
    .motions = {.clearsRotations = true, .poseGroups = kCerbePoseGroups, .poseRows = CerbePoseRows,
                .durations = kCerbeDurations, .sharedDurations = true, .rootPositions = kCerbeRootPositions},
    .moreMotions = MoreMotions,
    .bodySphereFactor = 1.0f,
    .weaponSpheres = WeaponSpheres,
    .tuning = &kCerbeTuning,
    .effects = &kCerbeEffects,
    .meleeOnly = &kCerbeMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdateCerbe(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    if (channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_GUARD && actions[MOTION_CHANNEL_TORSO] != ROBOT_ACTION_GUARD) {
        KitSpheres(*this, 0, 0, 3);
        guarding = 0;
        attackLock = 0;
    }
    bool starts[MOTION_CHANNEL_COUNT];
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) starts[c] = actions[c] != channelAction[c];
    KitRunChannels(*this, actions, f, kCerbeRules, CerbeMotionEnd);
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        if (starts[c]) StartExtras(*this, c, actions[c]);

    bool right = false, left = false;
    for (int j = 0; j < SHOTS_PER_SLOT; ++j) {
        if (!optionShots.live[j]) continue;
        short side = optionShots.side[j];
        if (side == 0 || side == 2)
            right = true;
        else
            left = true;
    }
    PoseLaunchers(*this, right, MOTION_CHANNEL_RIGHT_ARM, CERBE_SHOULDER_R, CERBE_LAUNCH_R,
                  D3DXVECTOR3(0.1465f, 0.0096f, 0));
    PoseLaunchers(*this, left, MOTION_CHANNEL_LEFT_ARM, CERBE_SHOULDER_L, CERBE_LAUNCH_L,
                  D3DXVECTOR3(-0.1465f, 0.0096f, 0));
}
