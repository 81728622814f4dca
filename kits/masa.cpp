// masa: a swordsman of normal weight with two swords and a bow. Arrows charged while the main
// button is held, a tornado, thrown grenades, thrown blades, two melee chains (the second ends in a
// repeated slash sequence and can flow into the tornado), a dash no hit can touch, and a second
// mode below 800 armour that strikes harder and throws blades with its cuts.
#include <cmath>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "kits/masa_parts.h"
#include "kits/masa_tables.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "robot/shot_shapes.h"

namespace {

// The values that change with the mode are SetMasaMode's.
const KitTuning kMasaTuning = {
    .height = 2.2f,
    .weightClass = 2,
    .maxArmour = 2200,
    .maxBoost = 450,
    .maxShield = 1800,
    .shieldBubbleSize = 0,  // the blows are taken on the arm plates
    .damageTakenFactor = 0.92f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 8,
    .subStockMax = 6,
    .optionStockMax = 6,
    .emblemOnShield = 1,
    .maxRiseSpeed = 0.22f,
    .riseAcceleration = 0.014f,
    .gravity = 0.0125f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_MASA_ARROW,
    .subShotKind = SHOT_KIND_MASA_TORNADO,
    .optionShotKind = SHOT_KIND_MASA_GRENADE,
    .mainRadius = 1.0f,
    .subRadius = 1.0f,
    .mainSpeed = 0.9f,
    .mainRange = 70,
    .mainTurnRate = 0.8f,
    .subSpeed = 0.6f,
    .subRange = 55,
    .subTurnRate = 0.6f,
    .optionSpeed = 0.7f,
    .optionRange = 30,
    .mainAttackFrames = 8,  // the bow stays drawn after the shot
    .subAttackFrames = 20,
    .mainAimMode = 2,
    .subAimMode = 2,
    .mainStun = 5,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 120,
    .subReaction = 2,
    .subSparkClass = 3,
    .optionStun = 5,
    .optionDamage = 90,
    .optionReaction = 1,
    .optionSparkClass = 10,
    .subSegmentFrames = 20,
    .subSegmentSpawnFrame = 7,
    .subSegmentLimit = 12,
    .subSegmentHeight = 0.5f,
    .optionShotsHit = 1,
    .explosions = {{2, 0.3f, 0.4f, 60}},
    .meleeSubContinues = 1,
    // Entries 4 and 5 stay as they were: masa never strikes with 19/20.
    .meleeDamage = {130, 140, 150, 160, -1, -1, 120, 0, 180, 170, 100, 100, 150},
    .meleeReaction = {1, 0, 4, 2, 1, 1, 3},
    .hasThrownBlades = 1,
    .bladeSpeed = 0.9f,
    .bladeTurnRate = 0.4f,
    .knockdownFrames = 15,
    .hardKnockdownFrames = 15,
};

// The arrow's and the grenade's shapes from their meshes.
void WriteMeshSizes(Robot& r) {
    r.mainLength = 0.02f * r.mainMeshes[0].boxMax.z;
    r.optionRadius = r.optionLength = 0.01f * r.optionMeshes[0].boxMax.y;
}

const KitEffectColours kMasaEffects = {
    .mainMuzzle = {64, 128, 128, 255, 128, 255},
    .subMuzzle = KitColourRange{128, 255, 128, 255, 128, 255},
    .mainFlash = {255, 255, 255},
    .subFlash = {128, 255, 255},
    .burst = {64, 128, 128, 255, 128, 255},  // the mode writes its own at once
};

// The arrow's fire and the second mode's tornado are drawn with pictures of their own.
void LoadExtras(Robot& r) {
    r.effectTextures[0].Load(KitFilePath(kMasaParts.folder, MASA_FIRE_TEXTURE).c_str(), 0, 1);
    r.mainNodes[1].overrideTexture = &r.effectTextures[0];
    r.effectTextures[1].Load(KitFilePath(kMasaParts.folder, MASA_TORNADO_TEXTURE).c_str(), 0, 1);
    r.subNodes[0].overrideTexture = &r.effectTextures[1];
}

// Two spheres along each sword from its grip.
void WeaponSpheres(Robot& r) {
    D3DXVECTOR3 end;
    float spacing = 0.3f * r.partMeshes[MASA_SWORD_R].boxMax.z;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, spacing, 2, &r.partNodes[MASA_SWORD_R]);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, 0, 1, spacing, 2, &r.partNodes[MASA_SWORD_L]);
}

