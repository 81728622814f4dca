// The flight-form controller: maika always, zeph once its transformation has played out. One
// frame runs in a fixed order from hits and lock-on through steering, the gauge, the buttons and
// the collisions to the move, the pose, the kind's update, the weapons and the refills.
#include "robot/flight_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "platform/os/game_rand.h"
#include "robot/computer_player.h"
#include "robot/net_interp.h"
#include "robot/own_view.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

const DWORD FLIGHT_REFILL_MS = 30000;
const DWORD MAIKA_REFILL_MS = 15000;  // maika's main and sub stocks
// This limit applies to enemy robots only. FindLockOnTarget puts no distance limit on the shots it
// collects as sub-targets; they only have to pass InLockWindow.
const float LOCK_SEARCH_DISTANCE = 70.0f;
const float LOCK_SCREEN_RADIUS = 210.0f;
const short SUB_TARGET_COUNT = 8;
const float ROLL_TO_SIDE_MOVE = -0.022222223f;  // full side move at 45 degrees of roll
const float FULL_RATE_PITCH = 0.43633232f;      // 25 degrees of nose at the full pitch rate

// The slot is checked against the array bounds before g_Robots is indexed, so -1 is a valid
// argument and gives false.
bool ActiveEnemy(const Robot& self, short s) {
    if (s == self.slot || s < 0 || s >= ROBOT_COUNT) return false;
    const Robot& o = g_Robots[s];
    return o.state == ROBOT_STATE_ACTIVE && o.team != self.team;
}

// In front of the camera, inside the screen and within the lock circle round its centre.
bool InLockWindow(const D3DXVECTOR3& point) {
    // The limits assume a 640 by 480 screen with its centre at (320, 240). A point at (500, 240)
    // is 180 pixels off centre and passes; one at (540, 240) is 220 off and fails, although it is
    // on the screen.
    D3DXVECTOR3 s;
    WorldToScreen(&s, point);
    if (s.z == -1.0f) return false;
    if (!(s.x > 0.0f && s.x < 639.0f && s.y > 0.0f && s.y < 479.0f)) return false;
    float dx = s.x - 320.0f, dy = s.y - 240.0f;
    return dx * dx + dy * dy <= LOCK_SCREEN_RADIUS * LOCK_SCREEN_RADIUS;
}

bool Blocked(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return IsLineOfSightBlocked(a.x, a.y, a.z, b.x, b.y, b.z); }

// A rate moved toward 0 by the step, stopping there.
float Decay(float value, float step) {
    // The clamp at 0 keeps a step larger than the value from flipping the sign: 4 with a step of 6
    // gives 0, not -2.
    if (value > 0.0f) return std::max(value - step, 0.0f);
    if (value < 0.0f) return std::min(value + step, 0.0f);
    return 0.0f;
}

void SetAllActions(short actions[4], short action) {
    for (int c = 0; c < MOTION_CHANNEL_COUNT; ++c) actions[c] = action;
}

// The speed eases back to the cruise speed without boost: from below by the acceleration
// (unlimited in that step), from above not past it.
float TowardCruise(float speed, float cruise, float acceleration) {
    // The rise may pass the cruise speed by less than one step, and the next call brings it back.
    // With cruise 1.0 and acceleration 0.3, a speed of 0.9 becomes 1.2 and then 1.0.
    if (speed < cruise) return speed + acceleration;
    return std::max(speed - acceleration, cruise);
}

D3DXVECTOR3 WorldPosition(Object3D& node) {
    D3DXVECTOR3 p;
    node.GetWorldPosition(&p);
    return p;
}

D3DXVECTOR3 WorldAxis(Object3D& node, int axis) {
    D3DXVECTOR3 a;
    if (axis == 0) node.GetWorldAxisX(&a);
    else if (axis == 1) node.GetWorldAxisY(&a);
    else node.GetWorldAxisZ(&a);
    // Callers multiply the axis by their own distances, such as a ray's reach or half a wing span,
    // so it must have length 1 whatever the node's scale.
    D3DXVec3Normalize(&a, &a);
    return a;
}

