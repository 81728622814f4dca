/*
 * Spawns the explosion of a shot and files the shot's id under the explosion's index; a missing
 * table, a shot index out of range or a failed spawn leaves the ids unchanged.
 */
#include "robot/combat_effects.h"

#include "robot/robot.h"
#include "robot/shot_shapes.h"
#include "weapons/explosions.h"

void SpawnShotBlast(Robot& owner, short attackSlot, short shot, D3DXVECTOR3 at, short damage) {
    ShotTable* table = AttackSlotTable(owner.slot, attackSlot);
    if (!table || shot < 0 || shot >= SHOTS_PER_SLOT) return;
    int16_t e = g_Explosions.Spawn(attackSlot, owner.slot, shot, at.x, at.y, at.z, (float)damage,
                                   owner.explosionScale[attackSlot], owner.explosionGrowth[attackSlot],
                                   (uint16_t)owner.explosionDuration[attackSlot]);
    if (e >= 0) owner.explosionShotIds[e] = table->shotId[shot];
}
