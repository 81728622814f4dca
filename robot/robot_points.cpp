#include "robot/robot_points.h"

#include "robot/robot.h"

D3DXVECTOR3 RootPartPosition(Robot& robot) {
    short part = robot.partRole[PART_ROLE_ROOT];
    // The role table comes from the kind's setup; a bad entry falls back to the first part.
    if (part < 0 || part >= ROBOT_MAX_PARTS) part = 0;
    D3DXVECTOR3 p;
    robot.partNodes[part].GetWorldPosition(&p);
    return p;
}

D3DXVECTOR3 HeadingPosition(Robot& robot) {
    D3DXVECTOR3 p;
    robot.headingNode.GetWorldPosition(&p);
    return p;
}

D3DXVECTOR3 HeadingForward(Robot& robot) {
    D3DXVECTOR3 f;
    robot.headingNode.GetWorldAxisZ(&f);
    D3DXVec3Normalize(&f, &f);
    return f;
}

D3DXVECTOR3 HeadingUp(Robot& robot) {
    D3DXVECTOR3 u;
    robot.headingNode.GetWorldAxisY(&u);
    D3DXVec3Normalize(&u, &u);
    return u;
}
