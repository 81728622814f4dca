/*
 * Replays one hit message on the local robots, either as a clash of two attacks or as a hit on a
 * victim. A clash runs the same steps for each side: count the hit under that attack's id, show a
 * spark or blast, then end the shot where its kind says so. A hit gathers its values from the
 * attacker's shot, blade, explosion or melee data, settles the statistics and the fate of the
 * shot, and last hands a HitRecord to the victim. The values are taken before the shot is ended or
 * turned back, so they describe it as it struck.
 */
#include "net/received_hits.h"

#include <cmath>

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "robot/battle_stats.h"
#include "robot/combat_effects.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "robot/shot_shapes.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"
#include "weapons/shot_steps.h"

namespace {

// Attack slots in a clash beyond the four shot tables: an explosion record, then the melee volumes.
const short kClashExplosion = 4;

// An owner outside 0 to SOUND_SLOTS - 1 plays nothing instead of indexing past the sound table.
void PlayDamageSound(short owner, const D3DXVECTOR3& at) {
    if (owner >= 0 && owner < SOUND_SLOTS) PlaySoundAt(g_DamageSounds[owner][2], at.x, at.y, at.z, 0);
}

// Where a shot meets something: its position, moved on along it by the shape's length when the shape
// is drawn out in several samples.
D3DXVECTOR3 ShotPoint(Robot& owner, short a, short kind, short shot, const ShotTable& t, ShotShape* shape) {
    *shape = ShotShape{};
    // One sample is the default, so the point stays at the shot's position unless GetShotShape
    // succeeds and reports more. With direction (0, 0, 1) and length 30, a drawn-out shot at the
    // origin meets its target at (0, 0, 30).
    shape->samples = 1;
    D3DXVECTOR3 at = t.position[shot];
    if (owner.GetShotShape(a, kind, owner.slot, shot, shape, D3DXVECTOR3(0, 0, 0)) && shape->samples > 1)
        at += shape->direction * shape->length;
    return at;
}

bool IsGygesOption(short robot, short attackSlot) {
    return g_Robots[robot].kind == ROBOT_KIND_GYGES && attackSlot == ATTACK_SLOT_OPTION;
}

void ClashSide(short robot, short a, short shot, bool sparksOnly) {
    Robot& r = g_Robots[robot];
    // Melee volumes share one id, while an explosion record has its own, picked by the shot
    // number. Neither has a shot to end, so both stop after counting; lower slots go on to the
    // shot tables.
    if (a > kClashExplosion) {
        CountHitCapped(robot, r.meleeShotId);
        return;
    }
    if (a == kClashExplosion) {
        CountHitCapped(robot, r.explosionShotIds[shot]);
        return;
    }
    AttackSlotInfo info;
    ShotTable* t = AttackSlotTable(robot, a);
    if (!t || !GetAttackSlot(robot, a, &info)) return;
    ShotShape shape;
    // The blast and the sound use this moved point, but the spark below appears at the shot's own
    // position.
    const D3DXVECTOR3 at = ShotPoint(r, a, info.kind, shot, *t, &shape);
    CountHitCapped(robot, info.shotIds[shot]);
    if (!info.explodeOnHit || sparksOnly) {
        const D3DXVECTOR3 p = t->position[shot];
        g_SparkEmitter.Spawn(p.x, p.y, p.z, (int16_t)info.sparkClass);
    } else {
        SpawnShotBlast(r, a, shot, at, info.damage);
    }
    PlayDamageSound(robot, at);
    if (info.vanishOnHit) {
        // The hammer stays live and only changes state; other vanishing shots leave the table.
        if (info.kind == SHOT_KIND_GYGES_HAMMER) t->state[shot] = 1;
        else t->live[shot] = 0;
    }
}

void ApplyClash(const HitEventMessage& m) {
    // A gyges' option wave only sparks, on either side.
    const bool sparksOnly = IsGygesOption(m.victim, m.victimSlot) || IsGygesOption(m.attacker, m.source);
    // The flag covers the pair: if the victim's attack is the option wave, the attacker's
    // exploding shot sparks too.
    ClashSide(m.victim, m.victimSlot, m.victimShot, sparksOnly);
    ClashSide(m.attacker, m.source, m.shot, sparksOnly);
}

// One hit's values, in the same form for every source, so that ApplyHit can fill its record
// without knowing where they came from. statisticsId goes to CountHit, the rest into the
// HitRecord.
struct HitValues {
    D3DXVECTOR3 direction;
    short reaction, sparkClass, stun, damage, statisticsId;
};

D3DXVECTOR3 BetweenRoots(Robot& victim, Robot& attacker) { return RootPartPosition(victim) - RootPartPosition(attacker); }

// Cuts toward zero instead of rounding: 43.75 becomes 43 and -1.5 becomes -1.
short Truncated(double value) { return (short)std::trunc(value); }

// The shot tuning of attack slots 0-2 and the shooter's special damage rules.
HitValues ShotHitValues(Robot& victim, Robot& attacker, short s, short i, const AttackSlotInfo& info,
                        const ShotTable& t) {
    // Filled by position, so this list must follow the member order of HitValues. The rules below
    // overwrite single values of this start.
    HitValues h{t.direction[i], info.reaction, info.sparkClass, info.stunFrames, info.damage, t.shotId[i]};
    if (s == HIT_SOURCE_SUB_SHOT && info.kind == SHOT_KIND_TARTA_HORN && t.state[i] == 1) h.direction = -h.direction;
    if (s == HIT_SOURCE_OPTION_SHOT) {
        h.sparkClass = 3;
        if (info.kind == SHOT_KIND_BACC_OPTION) {
            // This option pushes from the attacker's root towards the victim's, whatever way the
            // shot flies, and counts under the melee id.
            h.direction = Normalised(BetweenRoots(victim, attacker));
            h.statisticsId = attacker.meleeShotId;
        }
    }
    if (s == HIT_SOURCE_MAIN_SHOT) {
        // A fixed value that replaces the slot's damage, not a factor on it.
        if (attacker.kind == ROBOT_KIND_TARTA && t.state[i] == 1) h.damage = 60;
        // Each step of state adds 6 percent: damage 25 at state 3 gives 29.5, cut to 29.
        if (attacker.kind == ROBOT_KIND_MASA) h.damage = Truncated(h.damage * (0.06 * t.state[i] + 1.0));
    } else if (s == HIT_SOURCE_SUB_SHOT) {
        if (info.kind == SHOT_KIND_ICARUS_LASER && t.state[i] > 1) h.damage = Truncated(h.damage * 1.75);
        if (attacker.kind == ROBOT_KIND_PHILO && t.variant[i] < 0) h.damage = Truncated(h.damage * 5.0);
        if (info.kind == SHOT_KIND_MASA_TORNADO) {
            // The bonus must come before the factor. Damage 21 with both rules gives 31 * 1.4 =
            // 43.4, so 43; the other way round it would be 39.
            if (t.side[i] == 1) h.damage = (short)(h.damage + 10);
            if (t.state[i] == 0) h.damage = Truncated(h.damage * 1.4);
        }
    }
    return h;
}

// The blades', blasts' and melee volumes' values.
HitValues OtherHitValues(Robot& victim, Robot& attacker, short s, short i) {
    // Starting values for all these sources: push away from the attacker, reaction 1, spark class
    // 3, stun 10, no damage, the melee id. Each case replaces only what differs.
    HitValues h{BetweenRoots(victim, attacker), 1, 3, 10, 0, attacker.meleeShotId};
    switch (s) {
    case HIT_SOURCE_BLADE: {
        const ShotTable& t = attacker.bladeShots;
        h.direction = t.direction[i];
        switch (t.bladeKind[i]) {
        case 1: h.reaction = 3; break;
        case 2: h.reaction = 1; break;
        case 3: h.reaction = 2; break;
        default: h.reaction = 3; break;
        }
        h.stun = 5;
        h.damage = Truncated(attacker.bladeDamage);
        // Integer halving drops the remainder: 25 becomes 12. Other blade kinds keep the full
        // damage.
        if (t.bladeKind[i] == 1 || t.bladeKind[i] == 2) h.damage = (short)(h.damage / 2);
        h.statisticsId = t.shotId[i];
        break;
    }
    case HIT_SOURCE_EXPLOSION: {
        const Explosion& x = g_Explosions.records[attacker.slot][i];
        // The push leads away from the centre of the explosion, not from the robot that caused it.
        h.direction = RootPartPosition(victim) - x.position;
        h.sparkClass = 2;
        h.stun = 5;
        h.damage = Truncated(x.damage);
        h.statisticsId = attacker.explosionShotIds[i];
        break;
    }
    case HIT_SOURCE_MELEE_FIRST:
        h.damage = attacker.meleeDamage[i];
        break;
    case HIT_SOURCE_MELEE_SECOND:
        // The melee arrays are shared by three sources. In meleeDamage the first group starts at
        // 0, the air attack has 6 and the second group starts at 7; in meleeReaction the air
        // attack has 0. So i = 2 here reads reaction 3 and damage 9.
        h.reaction = attacker.meleeReaction[1 + i];
        h.damage = attacker.meleeDamage[7 + i];
        break;
    default:  // the air attack
        h.reaction = attacker.meleeReaction[0];
        h.damage = attacker.meleeDamage[6];
        break;
    }
    return h;
}

// Needs a guarding victim of this kind and a shot whose deflectedBy is still -1; any other value
// rules out turning it back.
bool KaedeTurnsBack(Robot& victim, const ShotTable& t, short i, bool guarded) {
    return t.deflectedBy[i] == -1 && guarded && victim.kind == ROBOT_KIND_KAEDE;
}

// What the shot does where it hit: ends or flies on, sparks or explodes, and sounds.
void ShotAtTarget(Robot& attacker, short s, short i, const AttackSlotInfo& info, ShotTable& t) {
    const short k = info.kind;
    bool ends = info.vanishOnHit || k == SHOT_KIND_TARTA_LASER || k == SHOT_KIND_ICARUS_BULLET ||
                k == SHOT_KIND_ICARUS_LASER || k == SHOT_KIND_KAEDE_FIRE || k == SHOT_KIND_MASA_ARROW;
    if (s == HIT_SOURCE_OPTION_SHOT && attacker.optionShotsHit) ends = true;
    // Must stay the last rule: it overrides vanishOnHit and the list of kinds above, so a
    // main-shot hammer flies on.
    if (s == HIT_SOURCE_MAIN_SHOT && k == SHOT_KIND_GYGES_HAMMER) ends = false;
    if (ends) t.live[i] = 0;
    const D3DXVECTOR3 p = t.position[i];
    if (!info.explodeOnHit)
        g_SparkEmitter.Spawn(p.x, p.y, p.z, (int16_t)info.sparkClass);
    else
        SpawnShotBlast(attacker, s, i, p, info.damage);
    PlayDamageSound(attacker.slot, p);
}

void ApplyHit(const HitEventMessage& m) {
    Robot& victim = g_Robots[m.victim];
    Robot& attacker = g_Robots[m.attacker];
    const short s = m.source, i = m.shot;
    // Picks the body sphere that gives the hit point. Numbers above 2 fall back to sphere 1, so 5
    // becomes 1.
    const short sphere = m.victimShot > 2 ? 1 : m.victimShot;
    const bool guarded = m.guarded != 0;
    HitValues h;
    if (s <= HIT_SOURCE_OPTION_SHOT) {
        AttackSlotInfo info;
        ShotTable* t = AttackSlotTable(m.attacker, s);
        if (!t || !GetAttackSlot(m.attacker, s, &info)) return;
        h = ShotHitValues(victim, attacker, s, i, info, *t);
        if (info.deflectable && KaedeTurnsBack(victim, *t, i, guarded)) {
            // A shot turned back is neither counted nor ended and makes no spark here, but the
            // victim still gets the hit record below.
            victim.DeflectShot(m.attacker, s, i);
        } else {
            CountHit(m.victim, m.attacker, guarded, h.statisticsId);
            ShotAtTarget(attacker, s, i, info, *t);
        }
        // A mine that meets its own team has been counted and shown by now; returning here spares
        // the teammate the reaction and the damage.
        if (s == HIT_SOURCE_OPTION_SHOT && info.kind == SHOT_KIND_SHIRA_MINE && victim.team == attacker.team) return;
    } else {
        h = OtherHitValues(victim, attacker, s, i);
        CountHit(m.victim, m.attacker, guarded, h.statisticsId);
        // Unlike a shot, a blade is counted even when it is turned back.
        if (s == HIT_SOURCE_BLADE && KaedeTurnsBack(victim, attacker.bladeShots, i, guarded))
            victim.DeflectShot(m.attacker, ATTACK_SLOT_BLADE, i);
    }
    // The record takes a pointer and the message is const, so the flag is copied. The pointer is
    // good only until this function returns.
    short guardFlag = m.guardFlag;
    HitRecord hit{};
    hit.attacker = m.attacker;
    hit.direction = hit.pushDirection = h.direction;
    hit.attackerUp = HeadingUp(attacker);
    hit.reaction = h.reaction;
    victim.bodySphereNodes[sphere].GetWorldPosition(&hit.hitPoint);
    hit.sparkClass = h.sparkClass;
    hit.stunFrames = h.stun;
    hit.damage = h.damage;
    hit.recoveryFrames = 0;
    hit.guardFlag = &guardFlag;
    hit.fromNetwork = true;
    hit.guarded = guarded;
    hit.armour = m.armour;
    hit.shield = m.shield;
    victim.ApplyHit(hit);
}

}  // namespace

void ApplyReceivedHit(const HitEventMessage& m) {
    if (m.clash) ApplyClash(m);
    else ApplyHit(m);
}
