// shira's controller: a tank in place of the ground controller. The heading (the view and the aim)
// turns by the keys or faces the target, the hull turns toward the direction of travel and always
// drives along its own facing, leaning onto the slope below it; the turret and the gun follow the
// aim at limited speeds. Under battle rule 3 the player's shira is driven by W/S/A/D and the mouse.
#include "robot/shira_controller.h"

#include <cmath>

#include "engine/input.h"
#include "engine/view.h"
#include "game/angle_utils.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/sound_effects.h"
#include "kits/kind_table.h"
#include "kits/shira_parts.h"
#include "platform/input/dik_codes.h"
#include "platform/os/game_rand.h"
#include "robot/control_requests.h"
#include "robot/mouse_look.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

const DWORD STOCK_REFILL_MS = 15000;   // main and sub
const DWORD OPTION_REFILL_MS = 30000;  // the mines
const float TURN_STEP = 0.04f;         // radians a frame, heading turn and pitch by the keys
const float HULL_TURN_STEP = 0.1f;     // radians a frame toward the direction of travel
const float SNAP_DEGREES = 10.0f;
const float SPACE_HULL_STEP_DEGREES = 5.729578f;
const float SPACE_LEAN_STEP_DEGREES = 4.297184f;
const float TILT_DEGREES_PER_FRAME = 4.0f;
const float TURRET_STEP = 0.08f;  // radians a frame
const float GUN_STEP = 0.05f;
const float RULE3_AIM_STEP = 0.2f;
// The gun's pitch in HeadingDegrees terms of its (y, z): 90 straight down, 270 straight up.
const float GUN_LOWEST = 5.0f;
const float GUN_HIGHEST = 280.0f;
const float NOSE_DOWN_LIMIT = -40.0f;
const float FLAME_STEP = 0.02f;
const float FLAME_MAX = 0.3f;
const float NEAR_ABOVE_DISTANCE = 3.0f;
const float MOUSE_ELEVATION_LIMIT = 60.0f;
const short CLICK_WINDOW = 8;
const short NO_CLICK_WINDOW = 9;

const uint32_t DIRECTION_BITS = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;
// What the keyboard and the mouse make anew under battle rule 3: every control from ATTACK1 to
// CALLSPEAR; the direction keys of the low byte stay.
const uint32_t REBUILT_BITS = 0x3FF00;

const float DEG = (float)DEGREES_TO_RADIANS;
const float RAD = (float)RADIANS_TO_DEGREES;

// A world direction in the frame of one of the robot's parts (x right, y up, z forward).
D3DXVECTOR3 InFrameOf(Robot& r, short part, const D3DXVECTOR3& d) {
    const D3DXVECTOR3 x = PartAxisX(r, part), y = PartAxisY(r, part), z = PartAxisZ(r, part);
    return D3DXVECTOR3(D3DXVec3Dot(&d, &x), D3DXVec3Dot(&d, &y), D3DXVec3Dot(&d, &z));
}

// An angle moved toward its target: the target itself within 10 degrees, else one step.
float StepToward(float angle, float target, float stepDegrees) {
    const float d = AngleDifference(target, angle);
    if (std::fabs(d) < SNAP_DEGREES) return target;
    return d > 0.0f ? angle + stepDegrees : angle - stepDegrees;
}