// A part index outside the array falls back to part 0, so the result can index the part arrays
// directly.
short ValidPart(short part) { return part >= 0 && part < ROBOT_MAX_PARTS ? part : 0; }

}  // namespace

bool IsLineOfSightBlocked(float x1, float y1, float z1, float x2, float y2, float z2) {
    D3DXVECTOR3 a(x1, y1, z1), b(x2, y2, z2), d = b - a;
    float length = D3DXVec3Length(&d);
    // Two equal points have no direction to cast along and count as unblocked.
    if (!(length > 0.0f)) return false;
    float h[3];
    if (!g_Arena.RayHit(x1, y1, z1, d.x, d.y, d.z, h, length, nullptr)) return false;
    D3DXVECTOR3 off = D3DXVECTOR3(h[0], h[1], h[2]) - a;
    // The hit's distance is measured again here, so an obstacle beyond the second point does not
    // block. One exactly at that point does.
    return D3DXVec3Length(&off) <= length;
}

// The search has two passes. The first takes the nearest enemy robot in the lock window; the
// second collects lockable enemy shots that are flying at this robot. The results of the previous
// frame are cleared first, so when nothing qualifies lockTarget stays -1.
void Robot::FindLockOnTarget() {
    lockTarget = -1;
    lockOnSubTargets = 0;
    for (int j = 0; j < SUB_TARGET_COUNT; ++j) subTargetKind[j] = subTargetSlot[j] = 0, subTargetDistance[j] = 0.0f;
    for (uint8_t& t : triedTargets) t = 0;
    OwnView view(viewMatrix);
    const bool rule3 = g_GameState.battleRule == 3;
    const D3DXVECTOR3 core = RootPartPosition(*this);
    float best = 9999.0f;
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        if (!ActiveEnemy(*this, s)) continue;
        D3DXVECTOR3 t = RootPartPosition(g_Robots[s]);
        if (!InLockWindow(t)) continue;
        if (rule3 && Blocked(core, t)) continue;
        D3DXVECTOR3 off = t - core;
        float d = D3DXVec3Length(&off);
        // Because best starts far above the search distance, the first robot in range is accepted.
        // The strict comparison lets the lower slot win a tie, and a target within 1 unit is
        // skipped.
        if (!(d > 1.0f && d < LOCK_SEARCH_DISTANCE && d < best)) continue;
        best = d;
        lockTarget = s;
        lockOnSubTargets = 0;
        subTargetKind[0] = subTargetSlot[0] = 0;
        subTargetDistance[0] = d;
    }
    // A robot found in the first pass normally ends the search. Under battle rule 3 the shots are
    // searched as well, and any shot stored below replaces that robot as the target.
    if (lockTarget != -1 && !rule3) return;
    short filled = 0;
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        if (!ActiveEnemy(*this, s)) continue;
        Robot& o = g_Robots[s];
        const ShotTable* tables[3] = {&o.mainShots, &o.subShots, &o.optionShots};
        for (short a = 0; a < 3; ++a) {
            if (!o.shotKindFlags[a][SHOT_FLAG_LOCKABLE]) continue;
            const ShotTable& t = *tables[a];
            for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
                if (!t.live[i] || t.target[i].robot != slot || t.target[i].targetClass != SHOT_TARGET_ROBOT) continue;
                if (!InLockWindow(t.position[i])) continue;
                if (rule3 && Blocked(t.position[i], RootPartPosition(o))) continue;
                // Once all eight entries are filled, further shots are passed over, which keeps
                // the writes below inside the arrays.
                if (filled >= SUB_TARGET_COUNT) continue;
                D3DXVECTOR3 off = t.position[i] - core;
                // Kinds are stored from 1 to 3 for main, sub and option shots, which leaves 0 for
                // an entry that holds no shot.
                subTargetKind[filled] = (short)(a + 1);
                subTargetSlot[filled] = i;
                subTargetDistance[filled] = D3DXVec3Length(&off);
                ++filled;
                lockOnSubTargets = 1;
                lockTarget = s;
            }
        }
    }
}

