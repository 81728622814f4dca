#include "engine/collision.h"

#include <algorithm>

// Faces whose determinant falls below this are seen from behind or edge-on.
static const float kFrontFaceEpsilon = 0.0001f;

int IntersectRayTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* corner0,
                         const D3DXVECTOR3* corner1, const D3DXVECTOR3* corner2, float* t, float* u, float* v) {
    D3DXVECTOR3 e1 = *corner1 - *corner0, e2 = *corner2 - *corner0, p, q;
    D3DXVec3Cross(&p, direction, &e2);
    float det = D3DXVec3Dot(&e1, &p);
    if (det < kFrontFaceEpsilon) return 0;
    D3DXVECTOR3 s = *origin - *corner0;
    *u = D3DXVec3Dot(&s, &p);
    if (*u < 0.0f || *u > det) return 0;
    D3DXVec3Cross(&q, &s, &e1);
    *v = D3DXVec3Dot(direction, &q);
    if (*v < 0.0f || *u + *v > det) return 0;
    float inv = 1.0f / det;
    *t = D3DXVec3Dot(&e2, &q) * inv;
    *u *= inv;
    *v *= inv;
    return 1;
}

short IntersectSphereTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* corner0,
                              const D3DXVECTOR3* corner1, const D3DXVECTOR3* corner2, D3DXVECTOR3* point, float* u,
                              float* v) {
    D3DXVECTOR3 e1 = *corner1 - *corner0, e2 = *corner2 - *corner0, p, q;
    D3DXVec3Cross(&p, direction, &e2);
    float det = D3DXVec3Dot(&e1, &p);
    if (det < kFrontFaceEpsilon) return 0;
    D3DXVECTOR3 s = *origin - *corner0;
    D3DXVec3Cross(&q, &s, &e1);
    float uu = D3DXVec3Dot(&s, &p);
    float vv = D3DXVec3Dot(direction, &q);
    short result = (uu < 0.0f || uu > det || vv < 0.0f || uu + vv > det) ? 1 : 2;
    float inv = 1.0f / det;
    *u = uu * inv;
    *v = vv * inv;
    *point = *corner0 + e1 * *u + e2 * *v;
    return result;
}

D3DXVECTOR3* TriangleBoxCentre(D3DXVECTOR3 corner0, D3DXVECTOR3 corner1, D3DXVECTOR3 corner2, D3DXVECTOR3* centre) {
    D3DXVECTOR3 lo, hi;
    D3DXVec3Minimize(&lo, &corner0, &corner1);
    D3DXVec3Minimize(&lo, &lo, &corner2);
    D3DXVec3Maximize(&hi, &corner0, &corner1);
    D3DXVec3Maximize(&hi, &hi, &corner2);
    *centre = D3DXVECTOR3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    return centre;
}

float TriangleRadius(D3DXVECTOR3 corner0, D3DXVECTOR3 corner1, D3DXVECTOR3 corner2, D3DXVECTOR3 centre,
                     float* radius) {
    D3DXVECTOR3 d0 = corner0 - centre, d1 = corner1 - centre, d2 = corner2 - centre;
    *radius = std::max({D3DXVec3Length(&d0), D3DXVec3Length(&d1), D3DXVec3Length(&d2)});
    return *radius;
}
