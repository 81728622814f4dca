/*
 * Copies a kind's constant table into a robot record. A value the table holds overwrites its
 * field, and an absent one leaves the field as it was. The display name, the explosion rows and
 * the two melee arrays are not optionals and follow rules of their own. KitWriteTuning runs the
 * whole copy, and the helpers above it serve only that one pass.
 */
#include "kits/kit_tuning.h"

#include <cstring>

#include "game/language.h"
#include "robot/robot.h"

namespace {

// The test asks whether a value is present, not whether it is nonzero, so a table that gives
// gravity as 0 does write 0. T and V are separate so that the field may have another arithmetic
// type than the table; the assignment then converts.
template <class T, class V>
void Write(T& field, const std::optional<V>& value) {
    if (value) field = *value;
}

void WriteDisplayName(Robot& r) {
    // strncpy adds no terminator when the source fills its limit. Clearing the whole buffer first
    // and copying at most one byte less than its size keeps the last byte 0.
    memset(r.displayName, 0, sizeof r.displayName);
    // A kind outside the name table leaves the name empty instead of reading past the table.
    if (r.kind >= 0 && r.kind < ROBOT_KIND_COUNT) strncpy(r.displayName, g_KindNames[r.kind], sizeof r.displayName - 1);
}

// An entry of -1 keeps what the robot held.
void WriteMeleeTables(Robot& r, const short damage[13], const short reaction[7]) {
    // Unlike the optionals, a 0 here is written. The table's arrays start as zeros, so strikes a
    // kind does not list get damage 0; keeping the old value takes an explicit negative entry. For
    // example 5, -1, 0 writes 5, skips one and writes 0.
    for (int i = 0; i < 13; ++i)
        if (damage[i] >= 0) r.meleeDamage[i] = damage[i];
    for (int i = 0; i < 7; ++i)
        if (reaction[i] >= 0) r.meleeReaction[i] = reaction[i];
}

}  // namespace

// Needs r.kind to be set already, because the name is looked up by it. Running it for another kind
// does not undo the first table: fields the second leaves out keep the earlier values unless the
// caller clears them.
void KitWriteTuning(Robot& r, const KitTuning& t) {
    Write(r.height, t.height);
    Write(r.weightClass, t.weightClass);
    Write(r.canFly, t.canFly);
    Write(r.maxArmour, t.maxArmour);
    Write(r.maxBoost, t.maxBoost);
    Write(r.maxShield, t.maxShield);
    Write(r.shieldBubbleSize, t.shieldBubbleSize);
    Write(r.damageTakenFactor, t.damageTakenFactor);
    Write(r.walkSpeed, t.walkSpeed);
    Write(r.airSpeed, t.airSpeed);
    Write(r.underwaterSpeedFactor, t.underwaterSpeedFactor);
    WriteDisplayName(r);
    Write(r.mainStockMax, t.mainStockMax);
    Write(r.subStockMax, t.subStockMax);
    Write(r.optionStockMax, t.optionStockMax);
    Write(r.emblemOnShield, t.emblemOnShield);
    Write(r.maxRiseSpeed, t.maxRiseSpeed);
    Write(r.riseAcceleration, t.riseAcceleration);
    Write(r.gravity, t.gravity);
    Write(r.dashSpeed, t.dashSpeed);
    Write(r.dashSpeedStep, t.dashSpeedStep);
    Write(r.dashDuration, t.dashDuration);

    Write(r.mainShotKind, t.mainShotKind);
    Write(r.subShotKind, t.subShotKind);
    Write(r.optionShotKind, t.optionShotKind);
    Write(r.mainRadius, t.mainRadius);
    Write(r.mainLength, t.mainLength);
    Write(r.subRadius, t.subRadius);
    Write(r.subLength, t.subLength);
    Write(r.optionRadius, t.optionRadius);
    Write(r.optionLength, t.optionLength);
    Write(r.mainSpeed, t.mainSpeed);
    Write(r.mainRange, t.mainRange);
    Write(r.mainTurnRate, t.mainTurnRate);
    Write(r.subSpeed, t.subSpeed);
    Write(r.subRange, t.subRange);
    Write(r.subTurnRate, t.subTurnRate);
    Write(r.optionSpeed, t.optionSpeed);
    Write(r.optionRange, t.optionRange);
    Write(r.optionTurnRate, t.optionTurnRate);
    Write(r.mainAttackFrames, t.mainAttackFrames);
    Write(r.subAttackFrames, t.subAttackFrames);
    Write(r.mainAimMode, t.mainAimMode);
    Write(r.subAimMode, t.subAimMode);
    Write(r.leftHandedMain, t.leftHandedMain);
    Write(r.mainStun, t.mainStun);
    Write(r.mainDamage, t.mainDamage);
    Write(r.mainReaction, t.mainReaction);
    Write(r.mainSparkClass, t.mainSparkClass);
    Write(r.subStun, t.subStun);
    Write(r.subDamage, t.subDamage);
    Write(r.subReaction, t.subReaction);
    Write(r.subSparkClass, t.subSparkClass);
    Write(r.optionStun, t.optionStun);
    Write(r.optionDamage, t.optionDamage);
    Write(r.optionReaction, t.optionReaction);
    Write(r.optionSparkClass, t.optionSparkClass);
    Write(r.subSegmentFrames, t.subSegmentFrames);
    Write(r.subSegmentSpawnFrame, t.subSegmentSpawnFrame);
    Write(r.subSegmentLimit, t.subSegmentLimit);
    Write(r.subSegmentHeight, t.subSegmentHeight);
    Write(r.subLiveCap, t.subLiveCap);
    Write(r.optionLiveCap, t.optionLiveCap);
    Write(r.optionShotsHit, t.optionShotsHit);

    // A row is written whole, so a growth or duration left out of it becomes 0. If two rows name
    // the same source, the later one wins.
    for (const KitExplosion& e : t.explosions) {
        // Unused rows have source -1 and are skipped one by one, so they may stand between used
        // rows.
        if (e.source < 0 || e.source >= EXPLOSION_SOURCES) continue;
        r.explosionScale[e.source] = e.scale;
        r.explosionGrowth[e.source] = e.growth;
        r.explosionDuration[e.source] = e.frames;
    }
    Write(r.meleeSubButton, t.meleeSubButton);
    Write(r.meleeSubContinues, t.meleeSubContinues);
    WriteMeleeTables(r, t.meleeDamage, t.meleeReaction);
    Write(r.hasThrownBlades, t.hasThrownBlades);
    Write(r.bladeSpeed, t.bladeSpeed);
    Write(r.bladeRange, t.bladeRange);
    Write(r.bladeTurnRate, t.bladeTurnRate);
    Write(r.bladeDamage, t.bladeDamage);
    Write(r.knockdownFrames, t.knockdownFrames);
    Write(r.hardKnockdownFrames, t.hardKnockdownFrames);

    Write(r.maxFlightSpeed, t.maxFlightSpeed);
    Write(r.flightCruiseSpeed, t.flightCruiseSpeed);
    Write(r.flightAcceleration, t.flightAcceleration);
    Write(r.flightYawAcceleration, t.flightYawAcceleration);
    Write(r.maxFlightYawRate, t.maxFlightYawRate);
    Write(r.flightPitchAcceleration, t.flightPitchAcceleration);
    Write(r.maxFlightPitchRate, t.maxFlightPitchRate);
    Write(r.flightCameraHeight, t.flightCameraHeight);
}
