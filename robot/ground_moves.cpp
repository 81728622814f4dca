// Ground controls that move the robot: walking, turning and strafing, the double-tap dash, upward
// thrust, falling and the quick boost, and the booster flame that shows them.
#include "game/game_state.h"
#include "game/input_bits.h"
#include "game/sound_effects.h"
#include "platform/os/game_rand.h"
#include "robot/control_requests.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

// Window for both the direction keys and the boost key, counted in calls.
const short DOUBLE_TAP_FRAMES = 10;
const short BOOST_LOCKOUT_FRAMES = 50;
const float GROUND_FALL_LIMIT = -0.4f;
const float TURN_STEP = 0.04f;
const float FINE_TURN_STEP = 0.01f;
const float SPACE_FINE_TURN_STEP = 0.005f;

const uint32_t DIRECTION_BITS = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;

bool IsMeleeAction(short a) {
    return a == ROBOT_ACTION_MELEE_1 || a == ROBOT_ACTION_AIR_ATTACK || a == ROBOT_ACTION_MELEE_2;
}

}  // namespace

// A running dash is advanced first and ends the call; a melee action usually does the same.
// Otherwise the keys become a walk, a turn or a space move, and last come getting up and the tap
// detection. Taps are therefore not counted during a dash. Later controls may overwrite the
// requests made here.
void Robot::ControlMoveAndDash(InputBits* input, D3DXVECTOR3* move, float* yawRequest, float* pitchRequest,
                               short actions[4]) {
    const uint32_t in = *input;
    const bool up = in & INPUT_UP, down = in & INPUT_DOWN, left = in & INPUT_LEFT, right = in & INPUT_RIGHT;
    const bool anyDirection = (in & DIRECTION_BITS) != 0;
    const bool space = g_GameState.spaceArena == 1;
    const short torsoAction = channelAction[MOTION_CHANNEL_TORSO], torsoMotion = channelMotion[MOTION_CHANNEL_TORSO];
    // Set again by StrafeInSpace and read by ControlBoostJump later in the same frame.
    spaceStrafe = 0;
    // Two combo motions let the robot move.
    const bool attackMove = !attackLock && ((kind == ROBOT_KIND_KAEDE && torsoMotion == 30) ||
                                            (kind == ROBOT_KIND_GYGES && torsoMotion == 28));

    if (dashState > 0) {
        ++dashFrame;
        // Clearing the direction as well means a key still held does not match it, so a new dash
        // needs two fresh taps.
        if (dashFrame >= dashLength || dashSpeed < 0.0f) {
            dashDirection = D3DXVECTOR3(0, 0, 0);
            dashState = 0;
            lungeActive = 0;
        } else {
            *move = dashDirection;
            // Speed rises for half the dash and falls by the same step after it. With a step of
            // 0.1 and a length of 20, it starts at 0.1, reaches 1.1 at frame 10 and is back to 0.2
            // at frame 19.
            if (dashFrame > dashLength / 2) {
                dashSpeed -= dashSpeedStep;
            } else if (guardPushFrames > 0 && !clashPush) {
                dashSpeed += dashDirection.z == -1.0f ? 0.01f : dashSpeedStep;
            } else if (dashDirection.z == -1.0f) {
                // Straight back gains speed at half rate; a diagonal, or ranged mode with a
                // target, gets 0.8 of it.
                const bool wide = dashDirection.x != 0.0f || (rangedMode && lockTarget != -1);
                dashSpeed += (wide ? 0.8f : 0.5f) * dashSpeedStep;
            } else {
                dashSpeed += dashSpeedStep;
            }
        }
        if (spaceBoostDash) legAngle = -9999.0f;
        return;
    }
    if (!attackMove && IsMeleeAction(torsoAction)) return;

    const bool locked = attackLock || (actionLock && (torsoMotion != 38 || reactionKind > 0)) ||
                        (kind == ROBOT_KIND_MASA && rangedActive && space);
    if (locked) {
        // While locked, a half-made tap is forgotten, except in motion 38 and the last 30 percent
        // of motion 37. With a duration of 20 that is after frame 14, so a dash can be prepared
        // while getting up.
        const bool risingUp = torsoMotion == 37 && channelFrame[MOTION_CHANNEL_TORSO] > 0.7f * motionDurations[37];
        if (torsoMotion != 38 && !risingUp) {
            dashDirection = D3DXVECTOR3(0, 0, 0);
            dashState = 0;
        }
    } else if (!actionLock) {
        const bool hasTarget = lockTarget != -1;
        if (!space) {
            // Holding position roots the robot on the ground but not in the air.
            const bool walkAllowed = !holdPosition || airState > 0;
            // Fine aim comes first, then free turning; with a target the side keys strafe instead.
            // RIGHT is handled after LEFT and overwrites it when both are held.
            if (left) {
                if (fineAim)
                    *yawRequest = -FINE_TURN_STEP;
                else if (!hasTarget)
                    *yawRequest = -TURN_STEP;
                else if (walkAllowed)
                    move->x = -1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
            }
            if (right) {
                if (fineAim)
                    *yawRequest = FINE_TURN_STEP;
                else if (!hasTarget)
                    *yawRequest = TURN_STEP;
                else if (walkAllowed)
                    move->x = 1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
            }
            if (up && walkAllowed) move->z = 1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
            if (down && walkAllowed) move->z = -1.0f, SetAllRequests(actions, ROBOT_ACTION_WALK);
        } else if (!(holdPosition && torsoAction == ROBOT_ACTION_KNOCKED_DOWN)) {
            const float sign = g_GameState.keyReverse ? 1.0f : -1.0f;  // pitch of UP
            auto pitchKeys = [&](float p) {
                if (up) *pitchRequest = sign * p;
                if (down) *pitchRequest = -sign * p;
            };
            const bool boostHeld = in & INPUT_BOOST;
            const bool armFiring = channelAction[MOTION_CHANNEL_RIGHT_ARM] == ROBOT_ACTION_MAIN_WEAPON;
            if (fineAim) {
                if (left) *yawRequest = -SPACE_FINE_TURN_STEP;
                if (right) *yawRequest = SPACE_FINE_TURN_STEP;
                pitchKeys(SPACE_FINE_TURN_STEP);
            } else if (quickBoostHeld && boost > 5 && boostLockout == 0) {
                // ControlBoostJump pays for this flight, so no strafe boost is spent here, unlike
                // in the two other boosted moves below.
                UprightSpaceLean();
                move->z = -1.0f;
                if (hasTarget) {
                    if (left) move->x = -1.0f;
                    if (right) move->x = 1.0f;
                } else {
                    if (anyDirection) leanTarget = 0.0f;
                    if (left) *yawRequest = -TURN_STEP;
                    if (right) *yawRequest = TURN_STEP;
                    pitchKeys(TURN_STEP);
                }
                SetAllRequests(actions, ROBOT_ACTION_AIRBORNE);
            } else if (boostHeld && !armFiring && boostLockout == 0) {
                legAngle = -9999.0f;
                SpaceBoostDirection(in, move);
                SpendStrafeBoost();
            } else if (!hasTarget) {
                if (anyDirection) leanTarget = 0.0f;
                if (left) *yawRequest = -TURN_STEP;
                if (right) *yawRequest = TURN_STEP;
                pitchKeys(TURN_STEP);
            } else if (anyDirection && boostLockout == 0) {
                StrafeInSpace(in, move, actions);
                SpendStrafeBoost();
            }
        }
    }
    // Lying in motion 38, a direction key starts getting up and lifts the action lock at once, so
    // the controls that follow see it lifted.
    if (!locked && torsoMotion == 38 && anyDirection) {
        SetAllRequests(actions, ROBOT_ACTION_GET_UP);
        inHitReaction = 0;
        actionLock = 0;
    }

    // Dash detection: a second tap of the same direction within the window.
    const float tz = down ? -1.0f : up ? 1.0f : 0.0f;
    const float tx = right ? 1.0f : left ? -1.0f : 0.0f;
    // dashFrame serves as the tap timer while no dash runs, and stops at 10.
    if (dashFrame < DOUBLE_TAP_FRAMES) ++dashFrame;
    if (!anyDirection) {
        dashReleased = 1;
    } else if (space && quickBoostHeld) {
        // flying on after a quick boost: no dash
    } else if (dashReleased && dashDirection == D3DXVECTOR3(tx, 0.0f, tz) && dashFrame < DOUBLE_TAP_FRAMES) {
        // A first tap sets the timer to 0. After a release, the same direction at frame 9 starts
        // the dash; at frame 10 it counts as a new first tap. A different direction within the
        // window is ignored.
        StartDash();
        if (lockOnSubTargets) dashState = 1;
        if (space && (in & INPUT_BOOST) && boostLockout == 0) {
            spaceBoostDash = 1;
            // Turns forward and back into up and down. It has to follow StartDash, which looks at
            // z to tell a forward dash from the others.
            dashDirection.y = dashDirection.z;
            dashDirection.z = 0.0f;
        }
    } else if (dashReleased) {
        if (dashFrame >= DOUBLE_TAP_FRAMES) {
            dashFrame = 0;
            dashReleased = 0;
            dashDirection = D3DXVECTOR3(tx, 0.0f, tz);
        }
    } else {
        // Completes a diagonal whose keys went down on different frames: UP, then RIGHT one frame
        // later, turns (0, 0, 1) into (1, 0, 1).
        if (dashDirection.x == 0.0f) dashDirection.x = tx;
        if (dashDirection.z == 0.0f) dashDirection.z = tz;
    }
    if (channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_GET_UP) SetAllRequests(actions, ROBOT_ACTION_GET_UP);
}

