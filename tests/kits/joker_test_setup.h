// joker's tests set the robot up as a battle does, through the kind table.
#pragma once

#include "robot/robot.h"

inline void SetUpJoker(Robot& r) { r.Setup(true, 0, ROBOT_KIND_JOKER, false); }
