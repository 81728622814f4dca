// kaede: a light two-sword robot. Fire shots from the right sword in bursts of up to three, spinning
// sub shots thrown from one sword or both by the direction held, a bubble shield, two melee chains
// with a repeated kick and a rising, turning slash, and the vanish: a jump of 10 units that makes
// every robot and every shot lose it. The option stock pays for the vanish.
#include "game/game_state.h"
#include "game/globals.h"
#include "game/sound_effects.h"
#include "kits/kaede_parts.h"
#include "kits/kaede_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"

namespace {

const KitTuning kKaedeTuning = {
    .height = 2.2f,
    .weightClass = 2,
    .maxArmour = 1600,
    .maxBoost = 400,
    .maxShield = 400,
    .shieldBubbleSize = 2.2f,
    .damageTakenFactor = 1.02f,
    .walkSpeed = 0.19f,
    .airSpeed = 0.21f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 30,
    .subStockMax = 6,
    .optionStockMax = 4,
    .maxRiseSpeed = 0.22f,
    .riseAcceleration = 0.015f,
    .gravity = 0.012f,
    .dashSpeedStep = 0.06f,
    .dashDuration = 22,
    .mainShotKind = SHOT_KIND_KAEDE_FIRE,
    .subShotKind = SHOT_KIND_KAEDE_SUB,
    // No option weapon: its stock counts the vanishes.
    .optionShotKind = SHOT_KIND_NONE,
    .subRadius = 0.25f,
    .subLength = 1.0f,
    .mainSpeed = 0.9f,
    .mainRange = 60,
    .mainTurnRate = 0.5f,
    .subSpeed = 0.6f,
    .subRange = 100,
    .subTurnRate = 2.2f,
    .subAttackFrames = 10,  // the hold after the throw
    .mainAimMode = 0,  // the right arm turns toward the target while it fires
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 75,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 280,
    .subReaction = 2,
    .subSparkClass = 3,
    .meleeSubContinues = 1,
    // Entries 5, 11 and 12 and reactions 5 and 6 stay as they were: kaede never strikes with them.
    .meleeDamage = {90, 100, 110, 0, 0, -1, 90, 160, 150, 60, 170, -1, -1},
    .meleeReaction = {1, 4, 3, 1, 3, -1, -1},
    .knockdownFrames = 20,
    .hardKnockdownFrames = 20,
};

// The fire shot's size is its mesh's as it is drawn.
void WriteMeshSizes(Robot& r) {
    r.mainRadius = r.mainLength = 0.2f * r.mainMeshes[0].boxMax.x;
}

const KitEffectColours kKaedeEffects = {
    .mainMuzzle = {0, 128, 240, 255, 128, 255},  // also the vanish's puff and the throw's
    .subMuzzle = KitColourRange{240, 255, 0, 128, 128, 255},
    .mainFlash = {128, 255, 255},
    .subFlash = {128, 255, 255},
    .burst = {0, 128, 240, 255, 128, 255},
    .secondBurst = KitSecondBurst{0.05f, 0.25f},
};

// Two jets hang on the body and one behind each calf; the calf jets burn at half size.
void MoveJets(Robot& r) {
    KitMoveJetsToParts(r, kKaedeJetParts, 4);
    r.fullSizeJets = 2;
}

// Two spheres along each sword from its grip, one down the right calf for the kicks.
void WeaponSpheres(Robot& r) {
    D3DXVECTOR3 end;
    float s = 1.5f * r.partMeshes[KAEDE_RIGHT_SWORD_PART].boxMax.z;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, 0.5f * s, 2, &r.partNodes[KAEDE_RIGHT_SWORD_PART]);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, 0, 1, 0.5f * s, 2, &r.partNodes[KAEDE_LEFT_SWORD_PART]);
    r.BuildWeaponSpheres(&end, 4, 0, 0, 0, 0, -1, 0, 0.7f * s, 1, &r.partNodes[KAEDE_RIGHT_CALF_PART]);
}

