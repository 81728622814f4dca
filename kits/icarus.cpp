// icarus: a winged swordsman of normal weight. Bullets in bursts of up to three from a gun on the
// sword hand, a charged laser carried by an invisible mesh and drawn as ribbons, thrown blades, a
// shield on the left arm, two melee chains, and a timed special mode that arms the sword's
// second blade.
#include "game/game_state.h"
#include "kits/icarus_parts.h"
#include "kits/icarus_tables.h"
#include "kits/kit_setup.h"
#include "robot/robot.h"

namespace {

void SetByteRange(uint8_t* lo, uint8_t* hi, uint8_t a, uint8_t b) {
    *lo = a;
    *hi = b;
}

void WriteTuning(Robot& r) {
    r.height = 2.2f;
    r.weightClass = 2;
    r.canFly = 0;
    r.maxArmour = 1800;
    r.maxBoost = 510;
    r.maxShield = 800;
    r.shieldBubbleSize = 0;  // the shield is taken on the shield arm
    r.damageTakenFactor = 1.08f;
    r.walkSpeed = 0.18f;
    r.underwaterSpeedFactor = 0.8f;
    r.airSpeed = 0.21f;
    KitWriteDisplayName(r);
    r.emblemOnShield = 1;
    r.maxRiseSpeed = 0.22f;
    r.riseAcceleration = 0.015f;
    r.gravity = 0.01f;
    r.dashSpeed = 0;
    r.dashSpeedStep = 0.065f;
    r.dashDuration = 24;

    r.mainShotKind = SHOT_KIND_ICARUS_BULLET;
    r.mainRadius = 0.5f;
    r.mainLength = 2.0f;
    r.mainSpeed = 1.0f;
    r.mainRange = 45;
    r.mainTurnRate = 0.3f;
    r.mainAttackFrames = 0;
    r.mainAimMode = 0;  // the right arm turns toward the target while it fires
    r.mainStun = 5;
    r.mainDamage = 65;
    r.mainReaction = 1;
    r.mainSparkClass = 1;
    r.mainStockMax = 30;
    r.leftHandedMain = 0;

    r.subShotKind = SHOT_KIND_ICARUS_LASER;
    r.subRadius = 0.25f;
    r.subLength = 1.0f;
    r.subSpeed = 0.85f;
    r.subRange = 50;
    r.subTurnRate = 1.3f;
    r.subAttackFrames = 30;
    r.subAimMode = 2;
    r.subStun = 0;
    r.subDamage = 120;
    r.subReaction = 1;
    r.subSparkClass = 3;
    r.subStockMax = 25;
    r.subSegmentFrames = r.subSegmentSpawnFrame = r.subSegmentLimit = 0;
    r.subSegmentHeight = 0;
    r.subLiveCap = 0;

    // No option weapon: its stock is the special mode's gauge.
    r.optionShotKind = SHOT_KIND_NONE;
    r.optionStockMax = 100;
    r.optionRadius = r.optionLength = r.optionSpeed = r.optionRange = r.optionTurnRate = 0;
    r.optionStun = 0;
    r.optionDamage = 0;
    r.optionReaction = 0;
    r.optionSparkClass = 0;
    r.optionLiveCap = 0;
    r.optionShotsHit = 0;

    r.meleeSubButton = 0;
    r.meleeSubContinues = 1;
    // Entries 5 and 12 and reaction 6 stay as they were: icarus never strikes with them.
    static const short kDamage[13] = {90, 100, 110, 120, 0, -1, 90, 100, 120, 150, 120, 120, -1};
    for (int i = 0; i < 13; ++i)
        if (kDamage[i] >= 0) r.meleeDamage[i] = kDamage[i];
    static const short kReaction[7] = {1, 0, 2, 4, 2, 3, -1};
    for (int i = 0; i < 7; ++i)
        if (kReaction[i] >= 0) r.meleeReaction[i] = kReaction[i];
    r.knockdownFrames = 20;
    r.hardKnockdownFrames = 20;
    r.hasThrownBlades = 1;
    r.bladeSpeed = 0.35f;
    r.bladeRange = 15;
    r.bladeTurnRate = 0;
    r.bladeDamage = 160;
}

void WriteEffectColours(Robot& r) {
    ParticleParams& m = r.mainMuzzleParams;
    SetByteRange(&m.rMin, &m.rMax, 128, 255);
    SetByteRange(&m.gMin, &m.gMax, 64, 255);
    SetByteRange(&m.bMin, &m.bMax, 64, 192);
    ParticleParams& s = r.subMuzzleParams;
    SetByteRange(&s.rMin, &s.rMax, 0, 128);
    SetByteRange(&s.gMin, &s.gMax, 240, 255);
    SetByteRange(&s.bMin, &s.bMax, 128, 255);
    r.mainFlashColour = {255, 255, 192};
    r.subFlashColour = {64, 255, 255};
    ParticleParams& c = r.burstParams[0];
    SetByteRange(&c.rMin, &c.rMax, 0, 128);
    SetByteRange(&c.gMin, &c.gMax, 240, 255);
    SetByteRange(&c.bMin, &c.bMax, 128, 255);
    ParticleParams& c2 = r.burstParams[1];
    c2 = c;
    c2.lifeMin = 0.5f;
    c2.lifeMax = 0.7f;
    c2.sizeMin = 0.05f;
    c2.sizeMax = 0.25f;
    c2.sizeRateMin = 0.4f;
    c2.sizeRateMax = 0.6f;
    c2.speedMin = 50;
    c2.speedMax = 60;
    r.effectBursts[3].velocityBox = {-0.1f, 0.1f, -0.1f, 0.1f, -0.1f, 0.1f};
}

void CopyMotions(Robot& r) {
    const KitQuat (*rows)[KIT_MAX_PARTS] = IcarusPoseRows();
    int row = 0;
    for (const IcarusPoseGroup& g : kIcarusPoseGroups) {
        for (int k = 0; k < g.count; ++k, ++row) {
            KitCopyPose(r, g.first + k, rows[row]);
            if (g.copyTo >= 0) KitCopyPose(r, g.copyTo + k, rows[row]);
        }
    }
    for (int m = 0; m < MOTIONS_PER_ROBOT; ++m)
        if (kIcarusDurations[m] >= 0) r.motionDurations[m] = kIcarusDurations[m];
    r.motionDurations[10] = 4;
    KitSharedDurations(r);
    KitCopyOffsets(r, kIcarusParts);
    for (const IcarusRootOverride& o : kIcarusRootOverrides)
        r.motionPositions[o.motion][0] = D3DXVECTOR3(o.root.x, o.root.y, o.root.z);
}

void BuildSpheres(Robot& r) {
    r.BuildBodySpheres(1.2f);
    D3DXVECTOR3 end;
    Object3D* sword = &r.partNodes[r.partRole[PART_ROLE_BLADE]];
    float blade = r.partMeshes[r.partRole[PART_ROLE_BLADE]].boxMax.z * 1.3f * 0.25f;
    r.BuildWeaponSpheres(&end, 0, 0, 0, 0, 0, 0, 1, blade, 2, sword);
    r.BuildWeaponSpheres(&end, 2, 0, 0, 0, 0, 0, -1, blade, 2, sword);  // the second blade
    r.BuildWeaponSpheres(&end, 4, 0, -30, 0, 0, -1, 0, 40, 1, &r.partNodes[r.partRole[PART_ROLE_RIGHT_FOOT]]);
    r.BuildWeaponSpheres(&end, 5, 0, 0, 0, 0, 0, 1, 40, 1, sword);  // the lunge
}

}  // namespace

void Robot::SetupIcarus() {
    const KitPartTable& t = kIcarusParts;
    KitWriteLayout(*this, t);
    KitLoadParts(*this, t);
    KitLoadJets(*this, t);
    // No bubble shield.
    KitLoadEmblems(*this, t);
    KitLoadWeaponMeshes(*this, t);
    // The special glow sits at the sword's tip.
    specialNode.Attach(&specialMesh, 0, 0, partMeshes[ICARUS_SWORD_PART].boxMax.z, 2.0f);
    // The sub shots' ribbons; the trail drawing binds it.
    effectTextures[2].Load(KitFilePath(t.folder, ICARUS_RIBBON_TEXTURE).c_str(), 0, 1);
    KitBuildPartTree(*this, t);
    CopyMotions(*this);
    ScaleMotions(t.partScale);
    BuildSpheres(*this);
    WriteTuning(*this);
    WriteEffectColours(*this);
    if (g_GameState.battleRule == 2) {
        mainStockMax = 0;
        subStockMax = 0;
        bladeRange = 12;
    }
}
