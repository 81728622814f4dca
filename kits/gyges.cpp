// gyges: a two-handed brawler with a hammer on a chain and a shield in each hand. It throws one or
// both hammers (a throw while a hammer is out sends that hammer off again), raises a scattered
// volley of walls by eight values drawn at the firing, sends a wave as its special, and its second
// chain pounds the ground with alternate hammers or spins with both swung out. Three poses change
// at run time: the dash in the air, the guard mirrored below half shield, the arms of a throw.
#include <cstring>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/gyges_parts.h"
#include "kits/gyges_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "platform/os/game_rand.h"

namespace {

const float kDegree = 0.017453293f;

const KitTuning kGygesTuning = {
    .height = 2.4f,
    .weightClass = 2,
    .maxArmour = 2600,
    .maxBoost = 600,
    .maxShield = 1600,
    .shieldBubbleSize = 0,  // guarded hits come off the shield gauge
    .damageTakenFactor = 0.88f,
    .walkSpeed = 0.1f,
    .airSpeed = 0.12f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 12,
    .subStockMax = 30,
    .optionStockMax = 4,
    .emblemOnShield = 1,
    .maxRiseSpeed = 0.1f,
    .riseAcceleration = 0.01f,
    .gravity = 0.015f,
    .dashSpeedStep = 0.025f,
    .dashDuration = 34,
    .mainShotKind = SHOT_KIND_GYGES_HAMMER,
    .subShotKind = SHOT_KIND_GYGES_WALL,
    .optionShotKind = SHOT_KIND_GYGES_WAVE,
    .subRadius = 0.45f,
    .optionRadius = 1,
    .optionLength = 1,
    .mainSpeed = 0.7f,
    .mainRange = 45,
    .mainTurnRate = 1.2f,
    .subSpeed = 0.5f,
    .subRange = 50,
    .mainAttackFrames = 8,
    .subAttackFrames = 20,
    .mainAimMode = 2,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 230,
    .mainReaction = 3,
    .mainSparkClass = 2,
    .subDamage = 100,
    .subReaction = 2,
    .subSparkClass = 3,
    .optionStun = 5,
    .optionDamage = 10,
    .optionReaction = 3,
    .optionSparkClass = 10,
    .subSegmentFrames = 40,  // a wall stands 40 frames
    .subSegmentHeight = 2.5f,
    .optionShotsHit = 1,
    // The wave's and the pounding's hammer blasts.
    .explosions = {{2, 3, 0.05f, 120}, {6, 0.5f, 0.4f, 40}},
    .meleeSubContinues = 1,
    // 8 is also each pounding blast's; -1: the strikes gyges never makes keep what they held.
    .meleeDamage = {180, 180, -1, -1, -1, -1, 160, 250, 70, 180, -1, -1, -1},
    .meleeReaction = {1, 4, 1, 3, -1, -1, -1},
    .knockdownFrames = 10,
    .hardKnockdownFrames = 10,
};

// The hammer's shot shape from its mesh at its node scale.
void WriteMeshSizes(Robot& r) {
    const float hammer = r.mainNodes[0].scale * r.mainMeshes[0].boxMax.x;
    r.mainRadius = hammer;
    r.mainLength = hammer;
}

const KitEffectColours kGygesEffects = {
    .mainMuzzle = {128, 255, 128, 255, 128, 255},
    .subMuzzle = KitColourRange{64, 255, 128, 255, 128, 255},
    .mainFlash = {255, 255, 255},
    .subFlash = {128, 128, 255},
    .burst = {64, 128, 64, 255, 128, 255},
};

// Both hammers swung out on their chains in the spin.
void MoreMotions(Robot& r) {
    const KitVec3& h = kGygesSpinHammer;
    for (short part : {r.partRole[PART_ROLE_BLADE], r.partRole[PART_ROLE_BLADE_2]})
        r.motionPositions[28][part] = D3DXVECTOR3(h.x, h.y, h.z);
}

// Both emblem nodes show the one plate mesh, one on each shield.
void ShareEmblemMesh(Robot& r) {
    Object3D* parent = r.emblemNodes[1].parent;
    Texture* picture = r.emblemNodes[1].overrideTexture;
    r.emblemNodes[1].Attach(&r.emblemMeshes[0], 0, 0, 0, 1.0f);
    r.emblemNodes[1].parent = parent;
    r.emblemNodes[1].overrideTexture = picture;
    r.emblemMeshes[1].Release();
}

// Per hand one sphere on the hand and one on its hammer; the right pair 0-1, the left pair 2-3.
void WeaponSpheres(Robot& r) {
    const short handR = r.partRole[PART_ROLE_RIGHT_HAND], handL = r.partRole[PART_ROLE_LEFT_HAND];
    const float s = -0.6f * r.partMeshes[handR].boxMin.y;
    D3DXVECTOR3 end;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, -1, 0, s, 1, &r.partNodes[handR]);
    r.BuildWeaponSpheres(&end, 1, 0, 0, -30, 0, 0, 1, s, 1, &r.partNodes[handR + 1]);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, -1, 0, s, 1, &r.partNodes[handL]);
    r.BuildWeaponSpheres(&end, 3, 0, 0, -30, 0, 0, 1, s, 1, &r.partNodes[handL + 1]);
}

