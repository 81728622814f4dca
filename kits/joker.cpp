// joker: the giant, three times the others' scale and the only heavy kind. Eight lasers at once
// from the body's front after a charge, a volley of the five daggers that float around it, a sword
// in the left hand for three-strike chains, and a special that throws the sword and carries joker
// along with it.
#include <cstring>

#include "game/arena.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/joker_parts.h"
#include "kits/joker_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "platform/os/game_rand.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/replay_seam.h"
#include "robot/robot.h"
#include "robot/shot_table.h"

namespace {

const KitTuning kJokerTuning = {
    .height = 6.0f,
    .weightClass = 4,
    .maxArmour = 4500,
    .maxBoost = 510,
    .maxShield = 500,
    .shieldBubbleSize = 5.0f,
    .damageTakenFactor = 0.97f,
    .walkSpeed = 0.2f,
    .airSpeed = 0.23f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 56,
    .subStockMax = 25,
    .optionStockMax = 4,
    .maxRiseSpeed = 0.23f,
    .riseAcceleration = 0.016f,
    .gravity = 0.012f,
    .dashSpeedStep = 0.065f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_LASER,
    .subShotKind = SHOT_KIND_JOKER_DAGGER,
    .optionShotKind = SHOT_KIND_JOKER_SWORD,
    .mainRadius = 0.25f,
    .mainLength = 16,
    .mainSpeed = 1.1f,
    .mainRange = 60,
    .mainTurnRate = 0.4f,
    .subSpeed = 0.7f,
    .subRange = 50,
    .subTurnRate = 20,
    .optionSpeed = 0.6f,
    .optionRange = 35,
    .optionTurnRate = 0.5f,
    .mainAttackFrames = 25,
    .subAttackFrames = 60,
    .mainAimMode = 2,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 180,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 210,
    .subReaction = 1,
    .subSparkClass = 3,
    .optionStun = 5,
    .optionDamage = 180,  // also the special strike's
    .optionReaction = 3,
    .optionSparkClass = 10,
    .subLiveCap = 5,  // a new volley of five first removes the older daggers
    .meleeSubContinues = 1,
    // -1: entries joker never uses keep what they held.
    .meleeDamage = {180, 190, 200, 0, 0, -1, 170, 250, 250, 250, 0, 0, -1},
    .meleeReaction = {3, 4, 3, 2, 0, 0, -1},
    .knockdownFrames = 12,
    .hardKnockdownFrames = 12,
};

// The dagger's size from its mesh at the thrown dagger's node scale.
void WriteMeshSizes(Robot& r) {
    r.subRadius = r.subNodes[0].scale * r.subMeshes[0].boxMax.y;
    r.subLength = r.subNodes[0].scale * r.subMeshes[0].boxMax.z * 0.7f;
}

const KitEffectColours kJokerEffects = {
    .mainMuzzle = {240, 255, 0, 128, 0, 128},
    .subMuzzle = KitColourRange{192, 255, 192, 255, 192, 255},
    .mainFlash = {255, 0, 0},
    .subFlash = {255, 255, 255},  // the ring of the sword throw
    .burst = {240, 255, 0, 64, 0, 64},
    .secondBurst = KitSecondBurst{0.05f, 0.25f},
};

// The dagger volleys (motions 8 and 29) have part positions of their own.
void MoreMotions(Robot& r) {
    const KitVec3* volley = JokerVolleyPositions();
    for (short m : {8, 29})
        for (int i = 0; i < KIT_MAX_PARTS; ++i) r.motionPositions[m][i] = D3DXVECTOR3(volley[i].x, volley[i].y, volley[i].z);
}

// Two spheres along the sword's blade; the strikes switch on only these.
void WeaponSpheres(Robot& r) {
    float l = r.partMeshes[JOKER_SWORD].boxMax.z * 1.4f * 0.25f;
    Object3D* sword = &r.partNodes[r.partRole[PART_ROLE_BLADE]];
    D3DXVECTOR3 end;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, l, 1, sword);
    r.BuildWeaponSpheres(&end, 1, end.x, end.y, end.z - 30.0f, 0, 0, 1, l, 1, sword);
}

// The eight tilts of the lasers, 5-25 degrees: drawn from the game's sequence and recorded, or read
// back from the replay. A remote human's came with its peer's weapon state.
void DrawLaserTilts(Robot& r, const KitFrame& f) {
    if (f.remote) return;
    // Drawn in playback too, so that the game's sequence moves on as it did in the battle.
    uint8_t drawn[REPLAY_SHOT_VALUE_COUNT];
    for (uint8_t& v : drawn) v = (uint8_t)(5 + 20 * GameRand() / GAME_RAND_MAX);  // 25 only for the top draw
    if (g_GameState.replayPlaying) {
        TakeShotValues(r.slot, r.mainSpreadBytes);  // a mismatch keeps the last values
        return;
    }
    memcpy(r.mainSpreadBytes, drawn, sizeof drawn);
    if (g_GameState.replayRecording) RecordShotValues(r.slot, r.mainSpreadBytes);
}

