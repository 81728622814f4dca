// Vector helpers in degrees shared by the robot, weapon and HUD code: aim elevation limits,
// directions in a local frame, headings, colours, and the line and sphere tests of the beams.
#pragma once

#include "platform/render/d3dx_math.h"

// The two scratch nodes for direction and frame computations (g_ScratchNodes) are in game/globals.h.

// Limits the elevation of dir to +-limit degrees, keeping its heading; returns the elevation it has then.
// In a space arena (upX, upY, upZ) is the up vector the result is oriented with.
float ClampAimElevation(D3DXVECTOR3* dir, float upX, float upY, float upZ, float limit);
// The unit vector of dir expressed in the frame whose Z axis is forward and Y axis up.
D3DXVECTOR3* DirectionInFrame(D3DXVECTOR3* out, D3DXVECTOR3 forward, D3DXVECTOR3 dir, D3DXVECTOR3 up,
                              D3DXVECTOR3 dirUp);
// 360 - a, except that 90 <= a < 180 gives a + 180.
float RemapHeadingDegrees(float a);
// A GDI colour 0x00BBGGRR as a colour value with the given alpha.
D3DCOLORVALUE* ColorValueFromRgb(D3DCOLORVALUE* out, DWORD rgb, float alpha);
// The projection of p on the unbounded line through a and b (a when a and b coincide).
D3DXVECTOR3* ClosestPointOnLine(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* p);
// The angle between two unit vectors; every obtuse angle counts as 180.
float AngleBetweenDegrees(D3DXVECTOR3 u, D3DXVECTOR3 v);
// Where the ray from origin along dir meets the sphere, as the beams place their visible end.
D3DXVECTOR3* RaySphereEntryPoint(D3DXVECTOR3* out, const D3DXVECTOR3* origin, const D3DXVECTOR3* dir,
                                 const D3DXVECTOR3* centre, float radius);
