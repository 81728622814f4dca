// Ground controls for fighting: the guard and the shield bubble, the ranged/melee mode change by
// distance, the weapon and combo starts with the combo button, and each kind's special action.
#include <cmath>

#include "engine/view.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "platform/os/clock.h"
#include "platform/os/game_rand.h"
#include "robot/control_requests.h"
#include "robot/net_seam.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

// The two distances overlap on purpose of stability: melee changes to ranged above 12 and ranged
// to melee below 11. Between 11 and 12 the current mode stays, so a robot hovering around one
// distance does not change weapons over and over.
const float MELEE_SWITCH_DISTANCE = 12.0f;
const float RANGED_SWITCH_DISTANCE = 11.0f;
const float AIR_ATTACK_DISTANCE = 6.0f;
const float AIR_ATTACK_HEIGHT = 1.5f;
const short ZEPH_SPECIAL_COST = 70;
const float AIR_DASH_TURN_DEGREES = 5.0f;

// The arms are free for a new action: idle, walking, airborne, guarding or getting up.
bool ArmFree(short a) { return (a >= ROBOT_ACTION_IDLE && a <= ROBOT_ACTION_GUARD) || a == ROBOT_ACTION_GET_UP; }

// The direction keys as a vector in the robot's frame; DOWN wins over UP and RIGHT over LEFT.
D3DXVECTOR3 KeyDirection(uint32_t in, D3DXVECTOR3 none) {
    // The caller chooses what no key means: the air dash passes its present direction to fly
    // straight on, and its start passes straight ahead.
    if (!(in & (INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT))) return none;
    // Diagonals are not normalised: UP with RIGHT gives (1, 0, 1), about 1.41 long.
    D3DXVECTOR3 w(0, 0, 0);
    if (in & INPUT_UP) w.z = 1.0f;
    if (in & INPUT_DOWN) w.z = -1.0f;
    if (in & INPUT_LEFT) w.x = -1.0f;
    if (in & INPUT_RIGHT) w.x = 1.0f;
    return w;
}

}  // namespace

// Codes run clockwise from 1 for UP, through 3 for RIGHT, 5 for DOWN and 7 for LEFT, with the
// diagonals between them and 0 for no key. UP wins over DOWN and LEFT over RIGHT, which differs
// from KeyDirection.
void Robot::InputDirectionCode(InputBits input) {
    const bool up = input & INPUT_UP, down = input & INPUT_DOWN, left = input & INPUT_LEFT, right = input & INPUT_RIGHT;
    if (up)
        inputDirection = left ? 8 : right ? 2 : 1;
    else if (down)
        inputDirection = left ? 6 : right ? 4 : 5;
    else
        inputDirection = left ? 7 : right ? 3 : 0;
}

// Called when a strike starts, to record the pose it starts from. The body's position is its local
// one while the parts' positions are the scaled ones, so a reader of the snapshot must not mix the
// two.
void Robot::CapturePoseSnapshot() {
    bodyNode.GetLocalPosition(&snapshotBodyPosition);
    bodyNode.GetQuaternion(&snapshotBodyRotation);
    for (int i = 0; i < partCount && i < ROBOT_MAX_PARTS; ++i) {
        partNodes[i].GetQuaternion(&snapshotPartRotations[i]);
        partNodes[i].GetScaledPosition(&snapshotPartPositions[i]);
    }
}