void CopyRows(Robot& r, short motion, const KitQuat* rows, short first, short count) {
    for (short i = first; i < first + count && i < ROBOT_MAX_PARTS; ++i)
        r.motionRotations[motion][i] = D3DXQUATERNION(rows[i].x, rows[i].y, rows[i].z, rows[i].w);
}

bool SameRow(const D3DXQUATERNION& q, const KitQuat& k) { return q.x == k.x && q.y == k.y && q.z == k.z && q.w == k.w; }

const KitQuat* PoseOf(short motion) { return KitPoseOfMotion(kGygesPoseGroups, GYGES_POSE_GROUPS, GygesPoseRows(), motion); }

// A hammer that may be thrown: in hand, or out with its hit still armed (then it is sent off again).
bool HammerCounts(const Robot& r, short i) { return !r.mainShots.live[i] || r.mainShots.hitArmed[i]; }

// Which hammers the throw takes, by the held direction, and the arm poses of motion 5 for them.
void SetUpThrow(Robot& r) {
    ShotTable& t = r.mainShots;
    r.mainAttackCounter = 0;
    CopyRows(r, 5, PoseOf(5), 0, KIT_MAX_PARTS);
    const short d = r.inputDirection;
    if (d >= 2 && d <= 4) {
        r.mainVolleyCount = 1;
        t.nextShot = 0;
    } else if (d >= 6 && d <= 8) {
        r.mainVolleyCount = 1;
        t.nextShot = 1;
    } else {
        r.mainVolleyCount = 0;
        if (HammerCounts(r, 0)) {
            t.nextShot = 0;
            r.mainVolleyCount += 1;
        }
        if (HammerCounts(r, 1)) {
            if (r.mainVolleyCount == 0) t.nextShot = 1;
            r.mainVolleyCount += 1;
        }
    }
    const short rc = MOTION_CHANNEL_RIGHT_ARM, lc = MOTION_CHANNEL_LEFT_ARM;
    if (t.nextShot == 0) {
        if (t.live[0]) CopyRows(r, 5, GygesHammerOutThrowPose(), r.channelFirstPart[rc], r.channelPartCount[rc]);
    } else if (t.nextShot == 1) {
        CopyRows(r, 5, PoseOf(0), r.channelFirstPart[rc], r.channelPartCount[rc]);
    }
    if (t.nextShot == 1 || r.mainVolleyCount == 2) {
        if (t.live[1]) CopyRows(r, 5, GygesHammerOutThrowPose(), r.channelFirstPart[lc], r.channelPartCount[lc]);
    } else {
        CopyRows(r, 5, PoseOf(0), r.channelFirstPart[lc], r.channelPartCount[lc]);
    }
}