bool SecondMode(const Robot& r) { return r.specialState != 0; }
bool Torso(short c) { return c == MOTION_CHANNEL_TORSO; }

// One thrown blade in the second mode, from the torso channel.
void ModeBlade(Robot& r, short c, float roll) {
    if (Torso(c) && SecondMode(r)) r.LaunchBlade(1, 2, roll);
}

// The converging charge gathered at the start of the main (burst 1) and sub (burst 0) weapons.
void StartCharge(Robot& r, short burst) {
    r.effectBursts[burst].Start(g_GameState.sparkCount * 6, &r.burstParams[0], 1);
    if (r.slot >= 0 && r.slot < ROBOT_COUNT) KitPlaySound(r, g_ChargeSounds[r.slot]);
}

// The grenade is thrown turned toward the side being pressed: the root's blend target turns 55
// degrees about its own up axis, leaned to the vertical.
void SideTurn(Robot& r) {
    float a = 0;
    if (r.inputDirection >= 2 && r.inputDirection <= 4) a = 0.9599311f;
    if (r.inputDirection >= 6 && r.inputDirection <= 8) a = -0.9599311f;
    if (a == 0) return;  // the target stays as it is
    short root = r.partRole[PART_ROLE_ROOT];
    Object3D& n = r.partNodes[root];
    D3DXQUATERNION previous;
    n.GetQuaternion(&previous);
    n.SetQuaternion(r.blendTargetRotations[root]);
    D3DXVECTOR3 u;
    n.GetLocalAxisY(&u);
    D3DXVec3Normalize(&u, &u);
    D3DXVECTOR3 axis(-u.x, 1, -u.z);
    D3DXVec3Normalize(&axis, &axis);
    n.RotateAxis(axis, a);
    n.GetQuaternion(&r.blendTargetRotations[root]);
    n.SetQuaternion(previous);
}

// The walk cycle: the legs channel plays the footstep, and keeps the root turned for the walk
// while the upper body guards.
void EndWalk(Robot& r, short c, short motion) {
    short next = motion == 1 ? 2 : 1;
    KitStart(r, c, next);
    if (c != MOTION_CHANNEL_LEGS) return;
    if (r.channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_GUARD) {
        r.SnapshotChannelPose(MOTION_CHANNEL_TORSO);
        r.channelFrame[MOTION_CHANNEL_TORSO] = 0;
        short root = r.partRole[PART_ROLE_ROOT];
        r.blendTargetRotations[root] = r.motionRotations[next][root];
    }
    if (r.airState == 0 && r.slot >= 0 && r.slot < ROBOT_COUNT) KitPlaySound(r, g_FootstepSounds[r.slot]);
}

void CountCharge(Robot& r, short c) {
    if (Torso(c) && r.specialCounter < 50) r.specialCounter += 1;
}

// The end of motion 6: the bow stays drawn and charges while the button is held (a remote human's
// until its peer's weapon state); the arrow leaves on release, and the bow stays up for the attack
// frames counted from that frame.
void EndBowDrawn(Robot& r, KitFrame& f, short c) {
    if (f.remote) {
        if (g_NetInterp[r.slot].pendingWeaponSlot == -1) {
            KitHold(r, c);
            CountCharge(r, c);
            return;
        }
    } else if (f.buttonHeld) {
        bool nearLock = false;
        if (r.rangedMode && r.lockTarget >= 0 && r.lockTarget < ROBOT_COUNT && !r.lockOnSubTargets) {
            Robot& t = g_Robots[r.lockTarget];
            D3DXVECTOR3 own, other;
            r.partNodes[r.partRole[PART_ROLE_ROOT]].GetWorldPosition(&own);
            t.partNodes[t.partRole[PART_ROLE_ROOT]].GetWorldPosition(&other);
            D3DXVECTOR3 d = other - own;
            nearLock = D3DXVec3Length(&d) < 11.0f;
        }
        if (!nearLock) {
            KitHold(r, c);
            CountCharge(r, c);
            return;
        }
    }
    if (Torso(c)) {
        if (r.mainAttackCounter == 0) {
            r.effectBursts[1].finished = 1;
            KitStopChargeSound(r);
            *f.mainFire = 1;
            KitPlaySound(r, g_MainWeaponSounds[r.slot][0]);
            // Operation 2 carries the charge.
            if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_MAIN, 2);
            r.mainAttackCounter = 1;
        } else {
            r.mainAttackCounter += 1;
        }
    }
    KitStandAfter(r, f, c, r.mainAttackCounter, r.mainAttackFrames);
}

