// tarta: a swordsman with a shield, a braid of three weighted segments hanging from its head and
// a laser in its right forearm. Laser bursts on the global beat, horns thrown on chains that can
// hook, a rocket volley, two melee chains (the second thrusts to a blast at the sword's point,
// sweeps into a horn throw, or dashes in lashing with the braid) and a second mode below 1000
// armour: lighter armour on seven parts, faster, more fragile, throwing two horns that fire lasers.
#include <cmath>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "kits/tarta_parts.h"
#include "kits/tarta_tables.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "weapons/impact_pools.h"

namespace {

const short kModeMeshSlot = TARTA_PART_COUNT;  // slots 16-22 hold the second mode's meshes

// The second mode's meshes into the part mesh slots after the parts; they get no node.
void LoadModeMeshes(Robot& r) {
    for (int k = 0; k < TARTA_MODE_MESHES; ++k)
        r.partMeshes[kModeMeshSlot + k].Load(KitFilePath(kTartaParts.folder, kTartaModeFiles[k]).c_str(), KIT_BLACK_KEY, 1);
}

// Three spheres along the sword from the grip; one on the braid's weighted end.
void WeaponSpheres(Robot& r) {
    D3DXVECTOR3 end;
    const float sword = r.partMeshes[TARTA_SWORD].boxMax.z * 1.3f / 6;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, sword, 3, &r.partNodes[TARTA_SWORD]);
    const float weight = std::fabs(r.partMeshes[TARTA_HEAR_3].boxMin.y) * 1.2f;
    r.BuildWeaponSpheres(&end, 3, 0, 0, 0, 0, -1, 0, weight, 1, &r.partNodes[TARTA_HEAR_3]);
}

// The movement values come with the mode (SetTartaMode).
const KitTuning kTartaTuning = {
    .height = 2.2f,
    .weightClass = 2,
    .maxArmour = 2400,
    .maxBoost = 600,
    .maxShield = 1200,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 16,
    .subStockMax = 10,
    .optionStockMax = 16,
    .emblemOnShield = 1,
    .mainShotKind = SHOT_KIND_TARTA_LASER,
    .subShotKind = SHOT_KIND_TARTA_HORN,
    .optionShotKind = SHOT_KIND_TARTA_ROCKET,
    .mainRadius = 0.25f,
    .mainLength = 7,
    .mainSpeed = 1.0f,
    .mainRange = 70,
    .mainTurnRate = 0.75f,
    .subSpeed = 0.45f,
    .subRange = 45,
    .subTurnRate = 1.6f,
    .optionSpeed = 1.1f,
    .optionRange = 60,
    .optionTurnRate = 0.6f,
    .subAttackFrames = 10,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 160,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 150,
    .subReaction = 1,
    .subSparkClass = 3,
    .optionStun = 5,
    .optionDamage = 70,
    .optionReaction = 1,
    .optionSparkClass = 3,
    .subLiveCap = 4,
    .optionShotsHit = 1,
    // The rocket blasts and the blast at the sword's point.
    .explosions = {{2, 0.3f, 0.35f, 30}, {6, 0.3f, 0.35f, 30}},
    .meleeSubButton = 1,
    .meleeSubContinues = 1,
    // Entries 5 and 12 are left alone: no motion of tarta uses them.
    .meleeDamage = {110, 120, 130, 0, 0, -1, 110, 90, 140, 290, 0, 0, -1},
    .meleeReaction = {3, 0, 2, 5, 0, 0, -1},
    .knockdownFrames = 15,
    .hardKnockdownFrames = 15,
};

// The horns' and the rockets' shapes from their meshes at their node scales.
void WriteMeshSizes(Robot& r) {
    const float horn = r.subNodes[0].scale * r.subMeshes[0].boxMax.x;
    r.subRadius = horn;
    r.subLength = horn;
    r.optionRadius = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.x;
    r.optionLength = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z;
}

const KitEffectColours kTartaEffects = {
    .mainMuzzle = {64, 128, 64, 128, 240, 255},
    .subMuzzle = KitColourRange{128, 255, 128, 255, 128, 255},
    .mainFlash = {0, 255, 255},
    .subFlash = {0, 255, 255},
    .burst = {200, 255, 200, 255, 200, 255},
    .secondBurst = KitSecondBurst{0.1f, 0.5f, 0.8f, 1.0f},
};

