// The points, axes and nodes of a robot that cameras, the computer player, combat and the weapons
// aim from and at, and the robot of a slot.
#pragma once

#include "platform/render/d3dx_math.h"

class Object3D;
class Robot;

// World position of the robot's root part (the part its kind names the root).
D3DXVECTOR3 RootPartPosition(Robot& robot);
// The robot's position: its heading node's, at the feet.
D3DXVECTOR3 HeadingPosition(Robot& robot);
// Unit world axes of the heading node.
D3DXVECTOR3 HeadingForward(Robot& robot);
D3DXVECTOR3 HeadingUp(Robot& robot);

// The world position and normalised axes of a part node.
D3DXVECTOR3 PartPosition(Robot& robot, short part);
D3DXVECTOR3 PartAxisX(Robot& robot, short part);
D3DXVECTOR3 PartAxisY(Robot& robot, short part);
D3DXVECTOR3 PartAxisZ(Robot& robot, short part);
// The part that a role names.
short RolePart(const Robot& robot, short role);
// The root part's uniform scale.
float RootScale(const Robot& robot);
// The Z, Y and X rows of a node's local matrix, normalised.
D3DXVECTOR3 NodeZ(const Object3D& node);
D3DXVECTOR3 NodeY(const Object3D& node);
D3DXVECTOR3 NodeX(const Object3D& node);
D3DXVECTOR3 Normalised(D3DXVECTOR3 v);
// Turns about a node's own axes, in degrees.
void TurnX(Object3D& node, float degrees);
void TurnY(Object3D& node, float degrees);
void TurnZ(Object3D& node, float degrees);
// A node put at a point and oriented by forward and up.
void PlaceNode(Object3D& node, const D3DXVECTOR3& at, const D3DXVECTOR3& forward, const D3DXVECTOR3& up);

// The body node's up, forward and side rows, normalised (the heading's are in robot_points.h).
D3DXVECTOR3 BodyUp(const Robot& robot);
D3DXVECTOR3 BodyForward(const Robot& robot);
D3DXVECTOR3 BodySide(const Robot& robot);
// The body's forward turned by its elevation in the heading frame, that elevation clamped to the
// limit, built on the scratch node.
D3DXVECTOR3 LeanForward(Robot& robot, float limitDegrees, Object3D& scratch);

// A robot found by slot; null outside 0-5.
Robot* RobotInSlot(short slot);
