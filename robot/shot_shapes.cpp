// The attack-slot descriptor and the shot volumes every shot test reads, and the clashes of one
// robot's shots and explosions with the other robots' shots.
#include "robot/shot_shapes.h"

#include <cmath>

#include "game/angle_utils.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "platform/os/clock.h"
#include "robot/battle_stats.h"
#include "robot/combat_effects.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "weapons/explosions.h"
#include "weapons/impact_pools.h"
#include "robot/robot_points.h"

namespace {

// Blades take the spark class, stun and reaction of their own; their flags: swept and deflectable.
const uint8_t kBladeFlags[SHOT_FLAG_COUNT] = {1, 0, 0, 0, 1};

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// In these three helpers a slot that is neither main nor sub reads the option values, the blade
// included, so a caller must deal with blades first.
float SlotRadius(const Robot& r, short a) {
    return a == ATTACK_SLOT_MAIN ? r.mainRadius : a == ATTACK_SLOT_SUB ? r.subRadius : r.optionRadius;
}
float SlotLength(const Robot& r, short a) {
    return a == ATTACK_SLOT_MAIN ? r.mainLength : a == ATTACK_SLOT_SUB ? r.subLength : r.optionLength;
}
float SlotSpeed(const Robot& r, short a) {
    return a == ATTACK_SLOT_MAIN ? r.mainSpeed : a == ATTACK_SLOT_SUB ? r.subSpeed : r.optionSpeed;
}

}  // namespace

// The result points into the robot itself, so changes made through it act on the live shots. An
// unknown robot or attack slot gives null, which callers use as their range check.
ShotTable* AttackSlotTable(short robotSlot, short attackSlot) {
    Robot* r = RobotInSlot(robotSlot);
    if (!r) return nullptr;
    switch (attackSlot) {
    case ATTACK_SLOT_MAIN: return &r->mainShots;
    case ATTACK_SLOT_SUB: return &r->subShots;
    case ATTACK_SLOT_OPTION: return &r->optionShots;
    case ATTACK_SLOT_BLADE: return &r->bladeShots;
    default: return nullptr;
    }
}

// Gathers what the hit and clash tests need to know about a slot, so that they can treat the four
// slots alike. On false, out has not been touched.
bool GetAttackSlot(short robotSlot, short a, AttackSlotInfo* out) {
    ShotTable* t = AttackSlotTable(robotSlot, a);
    if (!t) return false;
    const Robot& r = g_Robots[robotSlot];
    // A blade has its own flag row, so shotKindFlags is not read for it.
    const uint8_t* flags = a == ATTACK_SLOT_BLADE ? kBladeFlags : r.shotKindFlags[a];
    out->live = t->live;
    out->shotIds = t->shotId;
    out->sweptHitTest = flags[SHOT_FLAG_SWEPT_HIT_TEST];
    out->lockable = flags[SHOT_FLAG_LOCKABLE];
    out->vanishOnHit = flags[SHOT_FLAG_VANISH_ON_HIT];
    out->explodeOnHit = flags[SHOT_FLAG_EXPLODE_ON_HIT];
    out->deflectable = flags[SHOT_FLAG_DEFLECTABLE];
    out->explosionScale = r.explosionScale[a];
    out->explosionGrowth = r.explosionGrowth[a];
    out->explosionDuration = r.explosionDuration[a];
    // Blades must return here: the member tables below have three entries, and the blade's slot
    // number would run past their end.
    if (a == ATTACK_SLOT_BLADE) {
        out->kind = SHOT_KIND_BLADE;
        out->damage = (short)std::trunc(r.bladeDamage);
        out->sparkClass = BLADE_SPARK_CLASS;
        out->stunFrames = BLADE_STUN_FRAMES;
        out->reaction = BLADE_REACTION;
        out->hitArmed = t->live;  // a live blade is always armed
        return true;
    }
    // The tuning of the main, sub and option slots, in that order.
    static short Robot::*const kKinds[3] = {&Robot::mainShotKind, &Robot::subShotKind, &Robot::optionShotKind};
    static short Robot::*const kDamages[3] = {&Robot::mainDamage, &Robot::subDamage, &Robot::optionDamage};
    static short Robot::*const kSparks[3] = {&Robot::mainSparkClass, &Robot::subSparkClass, &Robot::optionSparkClass};
    static short Robot::*const kStuns[3] = {&Robot::mainStun, &Robot::subStun, &Robot::optionStun};
    static short Robot::*const kReactions[3] = {&Robot::mainReaction, &Robot::subReaction, &Robot::optionReaction};
    // The slot number is the index into the tables, so their order has to match the numbers of the
    // main, sub and option slots.
    out->kind = r.*kKinds[a];
    out->damage = r.*kDamages[a];
    out->sparkClass = r.*kSparks[a];
    out->stunFrames = r.*kStuns[a];
    out->reaction = r.*kReactions[a];
    out->hitArmed = t->hitArmed;
    return true;
}

