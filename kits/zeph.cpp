// zeph: a winged gunner of normal weight that changes into a flight form. A laser from the gun in
// its right hand, missiles from its wing pack, a shield on the left arm, melee with the gun and, at
// the end of the second chain, with the wing pack itself. Its special action is the change of form:
// once its flight pose has played out the flight controller runs it.
#include <algorithm>

#include "engine/view.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "kits/zeph_parts.h"
#include "kits/zeph_tables.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"

namespace {

const short TORSO = MOTION_CHANNEL_TORSO;
const short ARM = MOTION_CHANNEL_RIGHT_ARM;
const short FLIGHT_MOTION = 40;
const float DEGREES = 0.017453293f;

const KitTuning kZephTuning = {
    .height = 2.2f,
    .weightClass = 2,
    .canFly = 1,
    .maxArmour = 1900,
    .maxBoost = 700,
    .maxShield = 800,
    .shieldBubbleSize = 0,  // the shield is taken on the shield arm
    .damageTakenFactor = 1.05f,
    .walkSpeed = 0.17f,
    .airSpeed = 0.19f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 12,
    .subStockMax = 16,
    .emblemOnShield = 1,
    .maxRiseSpeed = 0.195f,
    .riseAcceleration = 0.012f,
    .gravity = 0.011f,
    .dashSpeedStep = 0.055f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_LASER,
    .subShotKind = SHOT_KIND_MISSILE,
    // No option weapon.
    .optionShotKind = SHOT_KIND_NONE,
    .mainRadius = 0.2f,
    .mainLength = 17,
    .mainSpeed = 1.2f,
    .mainRange = 55,
    .mainTurnRate = 0.8f,
    .subSpeed = 0.65f,
    .subRange = 55,
    .subTurnRate = 1.75f,
    .subAttackFrames = 30,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 130,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 55,
    .subReaction = 1,
    .subSparkClass = 3,
    // Only the missiles' blasts are zeph's own.
    .explosions = {{1, 0.5f, 0.35f, 30}},
    // Entry 5 stays as it was: zeph never strikes with it.
    .meleeDamage = {70, 80, 90, 100, 0, -1, 80, 110, 100, 110, 120, 110, 160},
    .meleeReaction = {1, 4, 2, 3, 3, 2, 2},
    .knockdownFrames = 20,
    .hardKnockdownFrames = 20,
    .maxFlightSpeed = 0.5f,
    .flightCruiseSpeed = 0.25f,
    .flightAcceleration = 0.025f,
    .flightYawAcceleration = 0.057f / 8,
    .maxFlightYawRate = 0.057f,
    .flightPitchAcceleration = 0.047f / 8,
    .maxFlightPitchRate = 0.047f,
    .flightCameraHeight = 1.7f,
};

// The missile's shape from its mesh at its node scale.
void WriteMeshSizes(Robot& r) {
    r.subRadius = r.subNodes[0].scale * r.subMeshes[0].boxMax.x;
    r.subLength = r.subNodes[0].scale * r.subMeshes[0].boxMax.z;
}

const KitEffectColours kZephEffects = {
    .mainMuzzle = {64, 192, 240, 255, 64, 192},
    .subMuzzle = KitColourRange{128, 255, 128, 255, 128, 255},
    .mainFlash = {0, 255, 128},
    .subFlash = {255, 255, 255},
    .burst = {128, 255, 128, 255, 128, 255},
    .secondBurst = KitSecondBurst{0.05f, 0.25f},
};

// The position overrides, and the flight form's part offsets but for the body, the gun and the
// shield.
void MoreMotions(Robot& r) {
    for (const ZephPartPosition& o : kZephPositionOverrides)
        r.motionPositions[o.motion][o.part] = D3DXVECTOR3(o.position.x, o.position.y, o.position.z);
    D3DXVECTOR3* flight = r.motionPositions[40];
    flight[ZEPH_BODY_PART] = D3DXVECTOR3(kZephFlightBody.x, kZephFlightBody.y, kZephFlightBody.z);
    flight[ZEPH_GUN_PART] = D3DXVECTOR3(kZephFlightGun.x, kZephFlightGun.y, kZephFlightGun.z);
    flight[ZEPH_SHIELD_PART] = D3DXVECTOR3(kZephFlightShield.x, kZephFlightShield.y, kZephFlightShield.z);
}

// Two spheres along the gun from its grip, covering its length; one on the wing pack.
void WeaponSpheres(Robot& r) {
    D3DXVECTOR3 end;
    const short gun = r.partRole[PART_ROLE_BLADE];
    float g = r.partMeshes[gun].boxMax.z / 4;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, g, 2, &r.partNodes[gun]);
    float w = 0.6f * r.partMeshes[ZEPH_WING_PART].boxMax.x;
    r.BuildWeaponSpheres(&end, 2, 0, -0.5f * w - 15, -10, 0, 1, 0, w, 1, &r.partNodes[ZEPH_WING_PART]);
}

