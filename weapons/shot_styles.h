// The drawing styles shared by several shot kinds. The two beam styles are split: their update
// decides each battle frame, drawn or not, how far a beam reaches, cuts it at the arena, ends it,
// and records its length and far end; their draw only reads what the update recorded.
#pragma once

#include "robot/robot.h"

// The values a style reads from the main (0) or the sub (1) table.
struct ShotStyleTable {
    ShotTable* shots;
    float radius, length, speed, range;
    Object3D* node0;
    Object3D* node1;
};
ShotStyleTable StyleTable(Robot& robot, short table);

// A random float in [a, b] from the game's sequence.
float RandomBetween(float a, float b);

// The posing steps every style shares: the camera eye, a node turned to it, a node's position
// row set, and the view test at the far distance.
D3DXVECTOR3 EyePoint();
void TurnToEye(Object3D& node);
void PlaceAt(Object3D& node, const D3DXVECTOR3& p);
bool NodeInView(Object3D& node);
