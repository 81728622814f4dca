// The vertex of every effect primitive: a position, a diffuse colour and one pair of texture
// coordinates, drawn straight from the effect's own array.
#pragma once

#include "platform/render/d3dx_math.h"

#define EFFECT_FVF (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1)

struct EffectVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;

    void Set(float px, float py, float pz, D3DCOLOR c, float tu, float tv) {
        x = px;
        y = py;
        z = pz;
        colour = c;
        u = tu;
        v = tv;
    }
    void Set(const D3DXVECTOR3& p, D3DCOLOR c, float tu, float tv) { Set(p.x, p.y, p.z, c, tu, tv); }
};

static_assert(sizeof(EffectVertex) == 24, "effects draw with a 24-byte stride");
static_assert(EFFECT_FVF == 0x142, "position, diffuse, one texture coordinate pair");