// Turns the heading node from the direction keys and returns in move the local direction that
// MoveFlight will fly along. Left wins over right and up over down when both are held. The yaw and
// pitch rates build up while a key is held and decay after release, so the robot keeps turning or
// rolling for a few frames.
void Robot::SteerFlight(InputBits* input, D3DXVECTOR3* move) {
    const uint32_t in = *input;
    const bool left = in & INPUT_LEFT, right = !left && (in & INPUT_RIGHT);
    const bool up = in & INPUT_UP, down = !up && (in & INPUT_DOWN);
    const bool support = in & INPUT_SUPPORT, guard = in & INPUT_GUARD;
    Object3D& h = headingNode;
    *move = D3DXVECTOR3(0, 0, 1);

    if (left || right) {
        float sign = left ? 1.0f : -1.0f;
        if (dashState != 0) {
            // During a dash the turn is a fixed five times the acceleration per frame. It neither
            // uses nor changes the stored yaw rate, so that rate continues from its old value
            // after the dash.
            h.RotateY(-sign * 5.0f * flightYawAcceleration);
        } else {
            flightYawRate = std::clamp(flightYawRate + sign * flightYawAcceleration, -maxFlightYawRate, maxFlightYawRate);
            h.RotateY(-flightYawRate);
        }
    } else {
        // The yaw left over rolls the frame about its forward axis as it dies away.
        flightYawRate = Decay(flightYawRate, flightYawAcceleration);
        if (flightYawRate != 0.0f) h.RotateZ(flightYawRate);
    }

    if (up || down) {
        float sign = up ? 1.0f : -1.0f;
        if (dashState != 0) {
            h.RotateX(sign * 5.0f * flightPitchAcceleration);
        } else {
            flightPitchRate =
                std::clamp(flightPitchRate + sign * flightPitchAcceleration, -maxFlightPitchRate, maxFlightPitchRate);
            h.RotateX(flightPitchRate);
        }
    } else {
        flightPitchRate = Decay(flightPitchRate, flightPitchAcceleration);
        if (flightPitchRate != 0.0f) h.RotateX(flightPitchRate);
    }

    const bool anyDirection = in & (INPUT_LEFT | INPUT_RIGHT | INPUT_UP | INPUT_DOWN);
    if (support) {
        // The side move follows the roll reached in the previous frame, because flightRoll is
        // updated only at the end of this method. A roll of 9 degrees gives -0.2, and from 45
        // degrees on it stays at -1.
        move->x = std::max(flightRoll * ROLL_TO_SIDE_MOVE, -1.0f);
    } else if (guard) {
        move->x = std::min(flightRoll * ROLL_TO_SIDE_MOVE, 1.0f);
    } else if (!anyDirection && g_GameState.spaceArena != 1) {
        // Hands off: the frame levels out, 2 percent a frame.
        D3DXQUATERNION q0, q1, q;
        h.GetQuaternion(&q0);
        D3DXVECTOR3 forward;
        h.GetLocalAxisZ(&forward);
        // The level orientation is written to the node only to read it back as a quaternion. The
        // blend then starts from the saved q0, so the node ends 2 percent of the way there.
        // Forward is kept, so this removes bank without changing where the robot is heading.
        h.SetOrientation(forward, D3DXVECTOR3(0, 1, 0));
        h.GetQuaternion(&q1);
        D3DXQuaternionSlerp(&q, &q0, &q1, 0.02f);
        D3DXQuaternionNormalize(&q, &q);
        h.SetQuaternion(q);
    }

    // Support and guard take precedence over the direction keys and bank faster: 90 degrees takes
    // 10 frames at 9 degrees, against 15 frames at 6. The roll stays within 90 degrees either way.
    if (support) flightRoll = std::min(flightRoll + 9.0f, 90.0f);
    else if (guard) flightRoll = std::max(flightRoll - 9.0f, -90.0f);
    else if (in & INPUT_LEFT) flightRoll = std::min(flightRoll + 6.0f, 90.0f);
    else if (in & INPUT_RIGHT) flightRoll = std::max(flightRoll - 6.0f, -90.0f);
    else flightRoll = Decay(flightRoll, 6.0f);
}