// The left button's clicks: a single click gives ATTACK1 eight frames after its press, a second
// press within seven frames ATTACK2 instead, a hold past the window ATTACK1 every frame.
uint32_t SimpleWarsClicks(ButtonState left) {
    uint32_t bits = 0;
    short& timer = g_SimpleWarsClickTimer;
    if (timer <= CLICK_WINDOW)
        ++timer;
    else if (left == BUTTON_HELD)
        bits |= INPUT_ATTACK1;
    if (left == BUTTON_RELEASED) {
        g_SimpleWarsClickReleased = 1;
    } else if (g_SimpleWarsClickReleased && timer < CLICK_WINDOW && left == BUTTON_PRESSED) {
        bits |= INPUT_ATTACK2;
        timer = NO_CLICK_WINDOW;
    } else if (left == BUTTON_PRESSED && timer > CLICK_WINDOW) {
        timer = 0;
        g_SimpleWarsClickReleased = 0;
    }
    // Also on the frame the button is let go: a click released just as its window closes counts.
    if (timer == CLICK_WINDOW) {
        bits |= INPUT_ATTACK1;
        timer = NO_CLICK_WINDOW;
    }
    return bits;
}

void ReadSimpleWarsInput(InputBits* input) {
    uint32_t w = *input & ~REBUILT_BITS;
    if (ButtonDown(KeyState(DIK_W))) w |= INPUT_UP;
    if (ButtonDown(KeyState(DIK_S))) w |= INPUT_DOWN;
    if (ButtonDown(KeyState(DIK_A))) w |= INPUT_LEFT;
    if (ButtonDown(KeyState(DIK_D))) w |= INPUT_RIGHT;
    if (ButtonDown(MouseButtonState(1))) w |= INPUT_BOOST;
    if (MouseButtonState(2) == BUTTON_PRESSED) w |= INPUT_CALLSUPP;
    *input = w | SimpleWarsClicks(MouseButtonState(0));
}

// The cursor's move since the last frame turns the heading: the whole width 60 degrees, the whole
// height 90; on the ground the view looks at most 60 degrees up or down.
void SimpleWarsMouseLook(Robot& r) {
    if (!(g_SimpleWarsMouseInit & 1)) {
        StartMouseLook(&g_SimpleWarsMouseCentre, &g_SimpleWarsYawDivisor, &g_SimpleWarsPitchDivisor);
        g_SimpleWarsMouseInit |= 1;
    }
    g_SimpleWarsCursor = GetMousePos();
    const POINT c = g_SimpleWarsCursor, ref = g_SimpleWarsMouseCentre;
    // A window of no size gives no divisor: the mouse then does not turn.
    if (g_SimpleWarsYawDivisor > 0.0f) r.headingNode.RotateY((float)(c.x - ref.x) / g_SimpleWarsYawDivisor);
    if (g_SimpleWarsPitchDivisor > 0.0f) r.headingNode.RotateX((float)(c.y - ref.y) / g_SimpleWarsPitchDivisor);
    if (g_GameState.spaceArena != 1) {
        D3DXVECTOR3 f = NodeZ(r.headingNode);
        ClampAimElevation(&f, 0.0f, 1.0f, 0.0f, MOUSE_ELEVATION_LIMIT);
        r.headingNode.SetOrientation(f, D3DXVECTOR3(0, 1, 0));
    }
    g_SimpleWarsMouseCentre = RecentreMouseCursor(c);
}

}  // namespace

void ResetSimpleWarsControls() {
    g_SimpleWarsClickTimer = NO_CLICK_WINDOW;
    g_SimpleWarsClickReleased = 0;
    g_SimpleWarsMouseInit = 0;
    g_SimpleWarsMouseCentre = POINT{0, 0};
    g_SimpleWarsYawDivisor = 0.0f;
    g_SimpleWarsPitchDivisor = 0.0f;
    g_SimpleWarsCursor = POINT{0, 0};
}

