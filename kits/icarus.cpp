// icarus: a winged swordsman of normal weight. Bullets in bursts of up to three from a gun on the
// sword hand, a charged laser carried by an invisible mesh and drawn as ribbons, thrown blades, a
// shield on the left arm, two melee chains, and a timed special mode that arms the sword's
// second blade.
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "kits/icarus_parts.h"
#include "kits/icarus_tables.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "platform/os/clock.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"

namespace {

const KitTuning kIcarusTuning = {
    .height = 2.2f,
    .weightClass = 2,
    .maxArmour = 1800,
    .maxBoost = 510,
    .maxShield = 800,
    .shieldBubbleSize = 0,  // the shield is taken on the shield arm
    .damageTakenFactor = 1.08f,
    .walkSpeed = 0.18f,
    .airSpeed = 0.21f,
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 30,
    .subStockMax = 25,
    .optionStockMax = 100,
    .emblemOnShield = 1,
    .maxRiseSpeed = 0.22f,
    .riseAcceleration = 0.015f,
    .gravity = 0.01f,
    .dashSpeedStep = 0.065f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_ICARUS_BULLET,
    .subShotKind = SHOT_KIND_ICARUS_LASER,
    // No option weapon: its stock is the special mode's gauge.
    .optionShotKind = SHOT_KIND_NONE,
    .mainRadius = 0.5f,
    .mainLength = 2.0f,
    .subRadius = 0.25f,
    .subLength = 1.0f,
    .mainSpeed = 1.0f,
    .mainRange = 45,
    .mainTurnRate = 0.3f,
    .subSpeed = 0.85f,
    .subRange = 50,
    .subTurnRate = 1.3f,
    .subAttackFrames = 30,
    .mainAimMode = 0,  // the right arm turns toward the target while it fires
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 65,
    .mainReaction = 1,
    .mainSparkClass = 1,
    .subDamage = 120,
    .subReaction = 1,
    .subSparkClass = 3,
    .meleeSubContinues = 1,
    // Entries 5 and 12 and reaction 6 stay as they were: icarus never strikes with them.
    .meleeDamage = {90, 100, 110, 120, 0, -1, 90, 100, 120, 150, 120, 120, -1},
    .meleeReaction = {1, 0, 2, 4, 2, 3, -1},
    .hasThrownBlades = 1,
    .bladeSpeed = 0.35f,
    .bladeRange = 15,
    .bladeDamage = 160,
    .knockdownFrames = 20,
    .hardKnockdownFrames = 20,
};

const KitEffectColours kIcarusEffects = {
    .mainMuzzle = {128, 255, 64, 255, 64, 192},
    .subMuzzle = KitColourRange{0, 128, 240, 255, 128, 255},
    .mainFlash = {255, 255, 192},
    .subFlash = {64, 255, 255},
    .burst = {0, 128, 240, 255, 128, 255},
    .secondBurst = KitSecondBurst{0.05f, 0.25f},
};

// The special glow at the sword's tip, and the sub shots' ribbons (the trail drawing binds them).
void LoadExtras(Robot& r) {
    r.specialNode.Attach(&r.specialMesh, 0, 0, r.partMeshes[ICARUS_SWORD_PART].boxMax.z, 2.0f);
    r.effectTextures[2].Load(KitFilePath(kIcarusParts.folder, ICARUS_RIBBON_TEXTURE).c_str(), 0, 1);
}

void WeaponSpheres(Robot& r) {
    D3DXVECTOR3 end;
    Object3D* sword = &r.partNodes[r.partRole[PART_ROLE_BLADE]];
    float blade = r.partMeshes[r.partRole[PART_ROLE_BLADE]].boxMax.z * 1.3f * 0.25f;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, blade, 2, sword);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, 0, -1, blade, 2, sword);  // the second blade
    r.BuildWeaponSpheres(&end, 4, 0, -30, 0, 0, -1, 0, 40, 1, &r.partNodes[r.partRole[PART_ROLE_RIGHT_FOOT]]);
    r.BuildWeaponSpheres(&end, 5, 0, 0, 0, 0, 0, 1, 40, 1, sword);  // the lunge
}

// The sword's spheres for a strike: the main blade, and the second one in special mode.
void SwordSpheres(Robot& r) {
    KitSpheres(r, 1, 0, 1);
    if (r.specialState) KitSpheres(r, 1, 2, 3);
}

// Motion 5 holds while the burst runs: one bullet every 4 frames, up to three.
void EndBurstFrame(Robot& r, KitFrame& f, short c) {
    KitEndBurstFrame(r, f, c, 4, 3, g_MainWeaponSounds[r.slot][1]);
}

void EndSubHold(Robot& r, KitFrame& f, short c) {
    bool waits = KitWaitsForPeer(r, f);
    // The charge gathered since action 6 ends with the shot.
    if (!waits && r.subAttackCounter == 0 && c == MOTION_CHANNEL_TORSO) r.effectBursts[0].finished = 1;
    KitEndSubHold(r, f, c, false);
}

void EndWindUp(Robot& r, KitFrame&, short c, short motion) {
    KitEndAnyWindUp(r, c, motion, 0, 1);
    if (r.specialState) KitSpheres(r, 1, 2, 3);
}