// Zeph's gauge only drains in flight: 3 on every second frame, plus 2 on each frame with boost
// held, so about 3.5 a frame under boost.
void Robot::UpdateBoostGaugeFlight(InputBits* input, short actions[4]) {
    airState = 1;
    verticalSpeed = 0.0f;
    if (g_GameState.frameCounter % 2 == 0) boost = (short)(boost - 3);
    // Anything below 3 counts as empty. A gauge of 4 on an even frame drops to 1, is set to 0 and
    // starts the lockout of 30, and boost cannot be used in the same frame.
    if (boost < 3) {
        // An empty gauge ends the flight form.
        boost = 0;
        boostLockout = 30;
        SetAllActions(actions, ROBOT_ACTION_IDLE);
    }
    if ((*input & INPUT_BOOST) && boost > 2) {
        boost = (short)std::max(boost - 2, 0);
        flightSpeed = std::min(flightSpeed + flightAcceleration, maxFlightSpeed);
    } else {
        flightSpeed = TowardCruise(flightSpeed, flightCruiseSpeed, flightAcceleration);
    }
}

// Unlike zeph's gauge, this one costs 5 a frame only while boosting and regains 3 on the other
// frames, so an empty gauge does not end the flight.
void Robot::UpdateBoostGauge(InputBits* input) {
    airState = 1;
    verticalSpeed = 0.0f;
    if (boostLockout == 0 && (*input & INPUT_BOOST) && boost > 2) {
        boost = (short)(boost - 5);
        // Only a frame that overdraws the gauge starts the lockout: 4 becomes -1, is set to 0 and
        // locks for 50 frames, while 5 becomes exactly 0 without a lock.
        if (boost < 0) {
            boost = 0;
            boostLockout = 50;
        }
        flightSpeed = std::min(flightSpeed + flightAcceleration, maxFlightSpeed);
        return;
    }
    boost = (short)std::min(boost + 3, (int)maxBoost);
    flightSpeed = TowardCruise(flightSpeed, flightCruiseSpeed, flightAcceleration);
    // The lockout counts down while the gauge refills, so 50 locked frames can restore up to 150
    // before boost works again.
    if (boostLockout > 0) --boostLockout;
}

// Both weapons share the right arm channel, and main is tested first. Once the arm is running a
// weapon action, the request is renewed without the button or any stock, and the other weapon
// cannot interrupt it.
void Robot::ControlFlightWeapons(InputBits* input, short actions[4]) {
    const short arm = channelAction[MOTION_CHANNEL_RIGHT_ARM];
    if (((*input & INPUT_ATTACK1) && mainStock > 0) || arm == ROBOT_ACTION_MAIN_WEAPON) {
        if (arm != ROBOT_ACTION_SUB_WEAPON) {
            // The shots form a ring of 16. No request is made while the entry due next is still
            // live, and the return keeps sub from firing in place of main.
            if (!mainShots.live[mainShots.nextShot & 15]) actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_MAIN_WEAPON;
            return;
        }
    }
    if ((((*input & INPUT_ATTACK2) && subStock > 0) || arm == ROBOT_ACTION_SUB_WEAPON) && arm != ROBOT_ACTION_MAIN_WEAPON) {
        if (!subShots.live[subShots.nextShot & 15]) actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_SUB_WEAPON;
    }
}

