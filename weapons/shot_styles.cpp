// Per-shot drawing styles: each poses one of the slot's shot nodes on a Shot and draws it. One
// pair of nodes per table serves every Shot, so each style moves, turns and scales the same node.
#include "weapons/shot_styles.h"

#include <cmath>

#include "engine/frustum.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "platform/os/game_rand.h"
#include "weapons/node_keeper.h"
#include "weapons/shot_steps.h"

// Any table number other than 0 gives the sub weapon. The shots and nodes are pointers into the
// robot, so writing through them changes it, while the four floats are copies.
ShotStyleTable StyleTable(Robot& r, short table) {
    if (table == 0)
        return {&r.mainShots, r.mainRadius, r.mainLength, r.mainSpeed, r.mainRange, &r.mainNodes[0], &r.mainNodes[1]};
    return {&r.subShots, r.subRadius, r.subLength, r.subSpeed, r.subRange, &r.subNodes[0], &r.subNodes[1]};
}

float RandomBetween(float a, float b) { return a + (b - a) * (float)DrawRand() / (float)GAME_RAND_MAX; }

D3DXVECTOR3 EyePoint() {
    D3DXVECTOR3 e;
    GetViewEyePoint(&e);
    return e;
}

void TurnToEye(Object3D& node) {
    D3DXVECTOR3 e = EyePoint();
    node.LookAt(e.x, e.y, e.z);
}

void PlaceAt(Object3D& node, const D3DXVECTOR3& p) { node.SetLocalPosition(p.x, p.y, p.z); }

bool NodeInView(Object3D& node) { return node.IsInView(g_GameState.farDistance) != 0; }

static float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// Nearest arena hit along the ray; false without one.
static bool ArenaRay(const D3DXVECTOR3& from, const D3DXVECTOR3& dir, D3DXVECTOR3* hit) {
    float h[3];
    if (!g_Arena.RayHit(from.x, from.y, from.z, dir.x, dir.y, dir.z, h, 9999.0f, nullptr)) return false;
    *hit = D3DXVECTOR3(h[0], h[1], h[2]);
    return true;
}

// Finds the stretch from tail S to head E, cuts it at the nearest arena hit and stores it for
// DrawBeamShot. The beam grows out of the launch point and then slides on at full length: with
// speed 5 and length 20, frame 2 reaches 10 from the launch point, while frame 6 would reach 30
// and is held to 20, measured back from the position.
void Robot::UpdateBeamShot(short i, short table) {
    ShotStyleTable s = StyleTable(*this, table);
    ShotTable& t = *s.shots;
    const D3DXVECTOR3 P = t.position[i], D = t.direction[i];
    float reach = (float)t.frames[i] * s.speed;
    D3DXVECTOR3 S = t.launchPoint[i], E = P;
    // A deflected beam is always drawn at its full length.
    if (t.deflectedBy[i] != -1 && reach < s.length) reach = s.length + 0.01f;
    // The 0.01 added for a deflected beam makes this test true, so its tail is measured back from
    // the position and not from launchPoint.
    if (reach > s.length) {
        reach = s.length;
        S = P - D * s.length;
    }
    D3DXVECTOR3 hit;
    if (ArenaRay(S, D, &hit)) {
        float d = Distance(hit, S);
        if (d < reach) {
            reach = d;
            E = hit;
            // Clearing hitArmed on the first contact makes this block run once for a beam, so the
            // sparks don't repeat while the rest of it runs into the wall.
            if (t.hitArmed[i]) {
                t.hitArmed[i] = 0;
                if (g_GameState.effectLevel > 0) ShotImpactEffects(*this, hit, 2);
                // A wall less than two steps from the tail ends the beam at once: with speed 5, a
                // hit at 9 ends it and one at 12 doesn't. The return leaves the recorded length
                // and end as they were.
                if (d < 2.0f * s.speed) {
                    t.live[i] = 0;
                    return;
                }
            }
        }
    }
    t.beamHitDistance[i] = reach;
    t.beamEnd[i] = E;
    // A beam held at a wall shortens as its tail moves up, and ends when less than a step is left.
    // The 0.1 of slack keeps a beam in its first frame, whose reach equals the speed. At frames 0
    // the reach is 0, so the count must be raised before this runs.
    if (reach < s.speed - 0.1f) t.live[i] = 0;
}

