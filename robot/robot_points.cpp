/*
 * Reads points and directions off a robot's nodes and offers small helpers to turn or place a
 * node. The heading and part functions ask the node for world values, while the body functions go
 * through NodeX, NodeY and NodeZ, which read rows of the local matrix. Directions are brought to
 * unit length before they are returned, so scale in a matrix does not reach the caller.
 * LeanForward combines both sources and does its turning on a node the caller supplies.
 */
#include "robot/robot_points.h"

#include <algorithm>

#include "engine/view.h"
#include "game/angle_utils.h"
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

// The part index is used as given, with no fallback like the one in RootPartPosition, so callers
// must pass a valid part. The same holds for the three axis functions below.
D3DXVECTOR3 PartPosition(Robot& robot, short part) {
    D3DXVECTOR3 p;
    robot.partNodes[part].GetWorldPosition(&p);
    return p;
}

D3DXVECTOR3 PartAxisX(Robot& robot, short part) {
    D3DXVECTOR3 a;
    robot.partNodes[part].GetWorldAxisX(&a);
    return Normalised(a);
}

D3DXVECTOR3 PartAxisY(Robot& robot, short part) {
    D3DXVECTOR3 a;
    robot.partNodes[part].GetWorldAxisY(&a);
    return Normalised(a);
}

D3DXVECTOR3 PartAxisZ(Robot& robot, short part) {
    D3DXVECTOR3 a;
    robot.partNodes[part].GetWorldAxisZ(&a);
    return Normalised(a);
}

// Returns the raw table entry, so role must be a valid index and the result is not range-checked.
short RolePart(const Robot& robot, short role) { return robot.partRole[role]; }

float RootScale(const Robot& robot) { return robot.partNodes[robot.partRole[PART_ROLE_ROOT]].scale; }

// Takes its argument by value, so the caller's vector keeps its length.
D3DXVECTOR3 Normalised(D3DXVECTOR3 v) {
    D3DXVec3Normalize(&v, &v);
    return v;
}

// Local rows are relative to the node's parent; they match the world axes only when no parent
// turns the node.
D3DXVECTOR3 NodeZ(const Object3D& node) { return Normalised(D3DXVECTOR3(node.local._31, node.local._32, node.local._33)); }
D3DXVECTOR3 NodeY(const Object3D& node) { return Normalised(D3DXVECTOR3(node.local._21, node.local._22, node.local._23)); }
D3DXVECTOR3 NodeX(const Object3D& node) { return Normalised(D3DXVECTOR3(node.local._11, node.local._12, node.local._13)); }

// The node's rotation takes radians, so 90 degrees is passed on as about 1.571.
void TurnX(Object3D& node, float degrees) { node.RotateX((float)(degrees * DEGREES_TO_RADIANS)); }
void TurnY(Object3D& node, float degrees) { node.RotateY((float)(degrees * DEGREES_TO_RADIANS)); }
void TurnZ(Object3D& node, float degrees) { node.RotateZ((float)(degrees * DEGREES_TO_RADIANS)); }

void PlaceNode(Object3D& node, const D3DXVECTOR3& at, const D3DXVECTOR3& forward, const D3DXVECTOR3& up) {
    node.SetPosition(at.x, at.y, at.z);
    node.SetOrientation(forward, up);
}

D3DXVECTOR3 BodyUp(const Robot& robot) { return NodeY(robot.bodyNode); }
D3DXVECTOR3 BodyForward(const Robot& robot) { return NodeZ(robot.bodyNode); }
D3DXVECTOR3 BodySide(const Robot& robot) { return NodeX(robot.bodyNode); }

D3DXVECTOR3 LeanForward(Robot& robot, float limitDegrees, Object3D& scratch) {
    D3DXVECTOR3 f;
    DirectionInFrame(&f, HeadingForward(robot), BodyForward(robot), NodeY(robot.headingNode), BodyUp(robot));
    // The limit must not be negative, since the clamp needs its low end below its high end. With a
    // limit of 30, an elevation of 45 becomes 30 and -50 becomes -30.
    float e = std::clamp(ElevationDegrees(f.x, f.y, f.z), -limitDegrees, limitDegrees);
    // The body's matrix is loaded into scratch first, so the body itself stays unturned; whatever
    // scratch held before is lost.
    scratch.SetMatrix(&robot.bodyNode.local);
    if (e != 0.0f) TurnX(scratch, e);
    return NodeZ(scratch);
}

// The pointer refers to the shared robot array and must not be freed. Only the range is tested,
// not whether the slot is in use.
Robot* RobotInSlot(short slot) {
    if (slot < 0 || slot >= ROBOT_COUNT) return nullptr;
    return &g_Robots[slot];
}
