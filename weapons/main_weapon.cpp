// The main weapon (attack slot 0): one trigger's Shots from the kind's muzzle, and their flight.
#include <algorithm>
#include <cmath>

#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/sound_effects.h"
#include "platform/os/clock.h"
#include "robot/battle_stats.h"
#include "robot/robot.h"
#include "weapons/impact_pools.h"
#include "weapons/shot_steps.h"

namespace {

// Turns one trigger into Shots in the robot's main table and moves the live ones one step per
// update. Firing picks a count by shot kind or robot kind, then for each Shot takes the next
// index, writes the launch record, works out direction and launch point, plays the effects and
// lets a path check decide whether the slot stays live. Live options on a chain fire afterwards
// into the same table. The first main node is scratch space for turning directions, so its axes
// must be read back before another step reuses it. The next index moves on only after a slot has
// been filled.
short Clamp(short v, short lo, short hi) { return v < lo ? lo : v > hi ? hi : v; }

// Gyges keeps its two hammers in Shots 0 and 1: of the volley count's slots from the next index,
// the free ones are launched, and the next index moves to the first of them.
int GygesHammerCount(Robot& r) {
    ShotTable& t = r.mainShots;
    int n = 0;
    // The start is copied because the loop rewrites the next index while still counting from the
    // old one.
    short start = t.nextShot;
    for (int c = 0; c < r.mainVolleyCount && c < SHOTS_PER_SLOT; ++c) {
        // The search wraps and stays inside the ring.
        short k = (short)((start + c) % SHOTS_PER_SLOT);
        if (t.live[k]) continue;
        ++n;
        // With both hammers in, a start of 0 and a volley count of 2, k = 0 sets the index to 0
        // and k = 1 leaves it there, so the pair launches from 0 upward. With hammer 0 out, k = 1
        // is the free one and the index moves to 1.
        if (!(k == 1 && !t.live[0])) t.nextShot = k;
    }
    return n;
}

// The shot kind is tested first, so the plasma pair wins over whatever the robot kind would give.
// Call it once per trigger, before the launch loop: for gyges it also moves the next index.
int MainShotCount(Robot& r) {
    if (r.mainShotKind == SHOT_KIND_BACC_PLASMA) return 2;
    switch (r.kind) {
        case ROBOT_KIND_JOKER: return 8;
        case ROBOT_KIND_SHIRA: return 2;
        // With manualLock at 1 maika launches nothing itself and FireChainedOptions shoots
        // instead; at 0 it is the other way round.
        case ROBOT_KIND_MAIKA: return r.manualLock == 1 ? 0 : 1;
        case ROBOT_KIND_GYGES: return GygesHammerCount(r);
        default: return 1;
    }
}

// Kinds that launch one Shot per trigger pick by their place in the volley, the others by their
// place in the trigger. The clamp holds odd counts in range: for icarus a volley count of 0 gives
// 0, 2 gives 1 and 5 gives 2.
short MainPick(const Robot& r, int j) {
    switch (r.kind) {
        case ROBOT_KIND_TARTA:
        case ROBOT_KIND_ZEPH:
        case ROBOT_KIND_KAEDE: return Clamp((short)(r.mainVolleyCount - 1), 0, 1);
        case ROBOT_KIND_ICARUS:
        case ROBOT_KIND_MAIKA: return Clamp((short)(r.mainVolleyCount - 1), 0, 2);
        default: return (short)j;
    }
}

// The muzzle point of a hand: below the hand's mesh along the Shot's direction.
D3DXVECTOR3 HandMuzzle(Robot& r, short role, const D3DXVECTOR3& dir) {
    short part = RolePart(r, role);
    // The box is in mesh units, so the root scale brings it to world size: a boxMin.y of -0.8 at
    // scale 0.5 puts the muzzle 0.4 from the hand.
    float below = std::fabs(r.partMeshes[part].boxMin.y) * RootScale(r);
    return PartPosition(r, part) + dir * below;
}

// Step 6 of a trigger: the launch point by kind; some kinds turn the Shot there as well.
D3DXVECTOR3 MainLaunchPoint(Robot& r, int j, short n, D3DXVECTOR3* dir, D3DXVECTOR3* up) {
    // The caller has already read dir and up from this node, so the kinds that turn the Shot may
    // overwrite it.
    Object3D& node = r.mainNodes[0];
    switch (r.kind) {
        case ROBOT_KIND_BACC: {
            D3DXVECTOR3 l = HandMuzzle(r, j == 0 ? PART_ROLE_RIGHT_HAND : PART_ROLE_LEFT_HAND, *dir);
            if (!r.lockOnSubTargets) {
                float a = 0.0f;
                Robot* target = RobotInSlot(r.lockTarget);
                // Without a target the pair flies parallel. The range test also keeps the division
                // below from dividing by zero. At range 100 a target 50 away gives 8.5 degrees to
                // each side, and one at 200 is held to 17.
                if (target && r.mainRange > 0.0f) {
                    D3DXVECTOR3 d = PartPosition(*target, RolePart(*target, PART_ROLE_ROOT)) -
                                    PartPosition(r, RolePart(r, PART_ROLE_ROOT));
                    // The plasma pair spreads wider the farther the target stands.
                    a = 17.0f * std::min(D3DXVec3Length(&d), r.mainRange) / r.mainRange;
                }
                node.SetOrientation(*dir, *up);
                TurnY(node, j == 0 ? a : -a);
                *dir = NodeZ(node);
            }
            return l;
        }
        case ROBOT_KIND_CERBE: {
            short hand = RolePart(r, PART_ROLE_LEFT_HAND);
            // The hand's own axis is used here rather than the Shot's direction, so the launch
            // point stays at the end of the hand wherever the Shot is aimed.
            D3DXVECTOR3 d = -PartAxisY(r, hand);
            return PartPosition(r, hand) + d * (std::fabs(r.partMeshes[hand].boxMin.y) * RootScale(r));
        }
        case ROBOT_KIND_JOKER: {
            short body = RolePart(r, PART_ROLE_BODY);
            D3DXVECTOR3 l = PartPosition(r, body) + PartAxisZ(r, body) * (r.partMeshes[body].boxMax.z * RootScale(r));
            // Shot 0 flies straight and the other seven form a ring around it. The roll must come
            // before the tilt, so that each one leans away to a different side: j = 2 rolls by 102
            // degrees, and a spread byte of 40 is held to a tilt of 25.
            if (j > 0) {
                node.SetOrientation(*dir, *up);
                TurnZ(node, 51.0f * (float)j);
                TurnX(node, (float)std::clamp((int)r.mainSpreadBytes[j], 5, 25));
                *dir = NodeZ(node);
                *up = NodeY(node);
            }
            return l;
        }
        case ROBOT_KIND_MASA: {
            D3DXVECTOR3 p, b;
            r.GetMasaNockPoint(&p, &b);
            return p + b * r.mainLength;
        }
        case ROBOT_KIND_GYGES: {
            D3DXVECTOR3 p;
            // The chain is found by the ring index n, not by j, because UpdateMainShots brings the
            // hammer home to the start point of that same index.
            r.GetChainStartPoint(&p, n);
            return p;
        }
        case ROBOT_KIND_SHIRA: {
            D3DXVECTOR3 l = PartPosition(r, 2) + *dir * (RootScale(r) * r.partMeshes[2].boxMax.z);
            float s = g_GameState.battleRule == 3 ? 0.2f : 0.3f;
            D3DXVECTOR3 side = PartAxisX(r, 2) * s;
            return j == 0 ? l + side : l - side;
        }
        default: {
            short gun = RolePart(r, PART_ROLE_GUN);
            return PartPosition(r, gun) + *dir * (RootScale(r) * r.partMeshes[gun].boxMax.z);
        }
    }
}

void MainMuzzleSpray(Robot& r, int j, const D3DXVECTOR3& l) {
    int spray, count;
    if (r.mainShotKind == SHOT_KIND_ICARUS_BULLET) {
        spray = std::clamp((int)r.mainVolleyCount, 0, 4);
        count = 2 * g_GameState.sparkCount;
    } else if (r.kind == ROBOT_KIND_JOKER) {
        // Joker's eight Shots leave from one point, so a single larger spray at the first stands
        // for them all.
        if (j > 0) return;
        spray = 0;
        count = 4 * g_GameState.sparkCount;
    } else {
        spray = j;
        count = g_GameState.battleRule == 3 ? g_GameState.sparkCount : 4 * g_GameState.sparkCount;
    }
    // There are six sprays; an index outside them launches without one.
    if (spray < 0 || spray >= 6) return;
    r.muzzleSprays[spray].Start(count, l.x, l.y, l.z, &r.mainMuzzleParams);
}

void MainRingFlash(Robot& r, const D3DXVECTOR3& l, const D3DXVECTOR3& dir) {
    r.SpawnRingFlash(0, l.x, l.y, l.z, 1.0f, 15, 0.2f, r.mainFlashColour, dir.x, dir.y, dir.z);
}

// Every live option on a chain fires a main Shot of its own with the trigger.
void FireChainedOptions(Robot& r) {
    ShotTable& t = r.mainShots;
    ShotTable& o = r.optionShots;
    Object3D& node = r.mainNodes[0];
    D3DXVECTOR3 root = PartPosition(r, RolePart(r, PART_ROLE_ROOT));
    for (short j = 0; j < SHOTS_PER_SLOT; ++j) {
        if (!o.live[j]) continue;
        if (r.kind == ROBOT_KIND_CERBE) {
            // Cerbe's options take turns: the first shot of a volley comes from places 0 and 1,
            // the second from 2 and 3. Any other volley count lets all live options fire.
            short side = o.side[j];
            if (r.mainVolleyCount == 1 && side != 0 && side != 1) continue;
            if (r.mainVolleyCount == 2 && side != 2 && side != 3) continue;
        }
        if (r.kind == ROBOT_KIND_MAIKA) {
            // Only maika pays stock for these Shots, one for each option, so with two options live
            // and a stock of 1 just the first fires. Nothing later in the loop could lift either
            // condition, hence the break.
            if (r.manualLock == 0 || r.mainStock < 1) break;
            UseStock(&r.mainStock, &r.mainEmptyTime, 1);
            PlaySoundAt(g_MainWeaponSounds[r.slot][1], root.x, root.y, root.z, 0);
        }
        short n = t.nextShot;
        t.live[n] = 1;
        t.deflectedBy[n] = -1;
        t.target[n].robot = r.lockTarget;
        t.target[n].targetClass = r.lockOnSubTargets ? o.target[j].targetClass : 0;
        t.target[n].shot = r.lockOnSubTargets ? o.target[j].shot : 0;
        t.hitArmed[n] = 1;
        D3DXVECTOR3 dir, up;
        if (r.lockTarget != -1 && !r.lockOnSubTargets) {
            if (r.kind != ROBOT_KIND_MAIKA) {
                D3DXVECTOR3 u = BodyUp(r);
                // The clamp works on the option's stored direction, so the option itself is held
                // to 45 degrees as well as its Shot.
                ClampAimElevation(&o.direction[j], u.x, u.y, u.z, 45.0f);
            }
            node.SetOrientation(o.direction[j], BodyUp(r));
            dir = NodeZ(node);
            up = NodeY(node);
        } else {
            dir = o.direction[j];
            up = o.up[j];
        }
        D3DXVECTOR3 l = o.position[j] + dir * (r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z);
        t.direction[n] = dir;
        t.up[n] = up;
        t.launchPoint[n] = l;
        t.position[n] = l + dir * r.mainSpeed;
        t.frames[n] = 0;
        AddThreatEntry(r, ATTACK_SLOT_MAIN, n);
        short spray = o.side[j];
        if (spray >= 0 && spray < 6) r.muzzleSprays[spray].Start(4 * g_GameState.sparkCount, l.x, l.y, l.z, &r.mainMuzzleParams);
        MainRingFlash(r, l, dir);
        // The Shot carries the id stored with its option, not the id of the trigger that fires it
        // now.
        t.shotId[n] = o.shotId[j];
        D3DXVECTOR3 hit;
        // The path is checked from the option's centre, so the stretch up to its muzzle is covered
        // too.
        t.live[n] = r.CheckShotLaunchPath(o.position[j], t.position[n], &hit, 1);
        AdvanceNextShot(t);
    }
}

}  // namespace