// Runs after the movement and boost controls, so a guard request replaces the walk or airborne
// request they wrote to the same channel. One of three guard styles applies, by guardToggle and
// kind; the push-back and the bubble's drain below are common to them.
void Robot::ControlGuard(InputBits* input, short actions[4]) {
    const bool guardKey = *input & INPUT_GUARD;
    const short torso = channelAction[MOTION_CHANNEL_TORSO];
    const short rightArm = channelAction[MOTION_CHANNEL_RIGHT_ARM], leftArm = channelAction[MOTION_CHANNEL_LEFT_ARM];
    if (guardToggle) {
        // Both the running actions and this frame's requests are checked, since a change requested
        // earlier in the frame is not yet in channelAction.
        const bool changing = rightArm == ROBOT_ACTION_WEAPON_CHANGE || leftArm == ROBOT_ACTION_WEAPON_CHANGE ||
                              actions[1] == ROBOT_ACTION_WEAPON_CHANGE || actions[2] == ROBOT_ACTION_WEAPON_CHANGE;
        // The key and a shield above 0 are needed just to raise the guard. Once the torso is
        // guarding, the request is repeated without either of them.
        if (!changing && rightArm != ROBOT_ACTION_SPECIAL && !actionLock && torso != ROBOT_ACTION_KNOCKED_DOWN &&
            ((guardKey && shield > 0) || torso == ROBOT_ACTION_GUARD)) {
            SetUpperRequests(actions, ROBOT_ACTION_GUARD);
            if (airState > 0 || dashState > 0) actions[MOTION_CHANNEL_LEGS] = ROBOT_ACTION_AIRBORNE;
            // First frame of the guard: holdPosition stops walking on the ground, and the
            // direction keys are recorded once, before they can change.
            if (torso != ROBOT_ACTION_GUARD) {
                holdPosition = 1;
                InputDirectionCode(*input);
            }
        }
    } else if (kind == ROBOT_KIND_CERBE) {
        // cerbe's guard is a gauge: it starts only full and drains while held.
        if (guardKey) {
            // From 8 the gauge goes to 4 and then 0, still guarding on both frames; the next frame
            // makes no request. From 3 it would pass below 0, so it is set to 0 and the guard ends
            // at once.
            if (rightArm == ROBOT_ACTION_GUARD && shield > 0) {
                shield -= 4;
                if (shield < 0)
                    shield = 0;
                else
                    SetAllRequests(actions, ROBOT_ACTION_GUARD);
            }
            if (rightArm >= ROBOT_ACTION_IDLE && rightArm <= ROBOT_ACTION_AIRBORNE && shield == maxShield && !actionLock)
                SetAllRequests(actions, ROBOT_ACTION_GUARD);
        }
        // The running action decides, not the key, so the gauge gains 3 on the very frame a guard
        // is first requested, up to its maximum.
        if (rightArm != ROBOT_ACTION_GUARD) {
            shield += 3;
            if (shield > maxShield) shield = maxShield;
        }
    } else if (guardKey && !actionLock && shield > 0) {
        // Kinds differ in which channels carry the guard pose; the channels left out keep the
        // requests made before.
        switch (kind) {
        case ROBOT_KIND_MASA:
            if (actions[0] != ROBOT_ACTION_GET_UP) SetUpperRequests(actions, ROBOT_ACTION_GUARD);
            break;
        case ROBOT_KIND_BACC:
        case ROBOT_KIND_GYGES:
            actions[MOTION_CHANNEL_RIGHT_ARM] = actions[MOTION_CHANNEL_LEFT_ARM] = ROBOT_ACTION_GUARD;
            break;
        case ROBOT_KIND_JOKER:
            actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_GUARD;
            break;
        default:
            actions[MOTION_CHANNEL_LEFT_ARM] = ROBOT_ACTION_GUARD;
            break;
        }
    }
    // The push lasts one call for each frame left in the counter, whether or not the guard is
    // still held.
    if (guardPushFrames > 0) {
        --guardPushFrames;
        pushVector = guardPushVelocity;
    }
    // The bubble drains while the pose is up and refills whole 30 seconds after it emptied.
    if (guarding && shieldBubbleSize > 0.0f) {
        // guarding is last frame's result here, because ControlGroundForm clears it after the
        // controls have run.
        shield -= guardToggle ? 1 : 2;
        // RefillStocks waits for a shield of exactly 0 and measures from this time. If the pose is
        // held on at 0, the time is written again, so the wait counts from the last guarding
        // frame.
        if (shield < 1) {
            shield = 0;
            shieldEmptyTime = timeGetTime();
        }
    }
}