// The beam as one sphere round its middle, tested before any node work.
static bool BeamInView(const D3DXVECTOR3& end, const D3DXVECTOR3& dir, float length) {
    D3DXVECTOR3 mid = end - dir * (length * 0.5f);
    return IsSphereInView(mid.x, mid.y, mid.z, length * 0.5f, g_GameState.farDistance) != 0;
}

// Node 0 spans the beam back from its far end, rolled to face the camera; node 1, the glow, is
// turned to the eye at the given point. Both take the width.
static void PoseBeam(Object3D& n0, Object3D& n1, const D3DXVECTOR3& end, const D3DXVECTOR3& dir,
                     const D3DXVECTOR3& glowAt, float width, float length) {
    PlaceAt(n0, end);
    n0.SetOrientation(dir, D3DXVECTOR3(0, 1, 0));
    PlaceAt(n1, glowAt);
    // The roll comes after SetOrientation, since it turns the node around the direction just set.
    n0.FaceCameraRoll();
    TurnToEye(n1);
    // Both nodes are reused by every Shot of the table, so each pose has to set its own scale; the
    // length goes on the axis that points along the beam.
    n0.SetScale3(width, 1.0f, length);
    n1.SetScale(width);
}

void Robot::DrawBeamShot(short i, short table) {
    if (g_GameState.skipDraw) return;
    ShotStyleTable s = StyleTable(*this, table);
    ShotTable& t = *s.shots;
    const D3DXVECTOR3 D = t.direction[i], E = t.beamEnd[i];
    const float reach = t.beamHitDistance[i];
    if (!BeamInView(E, D, reach)) return;
    // The weapons use node 0 for orientations too: it is given its matrix back.
    NodeKeeper keep(*s.node0);
    // The glow sits a tenth of the visible length behind the far end, 2 units back on a beam of
    // 20.
    PoseBeam(*s.node0, *s.node1, E, D, E - D * (0.1f * reach), s.radius, reach);
    // Depth writes are off so that the glow and the beam don't cut into each other where they
    // overlap.
    SetZWrite(FALSE);
    s.node1->Draw();
    s.node0->Draw();
    SetZWrite(TRUE);
}

// The emitter of a held growing beam: its direction and launch point written into the Shot;
// false when the arena lies between the robot and the emitter.
static bool ReaimHeldBeam(Robot& r, ShotTable& t, short i, short sparkEvery) {
    // The tip is the part's position moved along its Z axis by the scaled front of its mesh.
    // Direction and launch point are written before the path is tested, so they are updated even
    // when the result is false.
    auto fromPart = [&](short part) {
        D3DXVECTOR3 z = PartAxisZ(r, part);
        D3DXVECTOR3 tip = PartPosition(r, part) + z * (RootScale(r) * r.partMeshes[part].boxMax.z);
        t.direction[i] = z;
        t.launchPoint[i] = tip;
        D3DXVECTOR3 wall;
        return r.CheckShotLaunchPath(PartPosition(r, RolePart(r, PART_ROLE_ROOT)), tip, &wall, sparkEvery);
    };
    if (r.kind == ROBOT_KIND_GIGA) {
        short part = t.variant[i];
        // An index outside the parts leaves the Shot's aim as it is and counts as clear.
        if (part < 0 || part >= r.partCount) return true;
        return fromPart(part);
    }
    if (r.kind == ROBOT_KIND_PHILO) {
        short o = t.variant[i];
        // A negative variant means the robot's own gun fired the beam; otherwise variant is the
        // index of the option that did.
        if (o < 0) return fromPart(RolePart(r, PART_ROLE_GUN));
        if (o >= SHOTS_PER_SLOT) return true;
        const ShotTable& opt = r.optionShots;
        D3DXVECTOR3 d = opt.direction[o];
        t.direction[i] = d;
        t.launchPoint[i] = opt.position[o] + d * (r.optionNodes[0].scale * r.optionMeshes[0].boxMax.z);
        D3DXVECTOR3 wall;
        return r.CheckShotLaunchPath(opt.position[o], t.launchPoint[i], &wall, sparkEvery);
    }
    return true;
}

