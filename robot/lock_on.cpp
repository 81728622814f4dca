// Lock-on: which enemy a robot is locked on, which of that enemy's shots it multi-locks, the
// vertical-key latch while the target is steeply above or below, and the quick messages.
#include <cmath>

#include "engine/device3d.h"
#include "engine/view.h"
#include "game/game_state.h"
#include "game/input_bits.h"
#include "robot/message_log.h"
#include "robot/control_requests.h"
#include "robot/net_seam.h"
#include "robot/own_view.h"
#include "robot/robot.h"
#include "robot/robot_points.h"

namespace {

// A target is taken within 70 but kept up to 73, so one that hovers near the search limit does not
// drop in and out of the lock.
const float LOCK_SEARCH_DISTANCE = 70.0f;
const float MAX_LOCK_DISTANCE = 73.0f;
const float MULTI_LOCK_MARGIN = 32.0f;
// Serves twice: as the pause after a lock is dropped and as the time within which a second press
// counts as a double press.
const short LOCK_CONFIRM_FRAMES = 7;
const short QUICK_MESSAGE_COOLDOWN = 90;

const uint32_t DIRECTION_BITS = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;

bool ActiveSlot(short s) { return s >= 0 && s < ROBOT_COUNT && g_Robots[s].state == ROBOT_STATE_ACTIVE; }

// Any attack slot other than 0 and 1 yields the option shots, so callers must keep the index in
// range themselves.
const ShotTable& TableOf(const Robot& r, int attackSlot) {
    return attackSlot == 0 ? r.mainShots : attackSlot == 1 ? r.subShots : r.optionShots;
}

short ShotKindOf(const Robot& r, int attackSlot) {
    return attackSlot == 0 ? r.mainShotKind : attackSlot == 1 ? r.subShotKind : r.optionShotKind;
}

// A tarta horn that has hooked its victim is no longer a shot one can lock.
bool Lockable(const Robot& t, int attackSlot, int i) {
    const ShotTable& table = TableOf(t, attackSlot);
    if (!table.live[i]) return false;
    return !(ShotKindOf(t, attackSlot) == SHOT_KIND_TARTA_HORN && attackSlot < 2 && table.state[i] == 1);
}

bool ShotLive(const Robot& t, short kind, short index) {
    // Kinds are attack slots plus one, which lets 0 mark an empty lock entry. Such an entry is
    // reported as not live before any table is touched.
    if (kind < 1 || kind > 3 || index < 0 || index >= SHOTS_PER_SLOT) return false;
    return TableOf(t, kind - 1).live[index] != 0;
}

// On screen and clear of the border margin, as the robot's own camera sees it.
bool InsideMargin(D3DXVECTOR3 p) {
    D3DXVECTOR3 s;
    // Projects through whichever view is in force, so UpdateMultiLock puts the robot's own view in
    // place before calling this.
    WorldToScreen(&s, p);
    if (s.z == -1.0f) return false;
    return s.x > MULTI_LOCK_MARGIN && s.x < 640.0f - MULTI_LOCK_MARGIN && s.y > MULTI_LOCK_MARGIN &&
           s.y < 480.0f - MULTI_LOCK_MARGIN;
}

}  // namespace