// Melee only: zeph keeps its laser at a short reach and loses its missiles.

// What one update frame knows of zeph besides the shared frame.
struct ZephFrame : KitFrame {
    bool inFlight = false;  // the torso channel holds the end of the flight pose
};

// The torso channel holds the end of the flight pose, so the flight controller runs the robot.
bool InFlight(const Robot& r) {
    if (!r.canFly || r.channelAction[TORSO] != ROBOT_ACTION_SPECIAL) return false;
    short m = r.channelMotion[TORSO];
    return m >= 0 && m < MOTIONS_PER_ROBOT && r.channelFrame[TORSO] == r.motionDurations[m];
}

void ReturnToFlight(Robot& r, const KitFrame& f, short c) {
    if (f.remote) {
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_SPECIAL;
        return;
    }
    r.channelAction[c] = ROBOT_ACTION_SPECIAL;
    r.StartChannelMotion(c, FLIGHT_MOTION, 0);
    r.SnapshotChannelPose(c);
}

// The end of an attack: back to the flight pose in flight, else standing.
void Finish(Robot& r, const ZephFrame& z, short c) {
    if (z.inFlight)
        ReturnToFlight(r, z, c);
    else
        KitBackToStanding(r, z, c);
}

// The main weapon's shot on the right arm, which a remote human fires as its peer's weapon state comes.
void FireMain(Robot& r, KitFrame& f, short c, Sound* sound) {
    if (c != ARM) return;
    *f.mainFire = 1;
    if (sound) KitPlaySound(r, sound);
    g_NetInterp[r.slot].pendingWeaponSlot = -1;
    if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_MAIN, 0);
}

// Motion 5 holds while the burst runs: one laser on the ground, two eight frames apart in flight
// (one while aiming at multi-lock sub-targets).
void EndBurstFrame(Robot& r, ZephFrame& z, short c) {
    KitFrame& f = z;
    KitHold(r, c);
    if (f.remote) {
        if (g_NetInterp[r.slot].pendingWeaponSlot == -1) return;  // the peer ends its own burst
    } else {
        if (z.inFlight && g_GameState.frameCounter % 8 != 0) return;
        short n = z.inFlight && !r.lockOnSubTargets ? 2 : 1;
        const ShotTable& t = r.mainShots;
        bool nextLive = t.nextShot >= 0 && t.nextShot < SHOTS_PER_SLOT && t.live[t.nextShot];
        if (nextLive || r.mainVolleyCount >= n) {
            KitStart(r, c, 6);
            return;
        }
    }
    if (c != ARM) return;
    r.mainVolleyCount += 1;
    FireMain(r, f, c, g_MainWeaponSounds[r.slot][1]);
}

void EndMainRecover(Robot& r, const ZephFrame& z, short c) {
    Finish(r, z, c);
    r.rangedActive = 0;
    r.inHitReaction = 0;
    r.attackLock = 0;
    r.torsoTwist = 0;
    r.armTwist = 0;
}

// The wing's lift for the missiles: up while the robot moves without multi-lock, else tipped back.
void WingPoseForMissiles(Robot& r) {
    Object3D& wing = r.partNodes[ZEPH_WING_PART];
    D3DXQUATERNION saved;
    wing.GetQuaternion(&saved);
    wing.SetQuaternion(D3DXQUATERNION(0, 0, 0, 1));
    bool lifted = r.inputDirection != 0 && !r.lockOnSubTargets;
    wing.RotateX(lifted ? 0.5235988f : -0.08726647f);
    wing.GetQuaternion(&r.blendTargetRotations[ZEPH_WING_PART]);
    wing.SetQuaternion(saved);
}

