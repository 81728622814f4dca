// Turning the robot toward its lock-on target or by the turn keys, and the leg direction with the
// torso and arm twists that the animation applies.
#include <cmath>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/game_state.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

// One 45-degree sector of leg movement. A row can be found by its move pair mx, mz or by its
// angle; LegAnglesForSector takes the row when either key matches and stores leg, torso and arm,
// all in degrees.
struct LegSector {
    float mx, mz, angle, leg, torso, arm;
};

// The seven sectors besides straight ahead; walking back mirrors its twists for a left-handed gun.
const LegSector LEG_SECTORS[] = {
    {1, 1, 315, 315, 0, -45},      {1, 0, 270, 270, -45, -45},   {1, -1, 225, 225, -67.5f, -67.5f},
    {0, -1, 180, 180, 110, 70},    {-1, -1, 135, 135, 67.5f, 67.5f}, {-1, 0, 90, 90, 45, 45},
    {-1, 1, 45, 45, 0, 45},
};

bool IsWeaponAction(short a) { return a == ROBOT_ACTION_MAIN_WEAPON || a == ROBOT_ACTION_SUB_WEAPON; }

// Row 1 is the node's up axis and row 2 its forward axis. The result has unit length whatever
// scale the matrix carries, which the chord measured in TurnRobot depends on.
D3DXVECTOR3 Axis(const Object3D& n, int row) {
    D3DXVECTOR3 v(n.local.m[row][0], n.local.m[row][1], n.local.m[row][2]);
    D3DXVec3Normalize(&v, &v);
    return v;
}

}  // namespace

// The keys turn the heading when there is no valid lock or while fineAim is set; otherwise the
// heading follows the target, at once or, in melee, at a limited rate. The paths without a lock
// return early, so the guard reset at the end does not run for them.
void Robot::TurnRobot(const D3DXVECTOR3* move, const float* yawRequest, const float* pitchRequest) {
    const bool space = g_GameState.spaceArena == 1;
    const short torso = channelAction[MOTION_CHANNEL_TORSO], motion = channelMotion[MOTION_CHANNEL_TORSO];
    if (lockTarget < 0 || lockTarget >= ROBOT_COUNT) {
        if (rangedActive) return;
        if (!space) {
            // On the ground the heading is levelled before the keys apply, so a pitch request
            // tilts it for this call and does not add up over frames.
            const D3DXVECTOR3 f(headingNode.local._31, 0.0f, headingNode.local._33);
            headingNode.SetOrientation(f, D3DXVECTOR3(0, 1, 0));
        }
        if (*yawRequest != 0.0f) headingNode.RotateY(*yawRequest);
        if (*pitchRequest != 0.0f) headingNode.RotateX(*pitchRequest);
        if (*move == D3DXVECTOR3(0, 0, 0) && !actionLock) legAngle = torsoTwist = armTwist = 0.0f;
        return;
    }

    if (fineAim) {
        // Aiming a beam: only the keys turn the robot.
        if (*yawRequest != 0.0f) headingNode.RotateY(*yawRequest);
        if (*pitchRequest != 0.0f) headingNode.RotateX(*pitchRequest);
    } else {
        bool face = true;
        float d = 1.0f;
        if (specialCounter > 0 && (torso == ROBOT_ACTION_MELEE_1 || torso == ROBOT_ACTION_MELEE_2)) face = false;
        // This overrides the special counter's block above, and the dash and overhead tests below
        // can still override it. The 12 multiplies the turn rate used further down.
        if ((kind == ROBOT_KIND_ICARUS || kind == ROBOT_KIND_ZEPH) && motion == 29) face = true, d = 12.0f;
        if (dashState == 1) {
            face = false;
        } else if (!space) {
            // A target straight above or below is not faced.
            Robot& t = g_Robots[lockTarget];
            const D3DXVECTOR3 gap = HeadingPosition(t) - HeadingPosition(*this);
            const float horizontal = sqrtf(gap.x * gap.x + gap.z * gap.z);
            // With both heights at 10, a target more than 10 above or below and less than 3 away
            // sideways is left unfaced, because its horizontal direction would swing wildly.
            if (fabsf(gap.y) > 0.5f * (height + t.height) && horizontal < 3.0f) face = false;
        }
        D3DXVECTOR3 aim;
        // The second melee action takes this branch even when face is false; the first needs face.
        if (torso == ROBOT_ACTION_MELEE_2 || (torso == ROBOT_ACTION_MELEE_1 && face)) {
            // In a combo the heading turns at a limited rate.
            D3DXQUATERNION q0, q1;
            headingNode.GetQuaternion(&q0);
            const D3DXVECTOR3 z0 = Axis(headingNode, 2), up0(headingNode.local._21, headingNode.local._22, headingNode.local._23);
            D3DXVECTOR3 saved;
            headingNode.GetLocalPosition(&saved);
            GetAimPoint(&aim, lockTarget, lockOnSubTargets, subTargetKind, subTargetSlot, 0);
            const D3DXVECTOR3 core = RootPartPosition(*this);
            // The heading is moved to the root part for the aim alone, so that the direction is
            // measured from there. The saved position has to go back before the method ends.
            headingNode.SetLocalPosition(core.x, core.y, core.z);
            AimNodeAt(&headingNode, aim.x, aim.y, aim.z);
            const D3DXVECTOR3 z1 = Axis(headingNode, 2);
            // Rebuilding from the new forward axis and a fixed up keeps the aim from adding roll.
            headingNode.SetOrientation(z1, space ? up0 : D3DXVECTOR3(0, 1, 0));
            headingNode.SetLocalPosition(saved.x, saved.y, saved.z);
            headingNode.GetQuaternion(&q1);
            D3DXVECTOR3 chord = z0 - Axis(headingNode, 2);
            const float g = D3DXVec3Length(&chord);
            const float k = space ? 0.045f : 0.03f;
            // The chord between two unit axes stands in for the angle. On the ground, a target 90
            // degrees off gives a chord of 1.414, f of 47.1 and t of 0.021, a turn of about 1.9
            // degrees; with d at 12 it is about 22.9. An f of 1 or less completes the turn.
            const float f = g / (d * k);
            const float t = f <= 1.0f ? 1.0f : 1.0f / f;
            D3DXQUATERNION q;
            D3DXQuaternionSlerp(&q, &q0, &q1, t);
            D3DXQuaternionNormalize(&q, &q);
            headingNode.SetQuaternion(q);
        } else if (face && !verticalKeysLatched) {
            // While a ranged attack keeps the body still, the body keeps its world direction as the
            // heading turns; the legs then follow the difference. The body node has no parent, so
            // leaving it alone is what keeps it.
            GetAimPoint(&aim, lockTarget, lockOnSubTargets, subTargetKind, subTargetSlot, 0);
            AimNodeAt(&headingNode, aim.x, aim.y, aim.z);
        }
    }
    const short g = kind == ROBOT_KIND_JOKER ? MOTION_CHANNEL_RIGHT_ARM : MOTION_CHANNEL_LEFT_ARM;
    if (channelAction[g] == ROBOT_ACTION_GUARD) {
        torsoTwist = armTwist = 0.0f;
        // A value below -9990 is a marker that UpdateLegDirection still has to see, so guarding
        // leaves it alone.
        if (!(legAngle < -9990.0f)) legAngle = 0.0f;
    }
}