// Runs once per input step: vertical latch, checks on the present target, multi-lock upkeep, then
// the lock button. A wish to drop the lock is gathered in dropLock and carried out near the end;
// an early return skips that, and the target checks raise it again on the next call. The UP and
// DOWN bits in *input may be swapped, so code that reads the input afterwards sees the changed
// keys.
void Robot::UpdateLockOn(InputBits* input, bool duringSpecial) {
    lockChanged = 0;
    bool dropLock = false;
    const bool hasTarget = lockTarget >= 0 && lockTarget < ROBOT_COUNT;
    const D3DXVECTOR3 core = RootPartPosition(*this);

    if (hasTarget && g_GameState.spaceArena != 1) {
        const D3DXVECTOR3 to = RootPartPosition(g_Robots[lockTarget]) - core;
        const float e = ElevationDegrees(to.x, to.y, to.z);
        const D3DXVECTOR3 f = HeadingForward(*this);
        const float h = HeadingDegrees(f.x, f.z);
        const uint32_t vertical = (*input >> 4) & 3;  // bit 0 UP, bit 1 DOWN
        if (fabsf(e) > 80.0f) {
            if (vertical == 0) {
                // Past 80 degrees, letting go of the keys ends the latch, while a different
                // vertical key latches afresh with the heading of that moment.
                verticalKeysLatched = 0;
            } else if (!verticalKeysLatched || vertical != (heldDirectionBits & 3)) {
                latchHeading = h;
                heldDirectionBits = (heldDirectionBits & ~3u) | vertical;
                verticalKeysLatched = 1;
            }
        } else if (verticalKeysLatched) {
            if (vertical == (heldDirectionBits & 3)) {
                // Turned round under the target: the keys keep meaning what they meant when latched.
                if (fabsf(AngleDifference(latchHeading, h)) > 170.0f) {
                    *input &= ~(INPUT_UP | INPUT_DOWN);
                    // Bit 1 of the latch is DOWN. A robot that latched DOWN at heading 10 and now
                    // faces 185 has turned 175 degrees, more than 170, so its DOWN is handed on as
                    // UP.
                    if (heldDirectionBits & 2) *input |= INPUT_UP;
                    if (heldDirectionBits & 1) *input |= INPUT_DOWN;
                }
            } else {
                verticalKeysLatched = 0;
            }
        }
    }
    if (hasTarget && g_Robots[lockTarget].state != ROBOT_STATE_ACTIVE) {
        dropLock = true;
        ClearActionFlags(true);
    }
    if (hasTarget) {
        const D3DXVECTOR3 d = RootPartPosition(g_Robots[lockTarget]) - core;
        if (D3DXVec3Length(&d) > MAX_LOCK_DISTANCE) dropLock = true;
    }
    if (lockOnSubTargets) UpdateMultiLock();
    // After a reset to 0 the lock button is ignored for seven calls. The target checks and the
    // multi-lock above still run meanwhile.
    if (lockCooldown < LOCK_CONFIRM_FRAMES) {
        ++lockCooldown;
        return;
    }

    const bool lockDown = (*input & INPUT_LOCK_ANY) != 0;
    if (lockPressFrames < LOCK_CONFIRM_FRAMES) ++lockPressFrames;
    if (lockDown) {
        // Shifted down, UP and DOWN are bits 0 and 1, LEFT and RIGHT bits 2 and 3. A direction
        // counts as new only if heldDirectionBits does not hold it already.
        const uint32_t newDirections = ((*input & DIRECTION_BITS) >> 4) & ~heldDirectionBits;
        if (newDirections) {
            lockSwitch = 1;
            // Filling the counter skips the wait for a double press, so lock plus a direction
            // switches the target at once.
            lockPressFrames = LOCK_CONFIRM_FRAMES;
            lockDirHeld = 1;
        }
    } else {
        lockDirHeld = 0;
    }

    bool act = false, finish = false;
    // The button was released after a press with no direction, which makes it a tap. Whether it
    // stays single is settled once lockPressFrames reaches its limit.
    if (!lockDown && !lockTapped && lockHeld && !lockSwitch) {
        lockTapped = 1;
    } else if (lockDown && !lockHeld && !lockDirHeld) {
        // First press: the counter starts again from 0, and the later branches measure the double
        // press from here.
        lockHeld = 1;
        lockPressFrames = 0;
        lockTapped = 0;
        lockSwitch = 0;
    } else if (lockTapped && lockDown && lockHeld && lockPressFrames < LOCK_CONFIRM_FRAMES) {
        // Second press inside the window: the lock is dropped and the pending single tap is
        // cancelled with it.
        lockHeld = lockSwitch = 0;
        dropLock = true;
    } else if ((!lockTapped && lockPressFrames < 21 && !lockSwitch) || lockPressFrames < LOCK_CONFIRM_FRAMES) {
        // waiting: a second press may still come
    } else if (!lockHeld && !lockSwitch) {
        finish = true;
    } else {
        // A lone tap has outlived its window, or a direction has asked for a switch. A press that
        // is merely held does not get here, because the counter stops at 7 and the waiting branch
        // above keeps it until release.
        act = true;
    }

    if (act) {
        const short rightArm = channelAction[MOTION_CHANNEL_RIGHT_ARM];
        const bool armFree = rightArm == ROBOT_ACTION_IDLE || rightArm == ROBOT_ACTION_WALK ||
                             rightArm == ROBOT_ACTION_AIRBORNE || rightArm == ROBOT_ACTION_GUARD ||
                             rightArm == ROBOT_ACTION_GET_UP || (rightArm == ROBOT_ACTION_SPECIAL && duringSpecial);
        // Returns without clearing lockHeld or lockSwitch, so the request stays pending and is
        // tried again until the arm is free.
        if (!armFree) return;
        const bool noTarget = lockTarget == -1;
        bool search = false;
        if (actionLock || dropLock) {
            // During an action lock or a pending drop, a plain tap on an existing target does
            // nothing; turning multi-lock on or off is left to the branch below.
            search = lockSwitch || noTarget;
        } else if (lockSwitch || noTarget) {
            search = true;
        } else if (!lockDirHeld) {
            // A plain tap with a target toggles multi-lock, but only if the target has a shot to
            // lock; otherwise nothing changes.
            FindLockSubTarget();
            if (subTargetKind[0] != 0) {
                if (lockOnSubTargets) {
                    lockOnSubTargets = 0;
                    for (int i = 0; i < 8; ++i) subTargetKind[i] = subTargetSlot[i] = 0, subTargetDistance[i] = 0.0f;
                } else {
                    lockOnSubTargets = 1;
                    UpdateMultiLock();
                }
                lockChanged = 1;
            }
        }
        if (search) {
            const D3DXVECTOR3 here = HeadingPosition(*this);
            short found = -1;
            // The first pass skips enemies already tried; if that leaves none, the list is cleared
            // and the second pass starts over. With enemies at 20 and 40, repeated switches pick
            // the near one, the far one, then the near one again.
            for (int pass = 0; pass < 2 && found < 0; ++pass) {
                float best = 0.0f;
                for (short k = 0; k < ROBOT_COUNT; ++k) {
                    if (k == slot || !ActiveSlot(k) || g_Robots[k].team == team || triedTargets[k]) continue;
                    const D3DXVECTOR3 d = HeadingPosition(g_Robots[k]) - here;
                    const float dist = D3DXVec3Length(&d);
                    // best means nothing until something is found, hence the test on found. On
                    // equal distances the lower slot wins.
                    if (dist > LOCK_SEARCH_DISTANCE || (found >= 0 && dist >= best)) continue;
                    found = k;
                    best = dist;
                }
                if (found < 0 && pass == 0)
                    for (uint8_t& t : triedTargets) t = 0;
            }
            if (found < 0) {
                dropLock = true;
            } else {
                lockTarget = found;
                lockOnSubTargets = 0;
                for (int i = 0; i < 8; ++i) subTargetKind[i] = subTargetSlot[i] = 0, subTargetDistance[i] = 0.0f;
                verticalKeysLatched = 0;
                lockChanged = 1;
                triedTargets[found] = 1;
                g_Robots[found].ShowDirectionMarker(0, here.x, here.y, here.z);
            }
        }
        finish = true;
    }
    if (finish) lockHeld = lockSwitch = 0;

    if (dropLock) {
        verticalKeysLatched = 0;
        lockChanged = 1;
        lockTarget = -1;
        lockCooldown = 0;
        for (int i = 0; i < 8; ++i) subTargetKind[i] = subTargetSlot[i] = 0, subTargetDistance[i] = 0.0f;
        // Forgetting the tried enemies makes the next search begin with the nearest one again.
        for (uint8_t& t : triedTargets) t = 0;
    }
    // Only LEFT and RIGHT are refreshed on each pass; the two low bits belong to the vertical
    // latch and must survive here.
    heldDirectionBits = (heldDirectionBits & 3u) | (((*input >> 6) & 3u) << 2);
    if (lockChanged) {
        // Every robot's camera turns to its new target, watched or not: the robot sees its lock-on
        // through that camera, and what a spectator watches must not change the battle.
        cameraTransitionRequest = 1;
        // The local robot pauses after any lock change, the others only after a drop.
        if (isLocal) lockCooldown = 0;
    }
}