// Lean angles grow from 0 for UP through 90 for LEFT and 180 for DOWN to 270 for RIGHT. With no
// key the robot flies forward and keeps its lean.
void Robot::SpaceBoostDirection(InputBits input, D3DXVECTOR3* move) {
    const bool up = input & INPUT_UP, down = input & INPUT_DOWN, left = input & INPUT_LEFT, right = input & INPUT_RIGHT;
    if (!(input & DIRECTION_BITS)) {
        move->z = 1.0f;
    } else if (up && left) {
        leanTarget = 45.0f, move->x = -1.0f, move->y = 1.0f;
    } else if (up && right) {
        leanTarget = 315.0f, move->x = 1.0f, move->y = 1.0f;
    } else if (down && left) {
        leanTarget = 135.0f, move->x = -1.0f, move->y = -1.0f;
    } else if (down && right) {
        leanTarget = 225.0f, move->x = 1.0f, move->y = -1.0f;
    } else if (up) {
        leanTarget = 0.0f, move->y = 1.0f;
    } else if (left) {
        leanTarget = 90.0f, move->x = -1.0f;
    } else if (right) {
        leanTarget = 270.0f, move->x = 1.0f;
    } else {
        leanTarget = 180.0f, move->y = -1.0f;
    }
}

// Goes to the nearer upright pose: 135 becomes 180, while 90, 270 and 315 become 0. The lean is
// kept while the main weapon fires.
void Robot::UprightSpaceLean() {
    if (channelAction[MOTION_CHANNEL_RIGHT_ARM] != ROBOT_ACTION_MAIN_WEAPON)
        leanTarget = leanTarget > 90.0f && leanTarget < 270.0f ? 180.0f : 0.0f;
}

