// Movement physics and collision: the collision steps only gather displacements in pushVector, and
// Move applies them once with the frame's velocity, swept against the arena. Also the landing and
// the aiming of nodes.
#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "game/sound_effects.h"
#include "robot/computer_player.h"
#include "robot/control_requests.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

// Tells the computer player's state for this slot that something blocked the robot; slots without
// such a state are ignored.
void TouchWall(short slot) {
    if (slot >= 0 && slot < AI_STATE_COUNT) g_AiStates[slot].wallTouched = 1;
}

// Distance from origin to the hit, or a negative value without a hit.
float RayDistance(D3DXVECTOR3 origin, D3DXVECTOR3 dir, float length) {
    // Measured from the hit point itself, so the result is in world units even when dir is not a
    // unit vector, as in Move.
    float hit[3];
    if (!g_Arena.RayHit(origin.x, origin.y, origin.z, dir.x, dir.y, dir.z, hit, length, nullptr)) return -1.0f;
    D3DXVECTOR3 d = D3DXVECTOR3(hit[0], hit[1], hit[2]) - origin;
    return D3DXVec3Length(&d);
}

bool IsZero(const D3DXVECTOR3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

D3DXVECTOR3 Unit(D3DXVECTOR3 v) {
    D3DXVECTOR3 out;
    return *D3DXVec3Normalize(&out, &v);
}

}  // namespace

// Casts rays around the body and gathers a push away from each surface that is too near. Outside
// space there are eight level rays and one upward; the ground below is left to CheckGround. In
// space the rays follow the body's own axes and a downward one is added.
void Robot::PushOutOfWalls() {
    const float r = bodySphereRadius;
    D3DXVECTOR3 origin, dirs[10];
    int rays;
    if (g_GameState.spaceArena != 1) {
        origin = HeadingPosition(*this) + D3DXVECTOR3(0, 2.0f * r, 0);
        const D3DXVECTOR3 f = Unit(D3DXVECTOR3(headingNode.local._31, 0.0f, headingNode.local._33));
        dirs[0] = f;
        for (int i = 1; i < 8; ++i) {
            float x, z;
            RotateDegrees2D(f.x, f.z, 45.0f * i, &x, &z);
            dirs[i] = D3DXVECTOR3(x, 0.0f, z);
        }
        dirs[8] = D3DXVECTOR3(0, 1, 0);
        rays = 9;
    } else {
        bodyNode.GetLocalPosition(&origin);
        dirs[0] = Unit(D3DXVECTOR3(bodyNode.local._31, bodyNode.local._32, bodyNode.local._33));
        const D3DXVECTOR3 up = Unit(D3DXVECTOR3(bodyNode.local._21, bodyNode.local._22, bodyNode.local._23));
        // A shared scratch node, reloaded from the body matrix on each turn so that the angles do
        // not add up.
        Object3D& scratch = g_ScratchNodes[0];
        for (int i = 1; i < 8; ++i) {
            scratch.SetMatrix(&bodyNode.local);
            scratch.RotateY((float)(45.0 * i * DEGREES_TO_RADIANS));
            dirs[i] = Unit(D3DXVECTOR3(scratch.local._31, scratch.local._32, scratch.local._33));
        }
        dirs[8] = up;
        dirs[9] = -up;
        rays = 10;
    }
    for (int i = 0; i < rays; ++i) {
        const float length = i < 8 ? r : 2.0f * r;
        const float d = RayDistance(origin, dirs[i], length);
        if (d < 0.0f || d >= length) continue;
        // Pushes back by half the missing clearance: with length 0.6 and a wall at 0.2, the ray
        // adds 0.2 away from it. Several rays can add up, and equal walls on opposite sides cancel
        // out.
        pushVector -= 0.5f * (length - d) * Unit(dirs[i]);
        // Only the side rays count as touching a wall, not ceiling or floor.
        if (i < 8) TouchWall(slot);
    }
}

