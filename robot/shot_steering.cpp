// Homing of a flying Shot toward what it aims at, and the test that a new Shot may leave its muzzle.
#include <cmath>

#include "engine/view.h"
#include "game/arena.h"
#include "game/game_state.h"
#include "game/sound_effects.h"
#include "robot/robot.h"
#include "weapons/impact_pools.h"
#include "weapons/shot_steps.h"

namespace {

const float QUARTER_TURN = 1.5707964f;

const ShotTable* TableOfClass(const Robot& r, short targetClass) {
    switch (targetClass) {
        case SHOT_TARGET_MAIN_SHOT: return &r.mainShots;
        case SHOT_TARGET_SUB_SHOT: return &r.subShots;
        case SHOT_TARGET_OPTION_SHOT: return &r.optionShots;
        default: return nullptr;
    }
}

// The target triple comes from the tables, which peers write too: a slot or shot index outside
// its range counts as a target that has gone.
bool TargetGone(short robot, short targetClass, short shot) {
    const Robot* target = RobotInSlot(robot);
    if (!target || target->state != ROBOT_STATE_ACTIVE) return true;
    if (targetClass == SHOT_TARGET_ROBOT) return false;
    const ShotTable* table = TableOfClass(*target, targetClass);
    if (!table || shot < 0 || shot >= SHOTS_PER_SLOT) return true;
    return !table->live[shot];
}

// Turns by the wanted angle when it lies within the limit, else by the limit the shorter way round.
float HeadingTurn(float dh, float plusLimit, float minusLimit) {
    bool plus = (dh >= 0.0f && dh <= 180.0f) || dh <= -180.0f;
    float limit = plus ? plusLimit : minusLimit;
    if (std::fabs(dh) <= limit) return dh;
    return plus ? limit : -limit;
}

}  // namespace

D3DXVECTOR3* Robot::SteerShotTowardTarget(D3DXVECTOR3* out, short* targetRobot, short* targetClass, short* targetShot,
                                          D3DXVECTOR3 position, D3DXVECTOR3 direction, D3DXVECTOR3 up,
                                          float maxDegreesPerFrame, short mode, short extra1, short extra2) {
    if (TargetGone(*targetRobot, *targetClass, *targetShot)) {
        *targetRobot = -1;
        *targetClass = 0;
        *targetShot = 0;
        *out = direction;
        return out;
    }
    D3DXVECTOR3 g;
    if (mode == 2 && *targetClass == SHOT_TARGET_ROBOT) ComputeShotAimPoint(&g, *targetRobot, extra1, extra2);
    else g = ShotAimPoint(*this, *targetRobot, *targetClass, *targetShot);
    Object3D& node = workNode;
    node.SetPosition(position.x, position.y, position.z);
    node.SetOrientation(direction, up);
    node.LookAt(g.x, g.y, g.z);
    D3DXVECTOR3 a = NodeZ(node);
    if (mode == 1) {
        // Saws climb over a wall that stands between them and their target.
        D3DXVECTOR3 hit;
        D3DXVECTOR3 toG = g - position;
        if (ShotStepHitsArena(position, a, 7.0f, &hit)) {
            D3DXVECTOR3 toHit = hit - position;
            if (D3DXVec3Length(&toHit) < D3DXVec3Length(&toG)) {
                node.RotateX(-QUARTER_TURN);
                a = NodeZ(node);
            }
        }
    }
    float h0 = HeadingDegrees(direction.x, direction.z), e0 = ElevationDegrees(direction.x, direction.y, direction.z);
    float h1 = HeadingDegrees(a.x, a.z), e1 = ElevationDegrees(a.x, a.y, a.z);
    node.SetOrientation(direction, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    float plusLimit = maxDegreesPerFrame, minusLimit = maxDegreesPerFrame, elevationLimit = maxDegreesPerFrame;
    if (mode == 3 && extra1 >= 0 && extra1 < SHOTS_PER_SLOT) {
        // Kaede's spinning shot barely steers at first and curves more and more to one side.
        float span = subShots.span[extra1];
        float p = span > 0.0f ? (float)subShots.frames[extra1] * subSpeed / span : 1.0f;
        if (p > 1.0f) p = 1.0f;
        float gentle = 0.1f * p * maxDegreesPerFrame, hard = p * maxDegreesPerFrame;
        bool firstSide = subShots.state[extra1] == 0;
        plusLimit = firstSide ? gentle : hard;
        minusLimit = firstSide ? hard : gentle;
        elevationLimit = 0.4f * maxDegreesPerFrame;
    }
    TurnY(node, HeadingTurn(h0 - h1, plusLimit, minusLimit));
    float de = e0 - e1;
    if (std::fabs(de) <= elevationLimit) TurnX(node, de);
    else TurnX(node, e0 >= e1 ? elevationLimit : -elevationLimit);
    *out = NodeZ(node);
    return out;
}

bool Robot::CheckShotLaunchPath(D3DXVECTOR3 from, D3DXVECTOR3 to, D3DXVECTOR3* hitPoint, short sparkInterval) {
    // The menus show robots without an arena.
    if (g_GameState.gameMode == GAME_MODE_OPTIONS) return true;
    D3DXVECTOR3 d = to - from;
    float length = D3DXVec3Length(&d);
    if (!(length > 0.0f)) return true;
    float h[3];
    if (!g_Arena.RayHit(from.x, from.y, from.z, d.x, d.y, d.z, h, length, nullptr)) return true;
    *hitPoint = D3DXVECTOR3(h[0], h[1], h[2]);
    D3DXVECTOR3 off = *hitPoint - from;
    if (D3DXVec3Length(&off) > length) return true;
    if (sparkInterval <= 1 || g_GameState.frameCounter % sparkInterval == 0) ShotImpactEffects(*this, *hitPoint, 2);
    return false;
}