// A hammer already out flies off again from where it is toward the current target, with 70 per
// cent of its outward flight left.
void SendHammerOff(Robot& r, short i) {
    ShotTable& t = r.mainShots;
    t.hitArmed[i] = 0;
    t.deflectedBy[i] = -1;
    ShotTarget target = {r.lockTarget, SHOT_TARGET_ROBOT, 0};
    if (r.lockOnSubTargets) r.PickLockSubTarget(&target.targetClass, &target.shot, 0);
    t.target[i] = target;
    D3DXVECTOR3 aim = t.position[i] + t.direction[i];
    if (target.robot != -1) {
        const short kinds[8] = {target.targetClass}, slots[8] = {target.shot};
        r.GetAimPoint(&aim, target.robot, target.targetClass != 0, kinds, slots, 0);
    }
    const D3DXVECTOR3 to = aim - t.position[i];
    // An aim point on the hammer itself leaves the hammer flying the way it flew.
    if (D3DXVec3Length(&to) > 1e-6f) D3DXVec3Normalize(&t.direction[i], &to);
    if (D3DXVec3Length(&t.direction[i]) < 1e-6f) t.direction[i] = D3DXVECTOR3(0, 0, 1);
    t.frames[i] = (short)(r.mainRange / r.mainSpeed * 0.3f);
    t.state[i] = 0;
}

// 5: the hammers leave once, then every channel holds the throw for mainAttackFrames.
void Throw(Robot& r, KitFrame& f, short c) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    ShotTable& t = r.mainShots;
    if (r.mainAttackCounter == 0) {
        if (c == MOTION_CHANNEL_TORSO) {
            for (short k = 0; k < r.mainVolleyCount; ++k) {
                const short i = (short)(t.nextShot + k);
                if (i < 0 || i >= SHOTS_PER_SLOT) break;
                if (!t.live[i]) {
                    *f.mainFire = 1;
                    t.state[i] = 0;
                } else {
                    SendHammerOff(r, i);
                }
            }
        }
        // The shot values of the last wall volley go out with the throw.
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_MAIN, 1);
        KitPlaySound(r, g_MainWeaponSounds[r.slot][0]);
    }
    if (c == MOTION_CHANNEL_TORSO) r.mainAttackCounter += 1;
    KitStandAfter(r, f, c, r.mainAttackCounter, r.mainAttackFrames);
}

// The eight values that scatter a wall volley: read back from a replay that plays, else drawn and
// recorded into one that is written.
void DrawWallValues(Robot& r) {
    // Drawn in playback too, so that the game's sequence moves on as it did in the battle.
    uint8_t drawn[REPLAY_SHOT_VALUE_COUNT];
    for (uint8_t& v : drawn) v = (uint8_t)(GameRand() * 100 / GAME_RAND_MAX);
    if (g_GameState.replayPlaying) {
        TakeShotValues(r.slot, r.mainSpreadBytes);
        return;
    }
    memcpy(r.mainSpreadBytes, drawn, sizeof drawn);
    if (g_GameState.replayRecording) RecordShotValues(r.slot, r.mainSpreadBytes);
}

// 9: the walls rise once and the pose holds subAttackFrames.
void WallVolley(Robot& r, KitFrame& f, short c) {
    if (!KitWaitsForPeer(r, f) && c == MOTION_CHANNEL_TORSO && r.subAttackCounter == 0 && !f.remote) DrawWallValues(r);
    KitEndSubHold(r, f, c, false);
}