// The end of motion 9: the tornado leaves once per attack, from the torso channel, and the pose
// holds for the sub attack frames.
void EndTornado(Robot& r, KitFrame& f, short c) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (r.subAttackCounter == 0) {
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_SUB, 0);
        r.effectBursts[0].finished = 1;
        KitStopChargeSound(r);
        KitPlaySound(r, g_SubWeaponSounds[r.slot]);
        if (Torso(c)) *f.subFire = 1;
    }
    if (Torso(c)) r.subAttackCounter += 1;
    KitStandAfter(r, f, c, r.subAttackCounter, r.subAttackFrames);
}

// The end of motion 41: the grenade leaves from the torso channel, and the throw holds 10 frames.
void EndGrenade(Robot& r, KitFrame& f, short c) {
    if (KitWaitsForPeer(r, f)) {
        KitHold(r, c);
        return;
    }
    if (Torso(c)) {
        if (r.optionAttackCounter == 0) {
            *f.optionFire = 1;
            KitPlaySound(r, g_MainWeaponSounds[r.slot][1]);
            if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_OPTION, 0);
        }
        r.optionAttackCounter += 1;
    }
    KitStandAfter(r, f, c, r.optionAttackCounter, 10);
}

// The first chain's wind-ups 11, 13, 15, 17 and the air attack's 21: the strike with both
// swords' spheres, and in the second mode thrown blades.
void EndWindUp(Robot& r, KitFrame&, short c, short motion) {
    KitEndAnyWindUp(r, c, motion, 0, 3);
    if (motion == 21) {
        ModeBlade(r, c, 60);
        ModeBlade(r, c, 0);
        return;
    }
    static const float kRoll[4] = {-45, 45, 0, -45};  // after 11, 13, 15, 17
    ModeBlade(r, c, kRoll[(motion - 11) / 2]);
}

// The ends of the first chain's strikes 12, 14, 16 and 18: the next strike with the same button
// (none after 18), the second chain's branch for this strike with the other in melee mode, or the
// wait and the end.
void EndFirstStrike(Robot& r, KitFrame& f, short c, short motion) {
    KitSpheres(r, 0, 0, 3);
    if (f.remote && r.meleeComboButton == -1) return;  // the peer's combo button decides
    if (r.specialCounter == 0) KitFootstepOnGround(r, c);
    if (r.meleeComboButton == 1 && motion != 18) {
        KitStart(r, c, (short)(motion + 1));
        r.specialCounter = 0;
        return;
    }
    if (r.meleeComboButton == 2 && !r.rangedMode) {
        // After 12, 14, 16, 18: the blade ring, the heavy blow, the rising cut, the slash sequence.
        r.channelAction[c] = ROBOT_ACTION_MELEE_2;
        KitStart(r, c, (short)(23 + (motion - 12)));
        r.specialCounter = 0;
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_MELEE_2;
        return;
    }
    if (KitWaitTen(r, c)) {
        KitEndMelee(r, f, c);
    }
}

// The end of motion 33: the dash, at the locked target when airborne, and the spin of motion 34.
void EndDashCrouch(Robot& r, short c) {
    KitAimDash(r);
    r.StartDash();
    r.dashState = 1;
    r.dashFrame = -2;  // two frames longer than a dash
    KitStart(r, c, 34);
    r.specialCounter = 10;
    KitSwordSwing(r, c, 1);
}

// The second chain's wind-ups 23, 25, 27, 29, 31.
void EndSecondWindUp(Robot& r, KitFrame&, short c, short motion) {
    KitStart(r, c, (short)(motion + 1));
    switch (motion) {
    case 23:
        if (Torso(c)) r.LaunchBlade(2, 4, 0);  // the ring of eight, in both modes
        r.specialCounter = -10;
        break;
    case 25:
        r.specialCounter = 14;
        KitSpheres(r, 1, 0, 3);
        break;
    case 27:
        KitSpheres(r, 1, 0, 3);
        break;
    case 29:
        KitSpheres(r, 1, 0, 3);
        ModeBlade(r, c, 0);
        break;
    case 31:
        KitSpheres(r, 1, 0, 3);
        ModeBlade(r, c, -70);
        break;
    default:
        break;
    }
    KitSwordSwing(r, c, 1);
}

