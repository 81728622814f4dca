// One flight step of every live sub Shot: the common homing, speed, range, water and arena steps,
// and each kind's own flight (horns pulled home, wall segments, lobbed fire, circling followers,
// splitting missiles, tornados, spinning shots, daggers at their stations).
#include <algorithm>
#include <cmath>

#include "game/arena.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "robot/robot.h"
#include "weapons/shot_steps.h"

namespace {

bool ValidIndex(short i) { return i >= 0 && i < SHOTS_PER_SLOT; }
bool ValidShotId(short id) { return id >= 0 && id < SHOT_ID_COUNT; }

void PlayAt(Sound* sound, const D3DXVECTOR3& p) { PlaySoundAt(sound, p.x, p.y, p.z, 0); }

// A wall segment's successor, laid ahead of it where the arena allows; true when it was laid.
void LayWallSegment(Robot& r, short i) {
    ShotTable& t = r.subShots;
    short id = t.shotId[i];
    // A segment lays at most one successor, in the frame its age equals subSegmentSpawnFrame. The
    // count is kept per shot id, so a whole chain shares one limit.
    if (!ValidShotId(id) || r.subSegmentCounts[id] >= r.subSegmentLimit || t.frames[i] != r.subSegmentSpawnFrame)
        return;
    // Target and direction are copies, so steering the successor doesn't turn the segment that
    // lays it.
    ShotTarget target = t.target[i];
    D3DXVECTOR3 dir = t.direction[i];
    if (r.subTurnRate > 0.0f && target.robot != -1)
        r.SteerShotTowardTarget(&dir, &target.robot, &target.targetClass, &target.shot, t.position[i], dir, t.up[i],
                                r.subTurnRate, 0, 0, 0);
    // State 1 is a segment on the ground. It is flattened before normalising, so the spacing stays
    // full along the floor.
    if (t.state[i] == 1) dir.y = 0.0f;
    dir = Normalised(dir);
    // Segments stand ten radii apart: 5 units for a radius of 0.5.
    D3DXVECTOR3 at = t.position[i] + dir * (10.0f * r.subRadius);
    D3DXVECTOR3 hit;
    if (t.state[i] == 0) {
        // In the air a segment is laid only where no wall stands between the two.
        D3DXVECTOR3 gap = at - t.position[i];
        if (ShotStepHitsArena(t.position[i], dir, D3DXVec3Length(&gap), &hit)) return;
    } else {
        // On the ground it needs a floor close below.
        D3DXVECTOR3 above = at + D3DXVECTOR3(0.0f, 2.5f, 0.0f);
        // The ray starts 2.5 above the spot and looks 6 down, so it finds a floor from 2.5 above
        // to 3.5 below. Over a deeper drop the chain ends.
        if (!ShotStepHitsArena(above, D3DXVECTOR3(0.0f, -1.0f, 0.0f), 6.0f, &hit)) return;
        at = hit;
    }
    // Computed apart and written only once laid, so a Shot at that index is untouched otherwise.
    short n = t.nextShot;
    t.target[n] = target;
    t.state[n] = t.state[i];
    t.shotId[n] = id;
    t.direction[n] = dir;
    t.up[n] = t.up[i];
    t.frames[n] = 0;
    t.position[n] = at;
    t.live[n] = 1;
    t.deflectedBy[n] = -1;
    t.hitArmed[n] = t.hitArmed[i];
    r.subSegmentCounts[id] = (short)(r.subSegmentCounts[id] + 1);
    AdvanceNextShot(t);
    PlayAt(g_DamageSounds[r.slot][1], at);
}

// The missile splits in four near what it aims at: itself and three new Shots.
void SplitBaccMissile(Robot& r, short i) {
    ShotTable& t = r.subShots;
    Object3D& node = r.subNodes[1];
    // Copied first, because the round for q 0 overwrites the direction and up of entry i, which
    // the other three still start from.
    const D3DXVECTOR3 dir = t.direction[i], up = t.up[i];
    for (short q = 0; q < 4; ++q) {
        short n = i;
        if (q > 0) {
            n = t.nextShot;
            t.live[n] = 1;
            t.deflectedBy[n] = -1;
            t.target[n] = t.target[i];
            t.frames[n] = t.frames[i];
            t.shotId[n] = t.shotId[i];
            t.position[n] = t.position[i];
            t.launchPoint[n] = t.launchPoint[i];
            t.origin[n] = t.origin[i];
            t.hitArmed[n] = t.hitArmed[i];
            AdvanceNextShot(t);
        }
        // State 1 keeps the missile from splitting again and lets SubStep give it the full speed.
        t.state[n] = 1;
        // The node is set back to the old heading each round, so the turns don't add up and the
        // four spread out as a cross.
        node.SetOrientation(dir, up);
        switch (q) {
            case 0: TurnX(node, -50.0f); break;
            case 1: TurnX(node, 50.0f); break;
            case 2: TurnY(node, 50.0f); break;
            default: TurnY(node, -50.0f); break;
        }
        t.direction[n] = NodeZ(node);
        t.up[n] = NodeY(node);
    }
    const D3DXVECTOR3& p = t.position[i];
    PlayAt(g_SubWeaponSounds[r.slot], p);
    r.SpawnRingFlash(0, p.x, p.y, p.z, 0.5f, 30, 0.3f, r.subFlashColour, t.direction[i].x, t.direction[i].y,
                     t.direction[i].z);
}

void DaggerStrike(Robot& r, short i) {
    ShotTable& t = r.subShots;
    // The range is counted from the strike, so the frames spent hovering must not use it up.
    t.frames[i] = 0;
    t.state[i] = 3;
    const D3DXVECTOR3& p = t.position[i];
    int spray = 1 + t.side[i];
    // Spray 0 is left out: side 0 uses spray 1, and a side that would fall outside 1 to 5 gets no
    // spray.
    if (spray >= 1 && spray < 6) r.muzzleSprays[spray].Start(3 * g_GameState.sparkCount, p.x, p.y, p.z, &r.subMuzzleParams);
    r.SpawnRingFlash(0, p.x, p.y, p.z, 0.5f, 30, 0.3f, r.subFlashColour, t.direction[i].x, t.direction[i].y,
                     t.direction[i].z);
    PlayAt(g_SubWeaponSounds[r.slot], p);
}

// Daggers fly to their stations, hover there turning to the target, and strike in turn.
void UpdateDagger(Robot& r, short i, const D3DXVECTOR3& dirBeforeHoming) {
    ShotTable& t = r.subShots;
    short target = t.target[i].robot;
    // Without a target, a hovering dagger strikes at once in the direction it faces; in the other
    // states it just flies on.
    if (target < 0) {
        if (t.state[i] == 1 || t.state[i] == 2) DaggerStrike(r, i);
        return;
    }
    D3DXVECTOR3 station;
    if (t.state[i] == 0) {
        r.ComputeShotAimPoint(&station, target, t.side[i], t.variant[i]);
        D3DXVECTOR3 off = t.position[i] - station;
        // Closer than one step counts as arrived. The dagger then goes on into state 1 in this
        // same call.
        if (D3DXVec3Length(&off) < r.subSpeed) {
            t.state[i] = 1;
            // Every dagger starts its turn again: they strike 24 frames apart from the last arrival.
            for (short& f : t.frames) f = 0;
        }
    }
    if (t.state[i] == 1) {
        r.ComputeShotAimPoint(&station, target, t.side[i], t.variant[i]);
        // The homing has already turned the dagger this frame. That is undone so the blend below
        // starts from its own last heading, and the position is pinned to the station.
        t.direction[i] = dirBeforeHoming;
        t.position[i] = station;
    }
    if (t.state[i] != 1 && t.state[i] != 2) return;
    // The share of the turn grows with age, and more slowly for higher sides: side 0 is done after
    // 24 frames and side 2 after 72, so side 2 is at 0.5 in frame 36.
    float u = std::min((float)t.frames[i] / ((float)(t.side[i] + 1) * 24.0f), 1.0f);
    Object3D& node = r.subNodes[0];
    PlaceNode(node, t.position[i], t.direction[i], t.up[i]);
    D3DXQUATERNION q1, q2, q;
    node.GetQuaternion(&q1);
    Robot* victim = RobotInSlot(target);
    D3DXVECTOR3 aim = PartPosition(*victim, RolePart(*victim, PART_ROLE_ROOT));
    r.AimNodeAt(&node, aim.x, aim.y, aim.z);
    node.GetQuaternion(&q2);
    D3DXQuaternionSlerp(&q, &q1, &q2, u);
    D3DXQuaternionNormalize(&q, &q);
    node.SetQuaternion(q);
    t.direction[i] = NodeZ(node);
    t.up[i] = NodeY(node);
    // At a full turn the dagger faces the target's root part, so the strike leaves in that
    // direction.
    if (u >= 1.0f) DaggerStrike(r, i);
}

// Step 6: the homing of the Shot by kind, when it has a target and the slot a turn rate.
void HomeSubShot(Robot& r, short i) {
    ShotTable& t = r.subShots;
    const float turn = r.subTurnRate;
    const short k = r.subShotKind;
    ShotTarget& target = t.target[i];
    if (!(turn > 0.0f) || target.robot == -1) return;
    float limit = turn;
    short mode = 0, extra1 = 0, extra2 = 0;
    if (r.kind == ROBOT_KIND_ICARUS && t.state[i] > 1) {
        // Followers don't steer; they copy the heading of the leader whose index is in variant.
        if (ValidIndex(t.variant[i])) t.direction[i] = t.direction[t.variant[i]];
        return;
    } else if (r.kind == ROBOT_KIND_ICARUS && t.state[i] == 1) {
        limit = turn / 3.0f;
    } else if (r.kind == ROBOT_KIND_TARTA && !r.specialState) {
        limit = turn + 0.45f;
    } else if (r.kind == ROBOT_KIND_JOKER) {
        switch (t.state[i]) {
            case 0:
                mode = 2, extra1 = t.side[i], extra2 = t.variant[i];
                // On its way to the station a dagger turns at the slot's rate for a robot target
                // and at 0.8 for any other.
                limit = target.targetClass == SHOT_TARGET_ROBOT ? turn : 0.8f;
                break;
            case 1: mode = 2, extra1 = t.side[i], extra2 = t.variant[i], limit = 360.0f; break;
            // UpdateDagger does the turning in this state.
            case 2: return;
            default: limit = 0.3f; break;
        }
    } else if (k == SHOT_KIND_MASA_TORNADO && t.state[i] == 1) {
        return;
    } else if (k == SHOT_KIND_KAEDE_SUB) {
        mode = 3, extra1 = i;
    }
    r.SteerShotTowardTarget(&t.direction[i], &target.robot, &target.targetClass, &target.shot, t.position[i],
                            t.direction[i], t.up[i], limit, mode, extra1, extra2);
}

D3DXVECTOR3 SubStep(Robot& r, short i) {
    ShotTable& t = r.subShots;
    const short k = r.subShotKind;
    D3DXVECTOR3 s;
    // Until it splits, the missile flies at three quarters of the slot's speed.
    if (k == SHOT_KIND_BACC_MISSILES && t.state[i] == 0) return t.direction[i] * (0.75f * r.subSpeed);
    if (k == SHOT_KIND_MASA_TORNADO) {
        if (t.state[i] == 1) return *r.GetMasaSpiralStep(&s, i);
        // A tornado speeds up to its full step.
        t.span[i] = std::min(t.span[i] * 1.02f, 0.9f);
        return t.direction[i] * t.span[i];
    }
    if (k == SHOT_KIND_KAEDE_SUB && t.variant[i] == 1) return *r.GetKaedeSpiralStep(&s, i);
    return t.direction[i] * r.subSpeed;
}

// A horn turns home and a lobbed fire becomes a standing wall where other Shots end.
bool TurnsInsteadOfEnding(Robot& r, short i) {
    ShotTable& t = r.subShots;
    if (r.subShotKind == SHOT_KIND_TARTA_HORN) {
        // From the next pass on, the horn is only pulled home and skips the range and arena tests.
        t.state[i] = 1;
        return true;
    }
    if (r.subShotKind == SHOT_KIND_GYGES_WALL) {
        t.state[i] = 1;
        // In state 1 the age is compared with subSegmentFrames and no longer with the range, so it
        // starts again from 0.
        t.frames[i] = 0;
        PlayAt(g_DamageSounds[r.slot][1], t.position[i]);
        return true;
    }
    return false;
}

void AddSubTrail(Robot& r, const D3DXVECTOR3& p, short i, int16_t linger, float width) {
    r.trails.AddPoint(p.x, p.y, p.z, 2, (uint8_t)i, linger, width);
}

}  // namespace