// Two tests stand in for an exact capsule test: the probe treats the shot as a ray without an end,
// and the distance to the middle limits it to the segment. With length 10 and radius 1, a centre
// on the axis passes up to just under 11 from the start.
bool SphereTouchesSegment(D3DXVECTOR3 centre, float radius, D3DXVECTOR3 start, D3DXVECTOR3 direction, float length) {
    // The unit vector makes length count in world units, whatever the length of the direction
    // passed in.
    const D3DXVECTOR3 u = Normalised(direction);
    const D3DXVECTOR3 middle = start + u * (length * 0.5f);
    if (!(Distance(centre, middle) < length * 0.5f + radius)) return false;
    return D3DXSphereBoundProbe(&centre, radius, &start, &u);
}

// Describes the tornado as seen from one point: a thin segment that is aimed at the point when it
// lies inside the cone. Returns whether it does; the shape is filled in either way. The scratch
// node's position and orientation are overwritten.
bool TornadoConeShape(Object3D& scratch, const D3DXVECTOR3 rings[TORNADO_RINGS], const float scales[TORNADO_RINGS],
                      D3DXVECTOR3 up, float meshMinY, float meshMaxY, D3DXVECTOR3 point, ShotShape* out) {
    const D3DXVECTOR3& bottom = rings[0];
    const D3DXVECTOR3& top = rings[TORNADO_RINGS - 1];
    const float topScale = scales[TORNADO_RINGS - 1];
    scratch.SetPosition(bottom.x, bottom.y, bottom.z);
    scratch.LookAt(point.x, point.y, point.z);
    const D3DXVECTOR3 towardPoint = NodeZ(scratch);
    const float a = AngleBetweenDegrees(towardPoint, up);
    // The rim of the top ring on the point's side.
    scratch.SetOrientationUp(towardPoint, up);
    const D3DXVECTOR3 rim = top + NodeZ(scratch) * topScale;
    scratch.LookAt(rim.x, rim.y, rim.z);
    const D3DXVECTOR3 towardRim = NodeZ(scratch);
    // Both angles are measured from the up axis at the bottom ring, a to the point and b to the
    // rim on the same side, so they can be compared directly.
    const float b = AngleBetweenDegrees(towardRim, up);
    out->start = bottom + up * (scales[0] * meshMinY);
    const D3DXVECTOR3 reach = out->start - top;
    // The length depends on the rings and mesh alone, not on the point, so a point inside the
    // angle can still be too far away for the segment test.
    out->length = D3DXVec3Length(&reach) + topScale * meshMaxY;
    out->radius = 0.1f;
    out->samples = 1;
    // The cone is narrowed by 15 degrees: with the rim at 40 degrees, points up to 25 count as
    // inside. If b is below 15, none do.
    const bool inside = a >= 0.0f && a <= b - 15.0f;
    out->direction = inside ? towardPoint : towardRim;
    return inside;
}