void Robot::UpdateLegDirection(const D3DXVECTOR3* move, const short actions[4]) {
    auto reset = [this] { legAngle = torsoTwist = armTwist = 0.0f; };
    if (rangedActive) {
        if (channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_MAIN_WEAPON) {
            if (mainAimMode == 2) reset();
            return;
        }
        if (mainAimMode != 0) {
            reset();
            return;
        }
        // The legs follow the body's direction in the heading's frame, in 45-degree sectors.
        D3DXVECTOR3 b;
        DirectionInFrame(&b, Axis(headingNode, 2), Axis(bodyNode, 2), Axis(headingNode, 1), Axis(bodyNode, 1));
        const float h = HeadingDegrees(b.x, b.z);
        // Rounds to the nearest sector: a heading of 100 stops v at 112.5 and gives 90. A heading
        // of 350 stops it at 382.5 and gives 360, which is folded to 0 below because the table has
        // no such row.
        float v = 22.5f;
        while (v < h) v += 45.0f;
        legAngle = v - 22.5f;
        if (legAngle == 360.0f) legAngle = 0.0f;
        // The nines match no move pair, so the angle alone picks the row.
        LegAnglesForSector(9, 9, 9, legAngle, actions);
        // When just one of heading and body is upside down, left and right are swapped between
        // them and the twists must be remapped.
        if (legAngle != 180.0f && ((headingNode.local._22 < 0.0f) != (bodyNode.local._22 < 0.0f))) {
            torsoTwist = RemapHeadingDegrees(torsoTwist);
            armTwist = RemapHeadingDegrees(armTwist);
        }
        return;
    }
    if (meleeActive || lungeActive) {
        reset();
        return;
    }
    if (actions[0] == ROBOT_ACTION_SUB_WEAPON ||
        (actions[0] == ROBOT_ACTION_SPECIAL && optionShotKind != SHOT_KIND_BACC_OPTION && kind != ROBOT_KIND_ICARUS)) {
        reset();
        return;
    }
    // The marker costs one call: the legs go straight now and the move direction counts again from
    // the next call.
    if (legAngle < -9990.0f) {
        legAngle = 0.0f;
        return;
    }
    if (inHitReaction) return;
    // -9999 equals no row's angle and is not 0, so the move alone decides.
    LegAnglesForSector(move->x, move->y, move->z, -9999.0f, actions);
}

void Robot::LegAnglesForSector(float mx, float, float mz, float angle, const short actions[4]) {
    // Without a horizontal move the previous angles and twists stay.
    if (mx == 0.0f && mz == 0.0f) return;
    if ((mx == 0.0f && mz == 1.0f) || angle == 0.0f) {
        legAngle = torsoTwist = armTwist = 0.0f;
    } else {
        for (const LegSector& s : LEG_SECTORS) {
            if (!((s.mx == mx && s.mz == mz) || s.angle == angle)) continue;
            legAngle = s.leg;
            const float mirror = s.angle == 180.0f && leftHandedMain ? -1.0f : 1.0f;
            torsoTwist = s.torso * mirror;
            armTwist = s.arm * mirror;
            break;
        }
    }
    // The twists serve aiming: they survive while the matching channel fires a weapon, and the leg
    // angle stays either way.
    if (!IsWeaponAction(actions[0])) torsoTwist = 0.0f;
    if (!IsWeaponAction(actions[1])) armTwist = 0.0f;
}
