// The points of a robot that cameras and the computer player aim from and at.
#pragma once

#include "platform/render/d3dx_math.h"

class Robot;

// World position of the robot's root part (the part its kind names the root).
D3DXVECTOR3 RootPartPosition(Robot& robot);
// The robot's position: its heading node's, at the feet.
D3DXVECTOR3 HeadingPosition(Robot& robot);
// Unit world axes of the heading node.
D3DXVECTOR3 HeadingForward(Robot& robot);
D3DXVECTOR3 HeadingUp(Robot& robot);