void Robot::FindLockSubTarget() {
    // Leaves the existing entries as they are; they are cleared only once a search really starts.
    if (lockTarget < 0 || lockTarget >= ROBOT_COUNT || rangedActive) return;
    for (int i = 0; i < 8; ++i) subTargetKind[i] = subTargetSlot[i] = 0, subTargetDistance[i] = 0.0f;
    const Robot& t = g_Robots[lockTarget];
    const D3DXVECTOR3 core = RootPartPosition(*this);
    float best = 9999.9f;
    for (int a = 0; a < 3; ++a) {
        if (!t.shotKindFlags[a][SHOT_FLAG_LOCKABLE]) continue;
        for (int i = 0; i < SHOTS_PER_SLOT; ++i) {
            if (!Lockable(t, a, i)) continue;
            const D3DXVECTOR3 d = TableOf(t, a).position[i] - core;
            const float dist = D3DXVec3Length(&d);
            // Only entry 0 is filled, with the nearest lockable shot. Neither the screen margin
            // nor the shot's own target matters here, unlike for the entries UpdateMultiLock adds.
            if (dist < best && dist < LOCK_SEARCH_DISTANCE) {
                subTargetKind[0] = (short)(a + 1);
                subTargetSlot[0] = (short)i;
                subTargetDistance[0] = dist;
                best = dist;
            }
        }
    }
}