// Sub weapon, motion 8's end: the throw (fired once, by the torso channel), then the hold of 9.
void EndThrowRaise(Robot& r, KitFrame& f, short c) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);  // the peer's weapon state decides when it throws
        return;
    }
    if (c == MOTION_CHANNEL_TORSO) {
        r.subAttackCounter = 0;
        *f.subFire = 1;
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_SUB, 0);
        KitPlaySound(r, g_SubWeaponSounds[r.slot]);
        r.CapturePoseSnapshot();  // the after-image of the throw
    }
    KitStart(r, c, 9);
}

void EndThrowHold(Robot& r, const KitFrame& f, short c) {
    if (c == MOTION_CHANNEL_TORSO) r.subAttackCounter += 1;
    KitStandAfter(r, f, c, r.subAttackCounter, r.subAttackFrames);
}

void EndFirstStrike(Robot& r, KitFrame& f, short c, short motion) {
    static const short kSecondEntry[3] = {23, 25, 27};  // after 12, 14, 16
    // The repeated kick starts as a flinch; its last repetition knocks down hard.
    if (motion == 16 && r.meleeComboButton == 2) r.meleeReaction[3] = HIT_REACTION_FLINCH;
    KitEndStrike(r, f, c, motion, kSecondEntry[(motion - 12) / 2], 4);
}

// The rising slash's direction: toward the locked target lifted by 60 degrees, level across and
// never backwards; without a target up and ahead at 45 degrees.
void AimRisingSlash(Robot& r) {
    short target = r.lockTarget;
    if (target >= 0 && target < ROBOT_COUNT) {
        Robot& t = g_Robots[target];
        D3DXVECTOR3 own, other, d;
        r.partNodes[r.partRole[PART_ROLE_ROOT]].GetWorldPosition(&own);
        t.partNodes[t.partRole[PART_ROLE_ROOT]].GetWorldPosition(&other);
        D3DXVECTOR3 w = other - own;
        r.ToLocalFrame(&d, w.x, w.y, w.z);
        Object3D& n = g_ScratchNodes[1];
        n.SetOrientation(d, D3DXVECTOR3(0, 1, 0));
        n.RotateX(-1.0471976f);
        D3DXVECTOR3 z;
        n.GetLocalAxisZ(&z);
        if (z.z < 0) z.z = 0;
        z.x = 0;
        D3DXVec3Normalize(&r.dashDirection, &z);
        r.dashState = 1;
        r.lungeActive = 1;
    } else {
        D3DXVECTOR3 up(0, 0.5f, 0.5f);
        D3DXVec3Normalize(&r.dashDirection, &up);
    }
}

// The second chain's strikes after their wind-ups 23, 25, 27 and 29.
void StartSecondStrike(Robot& r, KitFrame&, short c, short motion) {
    r.SnapshotChannelPose(c);
    r.StartChannelMotion(c, (short)(motion + 1), 0);
    if (motion != 29) KitSpheres(r, 1, 4, 4);  // the kicks
    if (motion == 23) r.specialCounter = 0;
    if (motion == 25) r.specialCounter = 14;
    if (motion == 29 && c == MOTION_CHANNEL_TORSO) {
        KitSpheres(r, 1, 0, 3);
        AimRisingSlash(r);
        r.StartDash();
        r.dashState = 1;
        r.dashFrame = 0;
        r.specialCounter = 0;  // the turns count from here
        r.attackLock = 0;
    }
    KitSwordSwing(r, c, 1);
}