// Turns a shot's table entry into a volume for the tests: a segment with a radius, or samples to
// be tested as spheres. The shot is looked up in ownerSlot, which need not be the robot this is
// called on. False means a bad index or, for a tornado, a point outside its cone.
bool Robot::GetShotShape(short a, short shotKind, short ownerSlot, short shot, ShotShape* out, D3DXVECTOR3 point) {
    ShotTable* t = AttackSlotTable(ownerSlot, a);
    if (!t || shot < 0 || shot >= SHOTS_PER_SLOT) return false;
    Robot& o = g_Robots[ownerSlot];
    const D3DXVECTOR3& position = t->position[shot];
    const D3DXVECTOR3& direction = t->direction[shot];
    // The hit vector keeps the flight direction even where the shape's own direction is reversed
    // or turned sideways below, so that a victim is pushed the way the shot flies.
    out->hitVector = direction;
    out->deflectedBy = t->deflectedBy[shot];
    out->samples = 1;
    const float radius = a == ATTACK_SLOT_BLADE ? 0.0f : SlotRadius(o, a);
    switch (shotKind) {
    case SHOT_KIND_BLADE:
    case SHOT_KIND_KAEDE_SUB: {
        Object3D* nodes[4] = {&o.mainNodes[0], &o.subNodes[0], &o.optionNodes[0], &o.bladeNode};
        Mesh* meshes[4] = {&o.mainMeshes[0], &o.subMeshes[0], &o.optionMeshes[0], &o.bladeMesh};
        Object3D& node = *nodes[a];
        // The owner's first node of the slot is turned to the shot's orientation to get its X
        // axis, so this call changes that node.
        node.SetOrientation(direction, t->up[shot]);
        out->direction = NodeX(node);
        // The segment is centred on the position and spans the mesh's width: scale 1.5 and a box
        // maximum of 2 give length 6, reaching 3 to either side.
        out->length = 2.0f * node.scale * meshes[a]->boxMax.x;
        out->start = position - out->direction * (out->length * 0.5f);
        out->radius = 0.4f;
        return true;
    }
    case SHOT_KIND_LASER:
    case SHOT_KIND_TARTA_LASER:
        // The segment starts at the stored position and runs back against the flight direction for
        // the beam's hit distance; a growing beam does the same from beamEnd.
        out->start = position;
        out->direction = -direction;
        out->length = t->beamHitDistance[shot];
        out->radius = radius;
        return true;
    case SHOT_KIND_GROWING_BEAM:
        out->start = t->beamEnd[shot];
        out->direction = -direction;
        out->length = t->beamHitDistance[shot];
        out->radius = radius;
        return true;
    case SHOT_KIND_MASA_ARROW:
        out->start = position + direction * o.mainLength;
        out->direction = direction;
        // The arrow's volume grows with its draw: state 10 gives 0.4 for both length and radius.
        out->length = out->radius = 0.2f + 0.02f * (float)t->state[shot];
        return true;
    case SHOT_KIND_MASA_TORNADO: {
        D3DXVECTOR3 rings[TORNADO_RINGS];
        float scales[TORNADO_RINGS];
        o.GetMasaTornadoRings(shot, rings, scales);
        D3DXVECTOR3 up;
        D3DXVec3Normalize(&up, &t->up[shot]);
        return TornadoConeShape(workNode, rings, scales, up, o.subMeshes[0].boxMin.y, o.subMeshes[0].boxMax.y, point, out);
    }
    default:
        break;
    }
    // A wall of gyges in any state but 1 falls through to the general shape below.
    if (shotKind == SHOT_KIND_CERBE_WALL || (shotKind == SHOT_KIND_GYGES_WALL && t->state[shot] == 1)) {
        // A wall segment rises with its frames to its full height.
        const float rise = o.subSegmentFrames != 0 ? (float)t->frames[shot] / (float)o.subSegmentFrames : 0.0f;
        out->start = position;
        out->direction = t->up[shot];
        out->length = rise * std::fabs(o.subMeshes[0].boxMax.y) * o.subSegmentHeight * 0.16f;
        out->radius = radius * (shotKind == SHOT_KIND_CERBE_WALL ? 5.0f : 7.5f);
        return true;
    }
    const float length = SlotLength(o, a);
    out->direction = direction;
    out->radius = radius;
    // A shot longer than its radius gets three samples. Length 4 and radius 1 put the start 2
    // behind the position and store 2, half the full length. A rounder shot is one sphere at its
    // position.
    if (radius < length) {
        out->start = position - direction * (length * 0.5f);
        out->length = length * 0.5f;
        out->samples = 3;
    } else {
        out->start = position;
        out->length = 0.0f;
    }
    return true;
}