void Robot::StrafeInSpace(InputBits input, D3DXVECTOR3* move, short actions[4]) {
    UprightSpaceLean();
    if (input & INPUT_LEFT) move->x = -1.0f;
    if (input & INPUT_RIGHT) move->x = 1.0f;
    if (input & INPUT_UP) move->z = 1.0f;
    if (input & INPUT_DOWN) move->z = -1.0f;
    SetAllRequests(actions, ROBOT_ACTION_AIRBORNE);
    spaceStrafe = 1;
}

// From 7 the boost drops to 5 and stays usable; from 6 it would be 4, so it is emptied and the
// lockout starts.
void Robot::SpendStrafeBoost() {
    boost -= 2;
    if (boost < 5) {
        boost = 0;
        boostLockout = BOOST_LOCKOUT_FRAMES;
    }
}

// Reads the boost taps, then changes verticalSpeed and airState: 0 is grounded, 1 is thrusting and
// 2 is coasting or falling. It must follow ControlMoveAndDash, whose spaceStrafe and get-up
// request it uses.
void Robot::ControlBoostJump(InputBits* input, short actions[4]) {
    const short torsoAction = channelAction[MOTION_CHANNEL_TORSO], torsoMotion = channelMotion[MOTION_CHANNEL_TORSO];
    if (canFly && torsoAction == ROBOT_ACTION_SPECIAL) return;
    const bool space = g_GameState.spaceArena == 1;
    if (boostTapTimer < DOUBLE_TAP_FRAMES) ++boostTapTimer;
    if (!IsMeleeAction(torsoAction)) {
        if (!(*input & INPUT_BOOST)) {
            boostReleased = 1;
        } else if (boostReleased) {
            // A second tap within the window needs 250 boost and no lock. If refused, the press
            // waits until the window has passed and then counts as a new first tap.
            if (boostTapTimer < DOUBLE_TAP_FRAMES && boost >= 250 && !actionLock && !attackLock) {
                StartQuickBoost();
            } else if (boostTapTimer >= DOUBLE_TAP_FRAMES && quickBoostFrames <= 0) {
                boostTapTimer = 0;
                boostReleased = 0;
            }
        }
    }
    if (!(*input & INPUT_BOOST)) quickBoostHeld = 0;
    // Written to the caller's input word, so later steps see it too. It comes after the tap and
    // quick boost checks, which must see the real key.
    if (spaceStrafe) *input |= INPUT_BOOST;

    if (quickBoostFrames > 0) {
        // During these frames the boost neither drains nor refills here, and the lockout does not
        // count down.
        --quickBoostFrames;
        verticalSpeed += 5.5f * riseAcceleration;
    } else {
        if (boostLockout > 0) --boostLockout;
        const bool thrust = (*input & INPUT_BOOST) && boostLockout == 0 && !actionLock && !attackLock && boost > 5 &&
                            actions[0] != ROBOT_ACTION_GET_UP && reactionKind == 0 && torsoMotion != 38;
        if (thrust) {
            // In space the strafe and the boost dash pay for the thrust.
            if (!(space && !quickBoostHeld)) {
                // Thrust normally costs 7 a frame: 12 leaves 5. From 9 the first part leaves 4,
                // which empties the boost and starts the lockout.
                boost -= 5;
                if (boost < 5) {
                    boost = 0;
                    boostLockout = BOOST_LOCKOUT_FRAMES;
                } else {
                    boost -= 2;
                }
            }
            D3DXVECTOR3 p = HeadingPosition(*this);
            if (airState == 0) {
                airState = 1;
                verticalSpeed = riseAcceleration;
                flameSize = 1.5f;
                flameIgnition = 1;
                dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &dustParams);
            } else if (airState == 1) {
                if (verticalSpeed < maxRiseSpeed) {
                    verticalSpeed += riseAcceleration;
                    if (verticalSpeed > maxRiseSpeed) verticalSpeed = maxRiseSpeed;
                }
                if (dustSpray.finished) dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &dustParams);
            } else if (airState == 2) {
                // Resumes thrust at the present speed; the acceleration begins on the next frame.
                airState = 1;
                flameSize = 1.5f;
                flameIgnition = 1;
            }
        } else {
            boost += 3;
            if (boost > maxBoost) boost = maxBoost;
            if (airState == 1) {
                // The first frame without thrust changes just the state; gravity acts from the
                // next one.
                airState = 2;
            } else if (airState == 2) {
                verticalSpeed -= gravity;
                // In space the rise fades out into a hover; elsewhere the fall speed is capped at
                // 0.4.
                if (space && verticalSpeed < 0.0f) verticalSpeed = 0.0f;
                if (!space && verticalSpeed < GROUND_FALL_LIMIT) verticalSpeed = GROUND_FALL_LIMIT;
            }
        }
    }
    // Comes after the walk requests so that airborne replaces walking. Landing is written last and
    // wins over both.
    if ((airState > 0 && actions[0] != ROBOT_ACTION_GET_UP) || dashState > 0) SetAllRequests(actions, ROBOT_ACTION_AIRBORNE);
    if (channelAction[MOTION_CHANNEL_TORSO] == ROBOT_ACTION_LAND) SetAllRequests(actions, ROBOT_ACTION_LAND);
    // Attacks and knock-backs fall slowly.
    if (!(kind == ROBOT_KIND_KAEDE && torsoMotion == 30) && torsoAction >= ROBOT_ACTION_MELEE_1 &&
        torsoAction <= ROBOT_ACTION_KNOCK_BACK && verticalSpeed < -0.08f)
        verticalSpeed = -0.08f;
}