// This runs after the weapon buttons, so its requests replace theirs. Guard and support held
// together put all of zeph's channels into the airborne action; maika starts its option launch
// only with stock left and the arm in the flight pose.
void Robot::ControlFlightSpecial(InputBits* input, short actions[4]) {
    const short arm = channelAction[MOTION_CHANNEL_RIGHT_ARM];
    if ((*input & INPUT_GUARD) && (*input & INPUT_SUPPORT)) {
        if (kind == ROBOT_KIND_ZEPH) SetAllActions(actions, ROBOT_ACTION_AIRBORNE);
        if (kind == ROBOT_KIND_MAIKA && optionStock > 0 && arm == ROBOT_ACTION_SPECIAL)
            actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_MELEE_1;
    }
    // Maika's option launch runs on its arm channel until it ends.
    if (kind == ROBOT_KIND_MAIKA && arm == ROBOT_ACTION_MELEE_1) actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_MELEE_1;
}

void Robot::UpdateFlightBoosterFlame() {
    float ratio = maxFlightSpeed > 0.0f ? flightSpeed / maxFlightSpeed : 0.0f;
    // With a random number from 0 to 32767 the second term flickers between -0.04 and 0.04, so
    // full speed gives a flame of about 1.5. Near standstill the size can fall to 0 or below, and
    // the jets then keep their last scale.
    flameSize = ratio * 1.5f + ((float)GameRand() * 0.08f * 3.0518509e-05f - 0.04f);
    if (flameSize > 0.0f)
        for (short j = 0; j < jetCount && j < ROBOT_MAX_JETS; ++j) jetNodes[j].SetScale(flameSize);
    D3DXVECTOR3 p = RootPartPosition(*this);
    UpdateLoopSound(slot, flameSize, 1.5f, p.x, p.y, p.z);
}

void Robot::PushFlightFromWalls(short actions[4]) {
    const D3DXVECTOR3 start = RootPartPosition(*this);
    const D3DXVECTOR3 f = HeadingForward(*this), u = HeadingUp(*this), x = WorldAxis(headingNode, 0);
    // The rays ahead and behind reach further than the side rays, 1.5 body radii for maika and 3
    // for zeph, so a wall on the flight line is felt earlier.
    const float ahead = (kind == ROBOT_KIND_MAIKA ? 1.5f : 3.0f) * bodySphereRadius;
    const struct {
        D3DXVECTOR3 dir;
        float reach;
    } rays[6] = {{f, ahead}, {-f, ahead}, {x, bodySphereRadius}, {-x, bodySphereRadius}, {u, bodySphereRadius},
                 {-u, bodySphereRadius}};
    for (int k = 0; k < 6; ++k) {
        const D3DXVECTOR3& d = rays[k].dir;
        float reach = rays[k].reach, h[3];
        if (!(reach > 0.0f) || !g_Arena.RayHit(start.x, start.y, start.z, d.x, d.y, d.z, h, reach, nullptr)) continue;
        D3DXVECTOR3 off = D3DXVECTOR3(h[0], h[1], h[2]) - start;
        float dist = D3DXVec3Length(&off);
        if (dist >= reach) continue;
        // The push equals the depth by which the wall is inside the ray's reach: a hit at 3 with a
        // reach of 4.5 pushes back 1.5. Pushes from several rays add up in pushVector until
        // MoveFlight applies and clears them.
        pushVector -= d * (reach - dist);
        g_AiStates[slot].wallTouched = 1;
        // Only a wall ahead drops the flight pose; walls on the other sides just push.
        if (k == 0) SetAllActions(actions, ROBOT_ACTION_IDLE);
    }
}

void Robot::PushApartInFlight() {
    standingOnSlot = -1;
    const D3DXVECTOR3 mine = WorldPosition(bodySphereNodes[1]);
    for (short s = 0; s < ROBOT_COUNT; ++s) {
        if (s == slot || g_Robots[s].state != ROBOT_STATE_ACTIVE) continue;
        Robot& o = g_Robots[s];
        D3DXVECTOR3 d = mine - WorldPosition(o.bodySphereNodes[1]);
        // Robots are kept three times their summed radii apart, regardless of team. With two radii
        // of 1 the reach is 6, so a distance of 4 gives a push of length 2. The test for l above 0
        // avoids dividing by zero when both centres coincide.
        float reach = 3.0f * o.bodySphereRadius + 3.0f * bodySphereRadius, l = D3DXVec3Length(&d);
        if (l < reach && l > 0.0f) pushVector += d * ((reach - l) / l);
    }
}

