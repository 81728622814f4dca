// The glare of a bright light and, when the camera looks toward it, a chain of coloured rings on
// the line from the light through the middle of the view, with an optional white-out.
#pragma once

#include "platform/render/d3dx_math.h"

// The caller binds the glare texture to stage 0 first; stage 0 is left unbound afterwards.
void DrawLensFlare(D3DXVECTOR3 lightPos, float size, int flash);
// World transform := the camera's rotation placed at (x, y, z): shapes drawn in its XY plane face
// the camera.
void SetBillboardTransform(float x, float y, float z);