namespace {

// One robot's attack slot in a clash. The info and the table must belong to the robot and slot
// named here, so CheckShotClashes refreshes them whenever it moves on to another robot.
struct ClashSide {
    short robot;
    short attackSlot;
    AttackSlotInfo info;
    ShotTable* table;
};

bool IsYoungMine(const ClashSide& s, short shot) {
    return s.info.kind == SHOT_KIND_SHIRA_MINE &&
           timeGetTime() - g_Robots[s.robot].optionShots.launchTime[shot] < SHIRA_MINE_ARMING_MS;
}

// Shots that take part in no clash this frame: a hammer flying back, a mine not yet armed.
bool SkipsClashes(const ClashSide& s, short shot) {
    if (s.info.kind == SHOT_KIND_GYGES_HAMMER && g_Robots[s.robot].mainShots.state[shot] == 1) return true;
    return IsYoungMine(s, shot);
}

// The two extra conditions hold for the robot running the test alone; the other side is asked
// through SkipsClashes.
bool OwnSkipsClashes(const ClashSide& s, short shot) {
    if (SkipsClashes(s, shot)) return true;
    if (s.info.kind == SHOT_KIND_LASER && !s.info.hitArmed[shot]) return true;
    return s.info.kind == SHOT_KIND_GYGES_WALL && g_Robots[s.robot].subShots.state[shot] == 0;
}

// A clashing shot ends, or a hammer turns back.
void EndClashedShot(const ClashSide& s, short shot) {
    // A hammer stays live, but state 1 makes SkipsClashes pass over it, so it cannot clash again
    // while it flies back.
    if (s.info.kind == SHOT_KIND_GYGES_HAMMER)
        g_Robots[s.robot].mainShots.state[shot] = 1;
    else
        s.table->live[shot] = 0;
}

void PlayClashSound(short owner, const D3DXVECTOR3& at) {
    if (owner >= 0 && owner < SOUND_SLOTS) PlaySoundAt(g_DamageSounds[owner][2], at.x, at.y, at.z, 0);
}

// One side's effects at the point: its blast (at the middle of a long shape) when its shots
// explode and blasts are allowed, else its sparks; then its clash sound.
void ClashEffects(const ClashSide& s, short shot, const ShotShape& shape, D3DXVECTOR3 at, bool blastAllowed) {
    if (s.info.explodeOnHit && blastAllowed)
        SpawnShotBlast(g_Robots[s.robot], s.attackSlot, shot, shape.samples > 1 ? shape.BlastPoint() : at,
                       s.info.damage);
    else
        g_SparkEmitter.Spawn(at.x, at.y, at.z, (int16_t)s.info.sparkClass);
    PlayClashSound(s.robot, at);
}

// A filter of -1 admits all other robots; any other value admits just that slot.
bool InPlayOther(short self, short o, short filter) {
    if (o == self || (filter != -1 && o != filter)) return false;
    return g_Robots[o].state == ROBOT_STATE_ACTIVE;
}

float WaveRadius(const Robot& r, short shot) {
    return ((float)r.optionShots.frames[shot] * r.explosionGrowth[ATTACK_SLOT_OPTION] +
            r.explosionScale[ATTACK_SLOT_OPTION]) * 0.5f;
}

void ClashEvent(short self, short a1, short own, short o, short a2, short other) {
    // The final 1 marks a clash, where the hit detectors send 0.
    if (g_GameState.gameMode == GAME_MODE_NETWORK) SendHitEvent(self, a1, own, o, a2, other, 0, 0, 1);
}

bool AnyLive(const AttackSlotInfo& info) {
    for (short j = 0; j < SHOTS_PER_SLOT; ++j)
        if (info.live[j]) return true;
    return false;
}

}  // namespace