void Robot::MoveFlight(const D3DXVECTOR3* move, short actions[4]) {
    D3DXVECTOR3 v;
    WorldDirectionOfLocal(&v, move->x, move->y, move->z);
    // Normalising keeps the speed the same whether or not there is a side move; a side move bends
    // the path instead of adding speed.
    D3DXVec3Normalize(&v, &v);
    v *= (flightSpeed + dashSpeed) * 1.2f;
    if (pushVector.x != 0.0f || pushVector.y != 0.0f || pushVector.z != 0.0f) {
        // The push is added after the speed is applied, so it works even at standstill. It is
        // cleared at once so that it acts for one frame only. Below the water surface it is slowed
        // together with the flight.
        v += pushVector;
        pushVector = D3DXVECTOR3(0, 0, 0);
    }
    D3DXVECTOR3 p;
    headingNode.GetLocalPosition(&p);
    if (g_Arena.hasWater && p.y < 0.0f) v *= underwaterSpeedFactor;
    const float r = bodySphereRadius, length = D3DXVec3Length(&v);
    float h[3];
    // The ray starts one body radius above the heading position and looks one radius beyond the
    // step. The same radius is taken off the hit's height below, so that l is measured from the
    // ray's start.
    if (length > 0.0f && g_Arena.RayHit(p.x, p.y + r, p.z, v.x, v.y, v.z, h, length + r, nullptr)) {
        D3DXVECTOR3 off = D3DXVECTOR3(h[0], h[1] - r, h[2]) - p;
        float l = D3DXVec3Length(&off);
        if (l <= length + r) {
            // The step is scaled down to stop short of the wall. With a radius of 1, a step of 2
            // and a hit at distance 2, the factor is 1/3, so the robot moves 0.67 and stays 1.33
            // away. A hit within one radius stops it completely.
            if (l - r > 0.0f) v *= (l - r) / (length + r);
            else v = D3DXVECTOR3(0, 0, 0);
            g_AiStates[slot].wallTouched = 1;
            SetAllActions(actions, ROBOT_ACTION_IDLE);
        }
    }
    D3DXVECTOR3 next = p + v;
    g_Arena.Splash(p.x, p.y, p.z, next.x, next.y, next.z, 2.0f * r, 2, slot);
    headingNode.SetLocalPosition(next.x, next.y, next.z);
    // The star field streams past the local player's robot flying in space.
    if (g_GameState.spaceArena == 1 && slot == g_GameState.localSlot && (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f))
        g_Arena.ScrollStars(v.x, v.y, v.z);
}

