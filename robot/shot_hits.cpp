// The shot and blast detectors that work for the robot that may be hit: every live shot of the
// robots in play and every young explosion against its three body spheres.
#include <cmath>

#include "game/game_state.h"
#include "platform/os/clock.h"
#include "robot/battle_stats.h"
#include "robot/combat_effects.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "robot/robot_points.h"
#include "robot/shot_hits.h"
#include "weapons/explosions.h"

namespace {

// The cap counts the hits on this robot in one CheckBlastHits call, over all owners together and
// not per owner.
const short kBlastHitCap = 4;
const short kBlastRecoveryFrames = 8;
const float kMineReach = 5.0f;

D3DXVECTOR3 SphereCentre(Robot& r, short k) {
    D3DXVECTOR3 c;
    r.bodySphereNodes[k].GetWorldPosition(&c);
    return c;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// The slot damage and reaction of a shot after its shooter's special rules; false when the shot
// cannot hit at all (an icarus sub laser still charging).
bool ShotDamage(const Robot& shooter, short a, const AttackSlotInfo& info, const ShotTable& t, short j, bool swept,
                short* damage, short* reaction) {
    // Both values start from the slot's tuning and are adjusted in locals; the outputs are written
    // only when the shot can hit, so a false return leaves them as they were. Scaled damage is cut
    // towards zero: a blade of kind 1 with slot damage 15 does 7.
    short d = info.damage;
    short re = info.reaction;
    if (swept) {
        if (shooter.kind == ROBOT_KIND_TARTA && a == ATTACK_SLOT_MAIN && t.state[j] == 1) d = 60;
        if (shooter.kind == ROBOT_KIND_PHILO && a == ATTACK_SLOT_SUB && t.variant[j] < 0)
            d = (short)std::trunc(d * 5.0);
        if (a == ATTACK_SLOT_BLADE) {
            switch (t.bladeKind[j]) {
            case 1: d = (short)std::trunc(d * 0.5); re = HIT_REACTION_HARD_KNOCKDOWN; break;
            case 2: d = (short)std::trunc(d * 0.5); re = HIT_REACTION_FLINCH; break;
            case 3: re = HIT_REACTION_KNOCKDOWN; break;
            default: re = HIT_REACTION_HARD_KNOCKDOWN; break;
            }
        }
        // The bonus comes before the factor, and the order matters: damage 20 with side 1 and
        // state 0 becomes 30 and then 42, while scaling first would give 38.
        if (info.kind == SHOT_KIND_MASA_TORNADO) {
            if (t.side[j] == 1) d = (short)(d + 10);
            if (t.state[j] == 0) d = (short)std::trunc(d * 1.4);
        }
    } else {
        // State 1 refuses the hit, a higher state raises damage 40 to 70, and state 0 leaves it
        // unchanged. For the arrow below, damage 50 at state 10 becomes 80.
        if (shooter.kind == ROBOT_KIND_ICARUS && a == ATTACK_SLOT_SUB) {
            if (t.state[j] == 1) return false;
            if (t.state[j] > 1) d = (short)std::trunc(d * 1.75);
        }
        // The arrow's draw (its state) strengthens it; other shots of masa keep their damage.
        if (info.kind == SHOT_KIND_MASA_ARROW)
            d = (short)std::trunc((double)d * (1.0 + 0.06 * shooter.mainShots.state[j]));
    }
    *damage = d;
    *reaction = re;
    return true;
}

// One detected hit, passed from CheckShotHits to ResolveShotHit. The damage and reaction have
// already been through ShotDamage, and sample stays 0 for a swept shot, which is tested as a
// segment and not by samples.
struct ShotHit {
    short shooter, attackSlot, shot, sphere, sample, damage, reaction;
};

// What follows a shot's hit on the victim: the hit itself (a mine only explodes), then the shot
// is turned back, hooks, flies on or ends, and the hit is counted and announced.
void ResolveShotHit(Robot& victim, const AttackSlotInfo& info, const ShotHit& h, const ShotShape& shape) {
    Robot& shooter = g_Robots[h.shooter];
    ShotTable& t = *AttackSlotTable(h.shooter, h.attackSlot);
    const short j = h.shot;
    // A mine skips ApplyHit, so guarded stays false and the guard flag 0 for it. It is still
    // counted and announced below like any other hit.
    const bool mine = info.kind == SHOT_KIND_SHIRA_MINE;
    short guardFlag = 0;
    bool guarded = false;
    if (!mine) {
        D3DXVECTOR3 c;
        victim.bodySphereNodes[h.sphere].GetWorldPosition(&c);
        HitRecord hit{};
        // The attacker stays the robot that fired, even when the shot has been turned back by
        // another one.
        hit.attacker = h.shooter;
        hit.direction = hit.pushDirection = shape.hitVector;
        hit.attackerUp = HeadingUp(shooter);
        hit.reaction = h.reaction;
        hit.hitPoint = c;
        hit.sparkClass = info.sparkClass;
        hit.stunFrames = info.stunFrames;
        hit.damage = h.damage;
        hit.recoveryFrames = ShotRecoveryFrames(info.kind);
        // The record carries the address of a local, so it must not be used after this function
        // returns.
        hit.guardFlag = &guardFlag;
        guarded = victim.ApplyHit(hit);
    }
    bool deflected = false;
    // Requiring deflectedBy to be -1 lets a shot be turned back once at most. A deflected hit is
    // neither counted nor followed by a blast, and the recovery frames are cleared after ApplyHit
    // so that they do not outlast the deflection; the network event is still sent.
    if (info.deflectable && t.deflectedBy[j] == -1 && guarded && victim.kind == ROBOT_KIND_KAEDE) {
        victim.DeflectShot(h.shooter, h.attackSlot, j);
        victim.recoveryFrames = 0;
        deflected = true;
    } else if (info.kind == SHOT_KIND_TARTA_HORN) {
        // A guarding or heavy victim is not hooked and the horn's state stays as it was. Otherwise
        // state 1 marks the horn as returning, and hookOwner makes CheckShotHits pass over that
        // robot's sub shots from then on.
        if (!guarded && victim.weightClass < HEAVY_WEIGHT_CLASS) {
            t.state[j] = 1;
            victim.hookSlot = ATTACK_SLOT_SUB;
            victim.hookOwner = h.shooter;
            victim.hookShot = j;
        }
    } else if (info.kind != SHOT_KIND_GYGES_HAMMER) {
        // The listed kinds end here even without the vanish flag; others without it stay live.
        // Clearing live leaves the rest of the shot's entry in place, which the hit count and the
        // blast below still need.
        const short k = info.kind;
        if (info.vanishOnHit || k == 3 || k == 5 || k == 15 || k == 27 || k == 28) t.live[j] = 0;
    }
    if (!deflected) {
        CountHit(victim.slot, h.shooter, guarded, t.shotId[j]);
        // The blast takes the slot's own damage, not the value ShotDamage adjusted for this hit.
        if (info.explodeOnHit)
            SpawnShotBlast(shooter, h.attackSlot, j, shape.samples > 1 ? shape.BlastPoint() : shape.Sample(h.sample),
                           info.damage);
    }
    if (g_GameState.gameMode == GAME_MODE_NETWORK)
        SendHitEvent(victim.slot, 0, h.sphere, h.shooter, h.attackSlot, j, guarded, mine ? 0 : (uint8_t)guardFlag, 0);
}

}  // namespace

// A kind without a case gets 8 frames, so a new kind needs an entry only when it should differ.
short ShotRecoveryFrames(short shotKind) {
    switch (shotKind) {
    case 5: case 6: case 8: case 15: case 27: return 0;
    case 10: case 11: case 12: case 25: return 4;
    case 9: return 6;
    case 31: return 10;
    default: return 8;
    }
}

// Runs on the victim and tests one attack slot of all robots, its own included, because a shot
// that another robot turned back can hit the one that fired it. Several shots can hit in one call,
// as the scan goes on after ResolveShotHit.
void Robot::CheckShotHits(short a) {
    const float rb = bodySphereRadius;
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        Robot& shooter = g_Robots[i];
        if (shooter.state != ROBOT_STATE_ACTIVE) continue;
        if (a == ATTACK_SLOT_OPTION && !shooter.optionShotsHit) continue;
        // A hooked robot is not hit by its hook owner's sub shots.
        if (a == ATTACK_SLOT_SUB && i == hookOwner) continue;
        AttackSlotInfo info;
        if (!GetAttackSlot(i, a, &info)) return;
        ShotTable& t = *AttackSlotTable(i, a);
        for (short j = 0; j < SHOTS_PER_SLOT; ++j) {
            if (!t.live[j]) continue;
            // Own shots never hit, and a shot this robot turned back cannot hit it.
            if (i == slot && t.deflectedBy[j] == -1) continue;
            // If robot 2 turns back a shot of robot 0, deflectedBy is 2: robot 2 is passed over
            // here, while robot 0 no longer is by the line above.
            if (t.deflectedBy[j] == slot) continue;
            short damage = 0, reaction = 0;
            short hitSphere = -1, hitSample = 0;
            ShotShape shape{};
            if (info.sweptHitTest) {
                if (info.kind == SHOT_KIND_LASER && !t.hitArmed[j]) continue;
                if (info.kind == SHOT_KIND_GYGES_WALL && t.state[j] == 0) continue;
                const bool perSphere = info.kind == SHOT_KIND_MASA_TORNADO;
                // Most swept volumes do not depend on the victim, so the shape is read once and
                // the zero point is ignored. The tornado's shape is aimed at the tested point and
                // has to be read again for each sphere below.
                bool haveShape = !perSphere && GetShotShape(a, info.kind, i, j, &shape, D3DXVECTOR3(0, 0, 0));
                if (!perSphere && !haveShape) continue;
                // The result can be dropped because the swept branch of ShotDamage has no way to
                // return false.
                ShotDamage(shooter, a, info, t, j, true, &damage, &reaction);
                // The search stops at the first sphere touched in index order, not the nearest
                // one, so a shot hits at most once per call.
                for (short k = 0; k < BODY_SPHERE_COUNT && hitSphere < 0; ++k) {
                    const D3DXVECTOR3 c = SphereCentre(*this, k);
                    if (perSphere && !GetShotShape(a, info.kind, i, j, &shape, c)) continue;
                    if (SphereTouchesSegment(c, shape.radius + rb, shape.start, shape.direction, shape.length))
                        hitSphere = k;
                }
            } else {
                if (info.kind == SHOT_KIND_GYGES_WAVE) continue;
                if (info.kind == SHOT_KIND_SHIRA_MINE) {
                    // A mine spares its owner's whole team, and nobody is hit until its arming
                    // time has passed.
                    if (shooter.team == team) continue;
                    if (timeGetTime() - shooter.optionShots.launchTime[j] < SHIRA_MINE_ARMING_MS) continue;
                }
                if (!GetShotShape(a, info.kind, i, j, &shape, D3DXVECTOR3(0, 0, 0))) continue;
                if (info.kind == SHOT_KIND_PHILO_OPTION || info.kind == SHOT_KIND_SHIRA_MINE)
                    shape.direction = shape.hitVector = Normalised(RootPartPosition(*this) - shape.start);
                // This must follow GetShotShape, which fills in the slot's own radius. With a body
                // sphere radius of 1 the mine goes off within 6 units.
                if (info.kind == SHOT_KIND_SHIRA_MINE) shape.radius = kMineReach;
                if (!ShotDamage(shooter, a, info, t, j, false, &damage, &reaction)) continue;
                // A returning horn pulls the victim back with it.
                if (a == ATTACK_SLOT_SUB && info.kind == SHOT_KIND_TARTA_HORN && t.state[j] == 1)
                    shape.hitVector = -shape.hitVector;
                for (short k = 0; k < BODY_SPHERE_COUNT && hitSphere < 0; ++k) {
                    const D3DXVECTOR3 c = SphereCentre(*this, k);
                    for (short s = 0; s < shape.samples; ++s)
                        if (Distance(shape.Sample(s), c) < shape.radius + rb) {
                            hitSphere = k;
                            hitSample = s;
                            break;
                        }
                }
            }
            if (hitSphere < 0) continue;
            ShotHit hit{i, a, j, hitSphere, hitSample, damage, reaction};
            ResolveShotHit(*this, info, hit, shape);
        }
    }
}