// The movement of each mode: the second is faster and takes more damage.
struct TartaModeValues {
    float damageTakenFactor, walkSpeed, airSpeed, maxRiseSpeed, riseAcceleration, gravity, dashSpeed, dashSpeedStep;
    short dashDuration;
};
const TartaModeValues kModeValues[2] = {
    {0.9f, 0.13f, 0.15f, 0.13f, 0.011f, 0.013f, 0, 0.042f, 24},
    {1.02f, 0.16f, 0.18f, 0.2f, 0.012f, 0.012f, 0, 0.055f, 24},
};

// --- The update ---

const short kTartaModeTwoArmour = 1000;  // below it tarta takes its second mode

bool InSlots(short slot) { return slot >= 0 && slot < ROBOT_COUNT; }

// 8 and 9: the horn leaves once per action; the hold lasts 16 frames instead of the sub attack's
// while a melee attack keeps the sub button from starting another.
void HornRelease(Robot& r, KitFrame& f, short c) {
    const short limit = r.meleeSubButton && r.attackLock ? 16 : r.subAttackFrames;
    KitEndSubHold(r, f, c, false, limit);
}

// 40: a rocket on each frame whose counter is a multiple of 8 while the next option slot is free,
// there is stock and fewer than eight have gone; then five more beats and the robot stands.
void RocketVolley(Robot& r, KitFrame& f, short c) {
    KitHold(r, c);
    NetInterp& net = g_NetInterp[r.slot];
    if (f.remote) {
        if (net.pendingWeaponSlot == -1) return;  // the peer's weapon state decides
    } else {
        if (g_GameState.frameCounter % 8 != 0) return;
        const ShotTable& t = r.optionShots;
        bool nextLive = t.nextShot >= 0 && t.nextShot < SHOTS_PER_SLOT && t.live[t.nextShot];
        if (nextLive || r.optionStock <= 0 || r.rocketCount >= 8) {
            if (c == MOTION_CHANNEL_TORSO) r.optionAttackCounter += 1;
            if (r.optionAttackCounter >= 5) {
                KitBackToStanding(r, f, c);
                r.ClearActionFlags(true);
            }
            return;
        }
    }
    if (c != MOTION_CHANNEL_TORSO) return;
    r.rocketCount += 1;
    *f.optionFire = 1;
    KitPlaySound(r, g_SubWeaponSounds[r.slot]);
    net.pendingWeaponSlot = -1;
    if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_OPTION, 0);
}

// 23, 25, 27: the second chain's wind-ups. The last dashes in with the braid striking.
void EndSecondWindUp(Robot& r, KitFrame&, short c, short motion) {
    r.specialCounter = 0;
    KitStart(r, c, motion + 1);
    if (motion == 25) KitSpheres(r, 1, 0, 2);
    if (motion == 27) {
        KitSpheres(r, 1, 3, 3);
        KitAimDash(r);
        r.StartDash();
        r.dashState = 1;
        r.dashFrame = 0;
        r.specialCounter = 8;
    }
    KitSwordSwing(r, c, 1);
}

// The point of the sword: along its Z axis by the blade's length.
D3DXVECTOR3 SwordTip(Robot& r) {
    Object3D& sword = r.partNodes[TARTA_SWORD];
    D3DXVECTOR3 p, z;
    sword.GetWorldPosition(&p);
    sword.GetWorldAxisZ(&z);
    D3DXVec3Normalize(&z, &z);
    return p + z * (r.partNodes[r.partRole[PART_ROLE_ROOT]].scale * r.partMeshes[TARTA_SWORD].boxMax.z);
}

// 24, 26, 28: the thrust bursts at the point once, the sweep may flow into a horn throw, and each
// then waits out the chain's counter.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    KitSpheres(r, 0, 0, 3);
    if (counter == 0) KitFootstepOnGround(r, c);
    if (motion == 24 && c == MOTION_CHANNEL_LEGS && counter == 0) {
        r.effectBursts[3].finished = 1;
        D3DXVECTOR3 tip = SwordTip(r);
        KitTipBlast(r, tip, r.meleeDamage[7]);
        counter = 1;
        return;  // examined again next frame
    }
    if (motion == 26 && r.meleeComboButton == 2 && r.subStock > 0) {
        if (c == MOTION_CHANNEL_TORSO) r.CancelSubAttack();
        r.meleeComboButton = 0;  // the channels after this one wait out the chain
        r.channelAction[c] = ROBOT_ACTION_SUB_WEAPON;
        r.StartChannelMotion(c, 8, 0);
        return;
    }
    if (!KitWaitCounter(r, c, 16)) return;
    KitEndMelee(r, f, c);
}

