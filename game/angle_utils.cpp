/*
 * Works in two ways: plain arithmetic for angles, colours and points, and the engine's nodes where
 * a whole frame is needed. ClampAimElevation and DirectionInFrame overwrite the shared
 * g_ScratchNodes, so nothing kept in the nodes they use survives a call. Orient picks the node
 * call that suits the kind of arena, and RaySphereEntryPoint gets its nearest point from
 * ClosestPointOnLine.
 */
#include "game/angle_utils.h"

#include <cmath>

#include "engine/view.h"
#include "game/game_state.h"
#include "game/globals.h"

namespace {

const D3DXVECTOR3 kWorldUp(0.0f, 1.0f, 0.0f);

void Orient(Object3D& node, const D3DXVECTOR3& forward, const D3DXVECTOR3& up) {
    if (g_GameState.spaceArena == 1)
        node.SetOrientationUp(forward, up);
    else
        node.SetOrientation(forward, up);
}

}  // namespace

float ClampAimElevation(D3DXVECTOR3* dir, float upX, float upY, float upZ, float limit) {
    Object3D& node = g_ScratchNodes[0];
    Orient(node, *dir, kWorldUp);
    D3DXVECTOR3 f;
    node.GetLocalAxisZ(&f);
    float e = ElevationDegrees(f.x, f.y, f.z);
    // Within the limit dir stays exactly as it came, length included; a clamped direction comes
    // back as a unit vector.
    if (fabsf(e) <= limit) return e;

    float m = e > limit ? limit : -limit;
    Orient(node, D3DXVECTOR3(f.x, 0.0f, f.z), kWorldUp);
    // The flattened heading is pitched to the signed limit: with limit 30, an elevation of 50
    // gives m = 30 and one of -50 gives m = -30.
    node.RotateX(-m * D3DX_PI / 180.0f);
    if (g_GameState.spaceArena == 1) {
        node.GetLocalAxisZ(&f);
        Orient(node, f, D3DXVECTOR3(upX, upY, upZ));
    }
    node.GetLocalAxisZ(&f);
    D3DXVec3Normalize(dir, &f);
    return m;
}

D3DXVECTOR3* DirectionInFrame(D3DXVECTOR3* out, D3DXVECTOR3 forward, D3DXVECTOR3 dir, D3DXVECTOR3 up,
                              D3DXVECTOR3 dirUp) {
    Object3D& frame = g_ScratchNodes[0];
    Object3D& probe = g_ScratchNodes[1];
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    frame.SetMatrix(&identity);
    frame.SetOrientation(forward, up);
    probe.parent = &frame;
    probe.SetOrientationWorld(dir, dirUp);
    // With the frame back at identity, the probe's world axis reads as the orientation it had
    // relative to the frame.
    frame.SetMatrix(&identity);
    D3DXVECTOR3 z;
    probe.GetWorldAxisZ(&z);
    D3DXVec3Normalize(out, &z);
    probe.parent = nullptr;
    return out;
}

float RemapHeadingDegrees(float a) { return (a >= 90.0f && a < 180.0f) ? a + 180.0f : 360.0f - a; }

D3DCOLORVALUE* ColorValueFromRgb(D3DCOLORVALUE* out, DWORD rgb, float alpha) {
    auto channel = [](DWORD v) {
        float f = (float)(v & 0xFF) / 255.0f;
        return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    };
    // Red sits in the low byte: 0x000080FF gives r = 1, g = 0.502, b = 0.
    out->r = channel(rgb);
    out->g = channel(rgb >> 8);
    out->b = channel(rgb >> 16);
    out->a = alpha;
    return out;
}

D3DXVECTOR3* ClosestPointOnLine(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* p) {
    D3DXVECTOR3 ab = *b - *a;
    D3DXVECTOR3 ap = *p - *a;
    float lengthSq = D3DXVec3LengthSq(&ab);
    float t = lengthSq < 0.00001f ? 0.0f : D3DXVec3Dot(&ap, &ab) / lengthSq;
    *out = *a + ab * t;
    return out;
}

float AngleBetweenDegrees(D3DXVECTOR3 u, D3DXVECTOR3 v) {
    float d = D3DXVec3Dot(&u, &v);
    if (d < 0.0f) return 180.0f;
    if (d == 0.0f) return 90.0f;
    // Unit vectors a rounding step apart can give a dot product just above 1: that is no angle at all.
    float sinSq = 1.0f - d * d;
    if (sinSq < 0.0f) sinSq = 0.0f;
    // The tangent is sine over cosine: d = 0.5 gives sqrt(0.75 / 0.25) = 1.732, which is 60
    // degrees.
    return (float)(atanf(sqrtf(sinSq / (d * d))) * RADIANS_TO_DEGREES);
}

D3DXVECTOR3* RaySphereEntryPoint(D3DXVECTOR3* out, const D3DXVECTOR3* origin, const D3DXVECTOR3* dir,
                                 const D3DXVECTOR3* centre, float radius) {
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, dir);
    D3DXVECTOR3 toCentre = *origin - *centre;
    float l = D3DXVec3Length(&toCentre);
    D3DXVECTOR3 far = *origin + unit * (5.0f * l);
    D3DXVECTOR3 p;
    ClosestPointOnLine(&p, origin, &far, centre);
    D3DXVECTOR3 op = *origin - p, pc = p - *centre;
    float a = D3DXVec3Length(&op);
    float b = D3DXVec3Length(&pc);
    float g = a - sqrtf(b * b + radius * radius);
    if (g < 0.0f) g = 0.0f;
    *out = *origin + unit * g;
    return out;
}
