// joker's tests set the robot up as Robot::Setup sets up a new robot of a kind, with joker's setup
// called directly: the kind is not offered until its warp is in, so Robot::Setup refuses it.
#pragma once

#include "robot/robot.h"

inline void SetUpJokerDirectly(Robot& r) {
    r.slot = 0;
    r.ResetRobotEffects(false);
    r.isLocal = 1;
    r.kind = ROBOT_KIND_JOKER;
    r.workSphereMesh.CreateSphere(1.0f, 3, 2, 1, 1, 1, 1);
    r.workNode.Attach(&r.workSphereMesh, 0, 0, 0, 1.0f);
    r.nodeSphereMesh.CreateSphere(1.0f, 3, 2, 1, 1, 1, 1);
    r.headingNode.Attach(&r.nodeSphereMesh, 0, 0, 0, 1.0f);
    r.bodyNode.Attach(&r.nodeSphereMesh, 0, 0, 0, 1.0f);
    r.headingNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    r.bodyNode.SetOrientation(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    r.ClearKindBlock();
    r.SetupJoker();
    for (int i = 0; i < r.partCount; ++i) {
        r.partNodes[i].SetQuaternion(r.motionRotations[3][i]);
        r.blendTargetRotations[i] = r.motionRotations[3][i];
        r.blendStartRotations[i] = r.motionRotations[3][i];
        r.blendStartPositions[i] = r.motionPositions[3][i];
    }
    for (int j = 0; j < r.jetCount; ++j) r.jetNodes[j].SetQuaternion(r.jetRotations[j]);
    r.shield = r.maxShield;
    r.armour = r.maxArmour;
    r.optionStock = r.optionStockMax;
    r.boost = r.maxBoost;
    r.mainStock = r.mainStockMax;
    r.subStock = r.subStockMax;
    r.state = ROBOT_STATE_ACTIVE;
}
