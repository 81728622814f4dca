// Stations of the five daggers: points 72 degrees apart on a circle around the target, on its side
// toward the shooter, or around the shooter in front of it.
#include "engine/view.h"
#include "game/game_state.h"
#include "robot/robot.h"
#include "weapons/shot_steps.h"

D3DXVECTOR3* Robot::ComputeShotAimPoint(D3DXVECTOR3* out, short targetSlot, short index, short mode) {
    Robot* target = RobotInSlot(targetSlot);
    if (!target) {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    Object3D& node = workNode;
    D3DXVECTOR3 own = PartPosition(*this, RolePart(*this, PART_ROLE_ROOT));
    if (mode != 0) {
        D3DXVECTOR3 up = BodyUp(*this);
        node.SetPosition(own.x, own.y, own.z);
        node.SetOrientationUp(HeadingForward(*this), up);
        TurnY(node, (float)index * 72.0f);
        *out = own + NodeZ(node) * 10.0f + up * 3.0f;
        return out;
    }
    D3DXVECTOR3 p = PartPosition(*target, RolePart(*target, PART_ROLE_ROOT));
    D3DXVECTOR3 d = own - p;
    bool space = g_GameState.spaceArena == 1;
    if (!space) d.y = 0.0f;
    D3DXVECTOR3 v = space ? NodeY(target->headingNode) : BodyUp(*target);
    node.SetPosition(p.x, p.y, p.z);
    node.SetOrientation(d, v);
    TurnY(node, (float)index * 72.0f);
    *out = p + NodeZ(node) * 14.0f + v * 3.0f;
    return out;
}