// The ends of the second chain's strikes 24, 26, 28 and 30: the kick of 27-28 again, the slash of
// 30 turned over again, or the wait and the end.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    if (counter == 0 && r.channelMotion[MOTION_CHANNEL_TORSO] != 28) KitFootstepOnGround(r, c);
    if (motion == 28 && counter < 4) {
        if (c == MOTION_CHANNEL_LEGS) {
            counter += 1;
            if (counter == 4) r.meleeReaction[3] = HIT_REACTION_HARD_KNOCKDOWN;
        }
        KitStart(r, c, 27);
        return;
    }
    if (motion == 30 && counter < 8) {
        if (c == MOTION_CHANNEL_LEGS) {
            counter += 1;
            short root = r.partRole[PART_ROLE_ROOT];
            D3DXQUATERNION turn, turned;
            const D3DXVECTOR3 axis(1, 0, 0);
            D3DXQuaternionRotationAxis(&turn, &axis, 3.1241395f);
            D3DXQuaternionMultiply(&turned, &turn, &r.blendTargetRotations[root]);
            r.blendTargetRotations[root] = turned;
            for (short k = 0; k < MOTION_CHANNEL_COUNT; ++k) r.channelFrame[k] = 0;
            r.attackLock = 0;
        }
        r.SnapshotChannelPose(c);
        return;
    }
    if (motion != 26 && !KitWaitCounter(r, c, 16)) {
        KitSpheres(r, 0, 0, 4);
        return;
    }
    KitEndMelee(r, f, c);
    KitSpheres(r, 0, 0, 4);
}

// The vanish's jump in kaede's frame by the direction held: straight up with none.
D3DXVECTOR3 VanishDirection(Robot& r) {
    static const float kLocal[9][3] = {{0, 1, 0},  {0, 0, 1},   {1, 0, 1},  {1, 0, 0}, {1, 0, -1},
                                       {0, 0, -1}, {-1, 0, -1}, {-1, 0, 0}, {-1, 0, 1}};
    short code = r.inputDirection <= 8 ? r.inputDirection : 0;
    D3DXVECTOR3 d;
    r.WorldDirectionOfLocal(&d, kLocal[code][0], kLocal[code][1], kLocal[code][2]);
    if (g_GameState.spaceArena != 1 && code != 0) d.y = 0;
    D3DXVec3Normalize(&d, &d);
    return d;
}

// A lock on kaede given up: a fresh lock may be taken at once, and the camera eases over.
void DropLock(Robot& r, short frames) {
    r.lockChanged = 1;
    r.lockCooldown = 0;
    r.cameraTransitionEye = r.cameraEyeHistory[0];
    r.cameraTransitionFrames = r.cameraTransitionLength = frames;
}

void Vanish(Robot& r) {
    r.pushVector += 10.0f * VanishDirection(r);
    short torso = r.channelMotion[MOTION_CHANNEL_TORSO];
    short frames = torso >= 0 && torso < MOTIONS_PER_ROBOT ? r.motionDurations[torso] : 0;
    DropLock(r, frames);
    for (Robot& other : g_Robots) {
        if (other.lockTarget == r.slot) {
            other.lockTarget = -1;
            DropLock(other, frames);
            for (int k = 0; k < 8; ++k) {
                other.subTargetKind[k] = 0;
                other.subTargetSlot[k] = 0;
                other.subTargetDistance[k] = 0;
            }
            for (uint8_t& tried : other.triedTargets) tried = 0;
        }
        for (ShotTable* t : {&other.mainShots, &other.subShots, &other.optionShots})
            for (ShotTarget& target : t->target)
                if (target.robot == r.slot) target.robot = -1;
    }
    D3DXVECTOR3 p;
    r.partNodes[r.partRole[PART_ROLE_ROOT]].GetWorldPosition(&p);
    r.muzzleSprays[0].Start(4 * g_GameState.sparkCount, p.x, p.y, p.z, &r.mainMuzzleParams);
    if (r.verticalSpeed < 0) r.verticalSpeed = 0;
    r.optionStock = r.optionStock > 1 ? (short)(r.optionStock - 1) : 0;
    if (r.optionStock == 0) r.optionEmptyTime = timeGetTime();
}

void EndVanish(Robot& r, KitFrame& f, short c) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (c == MOTION_CHANNEL_TORSO) {
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_OPTION, 0);
        if (r.optionAttackCounter == 0) Vanish(r);
        r.optionAttackCounter += 1;
    }
    short m = r.channelMotion[c];
    KitStandAfter(r, f, c, r.optionAttackCounter, r.motionDurations[m]);
}