void Robot::ControlShira(InputBits* input, bool playerDriven) {
    D3DXVECTOR3 move(0, 0, 0);
    float turn = 0.0f, pitch = 0.0f;
    bool strafeInSpace = false;
    short actions[4] = {0, 0, 0, 0};
    uint8_t mainFire = 0, subFire = 0, optionFire = 0;
    const bool rule3 = g_GameState.battleRule == 3;
    const bool space = g_GameState.spaceArena == 1;

    if (recoveryFrames == 0) ResolveHits();
    if (rule3) *input &= ~(uint32_t)INPUT_SUPPORT;  // no mines in the all-shira rule
    // Only the player's tank is steered by the mouse; a computer's has no mouse and drives as
    // shira does outside the rule, or it could never turn.
    mouseDriven = rule3 && playerDriven;
    if (mouseDriven) {
        ReadSimpleWarsInput(input);
        SimpleWarsMouseLook(*this);
        FindLockOnTarget();
    } else {
        UpdateLockOn(input, false);
    }
    HandleMessageButtons(input);
    ControlShiraMovement(input, &move, &turn, &pitch, actions, &strafeInSpace);
    // The thrust control lights its own flame; shira's flame is the thruster's alone.
    const float flame = flameSize;
    ControlBoostJump(input, actions);
    flameSize = flame;
    ControlWeaponButtons(input, &move, actions);
    ControlSpecialButton(input, actions);

    UpdateShiraThruster();
    PushOutOfWalls();
    // The tank rolls through other robots; only while a hit throws it about is it pushed off them.
    if (reactionKind != 0) PushApartRobots(actions);
    if (!space) CheckGround(actions);
    ClampToArena(actions, false);
    if (hookOwner > -1) FollowHook();
    UpdateHitReaction(actions);

    // On the ground the tank drives along its hull: the hull's facing in the level frame that Move
    // turns the request with.
    D3DXVECTOR3 drive = move;
    if (!space && !mouseDriven && move != D3DXVECTOR3(0, 0, 0)) {
        const D3DXVECTOR3 hf = Normalised(D3DXVECTOR3(headingNode.local._31, 0.0f, headingNode.local._33));
        DirectionInFrame(&drive, hf, NodeZ(bodyNode), D3DXVECTOR3(0, 1, 0), NodeY(bodyNode));
    }
    Move(&drive, actions);
    TurnShira(&move, &turn, &pitch);
    UpdateShiraLegAngle(&move, strafeInSpace);

    guarding = 0;
    RunKindUpdate(*this, actions, &mainFire, &subFire, &optionFire, FormUpdateExtra(kind, (int)*input, false, move));
    AimShira(actions);
    RunWeaponStep(mainFire, subFire, optionFire, false);
    // Without a shield there is no shield refill.
    RefillStocksAfter(STOCK_REFILL_MS, OPTION_REFILL_MS);
}