// Treats each robot as one large sphere around its body sphere 1, with the distance between its
// two body spheres plus the radius as its reach. This robot takes the whole overlap into its own
// pushVector; the other robot is not changed.
void Robot::PushApartRobots(short actions[4]) {
    standingOnSlot = -1;
    if (kind == ROBOT_KIND_MASA && channelMotion[MOTION_CHANNEL_TORSO] == 34) return;
    D3DXVECTOR3 mine[2];
    bodySphereNodes[0].GetWorldPosition(&mine[0]);
    bodySphereNodes[1].GetWorldPosition(&mine[1]);
    D3DXVECTOR3 span = mine[0] - mine[1];
    const float reachA = D3DXVec3Length(&span) + bodySphereRadius;
    for (short i = 0; i < ROBOT_COUNT; ++i) {
        if (i == slot) continue;
        Robot& o = g_Robots[i];
        if (o.state != ROBOT_STATE_ACTIVE) continue;
        // A masa in its spinning motion takes no part; the others are still pushed apart.
        if (o.kind == ROBOT_KIND_MASA && o.channelMotion[MOTION_CHANNEL_TORSO] == 34) continue;
        D3DXVECTOR3 theirs[2];
        o.bodySphereNodes[0].GetWorldPosition(&theirs[0]);
        o.bodySphereNodes[1].GetWorldPosition(&theirs[1]);
        D3DXVECTOR3 otherSpan = theirs[0] - theirs[1];
        const float reach = reachA + D3DXVec3Length(&otherSpan) + o.bodySphereRadius;
        D3DXVECTOR3 d = mine[1] - theirs[1];
        const float dist = D3DXVec3Length(&d);
        // With spans of 1.0 and radii of 0.5 on both sides, reach is 3.0, so robots 2.0 apart give
        // a push of 1.0.
        if (!(dist < reach)) continue;
        // Being above the other robot counts as standing on it, except in motion 37, which a
        // knockdown starts.
        if (g_GameState.spaceArena != 1 && d.y > 0.0f && channelMotion[MOTION_CHANNEL_TORSO] != 37) {
            airState = 0;
            standingOnSlot = i;
            // Landing on a robot in motion 38 ends the hit reaction and lets this robot get up, as
            // there may be no ground below to do it.
            if (channelMotion[MOTION_CHANNEL_TORSO] == 38) {
                SetAllRequests(actions, ROBOT_ACTION_GET_UP);
                inHitReaction = 0;
                actionLock = 0;
            }
            // Flattens the direction so that the robot slides off sideways more than it is lifted.
            d.y *= 0.3f;
        }
        // Robots at exactly the same point have no direction to part in and get no push.
        if (!IsZero(d)) pushVector += (reach - dist) * Unit(d);
    }
}

// Outside space the arena is a box around the origin, in space a sphere of radius halfWidth. The
// overshoot goes into pushVector, so Move brings the robot back.
void Robot::ClampToArena(short actions[4], bool flight) {
    const uint8_t wasTouching = touchingBounds;
    touchingBounds = 0;
    const float w = g_Arena.halfWidth, h = g_Arena.halfHeight;
    const D3DXVECTOR3 p = HeadingPosition(*this);
    if (g_GameState.spaceArena != 1) {
        const float pos[3] = {p.x, p.y, p.z}, bound[3] = {w, h, w};
        float* push[3] = {&pushVector.x, &pushVector.y, &pushVector.z};
        bool outside = false;
        for (int a = 0; a < 3; ++a) outside = outside || fabsf(pos[a]) > bound[a];
        if (outside) {
            for (int a = 0; a < 3; ++a) {
                // Both signs push inwards: with a bound of 100, position -105 adds 5 and position
                // 105 adds -5.
                if (pos[a] < -bound[a]) *push[a] += fabsf(pos[a]) - bound[a];
                if (pos[a] > bound[a]) *push[a] += bound[a] - fabsf(pos[a]);
            }
            touchingBounds = 1;
        }
    } else {
        const float len = D3DXVec3Length(&p);
        if (len > w) {
            pushVector += (len - w) * Unit(-p);
            touchingBounds = 1;
        }
    }
    // The water surface lies at y = 0. In flight a zeph below it is only sent to idle, while other
    // kinds are lifted back: y = -0.3 adds 0.3.
    if (flight && g_Arena.hasWater && p.y < 0.0f) {
        if (kind == ROBOT_KIND_ZEPH) {
            SetAllRequests(actions, ROBOT_ACTION_IDLE);
        } else {
            pushVector.y -= p.y;
            touchingBounds = 1;
        }
    }
    if (touchingBounds) TouchWall(slot);
    // The beep sounds on the first frame of contact only, which is why the old flag was saved
    // before it was cleared.
    if (slot == g_GameState.localSlot && touchingBounds && !wasTouching && g_GameState.soundOn && g_BeepSound)
        g_BeepSound->Play(0);
}

