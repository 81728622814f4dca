// Close combat: an attacker's enabled weapon spheres against the other robots' weapon spheres
// (clashes, both sides bounce) and body spheres (hits), by the motion its torso channel plays.
#include "robot/melee_hits.h"

#include "game/game_state.h"
#include "game/sound_effects.h"
#include "robot/battle_stats.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "weapons/impact_pools.h"

namespace {

const ColorRGB kClashRingColour = {0, 128, 255};

D3DXVECTOR3 WorldOf(Object3D& node) {
    D3DXVECTOR3 p;
    node.GetWorldPosition(&p);
    return p;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// Giga's motion 30 and zeph's 32 to 34 pass through other weapons.
bool NeverClashes(const Robot& r) {
    const short m = r.channelMotion[MOTION_CHANNEL_TORSO];
    return (r.kind == ROBOT_KIND_GIGA && m == 30) || (r.kind == ROBOT_KIND_ZEPH && m >= 32 && m <= 34);
}

bool AnySphereEnabled(const Robot& r) {
    for (uint8_t e : r.weaponSphereEnabled)
        if (e) return true;
    return false;
}

}  // namespace

// The torso motion picks the row: motions 11 to 20 and 23 to 34 share a strike in pairs, so motion
// 15 gives index (15 - 11) / 2 = 2 and motion 30 gives index 3, which reads meleeDamage[10] and
// meleeReaction[4]. Special cases for single robot kinds follow. When the result is false, out is
// left unwritten.
bool MeleeStrikeOf(const Robot& r, MeleeStrike* out) {
    const short m = r.channelMotion[MOTION_CHANNEL_TORSO];
    short damage, reaction, source, index;
    if (m >= 11 && m <= 20) {
        index = (short)((m - 11) / 2);
        damage = r.meleeDamage[index];
        reaction = HIT_REACTION_FLINCH;
        source = 5;
    } else if (m == 21 || m == 22) {
        damage = r.meleeDamage[6];
        reaction = r.meleeReaction[0];
        source = 7;
        index = 0;
    } else if (m >= 23 && m <= 34) {
        index = (short)((m - 23) / 2);
        damage = r.meleeDamage[7 + index];
        reaction = r.meleeReaction[1 + index];
        source = 6;
    } else if (m == 4 && r.kind == ROBOT_KIND_CERBE) {
        damage = r.meleeDamage[11];
        reaction = r.meleeReaction[5];
        source = 6;
        index = 5;
    } else if ((m == 40 || m == 41) && (r.kind == ROBOT_KIND_BACC || r.kind == ROBOT_KIND_JOKER)) {
        damage = r.optionDamage;
        reaction = r.optionReaction;
        source = 2;
        index = 0;
    } else {
        return false;
    }
    // Philo's motion 24 and icarus's 32 hurt only in the dash.
    if (((r.kind == ROBOT_KIND_PHILO && m == 24) || (r.kind == ROBOT_KIND_ICARUS && m == 32)) && r.dashState == 0)
        reaction = 0;
    // A damage of -1 marks a motion without a strike; a damage of 0 still passes. The dash rule
    // above relies on the reaction test, since it cancels a strike by zeroing the reaction.
    if (damage == -1 || reaction <= 0) return false;
    out->damage = damage;
    out->reaction = reaction;
    out->source = source;
    out->index = index;
    return true;
}

// Compares this robot's enabled weapon spheres with those of each active opponent. Only this
// robot's push and recovery are written, so the other side bounces by its own call. Running
// recovery frames block the check and keep one clash from restarting on the next frame.
void Robot::CheckMeleeClashes() {
    if (NeverClashes(*this) || !AnySphereEnabled(*this) || recoveryFrames != 0) return;
    for (short o = 0; o < ROBOT_COUNT && recoveryFrames == 0; ++o) {
        Robot& other = g_Robots[o];
        if (o == slot || other.state != ROBOT_STATE_ACTIVE || NeverClashes(other)) continue;
        for (short w = 0; w < WEAPON_SPHERE_COUNT; ++w) {
            if (!other.weaponSphereEnabled[w]) continue;
            const D3DXVECTOR3 ww = WorldOf(other.weaponSphereNodes[w]);
            for (short v = 0; v < WEAPON_SPHERE_COUNT; ++v) {
                if (!weaponSphereEnabled[v]) continue;
                const D3DXVECTOR3 wv = WorldOf(weaponSphereNodes[v]);
                // Spheres that just touch do not clash: radii 0.5 and 0.7 need centres closer than
                // 1.2.
                if (!(Distance(wv, ww) < weaponSphereRadii[v] + other.weaponSphereRadii[w])) continue;
                // Points from the other robot to this one, so the push separates them; the ring
                // flash is given the same direction.
                const D3DXVECTOR3 d = Normalised(RootPartPosition(*this) - RootPartPosition(other));
                guardPushVelocity = d * 0.1f;
                guardPushFrames = 15;
                recoveryFrames = 8;
                clashPush = 1;
                // Both robots' current melee shots are counted from this side.
                CountHitCapped(slot, meleeShotId);
                CountHitCapped(o, other.meleeShotId);
                // The effects appear halfway between the two sphere centres.
                const D3DXVECTOR3 m = (wv + ww) * 0.5f;
                SpawnRingFlash(1, m.x, m.y, m.z, 1.2f, 15, 0.1f, kClashRingColour, d.x, d.y, d.z);
                g_FlakeDebris.Spawn((int16_t)(3 * g_GameState.sparkCount), m.x, m.y, m.z);
                const D3DXVECTOR3 root = RootPartPosition(*this);
                if (slot >= 0 && slot < SOUND_SLOTS) PlaySoundAt(g_GuardSounds[slot], root.x, root.y, root.z, 0);
            }
        }
    }
}

// Here this robot is the victim: every other active robot is tried as attacker, its weapon spheres
// against this robot's body spheres.
void Robot::CheckMeleeHits() {
    const float rb = bodySphereRadius;
    for (short a = 0; a < ROBOT_COUNT; ++a) {
        // Tested before each attacker, so once a hit has put this robot into recovery, the
        // attackers in later slots are not tried.
        if (recoveryFrames != 0) return;
        Robot& attacker = g_Robots[a];
        if (a == slot || attacker.state != ROBOT_STATE_ACTIVE) continue;
        MeleeStrike strike;
        if (!MeleeStrikeOf(attacker, &strike)) continue;
        // Ends both sphere loops at the first contact, so one attacker lands at most one hit per
        // call however many spheres overlap.
        bool hitDone = false;
        for (short w = 0; w < WEAPON_SPHERE_COUNT && !hitDone; ++w) {
            if (!attacker.weaponSphereEnabled[w]) continue;
            const D3DXVECTOR3 ww = WorldOf(attacker.weaponSphereNodes[w]);
            for (short k = 0; k < BODY_SPHERE_COUNT && !hitDone; ++k) {
                const D3DXVECTOR3 c = WorldOf(bodySphereNodes[k]);
                if (!(Distance(ww, c) < rb + attacker.weaponSphereRadii[w])) continue;
                hitDone = true;
                short guardFlag = 0;
                HitRecord hit{};
                hit.attacker = a;
                hit.direction = RootPartPosition(*this) - RootPartPosition(attacker);
                // The push leans towards where the attacker faces: twice its forward vector is
                // added to the line between the two robots.
                hit.pushDirection = hit.direction + HeadingForward(attacker) * 2.0f;
                D3DXVECTOR3 up;
                attacker.bodyNode.GetWorldAxisY(&up);
                hit.attackerUp = up;
                hit.reaction = strike.reaction;
                // The centre of the body sphere that was struck, not the point where the surfaces
                // meet.
                hit.hitPoint = c;
                hit.sparkClass = 3;
                hit.stunFrames = 10;
                hit.damage = strike.damage;
                hit.recoveryFrames =
                    (attacker.kind == ROBOT_KIND_PHILO || attacker.kind == ROBOT_KIND_ICARUS) ? 4 : 8;
                // ApplyHit gets the address of the local above, and the value is read again for
                // the network event, so the event must be sent after the hit is applied.
                hit.guardFlag = &guardFlag;
                const bool guarded = ApplyHit(hit);
                if (g_GameState.gameMode == GAME_MODE_NETWORK)
                    SendHitEvent(slot, 0, k, a, strike.source, strike.index, guarded, (uint8_t)guardFlag, 0);
                CountHit(slot, a, guarded, attacker.meleeShotId);
            }
        }
    }
}
