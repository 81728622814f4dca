// What the real-kit cases of the core, weapons and drawing share: robots of any kind set up from the
// generated tree and stood where a case wants them, and the few measures they take of parts and
// shots.
#pragma once

#include <functional>

#include "game/game_state.h"
#include "game/input_bits.h"
#include "platform/render/d3dx_math.h"
#include "robot/robot.h"

inline float Gap(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

inline D3DXVECTOR3 WorldPoint(Object3D& n) {
    D3DXVECTOR3 p;
    n.GetWorldPosition(&p);
    return p;
}

inline D3DXVECTOR3 PartPoint(Robot& r, short part) { return WorldPoint(r.partNodes[part]); }

inline D3DXVECTOR3 RootPoint(Robot& r) { return PartPoint(r, r.partRole[PART_ROLE_ROOT]); }

// A world point in a part's mesh frame.
inline D3DXVECTOR3 PointInPart(Robot& r, short part, const D3DXVECTOR3& w) {
    D3DXMATRIX world, inverse;
    r.partNodes[part].GetWorldMatrix(&world);
    D3DXMatrixInverse(&inverse, nullptr, &world);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &w, &inverse);
    return p;
}

// Moves the robot by the offset and poses it there.
inline void ShiftRobot(Robot& r, const D3DXVECTOR3& by) {
    for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
        D3DXVECTOR3 p;
        n->GetLocalPosition(&p);
        p += by;
        n->SetLocalPosition(p.x, p.y, p.z);
    }
    r.Animate(nullptr, false);
}

// Stands the robot at the point facing +Z (facing 1) or -Z (-1), whatever start and facing its
// setup gave it, and poses it there.
inline void StandRobot(Robot& r, const D3DXVECTOR3& at, float facing) {
    for (Object3D* n : {&r.headingNode, &r.bodyNode}) {
        n->SetOrientation(D3DXVECTOR3(0, 0, facing), D3DXVECTOR3(0, 1, 0));
        n->SetLocalPosition(at.x, at.y, at.z);
    }
    r.Animate(nullptr, false);
}

// The robot of the slot set up afresh as the kind (driven here for slot 0, a computer player
// otherwise), on the ground and without a target, standing at the point.
inline Robot& SetUpKitRobot(short slot, short team, short kind, const D3DXVECTOR3& at, float facing) {
    Robot& r = g_Robots[slot];
    r.Release();
    r.team = team;
    r.Setup(slot == 0, slot, kind, false);
    r.airState = 0;
    r.lockTarget = -1;
    StandRobot(r, at, facing);
    return r;
}

inline short FirstLiveShot(const ShotTable& t) {
    for (short i = 0; i < SHOTS_PER_SLOT; ++i)
        if (t.live[i]) return i;
    return -1;
}

inline int LiveShotCount(const ShotTable& t) {
    int n = 0;
    for (short i = 0; i < SHOTS_PER_SLOT; ++i) n += t.live[i] != 0;
    return n;
}

// zeph takes off as the ground controller has it: SUPPORT pressed once, then frames of the special
// button routine and the kit until the flight pose has played out.
inline void TakeOffZeph(Robot& r) {
    for (int f = 0; f < 40 && !r.InFlightForm(); ++f) {
        uint32_t input = f == 0 ? (uint32_t)INPUT_SUPPORT : 0u;
        short actions[4];
        for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
        r.ControlSpecialButton(&input, actions);
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        r.UpdateZeph(actions, &mainFire, &subFire, &optionFire);
        r.Animate(actions, false);
    }
}

// shira's kit driven as its controller requests: the action on every channel on the first frame,
// what runs after, the flags handed to the fire routines and the shots moved on; each(frame, main,
// sub, option) after each frame's weapons.
inline void DriveShira(Robot& r, short action, int frames, const std::function<void(int, bool, bool, bool)>& each) {
    for (int f = 0; f < frames; ++f) {
        g_GameState.frameCounter = (short)f;
        short actions[4] = {action, action, action, action};
        if (f > 0)
            for (int c = 0; c < 4; ++c) actions[c] = r.channelAction[c];
        uint8_t mainFire = 0, subFire = 0, optionFire = 0;
        r.UpdateShira(actions, &mainFire, &subFire, &optionFire);
        r.RunWeaponStep(mainFire, subFire, optionFire, false);
        if (each) each(f, mainFire != 0, subFire != 0, optionFire != 0);
    }
}