void Robot::CheckBlastHits() {
    if (slot < 0 || slot >= ROBOT_COUNT) return;
    const float rb = bodySphereRadius;
    // This count runs on across owners; reaching the cap ends the whole scan, so owners in low
    // slots are served first.
    short hits = 0;
    for (short o = 0; o < EXPLOSION_OWNERS; ++o) {
        // A robot's own blasts hurt it only under battle rule 3.
        if (o == slot && g_GameState.battleRule != 3) continue;
        Robot& owner = g_Robots[o];
        if (owner.state != ROBOT_STATE_ACTIVE) continue;
        for (short e = 0; e < EXPLOSIONS_PER_OWNER; ++e) {
            // No live flag is read, so the age test alone keeps a finished record from hurting. A
            // duration of 30 hurts in frames 0 to 14.
            const Explosion& x = g_Explosions.records[o][e];
            // Only the first half of an explosion's life hurts.
            if (!(x.frame < x.duration / 2)) continue;
            // This holds for the owner too: under battle rule 3 a shira is still spared by the
            // blasts of its own option slot.
            if (owner.kind == ROBOT_KIND_SHIRA && x.source == ATTACK_SLOT_OPTION && owner.team == team) continue;
            for (short k = 0; k < BODY_SPHERE_COUNT; ++k) {
                const D3DXVECTOR3 c = SphereCentre(*this, k);
                if (!(Distance(c, x.position) < x.scale + rb)) continue;
                short guardFlag = 0;
                HitRecord hit{};
                hit.attacker = o;
                // The push runs from the blast's centre to the centre of the touched sphere and is
                // not normalised here.
                hit.direction = hit.pushDirection = c - x.position;
                hit.attackerUp = HeadingUp(owner);
                hit.reaction = HIT_REACTION_FLINCH;
                hit.hitPoint = c;
                hit.sparkClass = 2;
                hit.stunFrames = 5;
                hit.damage = (short)std::trunc(x.damage);
                hit.recoveryFrames = kBlastRecoveryFrames;
                hit.guardFlag = &guardFlag;
                const bool guarded = ApplyHit(hit);
                // The 4 stands where a shot's attack slot would be and marks an explosion, with e
                // as its record number; CheckBlastsVsShots uses the same number.
                if (g_GameState.gameMode == GAME_MODE_NETWORK) SendHitEvent(slot, 0, k, o, 4, e, guarded, (uint8_t)guardFlag, 0);
                CountHit(slot, o, guarded, owner.explosionShotIds[e]);
                if (++hits >= kBlastHitCap) return;
                break;  // one hit per explosion
            }
        }
    }
}