namespace {

// A swept shot of this robot cuts through every vanishing shot of the other slot it touches.
void SweptShotClashes(Robot& self, const ClashSide& own, ClashSide& other) {
    if (!other.info.vanishOnHit) return;
    const short slot = own.robot, a1 = own.attackSlot, o = other.robot, a2 = other.attackSlot;
    for (short j = 0; j < SHOTS_PER_SLOT; ++j) {
        if (!own.table->live[j] || OwnSkipsClashes(own, j)) continue;
        // The live test in the loop condition stops an own shot that vanished in a clash, so it
        // cuts only one; a shot that does not vanish goes on to the next.
        for (short k = 0; k < SHOTS_PER_SLOT && own.table->live[j]; ++k) {
            if (!other.table->live[k] || SkipsClashes(other, k)) continue;
            ShotShape os;
            if (!self.GetShotShape(a2, other.info.kind, o, k, &os, D3DXVECTOR3(0, 0, 0))) continue;
            for (short s = 0; s < os.samples; ++s) {
                const D3DXVECTOR3 q = os.Sample(s);
                ShotShape ms;
                // The sample is passed as the point because a tornado's segment has to be aimed at
                // it; a false result means that sample lies outside the cone.
                if (!self.GetShotShape(a1, own.info.kind, slot, j, &ms, q)) continue;
                if (!SphereTouchesSegment(q, ms.radius + os.radius, ms.start, ms.direction, ms.length)) continue;
                ClashEvent(slot, a1, j, o, a2, k);
                CountHitCapped(slot, own.info.shotIds[j]);
                if (own.info.vanishOnHit) own.table->live[j] = 0;
                PlayClashSound(slot, q);
                CountHitCapped(o, other.info.shotIds[k]);
                // The own side gets only its sound, while the shot that was cut shows its blast or
                // sparks.
                ClashEffects(other, k, os, q, true);
                EndClashedShot(other, k);
                // Leaving the sample loop keeps a long shot from clashing again with the same own
                // shot at its next sample.
                break;
            }
        }
    }
}

// Two sampled shots meet where samples of both come within their radii; one side must vanish on a
// hit (or be a wave, which takes the size of its blast).
void SampledShotClashes(Robot& self, const ClashSide& own, ClashSide& other) {
    const bool ownWave = own.info.kind == SHOT_KIND_GYGES_WAVE;
    const bool otherWave = other.info.kind == SHOT_KIND_GYGES_WAVE;
    // Slots that cannot affect each other are left before any shape is built.
    if (!own.info.vanishOnHit && !other.info.vanishOnHit && !ownWave && !otherWave) return;
    const short slot = own.robot, a1 = own.attackSlot, o = other.robot, a2 = other.attackSlot;
    Robot& ro = g_Robots[o];
    for (short j = 0; j < SHOTS_PER_SLOT; ++j) {
        if (!own.table->live[j] || OwnSkipsClashes(own, j)) continue;
        ShotShape ms;
        if (!self.GetShotShape(a1, own.info.kind, slot, j, &ms, D3DXVECTOR3(0, 0, 0))) continue;
        if (ownWave) {
            // The wave's samples and radius from GetShotShape are replaced by one sphere that
            // grows with its frames.
            ms.samples = 1;
            ms.radius = WaveRadius(self, j);
        }
        bool clashed = false;
        for (short k = 0; k < SHOTS_PER_SLOT && !clashed; ++k) {
            if (!other.table->live[k] || SkipsClashes(other, k)) continue;
            ShotShape os;
            if (!self.GetShotShape(a2, other.info.kind, o, k, &os, D3DXVECTOR3(0, 0, 0))) continue;
            for (short s1 = 0; s1 < ms.samples && !clashed; ++s1) {
                for (short s2 = 0; s2 < os.samples && !clashed; ++s2) {
                    const D3DXVECTOR3 q1 = ms.Sample(s1), q2 = os.Sample(s2);
                    if (!(Distance(q1, q2) < ms.radius + os.radius)) continue;
                    // The flag ends all three inner loops, so an own shot, a wave included, meets
                    // one shot per call.
                    clashed = true;
                    ClashEvent(slot, a1, j, o, a2, k);
                    CountHitCapped(slot, own.info.shotIds[j]);
                    ClashEffects(own, j, ms, q1, true);
                    // The own shot ends by its vanish flag, whereas the other shot's end is
                    // decided by its kind further down.
                    if (own.info.vanishOnHit) EndClashedShot(own, j);
                    CountHitCapped(o, other.info.shotIds[k]);
                    // Against an own wave the other shot shows sparks even if its kind would
                    // explode.
                    ClashEffects(other, k, os, q2, !ownWave);
                    const short ok = other.info.kind;
                    // A hammer turns back whatever it met. The four kinds named below survive an
                    // ordinary shot, but an own wave ends them too.
                    if (ok == SHOT_KIND_GYGES_HAMMER)
                        ro.mainShots.state[k] = 1;
                    else if (ownWave || (ok != SHOT_KIND_ICARUS_LASER && ok != SHOT_KIND_GYGES_WAVE &&
                                         ok != SHOT_KIND_ICARUS_BULLET && ok != SHOT_KIND_JOKER_SWORD))
                        other.table->live[k] = 0;
                }
            }
        }
    }
}

// This robot's wave against the other slot's swept shots: they end where they touch its sphere,
// and a growing beam is held at its surface.
void WaveSweptClashes(Robot& self, const ClashSide& own, ClashSide& other) {
    const short slot = own.robot, a1 = own.attackSlot, o = other.robot, a2 = other.attackSlot;
    Robot& ro = g_Robots[o];
    for (short j = 0; j < SHOTS_PER_SLOT; ++j) {
        if (!own.table->live[j] || OwnSkipsClashes(own, j)) continue;
        D3DXVECTOR3 centre = own.table->position[j];
        const float rw = WaveRadius(self, j);
        for (short k = 0; k < SHOTS_PER_SLOT; ++k) {
            if (!other.table->live[k] || SkipsClashes(other, k)) continue;
            ShotShape os;
            // The wave's centre is the point a tornado is aimed at; other swept kinds ignore it.
            if (!self.GetShotShape(a2, other.info.kind, o, k, &os, centre)) continue;
            if (!SphereTouchesSegment(centre, os.radius + rw, os.start, os.direction, os.length)) continue;
            if (other.info.kind == SHOT_KIND_GROWING_BEAM) {
                // The beam is held at the wave's surface: this frame's growth brings its tip back there.
                D3DXVECTOR3 entry;
                RaySphereEntryPoint(&entry, &os.start, &os.direction, &centre, os.radius + rw);
                // With the entry point at 20 along the beam's direction and a speed of 3, the
                // stored position becomes 17, and one frame's step of 3 leads back to 20.
                other.table->position[k] = entry - other.table->direction[k] * SlotSpeed(ro, a2);
                // The test is true for as long as the beam is held, so sparks and sound are
                // thinned out: one frame in 20 at effect level 0 or below, in 10 at level 1, in 5
                // above that.
                const short every = g_GameState.effectLevel <= 0 ? 20 : g_GameState.effectLevel == 1 ? 10 : 5;
                if (g_GameState.frameCounter % every == 0) {
                    g_SparkEmitter.Spawn(entry.x, entry.y, entry.z, 3);
                    PlayClashSound(o, entry);
                }
                // A held beam is not a finished clash: it stays live, and nothing is counted or
                // announced.
                continue;
            }
            ClashEvent(slot, a1, j, o, a2, k);
            CountHitCapped(slot, own.info.shotIds[j]);
            PlayClashSound(slot, centre);
            CountHitCapped(o, other.info.shotIds[k]);
            g_SparkEmitter.Spawn(os.start.x, os.start.y, os.start.z, (int16_t)other.info.sparkClass);
            PlayClashSound(o, centre);
            // The touched shot ends whether or not it has the vanish flag, and the wave goes on to
            // the next one.
            other.table->live[k] = 0;
        }
    }
}

}  // namespace

