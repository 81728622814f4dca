#include "engine/lens_flare.h"

#include "engine/device3d.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "platform/os/game_rand.h"

static const float RAND_SCALE = 0.000030518509f;  // the float nearest 1/32767
// Below this cosine between the view and the light the rings are not drawn at all.
static const float RING_COSINE = 0.76f;
// The rings fade in over the last 0.1 of the cosine.
static const float RING_FADE_START = 0.9f;
static const float FLASH_COSINE = 0.85f;

static D3DCOLOR Argb(int alpha, DWORD rgb) { return (DWORD)alpha << 24 | rgb; }

void SetBillboardTransform(float x, float y, float z) {
    D3DXMATRIX world = g_InvViewMatrix;
    world._41 = x;
    world._42 = y;
    world._43 = z;
    g_Device->SetTransform(D3DTS_WORLD, &world);
}

void DrawLensFlare(D3DXVECTOR3 lightPos, float size, int flash) {
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    SetBillboardTransform(lightPos.x, lightPos.y, lightPos.z);
    // The glare flickers a little every frame.
    DrawQuad3D(0.0f, 0.0f, 0.0f, size, size, Argb(192 + DrawRand() % 64, 0xFFFFFF));

    D3DXVECTOR3 eye, toLight, unitToLight, forward(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33);
    GetViewEyePoint(&eye);
    toLight = lightPos - eye;
    D3DXVECTOR3 step = toLight * 0.2f - forward * 5.0f;
    D3DXVec3Normalize(&unitToLight, &toLight);
    D3DXVec3Normalize(&forward, &forward);
    float dot = D3DXVec3Dot(&unitToLight, &forward);
    if (dot <= RING_COSINE) {
        SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        return;
    }
    float t = dot - RING_FADE_START;
    int a = 0;
    if (t >= 0.0f) a = (int)((1400.0f + 800.0f * (float)DrawRand() * RAND_SCALE) * t);

    g_Device->SetTexture(0, nullptr);
    // Element k sits at lightPos - k * step: the fifth on the view axis 25 units ahead.
    D3DXVECTOR3 p = lightPos;
    auto next = [&]() {
        p -= step;
        SetBillboardTransform(p.x, p.y, p.z);
    };
    next();
    DrawDisc3D(0.0f, 0.0f, 0.0f, size * 0.1f, Argb(a, 0x000000), Argb(a, 0x804000));
    next();
    DrawHexagon3D(0.0f, 0.0f, 0.0f, size * 0.125f, Argb(a, 0x000000), Argb(a, 0x806000));
    next();
    DrawDisc3D(0.0f, 0.0f, 0.0f, size * 0.07692308f, Argb(a, 0x000000), Argb(a + 8, 0x001040));
    next();
    DrawDisc3D(0.0f, 0.0f, 0.0f, size * 0.14285715f, Argb(a, 0x000000), Argb(a + 8, 0x006020));
    next();
    DrawDisc3D(0.0f, 0.0f, 0.0f, size * 0.05f, Argb(a, 0x008040), Argb(a, 0x000000));
    next();
    DrawDisc3D(0.0f, 0.0f, 0.0f, size * 0.5f, Argb(0, 0x000000), Argb(a, 0x002000));

    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    if (flash && dot > FLASH_COSINE) {
        float whiteOut = t * 1000.0f;
        if (whiteOut < 0.0f) whiteOut = 0.0f;
        FillRect2D(0, 0, 640, 480, Argb((int)whiteOut, 0xFFFFFF));
    }
}