void EndSubRaise(Robot& r, const ZephFrame& z, short c) {
    KitStart(r, c, 9);
    if (c == TORSO) {
        r.subAttackCounter = 0;
        WingPoseForMissiles(r);
    }
    if (z.inFlight && c == ARM) r.subAttackCounter = 0;
}

// The missiles leave once, then the pose holds for the attack's frames, counted on the right arm in
// flight (only it attacks there) and on the torso on the ground.
void EndSubHold(Robot& r, ZephFrame& z, short c) {
    KitFrame& f = z;
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    const short counting = z.inFlight ? ARM : TORSO;
    if (r.subAttackCounter == 0 && c == counting) {
        *f.subFire = 1;
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_SUB, 0);
        KitStopChargeSound(r);
        KitPlaySound(r, g_SubWeaponSounds[r.slot]);
    }
    if (c == counting) r.subAttackCounter += 1;
    if (r.subAttackCounter < r.subAttackFrames) {
        KitHold(r, c);
        return;
    }
    Finish(r, z, c);
    r.ClearActionFlags(true);
}

// The wind-ups of the first combo and of the air attack: the gun's spheres light for the strike.
void EndWindUp(Robot& r, KitFrame&, short c, short motion) { KitEndAnyWindUp(r, c, motion, 0, 1); }

// The body leans toward the target for the wing strike: its pitch from the wing to the aim point.
void AimBodyAtTarget(Robot& r) {
    Object3D& body = r.partNodes[ZEPH_BODY_PART];
    D3DXQUATERNION saved;
    body.GetQuaternion(&saved);
    D3DXVECTOR3 from, aim, z;
    r.partNodes[ZEPH_WING_PART].GetWorldPosition(&from);
    r.workNode.SetLocalPosition(from.x, from.y, from.z);
    r.GetAimPoint(&aim, r.lockTarget, r.lockOnSubTargets != 0, r.subTargetKind, r.subTargetSlot, 0);
    r.AimNodeAt(&r.workNode, aim.x, aim.y, aim.z);
    r.workNode.GetWorldAxisZ(&z);
    float e = std::clamp(ElevationDegrees(z.x, z.y, z.z), -60.0f, 60.0f);
    body.RotateX(-e * DEGREES);
    body.GetQuaternion(&r.blendTargetRotations[ZEPH_BODY_PART]);
    body.SetQuaternion(saved);
}

bool HasLockTarget(const Robot& r) { return r.lockTarget >= 0 && r.lockTarget < ROBOT_COUNT; }

void LightFlame(Robot& r) {
    r.flameSize = 1.5f;
    r.flameIgnition = 1;
}

// The wind-ups of the second combo: the gun strikes 23-29 and the wing strike 33, and the wing
// launch 31.
void EndSecondWindUp(Robot& r, KitFrame&, short c, short motion) {
    KitStart(r, c, motion + 1);
    if (motion == 31) {
        r.specialCounter = 0;
        KitSpheres(r, 1, 2, 2);
        if (c == TORSO && HasLockTarget(r)) AimBodyAtTarget(r);
        LightFlame(r);
    } else {
        r.specialCounter = motion == 23 ? 14 : motion == 33 ? 16 : 0;
        KitSpheres(r, 1, 0, 1);
    }
    KitSwordSwing(r, c, 1);
}

// The ends of the second combo's strikes 24-34.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    const short torsoMotion = r.channelMotion[TORSO];
    if (c == TORSO && torsoMotion != 32 && torsoMotion != 34) KitSpheres(r, 0, 0, 2);
    if (motion == 30) {
        KitHold(r, c);
        if (c == TORSO) counter += 1;
        if (!f.remote && counter % 10 != 0) return;
    }
    KitQuickBoostOut(r, c, 26);
    if (counter == 0 && torsoMotion != 28 && torsoMotion != 32 && torsoMotion != 34) KitFootstepOnGround(r, c);
    if (motion == 32) {
        KitStart(r, c, 33);
        if (c == TORSO) r.partNodes[ZEPH_BODY_PART].GetQuaternion(&r.blendTargetRotations[ZEPH_BODY_PART]);
        LightFlame(r);
        return;
    }
    if (motion == 28 && r.meleeComboButton == 2) {
        KitStart(r, c, 31);
        KitSpheres(r, 0, 0, 2);
        return;
    }
    if (motion == 30 && r.mainStock > 0 && counter < 28) {
        KitHold(r, c);
        if (KitWaitsForPeer(r, f)) return;
        FireMain(r, f, c, nullptr);
        return;
    }
    if (motion != 30 && !KitWaitCounter(r, c, 16)) return;
    KitEndMelee(r, f, c);
    KitSpheres(r, 0, 0, 2);
}

