// The scene's one directional light (light 0) and the planar shadow projection along it.
#pragma once

#include "platform/render/device.h"

// Lifetime: scene (set by the arena or the scene that draws with it).
extern D3DLIGHT8 g_Light;
extern int g_LightEnabled;  // mirrors whether light 0 is on

// Light 0 := a directional light of the given colour along the normalized direction, switched on.
void SetDirectionalLight(D3DXVECTOR3 direction, D3DCOLORVALUE colour);
void EnableLight(int on);
// Projects geometry along g_Light's direction onto the plane through planePoint with planeNormal.
D3DXMATRIX* BuildShadowMatrix(D3DXMATRIX* out, D3DXVECTOR3 planePoint, D3DXVECTOR3 planeNormal);