// 12, 14: the first chain goes on with the same button (after the left strike there is no third),
// branches into the second chain with the other button in melee mode, or waits and ends.
void EndFirstStrike(Robot& r, KitFrame& f, short c, short motion) {
    KitSpheres(r, 0, 0, 3);
    if (f.remote && r.meleeComboButton == -1) return;
    if (r.specialCounter == 0) KitFootstepOnGround(r, c);
    if (r.meleeComboButton == 1 && motion == 12) {
        KitStart(r, c, 13);
        r.specialCounter = 0;
        return;
    }
    if (r.meleeComboButton == 2 && r.rangedMode == 0) {
        r.channelAction[c] = ROBOT_ACTION_MELEE_2;
        KitStart(r, c, motion == 12 ? 23 : 25);
        r.specialCounter = 0;
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_MELEE_2;
        return;
    }
    if (KitWaitTen(r, c)) {
        KitEndMelee(r, f, c);
    }
}

void HammerBlast(Robot& r, short role) {
    D3DXVECTOR3 p;
    r.partNodes[r.partRole[role]].GetWorldPosition(&p);
    KitTipBlast(r, p, r.meleeDamage[8], 4);
}

// 23, 25, 27: the second chain's strikes.
void SecondStrike(Robot& r, KitFrame&, short c, short motion) {
    r.SnapshotChannelPose(c);
    if (motion == 23) {
        KitStart(r, c, 24);
        KitSpheres(r, 1, 0, 3);
    } else if (motion == 25) {
        KitStart(r, c, 26);
        KitSpheres(r, 1, 0, 1);
        KitSpheres(r, 0, 2, 3);
        if (c == MOTION_CHANNEL_LEGS && r.specialCounter > 0) HammerBlast(r, PART_ROLE_BLADE_2);
    } else {
        KitStart(r, c, 28);
        KitSpheres(r, 1, 0, 3);
    }
    KitSwordSwing(r, c, 1);
}

// The spin's half turn: the root's blend target turned about its own Y, every channel again.
void SpinOn(Robot& r) {
    const short root = r.partRole[PART_ROLE_ROOT];
    Object3D& n = r.partNodes[root];
    D3DXQUATERNION kept;
    n.GetQuaternion(&kept);
    n.SetQuaternion(r.blendTargetRotations[root]);
    n.RotateY(-179 * kDegree);
    n.GetQuaternion(&r.blendTargetRotations[root]);
    n.SetQuaternion(kept);
    for (short k = 0; k < MOTION_CHANNEL_COUNT; ++k) r.channelFrame[k] = 0;
    r.attackLock = 0;
}

// 24, 26, 28: the second chain's strikes end: the spin turns on, the pounding strikes again, or
// the pose holds to its limit and the robot stands.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    if (motion == 24) KitSpheres(r, 0, 0, 3);
    if (counter == 0) KitFootstepOnGround(r, c);
    if (motion == 28 && counter < 6) {
        if (c == MOTION_CHANNEL_LEGS) {
            counter += 1;
            SpinOn(r);
        }
        r.SnapshotChannelPose(c);
        return;
    }
    if (motion == 26 && counter < 3) {
        if (c == MOTION_CHANNEL_LEGS) counter += 1;
        KitStart(r, c, 25);
        KitSpheres(r, 0, 0, 1);
        KitSpheres(r, 1, 2, 3);
        if (c == MOTION_CHANNEL_LEGS) HammerBlast(r, PART_ROLE_BLADE);
        return;
    }
    const short limit = motion == 26 ? 32 : 16;
    if (!KitWaitCounter(r, c, limit)) {
        KitSpheres(r, 0, 0, 3);
        return;
    }
    KitSpheres(r, 0, 0, 3);
    r.meleeActive = 0;
    r.attackLock = 0;
    r.rangedActive = 0;
    KitBackToStanding(r, f, c);
}

const KitRules kGygesRules = {
    .melee2First = 27,
    .windUps = {{0, 1}, {2, 3}, {-1, -1}},
    .airWindUp = {0, 3},
    .airLastSphere = 3,
    .first = {nullptr, EndFirstStrike, 14},
    .second = {SecondStrike, EndSecondStrike, 28},
};

void GygesMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 5: Throw(r, f, c); break;
    case 9: WallVolley(r, f, c); break;
    case 40: KitStart(r, c, 41); break;
    case 41:
        // The wave leaves once; a remote robot waits for its peer whatever the count.
        KitEndOptionRelease(r, f, c, g_SubWeaponSounds[r.slot], true);
        break;
    default: KitEndStandard(r, f, c, motion, kGygesRules); break;  // 6, 15-20, 29-34 and 42-49: gyges never starts them
    }
}

void GygesActionStart(Robot& r, KitFrame&, short c, short action) {
    if (c != MOTION_CHANNEL_TORSO) return;
    if (action == ROBOT_ACTION_SUB_WEAPON) {
        r.effectBursts[0].Start(g_GameState.sparkCount * 5, &r.burstParams[0], 1);
        KitPlaySound(r, g_ChargeSounds[r.slot]);
    }
    if (action == ROBOT_ACTION_SPECIAL) r.optionAttackCounter = 0;
    if (action == ROBOT_ACTION_MELEE_2) r.specialCounter = 0;
}

// Below half shield the guard is mirrored, for good: the arms start their guard over with it.
void MirrorGuardBelowHalfShield(Robot& r, short actions[4]) {
    const KitQuat* mirrored = GygesMirroredGuardPose();
    const short arm = r.partRole[PART_ROLE_RIGHT_ARM];
    if (SameRow(r.motionRotations[4][arm], mirrored[arm]) || r.shield >= r.maxShield / 2) return;
    CopyRows(r, 4, mirrored, 0, KIT_MAX_PARTS);
    actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_IDLE;
    actions[MOTION_CHANNEL_LEFT_ARM] = ROBOT_ACTION_IDLE;
}

// Leaving the ground in the dash puts the air pose in; the dash starts over with it.
void AirPoseOnLeavingGround(Robot& r, short actions[4]) {
    const KitQuat* air = GygesAirPose();
    const short root = r.partRole[PART_ROLE_ROOT];
    if (r.channelAction[MOTION_CHANNEL_TORSO] != ROBOT_ACTION_AIRBORNE || r.airState == 0) return;
    if (SameRow(r.motionRotations[3][root], air[root])) return;
    CopyRows(r, 3, air, 0, KIT_MAX_PARTS);
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) actions[c] = ROBOT_ACTION_IDLE;
}

const KitMeleeOnly kGygesMeleeOnly = {false, -1, 0, 0};  // melee and the wave stay

}  // namespace

extern const KitKind kGygesKit = {
    .parts = &kGygesParts,
    .loadExtras = ShareEmblemMesh,
    .motions = {.clearsRotations = true, .poseGroups = kGygesPoseGroups, .poseRows = GygesPoseRows,
                .durations = kGygesDurations, .rootPositions = kGygesRootPositions},
    .moreMotions = MoreMotions,
    .bodySphereFactor = 1.4f,
    .weaponSpheres = WeaponSpheres,
    .tuning = &kGygesTuning,
    .effects = &kGygesEffects,
    .writesSpread = false,  // the burst's spread stays
    .meleeOnly = &kGygesMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdateGyges(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    MirrorGuardBelowHalfShield(*this, actions);
    AirPoseOnLeavingGround(*this, actions);
    // Poses the torso's new action starts with, put in before any channel starts it.
    const short torso = MOTION_CHANNEL_TORSO;
    if (actions[torso] != channelAction[torso]) {
        if (actions[torso] == ROBOT_ACTION_AIRBORNE) CopyRows(*this, 3, airState == 0 ? PoseOf(3) : GygesAirPose(), 0, KIT_MAX_PARTS);
        if (actions[torso] == ROBOT_ACTION_MAIN_WEAPON) SetUpThrow(*this);
    }
    // The hammers the throw takes stay as the torso chose them when the arm starts the throw.
    const short volley = mainVolleyCount;
    KitRunChannels(*this, actions, f, kGygesRules, GygesMotionEnd, GygesActionStart);
    mainVolleyCount = volley;
}