// Copies the heading to the body and the root part, then adds the pitch lean and the bank to the
// root alone. These are therefore visual and do not alter the flight direction. It must run after
// the move, since it takes the position from the heading node.
void Robot::UpdateFlightAttitude(bool remote) {
    const D3DXVECTOR3 f = HeadingForward(*this), u = HeadingUp(*this);
    D3DXVECTOR3 p;
    headingNode.GetLocalPosition(&p);
    bodyNode.SetOrientation(f, u);
    bodyNode.SetLocalPosition(p.x, p.y, p.z);
    Object3D& root = partNodes[ValidPart(partRole[PART_ROLE_ROOT])];
    root.SetOrientationWorld(f, u);
    root.RotateX(1.5707964f);
    // The nose leans in proportion to the pitch rate, so half the maximum rate gives 12.5 degrees.
    // The test of the maximum avoids a division by zero.
    if (flightPitchRate != 0.0f && maxFlightPitchRate != 0.0f)
        root.RotateX(flightPitchRate / maxFlightPitchRate * FULL_RATE_PITCH);
    if (remote && slot >= 0 && slot < ROBOT_COUNT) {
        float target = g_NetInterp[slot].flightRoll;
        // A remote robot's roll approaches the received value by at most 6 degrees a frame, and
        // min and max stop it exactly there. The local controller passes false because SteerFlight
        // has already set the roll.
        flightRoll = flightRoll < target ? std::min(flightRoll + 6.0f, target) : std::max(flightRoll - 6.0f, target);
    }
    if (flightRoll != 0.0f) root.RotateY(flightRoll * 0.017453293f);
    legAngle = torsoTwist = armTwist = 0.0f;

    if (g_GameState.effectLevel <= 0 || (kind != ROBOT_KIND_ZEPH && kind != ROBOT_KIND_MAIKA)) return;
    const bool full = g_GameState.effectLevel >= 2;
    // Trail points are added on every second frame at effect level 2 or above, and on every third
    // at level 1.
    if (full ? g_GameState.frameCounter % 2 != 0 : g_GameState.frameCounter % 3 != 0) return;
    const short part = kind == ROBOT_KIND_ZEPH ? 5 : 0;
    Object3D& wing = partNodes[part];
    D3DXVECTOR3 w = WorldPosition(wing), x = WorldAxis(wing, 0), z = WorldAxis(wing, 2);
    // The mesh's bounding radius, scaled like the root, serves as half the wing span, which places
    // one trail point at each tip.
    const float l = root.scale * partMeshes[part].sphereRadius, back = kind == ROBOT_KIND_ZEPH ? -0.45f : 0.15f;
    const D3DXVECTOR3 tips[2] = {w + x * l + z * back, w - x * l + z * back};
    for (uint8_t k = 0; k < 2; ++k) trails.AddPoint(tips[k].x, tips[k].y, tips[k].z, 0, k, full ? 50 : 30, 0.2f);
}

// Must run after UpdateFlightAttitude: maika's shake offsets the body position set there, without
// touching the heading node, so the real position does not drift. Zeph only has its gun turned,
// blended between two stored rotations.
void Robot::AnimateFlightForm(const short actions[4]) {
    if (kind == ROBOT_KIND_MAIKA) {
        const short a = actions[MOTION_CHANNEL_RIGHT_ARM];
        if (a != ROBOT_ACTION_KNOCK_BACK && a != ROBOT_ACTION_KNOCKED_DOWN) return;
        // The hit shakes the one rigid mesh by up to 0.1.
        D3DXVECTOR3 p;
        headingNode.GetLocalPosition(&p);
        float s[3];
        for (float& c : s) c = (float)GameRand() * 0.2f * 3.0518509e-05f - 0.1f;
        bodyNode.SetLocalPosition(p.x + s[0], p.y + s[1], p.z + s[2]);
        return;
    }
    const short gun = ValidPart(partRole[PART_ROLE_GUN]);
    Object3D& node = partNodes[gun];
    const short motion = channelMotion[MOTION_CHANNEL_RIGHT_ARM];
    if (motion == 5) {
        if (lockTarget == -1) {
            // The node is turned to the aim only to read the resulting rotation as the blend
            // target. The blended rotation set at the end replaces it, so the gun swings over
            // instead of jumping.
            node.SetOrientationWorld(HeadingForward(*this), HeadingUp(*this));
        } else {
            D3DXVECTOR3 a;
            GetAimPoint(&a, lockTarget, lockOnSubTargets != 0, subTargetKind, subTargetSlot, 0);
            AimNodeAt(&node, a.x, a.y, a.z);
        }
        node.GetQuaternion(&blendTargetRotations[gun]);
    }
    float t = 0.0f;
    const short frame = channelFrame[MOTION_CHANNEL_RIGHT_ARM];
    // Frame 5 of a 20-frame motion gives 0.25, and frames past the end hold at 1. The duration is
    // raised to at least 1 to avoid dividing by zero, and an invalid motion leaves the gun at its
    // start rotation.
    if (frame > 0 && motion >= 0 && motion < MOTIONS_PER_ROBOT)
        t = std::min((float)frame / (float)std::max<short>(motionDurations[motion], 1), 1.0f);
    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &blendStartRotations[gun], &blendTargetRotations[gun], t);
    D3DXQuaternionNormalize(&q, &q);
    node.SetQuaternion(q);
}

