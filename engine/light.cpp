/*
 * Keeps a copy of light 0 in g_Light, so that the shadow projection can use the same direction as
 * the lighting. SetDirectionalLight must run before BuildShadowMatrix, which reads that copy and
 * not the device.
 */
#include "engine/light.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/device3d.h"

D3DLIGHT8 g_Light;
int g_LightEnabled = 0;

void SetDirectionalLight(D3DXVECTOR3 direction, D3DCOLORVALUE colour) {
    // Zeroing leaves ambient and specular black, so the light adds diffuse colour only.
    memset(&g_Light, 0, sizeof g_Light);
    g_Light.Type = D3DLIGHT_DIRECTIONAL;
    g_Light.Diffuse = colour;
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &direction);
    g_Light.Direction = unit;
    // A directional light reaches everywhere.
    g_Light.Range = sqrtf(FLT_MAX);
    g_Device->SetLight(0, &g_Light);
    g_Device->LightEnable(0, TRUE);
    g_LightEnabled = 1;
}

// g_Light is kept while the light is off.
void EnableLight(int on) {
    g_Device->LightEnable(0, on);
    g_LightEnabled = on;
}

D3DXMATRIX* BuildShadowMatrix(D3DXMATRIX* out, D3DXVECTOR3 planePoint, D3DXVECTOR3 planeNormal) {
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &planePoint, &planeNormal);
    // w = 0: the light is a direction, pointing from the surface toward the light.
    D3DXVECTOR4 toLight(-g_Light.Direction.x, -g_Light.Direction.y, -g_Light.Direction.z, 0.0f);
    return D3DXMatrixShadow(out, &toLight, &plane);
}