void Robot::FireMainWeapon(bool inFlight) {
    // One id serves every Shot the loop below launches, and it is counted even if none of them
    // leaves.
    short id = CountShot(slot);
    ShotTable& t = mainShots;
    Object3D& node = mainNodes[0];
    int count = MainShotCount(*this);
    D3DXVECTOR3 root = PartPosition(*this, RolePart(*this, PART_ROLE_ROOT));
    for (int j = 0; j < count; ++j) {
        short n = t.nextShot;
        // A live slot at the next index does not move the index on, so the rest of the loop is
        // skipped as well. Zeph passes with no stock because its second shot is free.
        if ((mainStock < 1 && kind != ROBOT_KIND_ZEPH) || t.live[n]) continue;
        if (kind == ROBOT_KIND_ZEPH && mainVolleyCount == 2) {
            // Zeph's second shot of a volley costs nothing.
            if (mainStock == 0) mainEmptyTime = timeGetTime();
        } else {
            UseStock(&mainStock, &mainEmptyTime, 1);
        }
        // The record must be written before the aim point is asked for, since that is looked up
        // through the table and index.
        WriteLaunchRecord(*this, t, n, id, MainPick(*this, j), true);
        D3DXVECTOR3 gun = PartPosition(*this, RolePart(*this, PART_ROLE_GUN));
        node.SetPosition(gun.x, gun.y, gun.z);
        D3DXVECTOR3 aim = ShotOwnAimPoint(*this, t, n);
        AimNodeAt(&node, aim.x, aim.y, aim.z);
        D3DXVECTOR3 dir, up;
        if (kind == ROBOT_KIND_SHIRA) {
            // Shira's barrels point where its turret points; it announces nothing.
            dir = PartAxisZ(*this, 2);
            up = PartAxisY(*this, 2);
            node.SetPosition(gun.x, gun.y, gun.z);
            node.SetOrientation(dir, BodyUp(*this));
        } else if (lockTarget == -1) {
            dir = HeadingForward(*this);
            up = BodyUp(*this);
            PlaceNode(node, gun, dir, up);
        } else {
            D3DXVECTOR3 d = NodeZ(node);
            D3DXVECTOR3 bodyUp = BodyUp(*this);
            // Out of flight the Shot is kept within 60 degrees of the body's level. In flight
            // there is no such limit, but manualLock at 1 sends it where the body faces instead of
            // at the aim point.
            if (!inFlight) ClampAimElevation(&d, bodyUp.x, bodyUp.y, bodyUp.z, 60.0f);
            else if (manualLock == 1) d = BodyForward(*this);
            node.SetOrientation(d, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
            // The side goes by hammer index rather than launch order, so two hammers thrown
            // together part by 20 degrees each way.
            if (kind == ROBOT_KIND_GYGES && count == 2 && !lockOnSubTargets) TurnY(node, n == 0 ? 20.0f : -20.0f);
            dir = NodeZ(node);
            up = NodeY(node);
            AddThreatEntry(*this, ATTACK_SLOT_MAIN, n);
            ShowLaunchWarning(*this);
        }
        // This may turn dir and up, so it has to run before they are stored.
        D3DXVECTOR3 l = MainLaunchPoint(*this, j, n, &dir, &up);
        t.direction[n] = dir;
        t.up[n] = up;
        t.launchPoint[n] = l;
        // The Shot starts one step beyond its launch point with its frame count still at 0: at
        // speed 2 it stands 2 ahead, and the first update takes it to 4.
        t.position[n] = l + dir * mainSpeed;
        t.frames[n] = 0;
        // Clears the mark of a horn-fired laser that held this slot before; left at 1, this Shot
        // would home hard too.
        if (kind == ROBOT_KIND_TARTA) t.state[n] = 0;
        if (kind == ROBOT_KIND_MASA) t.state[n] = specialCounter;
        MainMuzzleSpray(*this, j, l);
        MainRingFlash(*this, l, dir);
        t.shotId[n] = id;
        D3DXVECTOR3 hit;
        // Checking from the root part covers the way from the body to the muzzle, which may reach
        // past a wall.
        t.live[n] = CheckShotLaunchPath(root, t.position[n], &hit, 1);
        AdvanceNextShot(t);
    }
    // This runs even when the loop launched nothing, which maika needs with manualLock at 1.
    if (optionShotKind == SHOT_KIND_CHAINED_OPTION) FireChainedOptions(*this);
}

void Robot::UpdateMainShots() {
    ShotTable& t = mainShots;
    const float v = mainSpeed;
    const short k = mainShotKind;
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
        if (!t.live[i]) continue;
        float turn = mainTurnRate;
        // A tarta laser fired from a horn homes hard.
        if (kind == ROBOT_KIND_TARTA && t.state[i] == 1) turn = 0.2f;
        if (k == SHOT_KIND_GYGES_HAMMER && t.state[i] == 1) {
            t.deflectedBy[i] = -1;
            D3DXVECTOR3 p;
            GetChainStartPoint(&p, i);
            // The start point is asked for anew at each update, so the hammer follows a robot that
            // moves. On the way back it skips the range and arena tests below.
            D3DXVECTOR3 back = p - t.position[i];
            // While the throw is held the hammer stays out even when it is home.
            if (D3DXVec3Length(&back) >= 0.5f || channelAction[0] == ROBOT_ACTION_MAIN_WEAPON) {
                t.direction[i] = Normalised(back);
                t.position[i] += t.direction[i] * v;
            } else {
                t.live[i] = 0;
            }
            continue;
        }
        ShotTarget& target = t.target[i];
        if (turn > 0.0f && target.robot != -1)
            SteerShotTowardTarget(&t.direction[i], &target.robot, &target.targetClass, &target.shot, t.position[i],
                                  t.direction[i], t.up[i], turn, 0, 0, 0);
        D3DXVECTOR3 step = t.direction[i] * v;
        t.frames[i] = (short)(t.frames[i] + 1);
        // Range is counted in frames times speed, not in distance from the muzzle, so a curving
        // Shot lives no longer. At speed 2 and range 100, frame 50 still flies and frame 51 ends
        // it; a hammer turns back instead.
        if ((float)t.frames[i] * v > mainRange) {
            if (k == SHOT_KIND_GYGES_HAMMER) t.state[i] = 1;
            else t.live[i] = 0;
            continue;
        }
        const D3DXVECTOR3 p = t.position[i];
        if (g_GameState.effectLevel > 0) {
            if (k == SHOT_KIND_GIGA_BAZOOKA && g_GameState.frameCounter % 5 == 0)
                g_SmokePuffs.Add(p.x, p.y, p.z, 30, 0.5f, 0.05f, &g_SmokeNodes[1]);
            if (k == SHOT_KIND_CERBE_FIREBALL)
                g_SmokePuffs.Add(p.x, p.y, p.z, 20, mainRadius, -0.05f * mainRadius, &mainNodes[0]);
        }
        if (k == SHOT_KIND_GIGA_BAZOOKA && g_GameState.frameCounter % 8 == 0)
            SpawnRingFlash(0, p.x, p.y, p.z, 0.5f, 15, 0.1f, mainFlashColour, t.direction[i].x, t.direction[i].y,
                           t.direction[i].z);
        // The splash comes before the beams leave the loop, so they disturb the arena as well.
        g_Arena.Splash(p.x, p.y, p.z, p.x + step.x, p.y + step.y, p.z + step.z, 0.0f, 1, slot);
        if (k == SHOT_KIND_GROWING_BEAM || k == SHOT_KIND_TARTA_LASER) {
            // Beams are cut at the arena by their drawing.
            t.position[i] += step;
            continue;
        }
        D3DXVECTOR3 hit;
        // The whole step is tested from the old position, so a fast Shot cannot jump over a wall
        // between two updates.
        if (ShotStepHitsArena(p, t.direction[i], D3DXVec3Length(&step), &hit)) {
            ShotHitArenaEffects(*this, ATTACK_SLOT_MAIN, i, hit, mainSparkClass);
            // A hammer that strikes the arena stays live and starts its return.
            if (k == SHOT_KIND_GYGES_HAMMER && t.state[i] == 0) t.state[i] = 1;
            else if (k != SHOT_KIND_GYGES_HAMMER) t.live[i] = 0;
        }
        if (!t.live[i]) continue;
        t.position[i] += step;
        if (k == SHOT_KIND_MASA_ARROW && g_GameState.effectLevel > 0 && g_GameState.frameCounter % 2 == 0)
            trails.AddPoint(t.position[i].x, t.position[i].y, t.position[i].z, 1, (uint8_t)i, 70, 0.2f);
    }
}
