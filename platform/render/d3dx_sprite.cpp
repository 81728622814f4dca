/*
 * Draws a textured rectangle as a two-triangle fan in screen coordinates. Draw computes the four
 * corners on the CPU, then walks two constant tables of render and texture stage states, saving
 * each old value before setting its own. After the draw it puts back the texture and the table
 * states. The sprite holds a reference to its device for its whole life.
 */
#include "platform/render/d3dx_sprite.h"

#include <cmath>

namespace {

// Field order and sizes must match kSpriteFvf, and sizeof this struct is the stride given to the
// draw.
struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// XYZRHW marks positions as already transformed, so the device applies no world, view or
// projection matrix.
const DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct StageStateValue {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};

// One table drives the saving, setting and restoring, so a state added here is handled in all
// three. The alpha test drops pixels whose final alpha is 0.
const RenderStateValue kRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},   {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, TRUE},    {D3DRS_ALPHAFUNC, D3DCMP_GREATER},   {D3DRS_ALPHAREF, 0},
    {D3DRS_CULLMODE, D3DCULL_NONE},   {D3DRS_FILLMODE, D3DFILL_SOLID},     {D3DRS_FOGENABLE, FALSE},
    {D3DRS_LIGHTING, FALSE},          {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_CLIPPLANEENABLE, 0},
};

// Stage 0 multiplies texture by vertex colour, for both colour and alpha. Disabling stage 1 stops
// any later stage from adding to the result.
const StageStateValue kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},
    {0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
    {0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MINFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MIPFILTER, D3DTEXF_NONE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

const size_t kRenderStateCount = sizeof kRenderStates / sizeof kRenderStates[0];
const size_t kStageStateCount = sizeof kStageStates / sizeof kStageStates[0];

}  // namespace

// The device must not be null here; D3DXCreateSprite refuses that case before constructing.
ID3DXSprite::ID3DXSprite(IDirect3DDevice8* device) : device_(device) { device_->AddRef(); }

ID3DXSprite::~ID3DXSprite() { device_->Release(); }

ULONG ID3DXSprite::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// The added reference belongs to the caller and is separate from the sprite's own.
HRESULT ID3DXSprite::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = device_;
    device_->AddRef();
    return D3D_OK;
}

HRESULT ID3DXSprite::Draw(IDirect3DTexture8* texture, const RECT* sourceRect, const D3DXVECTOR2* scaling,
                          const D3DXVECTOR2* rotationCentre, float rotation, const D3DXVECTOR2* translation,
                          D3DCOLOR colour) {
    if (!texture) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    // An empty level is refused because the texel size below divides by its width and height.
    if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0) return D3DERR_INVALIDCALL;
    RECT r = sourceRect ? *sourceRect : RECT{0, 0, (LONG)desc.Width, (LONG)desc.Height};
    D3DXVECTOR2 s = scaling ? *scaling : D3DXVECTOR2(1, 1);
    D3DXVECTOR2 c = rotationCentre ? *rotationCentre : D3DXVECTOR2(0, 0);
    D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2(0, 0);
    float cs = std::cos(rotation), sn = std::sin(rotation);
    float w = (float)(r.right - r.left), h = (float)(r.bottom - r.top);
    float du = 1.0f / (float)desc.Width, dv = 1.0f / (float)desc.Height;
    // With scaling 2, centre (10, 10), a quarter turn and no translation, corner (10, 0) scales to
    // (20, 0), is (10, -10) from the centre, turns to (10, 10) and lands on (20, 20).
    auto corner = [&](float x, float y) {
        // Scale, turn about the centre (row vectors: x' = x cos - y sin, y' = x sin + y cos), move.
        float px = x * s.x - c.x, py = y * s.y - c.y;
        SpriteVertex v;
        v.x = px * cs - py * sn + c.x + t.x;
        v.y = px * sn + py * cs + c.y + t.y;
        v.z = 0.0f;
        v.rhw = 1.0f;
        v.colour = colour;
        // Uses the unscaled offset, so scaling stretches the same texels over more pixels.
        v.u = ((float)r.left + x) * du;
        v.v = ((float)r.top + y) * dv;
        return v;
    };
    // The corners go around the outline, as a fan needs; any other order would fold the quad.
    SpriteVertex quad[4] = {corner(0, 0), corner(w, 0), corner(w, h), corner(0, h)};

    DWORD savedRender[kRenderStateCount];
    DWORD savedStage[kStageStateCount];
    IDirect3DTexture8* savedTexture = nullptr;
    for (size_t i = 0; i < kRenderStateCount; ++i) {
        device_->GetRenderState(kRenderStates[i].state, &savedRender[i]);
        device_->SetRenderState(kRenderStates[i].state, kRenderStates[i].value);
    }
    for (size_t i = 0; i < kStageStateCount; ++i) {
        const StageStateValue& st = kStageStates[i];
        device_->GetTextureStageState(st.stage, st.type, &savedStage[i]);
        device_->SetTextureStageState(st.stage, st.type, st.value);
    }
    // The old texture comes with a reference, which is released after it has been set again.
    device_->GetTexture(0, &savedTexture);
    device_->SetTexture(0, texture);
    device_->SetVertexShader(kSpriteFvf);
    HRESULT hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(SpriteVertex));
    device_->SetTexture(0, savedTexture);
    if (savedTexture) savedTexture->Release();
    // Testing before decrementing lets the unsigned index run down to 0 without wrapping.
    for (size_t i = kStageStateCount; i-- > 0;)
        device_->SetTextureStageState(kStageStates[i].stage, kStageStates[i].type, savedStage[i]);
    for (size_t i = kRenderStateCount; i-- > 0;) device_->SetRenderState(kRenderStates[i].state, savedRender[i]);
    // The result of the draw itself, returned only after the states are back, so a failed draw
    // restores them too.
    return hr;
}

HRESULT D3DXCreateSprite(IDirect3DDevice8* device, LPD3DXSPRITE* sprite) {
    if (!sprite) return D3DERR_INVALIDCALL;
    *sprite = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    *sprite = new ID3DXSprite(device);
    return D3D_OK;
}
