// shira: a small hover tank of three rigid parts, its hull, turret and gun aimed by its own
// controller. Twin vulcans, a missile pair and mines; no shield, no melee, no walking. Its motions
// never move the parts: every pose is the identity and they only time the actions.
#include "game/game_state.h"
#include "game/globals.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "kits/kit_setup.h"
#include "kits/kit_tuning.h"
#include "kits/kit_update.h"
#include "kits/shira_parts.h"
#include "kits/shira_tables.h"
#include "robot/net_interp.h"
#include "robot/net_seam.h"
#include "robot/robot.h"

namespace {

const KitTuning kShiraTuning = {
    .height = 1.2f,
    .weightClass = 1,
    .maxArmour = 800,
    .maxBoost = 400,
    .damageTakenFactor = 0.9f,
    .walkSpeed = 0.225f,
    .airSpeed = 0.225f,  // as on the ground
    .underwaterSpeedFactor = 0.8f,
    .mainStockMax = 32,
    .subStockMax = 12,
    .optionStockMax = 8,
    .maxRiseSpeed = 0.1f,
    .riseAcceleration = 0.008f,
    .gravity = 0.006f,
    .dashSpeedStep = 0.03f,
    .dashDuration = 24,
    .mainShotKind = SHOT_KIND_VULCAN,
    .subShotKind = SHOT_KIND_MISSILE,
    .optionShotKind = SHOT_KIND_SHIRA_MINE,
    .mainSpeed = 1.0f,
    .mainRange = 40,
    .mainTurnRate = 0.1f,
    .subSpeed = 0.65f,
    .subRange = 45,
    .subTurnRate = 1.25f,
    .optionRange = 1.0f,
    .subAttackFrames = 10,
    .subAimMode = 2,
    .mainStun = 5,
    .mainDamage = 45,
    .mainReaction = 1,
    .mainSparkClass = 2,
    .subDamage = 45,
    .subReaction = 1,
    .subSparkClass = 3,
    .optionDamage = 100,
    .optionReaction = 1,
    .optionSparkClass = 3,
    .optionLiveCap = 8,
    .optionShotsHit = 1,
    // The missiles' and the mines' blasts; the other sources are not shira's.
    .explosions = {{1, 0.3f, 0.3f, 30}, {2, 0.3f, 0.3f, 70}},
    .knockdownFrames = 20,
    .hardKnockdownFrames = 20,
};

// The shot shapes from the weapon meshes at their node scales.
void WriteMeshSizes(Robot& r) {
    r.mainRadius = r.mainNodes[0].scale * r.mainMeshes[0].boxMax.x;
    r.mainLength = 2.0f * r.mainNodes[0].scale * r.mainMeshes[0].boxMax.z;
    r.subRadius = r.subNodes[0].scale * r.subMeshes[0].boxMax.x;
    r.subLength = r.subNodes[0].scale * r.subMeshes[0].boxMax.z;
    r.optionRadius = r.optionLength = 2.0f * r.optionNodes[0].scale * r.optionMeshes[0].boxMax.x;
}

// The rule where every robot is a shira: slower, bigger shots, longer stocks and no mines.
void WriteRule3Tuning(Robot& r) {
    r.walkSpeed = r.airSpeed = 0.17f;
    r.mainRadius *= 2.0f;
    r.mainLength *= 2.0f;
    r.mainSpeed = 0.8f;
    r.mainTurnRate = 0.3f;
    r.mainDamage = 30;
    r.mainStockMax = 60;
    r.subRadius *= 2.0f;
    r.subSpeed = 0.45f;
    r.subAttackFrames = 24;
    r.subStockMax = 20;
    r.optionStockMax = 0;
    r.optionLiveCap = 0;
    for (const ShiraDuration& d : kShiraRule3Durations) r.motionDurations[d.motion] = d.frames;
}

// The all-shira rule's values follow the mesh-derived shot shapes they double.
void Finish(Robot& r) {
    if (g_GameState.battleRule == 3) WriteRule3Tuning(r);
}

const KitEffectColours kShiraEffects = {
    .mainMuzzle = {128, 255, 128, 255, 128, 255},
    .mainFlash = {255, 255, 255},
    .subFlash = {255, 255, 255},
    .burst = {128, 255, 128, 255, 128, 255},
};

// Each team lays mines of its own colour.
constexpr KitPartTable kShiraBlueParts = [] {
    KitPartTable t = kShiraParts;
    t.weaponMeshes[SHIRA_OPTION_MINE_ROW].file = SHIRA_BLUE_MINE;
    return t;
}();

// The mine's lamp glows on the shared flame; the second emblem node has no mesh but carries the
// picture too.
void LoadExtras(Robot& r) {
    r.optionNodes[1].Attach(&g_JetMeshes[0], 0, 0, 0, 0.01f);
    r.emblemNodes[1].overrideTexture = r.emblemNodes[0].overrideTexture;
}

// The thrusters blow straight down the hull, whatever the hull's turn.
void TurnJets(Robot& r) {
    r.fullSizeJets = 0;
    for (int j = 0; j < r.jetCount && j < ROBOT_MAX_JETS; ++j) {
        r.jetNodes[j].SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
        r.jetNodes[j].GetQuaternion(&r.jetRotations[j]);
    }
}

const short TORSO = MOTION_CHANNEL_TORSO;
const short ARM = MOTION_CHANNEL_RIGHT_ARM;

bool Rule3() { return g_GameState.battleRule == 3; }

// shira does not walk, guard, change mode or fight in melee: those actions stand; the weapon
// timers start without a pose copy, since nothing is keyframed.
void StartAction(Robot& r, short c, short action) {
    switch (action) {
    case ROBOT_ACTION_AIRBORNE: KitStart(r, c, 3); break;
    case ROBOT_ACTION_MAIN_WEAPON:
        r.channelMotion[c] = 5;
        r.channelFrame[c] = 0;
        r.mainVolleyCount = 0;
        break;
    case ROBOT_ACTION_LAND: KitStart(r, c, 7); break;
    case ROBOT_ACTION_SUB_WEAPON:
        r.channelMotion[c] = 8;
        r.channelFrame[c] = 0;
        r.subAttackCounter = 0;
        break;
    case ROBOT_ACTION_KNOCK_BACK:
        KitStart(r, c, 35);
        if (Rule3()) r.stunFrames = 0;  // no stun hold in the all-shira rule
        break;
    case ROBOT_ACTION_KNOCKED_DOWN: KitStart(r, c, 37); break;
    case ROBOT_ACTION_GET_UP: KitStart(r, c, 39); break;
    case ROBOT_ACTION_SPECIAL:
        KitStart(r, c, 40);
        r.holdPosition = 0;
        r.optionAttackCounter = 0;
        break;
    default: KitStart(r, c, 0); break;
    }
}

// The end of the main weapon's recovery (and of the missiles' hold): a local robot stands at once,
// a remote human waits for its peer's next action.
void EndRecovery(Robot& r, const KitFrame& f, short c) {
    if (f.remote) {
        g_NetInterp[r.slot].pendingAction[c] = ROBOT_ACTION_IDLE;
    } else {
        r.channelAction[c] = ROBOT_ACTION_IDLE;
        r.channelMotion[c] = 0;
        r.channelFrame[c] = 1;
    }
    r.rangedActive = 0;
    r.inHitReaction = 0;
    r.attackLock = 0;
    r.torsoTwist = 0;
    r.armTwist = 0;
}

// The missiles' lead-in ends: the pair leaves from the arm channel, then every channel holds.
void EndMissileRaise(Robot& r, KitFrame& f, short c) {
    KitHold(r, c);
    if (KitWaitsForPeer(r, f)) return;  // the peer decides
    if (c == ARM) {
        *f.subFire = 1;
        KitPlaySound(r, g_SubWeaponSounds[r.slot]);
        g_NetInterp[r.slot].pendingWeaponSlot = -1;
        if (f.drives) SendWeaponState(r.slot, ATTACK_SLOT_SUB, 0);
    }
    KitStart(r, c, 9);
}

void ShiraMotionEnd(Robot& r, KitFrame& f, short c, short motion) {
    switch (motion) {
    case 5: {
        // A burst of two vulcan pairs six frames apart; one pair at once in the all-shira rule.
        Sound* sound = r.lockHeld ? nullptr : g_MainWeaponSounds[r.slot][1];
        if (Rule3())
            KitEndBurstFrame(r, f, c, 1, 1, sound);
        else
            KitEndBurstFrame(r, f, c, 6, 2, sound);
        break;
    }
    case 6: EndRecovery(r, f, c); break;
    case 7: KitEndLanding(r, f, c); break;
    case 8: EndMissileRaise(r, f, c); break;
    case 9:
        if (c == TORSO) r.subAttackCounter += 1;
        if (r.subAttackCounter < r.subAttackFrames) {
            KitHold(r, c);
            break;
        }
        EndRecovery(r, f, c);
        break;
    case 37:
        KitStart(r, c, 38);
        // The battle lands a remote robot once its height settles.
        if (c == TORSO) g_NetInterp[r.slot].remoteFlag = 1;
        break;
    case 35:
    case 36:
    case 38:
    case 39: KitEndReaction(r, f, c, motion); break;
    case 40: KitEndOptionRelease(r, f, c, g_MainWeaponSounds[r.slot][1]); break;
    default: break;  // never started
    }
}

// Every pose is the identity; no melee, so no weapon spheres, and the melee-only rule takes
// nothing.

}  // namespace