const KitRules kTartaRules = {
    .melee2First = 27,
    .windUps = {{0, 2}, {0, 2}, {0, 2}},
    .airWindUp = {0, 2},
    .secondEntries = {23, 25, 27},
    .strikeLastSphere = 3,
    .airLastSphere = 3,
    .second = {EndSecondWindUp, EndSecondStrike, 28},
};

void TartaMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 5:
        KitEndBurstFrame(r, f, c, 10, 2, g_MainWeaponSounds[r.slot][1]);  // two lasers at most, ten frames apart
        break;
    case 8:
    case 9:
        HornRelease(r, f, c);
        break;
    case 40:
        RocketVolley(r, f, c);
        break;
    case 41:
        // The live horns fire their lasers once the arms are up.
        KitEndOptionRelease(r, f, c, g_MainWeaponSounds[r.slot][1]);
        break;
    default:
        KitEndStandard(r, f, c, motion, kTartaRules);  // 17-20 and 29-34: tarta never starts them
        break;
    }
}

// What a channel does besides starting its new action: the sub and special actions start the
// motion of the mode, the main action a new burst, the volley its charge.
void StartExtras(Robot& r, short c, short action) {
    const bool second = r.specialState != 0;
    switch (action) {
    case ROBOT_ACTION_MAIN_WEAPON:
        r.mainVolleyCount = 0;
        break;
    case ROBOT_ACTION_SUB_WEAPON:
        if (second && r.rangedMode) r.StartChannelMotion(c, 9, 0);
        if (c == MOTION_CHANNEL_TORSO) r.subAttackCounter = 0;
        break;
    case ROBOT_ACTION_SPECIAL:
        if (second) r.StartChannelMotion(c, 41, 0);
        if (c != MOTION_CHANNEL_TORSO) break;
        r.optionAttackCounter = 0;
        r.rocketCount = 0;
        if (second) break;
        for (int b = 2; b <= 5; ++b) r.effectBursts[b].Start(g_GameState.sparkCount, &r.burstParams[0], 1);
        if (InSlots(r.slot)) KitPlaySound(r, g_ChargeSounds[r.slot]);
        break;
    default:
        break;
    }
}

const KitMeleeOnly kTartaMeleeOnly = {true, -1, 0, 0, 12};

}  // namespace

extern const KitKind kTartaKit = {
    .parts = &kTartaParts,
    .loadExtras = LoadModeMeshes,
    .motions = {.poseGroups = kTartaPoseGroups, .poseRows = TartaPoseRows, .durations = kTartaDurations,
                .rootPositions = kTartaRootOverrides},
    .weaponSpheres = WeaponSpheres,
    .tuning = &kTartaTuning,
    .effects = &kTartaEffects,
    .meleeOnly = &kTartaMeleeOnly,
    .meshSizes = WriteMeshSizes,
};

void Robot::SetTartaMode(short mode) {
    const bool first = mode == 1;
    for (int k = 0; k < TARTA_MODE_MESHES; ++k) {
        const short part = kTartaModeParts[k];
        Object3D& node = partNodes[part];
        const D3DXMATRIX kept = node.local;
        const float keptScale = node.scale;
        node.Attach(&partMeshes[first ? part : kModeMeshSlot + k], 0, 0, 0, kTartaParts.partScale);
        // The root's kept matrix already holds the part scale, so it is scaled once more here;
        // the next animation step writes its axes again.
        node.SetMatrix(&kept);  // its stored scale is 1 now
        node.SetScale(keptScale);
    }
    const TartaModeValues& v = kModeValues[first ? 0 : 1];
    damageTakenFactor = v.damageTakenFactor;
    walkSpeed = v.walkSpeed;
    airSpeed = v.airSpeed;
    maxRiseSpeed = v.maxRiseSpeed;
    riseAcceleration = v.riseAcceleration;
    gravity = v.gravity;
    dashSpeed = v.dashSpeed;
    dashSpeedStep = v.dashSpeedStep;
    dashDuration = v.dashDuration;
}

void Robot::UpdateTarta(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    if (specialState == 0 && armour < kTartaModeTwoArmour) {
        specialState = 1;
        SetTartaMode(2);
        D3DXVECTOR3 p;
        partNodes[TARTA_BODY].GetWorldPosition(&p);
        g_SparkEmitter.Spawn(p.x, p.y, p.z, 4);
    }
    bool starts[MOTION_CHANNEL_COUNT];
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) starts[c] = actions[c] != channelAction[c];
    KitRunChannels(*this, actions, f, kTartaRules, TartaMotionEnd);
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        if (starts[c]) StartExtras(*this, c, actions[c]);
}