void Robot::ControlShiraMovement(const InputBits* input, D3DXVECTOR3* move, float* turn, float* pitch,
                                 short actions[4], bool* strafeInSpace) {
    const uint32_t in = *input;
    const bool up = in & INPUT_UP, down = in & INPUT_DOWN, left = in & INPUT_LEFT, right = in & INPUT_RIGHT;
    const bool anyDirection = (in & DIRECTION_BITS) != 0;
    const bool hasTarget = lockTarget != -1;
    const bool keysTurn = !hasTarget && !mouseDriven;
    const short torsoAction = channelAction[MOTION_CHANNEL_TORSO], torsoMotion = channelMotion[MOTION_CHANNEL_TORSO];
    spaceStrafe = 0;  // the boost request of this frame

    const bool locked = attackLock || (actionLock && (torsoMotion != 38 || reactionKind > 0));
    if (!locked && g_GameState.spaceArena != 1) {
        const bool allowed = !(holdPosition && airState <= 0);
        if (left) {
            if (keysTurn)
                *turn = -TURN_STEP;
            else if (allowed)
                move->x = -1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
        }
        if (right) {
            if (keysTurn)
                *turn = TURN_STEP;
            else if (allowed)
                move->x = 1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
        }
        if (up && allowed) move->z = 1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
        if (down && allowed) move->z = -1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
    } else if (!locked && !(holdPosition && torsoAction == ROBOT_ACTION_KNOCKED_DOWN)) {
        const float sign = g_GameState.keyReverse ? 1.0f : -1.0f;  // pitch of UP
        auto turnKeys = [&] {
            if (anyDirection) leanTarget = 0.0f;
            if (left) *turn = -TURN_STEP;
            if (right) *turn = TURN_STEP;
            if (up) *pitch = sign * TURN_STEP;
            if (down) *pitch = -sign * TURN_STEP;
        };
        if (quickBoostHeld && boost > 5 && boostLockout == 0) {
            UprightSpaceLean();
            move->z = -1.0f;
            if (keysTurn) {
                turnKeys();
            } else {
                if (left) move->x = -1.0f;
                if (right) move->x = 1.0f;
            }
            SetAllRequests(actions, ROBOT_ACTION_AIRBORNE);
        } else if ((in & INPUT_BOOST) && boostLockout == 0) {
            legAngle = 0.0f;
            SpaceBoostDirection(in, move);
            SpendStrafeBoost();
            spaceStrafe = 1;
        } else {
            if (keysTurn) {
                turnKeys();
            } else if (anyDirection && boostLockout == 0) {
                StrafeInSpace(in, move, actions);
                *strafeInSpace = true;
            }
            // The strafe's thrust costs nothing: the gauge refills as if resting.
            if (spaceStrafe) {
                boost += 3;
                if (boost > maxBoost) boost = maxBoost;
            }
        }
    }

    if (!locked && torsoMotion == 38 && anyDirection) {
        SetAllRequests(actions, ROBOT_ACTION_GET_UP);
        actionLock = 0;
        inHitReaction = 0;
    }
    if (channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_GET_UP) SetAllRequests(actions, ROBOT_ACTION_GET_UP);
}

void Robot::UpdateShiraThruster() {
    const short torso = channelAction[MOTION_CHANNEL_TORSO];
    if (torso == ROBOT_ACTION_KNOCKED_DOWN || torso == ROBOT_ACTION_LAND) {
        flameSize = 0.0f;
        StopLoopSound(slot);
        return;
    }
    if (g_GameState.spaceArena != 1 || spaceStrafe) {
        flameSize = std::fmin(flameSize + FLAME_STEP, FLAME_MAX);
    } else if (flameSize > 0.0f) {
        flameSize = std::fmax(flameSize - FLAME_STEP, 0.0f);
        // The engine falls silent with its flame.
        if (flameSize == 0.0f) StopLoopSound(slot);
    }
    if (flameSize > 0.0f) {
        const float s = flameSize + GameRand() * 0.1f / 32767.0f - 0.05f;
        if (s > 0.0f)
            for (int j = 0; j < jetCount && j < ROBOT_MAX_JETS; ++j) jetNodes[j].SetScale(s);
    }
    D3DXVECTOR3 p;
    partNodes[SHIRA_HULL].GetWorldPosition(&p);
    UpdateLoopSound(slot, flameSize, FLAME_MAX, p.x, p.y, p.z);
}

void Robot::TurnShira(const D3DXVECTOR3* move, const float* turn, const float* pitch) {
    if (mouseDriven) return;  // the mouse turns the heading
    const bool space = g_GameState.spaceArena == 1;
    if (lockTarget >= 0 && lockTarget < ROBOT_COUNT) {
        if (dashState == 1) return;
        D3DXVECTOR3 mine, theirs;
        headingNode.GetLocalPosition(&mine);
        Robot& t = g_Robots[lockTarget];
        t.headingNode.GetLocalPosition(&theirs);
        const D3DXVECTOR3 gap = theirs - mine;
        // A target straight above or below is not faced.
        if (!space && std::fabs(gap.y) > 0.5f * (height + t.height) && std::sqrt(gap.x * gap.x + gap.z * gap.z) < NEAR_ABOVE_DISTANCE)
            return;
        D3DXVECTOR3 aim;
        GetAimPoint(&aim, lockTarget, lockOnSubTargets != 0, subTargetKind, subTargetSlot, 0);
        AimNodeAt(&headingNode, aim.x, aim.y, aim.z);
        return;
    }
    if (rangedActive) return;
    // Levelled as on foot, so that a lost target leaves the view looking ahead.
    if (!space) headingNode.SetOrientation(Normalised(D3DXVECTOR3(headingNode.local._31, 0.0f, headingNode.local._33)), D3DXVECTOR3(0, 1, 0));
    if (*turn != 0.0f) headingNode.RotateY(*turn);
    if (*pitch != 0.0f) headingNode.RotateX(*pitch);
    if (*move == D3DXVECTOR3(0, 0, 0) && !actionLock) legAngle = torsoTwist = armTwist = 0.0f;
}

