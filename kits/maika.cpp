// maika: a light flier built from one rigid mesh, always in flight form. Vulcan bursts, missile
// volleys and two chained options; no melee, no walking, no shield. Its motions never move the mesh:
// they only time the weapon actions on the arm channel, and every other channel rests.
#include <cmath>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "kits/maika_parts.h"
#include "kits/maika_tables.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"

namespace {

const short ARM = MOTION_CHANNEL_RIGHT_ARM;

// The options swing 25 degrees to their side of the line to the target.
const float OPTION_SWING = 0.43633232f;

const KitTuning kMaikaTuning = {
    .height = 2.2f,
    .weightClass = 1,
    .canFly = 1,
    .maxArmour = 550,
    .maxBoost = 180,
    .damageTakenFactor = 0.98f,
    .walkSpeed = 0.17f,
    .airSpeed = 0.19f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 30,
    .subStockMax = 12,
    .optionStockMax = 4,
    .emblemOnShield = 1,
    .maxRiseSpeed = 0.18f,
    .riseAcceleration = 0.011f,
    .gravity = 0.011f,
    .dashSpeedStep = 0.055f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_VULCAN,
    .subShotKind = SHOT_KIND_MISSILE,
    .optionShotKind = SHOT_KIND_CHAINED_OPTION,
    .mainSpeed = 1.0f,
    .mainRange = 40,
    .mainTurnRate = 0.3f,
    .subSpeed = 0.65f,
    .subRange = 40,
    .subTurnRate = 1.25f,
    .optionSpeed = 0.35f,
    .optionRange = 30,
    .subAttackFrames = 30,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 45,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 45,
    .subReaction = 1,
    .subSparkClass = 3,
    .optionDamage = 30,
    .optionReaction = 1,
    .optionSparkClass = 3,
    .optionLiveCap = 2,
    .optionShotsHit = 1,
    // Only the missiles' blasts are maika's own.
    .explosions = {{1, 0.3f, 0.3f, 30}},
    .knockdownFrames = 20,
    .hardKnockdownFrames = 20,
    .maxFlightSpeed = 0.3f,
    .flightCruiseSpeed = 0.205f,
    .flightAcceleration = 0.015f,
    .flightYawAcceleration = 0.00525f,
    .maxFlightYawRate = 0.042f,
    .flightPitchAcceleration = 0.00525f,
    .maxFlightPitchRate = 0.042f,
    .flightCameraHeight = 0.5f,
};

// The shot shapes from the weapon meshes at their node scales.
void WriteMeshSizes(Robot& r) {
    r.mainRadius = r.mainNodes[0].scale * r.mainMeshes[0].boxMax.x;
    r.mainLength = 2.0f * r.mainNodes[0].scale * r.mainMeshes[0].boxMax.z;
    r.subRadius = r.subNodes[0].scale * r.subMeshes[0].boxMax.x;
    r.subLength = r.subNodes[0].scale * r.subMeshes[0].boxMax.z;  // not doubled
    r.optionRadius = r.optionLength = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.x;
}

const KitEffectColours kMaikaEffects = {
    .mainMuzzle = {128, 255, 128, 255, 128, 255},
    .mainFlash = {0, 255, 255},
    .subFlash = {255, 255, 255},
    .burst = {128, 255, 128, 255, 128, 255},
    .secondBurst = KitSecondBurst{0.05f, 0.25f},
};

// The one part's pose in all fifty motions.
void TurnRootPart(Robot& r) {
    const KitQuat& q = kMaikaRootPose;
    for (auto& motion : r.motionRotations) motion[0] = D3DXQUATERNION(q.x, q.y, q.z, q.w);
}

const KitMeleeOnly kMaikaMeleeOnly = {true, -1, 0, 0};

// The one part stays at the origin (no bubble); it never moves, so the motions are not scaled, and
// without melee there are no weapon spheres.

// maika's rest on a channel: the flight pose's action with its one-frame motion.
void Rest(Robot& r, short c) {
    r.channelAction[c] = ROBOT_ACTION_SPECIAL;
    r.channelMotion[c] = MAIKA_REST_MOTION;
    r.channelFrame[c] = 1;
}

// The end of an attack or a reaction: a local robot rests, a remote human waits for its peer.
void EndToRest(Robot& r, const KitFrame& f) {
    if (f.remote)
        g_NetInterp[r.slot].pendingAction[ARM] = ROBOT_ACTION_SPECIAL;
    else
        Rest(r, ARM);
}

void StartArmAction(Robot& r, short action) {
    switch (action) {
    case ROBOT_ACTION_MAIN_WEAPON:
        r.channelMotion[ARM] = 5;
        r.channelFrame[ARM] = 0;
        r.mainVolleyCount = 0;
        break;
    case ROBOT_ACTION_SUB_WEAPON:
        r.channelMotion[ARM] = 8;
        r.channelFrame[ARM] = 0;
        break;
    case ROBOT_ACTION_MELEE_1:  // the option attack
        r.StartChannelMotion(ARM, 11, 0);
        break;
    case ROBOT_ACTION_KNOCK_BACK:
        r.StartChannelMotion(ARM, 35, 0);
        break;
    case ROBOT_ACTION_KNOCKED_DOWN:
        r.StartChannelMotion(ARM, 37, 0);
        break;
    default:
        Rest(r, ARM);
        break;
    }
}

// The raise of the missiles (8) or the options (11) ends: the shots leave, then the recovery.
void EndLaunch(Robot& r, KitFrame& f, uint8_t* fire, short attackSlot, short next) {
    KitHold(r, ARM);
    if (KitWaitsForPeer(r, f)) return;  // the peer decides
    *fire = 1;
    KitPlaySound(r, g_SubWeaponSounds[r.slot]);
    g_NetInterp[r.slot].pendingWeaponSlot = -1;
    if (f.drives) SendWeaponState(r.slot, attackSlot, 0);
    KitStart(r, ARM, next);
}

void MaikaMotionEnd(Robot& r, KitFrame& f, short motion) {
    switch (motion) {
    case 5:
        // Two silent shots a burst while the lock is held (the options fire them), else three. The
        // held lock is the flight controller's lock mode, manualLock.
        KitEndBurstFrame(r, f, ARM, 6, r.manualLock == 1 ? 2 : 3,
                         r.manualLock == 0 ? g_MainWeaponSounds[r.slot][0] : nullptr);
        break;
    case 6:
    case 9:
    case 12:
        EndToRest(r, f);
        r.rangedActive = 0;
        r.inHitReaction = 0;
        r.attackLock = 0;
        r.torsoTwist = 0;
        r.armTwist = 0;
        break;
    case 8:
        EndLaunch(r, f, f.subFire, ATTACK_SLOT_SUB, 9);
        break;
    case 11:
        EndLaunch(r, f, f.optionFire, ATTACK_SLOT_OPTION, 12);
        break;
    case 35:
    case 37:
        r.reactionKind = 0;
        EndToRest(r, f);
        r.ClearActionFlags(true);
        break;
    default:
        break;  // 36, 38, 39 and the rest: no end of their own
    }
}

}  // namespace