// Drags this robot along with the hook shot that caught it. The hook lets go when the shot is
// gone, when it is more than 3 units away, or when the victim is within 3 units of the owner. An
// owner of -1 also takes the release path and clears the action flags.
void Robot::FollowHook() {
    bool release = hookOwner < 0 || hookOwner >= ROBOT_COUNT || hookShot < 0 || hookShot >= SHOTS_PER_SLOT;
    if (!release) {
        Robot& owner = g_Robots[hookOwner];
        const ShotTable& table = hookSlot == 0 ? owner.mainShots : owner.subShots;
        if (!table.live[hookShot]) {
            release = true;
        } else {
            const D3DXVECTOR3 m = RootPartPosition(*this), o = RootPartPosition(owner), s = table.position[hookShot];
            D3DXVECTOR3 toShot = s - m, toOwner = m - o;
            const float dist = D3DXVec3Length(&toShot);
            if (dist > 3.0f || D3DXVec3Length(&toOwner) <= 3.0f)
                release = true;
            else
                pushVector += dist * Unit(toShot);
        }
    }
    if (release) {
        hookOwner = -1;
        ClearActionFlags(false);
    }
}

// Works in two parts: a pending hit is set up once, then the push and the action requests are
// renewed on each call until the reaction ends.
void Robot::UpdateHitReaction(short actions[4]) {
    if (reactionPending) {
        reactionPending = 0;
        if (kind != ROBOT_KIND_SHIRA) {
            if (reactionKind == 1) {
                D3DXVECTOR3 local;
                ToLocalFrame(&local, knockBackVelocity.x, knockBackVelocity.y, knockBackVelocity.z);
                // The legs face away from the push.
                legAngle = HeadingDegrees(local.x, local.z) + 180.0f;
                while (legAngle >= 360.0f) legAngle -= 360.0f;
            }
            torsoTwist = 0.0f;
            armTwist = 0.0f;
        }
        // A hit breaks off a running dash or lunge.
        dashDirection = D3DXVECTOR3(0, 0, 0);
        dashState = 0;
        lungeActive = 0;
        if (reactionKind == 1) {
            SetAllRequests(actions, ROBOT_ACTION_KNOCK_BACK);
        } else {
            SetAllRequests(actions, ROBOT_ACTION_KNOCKED_DOWN);
            // Starts the knockdown on all four channels at once rather than waiting for the
            // request.
            for (short c = 0; c < 4; ++c) StartChannelMotion(c, 37, 0);
        }
        ClearActionFlags(false);
        actionLock = 1;
        inHitReaction = 1;
    }
    // The push lasts until reactionKind is zeroed, which Land does. A hooked robot skips it, as
    // the hook drives its motion.
    if (reactionKind > 0 && hookOwner == -1) pushVector += knockBackVelocity;
    const short torso = channelAction[MOTION_CHANNEL_TORSO];
    // Asks again for the running reaction so that other requests cannot replace it. A knockdown
    // may still follow a knock back, and getting up may end a knockdown.
    if (torso == ROBOT_ACTION_KNOCK_BACK && actions[0] != ROBOT_ACTION_KNOCKED_DOWN)
        SetAllRequests(actions, ROBOT_ACTION_KNOCK_BACK);
    else if (torso == ROBOT_ACTION_KNOCKED_DOWN && actions[0] != ROBOT_ACTION_GET_UP && dashState == 0)
        SetAllRequests(actions, ROBOT_ACTION_KNOCKED_DOWN);
}