// span tells the two phases apart. While it equals the full length, the beam is held and can be
// re-aimed from its emitter each frame; any smaller value means it was let go and flies on no
// longer than that. The test is for exact equality, so a held beam must carry the very value of
// s.length. The result goes into beamHitDistance and beamEnd for the draw.
void Robot::UpdateGrowingBeamShot(short i, short table) {
    ShotStyleTable s = StyleTable(*this, table);
    ShotTable& t = *s.shots;
    const float L = s.length, V = s.speed;
    const D3DXVECTOR3 D0 = t.direction[i], LP0 = t.launchPoint[i], P0 = t.position[i];
    // Frames between sparks, fewer at higher effect levels. It is also a divisor below, so it must
    // not be 0.
    const short sparkEvery = g_GameState.effectLevel == 1 ? 10 : g_GameState.effectLevel == 2 ? 5 : 20;
    const float reach = (float)t.frames[i] * V;
    D3DXVECTOR3 E;
    float b;
    bool cut = false;
    if (t.span[i] > reach && t.span[i] == L) {
        bool clear = ReaimHeldBeam(*this, t, i, sparkEvery);
        const D3DXVECTOR3 LP = t.launchPoint[i];
        // The head swings onto the new aim line and keeps its distance, measured from the new
        // launch point to the old position.
        t.position[i] = LP + t.direction[i] * Distance(LP, t.position[i]);
        if (!clear) {
            // Behind a wall the beam collapses onto its emitter for this frame.
            t.position[i] = LP;
            E = LP;
            b = 0.01f;
            cut = true;
        }
    } else if (t.span[i] <= reach && t.span[i] == L) {
        // The beam has grown to its full length, so it is let go one step shorter, which also
        // makes the equality tests fail from now on.
        t.span[i] = L - V;
    }
    if (!cut) {
        const D3DXVECTOR3 LP = t.launchPoint[i], D = t.direction[i];
        E = t.position[i];
        float d0 = Distance(LP, t.position[i]);
        D3DXVECTOR3 hit;
        float dh = 0.0f;
        // ArenaRay must succeed before hit is read, which the order of the && ensures. The visible
        // length is the smaller of the distance to the wall and what hasn't yet run into it: with
        // length 20, reach 26 and a wall at 10, that is min(10, 20 - 16) = 4. Moving the position
        // back to the hit keeps the head from running on behind the wall.
        if (ArenaRay(LP, D, &hit) && (dh = Distance(hit, LP)) < d0) {
            b = std::fmin(dh, L - (reach - dh));
            t.position[i] = hit;
            E = hit;
            if (g_GameState.frameCounter % sparkEvery == 0) ShotImpactEffects(*this, hit, 3);
        } else {
            b = std::fmin(d0, L - (reach - d0));
        }
    }
    // A released beam is held to its span here. One whose span is 0 or less ends just below,
    // before anything is recorded.
    b = std::fmin(b, t.span[i]);
    if (b <= 0.0f || reach > s.range + L) {
        t.live[i] = 0;
        return;
    }
    if (t.span[i] == L) {
        // Letting go keeps the current length less one step and sets the age as if the beam had
        // just grown out. With length 20, speed 5 and b 10, span becomes 5 and frames 4, so reach
        // restarts at 20.
        auto release = [&]() {
            t.span[i] = b - V;
            t.frames[i] = (short)(L / V);
        };
        const bool firing = lockChanged == 0 && channelAction[0] == ROBOT_ACTION_SUB_WEAPON;
        // Only these beams follow the trigger. One fired by an option is let go further down, when
        // its option is gone.
        const bool own = kind == ROBOT_KIND_GIGA || (kind == ROBOT_KIND_PHILO && t.variant[i] < 0);
        if (own && !firing) {
            release();
            // This frame's re-aim is undone.
            t.direction[i] = D0;
            t.launchPoint[i] = LP0;
            t.position[i] = P0;
            E = P0;
            holdPosition = 0;
            fineAim = 0;
            subAttackCounter = subAttackFrames;
            if (kind == ROBOT_KIND_PHILO) {
                // The beams the options fired in the same volley let go with it.
                for (short k = 0; k < SHOTS_PER_SLOT; ++k)
                    if (k != i && t.live[k] && t.span[k] > t.span[i]) {
                        // Only longer spans are cut, so a beam that was let go earlier and is
                        // already shorter keeps its own.
                        t.span[k] = t.span[i];
                        t.frames[k] = t.frames[i];
                    }
            }
        } else if (kind == ROBOT_KIND_PHILO && t.variant[i] >= 0 && t.variant[i] < SHOTS_PER_SLOT &&
                   !optionShots.live[t.variant[i]]) {
            // Without this, ReaimHeldBeam would go on aiming the beam from an option that is no
            // longer live.
            release();
        }
    }
    t.beamHitDistance[i] = b;
    t.beamEnd[i] = E;
}