// Ends of the four strikes of the first chain: the next strike with the same button (not after the
// fourth), the second chain's branch for this strike with the other, or the wait and the end.
void EndFirstStrike(Robot& r, KitFrame& f, short c, short motion) {
    KitSpheres(r, 0, 0, WEAPON_SPHERE_COUNT - 1);
    if (f.remote && r.meleeComboButton == -1) return;  // the peer's combo button decides
    if (r.specialCounter == 0) KitFootstepOnGround(r, c);
    if (r.meleeComboButton == 1 && motion != 18) {
        KitStart(r, c, motion + 1);
        r.specialCounter = 0;
        return;
    }
    if (r.meleeComboButton == 2) {
        // After 12, 14, 16, 18: the blade ring, the kick, the jumping kick, the dash strike.
        short entry = (short)(23 + (motion - 12));
        r.channelAction[c] = ROBOT_ACTION_MELEE_2;
        KitStart(r, c, entry);
        if (entry == 29) r.comboFromFirst = 0;
        r.specialCounter = 0;
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_MELEE_2;
        return;
    }
    if (KitWaitTen(r, c)) {
        KitEndMelee(r, f, c);
    }
}

// The second chain's strikes, after their wind-ups 23, 25, 27, 29 and 31.
void StartSecondStrike(Robot& r, KitFrame&, short c, short motion) {
    r.SnapshotChannelPose(c);
    bool torso = c == MOTION_CHANNEL_TORSO;
    switch (motion) {
    case 23:
        r.StartChannelMotion(c, 24, 0);
        if (torso) r.LaunchBlade(2, 0, 0);  // a ring of eight
        r.specialCounter = -10;
        break;
    case 25:
        r.StartChannelMotion(c, 26, 0);
        KitSpheres(r, 1, 4, 4);
        r.specialCounter = 0;
        break;
    case 27:
        r.StartChannelMotion(c, 28, 0);
        KitSpheres(r, 1, 4, 4);
        r.specialCounter = 14;
        break;
    case 29:
        r.StartChannelMotion(c, 30, 0);
        if (torso) {
            SwordSpheres(r);
            r.dashDirection = D3DXVECTOR3(0, 0, 1);
            r.lungeActive = 1;
            r.StartDash();
            r.dashState = 1;
            r.dashFrame = 2;  // two frames shorter than a dash
        }
        break;
    case 31:
        r.StartChannelMotion(c, 32, 0);
        if (torso) {
            r.specialCounter = 0;
            KitSpheres(r, 1, 5, 5);
            if (KitAirDashDirection(r)) {
                r.dashState = 1;
                r.lungeActive = 1;
            }
            r.StartDash();
            r.dashState = 1;
            r.dashFrame = 0;
            r.specialCounter = -10;
        }
        break;
    default:
        break;
    }
    KitSwordSwing(r, c, 1);
}

// The waits after the second chain's strikes 24, 26, 28, 30 and 32.
void EndSecondStrike(Robot& r, KitFrame& f, short c, short motion) {
    short& counter = r.specialCounter;
    KitQuickBoostOut(r, c, 26);
    if (counter == 0 && motion != 28) KitFootstepOnGround(r, c);
    if (motion == 30 && counter < 3) {
        r.channelFrame[c] = 0;
        if (c == MOTION_CHANNEL_LEGS) counter += 1;
        KitStart(r, c, 29);  // the dash strike again
        return;
    }
    if (motion == 32 && !KitWaitCounter(r, c, 16)) return;
    if (motion != 26 && !KitWaitCounter(r, c, 16)) {
        KitSpheres(r, 0, 0, WEAPON_SPHERE_COUNT - 1);
        return;
    }
    KitEndMelee(r, f, c);
    KitSpheres(r, 0, 0, WEAPON_SPHERE_COUNT - 1);
}

const KitRules kIcarusRules = {
    .melee2First = 31,
    .airLastSphere = WEAPON_SPHERE_COUNT - 1,
    .first = {EndWindUp, EndFirstStrike, 18},
    .second = {StartSecondStrike, EndSecondStrike, 32},
};

void IcarusMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 5:
        EndBurstFrame(r, f, c);
        break;
    case 9:
        EndSubHold(r, f, c);
        break;
    case 40:
        KitBackToStanding(r, f, c);
        r.ClearActionFlags(true);
        break;
    default:
        KitEndStandard(r, f, c, motion, kIcarusRules);  // 19, 20, 33, 34, 41: icarus never starts them
        break;
    }
}

// What a newly requested action starts besides its first motion.
void NewActionExtras(Robot& r, short c, short action) {
    switch (action) {
    case ROBOT_ACTION_MAIN_WEAPON:
        r.mainVolleyCount = 0;
        break;
    case ROBOT_ACTION_SUB_WEAPON:
        if (c != MOTION_CHANNEL_TORSO) break;
        r.effectBursts[0].Start(g_GameState.sparkCount * 6, &r.burstParams[0], 1);
        if (r.slot >= 0 && r.slot < ROBOT_COUNT) KitPlaySound(r, g_ChargeSounds[r.slot]);
        break;
    case ROBOT_ACTION_SPECIAL:
        r.specialState = 1;
        r.specialStartTime = timeGetTime();
        break;
    default:
        break;
    }
}

const KitMeleeOnly kIcarusMeleeOnly = {false, 12, 0, 0};

}  // namespace

extern const KitKind kIcarusKit = {
    .parts = &kIcarusParts,
    .loadExtras = LoadExtras,
    .motions = {.poseGroups = kIcarusPoseGroups, .poseRows = IcarusPoseRows, .durations = kIcarusDurations,
                .sharedDurations = true, .rootPositions = kIcarusRootOverrides},
    .weaponSpheres = WeaponSpheres,
    .tuning = &kIcarusTuning,
    .effects = &kIcarusEffects,
    .meleeOnly = &kIcarusMeleeOnly,
};

void Robot::UpdateIcarus(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    SyncWalkChannels();
    bool fresh[MOTION_CHANNEL_COUNT];
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) fresh[c] = actions[c] != channelAction[c];
    KitRunChannels(*this, actions, f, kIcarusRules, IcarusMotionEnd);
    // After the shared start, which counts bacc's first volley shot on the right arm.
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c)
        if (fresh[c]) NewActionExtras(*this, c, actions[c]);
}