// Tests one of this robot's slots against one slot of the others and picks the routine by how the
// two sides are tested, swept or sampled. Since a sampled slot leaves swept opponents to their
// owner, both robots have to run their checks for all pairs to be covered.
void Robot::CheckShotClashes(short a1, short a2, short filter) {
    ClashSide own{slot, a1, {}, AttackSlotTable(slot, a1)};
    // Without a live shot of its own the robot has nothing to test, which saves the scan of the
    // others.
    if (!GetAttackSlot(slot, a1, &own.info) || !AnyLive(own.info)) return;
    ClashSide other{-1, a2, {}, nullptr};
    for (short o = 0; o < ROBOT_COUNT; ++o) {
        if (!InPlayOther(slot, o, filter)) continue;
        other.robot = o;
        other.table = AttackSlotTable(o, a2);
        if (!GetAttackSlot(o, a2, &other.info)) return;
        if (own.info.sweptHitTest)
            SweptShotClashes(*this, own, other);
        else if (!other.info.sweptHitTest)
            SampledShotClashes(*this, own, other);
        else if (own.info.kind == SHOT_KIND_GYGES_WAVE)
            WaveSweptClashes(*this, own, other);
        // An own sampled shot against a swept one is the swept shot's owner's test.
    }
}

void Robot::CheckBlastsVsShots(short a2) {
    if (slot < 0 || slot >= EXPLOSION_OWNERS) return;
    Explosion* blasts = g_Explosions.records[slot];
    bool young = false;
    // The scan of the other robots is worth its cost only if at least one blast is still in the
    // first half of its life.
    for (short e = 0; e < EXPLOSIONS_PER_OWNER; ++e) young = young || blasts[e].frame < blasts[e].duration / 2;
    if (!young) return;
    ClashSide other{-1, a2, {}, nullptr};
    for (short o = 0; o < ROBOT_COUNT; ++o) {
        if (!InPlayOther(slot, o, -1)) continue;
        other.robot = o;
        other.table = AttackSlotTable(o, a2);
        // Shots without the vanish flag pass through blasts untouched.
        if (!GetAttackSlot(o, a2, &other.info) || !other.info.vanishOnHit) continue;
        for (short e = 0; e < EXPLOSIONS_PER_OWNER; ++e) {
            const Explosion& x = blasts[e];
            if (!(x.frame < x.duration / 2)) continue;
            for (short j = 0; j < SHOTS_PER_SLOT; ++j) {
                if (!other.table->live[j] || SkipsClashes(other, j)) continue;
                ShotShape os;
                // The blast's centre is given as the point for a tornado. The shape is then tested
                // by its samples as spheres, for swept kinds as well.
                if (!GetShotShape(a2, other.info.kind, o, j, &os, x.position)) continue;
                for (short s = 0; s < os.samples; ++s) {
                    if (!(Distance(os.Sample(s), x.position) < x.scale + os.radius)) continue;
                    if (g_GameState.gameMode == GAME_MODE_NETWORK) SendHitEvent(slot, 4, e, o, a2, j, 0, 0, 1);
                    CountHitCapped(slot, explosionShotIds[e]);
                    CountHitCapped(o, other.info.shotIds[j]);
                    // Everything of this clash happens at the shape's start, the blast too.
                    ShotShape single = os;
                    single.samples = 1;
                    ClashEffects(other, j, single, os.start, true);
                    // Ending the shot here also keeps this robot's later blasts in the same call
                    // from counting it again, since they check live first.
                    other.table->live[j] = 0;
                    break;
                }
            }
        }
    }
}
