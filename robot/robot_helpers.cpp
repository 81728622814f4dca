// Robot helpers that the animation, the weapons and the kits share: the end of an action, the
// quick boost, the aim point of a lock-on target and the aiming of a node at a point.
#include "game/game_state.h"
#include "robot/robot.h"

// The hit state is dropped on each call, but reactionKind survives unless endReaction is set, so a
// caller can end the action and still know the reaction.
void Robot::ClearActionFlags(bool endReaction) {
    actionLock = rangedActive = inHitReaction = attackLock = 0;
    meleeActive = lungeActive = holdPosition = fineAim = 0;
    for (uint8_t& e : weaponSphereEnabled) e = 0;
    if (endReaction) reactionKind = 0;
    for (int i = 0; i < 5; ++i) effectBursts[i].finished = 1;
}

// The cost is taken without testing the gauge, so that test belongs to the caller. Frames are
// added rather than set: starting with 2 left gives 7.
void Robot::StartQuickBoost() {
    boost -= 250;
    quickBoostFrames += 5;
    flameSize = 1.5f;
    boostTapTimer = 0;
    boostReleased = 0;
    flameIgnition = 1;
    airState = 1;
    quickBoostHeld = 1;
    D3DXVECTOR3 p;
    headingNode.GetLocalPosition(&p);
    dustSpray.Start(g_GameState.sparkCount, p.x, p.y, p.z, &dustParams);
}

D3DXVECTOR3* Robot::GetAimPoint(D3DXVECTOR3* out, short target, bool subTargets, const short kinds[8],
                                const short slots[8], short pick) {
    D3DXVECTOR3 core;
    // The fallback is written first, so the early returns below still give a usable point: this
    // robot's root part moved along its body's forward row.
    partNodes[partRole[PART_ROLE_ROOT]].GetWorldPosition(&core);
    *out = core + D3DXVECTOR3(bodyNode.local._31, bodyNode.local._32, bodyNode.local._33);
    if (target < 0 || target >= ROBOT_COUNT) return out;
    Robot& t = g_Robots[target];
    if (subTargets) {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            if (kinds[i] != 0) ++n;
        if (n == 0) return out;
        // The remainder keeps the sign of pick, hence the correction: with n = 3, pick -4 gives
        // -1, then 2. The result indexes the lists directly, so filled entries must be packed at
        // the front to be reachable.
        int j = pick % n;
        if (j < 0) j += n;
        short s = slots[j];
        // An empty entry at the picked place aims at the target robot itself.
        if (kinds[j] == 0 || s < 0 || s >= SHOTS_PER_SLOT) return t.partNodes[t.partRole[PART_ROLE_ROOT]].GetWorldPosition(out);
        // Kind 1 reads the main shots and 2 the sub shots; every other nonzero kind reads the
        // option shots.
        const ShotTable& table = kinds[j] == 1 ? t.mainShots : kinds[j] == 2 ? t.subShots : t.optionShots;
        *out = table.position[s];
        return out;
    }
    return t.partNodes[t.partRole[PART_ROLE_ROOT]].GetWorldPosition(out);
}

// Uses the same wrapping as GetAimPoint, so equal lists and an equal pick lead to the same entry.
// Kind 0 reports that nothing was picked.
void Robot::PickLockSubTarget(short* outKind, short* outSlot, short pick) {
    *outKind = 0;
    *outSlot = 0;
    if (lockTarget == -1 || !lockOnSubTargets) return;
    int n = 0;
    for (short k : subTargetKind)
        if (k != 0) ++n;
    if (n == 0) return;
    int j = pick % n;
    if (j < 0) j += n;
    *outKind = subTargetKind[j];
    *outSlot = subTargetSlot[j];
}

void Robot::AimNodeAt(Object3D* node, float x, float y, float z) {
    if (g_GameState.spaceArena != 1) {
        node->LookAt(x, y, z);
        return;
    }
    // Up and position are copied now because the steps below overwrite the node's matrix.
    D3DXVECTOR3 up(node->local._21, node->local._22, node->local._23);
    D3DXVECTOR3 kept(node->local._41, node->local._42, node->local._43);
    D3DXVECTOR3 core;
    partNodes[partRole[PART_ROLE_ROOT]].GetWorldPosition(&core);
    // The node stands at the root part while it turns, so the direction runs from there to the
    // point and not from the node's own place.
    node->local._41 = core.x;
    node->local._42 = core.y;
    node->local._43 = core.z;
    node->LookAt(x, y, z);
    // Only the new forward row is kept from LookAt; pairing it with the saved up carries the
    // node's earlier roll over.
    node->SetOrientation(D3DXVECTOR3(node->local._31, node->local._32, node->local._33), up);
    node->local._41 = kept.x;
    node->local._42 = kept.y;
    node->local._43 = kept.z;
}

D3DXVECTOR3* Robot::ToLocalFrame(D3DXVECTOR3* out, float x, float y, float z) {
    D3DXMATRIX inverse;
    D3DXVECTOR3 v(x, y, z);
    if (!D3DXMatrixInverse(&inverse, nullptr, &headingNode.local)) {
        *out = v;
        return out;
    }
    // Transforms as a direction, so the heading's position has no effect. With the heading turned
    // 90 degrees about Y, world (1, 0, 0) becomes local (0, 0, 1).
    return D3DXVec3TransformNormal(out, &v, &inverse);
}