void Robot::DrawGrowingBeamShot(short i, short table) {
    if (g_GameState.skipDraw) return;
    ShotStyleTable s = StyleTable(*this, table);
    ShotTable& t = *s.shots;
    const D3DXVECTOR3 D = t.direction[i], E = t.beamEnd[i];
    const float b = t.beamHitDistance[i];
    if (!BeamInView(E, D, b)) return;
    NodeKeeper keep(*s.node0);
    Object3D& n1 = *s.node1;
    // The beam flickers every other frame.
    const float w = g_GameState.frameToggle ? 0.7f * s.radius : s.radius;
    PoseBeam(*s.node0, n1, E, D, E, w, b);
    SetZWrite(FALSE);
    n1.Draw();
    // Node 1 serves both ends, so it must be drawn at the far end before it is moved to the
    // emitter, where it is half as large again.
    PlaceAt(n1, E - D * b);
    TurnToEye(n1);
    n1.SetScale(1.5f * w);
    n1.Draw();
    s.node0->Draw();
    SetZWrite(TRUE);
}

void Robot::DrawMeshShot(short i, short table) {
    ShotStyleTable s = StyleTable(*this, table);
    ShotTable& t = *s.shots;
    Object3D& n0 = *s.node0;
    const D3DXVECTOR3 P = t.position[i];
    PlaceAt(n0, P);
    if (table == 0) {
        // Main shots are tested before any turning, so one out of view costs only the placing of
        // the node.
        if (!NodeInView(n0)) return;
        n0.SetOrientation(t.direction[i], D3DXVECTOR3(0, 1, 0));
        n0.Draw();
        return;
    }
    // The mesh points at what the Shot homes on, not along its flight.
    const ShotTarget& target = t.target[i];
    short kinds[8] = {target.targetClass}, slots[8] = {target.shot};
    D3DXVECTOR3 A;
    GetAimPoint(&A, target.robot, lockOnSubTargets != 0, kinds, slots, 0);
    n0.SetOrientation(A - P, D3DXVECTOR3(0, 1, 0));
    if (NodeInView(n0)) n0.Draw();
}