// Turns the shot round in its shooter's own table: it keeps its entry and owner, while deflectedBy
// changes whom CheckShotHits lets it hit. A bad slot or index changes nothing.
void Robot::DeflectShot(short shooterSlot, short a, short shot) {
    ShotTable* t = AttackSlotTable(shooterSlot, a);
    if (!t || shot < 0 || shot >= SHOTS_PER_SLOT) return;
    Robot& shooter = g_Robots[shooterSlot];
    t->deflectedBy[shot] = slot;
    t->target[shot] = ShotTarget{shooterSlot, SHOT_TARGET_ROBOT, 0};
    t->frames[shot] = 0;
    // The aim is taken once, from where the shot is now to the shooter's present position.
    t->direction[shot] = Normalised(RootPartPosition(shooter) - t->position[shot]);
    if (a == ATTACK_SLOT_SUB && shooter.subShotKind == SHOT_KIND_KAEDE_SUB) {
        // Kaede's spinning shot leaves at an angle, turned the way it spins.
        Object3D& node = shooter.subNodes[0];
        // The shooter's first sub node serves as a scratch frame: it is set to the new direction,
        // turned by 15 degrees about its own Y axis, and its Z axis is read back. The order must
        // stay, as the turn starts from the orientation just set.
        node.SetOrientation(t->direction[shot], t->up[shot]);
        node.RotateY(t->state[shot] == 0 ? 0.2617994f : -0.2617994f);
        t->direction[shot] = NodeZ(node);
    }
}
