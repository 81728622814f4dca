/*
 * Places a camera from the arena's first start position and draws one arena frame with it. The
 * view and frustum are global state, so the camera is set before the frame is drawn, and g_Arena
 * must already hold an arena.
 */
#include "tests/support/arena_view.h"

#include <cmath>

#include "engine/asset_folder.h"
#include "engine/device3d.h"
#include "engine/frustum.h"
#include "engine/view.h"
#include "game/arena.h"
#include "game/globals.h"
#include "platform/os/paths.h"
#include "platform/render/gl_device.h"

ArenaViewArtwork::ArenaViewArtwork() {
    g_LensTexture.Load(AssetFolder("png").Path("lens.png").c_str(), 0, 1);
}

ArenaViewArtwork::~ArenaViewArtwork() { g_LensTexture.Release(); }

void LookAtArenaFromRedStart() {
    Arena& a = g_Arena;
    D3DXVECTOR3 start;
    a.GetStartPosition(&start, 0, 0);
    // Here the camera goes 15% farther from the origin than the start, 3 units up, and looks at
    // the origin; no ground is searched for.
    if (a.skyMode >= SKY_SPACE) {
        D3DXVECTOR3 back = start * 1.15f + D3DXVECTOR3(0, 3, 0);
        ViewLookAt(back, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
        UpdateViewFrustum();
        return;
    }
    float ground = start.y;
    float hit[3];
    // The ray begins half a unit above the start so that a floor at exactly that height is still
    // hit; a miss keeps start.y.
    if (a.RayHit(start.x, start.y + 0.5f, start.z, 0, -1, 0, hit, 2 * a.halfHeight, nullptr)) ground = hit[1];
    D3DXVECTOR3 in(-start.x, 0, -start.z);
    // A start almost over the centre gives no usable inward direction, so +Z stands in.
    if (D3DXVec3Length(&in) < 1) in = D3DXVECTOR3(0, 0, 1);
    D3DXVec3Normalize(&in, &in);
    D3DXVECTOR3 eye(start.x - in.x * 7, ground + 4.5f, start.z - in.z * 7);
    const float w = a.halfWidth - 0.5f;
    // Keeps the eye half a unit inside the walls: with halfWidth 50, an x of -52 becomes -49.5.
    eye.x = std::fmax(-w, std::fmin(w, eye.x));
    eye.z = std::fmax(-w, std::fmin(w, eye.z));
    D3DXVECTOR3 at(start.x + in.x * 12, ground + 2.0f, start.z + in.z * 12);
    ViewLookAt(eye, at, D3DXVECTOR3(0, 1, 0));
    UpdateViewFrustum();
}

void DrawArenaFrame(std::vector<D3DCOLOR>* pixels) {
    Arena& a = g_Arena;
    BeginFrame(a.backgroundColour);
    a.Draw();
    if (a.hasWater) a.DrawWater();
    if (a.sunVisible) a.DrawSun();
    a.DrawUnderwater();
    if (pixels) ReadBackBufferPixels(g_Device, pixels);
    EndFrame();
}