extern const KitKind kMaikaKit = {
    .parts = &kMaikaParts,
    .motions = {.durations = kMaikaDurations},
    .moreMotions = TurnRootPart,
    .scalesMotions = false,
    .tuning = &kMaikaTuning,
    .effects = &kMaikaEffects,
    .meleeOnly = &kMaikaMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdateMaika(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        if (c != ARM) {
            Rest(*this, c);
            continue;
        }
        if (actions[c] != channelAction[c]) {
            channelAction[c] = actions[c];
            StartArmAction(*this, actions[c]);
            continue;
        }
        channelFrame[c] += 1;
        short m = channelMotion[c];
        if (m < 0 || m >= MOTIONS_PER_ROBOT || channelFrame[c] <= motionDurations[m]) continue;
        MaikaMotionEnd(*this, f, m);
    }
}

D3DXVECTOR3* Robot::GetMaikaOptionTarget(D3DXVECTOR3* out, short shotIndex) {
    const bool side = shotIndex >= 0 && shotIndex < SHOTS_PER_SLOT && optionShots.side[shotIndex] != 0;
    D3DXVECTOR3 p;
    headingNode.GetWorldPosition(&p);
    if (lockTarget >= 0 && lockTarget < ROBOT_COUNT && manualLock != 0) {
        // Out toward the held target, each option swung to its own side of the line.
        D3DXVECTOR3 a, z;
        GetAimPoint(&a, lockTarget, lockOnSubTargets != 0, subTargetKind, subTargetSlot, 0);
        workNode.SetLocalPosition(p.x, p.y, p.z);
        AimNodeAt(&workNode, a.x, a.y, a.z);
        workNode.RotateY(side ? -OPTION_SWING : OPTION_SWING);
        workNode.GetWorldAxisZ(&z);
        D3DXVec3Normalize(&z, &z);
        D3DXVECTOR3 toAim = p - a;
        float d = D3DXVec3Length(&toAim);
        d = d < 10.0f ? 10.0f : d > 15.0f ? 15.0f : d;
        *out = p + z * d;
        return out;
    }
    // Beside the robot, a little behind it.
    D3DXVECTOR3 x, y;
    Object3D& root = partNodes[0];
    root.GetWorldAxisX(&x);
    root.GetWorldAxisY(&y);
    D3DXVec3Normalize(&x, &x);
    D3DXVec3Normalize(&y, &y);
    *out = p - 0.5f * y + (side ? -2.5f : 2.5f) * x;
    return out;
}
