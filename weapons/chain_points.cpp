// Where the chains of tarta's horns and gyges' hammers leave the hand, and where masa's arrow sits
// on its bowstring.
#include <cmath>

#include "robot/robot.h"
#include "weapons/shot_steps.h"

// Side 0 is the right hand and any other value the left. Kinds without such a chain get the zero
// vector, which is not a usable anchor.
D3DXVECTOR3* Robot::GetChainStartPoint(D3DXVECTOR3* out, short side) {
    short hand = RolePart(*this, side == 0 ? PART_ROLE_RIGHT_HAND : PART_ROLE_LEFT_HAND);
    D3DXVECTOR3 p = PartPosition(*this, hand);
    D3DXVECTOR3 down = -PartAxisY(*this, hand);
    switch (kind) {
        case ROBOT_KIND_TARTA: *out = p + down * 0.27f + PartAxisX(*this, hand) * 0.05f; break;
        // The mesh's lowest y, scaled, gives the hand's lower end: -0.5 at scale 2 puts the point
        // 1.0 along down.
        case ROBOT_KIND_GYGES: *out = p + down * (-partMeshes[hand].boxMin.y * RootScale(*this)); break;
        default: *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f); break;
    }
    return out;
}

// This is the same hand point that ChainPoints uses for the drawn string, so a change to one needs
// the other to keep arrow and string together.
void Robot::GetMasaNockPoint(D3DXVECTOR3* point, D3DXVECTOR3* direction) {
    short hand = RolePart(*this, PART_ROLE_RIGHT_HAND);
    *point = PartPosition(*this, hand) + PartAxisY(*this, hand) * (RootScale(*this) * partMeshes[hand].boxMin.y);
    D3DXVECTOR3 bow = PartPosition(*this, RolePart(*this, PART_ROLE_GUN));
    *direction = Normalised(bow - *point);
}

// A spiral round the Shot's launch point: 8 degrees a frame, one way or the other, growing.
static D3DXVECTOR3* SpiralStep(Robot& r, D3DXVECTOR3* out, short i, float degrees, float growth) {
    const ShotTable& t = r.subShots;
    const D3DXVECTOR3& l = t.launchPoint[i];
    const D3DXVECTOR3& p = t.position[i];
    // Overwrites the robot's shared workNode, so nothing kept there survives the call.
    Object3D& node = r.workNode;
    node.SetPosition(l.x, l.y, l.z);
    node.LookAt(p.x, p.y, p.z);
    node.SetOrientationUp(NodeZ(node), t.up[i]);
    TurnY(node, degrees);
    D3DXVECTOR3 off = p - l;
    *out = l + NodeZ(node) * (D3DXVec3Length(&off) + growth) - p;
    // The result is a displacement from the current position, not a new position. At distance 2
    // with growth 0.05 it leads to distance 2.05, and 45 such steps make a full turn.
    return out;
}

D3DXVECTOR3* Robot::GetKaedeSpiralStep(D3DXVECTOR3* out, short subShotIndex) {
    return SpiralStep(*this, out, subShotIndex, subShots.state[subShotIndex] == 0 ? 8.0f : -8.0f, 0.05f);
}

D3DXVECTOR3* Robot::GetMasaSpiralStep(D3DXVECTOR3* out, short subShotIndex) {
    return SpiralStep(*this, out, subShotIndex, 8.0f, 0.08f);
}