// 12, 14, 16, 18: button 2 after the strike leads into the second combo's 23, 25, 27 or 29.
void EndFirstStrike(Robot& r, KitFrame& f, short c, short motion) {
    KitEndStrike(r, f, c, motion, (short)(23 + (motion - 12)), 2, 18);
}

const KitRules kZephRules = {
    .melee2First = 31,
    .airLastSphere = 2,
    .first = {EndWindUp, EndFirstStrike, 18},
    .second = {EndSecondWindUp, EndSecondStrike, 34},
};

void ZephMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    ZephFrame& z = static_cast<ZephFrame&>(f);  // the update passes its own frame
    switch (motion) {
    case 5:
        EndBurstFrame(r, z, c);
        break;
    case 6:
        EndMainRecover(r, z, c);
        break;
    case 8:
        EndSubRaise(r, z, c);
        break;
    case 9:
        EndSubHold(r, z, c);
        break;
    case FLIGHT_MOTION:
        KitHold(r, c);  // the flight form holds its pose
        break;
    default:
        KitEndStandard(r, f, c, motion, kZephRules);  // 19, 20 and 41-49: zeph never starts them
        break;
    }
}

void ZephActionStart(Robot& r, KitFrame&, short, short action) {
    switch (action) {
    case ROBOT_ACTION_MAIN_WEAPON:
        r.mainVolleyCount = 0;  // every shot of the burst is counted at its end
        break;
    case ROBOT_ACTION_SPECIAL:
        r.cameraTransitionRequest = 1;
        r.flightYawRate = 0;
        r.flightPitchRate = 0;
        r.flightRoll = 0;
        break;
    default:
        break;
    }
}

// While the flight pose plays on the ground the body turns toward the heading.
void BlendBodyToHeading(Robot& r) {
    const short d = r.motionDurations[FLIGHT_MOTION];
    if (r.channelAction[TORSO] != ROBOT_ACTION_SPECIAL || d <= 0 || r.channelFrame[TORSO] >= d) return;
    float t = (float)r.channelFrame[TORSO] / (float)d;
    D3DXQUATERNION from, to, q;
    r.bodyNode.GetQuaternion(&from);
    r.headingNode.GetQuaternion(&to);
    D3DXQuaternionSlerp(&q, &from, &to, t);
    D3DXQuaternionNormalize(&q, &q);
    r.bodyNode.SetQuaternion(q);  // the axes only: the position stays
}

// Out of the flight form: the camera blends back, a target is picked anew and, outside space, the
// body comes upright keeping its forward axis.
void LeaveFlight(Robot& r) {
    r.cameraTransitionRequest = 1;
    r.lockTarget = -1;
    uint32_t bits = INPUT_LOCK;
    r.UpdateLockOn(&bits, false);
    if (g_GameState.spaceArena != 0) return;
    D3DXVECTOR3 forward;
    r.bodyNode.GetWorldAxisZ(&forward);
    r.bodyNode.SetOrientation(forward, D3DXVECTOR3(0, 1, 0));
}

const KitMeleeOnly kZephMeleeOnly = {false, -1, 0, 0, -1, 12};

}  // namespace

extern const KitKind kZephKit = {
    .parts = &kZephParts,
    .motions = {.standPose = ZephStandPose, .poseGroups = kZephPoseGroups, .poseRows = ZephPoseRows,
                .durations = kZephDurations},
    .moreMotions = MoreMotions,
    .weaponSpheres = WeaponSpheres,
    .tuning = &kZephTuning,
    .effects = &kZephEffects,
    .meleeOnly = &kZephMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdateZeph(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    ZephFrame z;
    static_cast<KitFrame&>(z) = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    z.inFlight = InFlight(*this);
    BlendBodyToHeading(*this);
    if (channelAction[TORSO] == ROBOT_ACTION_SPECIAL && actions[TORSO] != ROBOT_ACTION_SPECIAL) LeaveFlight(*this);
    KitRunChannels(*this, actions, z, kZephRules, ZephMotionEnd, ZephActionStart);
}
