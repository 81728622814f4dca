// Triangle tests of the mesh collision queries, in the mesh's model space.
#pragma once

#include "platform/render/d3dx_math.h"

// Ray against a triangle with back faces culled (faces seen from behind, or edge-on, miss).
// On a hit t is the distance along direction in units of its length (it may be negative: the
// hit may lie behind the origin), and (u, v) the barycentric position from corner0. On a miss
// t, u and v may hold partial values.
int IntersectRayTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* corner0,
                         const D3DXVECTOR3* corner1, const D3DXVECTOR3* corner2, float* t, float* u, float* v);
// The line through origin along direction against a front-facing triangle: 0 when the face is
// seen from behind or edge-on; else point is where the line meets the face's plane, and the result
// is 2 when that point lies inside the triangle, 1 when outside.
short IntersectSphereTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* corner0,
                              const D3DXVECTOR3* corner1, const D3DXVECTOR3* corner2, D3DXVECTOR3* point, float* u,
                              float* v);
// Centre of the corners' axis-aligned box.
D3DXVECTOR3* TriangleBoxCentre(D3DXVECTOR3 corner0, D3DXVECTOR3 corner1, D3DXVECTOR3 corner2, D3DXVECTOR3* centre);
// The largest distance of a corner from centre.
float TriangleRadius(D3DXVECTOR3 corner0, D3DXVECTOR3 corner1, D3DXVECTOR3 corner2, D3DXVECTOR3 centre,
                     float* radius);

// The sphere test of the ray and contact queries: r1 + r2 > |c1 - c2| (touching spheres do not overlap).
bool SpheresOverlap(float c1x, float c1y, float c1z, float r1, float c2x, float c2y, float c2z, float r2);
