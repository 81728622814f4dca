// View culling: the camera's forward axis and the four side planes of its view, refreshed once a
// frame from g_ViewMatrix, and the test of a sphere against them up to a far distance.
#pragma once

#include "platform/render/d3dx_math.h"

// Lifetime: scene (refreshed each drawn frame).
extern D3DXVECTOR3 g_ViewForward;
// Outward normals of the side planes (top, bottom, then the two sides); the planes pass through
// the camera position.
extern D3DXVECTOR3 g_FrustumNormals[4];

void UpdateViewFrustum();
// 1 when the sphere is in view no farther than far along the camera's forward axis; touching
// counts as in view.
int IsSphereInView(float x, float y, float z, float radius, float far);
