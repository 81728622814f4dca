/*
 * Shared steps for launching, flying and ending shots, working on the ShotTable handed in and on
 * the global arena, spark, sound and explosion objects. A table is a ring: a launch fills one
 * entry, and the caller then moves nextShot on itself. Walking from nextShot therefore meets old
 * shots before new ones, which is how room is made for another launch. An arena hit is first
 * measured against one flight step, and its point is then passed on for the sparks, the sound and
 * a possible blast.
 */
#include "weapons/shot_steps.h"

#include <algorithm>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/sound_effects.h"
#include "platform/os/clock.h"
#include "robot/computer_player.h"
#include "weapons/direction_markers.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"

void AdvanceNextShot(ShotTable& table) {
    table.nextShot = (short)(table.nextShot + 1);
    // A negative index restarts at 0 as well, because nextShot goes straight into the table's
    // arrays.
    if (table.nextShot >= SHOTS_PER_SLOT || table.nextShot < 0) table.nextShot = 0;
}

int CountLiveShots(const ShotTable& table) {
    int n = 0;
    for (uint8_t l : table.live) n += l ? 1 : 0;
    return n;
}

void FreeOldestShots(const Robot& robot, ShotTable& table, int count) {
    for (int step = 0; step < SHOTS_PER_SLOT && count > 0; ++step) {
        // The entry at nextShot is the next to be reused, so the walk starts there: from 13 it
        // visits 13, 14, 0, 1 and so on.
        short i = (short)((table.nextShot + step) % SHOTS_PER_SLOT);
        if (!table.live[i]) continue;
        ShotImpactEffects(robot, table.position[i], 2);
        table.live[i] = 0;
        --count;
    }
}

void WriteLaunchRecord(Robot& robot, ShotTable& table, short n, short shotId, short pick, bool armed) {
    table.live[n] = 1;
    // Entries are reused, and UpdateBeamShot draws any beam with a value other than -1 at full
    // length.
    table.deflectedBy[n] = -1;
    ShotTarget& t = table.target[n];
    t.robot = robot.lockTarget;
    t.targetClass = 0;
    t.shot = 0;
    if (robot.lockOnSubTargets) robot.PickLockSubTarget(&t.targetClass, &t.shot, pick);
    // With armed false the entry keeps the hitArmed it already had.
    if (armed) table.hitArmed[n] = 1;
    table.frames[n] = 0;
    table.shotId[n] = shotId;
}

void AddThreatEntry(const Robot& robot, short attackSlot, short shot) {
    if (robot.lockTarget == -1) return;
    AddThreat(robot.lockTarget, robot.slot, attackSlot, shot);
}

void ShowLaunchWarning(Robot& robot) {
    Robot* target = RobotInSlot(robot.lockTarget);
    if (!target) return;
    D3DXVECTOR3 p = HeadingPosition(robot);
    target->ShowDirectionMarker(DIRECTION_MARKER_DANGER, p.x, p.y, p.z);
}

void UseStock(short* stock, uint32_t* emptyTime, short cost) {
    *stock = (short)(*stock - cost);
    if (*stock < 0) *stock = 0;
    // A stock of 3 charged 5 is raised from -2 to 0 and stamped; charging an empty stock stamps it
    // again.
    if (*stock == 0) *emptyTime = timeGetTime();
}

bool ShotStepHitsArena(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float stepLength,
                       D3DXVECTOR3* hit) {
    float h[3];
    if (!g_Arena.RayHit(position.x, position.y, position.z, direction.x, direction.y, direction.z, h, stepLength,
                        nullptr))
        return false;
    D3DXVECTOR3 p(h[0], h[1], h[2]);
    D3DXVECTOR3 off = p - position;
    // The distance is measured again here, and hit is written only when the result is true.
    if (D3DXVec3Length(&off) > stepLength) return false;
    *hit = p;
    return true;
}

void ShotImpactEffects(const Robot& robot, const D3DXVECTOR3& point, short sparkClass) {
    g_SparkEmitter.Spawn(point.x, point.y, point.z, sparkClass);
    PlaySoundAt(g_DamageSounds[robot.slot][2], point.x, point.y, point.z, 0);
}

void ShotHitArenaEffects(Robot& robot, short attackSlot, short shotIndex, const D3DXVECTOR3& hitPoint,
                         short sparkClass) {
    ShotImpactEffects(robot, hitPoint, sparkClass);
    // Other slot numbers still get sparks and sound, but must not index the per-slot arrays below.
    if (attackSlot < 0 || attackSlot > ATTACK_SLOT_OPTION) return;
    if (!robot.shotKindFlags[attackSlot][SHOT_FLAG_EXPLODE_ON_HIT]) return;
    const ShotTable& table = attackSlot == ATTACK_SLOT_MAIN  ? robot.mainShots
                             : attackSlot == ATTACK_SLOT_SUB ? robot.subShots
                                                             : robot.optionShots;
    short damage = attackSlot == ATTACK_SLOT_MAIN  ? robot.mainDamage
                   : attackSlot == ATTACK_SLOT_SUB ? robot.subDamage
                                                   : robot.optionDamage;
    // The blast is centred on the Shot's stored position, not on hitPoint.
    const D3DXVECTOR3& p = table.position[shotIndex];
    int16_t e = g_Explosions.Spawn(attackSlot, robot.slot, shotIndex, p.x, p.y, p.z, (float)damage,
                                   robot.explosionScale[attackSlot], robot.explosionGrowth[attackSlot],
                                   (uint16_t)robot.explosionDuration[attackSlot]);
    if (e >= 0) robot.explosionShotIds[e] = table.shotId[shotIndex];
}

D3DXVECTOR3 ShotAimPoint(Robot& robot, short targetRobot, short targetClass, short targetShot) {
    // The single target goes into element 0 and the rest are zero. Here targetClass decides
    // whether sub-targets count, while ShotOwnAimPoint asks the robot's lockOnSubTargets.
    short kinds[8] = {targetClass}, slots[8] = {targetShot};
    D3DXVECTOR3 a;
    robot.GetAimPoint(&a, targetRobot, targetClass != 0, kinds, slots, 0);
    return a;
}

D3DXVECTOR3 ShotOwnAimPoint(Robot& robot, const ShotTable& table, short n) {
    const ShotTarget& t = table.target[n];
    short kinds[8] = {t.targetClass}, slots[8] = {t.shot};
    D3DXVECTOR3 a;
    robot.GetAimPoint(&a, t.robot, robot.lockOnSubTargets != 0, kinds, slots, 0);
    return a;
}
