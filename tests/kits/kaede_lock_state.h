// What kaede's cases change in the other robots (the locks the vanish drops, the target the rising
// slash aims at), kept by their fixtures and put back so that no later case meets it.
#pragma once

#include <cstring>

#include "robot/robot.h"

// Copies the fields of one robot that kaede's cases overwrite and later writes the same fields
// back. Take fills the struct from a robot and Give returns the values, so Take has to run before
// a test changes anything. The two must list the same fields in the same order; a field missing
// from either leaks into later cases. Nothing here is initialised, so Give without an earlier Take
// would write garbage.
struct LockState {
    short lockTarget, lockCooldown;
    uint8_t lockChanged;
    short subTargetKind[8], subTargetSlot[8];
    float subTargetDistance[8];
    uint8_t triedTargets[ROBOT_COUNT];
    short cameraFrames, cameraLength;
    D3DXVECTOR3 cameraEye, transitionEye;
    // Rows 0, 1 and 2 are the main, sub and option shots, in both directions.
    ShotTarget targets[3][SHOTS_PER_SLOT];
    short partRole0;
    D3DXMATRIX root;
    // A borrowed pointer, not a copy of the parent. It is kept because TargetAt detaches the root
    // of robot 1, and the local matrix alone would not bring the node back under its body.
    Object3D* rootParent;

    void Take(Robot& r) {
        lockTarget = r.lockTarget, lockCooldown = r.lockCooldown, lockChanged = r.lockChanged;
        memcpy(subTargetKind, r.subTargetKind, sizeof subTargetKind);
        memcpy(subTargetSlot, r.subTargetSlot, sizeof subTargetSlot);
        memcpy(subTargetDistance, r.subTargetDistance, sizeof subTargetDistance);
        memcpy(triedTargets, r.triedTargets, sizeof triedTargets);
        cameraFrames = r.cameraTransitionFrames, cameraLength = r.cameraTransitionLength;
        cameraEye = r.cameraEyeHistory[0], transitionEye = r.cameraTransitionEye;
        memcpy(targets[0], r.mainShots.target, sizeof targets[0]);
        memcpy(targets[1], r.subShots.target, sizeof targets[1]);
        memcpy(targets[2], r.optionShots.target, sizeof targets[2]);
        partRole0 = r.partRole[PART_ROLE_ROOT];
        root = r.partNodes[0].local;
        rootParent = r.partNodes[0].parent;
    }
    void Give(Robot& r) const {
        r.lockTarget = lockTarget, r.lockCooldown = lockCooldown, r.lockChanged = lockChanged;
        memcpy(r.subTargetKind, subTargetKind, sizeof subTargetKind);
        memcpy(r.subTargetSlot, subTargetSlot, sizeof subTargetSlot);
        memcpy(r.subTargetDistance, subTargetDistance, sizeof subTargetDistance);
        memcpy(r.triedTargets, triedTargets, sizeof triedTargets);
        r.cameraTransitionFrames = cameraFrames, r.cameraTransitionLength = cameraLength;
        r.cameraEyeHistory[0] = cameraEye, r.cameraTransitionEye = transitionEye;
        memcpy(r.mainShots.target, targets[0], sizeof targets[0]);
        memcpy(r.subShots.target, targets[1], sizeof targets[1]);
        memcpy(r.optionShots.target, targets[2], sizeof targets[2]);
        r.partRole[PART_ROLE_ROOT] = partRole0;
        r.partNodes[0].local = root;
        r.partNodes[0].parent = rootParent;
    }
};