// Turns the local move direction into a world velocity, adds the gathered pushes, shortens the
// result at walls and sets the position. Steps that write pushVector must run before it to count
// in the same frame.
void Robot::Move(const D3DXVECTOR3* move, short[4]) {
    if (IsZero(*move) && verticalSpeed == 0.0f && IsZero(pushVector)) return;
    const bool space = g_GameState.spaceArena == 1;
    const D3DXVECTOR3 savedForward(headingNode.local._31, headingNode.local._32, headingNode.local._33);
    const D3DXVECTOR3 savedUp(headingNode.local._21, headingNode.local._22, headingNode.local._23);
    const short torso = channelAction[MOTION_CHANNEL_TORSO];
    const bool melee = torso == ROBOT_ACTION_MELEE_1 || torso == ROBOT_ACTION_MELEE_2;
    // In a melee attack the robot moves along its tilted heading.
    if (!space && !melee) headingNode.SetOrientation(Unit(D3DXVECTOR3(savedForward.x, 0, savedForward.z)), D3DXVECTOR3(0, 1, 0));

    D3DXVECTOR3 dir;
    WorldDirectionOfLocal(&dir, move->x, move->y, move->z);
    // Only the direction of move is used; the speed comes from the robot's state below.
    dir = Unit(dir);
    float s;
    if (dashState != 0)
        s = dashSpeed;
    else if (airState != 0)
        s = airSpeed > 0.18f && torso == ROBOT_ACTION_AIR_ATTACK ? 0.18f : walkSpeed;
    else
        s = walkSpeed > 0.16f && melee ? 0.16f : walkSpeed;
    D3DXVECTOR3 v = dir * s;
    // A lunge ignores verticalSpeed. In space that speed works along the flight direction, and
    // only while the quick boost is held.
    if (!lungeActive) {
        if (!space)
            v.y += verticalSpeed;
        else if (quickBoostHeld)
            v += verticalSpeed * Unit(v);
    }
    D3DXVECTOR3 p = HeadingPosition(*this);
    if (g_Arena.hasWater && p.y < 0.0f) v *= underwaterSpeedFactor;
    if (g_Arena.wading && kind != ROBOT_KIND_SHIRA && airState == 0) v *= 0.5f;
    // Added after the water and wading factors so that collision pushes keep their full size, then
    // emptied so that they are not applied again next frame.
    if (!IsZero(pushVector)) {
        v += pushVector;
        pushVector = D3DXVECTOR3(0, 0, 0);
    }

    const float r = bodySphereRadius;
    D3DXVECTOR3 low, high;
    if (!space) {
        low = p + D3DXVECTOR3(0, r, 0);
        high = p + D3DXVECTOR3(0, height - r, 0);
    } else {
        D3DXVECTOR3 body;
        bodyNode.GetLocalPosition(&body);
        const D3DXVECTOR3 up = Unit(D3DXVECTOR3(bodyNode.local._21, bodyNode.local._22, bodyNode.local._23));
        low = body + r * up;
        high = body - r * up;
    }
    // Sweeps from two points of the body, so that a wall meeting only one end still stops the
    // robot. The second sweep uses the velocity already shortened by the first.
    for (int sweep = 0; sweep < 2; ++sweep) {
        const float length = D3DXVec3Length(&v) + r;
        const float d = RayDistance(sweep == 0 ? low : high, v, length);
        if (d < 0.0f || !(d < length)) continue;
        // With a step of 1.0, r = 0.5 and a wall at 0.8, the factor is 0.3 / 1.5 = 0.2, so the
        // robot moves 0.2 and keeps more than its radius clear.
        v *= (d - r) / length;  // inside the radius this turns the robot away from the wall
        if (dashState != 0) dashSpeed *= 0.5f;
        // The upper sweep met something, so a rising robot loses half its climb.
        if (sweep == 1 && verticalSpeed > 0.0f) verticalSpeed *= 0.5f;
        TouchWall(slot);
    }
    const D3DXVECTOR3 to = p + v;
    g_Arena.Splash(p.x, p.y, p.z, to.x, to.y, to.z, height, 2, slot);
    // Also while a replay plays: the next recorded frame puts the robot where this move takes it,
    // and its shots leave from where they left in the recorded battle.
    headingNode.SetLocalPosition(to.x, to.y, to.z);
    // Restores the tilt that was levelled above for the direction.
    headingNode.SetOrientation(savedForward, savedUp);
    if (space && !IsZero(v)) {
        // The stars follow only the robot on view, either the local or the watched one.
        if (slot == g_GameState.localSlot || (g_GameState.watchedSlot < 6 && g_GameState.watchedSlot == slot))
            g_Arena.ScrollStars(v.x, v.y, v.z);
    }
}

