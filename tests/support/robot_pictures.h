// What the robot picture tests share: holding a motion's pose as a battle frame shows it, the world
// height a robot's parts span, and the chequered floor the feet are seen standing on.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "robot/robot.h"
#include "tools/assetgen/mesh_builder.h"
#include "tools/assetgen/x_writer.h"

// Runs motion m on every channel to its last frame and lets the animation pose the parts, as a
// battle frame shows the motion once its blend has ended.
inline void HoldPose(Robot& r, short m) {
    for (short c = 0; c < MOTION_CHANNEL_COUNT; ++c) {
        r.SnapshotChannelPose(c);
        r.StartChannelMotion(c, m, 0);
        r.channelFrame[c] = r.motionDurations[m];
    }
    r.Animate(nullptr, false);
}

// The lowest and highest world y of the corners of a part's mesh box.
inline void WorldSpanY(Robot& r, int part, float* low, float* high) {
    D3DXMATRIX world;
    r.partNodes[part].GetWorldMatrix(&world);
    const D3DXVECTOR3& a = r.partMeshes[part].boxMin;
    const D3DXVECTOR3& b = r.partMeshes[part].boxMax;
    *low = INFINITY, *high = -INFINITY;
    for (int k = 0; k < 8; ++k) {
        D3DXVECTOR3 corner(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z), w;
        D3DXVec3TransformCoord(&w, &corner, &world);
        *low = std::min(*low, w.y);
        *high = std::max(*high, w.y);
    }
}

// The same over all the parts.
inline void RobotSpanY(Robot& r, float* low, float* high) {
    *low = INFINITY, *high = -INFINITY;
    for (int i = 0; i < r.partCount; ++i) {
        float l, h;
        WorldSpanY(r, i, &l, &h);
        *low = std::min(*low, l);
        *high = std::max(*high, h);
    }
}

// The floor: light and dark squares of half a unit, so that the feet can be seen standing on it.
inline std::string FloorFile() {
    assetgen::MeshBuilder floor;
    assetgen::MeshMaterial m;
    m.diffuse = {0.62f, 0.64f, 0.6f, 1};
    uint32_t light = floor.AddMaterial(m);
    m.diffuse = {0.42f, 0.45f, 0.42f, 1};
    uint32_t dark = floor.AddMaterial(m);
    for (int i = -8; i < 8; ++i)
        for (int j = -8; j < 8; ++j)
            floor.AddPlane(0.5f, 0.5f, (i + j) & 1 ? light : dark,
                           assetgen::Affine::Translate({i * 0.5f + 0.25f, 0, j * 0.5f + 0.25f}) *
                               assetgen::Affine::RotateX(assetgen::kPi / 2));
    return assetgen::EncodeXText(floor, "floor");
}
