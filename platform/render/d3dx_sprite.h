// The D3DX sprite: a texture rectangle drawn in screen pixels, scaled, rotated about a centre,
// moved and tinted, with the render states it needs set for the draw and restored after it.
#pragma once

#include "platform/render/d3dx_math.h"
#include "platform/render/device.h"

class ID3DXSprite {
public:
    explicit ID3DXSprite(IDirect3DDevice8* device);

    ULONG AddRef() { return ++refs_; }
    ULONG Release();
    HRESULT GetDevice(IDirect3DDevice8** device);

    // Brackets are optional: every Draw sets up and restores its own states.
    HRESULT Begin() { return D3D_OK; }
    HRESULT End() { return D3D_OK; }

    // Each texel of the source rectangle (whole texture when null) lands on one pixel before the
    // transform: scaling (1, 1 when null), then a turn by rotation radians about rotationCentre
    // (in scaled pixels), then the translation. colour multiplies the texture.
    HRESULT Draw(IDirect3DTexture8* texture, const RECT* sourceRect, const D3DXVECTOR2* scaling,
                 const D3DXVECTOR2* rotationCentre, float rotation, const D3DXVECTOR2* translation,
                 D3DCOLOR colour);

private:
    ~ID3DXSprite();
    IDirect3DDevice8* device_;
    ULONG refs_ = 1;
};
typedef ID3DXSprite* LPD3DXSPRITE;

HRESULT D3DXCreateSprite(IDirect3DDevice8* device, LPD3DXSPRITE* sprite);
