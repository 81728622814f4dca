// tarta: a swordsman with a shield, a braid of three weighted segments hanging from its head and
// a laser in its right forearm. Laser bursts on the global beat, horns thrown on chains that can
// hook, a rocket volley, two melee chains (the second thrusts to a blast at the sword's point,
// sweeps into a horn throw, or dashes in lashing with the braid) and a second mode below 1000
// armour: lighter armour on seven parts, faster, more fragile, throwing two horns that fire lasers.
#include <cmath>

#include "kits/kit_setup.h"
#include "kits/tarta_parts.h"
#include "kits/tarta_tables.h"
#include "robot/robot.h"

namespace {

const short kModeMeshSlot = TARTA_PART_COUNT;  // slots 16-22 hold the second mode's meshes

// The part meshes with their nodes, then the second mode's meshes, which get no node.
void LoadMeshes(Robot& r) {
    const KitPartTable& t = kTartaParts;
    KitWriteLayout(r, t);
    KitLoadParts(r, t);
    for (int k = 0; k < TARTA_MODE_MESHES; ++k)
        r.partMeshes[kModeMeshSlot + k].Load(KitFilePath(t.folder, kTartaModeFiles[k]).c_str(), KIT_BLACK_KEY, 1);
    KitLoadJets(r, t);
    KitLoadEmblems(r, t);
    KitLoadWeaponMeshes(r, t);
}

void CopyMotions(Robot& r) {
    KitCopyPoseGroups(r, kTartaPoseGroups, TARTA_POSE_GROUPS, TartaPoseRows());
    KitCopyDurations(r, kTartaDurations);
    KitCopyOffsets(r, kTartaParts);
    KitSetRootPositions(r, kTartaRootOverrides, TARTA_ROOT_OVERRIDES);
}

// Three spheres along the sword from the grip; one on the braid's weighted end.
void BuildSpheres(Robot& r) {
    r.BuildBodySpheres(1.2f);
    D3DXVECTOR3 end;
    const float sword = r.partMeshes[TARTA_SWORD].boxMax.z * 1.3f / 6;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, sword, 3, &r.partNodes[TARTA_SWORD]);
    const float weight = std::fabs(r.partMeshes[TARTA_HEAR_3].boxMin.y) * 1.2f;
    r.BuildWeaponSpheres(&end, 3, 0, 0, 0, 0, -1, 0, weight, 1, &r.partNodes[TARTA_HEAR_3]);
}

// The movement values come with the mode (SetTartaMode).
void WriteTuning(Robot& r) {
    r.height = 2.2f;
    r.weightClass = 2;
    r.canFly = 0;
    r.maxArmour = 2400;
    r.maxBoost = 600;
    r.maxShield = 1200;
    r.shieldBubbleSize = 0;
    r.underwaterSpeedFactor = 0.8f;
    KitWriteDisplayName(r);
    r.emblemOnShield = 1;

    r.mainShotKind = SHOT_KIND_TARTA_LASER;
    r.mainRadius = 0.25f;
    r.mainLength = 7;
    r.mainSpeed = 1.0f;
    r.mainRange = 70;
    r.mainTurnRate = 0.75f;
    r.mainAttackFrames = 0;
    r.mainAimMode = 0;
    r.mainStun = 5;
    r.mainDamage = 160;
    r.mainReaction = 1;
    r.mainSparkClass = 2;
    r.mainStockMax = 16;
    r.leftHandedMain = 0;

    r.subShotKind = SHOT_KIND_TARTA_HORN;
    const float horn = r.subNodes[0].scale * r.subMeshes[0].boxMax.x;
    r.subRadius = horn;
    r.subLength = horn;
    r.subSpeed = 0.45f;
    r.subRange = 45;
    r.subTurnRate = 1.6f;
    r.subAttackFrames = 10;
    r.subAimMode = 2;
    r.subStun = 0;
    r.subDamage = 150;
    r.subReaction = 1;
    r.subSparkClass = 3;
    r.subStockMax = 10;
    r.subSegmentFrames = r.subSegmentSpawnFrame = r.subSegmentLimit = 0;
    r.subSegmentHeight = 0;
    r.subLiveCap = 4;

    r.optionShotKind = SHOT_KIND_TARTA_ROCKET;
    r.optionStockMax = 16;
    r.optionRadius = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.x;
    r.optionLength = r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z;
    r.optionSpeed = 1.1f;
    r.optionRange = 60;
    r.optionTurnRate = 0.6f;
    r.optionStun = 5;
    r.optionDamage = 70;
    r.optionReaction = 1;
    r.optionSparkClass = 3;
    r.optionLiveCap = 0;
    r.optionShotsHit = 1;

    // The rocket blasts and the blast at the sword's point.
    for (int source : {2, 6}) {
        r.explosionScale[source] = 0.3f;
        r.explosionGrowth[source] = 0.35f;
        r.explosionDuration[source] = 30;
    }

    r.meleeSubButton = 1;
    r.meleeSubContinues = 1;
    // Entries 5 and 12 are left alone: no motion of tarta uses them.
    static const short kDamage[13] = {110, 120, 130, 0, 0, -1, 110, 90, 140, 290, 0, 0, -1};
    for (int i = 0; i < 13; ++i)
        if (kDamage[i] >= 0) r.meleeDamage[i] = kDamage[i];
    static const short kReaction[7] = {3, 0, 2, 5, 0, 0, -1};
    for (int i = 0; i < 7; ++i)
        if (kReaction[i] >= 0) r.meleeReaction[i] = kReaction[i];
    r.knockdownFrames = 15;
    r.hardKnockdownFrames = 15;
    r.hasThrownBlades = 0;
    r.bladeSpeed = r.bladeRange = r.bladeTurnRate = r.bladeDamage = 0;
}

const KitEffectColours kTartaEffects = {
    .mainMuzzle = {64, 128, 64, 128, 240, 255},
    .hasSubMuzzle = true,
    .subMuzzle = {128, 255, 128, 255, 128, 255},
    .mainFlash = {0, 255, 255},
    .subFlash = {0, 255, 255},
    .burst = {200, 255, 200, 255, 200, 255},
    .hasSecondBurst = true,
    .secondSizeMin = 0.1f,
    .secondSizeMax = 0.5f,
    .secondLifeMin = 0.8f,
    .secondLifeMax = 1.0f,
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

}  // namespace

void Robot::SetupTarta() {
    const KitPartTable& t = kTartaParts;
    LoadMeshes(*this);
    KitBuildPartTree(*this, t);
    CopyMotions(*this);
    ScaleMotions(t.partScale);
    BuildSpheres(*this);
    WriteTuning(*this);
    KitWriteEffectColours(*this, kTartaEffects);
    KitApplyMeleeOnly(*this, {true, -1, 12});
}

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
