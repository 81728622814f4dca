// The sub weapon's trigger (attack slot 1): every kind's launch rule, with the live cap, the
// threat entry, the shot id and the stock shared by all of them.
#include <algorithm>
#include <cmath>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "weapons/shot_steps.h"

namespace {

// What one trigger of a kind shares between its Shots.
struct SubTrigger {
    // The references lead into one robot's own tables, while the vectors are copies taken once in
    // FireSubWeapon, so the Shots of one trigger share a single root position, heading and body
    // frame.
    Robot& r;
    ShotTable& t;
    D3DXVECTOR3 c;  // the root part
    D3DXVECTOR3 h;  // heading forward
    D3DXVECTOR3 u;  // body up
    D3DXVECTOR3 x;  // body side
    // The node is the robot's subNodes[0] and keeps the pose of the Shot before. A launcher must
    // set its position before LookAt and its orientation before a turn.
    Object3D& s;    // the scratch node
    short id;       // the trigger's shot id
};

enum FlashColour { NO_FLASH, SUB_FLASH, MAIN_FLASH };

// The cost is charged once per trigger in FireSubWeapon, however many Shots were launched, and
// skipsBusy is read by BeginShot alone.
struct SubKindRule {
    bool skipsBusy;
    short cost;
};

// By robot kind: whether a launch into a live index is skipped, and the stock one trigger costs.
const SubKindRule kSubRules[ROBOT_KIND_COUNT] = {
    {false, 1},  // philo
    {false, 1},  // tarta
    {false, 1},  // cerbe
    {true, 5},   // icarus
    {false, 4},  // giga
    {true, 2},   // zeph
    {true, 2},   // bacc
    {false, 1},  // masa
    {true, 1},   // kaede
    {true, 5},   // gyges
    {true, 2},   // maika
    {true, 2},   // shira
    {false, 5},  // joker: the live cap has made room
};

// The launch record of Shot n; false when the kind skips a live index.
bool BeginShot(SubTrigger& g, short n, short pick) {
    // A refusal leaves the launch record and nextShot untouched, because only EndShot moves the
    // index on. Kinds without skipsBusy get true for a live index too, so their launchers ignore
    // the result.
    if (kSubRules[g.r.kind].skipsBusy && g.t.live[n]) return false;
    // The record is written before the launcher sets its own fields, so later values such as the
    // hitArmed of LaunchGiga are the ones that last.
    WriteLaunchRecord(g.r, g.t, n, g.id, pick, true);
    return true;
}

// Direction and up are normalised here, so a caller may pass a raw difference of two points, as
// LaunchJoker does. The position is stored as given.
void SetShot(SubTrigger& g, short n, const D3DXVECTOR3& position, const D3DXVECTOR3& dir, const D3DXVECTOR3& up) {
    g.t.position[n] = position;
    g.t.direction[n] = Normalised(dir);
    g.t.up[n] = Normalised(up);
}

void Spray(Robot& r, int spray, int factor, const ParticleParams* params, const D3DXVECTOR3& at) {
    // Only sprays 0 to 5 exist for this call. Launchers pass -1 when a Shot shall have no spray of
    // its own.
    if (spray < 0 || spray >= 6) return;
    r.muzzleSprays[spray].Start(factor * g_GameState.sparkCount, at.x, at.y, at.z, params);
}

// The normal is the Shot's stored direction, so SetShot has to run before FinishShot comes here.
void Flash(Robot& r, FlashColour colour, const D3DXVECTOR3& at, const D3DXVECTOR3& normal) {
    if (colour == NO_FLASH) return;
    r.SpawnRingFlash(0, at.x, at.y, at.z, 0.5f, 30, 0.3f, colour == MAIN_FLASH ? r.mainFlashColour : r.subFlashColour,
                     normal.x, normal.y, normal.z);
}

// The end of every launched Shot: the launch path test where the kind has one, then the next index.
void EndShot(SubTrigger& g, short n, bool pathTest) {
    if (pathTest) {
        D3DXVECTOR3 hit;
        // The test runs from the root part to the Shot's start, and its result replaces the live
        // flag, so the position must be stored by now. The hit point itself is not used.
        g.t.live[n] = g.r.CheckShotLaunchPath(g.c, g.t.position[n], &hit, 1);
    }
    // The index advances whatever the path test returned, which is why launchers read nextShot
    // again for every Shot.
    AdvanceNextShot(g.t);
}

// A launched Shot's muzzle spray (none for spray -1) and ring flash at the point, then its end.
void FinishShot(SubTrigger& g, short n, const D3DXVECTOR3& at, int spray, int factor, const ParticleParams* params,
                FlashColour flash, bool pathTest) {
    Spray(g.r, spray, factor, params, at);
    Flash(g.r, flash, at, g.t.direction[n]);
    EndShot(g, n, pathTest);
}

// The muzzle ahead of a part along a direction, by its mesh's forward extent.
D3DXVECTOR3 PartMuzzle(Robot& r, short part, const D3DXVECTOR3& dir) {
    // The box extent is in mesh units and needs the root scale: a boxMax.z of 1.5 at scale 2 puts
    // the muzzle 3 units ahead. This holds for a dir of unit length.
    return PartPosition(r, part) + dir * (RootScale(r) * r.partMeshes[part].boxMax.z);
}

D3DXVECTOR3 NodePosition(Object3D& node) {
    D3DXVECTOR3 p;
    node.GetWorldPosition(&p);
    return p;
}

// One beam leaves the gun, and with a lock one more leaves each live option Shot. All of them
// carry the same shot id.
void LaunchPhilo(SubTrigger& g) {
    Robot& r = g.r;
    ShotTable& t = g.t;
    short n = t.nextShot;
    BeginShot(g, n, 0);
    short gun = RolePart(r, PART_ROLE_GUN);
    D3DXVECTOR3 dir = PartAxisZ(r, gun), up = PartAxisY(r, gun);
    D3DXVECTOR3 l = PartMuzzle(r, gun, dir);
    // The value -1 marks the beam from the robot's own gun; beams from options store the option's
    // index here instead.
    t.variant[n] = -1;
    t.launchPoint[n] = l;
    // The beam's position starts one step of subSpeed beyond the muzzle, while launchPoint keeps
    // the muzzle itself.
    SetShot(g, n, l + dir * r.subSpeed, dir, up);
    t.span[n] = r.subLength;
    t.beamHitDistance[n] = 0.0f;
    FinishShot(g, n, l, 0, 6, &r.mainMuzzleParams, SUB_FLASH, false);
    if (r.lockTarget == -1) return;
    ShotTable& o = r.optionShots;
    short m = 0;
    for (short j = 0; j < SHOTS_PER_SLOT; ++j) {
        if (!o.live[j]) continue;
        // m counts the live options and is not their index: with only options 2 and 5 live, the
        // picks are 1 and 2 while variant holds 2 and 5.
        ++m;
        n = t.nextShot;
        BeginShot(g, n, m);
        t.variant[n] = j;
        // The option aims where its beam aims.
        o.target[j] = t.target[n];
        dir = o.direction[j];
        up = o.up[j];
        l = o.position[j] + dir * (r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z);
        t.launchPoint[n] = l;
        SetShot(g, n, l + dir * r.subSpeed, dir, up);
        t.span[n] = r.subLength;
        t.beamHitDistance[n] = 0.0f;
        // Options one to four use sprays 1 to 4, since spray 0 went to the gun. From the fifth on
        // there is only the ring flash.
        FinishShot(g, n, l, m < 5 ? m : -1, 6, &r.mainMuzzleParams, SUB_FLASH, false);
    }
}

void LaunchTarta(SubTrigger& g) {
    Robot& r = g.r;
    // Motion 9 on channel 0 throws two horns, any other motion one. The loop index then serves as
    // pick, chain, side and spray.
    int count = r.channelMotion[0] == 9 ? 2 : 1;
    for (short j = 0; j < count; ++j) {
        short n = g.t.nextShot;
        BeginShot(g, n, j);
        g.t.side[n] = j;
        // The lean is worked out with subNodes[1], apart from the scratch node that PlaceNode sets
        // next.
        D3DXVECTOR3 f = LeanForward(r, 60.0f, r.subNodes[1]);
        D3DXVECTOR3 p;
        r.GetChainStartPoint(&p, j);
        PlaceNode(g.s, p, f, g.u);
        // A pair without its own sub targets opens 60 degrees to either side; otherwise the lean
        // direction is kept as it is.
        if (count == 2 && !r.lockOnSubTargets) TurnY(g.s, j == 0 ? 60.0f : -60.0f);
        g.t.state[n] = 0;
        g.t.launchPoint[n] = p;
        SetShot(g, n, p, NodeZ(g.s), NodeY(g.s));
        FinishShot(g, n, p, j, 4, &r.subMuzzleParams, SUB_FLASH, true);
    }
}

void LaunchCerbe(SubTrigger& g) {
    Robot& r = g.r;
    short n = g.t.nextShot;
    BeginShot(g, n, 0);
    // A wall started on the ground runs along the floor.
    g.t.state[n] = (g_GameState.spaceArena != 1 && r.airState == 0) ? 1 : 0;
    short hand = RolePart(r, PART_ROLE_LEFT_HAND);
    D3DXVECTOR3 d = -PartAxisY(r, hand);
    // The wall starts at the far end of the hand along its downward axis. fabs turns the box's
    // lower bound into a length.
    D3DXVECTOR3 p = PartPosition(r, hand) + d * (RootScale(r) * std::fabs(r.partMeshes[hand].boxMin.y));
    D3DXVECTOR3 bz, by;
    r.bodyNode.GetWorldAxisZ(&bz);
    r.bodyNode.GetWorldAxisY(&by);
    g.t.launchPoint[n] = p;
    // Direction and up come from the body and not from the hand, so the arm's pose moves the start
    // point but does not turn the wall.
    SetShot(g, n, p, bz, by);
    // Segments are counted per shot id, so the entry to reset is g.id and not the table index n.
    r.subSegmentCounts[g.id] = 0;
    FinishShot(g, n, p, 0, 4, &r.subMuzzleParams, MAIN_FLASH, false);
}

// Picks one of three patterns for five Shots: a cone when a direction is held with a target, a
// leader with followers, or separate aim points when lockOnSubTargets is set.
void LaunchIcarus(SubTrigger& g) {
    Robot& r = g.r;
    Robot* target = RobotInSlot(r.lockTarget);
    D3DXVECTOR3 f = g.h;
    if (target && !r.lockOnSubTargets) {
        D3DXVECTOR3 toTarget = PartPosition(*target, RolePart(*target, PART_ROLE_ROOT)) - g.c;
        float e1 = ElevationDegrees(f.x, f.y, f.z), e2 = ElevationDegrees(toTarget.x, toTarget.y, toTarget.z);
        g.s.SetOrientation(f, g.u);
        // Only the elevation is matched to the target, the heading's side direction stays. With e1
        // at 10 and e2 at 30 the node turns by -20 about its X axis.
        TurnX(g.s, e1 - e2);
        f = NodeZ(g.s);
    }
    ClampAimElevation(&f, g.u.x, g.u.y, g.u.z, 60.0f);
    f = Normalised(f);
    // Taken before the loop advances nextShot, so the followers can store the index of the first
    // Shot in variant.
    short leader = g.t.nextShot;
    for (short m = 0; m < 5; ++m) {
        short n = g.t.nextShot;
        if (!BeginShot(g, n, m)) continue;
        // Each launch starts again from the root part, because a follower moves the node half a
        // unit away and the launch point is read back from the node below.
        g.s.SetPosition(g.c.x, g.c.y, g.c.z);
        D3DXVECTOR3 dir, up;
        if (!r.lockOnSubTargets && r.inputDirection > 0 && target) {
            // A cone of five round the aim line, wider for a farther target.
            g.t.state[n] = 0;
            D3DXVECTOR3 toTarget = PartPosition(*target, RolePart(*target, PART_ROLE_ROOT)) - g.c;
            // The clamp keeps the cone between 12 and 40 degrees off the aim line, as spread is
            // multiplied by 4 below. A target 30 units away gives 6 and so 24 degrees; one 10
            // units away gives 2, raised to 3.
            float spread = std::clamp(0.2f * D3DXVec3Length(&toTarget), 3.0f, 10.0f);
            g.s.SetOrientation(f, g.u);
            // The roll comes before the pitch: steps of 72 degrees share the circle among five
            // Shots, and the pitch then tilts each one outwards.
            TurnZ(g.s, 72.0f * (float)m);
            TurnX(g.s, -4.0f * spread);
            dir = NodeZ(g.s);
            up = NodeY(g.s);
            g.t.variant[n] = n;
        } else if (!r.lockOnSubTargets) {
            // A leader and four followers that circle it.
            g.t.state[n] = (short)(m + 1);
            dir = f;
            up = g.u;
            if (m > 0) {
                g.s.SetOrientation(f, g.u);
                TurnZ(g.s, 90.0f * (float)m);
                // Followers sit half a unit from the aim line at quarter turns, m 4 coming round
                // to 360 degrees. Only their start is moved, their direction stays that of the
                // leader.
                D3DXVECTOR3 y = NodeY(g.s) * 0.5f;
                g.s.SetPosition(g.c.x + y.x, g.c.y + y.y, g.c.z + y.z);
            }
            g.t.variant[n] = leader;
        } else {
            g.t.state[n] = 0;
            D3DXVECTOR3 a = ShotOwnAimPoint(r, g.t, n);
            g.s.LookAt(a.x, a.y, a.z);
            dir = NodeZ(g.s);
            up = NodeY(g.s);
            g.t.variant[n] = n;
        }
        D3DXVECTOR3 p = NodePosition(g.s);
        g.t.launchPoint[n] = p;
        SetShot(g, n, p, dir, up);
        FinishShot(g, n, p, m == 0 ? 0 : -1, 6, &r.subMuzzleParams, SUB_FLASH, true);
    }
}

void LaunchGiga(SubTrigger& g) {
    Robot& r = g.r;
    for (short m = 0; m < 4; ++m) {
        short n = g.t.nextShot;
        BeginShot(g, n, 0);
        // m 0 to 3 maps to parts 7 to 10, and variant stores the part number instead of m.
        short part = (short)(7 + m);
        g.t.variant[n] = part;
        // The beam drawer arms the four emitter beams itself.
        g.t.hitArmed[n] = 0;
        D3DXVECTOR3 dir = PartAxisZ(r, part), up = PartAxisY(r, part);
        D3DXVECTOR3 l = PartMuzzle(r, part, dir);
        g.t.launchPoint[n] = l;
        SetShot(g, n, l + dir * r.subSpeed, dir, up);
        g.t.span[n] = r.subLength;
        g.t.beamHitDistance[n] = 0.0f;
        FinishShot(g, n, l, m, 4, &r.subMuzzleParams, SUB_FLASH, false);
    }
}

bool ZephInFlightForm(const Robot& r) {
    short motion = r.channelMotion[0];
    // The motion number indexes motionDurations below, so it is checked before that read.
    if (motion < 0 || motion >= MOTIONS_PER_ROBOT) return false;
    // The form counts only at the exact frame where the special action's motion reaches its
    // duration, not while the motion is still running.
    return r.canFly && r.channelAction[0] == ROBOT_ACTION_SPECIAL && r.channelFrame[0] == r.motionDurations[motion];
}

void LaunchZeph(SubTrigger& g) {
    Robot& r = g.r;
    int count = ZephInFlightForm(r) ? 4 : 2;
    // Each row holds the X turn and then the Y turn in degrees. Four Shots take the four corners,
    // two Shots use only the Y column.
    static const float kTurns[4][2] = {{15, 15}, {15, -15}, {-15, 15}, {-15, -15}};
    for (short j = 0; j < count; ++j) {
        short n = g.t.nextShot;
        if (!BeginShot(g, n, j)) continue;
        D3DXVECTOR3 p = PartPosition(r, 5), xp = PartAxisX(r, 5), yp = PartAxisY(r, 5), zp = PartAxisZ(r, 5);
        // Even Shots start on one side of part 5 and odd ones on the other, so four Shots leave
        // from two points.
        D3DXVECTOR3 l = p + yp + xp * (j % 2 == 0 ? 0.5f : -0.5f) - zp * 0.3f;
        g.t.launchPoint[n] = l;
        g.t.origin[n] = l;
        if (r.lockTarget != -1 && r.lockOnSubTargets) {
            // The direction is formed from l itself, so the node's position does not matter in
            // this branch.
            g.s.SetOrientation(Normalised(ShotOwnAimPoint(r, g.t, n) - l), g.u);
        } else {
            g.s.SetOrientation(zp, g.u);
            if (count == 4) {
                TurnX(g.s, kTurns[j][0]);
                TurnY(g.s, kTurns[j][1]);
            } else {
                // A pair has no X turn and a wider Y turn: 1.5 times 15 gives 22.5 degrees for the
                // first Shot and -22.5 for the second.
                TurnY(g.s, 1.5f * kTurns[j][1]);
            }
        }
        SetShot(g, n, l, NodeZ(g.s), NodeY(g.s));
        FinishShot(g, n, l, j, 4, &r.subMuzzleParams, SUB_FLASH, true);
    }
}

void LaunchBacc(SubTrigger& g) {
    Robot& r = g.r;
    D3DXVECTOR3 p = PartPosition(r, RolePart(r, PART_ROLE_BODY));
    D3DXVECTOR3 f = g.h;
    ClampAimElevation(&f, g.u.x, g.u.y, g.u.z, 60.0f);
    f = Normalised(f);
    for (short m = 0; m < 2; ++m) {
        short n = g.t.nextShot;
        if (!BeginShot(g, n, m)) continue;
        g.t.state[n] = 0;
        // The start is built from body up, clamped forward and body side, so the pair stays level
        // with the body even when the aim is tilted.
        D3DXVECTOR3 l = p + g.u * 0.7f + f * 1.5f + g.x * (m == 0 ? -0.4f : 0.4f);
        g.t.launchPoint[n] = l;
        g.t.origin[n] = l;
        if (!r.lockOnSubTargets) {
            // Up and out to the sides first; they turn to the target as they fly.
            g.s.SetOrientation(f, g.u);
            TurnX(g.s, -50.0f);
            TurnY(g.s, m == 0 ? -55.0f : 55.0f);
        } else {
            // LookAt aims from where the node stands, so the node is moved to the launch point
            // first.
            g.s.SetPosition(l.x, l.y, l.z);
            D3DXVECTOR3 a = ShotOwnAimPoint(r, g.t, n);
            g.s.LookAt(a.x, a.y, a.z);
        }
        SetShot(g, n, l, NodeZ(g.s), NodeY(g.s));
        FinishShot(g, n, l, m, 4, &r.subMuzzleParams, SUB_FLASH, true);
    }
}

void LaunchMasa(SubTrigger& g) {
    Robot& r = g.r;
    // Two tornados need a lock, no direction held and no separate sub targets. State 1 marks both
    // of the pair, state 0 a single one.
    int count = (r.inputDirection == 0 && r.lockTarget != -1 && !r.lockOnSubTargets) ? 2 : 1;
    D3DXVECTOR3 bodyZ;
    r.bodyNode.GetWorldAxisZ(&bodyZ);
    for (short m = 0; m < count; ++m) {
        short n = g.t.nextShot;
        BeginShot(g, n, 0);
        g.t.state[n] = count == 1 ? 0 : 1;
        g.t.variant[n] = m;
        g.t.side[n] = r.specialState ? 1 : 0;
        g.t.span[n] = 0.1f;
        r.subSegmentCounts[g.id] = 0;
        // The first starts behind the root part and the second ahead of it, yet both record the
        // root part as launch point.
        D3DXVECTOR3 p = m == 0 ? g.c - g.h : g.c + g.h;
        g.t.launchPoint[n] = g.c;
        g.s.SetPosition(p.x, p.y, p.z);
        if (r.lockTarget != -1) {
            D3DXVECTOR3 a = ShotOwnAimPoint(r, g.t, n);
            g.s.LookAt(a.x, a.y, a.z);
        } else {
            // Without a lock there is no aim point to face, so the body's forward axis is used
            // with world up.
            g.s.SetOrientation(bodyZ, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        }
        SetShot(g, n, p, NodeZ(g.s), g.u);
        // Only the first tornado shows a muzzle, three ahead of where it starts.
        D3DXVECTOR3 at = p + g.t.direction[n] * 3.0f;
        FinishShot(g, n, at, m == 0 ? 0 : -1, 6, &r.mainMuzzleParams, m == 0 ? SUB_FLASH : NO_FLASH, false);
    }
}

// Kaede's throw by the direction code held: the turn off the aim line, the run's share of the
// aim distance and the frames the Shot starts at.
struct KaedeThrow {
    // Degrees for the first side; LaunchKaede negates the turn for the other side.
    float turn;
    float spanFactor;
    short frames;
};

KaedeThrow KaedeThrowFor(int code) {
    switch (code) {
        case 0: return {0.0f, 1.0f, 20};
        case 1:
        case 2:
        case 8: return {15.0f, 0.9f, 40};
        case 3:
        case 7: return {45.0f, 0.7f, 40};
        // Codes 4 to 6 and any unlisted value come here: the Shot is turned 150 degrees away from
        // the aim line and gets a span of 0.
        default: return {150.0f, 0.0f, 0};
    }
}

// Throws one Shot for a held direction and two without one, then repeats that from the clone when
// it is out. The body node is moved for the second pass, so PartPosition yields the clone's
// throwing points.
void LaunchKaede(SubTrigger& g) {
    Robot& r = g.r;
    int code = r.inputDirection;
    int count = code != 0 ? 1 : 2;
    int passes = r.optionShots.live[0] ? 2 : 1;
    D3DXVECTOR3 bodyAt;
    r.bodyNode.GetLocalPosition(&bodyAt);
    short launched = 0;
    for (int pass = 0; pass < passes; ++pass) {
        // The second pass throws from where the clone (option Shot 1) stands.
        if (pass == 1) {
            const D3DXVECTOR3& o = r.optionShots.position[1];
            r.bodyNode.SetLocalPosition(o.x, o.y, o.z);
        }
        for (short m = 0; m < count; ++m) {
            short n = g.t.nextShot;
            // With lockOnSubTargets the pick runs on over both passes, so up to four Shots get
            // picks 0 to 3. In other cases they all share pick 0.
            if (!BeginShot(g, n, r.lockOnSubTargets ? launched : 0)) continue;
            ++launched;
            // Codes 2 to 5 throw from part 7, and codes 1 and 6 to 8 from part 10. With no
            // direction held there is one from each.
            bool firstSide = (code == 0 && m == 0) || (code >= 2 && code <= 5);
            g.t.state[n] = firstSide ? 0 : 1;
            g.t.variant[n] = 0;
            D3DXVECTOR3 a = ShotOwnAimPoint(r, g.t, n);
            D3DXVECTOR3 toA = a - HeadingPosition(r);
            // The floor of 1 keeps an aim point on top of the robot from giving a span of almost
            // nothing before the factor is applied.
            float span = std::max(D3DXVec3Length(&toA), 1.0f);
            D3DXVECTOR3 l = PartPosition(r, firstSide ? 7 : 10);
            g.t.launchPoint[n] = l;
            D3DXVECTOR3 d = g.h;
            if (r.lockTarget != -1) d = a - l;
            else d.y = 0.0f;
            // Outside the space arena the spiral pair is aimed level even at a locked target above
            // or below.
            if (code == 0 && g_GameState.spaceArena != 1) d.y = 0.0f;
            d = Normalised(d);
            ClampAimElevation(&d, g.u.x, g.u.y, g.u.z, 60.0f);
            g.s.SetOrientation(d, g.u);
            KaedeThrow k = KaedeThrowFor(code);
            if (code == 0) g.t.variant[n] = 1;  // the spiral flight
            // An aim distance of 40 gives 40 for code 0, 36 for code 1 and 28 for code 3.
            g.t.span[n] = span * k.spanFactor;
            g.t.frames[n] = k.frames;
            // The same table entry serves mirrored directions: code 3 turns by 45 degrees and code
            // 7 by -45.
            TurnY(g.s, firstSide ? k.turn : -k.turn);
            SetShot(g, n, l, NodeZ(g.s), NodeY(g.s));
            FinishShot(g, n, l, m, 4, &r.mainMuzzleParams, NO_FLASH, true);
        }
    }
    // The second pass leaves the body node at the clone, so the saved local position must be put
    // back before anything else reads the pose. The loops have no early return that could miss
    // this.
    if (passes == 2) r.bodyNode.SetLocalPosition(bodyAt.x, bodyAt.y, bodyAt.z);
}

// Lays a row of five start points beside the blade and aims each Shot at one common target. Four
// of them are scattered by the robot's spread bytes and the fifth goes down the middle.
void LaunchGyges(SubTrigger& g) {
    Robot& r = g.r;
    D3DXVECTOR3 a = PartPosition(r, RolePart(r, PART_ROLE_BLADE)) + g.h * 2.0f;
    bool space = g_GameState.spaceArena == 1;
    const uint8_t* b = r.mainSpreadBytes;
    for (short m = 0; m < 5; ++m) {
        short n = g.t.nextShot;
        if (!BeginShot(g, n, m)) continue;
        g.t.state[n] = 0;
        D3DXVECTOR3 l = a - g.x * (float)(m + 1);
        g.t.launchPoint[n] = l;
        D3DXVECTOR3 target;
        Robot* locked = RobotInSlot(r.lockTarget);
        if (r.lockOnSubTargets) target = ShotOwnAimPoint(r, g.t, n);
        else if (!locked) target = a + g.h * (0.5f * r.subRange);
        else target = PartPosition(*locked, RolePart(*locked, PART_ROLE_ROOT));
        if (!space) {
            float hit[3];
            // The target is dropped onto the ground by a ray straight down, at most 100 long. If
            // the ray meets nothing, the target keeps its height.
            if (g_Arena.RayHit(target.x, target.y, target.z, 0.0f, -1.0f, 0.0f, hit, 100.0f, nullptr))
                target = D3DXVECTOR3(hit[0], hit[1], hit[2]);
        }
        D3DXVECTOR3 toT = target - l;
        float d = D3DXVec3Length(&toT);
        // A target too near is passed over: the row lands 11 further on.
        if (d < 11.0f) target += g.h * 11.0f;
        // The lower bound is applied last, so d is at least 11 even where subRange is smaller.
        d = std::max(std::min(d, r.subRange), 11.0f);
        // The fan narrows with distance but keeps a fifth of its width: at range 100 a d of 40
        // gives 0.6, and a d of 90 gives 0.1, raised to 0.2.
        float k = r.subRange > 0.0f ? std::max(1.0f - d / r.subRange, 0.2f) : 0.2f;
        g.s.SetPosition(l.x, l.y, l.z);
        g.s.LookAt(target.x, target.y, target.z);
        float pitch = 0.0f, yaw = 0.0f;
        if (!r.lockOnSubTargets) {
            switch (m) {
                // With k at 0.6 and b[0] at 50, the pitch is 10 + 18 = 28 degrees. The spread
                // bytes add scatter to the fixed corner of each Shot.
                case 0: pitch = 0.2f * b[0] + 30 * k, yaw = 0.1f * b[1] - 15 * k; break;
                case 1: pitch = -0.2f * b[2] - 30 * k, yaw = 0.1f * b[3] - 15 * k; break;
                case 2: pitch = 0.1f * b[4] - 15 * k, yaw = 0.2f * b[5] + 30 * k; break;
                case 3: pitch = 0.1f * b[6] - 15 * k, yaw = -0.2f * b[7] - 30 * k; break;
                default: break;
            }
        }
        // On the ground the distance, as degrees, lobs the fire.
        if (!space) TurnX(g.s, pitch - d);
        TurnY(g.s, yaw);
        SetShot(g, n, l, NodeZ(g.s), g.u);
        if (!space) g.t.frames[n] = 0;
        else if (r.subSpeed > 0.0f)
            g.t.frames[n] = (short)(r.subRange / r.subSpeed - (d - pitch) / r.subSpeed - 2.0f);
        FinishShot(g, n, l, m, 4, &r.subMuzzleParams, SUB_FLASH, true);
    }
}

void LaunchMissilePair(SubTrigger& g) {
    Robot& r = g.r;
    bool shira = r.kind == ROBOT_KIND_SHIRA;
    for (short j = 0; j < 2; ++j) {
        // The stock has not been charged yet at this point, as FireSubWeapon calls UseStock after
        // the launch.
        if (r.subStock - j < 0) break;
        short n = g.t.nextShot;
        if (!BeginShot(g, n, j)) continue;
        D3DXVECTOR3 l;
        if (!shira) {
            D3DXVECTOR3 p = PartPosition(r, 0), xp = PartAxisX(r, 0), yp = PartAxisY(r, 0), zp = PartAxisZ(r, 0);
            l = p + yp + xp * (j == 0 ? 0.5f : -0.5f) - zp * 0.3f;
            // An own aim point needs a lock, separate sub targets and a manualLock other than 1.
            // Otherwise the pair opens 20 degrees to either side of part 0's forward axis.
            if (r.lockTarget != -1 && r.lockOnSubTargets && r.manualLock != 1) {
                g.s.SetOrientation(Normalised(ShotOwnAimPoint(r, g.t, n) - l), g.u);
            } else {
                g.s.SetOrientation(zp, g.u);
                TurnY(g.s, j == 0 ? 20.0f : -20.0f);
            }
        } else {
            D3DXVECTOR3 p = PartPosition(r, 2), xp = PartAxisX(r, 2), yp = PartAxisY(r, 2), zp = PartAxisZ(r, 2);
            l = p + zp * 0.5f + xp * (j == 0 ? 0.6f : -0.6f);
            g.s.SetOrientation(zp, yp);
            // The pair spreads only without separate sub targets; with them both leave straight
            // along part 2.
            if (!r.lockOnSubTargets) TurnY(g.s, j == 0 ? 15.0f : -15.0f);
        }
        g.t.launchPoint[n] = l;
        g.t.origin[n] = l;
        SetShot(g, n, l, NodeZ(g.s), NodeY(g.s));
        FinishShot(g, n, l, 0, 4, &r.mainMuzzleParams, SUB_FLASH, true);
    }
}

void LaunchJoker(SubTrigger& g) {
    Robot& r = g.r;
    for (short m = 0; m < 5; ++m) {
        short n = g.t.nextShot;
        BeginShot(g, n, m);
        g.t.side[n] = m;
        // The state and variant are chosen before the aim below, because ComputeShotAimPoint takes
        // the variant.
        if (r.channelAction[0] == ROBOT_ACTION_MELEE_2) {
            g.t.state[n] = 2;  // they turn in place and strike
            g.t.variant[n] = 0;
        } else {
            g.t.state[n] = 0;
            g.t.variant[n] = r.inputDirection != 0 ? 1 : 0;
        }
        short part = (short)(3 + m);
        D3DXVECTOR3 l = PartPosition(r, part);
        g.t.launchPoint[n] = l;
        g.t.origin[n] = l;
        D3DXVECTOR3 dir = PartAxisZ(r, part);
        if (r.lockTarget != -1) {
            D3DXVECTOR3 station;
            r.ComputeShotAimPoint(&station, r.lockTarget, m, g.t.variant[n]);
            // The daggers head for their own stations, m being the station number; without a lock
            // each follows the forward axis of its part, 3 to 7.
            dir = station - l;
        }
        SetShot(g, n, l, dir, PartAxisY(r, part));
        FinishShot(g, n, l, 1 + m, 3, &r.subMuzzleParams, SUB_FLASH, true);
    }
}

// Removes the oldest live Shots until this trigger's Shots fit under the cap.
void ApplySubLiveCap(Robot& r) {
    short cap = r.subLiveCap;
    // A cap of zero or less means no limit.
    if (cap <= 0) return;
    int wanted = r.subShotKind == SHOT_KIND_JOKER_DAGGER ? 5
                 : (r.subShotKind == SHOT_KIND_TARTA_HORN && r.specialState) ? 2
                                                                             : 1;
    ShotTable& t = r.subShots;
    // With a cap of 10, 7 live and 5 wanted, 2 are freed. The count is not clamped here: 3 live
    // would pass -2.
    FreeOldestShots(r, t, wanted + CountLiveShots(t) - cap);
}

}  // namespace

// The order matters: the cap frees room before anything is launched, the threat entry reads
// nextShot before a launcher advances it, and one shot id is counted for the whole trigger.
void Robot::FireSubWeapon(bool inFlight) {
    (void)inFlight;  // the sub weapon fires the same in flight
    // The kind indexes kSubRules in BeginShot and below, so a value outside the table ends the
    // call before any state changes.
    if (kind < 0 || kind >= ROBOT_KIND_COUNT) return;
    ApplySubLiveCap(*this);
    AddThreatEntry(*this, ATTACK_SLOT_SUB, subShots.nextShot);
    ShowLaunchWarning(*this);
    short id = CountShot(slot);
    // The initialisers follow the field order of SubTrigger, and several neighbours share a type,
    // so a swap would compile without complaint.
    SubTrigger g{*this,         subShots,      RootPartPosition(*this), HeadingForward(*this), BodyUp(*this),
                 BodySide(*this), subNodes[0],  id};
    switch (kind) {
        case ROBOT_KIND_PHILO: LaunchPhilo(g); break;
        case ROBOT_KIND_TARTA: LaunchTarta(g); break;
        case ROBOT_KIND_CERBE: LaunchCerbe(g); break;
        case ROBOT_KIND_ICARUS: LaunchIcarus(g); break;
        case ROBOT_KIND_GIGA: LaunchGiga(g); break;
        case ROBOT_KIND_ZEPH: LaunchZeph(g); break;
        case ROBOT_KIND_BACC: LaunchBacc(g); break;
        case ROBOT_KIND_MASA: LaunchMasa(g); break;
        case ROBOT_KIND_KAEDE: LaunchKaede(g); break;
        case ROBOT_KIND_GYGES: LaunchGyges(g); break;
        case ROBOT_KIND_MAIKA:
        case ROBOT_KIND_SHIRA: LaunchMissilePair(g); break;
        case ROBOT_KIND_JOKER: LaunchJoker(g); break;
        default: break;
    }
    // The cost is flat: an icarus trigger takes 5 even when BeginShot refused some of its Shots.
    UseStock(&subStock, &subEmptyTime, kSubRules[kind].cost);
}

// Resets the attack counter and sets the flags that follow from it. Shira alone does not get
// holdPosition, and attackLock needs rangedMode 0 together with a sub melee input.
void Robot::CancelSubAttack() {
    subAttackCounter = 0;
    if (kind != ROBOT_KIND_SHIRA) holdPosition = 1;
    if (rangedMode == 0 && (meleeSubButton || meleeSubContinues)) attackLock = 1;
    // In the air the cancel also shows: the flame grows and dust bursts at the heading position.
    if (airState > 0) {
        flameSize = 1.5f;
        D3DXVECTOR3 p = HeadingPosition(*this);
        dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &dustParams);
    }
}