// Requests the change motion when rangedMode does not suit the situation; the mode itself is not
// written here. It must run before ControlWeaponButtons, which gives up on a frame with a change
// requested on an arm.
void Robot::AutoWeaponChange(uint32_t*, short actions[4]) {
    // Under battle rule 2 distance and target play no part: the change to melee is requested for
    // as long as rangedMode is set, even under an action lock.
    if (g_GameState.battleRule == 2) {
        if (rangedMode) actions[MOTION_CHANNEL_RIGHT_ARM] = ROBOT_ACTION_WEAPON_CHANGE;
        return;
    }
    const short c = kind == ROBOT_KIND_CERBE ? MOTION_CHANNEL_LEFT_ARM : MOTION_CHANNEL_RIGHT_ARM;
    // Requests start from zero in each frame, so a change under way has to be asked for again to
    // keep going.
    if (channelAction[c] == ROBOT_ACTION_WEAPON_CHANGE) {
        actions[c] = ROBOT_ACTION_WEAPON_CHANGE;
        return;
    }
    if (actionLock || channelAction[c] < ROBOT_ACTION_IDLE || channelAction[c] > ROBOT_ACTION_GUARD) return;
    // An index outside the robot table counts as no target and must be caught before g_Robots is
    // indexed below.
    if (lockTarget < 0 || lockTarget >= ROBOT_COUNT || lockOnSubTargets) {
        if (!rangedMode) actions[c] = ROBOT_ACTION_WEAPON_CHANGE;  // back to ranged mode
        return;
    }
    D3DXVECTOR3 d = RootPartPosition(g_Robots[lockTarget]) - RootPartPosition(*this);
    const float dist = D3DXVec3Length(&d);
    if ((!rangedMode && dist > MELEE_SWITCH_DISTANCE) || (rangedMode && dist < RANGED_SWITCH_DISTANCE))
        actions[c] = ROBOT_ACTION_WEAPON_CHANGE;
}