const KitRules kKaedeRules = {
    .melee2First = 29,
    .windUps = {{0, 1}, {2, 3}, {0, 1}},  // the right sword, the left, the right
    .airWindUp = {0, 3},                  // both swords
    .airLastSphere = 4,
    .first = {nullptr, EndFirstStrike, 16},
    .second = {StartSecondStrike, EndSecondStrike, 30},
};

void KaedeMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 5:
        KitEndBurstFrame(r, f, c, 6, 3, g_MainWeaponSounds[r.slot][1]);  // a fire shot every sixth frame
        break;
    case 8:
        EndThrowRaise(r, f, c);
        break;
    case 9:
        EndThrowHold(r, f, c);
        break;
    case 40:
        EndVanish(r, f, c);
        break;
    default:
        KitEndStandard(r, f, c, motion, kKaedeRules);  // 17-20, 31-34, 41: kaede never starts them
        break;
    }
}

// What a new action starts besides its first motion: the throw's pose for the direction held, in
// place for the torso's blend from the first frame, the grip of the mode being entered, a new burst
// (after the shared start, which counts bacc's first volley shot), and a vanish not yet done.
void NewActionExtras(Robot& r, KitFrame&, short c, short action) {
    switch (action) {
    case ROBOT_ACTION_MAIN_WEAPON:
        r.mainVolleyCount = 0;
        break;
    case ROBOT_ACTION_SUB_WEAPON:
        if (c != MOTION_CHANNEL_TORSO) break;
        {
            const KitQuat(*rows)[KIT_MAX_PARTS] = KaedeThrowRows(KaedeThrowForDirection(r.inputDirection));
            KitCopyPose(r, 8, rows[0]);
            KitCopyPose(r, 9, rows[1]);
        }
        r.StartChannelMotion(c, 8, 0);  // again, toward the pose just copied
        if (r.slot >= 0 && r.slot < ROBOT_COUNT) KitPlaySound(r, g_ChargeSounds[r.slot]);
        break;
    case ROBOT_ACTION_WEAPON_CHANGE:
        r.SetKaedeGripPose(!r.rangedMode);
        break;
    case ROBOT_ACTION_SPECIAL:
        r.optionAttackCounter = 0;
        break;
    default:
        break;
    }
}

const KitMeleeOnly kKaedeMeleeOnly = {false, -1, 0, 0};

// The swords in the grip of the mode the robot is in.
void Finish(Robot& r) { r.SetKaedeGripPose(r.rangedMode != 0); }

}  // namespace

extern const KitKind kKaedeKit = {
    .parts = &kKaedeParts,
    .afterPartTree = MoveJets,
    .motions = {.poseGroups = kKaedePoseGroups, .poseRows = KaedePoseRows, .durations = kKaedeDurations,
                .sharedDurations = true, .rootPositions = kKaedeRootOverrides},
    .weaponSpheres = WeaponSpheres,
    .tuning = &kKaedeTuning,
    .effects = &kKaedeEffects,
    .meleeOnly = &kKaedeMeleeOnly,
    .meshSizes = WriteMeshSizes,
    .finish = Finish,
};

void Robot::UpdateKaede(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire,
                        D3DXVECTOR3 move) {
    (void)move;  // kaede's machine does not need this frame's movement
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    KitRunChannels(*this, actions, f, kKaedeRules, KaedeMotionEnd, NewActionExtras);
}

void Robot::SetKaedeGripPose(bool ranged) {
    const KitQuat* grip = ranged ? kKaedeRangedGrip : kKaedeMeleeGrip;
    static const short kMotions[] = {0, 1, 2, 3, 7, 35, 36, 37, 38, 39};
    for (short m : kMotions) {
        motionRotations[m][KAEDE_RIGHT_SWORD_PART] = D3DXQUATERNION(grip[0].x, grip[0].y, grip[0].z, grip[0].w);
        motionRotations[m][KAEDE_LEFT_SWORD_PART] = D3DXQUATERNION(grip[1].x, grip[1].y, grip[1].z, grip[1].w);
    }
}
