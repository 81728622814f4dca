// Thrown blades (attack slot 3): one blade, a ring of eight or a fan of three from the robot's
// core, flying straight or homing, ended by their range or by the arena along their path or edges.
#include <algorithm>

#include "engine/view.h"
#include "game/angle_utils.h"
#include "robot/robot.h"
#include "weapons/shot_steps.h"

namespace {

// Blade kinds 2 and 4 fly at half speed for half the frames.
bool SlowBlade(uint8_t bladeKind) { return bladeKind == 2 || bladeKind == 4; }

}  // namespace

void Robot::LaunchBlade(short pattern, uint8_t bladeKind, float rollDegrees) {
    ShotTable& t = bladeShots;
    D3DXVECTOR3 c = PartPosition(*this, RolePart(*this, PART_ROLE_ROOT));
    D3DXVECTOR3 h = HeadingForward(*this), u = BodyUp(*this);
    int count = pattern == 1 ? 1 : pattern == 2 ? 8 : pattern == 3 ? 3 : 0;
    for (int m = 0; m < count; ++m) {
        short n = t.nextShot;
        t.live[n] = 1;
        t.deflectedBy[n] = -1;
        t.target[n].robot = lockTarget;
        D3DXVECTOR3 dir, up;
        if (pattern == 1) {
            // The body's lean counts up to 45 degrees off the heading plane.
            bladeNode.SetOrientation(LeanForward(*this, 45.0f, workNode), u);
            TurnZ(bladeNode, rollDegrees);
            dir = NodeZ(bladeNode);
            up = NodeY(bladeNode);
            t.target[n].targetClass = 0;
            t.target[n].shot = 0;
            if (lockOnSubTargets) PickLockSubTarget(&t.target[n].targetClass, &t.target[n].shot, 0);
            ShowLaunchWarning(*this);
        } else {
            D3DXVECTOR3 f = h;
            if (pattern == 2) f.y = 0.0f;
            f = Normalised(f);
            bladeNode.SetOrientation(f, u);
            if (pattern == 2 && m > 0) TurnY(bladeNode, 45.0f * (float)m);
            if (pattern == 3 && m != 1) TurnY(bladeNode, m == 0 ? -30.0f : 30.0f);
            dir = NodeZ(bladeNode);
            up = u;
            // Ring and fan take the first multi-lock slot whether multi-lock is on or not.
            t.target[n].targetClass = subTargetKind[0];
            t.target[n].shot = subTargetSlot[0];
        }
        t.direction[n] = dir;
        t.up[n] = up;
        t.position[n] = c + dir;
        t.shotId[n] = meleeShotId;
        t.frames[n] = 0;
        t.bladeKind[n] = bladeKind;
        AddThreatEntry(*this, ATTACK_SLOT_BLADE, n);
        D3DXVECTOR3 hit;
        t.live[n] = CheckShotLaunchPath(c, t.position[n], &hit, 1);
        AdvanceNextShot(t);
    }
}

void Robot::UpdateBlades() {
    ShotTable& t = bladeShots;
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) {
        if (!t.live[i]) continue;
        ShotTarget& target = t.target[i];
        if (bladeTurnRate > 0.0f && target.robot != -1)
            SteerShotTowardTarget(&t.direction[i], &target.robot, &target.targetClass, &target.shot, t.position[i],
                                  t.direction[i], t.up[i], bladeTurnRate, 0, 0, 0);
        float v = bladeSpeed, range = bladeRange;
        if (SlowBlade(t.bladeKind[i])) v *= 0.5f, range *= 0.5f;
        D3DXVECTOR3 step = t.direction[i] * v;
        t.frames[i] = (short)(t.frames[i] + 1);
        // The range counts frames at the full speed, so slow blades cover a quarter of the way.
        if ((float)t.frames[i] * bladeSpeed > range) {
            t.live[i] = 0;
            continue;
        }
        float length = D3DXVec3Length(&step);
        D3DXVECTOR3 hit;
        if (ShotStepHitsArena(t.position[i], t.direction[i], length, &hit)) {
            t.live[i] = 0;
            ShotImpactEffects(*this, hit, 2);
        } else {
            t.position[i] += step;
        }
        // Two rays across the blade's width, one each way: an edge that grazes a wall ends it too.
        for (int k = 0; k < 2; ++k) {
            bladeNode.SetOrientation(t.direction[i], t.up[i]);
            if (!t.live[i]) break;
            D3DXVECTOR3 a = NodeX(bladeNode);
            if (k == 1) a = -a;
            float w = bladeNode.scale * bladeMesh.boxMax.x * 1.4f;
            D3DXVECTOR3 start = t.position[i] - a * (w / 2);
            if (w > 0.0f && ShotStepHitsArena(start, a, w, &hit)) {
                t.live[i] = 0;
                ShotImpactEffects(*this, hit, 2);
            }
        }
    }
}