// Melee and ranged handling are separate: the melee half returns at its end, and in the ranged
// half the main weapon comes before the sub weapon. Actions already running are requested again
// without their button, while a new one needs a press. Directions are recorded and locks set on
// the first frame of an action.
void Robot::ControlWeaponButtons(InputBits* input, D3DXVECTOR3* move, short actions[4]) {
    const uint32_t in = *input;
    const bool attack1 = in & INPUT_ATTACK1, attack2 = in & INPUT_ATTACK2;
    const short torso = channelAction[MOTION_CHANNEL_TORSO], motion = channelMotion[MOTION_CHANNEL_TORSO];
    const short rightArm = channelAction[MOTION_CHANNEL_RIGHT_ARM], leftArm = channelAction[MOTION_CHANNEL_LEFT_ARM];
    if (canFly && torso == ROBOT_ACTION_SPECIAL) return;
    if (rightArm == ROBOT_ACTION_WEAPON_CHANGE || leftArm == ROBOT_ACTION_WEAPON_CHANGE ||
        actions[1] == ROBOT_ACTION_WEAPON_CHANGE || actions[2] == ROBOT_ACTION_WEAPON_CHANGE)
        return;
    if (rightArm == ROBOT_ACTION_SPECIAL || (guardToggle && torso == ROBOT_ACTION_GUARD) || actionLock ||
        torso == ROBOT_ACTION_KNOCKED_DOWN)
        return;
    const bool hasTarget = lockTarget >= 0 && lockTarget < ROBOT_COUNT;
    // Melee mode still takes the ranged path when ATTACK2 fires a sub weapon for this robot, or
    // while such a shot is running.
    const bool ranged = rangedMode ||
                        (meleeSubButton && ((attack2 && !meleeActive) || torso == ROBOT_ACTION_SUB_WEAPON)) ||
                        (meleeSubContinues && torso == ROBOT_ACTION_SUB_WEAPON);

    if (!ranged) {
        // Without a target the distance stays huge, so it passes the distance test for an air
        // attack.
        float d = 9999.9f, heightGap = 0.0f;
        if (hasTarget) {
            const D3DXVECTOR3 gap = RootPartPosition(g_Robots[lockTarget]) - RootPartPosition(*this);
            d = D3DXVec3Length(&gap);
            heightGap = fabsf(gap.y);
        }
        const bool space = g_GameState.spaceArena == 1;
        // A target 4 units away and 2 above allows an air attack in an ordinary arena, because the
        // height gap reaches 1.5. In space height is ignored, so the same target is too close.
        const bool airCheck = airState > 0 && ((space && d >= AIR_ATTACK_DISTANCE) ||
                                               (!space && (!hasTarget || heightGap >= AIR_ATTACK_HEIGHT ||
                                                           d >= AIR_ATTACK_DISTANCE)));
        // AimDashAtTarget stands last so that it is called just when the other conditions hold;
        // its failure lets the press start an ordinary strike below.
        if (airCheck && !meleeActive && !lungeActive && attack1 && AimDashAtTarget()) {
            SetAllRequests(actions, ROBOT_ACTION_AIR_ATTACK);
            CapturePoseSnapshot();
        } else if (torso == ROBOT_ACTION_AIR_ATTACK) {
            // Motions 21 and 22 belong to the air attack itself; with another motion the request
            // passes over to the first melee chain.
            SetAllRequests(actions, motion == 21 || motion == 22 ? ROBOT_ACTION_AIR_ATTACK : ROBOT_ACTION_MELEE_1);
        } else if ((attack1 && !meleeActive) || (motion >= 11 && motion <= 20) || (attack1 && torso == ROBOT_ACTION_GUARD)) {
            // A chain already in motions 11 to 20 keeps its action and steps forward while
            // specialCounter is 0.
            if (motion >= 11 && motion <= 20) {
                SetAllRequests(actions, torso);
                if (specialCounter == 0) move->z = 1.0f;
            } else {
                // meleeActive keeps a further press from starting a second strike, and attackLock
                // stops walking and drops a half-made dash tap in ControlMoveAndDash.
                meleeActive = 1;
                attackLock = 1;
                SetAllRequests(actions, ROBOT_ACTION_MELEE_1);
                CapturePoseSnapshot();
            }
        } else if ((attack2 && !meleeActive) || (motion >= 23 && motion <= 34) || (attack2 && torso == ROBOT_ACTION_GUARD)) {
            if (motion >= 23 && motion <= 34) {
                SetAllRequests(actions, torso);
                bool step;
                if (specialCounter == 0) {
                    // The normal chain steps forward on even motions, such as 24 but not 25. The
                    // exceptions are strikes made on the spot.
                    step = motion % 2 == 0 && !(kind == ROBOT_KIND_ICARUS && motion == 30) &&
                           !(kind == ROBOT_KIND_ZEPH && (motion == 32 || motion == 34));
                } else {
                    // A nonzero specialCounter replaces the even-motion rule with a table by kind.
                    // For masa the step also ends once the counter reaches 2.
                    switch (kind) {
                    case ROBOT_KIND_PHILO: step = motion == 32 || motion == 34; break;
                    case ROBOT_KIND_BACC: step = motion >= 29 && motion <= 32; break;
                    case ROBOT_KIND_GYGES: step = motion == 25 || motion == 26; break;
                    case ROBOT_KIND_JOKER: step = motion == 28; break;
                    case ROBOT_KIND_MASA: step = motion >= 29 && motion <= 32 && specialCounter < 2; break;
                    case ROBOT_KIND_KAEDE: step = motion == 27; break;
                    default: step = false; break;
                    }
                }
                if (step) move->z = 1.0f;
            } else {
                meleeActive = 1;
                specialCounter = 0;
                attackLock = 1;
                SetAllRequests(actions, ROBOT_ACTION_MELEE_2);
                CapturePoseSnapshot();
            }
        }
        // The combo button: the next step of the chain, chosen before the strike's last frame.
        if (meleeComboButton == -1 && motion >= 11 && motion <= 34) {
            // The outer test for -1 makes the choice final until it is reset. With a duration of
            // 20, ATTACK1 at frame 19 stores 1, and no button at frame 20 stores 0, which ends the
            // waiting. A button down at frame 20 stores nothing yet.
            short button = -1;
            if (channelFrame[MOTION_CHANNEL_TORSO] < motionDurations[motion]) {
                if (attack1)
                    button = 1;
                else if (attack2)
                    button = 2;
            } else if (!attack1 && !attack2) {
                button = 0;
            }
            if (button >= 0) {
                meleeComboButton = button;
                if (InNetworkBattle()) SendMeleeCombo(slot, button, motion);
            }
        }
        return;
    }

    // A main weapon action already running goes on even if its last shot has emptied the stock.
    bool mainRequest = torso == ROBOT_ACTION_MAIN_WEAPON;
    if (!mainRequest && attack1) {
        if (mainShotKind == SHOT_KIND_GYGES_HAMMER) {
            // Hammers 0 (right) and 1 (left) fly on chains: one can be thrown when it is home or armed.
            const ShotTable& t = mainShots;
            const bool usable0 = !t.live[0] || t.hitArmed[0], usable1 = !t.live[1] || t.hitArmed[1];
            // A hammer in flight that is still armed can be thrown again with no stock left. The
            // side keys then pick one hammer, RIGHT before LEFT, and the press is dropped if that
            // hammer is unusable, even when the other is ready.
            mainRequest = mainStock > 0 || (t.live[0] && t.hitArmed[0]) || (t.live[1] && t.hitArmed[1]);
            if (mainRequest) {
                if (in & INPUT_RIGHT) {
                    mainRequest = usable0;
                } else if (in & INPUT_LEFT) {
                    mainRequest = usable1;
                } else {
                    mainVolleyCount = 0;
                    mainRequest = usable0 || usable1;
                }
            }
        } else {
            mainRequest = mainStock > 0;
        }
    }
    if (mainRequest) {
        SetUpperRequests(actions, ROBOT_ACTION_MAIN_WEAPON);
        if (torso != ROBOT_ACTION_MAIN_WEAPON) {
            // On the ground the shot roots the robot through attackLock; in the air it can drift
            // on. Shira sets neither flag, so it can walk while firing.
            if (kind != ROBOT_KIND_SHIRA) {
                rangedActive = 1;
                if (airState == 0) attackLock = 1;
            }
            InputDirectionCode(in);
        }
        return;
    }
    if (torso == ROBOT_ACTION_SUB_WEAPON || (attack2 && subStock > 0)) {
        SetUpperRequests(actions, ROBOT_ACTION_SUB_WEAPON);
        // The order of these leg requests matters: a running sub weapon keeps the legs, being
        // airborne or dashing overrides that, and the first frame then claims the whole body, even
        // in the air.
        if (channelAction[MOTION_CHANNEL_LEGS] == ROBOT_ACTION_SUB_WEAPON) actions[MOTION_CHANNEL_LEGS] = ROBOT_ACTION_SUB_WEAPON;
        if (airState > 0 || dashState > 0) actions[MOTION_CHANNEL_LEGS] = ROBOT_ACTION_AIRBORNE;
        if (torso != ROBOT_ACTION_SUB_WEAPON) {
            SetAllRequests(actions, ROBOT_ACTION_SUB_WEAPON);
            CancelSubAttack();
            InputDirectionCode(in);
        }
    }
}