void Robot::RefillFlightStocks() {
    const DWORD stocks = kind == ROBOT_KIND_MAIKA ? MAIKA_REFILL_MS : FLIGHT_REFILL_MS;
    RefillStocksAfter(stocks, FLIGHT_REFILL_MS);
}

// Runs one frame of flight. All channels begin with the flight pose and the steps overwrite them
// in turn, so a later step wins: a hit reaction replaces a weapon request, and a wall met in
// MoveFlight replaces both with idle.
void Robot::ControlFlightForm(InputBits* input) {
    short actions[4];
    SetAllActions(actions, ROBOT_ACTION_SPECIAL);  // the flight pose
    D3DXVECTOR3 move(0, 0, 0);
    if (recoveryFrames == 0) ResolveHits();

    if (kind != ROBOT_KIND_MAIKA) {
        FindLockOnTarget();
    } else {
        // Maika: a new press of the lock buttons starts a manual lock that the lock-on update holds
        // until it drops the target; otherwise the automatic search runs every frame.
        const bool lockBits = (*input & INPUT_LOCK_ANY) != 0;
        if (manualLock == 1) {
            UpdateLockOn(input, true);
            // Clearing lockTapped means the buttons must be seen released before another press
            // counts, so holding them does not lock again at once.
            if (lockTarget == -1) manualLock = 0, lockTapped = 0, lockPressFrames = 8;
        } else if (lockTapped == 0 && !lockBits) {
            lockTapped = 1;
        } else if (lockPressFrames <= 7) {
            // While the counter is at most 7, the manual lock is tried again without a new press.
            // Success sets the counter to 8, which closes this branch.
            manualLock = 1;
            UpdateLockOn(input, true);
            if (lockTarget == -1) manualLock = 0, lockTapped = 0;
            else lockPressFrames = 8;
        } else if (lockTapped == 1 && lockBits) {
            manualLock = 1;
            lockTarget = -1;
            lockPressFrames = 0;
            UpdateLockOn(input, true);
            if (lockTarget == -1) manualLock = 0, lockTapped = 0;
        }
        if (manualLock == 0) {
            if (lockCooldown < 7) ++lockCooldown;
            FindLockOnTarget();
        }
    }
    HandleMessageButtons(input);
    SteerFlight(input, &move);
    if (kind == ROBOT_KIND_ZEPH) UpdateBoostGaugeFlight(input, actions);
    if (kind == ROBOT_KIND_MAIKA) UpdateBoostGauge(input);
    ControlFlightWeapons(input, actions);
    ControlFlightSpecial(input, actions);
    UpdateFlightBoosterFlame();
    PushFlightFromWalls(actions);
    if (reactionKind != 2) PushApartInFlight();
    ClampToArena(actions, true);
    if (hookOwner >= 0) FollowHook();
    UpdateHitReaction(actions);
    // AnimateFlightForm reads the right arm request to decide whether to shake maika, so the
    // reaction is written there before the move and the pose.
    if (kind == ROBOT_KIND_MAIKA && reactionKind > 0)
        actions[MOTION_CHANNEL_RIGHT_ARM] = reactionKind == 1 ? ROBOT_ACTION_KNOCK_BACK : ROBOT_ACTION_KNOCKED_DOWN;
    MoveFlight(&move, actions);
    UpdateFlightAttitude(false);

    uint8_t mainFire = 0, subFire = 0, optionFire = 0;
    guarding = 0;
    // The kind's update is given the final requests and the three fire flags, which the weapon
    // step then uses. It follows the move and the pose, so the nodes already have this frame's
    // position.
    RunKindUpdate(*this, actions, &mainFire, &subFire, &optionFire,
                  FormUpdateExtra(kind, 0, false, D3DXVECTOR3(0, 0, 0)));
    AnimateFlightForm(actions);
    RunWeaponStep(mainFire, subFire, optionFire, true);
    RefillFlightStocks();
}