extern const KitKind kShiraKit = {
    .parts = &kShiraParts,
    .blueParts = &kShiraBlueParts,
    .loadExtras = LoadExtras,
    .afterPartTree = TurnJets,
    .motions = {.clearsRotations = true, .durations = kShiraDurations, .rootPositions = kShiraRootPositions},
    .bodySphereFactor = 1.0f,
    .tuning = &kShiraTuning,
    .effects = &kShiraEffects,
    .writesSpread = false,
    .meshSizes = WriteMeshSizes,
    .finish = Finish,
};

void Robot::UpdateShira(short actions[4], uint8_t* mainFire, uint8_t* subFire, uint8_t* optionFire) {
    KitFrame f = KitBeginFrame(*this, mainFire, subFire, optionFire);
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        if (actions[c] != channelAction[c]) {
            channelAction[c] = actions[c];
            StartAction(*this, c, actions[c]);
            continue;
        }
        channelFrame[c] += 1;
        short m = channelMotion[c];
        if (m < 0 || m >= MOTIONS_PER_ROBOT || channelFrame[c] <= motionDurations[m]) continue;
        if (m == 0 || m == 3) {
            // Standing and the jump hold their last frame.
            channelFrame[c] = motionDurations[m];
            if (c == ARM) ClearActionFlags(true);
            continue;
        }
        ShiraMotionEnd(*this, f, c, m);
    }
}