// The wait counter of the second chain goes up once a frame: on the legs channel, or on the
// left-arm channel while the legs run something else.
void CountSecondWait(Robot& r, short c, short motion) {
    if (c == MOTION_CHANNEL_LEGS || (c == MOTION_CHANNEL_LEFT_ARM && r.channelMotion[MOTION_CHANNEL_LEGS] != motion))
        r.specialCounter += 1;
}

// The ends of the second chain's strikes 24, 26, 28, 30, 32, 34.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    if (motion == 24 || motion == 26 || motion == 28) KitSpheres(r, 0, 0, 3);
    if (r.specialCounter == 0) KitFootstepOnGround(r, c);
    if (motion == 30) {
        KitStart(r, c, 31);
        ModeBlade(r, c, -20);
        return;
    }
    if (motion == 32 && r.specialCounter < 1) {
        // The slash sequence runs once more.
        KitStart(r, c, 29);
        CountSecondWait(r, c, 32);
        ModeBlade(r, c, 70);
        return;
    }
    if (motion == 28 && r.meleeComboButton == 2 && r.subStock > 0) {
        // The rising cut flows into the tornado.
        if (Torso(c)) {
            r.inputDirection = 0;
            r.CancelSubAttack();
            r.dashDirection = D3DXVECTOR3(0, 0, 1);
            r.meleeComboButton = 0;
            r.StartDash();
            r.dashState = 1;
        }
        r.channelAction[c] = ROBOT_ACTION_SUB_WEAPON;
        r.StartChannelMotion(c, 8, 0);
        return;
    }
    KitSpheres(r, 0, 0, 3);
    if (r.specialCounter < 16) {
        CountSecondWait(r, c, motion);
        KitHold(r, c);
        return;
    }
    r.meleeActive = 0;
    r.attackLock = 0;
    r.rangedActive = 0;
    KitBackToStanding(r, f, c);
}

const KitRules kMasaRules = {
    .melee2First = 33,
    .airLastSphere = 3,
    .first = {EndWindUp, EndFirstStrike, 18},
    .second = {EndSecondWindUp, EndSecondStrike, 34},
};

void MasaMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 1:
    case 2:
        EndWalk(r, c, motion);
        break;
    case 5:
        KitStart(r, c, 6);
        if (Torso(c)) {
            r.specialCounter = 0;
            r.mainAttackCounter = 0;
        }
        break;
    case 6:
        EndBowDrawn(r, f, c);
        break;
    case 8:
        KitStart(r, c, 9);
        if (Torso(c)) {
            r.subAttackCounter = 0;
            r.CapturePoseSnapshot();  // the after-image
        }
        break;
    case 9:
        EndTornado(r, f, c);
        break;
    case 33:
        EndDashCrouch(r, c);
        break;
    case 40:
        KitStart(r, c, 41);
        if (Torso(c)) {
            r.optionAttackCounter = 0;
            SideTurn(r);
        }
        break;
    case 41:
        EndGrenade(r, f, c);
        break;
    default:
        KitEndStandard(r, f, c, motion, kMasaRules);  // 19 and 20: masa never starts them
        break;
    }
}

// What a newly requested action starts besides its first motion.
void NewActionExtras(Robot& r, short c, short action) {
    switch (action) {
    case ROBOT_ACTION_WALK:
        if (c == MOTION_CHANNEL_LEGS && r.channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_GUARD) {
            short root = r.partRole[PART_ROLE_ROOT];
            r.blendTargetRotations[root] = r.motionRotations[1][root];
        }
        break;
    case ROBOT_ACTION_MAIN_WEAPON:
        if (!Torso(c)) break;
        StartCharge(r, 1);
        r.specialCounter = 0;
        break;
    case ROBOT_ACTION_SUB_WEAPON:
        if (Torso(c)) StartCharge(r, 0);
        break;
    case ROBOT_ACTION_MELEE_2:
        r.specialCounter = 0;
        break;
    case ROBOT_ACTION_SPECIAL:
        if (!Torso(c)) break;
        r.optionAttackCounter = 0;
        SideTurn(r);
        break;
    default:
        break;
    }
}

