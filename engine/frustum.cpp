#include "engine/frustum.h"

#include "engine/device3d.h"
#include "engine/mesh.h"
#include "engine/object3d.h"
#include "engine/view.h"

D3DXVECTOR3 g_ViewForward(0.0f, 0.0f, 1.0f);
D3DXVECTOR3 g_FrustumNormals[4];

void UpdateViewFrustum() {
    const D3DXMATRIX& v = g_ViewMatrix;
    D3DXVECTOR3 right(v._11, v._21, v._31), up(v._12, v._22, v._32);
    g_ViewForward = D3DXVECTOR3(v._13, v._23, v._33);
    // Turning the forward axis past a half angle by a further quarter turn gives a side plane's
    // outward normal: the vertical half angle is pi/8, the horizontal one is aspect times that.
    float aspectAngle = ((float)g_ScreenWidth / (float)g_ScreenHeight) * 0.7853982f;
    float horizontal = (aspectAngle + D3DX_PI) * 0.5f;
    const struct {
        const D3DXVECTOR3* axis;
        float angle;
    } turns[4] = {{&right, -1.9634955f}, {&right, 1.9634955f}, {&up, horizontal}, {&up, -horizontal}};
    for (int i = 0; i < 4; ++i) {
        D3DXMATRIX rotation;
        D3DXMatrixRotationAxis(&rotation, turns[i].axis, turns[i].angle);
        D3DXVec3TransformCoord(&g_FrustumNormals[i], &g_ViewForward, &rotation);
    }
}

int IsSphereInView(float x, float y, float z, float radius, float far) {
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    D3DXVECTOR3 d(x - eye.x, y - eye.y, z - eye.z);
    float depth = D3DXVec3Dot(&g_ViewForward, &d);
    if (depth < -radius || depth > far + radius) return 0;
    static const int order[4] = {2, 3, 0, 1};
    for (int i : order)
        if (D3DXVec3Dot(&g_FrustumNormals[i], &d) > radius) return 0;
    return 1;
}

int Object3D::IsInView(float far) {
    // A node without a mesh draws nothing, so it is never worth drawing.
    if (!mesh) return 0;
    float s = GetWorldScale();
    D3DXVECTOR3 centre;
    GetWorldPosition(&centre);
    // The centre offset is scaled but not rotated, as the meshes are modelled about their origin.
    centre += mesh->sphereCentre * s;
    return IsSphereInView(centre.x, centre.y, centre.z, s * mesh->sphereRadius, far);
}
