// The ground-form controller: one frame of a robot on its feet, from the input word through the
// controls, the physics, the kind's update and the animation to the weapons and the refills. The
// order is fixed: the steps after it rely on what the steps before it wrote this frame.
#include "game/game_state.h"
#include "game/globals.h"
#include "game/input_bits.h"
#include "kits/kind_table.h"
#include "platform/os/clock.h"
#include "robot/robot.h"

// An emptied stock refills once more than this has passed since it ran out.
static const DWORD STOCK_REFILL_MS = 30000;

void Robot::ControlGroundForm(InputBits* input) {
    D3DXVECTOR3 move(0, 0, 0);
    float yawRequest = 0.0f, pitchRequest = 0.0f;
    short actions[4] = {0, 0, 0, 0};
    uint8_t mainFire = 0, subFire = 0, optionFire = 0;

    // During a guard push-back the attack buttons turn into a held guard (not after a melee clash).
    if (guardPushFrames > 0 && !clashPush) *input = (*input & ~(INPUT_ATTACK1 | INPUT_ATTACK2)) | INPUT_GUARD;
    if (recoveryFrames == 0) ResolveHits();
    UpdateLockOn(input, false);
    HandleMessageButtons(input);
    ControlMoveAndDash(input, &move, &yawRequest, &pitchRequest, actions);
    ControlBoostJump(input, actions);
    ControlGuard(input, actions);
    AutoWeaponChange(input, actions);
    ControlWeaponButtons(input, &move, actions);
    ControlSpecialButton(input, actions);
    UpdateBoosterFlame();
    PushOutOfWalls();
    if (reactionKind != 1) PushApartRobots(actions);
    if (g_GameState.spaceArena != 1) CheckGround(actions);
    ClampToArena(actions, false);
    if (hookOwner != -1) FollowHook();
    UpdateHitReaction(actions);
    D3DXVECTOR3 p0, p1;
    headingNode.GetLocalPosition(&p0);
    Move(&move, actions);
    headingNode.GetLocalPosition(&p1);
    TurnRobot(&move, &yawRequest, &pitchRequest);
    UpdateLegDirection(&move, actions);

    const short m0 = channelMotion[MOTION_CHANNEL_TORSO];
    guarding = 0;
    RunKindUpdate(*this, actions, &mainFire, &subFire, &optionFire, FormUpdateExtra(kind, (int)*input, false, p1 - p0));
    Animate(actions, false);
    // A new combo step in the air flares the booster.
    const short torso = channelAction[MOTION_CHANNEL_TORSO];
    if (airState > 0 && (torso == ROBOT_ACTION_MELEE_1 || torso == ROBOT_ACTION_MELEE_2) &&
        channelMotion[MOTION_CHANNEL_TORSO] != m0) {
        flameSize = 1.5f;
        flameIgnition = 1;
    }
    // Dashing backward out of a push-back drops the guard pose.
    if (guarding && guardPushFrames > 0 && !clashPush && dashState > 0 && dashDirection.z == -1.0f) guarding = 0;

    RunWeaponStep(mainFire, subFire, optionFire, false);
    RefillStocks();
}

void Robot::RefillStocksAfter(DWORD stockMs, DWORD optionMs) {
    if (mainStock == 0 && timeGetTime() - mainEmptyTime > stockMs) mainStock = mainStockMax;
    if (subStock == 0 && timeGetTime() - subEmptyTime > stockMs) subStock = subStockMax;
    if (optionStockMax > 0 && optionStock == 0 && timeGetTime() - optionEmptyTime > optionMs)
        optionStock = optionStockMax;
}

void Robot::RefillStocks() {
    RefillStocksAfter(STOCK_REFILL_MS, STOCK_REFILL_MS);
    // Only bubble shields refill by time; cerbe's gauge refills through its guard.
    if (shieldBubbleSize > 0.0f && shield == 0 && timeGetTime() - shieldEmptyTime > STOCK_REFILL_MS) shield = maxShield;
}

D3DXVECTOR3* Robot::WorldDirectionOfLocal(D3DXVECTOR3* out, float x, float y, float z) {
    Object3D& scratch = g_ScratchNodes[0];
    D3DXMATRIX world;
    headingNode.GetWorldMatrix(&world);
    scratch.SetMatrix(&world);
    D3DXVECTOR3 before, after;
    scratch.GetLocalPosition(&before);
    scratch.MoveLocal(x, y, z);
    scratch.GetLocalPosition(&after);
    D3DXVECTOR3 d = after - before;
    return D3DXVec3Normalize(out, &d);
}

void Robot::StartDash() {
    dashSpeed = dashSpeedStep;
    dashReleased = 0;
    dashFrame = 0;
    flameSize = 1.5f;
    flameIgnition = 1;
    reactionKind = 0;
    dashLength = dashDuration;
    spaceBoostDash = 0;
    if (dashDirection.x == 0.0f && dashDirection.y == 0.0f && dashDirection.z == 1.0f) {
        dashState = 1;
        if (kind == ROBOT_KIND_CERBE) dashFrame = -2;
    } else {
        dashState = 2;
    }
    D3DXVECTOR3 p;
    headingNode.GetLocalPosition(&p);
    dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &dustParams);
}
