// The camera as one view matrix, and the small angle and point helpers in degrees that the game
// logic uses everywhere. Headings: 0 = +Z, 90 = -X, 180 = -Z, 270 = +X (counter-clockwise from above).
#pragma once

#include "platform/render/d3dx_math.h"

// Degrees to radians and back, at the precision the game's formulas were tuned with.
constexpr double DEGREES_TO_RADIANS = 0.017453293005625408;
constexpr double RADIANS_TO_DEGREES = 57.29577791868204;

// Each of these changes only g_ViewMatrix; the device sees it at the next BeginFrame.
D3DXMATRIX* ViewLookAt(D3DXVECTOR3 eye, D3DXVECTOR3 at, D3DXVECTOR3 up);
// Turns the camera by +angle about its own right axis.
void ViewRotateX(float radians);
// Turns the camera by +angle about its own up axis.
void ViewRotateY(float radians);
// Moves the camera along its own axes.
void ViewTranslate(float x, float y, float z);
// Puts an unrotated camera at (x, y, z).
void ViewSetPosition(float x, float y, float z);
// The camera position, read back from the view matrix (valid while its rotation is orthonormal).
D3DXVECTOR3* GetViewEyePoint(D3DXVECTOR3* out);

// Pixel position of a world point in x and y; z is 0 in front of the camera or in its plane,
// -1 behind it (x and y are then meaningless).
D3DXVECTOR3* WorldToScreen(D3DXVECTOR3* out, D3DXVECTOR3 point);
// The affine part of m applied to a point: no division by w.
D3DXVECTOR3* TransformPoint(D3DXVECTOR3* out, const D3DXVECTOR3* in, const D3DXMATRIX* m);
// Unit normal of a triangle; it faces a viewer who sees the corners wound clockwise.
D3DXVECTOR3* TriangleNormal(const D3DXVECTOR3 corners[3], D3DXVECTOR3* out);

void RotateDegrees2D(float x, float y, float degrees, float* outX, float* outY);
// Heading of the direction (x, z) in [0, 360); 0 for the zero vector.
float HeadingDegrees(float x, float z);
// Elevation of a direction in [-90, 90]; 0 when y is 0.
float ElevationDegrees(float x, float y, float z);
// The signed turn from heading b to heading a, in [-180, 180] for headings in [0, 360).
float AngleDifference(float a, float b);