void FireLasers(Robot& r, KitFrame& f, short c) {
    if (c != MOTION_CHANNEL_TORSO) return;
    *f.mainFire = 1;
    DrawLaserTilts(r, f);
    if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_MAIN, 1);  // carries the tilts
    r.effectBursts[0].finished = 1;  // the charge ends
    KitStopChargeSound(r);
    KitPlaySound(r, g_MainWeaponSounds[r.slot][0]);
}

// 6: the lasers leave once, then the pose holds for the kind's attack frames.
void EndLaserHold(Robot& r, KitFrame& f, short c) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (r.mainAttackCounter == 0) FireLasers(r, f, c);
    if (c == MOTION_CHANNEL_TORSO) r.mainAttackCounter += 1;
    KitStandAfter(r, f, c, r.mainAttackCounter, r.mainAttackFrames);
}

// 8 and 29: the daggers fly; the melee-mode throw only while the sub stock lasts.
void EndDaggerRaise(Robot& r, KitFrame& f, short c, bool paidFromStock) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (c == MOTION_CHANNEL_TORSO && (!paidFromStock || r.subStock > 0)) {
        *f.subFire = 1;
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_SUB, 0);
        KitPlaySound(r, g_SubWeaponSounds[r.slot]);
    }
    KitStart(r, c, 9);
}

void EndDaggerHold(Robot& r, const KitFrame& f, short c) {
    if (c == MOTION_CHANNEL_TORSO) r.subAttackCounter += 1;
    KitStandAfter(r, f, c, r.subAttackCounter, r.subAttackFrames);
}

// 21: the air attack strikes; the combo button stays as it was, since nothing chains from it.
void EndAirWindUp(Robot& r, short c) {
    KitStart(r, c, 22);
    KitSpheres(r, 1, 0, 1);
    KitSwordSwing(r, c, 0);
}

void EndAirStrike(Robot& r, const KitFrame& f, short c) {
    KitSpheres(r, 0, 0, 1);
    if (f.remote && r.meleeComboButton == -1) return;
    if (KitWaitTen(r, c)) {
        r.meleeActive = 0;
        KitBackToStanding(r, f, c);
    }
}

// 23, 25, 27: the second chain's single strikes.
void StartSecondStrike(Robot& r, KitFrame&, short c, short motion) {
    KitStart(r, c, motion + 1);
    KitSpheres(r, 1, 0, 1);
    r.specialCounter = 0;
    KitSwordSwing(r, c, 1);
}

// The spin after 28: fifty eighth-turns of the body, then a short hold.
const short SPIN_TURNS = 50, SPIN_END = 60, STRIKE_END = 16;
const float EIGHTH_TURN = 0.7853982f;

void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    if (counter == 0 && r.channelMotion[MOTION_CHANNEL_TORSO] != 28) KitFootstepOnGround(r, c);
    if (motion == 28 && counter < SPIN_TURNS) {
        if (c == MOTION_CHANNEL_LEGS) counter += 1;
        r.SnapshotChannelPose(c);
        if (c == MOTION_CHANNEL_TORSO) r.bodyNode.RotateY(EIGHTH_TURN);
        return;  // the frame runs on, so the end comes again next frame
    }
    if (!KitWaitCounter(r, c, motion == 28 ? SPIN_END : STRIKE_END)) {
        KitSpheres(r, 0, 0, WEAPON_SPHERE_COUNT - 1);
        return;
    }
    KitEndMelee(r, f, c);
    KitSpheres(r, 0, 0, 1);
}

// 41: the sword is thrown once; the pose then holds until the warp that rides it gives the robot back.
void EndSwordThrow(Robot& r, KitFrame& f, short c) {
    if (r.optionAttackCounter != 0 || KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (c == MOTION_CHANNEL_TORSO) {
        *f.optionFire = 1;
        KitPlaySound(r, g_SwordSounds[r.slot][0]);
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_OPTION, 0);
    }
    r.optionAttackCounter = 1;
    KitHold(r, c);
}

const KitRules kJokerRules = {
    .melee2First = 29,
    .windUps = {{0, 1}, {0, 1}, {0, 1}},
    .secondEntries = {23, 25, 27},
    .strikeLastSphere = 1,
    .second = {StartSecondStrike, EndSecondStrike, 28},
};

void JokerMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 5:
        KitStart(r, c, 6);
        if (c == MOTION_CHANNEL_TORSO) r.mainAttackCounter = 0;
        break;
    case 6:
        EndLaserHold(r, f, c);
        break;
    case 8:
        EndDaggerRaise(r, f, c, false);
        break;
    case 29:
        EndDaggerRaise(r, f, c, true);
        break;
    case 9:
        EndDaggerHold(r, f, c);
        break;
    case 21:
        EndAirWindUp(r, c);
        break;
    case 22:
        EndAirStrike(r, f, c);
        break;
    case 40:
        KitSpheres(r, 1, 0, 1);
        KitNewMeleeShotId(r);  // one shot counted for every channel that ends the wind-up
        KitStart(r, c, 41);
        break;
    case 41:
        EndSwordThrow(r, f, c);
        break;
    default:
        KitEndStandard(r, f, c, motion, kJokerRules);  // 17-20 and 30-34: joker never starts them
        break;
    }
}