void Robot::DrawBillboardShot(short i, short table) {
    ShotStyleTable s = StyleTable(*this, table);
    Object3D& n0 = *s.node0;
    PlaceAt(n0, s.shots->position[i]);
    if (!NodeInView(n0)) return;
    TurnToEye(n0);
    n0.Draw();
}

void Robot::DrawSpriteShots(short table) {
    ShotStyleTable s = StyleTable(*this, table);
    Object3D& n0 = *s.node0;
    // The texture is chosen once for the whole table, so all its sprites show the same one of
    // five; frame 7 shows texture 2.
    n0.overrideTexture = &g_PlasmaTextures[g_GameState.frameCounter % 5];
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
        if (!s.shots->live[i]) continue;
        PlaceAt(n0, s.shots->position[i]);
        if (!NodeInView(n0)) continue;
        TurnToEye(n0);
        n0.DrawWithTexture();
    }
}

void Robot::DrawTrailShot(short i, short table) {
    if (table != 0) return;
    Object3D& n0 = mainNodes[0];
    const D3DXVECTOR3 P = mainShots.position[i];
    for (int k = 0; k < 5; ++k) {
        // The trail points are offsets from the Shot's present position: k 0 is the Shot itself,
        // and k 1 to 4 use points 0 to 3. Each is tested for view on its own, so part of a trail
        // can still be drawn.
        PlaceAt(n0, k == 0 ? P : P + mainTrailPoints[i][k - 1]);
        if (!NodeInView(n0)) continue;
        TurnToEye(n0);
        n0.Draw();
    }
}

void Robot::DrawBeadShot(short i, short table) {
    if (table != 0) return;
    Object3D& n0 = mainNodes[0];
    const D3DXVECTOR3 P = mainShots.position[i], D = mainShots.direction[i];
    PlaceAt(n0, P);
    // Only the Shot's own position is tested, so all three beads are drawn or none.
    if (!NodeInView(n0)) return;
    for (int c = 3; c >= 1; --c) {
        // With mainLength 3 the beads stand 6, 3 and 0 ahead of the Shot, drawn in that order.
        PlaceAt(n0, P + D * ((float)(c - 1) * mainLength));
        TurnToEye(n0);
        n0.Draw();
    }
}

void Robot::DrawRolledMeshShot(short i, short table) {
    ShotStyleTable s = StyleTable(*this, table);
    Object3D& n0 = *s.node0;
    PlaceAt(n0, s.shots->position[i]);
    if (!NodeInView(n0)) return;
    n0.SetOrientation(s.shots->direction[i], D3DXVECTOR3(0, 1, 0));
    n0.FaceCameraRoll();
    n0.Draw();
}

void Robot::DrawFlashMeshShot(D3DXVECTOR3 Q, D3DXVECTOR3 F, short sizeStep) {
    Object3D& n0 = mainNodes[0];
    Object3D& n1 = mainNodes[1];
    PlaceAt(n0, Q);
    // This return comes before any render state is changed, so there is nothing to put back.
    if (!NodeInView(n0)) return;
    // The mesh is drawn solid and lit first, then the flash is added over it unlit and without
    // depth writes. The states set for the flash stay in force on return, so the caller has to
    // count on them.
    SetLighting(TRUE);
    SetZWrite(TRUE);
    SetAlphaBlend(FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    n0.SetOrientation(F, D3DXVECTOR3(0, 1, 0));
    n0.Draw();
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    SetZWrite(FALSE);
    SetLighting(FALSE);
    PlaceAt(n1, Q + F * mainLength);
    TurnToEye(n1);
    float k = 0.2f + 0.02f * (float)sizeStep;
    // The size is drawn anew each time, which makes the flash flicker: a sizeStep of 10 gives k
    // 0.4 and a scale between 0.2 and 0.6.
    n1.SetScale(RandomBetween(k - 0.2f, k + 0.2f));
    if (specialState)
        n1.DrawWithTexture();
    else
        n1.Draw();
}