void Robot::UpdateShiraLegAngle(const D3DXVECTOR3* move, bool strafeInSpace) {
    if (g_GameState.spaceArena == 1 && !strafeInSpace) return;
    const float x = move->x, z = move->z;
    if (x == 0.0f && z == 0.0f) return;
    if (x == 0.0f) legAngle = z > 0.0f ? 0.0f : 180.0f;
    else if (x < 0.0f) legAngle = z > 0.0f ? 45.0f : z < 0.0f ? 135.0f : 90.0f;
    else legAngle = z < 0.0f ? 225.0f : z > 0.0f ? 315.0f : 270.0f;
}

void Robot::AimShira(short[4]) {
    const bool rule3 = g_GameState.battleRule == 3;
    const bool space = g_GameState.spaceArena == 1;
    const float turretStep = (rule3 ? RULE3_AIM_STEP : TURRET_STEP) * RAD;
    const float gunStep = (rule3 ? RULE3_AIM_STEP : GUN_STEP) * RAD;
    const bool hasTarget = lockTarget >= 0 && lockTarget < ROBOT_COUNT;
    Object3D& turret = partNodes[SHIRA_TURRET];
    Object3D& gun = partNodes[SHIRA_GUN];
    D3DXVECTOR3 aim(0, 0, 0);
    if (hasTarget) GetAimPoint(&aim, lockTarget, lockOnSubTargets != 0, subTargetKind, subTargetSlot, 0);

    // The aim: along the view without a target. Oriented so even before turning to the target, so
    // that a target straight above leaves it a sensible frame.
    D3DXVECTOR3 from;
    turret.GetWorldPosition(&from);
    workNode.SetLocalPosition(from.x, from.y, from.z);
    workNode.SetOrientation(NodeZ(headingNode), NodeY(bodyNode));
    if (hasTarget) AimNodeAt(&workNode, aim.x, aim.y, aim.z);
    const D3DXVECTOR3 d = NodeZ(workNode);
    const D3DXVECTOR3 inHull = InFrameOf(*this, SHIRA_HULL, d), inTurret = InFrameOf(*this, SHIRA_TURRET, d);
    torsoTwist = HeadingDegrees(inHull.x, inHull.z);
    armTwist = HeadingDegrees(inTurret.y, inTurret.z);
    if (armTwist > GUN_LOWEST && armTwist <= 180.0f) armTwist = GUN_LOWEST;
    if (armTwist > 180.0f && armTwist < GUN_HIGHEST) armTwist = GUN_HIGHEST;

    if (!space) {
        // The hull turns toward the direction of travel about its own up axis.
        D3DXVECTOR3 p;
        headingNode.GetLocalPosition(&p);
        bodyNode.SetLocalPosition(p.x, p.y, p.z);
        const float leg = legAngle < -9990.0f ? 0.0f : legAngle;
        float tx, tz;
        RotateDegrees2D(headingNode.local._31, headingNode.local._33, leg, &tx, &tz);
        const float turnDegrees = AngleDifference(HeadingDegrees(tx, tz), HeadingDegrees(bodyNode.local._31, bodyNode.local._33));
        if (std::fabs(turnDegrees) < SNAP_DEGREES)
            bodyNode.RotateY(-turnDegrees * DEG);
        else
            bodyNode.RotateY(turnDegrees > 0.0f ? -HULL_TURN_STEP : HULL_TURN_STEP);

        // Then it leans onto what lies under it, noses down toward a target below while airborne,
        // or levels.
        D3DXVECTOR3 up(0, 1, 0);
        if (airState == 0) {
            float hit[3], tri[9];
            if (g_Arena.RayHit(p.x, p.y + 0.5f, p.z, 0, -1, 0, hit, 1.0f, tri)) {
                const D3DXVECTOR3 corners[3] = {{tri[0], tri[1], tri[2]}, {tri[3], tri[4], tri[5]}, {tri[6], tri[7], tri[8]}};
                D3DXVECTOR3 n;
                TriangleNormal(corners, &n);
                if (D3DXVec3Length(&n) > 0.5f) up = n;
            }
        } else if (hasTarget) {
            workNode.SetLocalPosition(from.x, from.y, from.z);
            workNode.SetOrientation(NodeZ(headingNode), D3DXVECTOR3(0, 1, 0));
            AimNodeAt(&workNode, aim.x, aim.y, aim.z);
            const D3DXVECTOR3 f = NodeZ(workNode);
            const float e = ElevationDegrees(f.x, f.y, f.z);
            if (e > -90.0f && e < 0.0f) {
                if (e < NOSE_DOWN_LIMIT) workNode.RotateX((e - NOSE_DOWN_LIMIT) * DEG);
                up = NodeY(workNode);
            }
        }
        const D3DXVECTOR3 oldUp = NodeY(bodyNode);
        D3DXQUATERNION q0, q1, q;
        bodyNode.GetQuaternion(&q0);
        bodyNode.SetOrientationUp(NodeZ(bodyNode), up);
        bodyNode.GetQuaternion(&q1);
        const float angle = AngleBetweenDegrees(oldUp, NodeY(bodyNode));
        float t = angle > 0.0f ? TILT_DEGREES_PER_FRAME / angle : 1.0f;
        if (t > 1.0f) t = 1.0f;
        D3DXQuaternionSlerp(&q, &q0, &q1, t);
        D3DXQuaternionNormalize(&q, &q);
        bodyNode.SetQuaternion(q);
    } else {
        TurnBodyInSpace(SPACE_HULL_STEP_DEGREES, SPACE_LEAN_STEP_DEGREES);
    }

    // The turret's yaw and the gun's pitch, each from where it points now, turned anew from the
    // identity; each is read back the next frame the way it is turned here.
    const D3DXQUATERNION identity(0, 0, 0, 1);
    float yaw = HeadingDegrees(turret.local._31, turret.local._33);
    turret.SetQuaternion(identity);
    yaw = StepToward(yaw, torsoTwist, turretStep);
    turret.RotateY(-yaw * DEG);
    float gunPitch = HeadingDegrees(gun.local._32, gun.local._33);
    gun.SetQuaternion(identity);
    gunPitch = StepToward(gunPitch, armTwist, gunStep);
    gun.RotateX(gunPitch * DEG);

    // The parts rise and sink with the torso channel's motion (the landing, lying down).
    const short m = channelMotion[MOTION_CHANNEL_TORSO];
    if (m < 0 || m >= MOTIONS_PER_ROBOT) return;
    const short frame = channelFrame[MOTION_CHANNEL_TORSO], duration = motionDurations[m];
    float t = 0.0f;
    if (frame > 0 && duration >= 1) t = std::fmin((float)frame / (float)duration, 1.0f);
    for (int i = 0; i < partCount && i < ROBOT_MAX_PARTS; ++i) {
        const D3DXVECTOR3 p = blendStartPositions[i] * (1.0f - t) + motionPositions[m][i] * t;
        partNodes[i].SetPosition(p.x, p.y, p.z);
    }
}