void Robot::UpdateBoosterFlame() {
    if (!(flameSize > 0.0f)) return;
    const D3DXVECTOR3 core = RootPartPosition(*this);
    UpdateLoopSound(slot, flameSize, 1.5f, core.x, core.y, core.z);
    // A flare shrinks from 1.5 to 0.78 in six frames. If thrust or the first half of a dash
    // continues, a set flameIgnition flares it once more, and after that it flickers between 0.72
    // and 0.78, which is low enough to stay out of this branch.
    if (flameSize > 0.81f) {
        flameSize -= 0.12f;
    } else if (airState == 1 || (dashState > 0 && dashFrame <= dashDuration / 2)) {
        if (flameIgnition) {
            flameSize = 1.5f;
            flameIgnition = 0;
        } else {
            flameSize = 0.75f + GameRand() * 0.06f / 32767.0f - 0.03f;
        }
    } else {
        // Without thrust a flame of 0.75 fades out in 12 frames. Setting it to 0 below 0.3 stops
        // the sound once, since the method then returns at its top.
        flameSize -= 0.04f;
        if (flameSize < 0.3f) {
            flameSize = 0.0f;
            StopLoopSound(slot);
        }
    }
    // Jets from index fullSizeJets onward are drawn at half the flame's size.
    if (flameSize > 0.0f)
        for (int j = 0; j < jetCount && j < ROBOT_MAX_JETS; ++j) jetNodes[j].SetScale(j >= fullSizeJets ? flameSize * 0.5f : flameSize);
}