bool SameQuat(const D3DXQUATERNION& a, const KitQuat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

const KitMeleeOnly kMasaMeleeOnly = {true, -1, 0, 0};

// The muzzle sprays are half transparent.
void Finish(Robot& r) {
    r.mainMuzzleParams.alphaMin = r.subMuzzleParams.alphaMin = 64;
    r.mainMuzzleParams.alphaMax = r.subMuzzleParams.alphaMax = 128;
}

}  // namespace

extern const KitKind kMasaKit = {
    .parts = &kMasaParts,
    .loadExtras = LoadExtras,
    .motions = {.poseGroups = kMasaPoseGroups, .poseRows = MasaPoseRows, .durations = kMasaDurations,
                .sharedDurations = true, .rootPositions = kMasaRootOverrides},
    .weaponSpheres = WeaponSpheres,
    .tuning = &kMasaTuning,
    .effects = &kMasaEffects,
    .meleeOnly = &kMasaMeleeOnly,
    .meshSizes = WriteMeshSizes,
    .finish = Finish,
};

void Robot::UpdateMasa(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire, bool mainHeld) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    f.buttonHeld = mainHeld;
    SyncWalkChannels();
    // Once the shield is below half the guard takes its second pose; the guard running ends.
    const KitQuat* guardB = MasaGuardPoseB();
    if (!SameQuat(motionRotations[4][0], guardB[0]) && shield < maxShield / 2) {
        KitCopyPose(*this, 4, guardB);
        actions[0] = actions[1] = actions[2] = ROBOT_ACTION_IDLE;
    }
    if (specialState == 0 && armour < 800) {
        specialState = 1;
        specialStartTime = timeGetTime();
        SetMasaMode(2);
    }
    bool fresh[MOTION_CHANNEL_COUNT];
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) fresh[c] = actions[c] != channelAction[c];
    KitRunChannels(*this, actions, f, kMasaRules, MasaMotionEnd);
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        if (fresh[c]) NewActionExtras(*this, c, actions[c]);
}

void Robot::SetMasaMode(short mode) {
    const bool first = mode == 1;
    if (first) KitCopyPose(*this, 4, MasaGuardPoseA());
    walkSpeed = first ? 0.19f : 0.2f;
    mainDamage = first ? 130 : 150;
    airSpeed = first ? 0.2f : 0.21f;
    dashSpeedStep = first ? 0.04f : 0.05f;
    bladeDamage = first ? 160.0f : 180.0f;
    bladeRange = first ? 40.0f : 50.0f;
    static const KitColourRange kFirst = {64, 128, 128, 255, 128, 255};
    static const KitColourRange kSecond = {128, 255, 64, 128, 128, 255};
    KitSetColourRange(burstParams[0], first ? kFirst : kSecond);
}

void Robot::GetMasaTornadoRings(short subShot, D3DXVECTOR3 points[TORNADO_RINGS], float scales[TORNADO_RINGS]) {
    if (subShot < 0 || subShot >= SHOTS_PER_SLOT) {
        for (int i = 0; i < TORNADO_RINGS; ++i) points[i] = D3DXVECTOR3(0, 0, 0), scales[i] = 0;
        return;
    }
    const ShotTable& t = subShots;
    const bool mode2 = t.side[subShot] != 0;
    const float spacing = mode2 ? 0.18f : 0.17f;
    const float growth = mode2 ? 1.3f : 1.0f;
    // A young tornado grows to its size over 20 frames; a turned-back one shows it at once.
    const bool young = t.frames[subShot] < 20 && t.deflectedBy[subShot] == -1;
    D3DXVECTOR3 up;
    D3DXVec3Normalize(&up, &t.up[subShot]);
    D3DXVECTOR3 p = t.position[subShot];
    for (int i = 0; i < TORNADO_RINGS; ++i) {
        float g = growth * (float)i + 1.0f;
        if (young) g = (float)t.frames[subShot] * 0.05f * g;
        scales[i] = g;
        p += up * (spacing * g);
        points[i] = p;
    }
    D3DXVECTOR3 span = points[TORNADO_RINGS - 1] - points[0];
    D3DXVECTOR3 back = up * (D3DXVec3Length(&span) * 0.5f);
    for (int i = 0; i < TORNADO_RINGS; ++i) points[i] -= back;
}