void Robot::UpdateMultiLock() {
    if (lockTarget < 0 || lockTarget >= ROBOT_COUNT || rangedActive || !lockOnSubTargets) return;
    const Robot& t = g_Robots[lockTarget];
    // Entry 0 carries the whole multi-lock. When its shot is gone a new search runs, which empties
    // the other seven entries too, and if that finds nothing the multi-lock ends.
    if (subTargetKind[0] != 0 && !ShotLive(t, subTargetKind[0], subTargetSlot[0]))
        subTargetKind[0] = subTargetSlot[0] = 0, subTargetDistance[0] = 0.0f;
    if (subTargetKind[0] == 0) {
        FindLockSubTarget();
        lockChanged = 1;
        if (subTargetKind[0] == 0) {
            lockOnSubTargets = 0;
            for (int i = 0; i < 8; ++i) subTargetKind[i] = subTargetSlot[i] = 0, subTargetDistance[i] = 0.0f;
            return;
        }
    }
    // Screen positions through this robot's own camera, never the last drawn frame's.
    OwnView view(viewMatrix);
    const D3DXVECTOR3 core = RootPartPosition(*this);
    for (int e = 1; e < 8; ++e) {
        if (subTargetKind[e] != 0) {
            const short k = subTargetKind[e], s = subTargetSlot[e];
            // An entry is released when its shot ends or nears the screen border, and the same
            // pass may refill it at once. Entries that stay keep the distance measured when they
            // were filled.
            if (!ShotLive(t, k, s) || !InsideMargin(TableOf(t, k - 1).position[s]))
                subTargetKind[e] = subTargetSlot[e] = 0, subTargetDistance[e] = 0.0f;
        }
        if (subTargetKind[e] != 0) continue;
        // Starting from the search distance makes best both the range limit and the nearest so
        // far.
        float best = LOCK_SEARCH_DISTANCE;
        for (int a = 0; a < 3; ++a) {
            if (!t.shotKindFlags[a][SHOT_FLAG_LOCKABLE]) continue;
            const ShotTable& table = TableOf(t, a);
            for (int i = 0; i < SHOTS_PER_SLOT; ++i) {
                if (!Lockable(t, a, i)) continue;
                // Entries 1 to 7 take only shots aimed at this robot.
                if (table.target[i].robot != slot || table.target[i].targetClass != SHOT_TARGET_ROBOT) continue;
                bool held = false;
                // Checked against all eight entries, entry 0 included, so no shot is held twice.
                for (int o = 0; o < 8 && !held; ++o) held = subTargetKind[o] == a + 1 && subTargetSlot[o] == i;
                if (held) continue;
                const D3DXVECTOR3 d = table.position[i] - core;
                const float dist = D3DXVec3Length(&d);
                if (dist >= best || !InsideMargin(table.position[i])) continue;
                subTargetKind[e] = (short)(a + 1);
                subTargetSlot[e] = (short)i;
                subTargetDistance[e] = dist;
                best = dist;
            }
        }
    }
}

void Robot::HandleMessageButtons(InputBits* input) {
    if (messageCooldown > 0) --messageCooldown;
    // The countdown comes first, so a button held down repeats its message every 90 calls.
    if (messageCooldown != 0 || !(*input & (INPUT_CALLSUPP | INPUT_CALLSPEAR))) return;
    messageCooldown = QUICK_MESSAGE_COOLDOWN;
    // With both buttons down, INPUT_CALLSUPP wins.
    const short message = (*input & INPUT_CALLSUPP) ? 0 : 8;
    PostBattleMessage(slot, message);
    if (InNetworkBattle()) SendQuickMessageEvent(slot, (uint8_t)message);
}