// Each live Shot takes its step in a fixed order: kinds that move in their own way go first and
// skip the rest, then come homing, the step, the age and range test, the split, the trail and
// splash, and last the move with its arena test. Entries laid during the pass at a higher index
// than the current one are stepped in this same pass.
void Robot::UpdateSubShots() {
    ShotTable& t = subShots;
    const float v = subSpeed;
    const short k = subShotKind;
    const bool space = g_GameState.spaceArena == 1;
    const bool joker = kind == ROBOT_KIND_JOKER;
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
        if (!t.live[i]) continue;
        // A leader with a lower index that ended in this pass takes its followers with it at once;
        // one with a higher index does so a pass later.
        if (kind == ROBOT_KIND_ICARUS && t.state[i] > 0 && (!ValidIndex(t.variant[i]) || !t.live[t.variant[i]])) {
            t.live[i] = 0;  // a follower without its leader
            continue;
        }
        if (k == SHOT_KIND_KAEDE_SUB) {
            workNode.SetOrientation(t.direction[i], t.up[i]);
            // The path curves by 0.2 degrees a frame, one way in state 0 and the other way
            // otherwise: 10 degrees in 50 frames.
            TurnY(workNode, t.state[i] == 0 ? -0.2f : 0.2f);
            t.direction[i] = NodeZ(workNode);
        } else if (k == SHOT_KIND_TARTA_HORN && t.state[i] == 1) {
            D3DXVECTOR3 p;
            GetChainStartPoint(&p, t.side[i]);
            D3DXVECTOR3 back = p - t.position[i];
            // The horn ends within 1 unit of the chain's start, which is looked up again each
            // frame.
            if (D3DXVec3Length(&back) < 1.0f) t.live[i] = 0;
            else t.position[i] += Normalised(back) * (0.8f * v);
            continue;
        } else if (k == SHOT_KIND_CERBE_WALL || (k == SHOT_KIND_GYGES_WALL && t.state[i] == 1)) {
            t.frames[i] = (short)(t.frames[i] + 1);
            // A wall stands through frame subSegmentFrames and ends on the next; the else keeps
            // one that has just ended from laying a successor.
            if (t.frames[i] > subSegmentFrames) t.live[i] = 0;
            else if (k == SHOT_KIND_CERBE_WALL) LayWallSegment(*this, i);
            continue;
        }
        // The bending stops at about 64 degrees below level, and there is none in a space arena.
        if (k == SHOT_KIND_GYGES_WALL && t.state[i] == 0 && !space && t.direction[i].y > -0.9f) {
            // The lobbed fire bends down a degree a frame.
            subNodes[0].SetOrientation(t.direction[i], t.up[i]);
            TurnX(subNodes[0], 1.0f);
            t.direction[i] = NodeZ(subNodes[0]);
        }
        // Taken after the bends above but before the homing, so that UpdateDagger can undo only
        // the homing.
        const D3DXVECTOR3 dirBeforeHoming = t.direction[i];
        HomeSubShot(*this, i);
        D3DXVECTOR3 s = SubStep(*this, i);
        t.frames[i] = (short)(t.frames[i] + 1);
        // Daggers waiting at their stations are spared the range test, since the wait raises their
        // age without moving them on.
        bool hovering = joker && (t.state[i] == 1 || t.state[i] == 2);
        // The age already includes this step: with speed 2 and range 100, frame 50 passes and
        // frame 51 ends the Shot. The slot's speed is used even where SubStep moves a kind more
        // slowly, so such a Shot covers less ground.
        if (!hovering && (float)t.frames[i] * v > subRange) {
            if (!TurnsInsteadOfEnding(*this, i)) t.live[i] = 0;
            continue;
        }
        if (k == SHOT_KIND_BACC_MISSILES && t.state[i] == 0 && t.target[i].robot != -1) {
            const ShotTarget& target = t.target[i];
            D3DXVECTOR3 a = ShotAimPoint(*this, target.robot, target.targetClass, target.shot);
            D3DXVECTOR3 off = t.position[i] - a;
            // The split needs more than 10 frames of flight, so a missile fired close to its
            // target doesn't open at the muzzle.
            if (D3DXVec3Length(&off) < 22.0f && t.frames[i] > 10) SplitBaccMissile(*this, i);
        }
        const D3DXVECTOR3 p = t.position[i];
        bool trail = k == SHOT_KIND_MISSILE || k == SHOT_KIND_BACC_MISSILES || k == SHOT_KIND_TARTA_ROCKET ||
                     k == SHOT_KIND_KAEDE_SUB || (k == SHOT_KIND_JOKER_DAGGER && (t.state[i] == 0 || t.state[i] == 3));
        if (trail && g_GameState.effectLevel > 0 && g_GameState.frameCounter % 2 == 0) AddSubTrail(*this, p + s, i, 70, 0.2f);
        g_Arena.Splash(p.x, p.y, p.z, p.x + s.x, p.y + s.y, p.z + s.z, 0.0f, 1, slot);
        if (kind == ROBOT_KIND_ICARUS && t.state[i] > 1) {
            // Four followers circle their leader at 0.5, a full turn every 20 frames.
            short leader = t.variant[i];
            Object3D& node = subNodes[0];
            node.SetOrientation(t.direction[leader], t.up[leader]);
            // States 2 to 5 are the four places on the circle: state 4 in frame 5 stands at 180 +
            // 90 = 270 degrees.
            TurnZ(node, (float)(t.state[i] - 2) * 90.0f);
            TurnZ(node, (float)(t.frames[i] % 20) * 18.0f);
            t.position[i] = t.position[leader] + NodeY(node) * 0.5f;
            AddSubTrail(*this, t.position[i], i, 50, subRadius);
            continue;
        }
        // These kinds move on without an arena test. One here would end a beam as soon as its head
        // met a wall, while the beam updates cut it there and let the rest run in.
        if (k == SHOT_KIND_LASER || k == SHOT_KIND_GROWING_BEAM || k == SHOT_KIND_TARTA_LASER) {
            t.position[i] += s;
            continue;
        }
        bool turning = joker && t.state[i] == 2;
        D3DXVECTOR3 hit;
        // The ray covers exactly this frame's step. A dagger in state 2 stands still, so it has
        // nothing to test.
        if (!turning && ShotStepHitsArena(p, t.direction[i], D3DXVec3Length(&s), &hit)) {
            if (!TurnsInsteadOfEnding(*this, i)) t.live[i] = 0;
            // The entry's position and id stay readable after live is cleared, and the position
            // hasn't moved yet, so a blast starts from before the wall.
            ShotHitArenaEffects(*this, ATTACK_SLOT_SUB, i, hit, subSparkClass);
        }
        if (t.live[i]) {
            if (!turning) t.position[i] += s;
            if (k == SHOT_KIND_ICARUS_LASER && t.state[i] != 1) AddSubTrail(*this, t.position[i], i, 50, subRadius);
        }
        // Runs after the move, so the arrival at a station is judged from the new position.
        if (joker && t.live[i]) UpdateDagger(*this, i, dirBeforeHoming);
    }
}