// Looks for ground from 3r above the robot's position to 0.2 below it. With r = 0.5 the ray starts
// 1.5 up and is 1.7 long, so small steps up or down keep the robot grounded.
void Robot::CheckGround(short actions[4]) {
    if (channelMotion[MOTION_CHANNEL_TORSO] == 37) return;
    const float r = bodySphereRadius;
    const D3DXVECTOR3 p = HeadingPosition(*this);
    const D3DXVECTOR3 origin = p + D3DXVECTOR3(0, 3.0f * r, 0);
    float hit[3];
    const float length = 3.0f * r + 0.2f;
    bool ground = false;
    if (g_Arena.RayHit(origin.x, origin.y, origin.z, 0, -1, 0, hit, length, nullptr)) {
        D3DXVECTOR3 d = D3DXVECTOR3(hit[0], hit[1], hit[2]) - origin;
        ground = D3DXVec3Length(&d) <= length;
    }
    if (ground) {
        if (verticalSpeed > 0.0f && !lungeActive) return;  // rising on its own through a floor lip
        // Brings the robot to the ground height through pushVector, so it takes effect in Move.
        pushVector.y += hit[1] - p.y;
        if (airState == 2 || verticalSpeed < 0.0f) Land(actions, 0);
    } else if (channelMotion[MOTION_CHANNEL_TORSO] == 38 || airState == 0) {
        // No ground in reach: a standing robot, or one in motion 38, starts to fall.
        airState = 2;
    }
}

// Ends the fall with dust and sound, and with a landing lag if it was hard. Mode 0 judges by
// falling speed, mode 2 is always hard and other modes are soft.
void Robot::Land(short actions[4], short mode) {
    bool hard;
    if (mode == 0)
        hard = (int)(verticalSpeed * -2.5f * 10.0f) > 6;
    else
        hard = mode == 2;
    D3DXVECTOR3 g = HeadingPosition(*this);
    if (mode != 0) {
        float hit[3];
        // These modes may be called well above the ground, so the effects go to the surface below.
        // The robot itself is not moved.
        if (g_Arena.RayHit(g.x, g.y, g.z, 0, -1, 0, hit, 9999.0f, nullptr)) g = D3DXVECTOR3(hit[0], hit[1], hit[2]);
    }
    dustSpray.Start(hard ? g_GameState.sparkCount : 2, g.x, g.y + 0.3f, g.z, &dustParams);
    airState = 0;
    verticalSpeed = 0.0f;
    reactionKind = 0;
    if (hard && !lungeActive) {
        ClearActionFlags(true);
        actionLock = 1;  // the landing lag
        landingFrames = 0;
        armTwist = 0.0f;
        torsoTwist = 0.0f;
        // A robot being knocked down keeps that request instead of the landing.
        if (mode == 0 && actions[0] != ROBOT_ACTION_KNOCKED_DOWN) SetAllRequests(actions, ROBOT_ACTION_LAND);
        if (g_GameState.effectLevel > 0) {
            ringFlashTags[ringFlashIndex] = 0;
            ringFlashes[ringFlashIndex].Start(g.x, g.y + 0.3f, g.z, 0.3f, 30, 0.3f, landingRingColour, 0, 1, 0);
            // The flashes are used in turn, so a new one takes over the oldest.
            ringFlashIndex = (short)((ringFlashIndex + 1) % RING_FLASH_COUNT);
        }
    } else if (channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_MAIN_WEAPON) {
        attackLock = 1;  // the shot roots the robot
    }
    const D3DXVECTOR3 core = RootPartPosition(*this);
    if (slot >= 0 && slot < ROBOT_COUNT) PlaySoundAt(hard ? g_TouchSounds[slot] : g_FootstepSounds[slot], core.x, core.y, core.z, 0);
}