void StartExtras(Robot& r, KitFrame&, short c, short action) {
    const bool torso = c == MOTION_CHANNEL_TORSO;
    switch (action) {
    case ROBOT_ACTION_MAIN_WEAPON:
        if (!torso) break;
        r.effectBursts[0].Start(g_GameState.sparkCount * 6, &r.burstParams[0], 1);
        KitPlaySound(r, g_ChargeSounds[r.slot]);
        break;
    case ROBOT_ACTION_SUB_WEAPON:
        if (torso) r.subAttackCounter = 0;
        break;
    case ROBOT_ACTION_MELEE_2:
        if (torso) r.subAttackCounter = 0;
        break;
    case ROBOT_ACTION_SPECIAL:
        if (!torso) break;
        r.CapturePoseSnapshot();  // the after-image of the throw
        r.optionAttackCounter = 0;
        break;
    default:
        break;
    }
}

const KitMeleeOnly kJokerMeleeOnly = {true, -1, 0, 0};

}  // namespace

extern const KitKind kJokerKit = {
    .parts = &kJokerParts,
    .motions = {.clearsRotations = true, .poseGroups = kJokerPoseGroups, .poseRows = JokerPoseRows,
                .durations = kJokerDurations, .rootPositions = kJokerRootPositions},
    .moreMotions = MoreMotions,
    .bodySphereFactor = 0.9f,
    .weaponSpheres = WeaponSpheres,
    .tuning = &kJokerTuning,
    .effects = &kJokerEffects,
    .meleeOnly = &kJokerMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::UpdateJoker(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    KitRunChannels(*this, actions, f, kJokerRules, JokerMotionEnd, StartExtras);
}

namespace {

// The warp's own shots step: the robot answers no input meanwhile, but what it fired keeps flying.
void RunWarpShots(Robot& r) {
    r.UpdateMainShots();
    r.UpdateSubShots();
    r.UpdateOptionShots();
    if (r.hasThrownBlades) r.UpdateBlades();
}

void PlaceRobot(Robot& r, const D3DXVECTOR3& p) {
    r.headingNode.SetLocalPosition(p.x, p.y, p.z);
    r.bodyNode.SetLocalPosition(p.x, p.y, p.z);
}

const short WARP_SETUP_STEP = 2, WARP_END_STEP = 10;

}  // namespace

void Robot::UpdateJokerWarp(bool remote) {
    ShotTable& t = optionShots;
    // Option shots 1 and 2 are never joker's: their positions keep the warp's start and end.
    D3DXVECTOR3& start = t.position[1];
    D3DXVECTOR3& end = t.position[2];
    const short swordPart = partRole[PART_ROLE_BLADE];
    if (t.live[0]) {
        // The sword in the hand spins with the one in flight, and the running blend keeps it.
        partNodes[swordPart].RotateXAboutParent(0.7853982f);
        partNodes[swordPart].GetQuaternion(&blendTargetRotations[swordPart]);
        UpdateBoosterFlame();
        if (!remote) RunWarpShots(*this);
        return;
    }
    optionAttackCounter += 1;
    const short n = optionAttackCounter;
    if (n >= WARP_END_STEP) {
        specialState = 0;
        for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
            if (remote) {
                g_NetInterp[slot].pendingAction[c] = ROBOT_ACTION_IDLE;
                continue;
            }
            channelAction[c] = ROBOT_ACTION_IDLE;
            StartChannelMotion(c, 0, 0);
            SnapshotChannelPose(c);
        }
        for (int i = 0; i < partCount; ++i) partNodes[i].SetAlpha(0.28f);
        ClearActionFlags(true);
        if (remote) return;
        PlaceRobot(*this, end);
        RunWarpShots(*this);
        return;
    }
    // A counter the throw did not set starts the warp here too, so start and end are always set.
    if (n <= WARP_SETUP_STEP) {
        KitSpheres(*this, 0, 0, 1);
        cameraTransitionRequest = 1;
        headingNode.GetLocalPosition(&start);
        end = t.position[0];  // where the sword was last, or where it was launched when blocked
        if (start != end) {
            D3DXVECTOR3 back = start - end, dir;
            const float dist = D3DXVec3Length(&back);
            D3DXVec3Normalize(&dir, &back);
            float hit[3];
            bool between = false;
            if (g_Arena.RayHit(end.x, end.y, end.z, dir.x, dir.y, dir.z, hit, dist, nullptr)) {
                D3DXVECTOR3 h(hit[0], hit[1], hit[2]), seen = h - end;
                between = D3DXVec3Length(&seen) < dist;
                if (between) end = h;
            }
            if (!between) end = start;
        }
    }
    const float w = 0.1f * (float)n;
    const D3DXVECTOR3 p = start * (1 - w) + end * w;
    if (remote) return;
    PlaceRobot(*this, p);
    RunWarpShots(*this);
}