void Robot::ControlSpecialButton(InputBits* input, short actions[4]) {
    const uint32_t in = *input;
    const bool support = in & INPUT_SUPPORT;
    const short torso = channelAction[MOTION_CHANNEL_TORSO];
    const short rightArm = channelAction[MOTION_CHANNEL_RIGHT_ARM], leftArm = channelAction[MOTION_CHANNEL_LEFT_ARM];
    if (g_GameState.battleRule == 2 && kind != ROBOT_KIND_ICARUS && kind != ROBOT_KIND_GIGA && kind != ROBOT_KIND_BACC &&
        kind != ROBOT_KIND_KAEDE)
        return;

    if (kind == ROBOT_KIND_ZEPH) {
        // The take-off into flight form.
        if (torso == ROBOT_ACTION_SPECIAL) {
            SetAllRequests(actions, ROBOT_ACTION_SPECIAL);
            // The speeds are set afresh on each of these frames, not added up. The duration is
            // rewritten after this test, so the first frame is judged by the value left before.
            if (channelFrame[MOTION_CHANNEL_TORSO] < motionDurations[40]) {
                verticalSpeed = riseAcceleration + gravity;
                flightSpeed = flightAcceleration;
                dashState = 0;
                dashDirection = D3DXVECTOR3(0, 0, 0);
                dashSpeed = 0.0f;
                lungeActive = 0;
                motionDurations[40] = rangedMode ? 8 : 16;
            }
        }
        if (support && !actionLock && boost >= ZEPH_SPECIAL_COST &&
            ((rightArm >= ROBOT_ACTION_IDLE && rightArm <= ROBOT_ACTION_AIRBORNE) || rightArm == ROBOT_ACTION_GET_UP ||
             rightArm == ROBOT_ACTION_SPECIAL)) {
            SetAllRequests(actions, ROBOT_ACTION_SPECIAL);
            boost -= ZEPH_SPECIAL_COST;
        }
        return;
    }

    if (torso != ROBOT_ACTION_SPECIAL) {
        const bool changing = rightArm == ROBOT_ACTION_WEAPON_CHANGE || leftArm == ROBOT_ACTION_WEAPON_CHANGE ||
                              actions[1] == ROBOT_ACTION_WEAPON_CHANGE || actions[2] == ROBOT_ACTION_WEAPON_CHANGE;
        if (changing || actionLock) return;
        if (!ArmFree(rightArm) && rightArm != ROBOT_ACTION_SPECIAL) return;
    }

    if (kind == ROBOT_KIND_BACC) {
        // The air dash: a long forward dash that steers toward the direction keys.
        if (specialState) {
            if (dashState > 0) {
                // With no key held w equals the dash direction, so the turn is 0 and the dash
                // flies straight on.
                const D3DXVECTOR3 w = KeyDirection(in, dashDirection);
                const float hd = HeadingDegrees(dashDirection.x, dashDirection.z), hw = HeadingDegrees(w.x, w.z);
                const float turn = AngleDifference(hw, hd);
                // Turning from 0 to 90 degrees takes 17 frames of 5 degrees, up to 85; the gap is
                // then under 10 and the direction snaps to the keys, which avoids swinging to and
                // fro around it.
                if (fabsf(turn) >= 10.0f) {
                    float x, z;
                    RotateDegrees2D(dashDirection.x, dashDirection.z, turn > 0.0f ? AIR_DASH_TURN_DEGREES : -AIR_DASH_TURN_DEGREES,
                                    &x, &z);
                    dashDirection.x = x;
                    dashDirection.z = z;
                } else {
                    dashDirection = w;
                }
                legAngle = HeadingDegrees(dashDirection.x, dashDirection.z);
                // Flickers between 1.3 and 1.7 in the first half of the dash, then is left to fade
                // in UpdateBoosterFlame.
                if (dashFrame <= dashLength / 2) flameSize = 1.5f + GameRand() * 0.4f / 32767.0f - 0.2f;
                if ((in & INPUT_BOOST) && boostLockout == 0) verticalSpeed += 1.5f * riseAcceleration;
                SetAllRequests(actions, ROBOT_ACTION_SPECIAL);
                const short level = g_GameState.effectLevel;
                const short frame = g_GameState.frameCounter;
                if ((level == 1 && frame % 3 == 0) || (level >= 2 && frame % 2 == 0)) {
                    const int16_t linger = level == 1 ? 30 : 50;
                    const float rootScale = partNodes[partRole[PART_ROLE_ROOT]].scale;
                    const short hands[2] = {partRole[PART_ROLE_LEFT_HAND], partRole[PART_ROLE_RIGHT_HAND]};
                    for (uint8_t h = 0; h < 2; ++h) {
                        const short part = hands[h];
                        if (part < 0 || part >= ROBOT_MAX_PARTS) continue;
                        D3DXVECTOR3 p, up;
                        partNodes[part].GetWorldPosition(&p);
                        partNodes[part].GetWorldAxisY(&up);
                        D3DXVec3Normalize(&up, &up);
                        // Moves the trail point from the hand's origin to the low end of its mesh
                        // box, scaled like the root part.
                        p -= up * (fabsf(partMeshes[part].boxMin.y) * rootScale);
                        trails.AddPoint(p.x, p.y, p.z, 0, h, linger, 0.2f);
                    }
                }
            }
            // ControlMoveAndDash sets dashState to 0 when the dash runs out. Clearing specialState
            // before the next test lets a held button start another dash in the same frame.
            if (dashState == 0) specialState = 0;
        }
        if (!specialState && support && optionStock > 0) {
            if (--optionStock == 0) optionEmptyTime = timeGetTime();
            specialState = 1;
            // StartDash must come first: it derives dashState from the old direction and resets
            // dashLength to one dashDuration, and the lines below replace both. A dashDuration of
            // 20 gives 60 frames here.
            StartDash();
            dashDirection = KeyDirection(in, D3DXVECTOR3(0, 0, 1));
            dashState = 1;
            dashLength = (short)(3 * dashDuration);
            SetAllRequests(actions, ROBOT_ACTION_SPECIAL);
        }
        return;
    }

    if (kind == ROBOT_KIND_ICARUS) {
        if (torso == ROBOT_ACTION_SPECIAL) {
            SetUpperRequests(actions, ROBOT_ACTION_SPECIAL);
            if (channelAction[MOTION_CHANNEL_LEGS] == ROBOT_ACTION_SPECIAL) actions[MOTION_CHANNEL_LEGS] = ROBOT_ACTION_SPECIAL;
        } else if (support && optionStock > 0 && specialState == 0) {
            SetAllRequests(actions, ROBOT_ACTION_SPECIAL);
        }
        return;
    }

    if (guardToggle && torso == ROBOT_ACTION_GUARD) return;
    if (kind == ROBOT_KIND_TARTA && !rangedMode && !specialState) return;
    if (kind == ROBOT_KIND_MASA && !rangedMode) return;
    // No stock is taken here, unlike the air dash; a running special continues without button or
    // stock.
    if ((support && optionStock > 0) || rightArm == ROBOT_ACTION_SPECIAL) {
        SetUpperRequests(actions, ROBOT_ACTION_SPECIAL);
        if (channelAction[MOTION_CHANNEL_LEGS] == ROBOT_ACTION_SPECIAL) actions[MOTION_CHANNEL_LEGS] = ROBOT_ACTION_SPECIAL;
        if (airState > 0 || dashState > 0) actions[MOTION_CHANNEL_LEGS] = ROBOT_ACTION_AIRBORNE;
        if (torso != ROBOT_ACTION_SPECIAL) {
            CancelOptionAttack();
            SetAllRequests(actions, ROBOT_ACTION_SPECIAL);
            InputDirectionCode(in);
        }
    }
}
