/*
 * Keeps the fixed-function pipeline state in plain members and answers the matching Set and Get
 * calls from them, without calling a graphics API itself. An interface setter that stores a value
 * first compares it with the one held and, on a difference, calls StateChanging before the write,
 * so a derived back end can still work with the old state while it learns which groups are about
 * to change. Back ends read the members through the accessors. The draw checks at the end depend
 * on the vertex format set last, so SetVertexShader has to come before the draw.
 */
#include "platform/render/device_state.h"

#include <cstring>

// Copies the bits rather than converting the number: 0x3F800000 becomes 1.0f, not 1065353216.0f.
// memcpy is used because reading a DWORD through a float pointer would break the language's
// aliasing rules.
float StateToFloat(DWORD value) {
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

// The inverse of StateToFloat. SetRenderState takes a DWORD, so a float state such as D3DRS_FOGEND
// must pass through here; plainly converting 1.0f would store the integer 1, which reads back as a
// number close to zero.
DWORD FloatToState(float value) {
    DWORD d;
    std::memcpy(&d, &value, sizeof d);
    return d;
}

// Lists use new vertices for each primitive, while strips and fans share them: 4 triangles take 12
// vertices as a list but 4 + 2 = 6 as a strip. Zero primitives need the special case, as the strip
// formulas alone would give 1 or 2. An unknown type also gives 0, which ValidateDraw takes as a
// refusal.
UINT PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT n) {
    switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return n * 2;
    case D3DPT_LINESTRIP: return n == 0 ? 0 : n + 1;
    case D3DPT_TRIANGLELIST: return n * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n == 0 ? 0 : n + 2;
    }
    return 0;
}

// SetRenderState passes the result to StateChanging. A state without a case, such as
// D3DRS_LASTPIXEL or D3DRS_RANGEFOGENABLE, is still stored and can be read back but marks no
// group, so a back end that starts to use one needs a case for it here.
unsigned RenderStateGroups(D3DRENDERSTATETYPE state) {
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_FILLMODE:
    case D3DRS_SHADEMODE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_POINTSIZE: return STATE_RASTER;
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_FOGVERTEXMODE: return STATE_FOG;
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE: return STATE_LIGHTING;
    case D3DRS_SPECULARENABLE: return STATE_LIGHTING | STATE_MATERIAL;  // it decides the specular sent
    case D3DRS_TEXTUREFACTOR: return STATE_STAGES;
    case D3DRS_CLIPPLANEENABLE: return STATE_CLIP_PLANES;
    default: return 0;
    }
}

static D3DMATRIX IdentityMatrix() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Writes the members directly, because a virtual call during construction would not reach a
// derived back end's StateChanging. A back end therefore gets no notice of these values. Members
// not set here keep the zeros of their declarations, so the lights start disabled.
DeviceState::DeviceState() {
    // The start values of a freshly created device.
    auto rs = [this](D3DRENDERSTATETYPE s, DWORD v) { renderStates_[s] = v; };
    rs(D3DRS_ZENABLE, D3DZB_TRUE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_ALPHATESTENABLE, FALSE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAREF, 0);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_ALPHABLENDENABLE, FALSE);
    rs(D3DRS_FOGENABLE, FALSE);
    rs(D3DRS_SPECULARENABLE, FALSE);
    rs(D3DRS_FOGCOLOR, 0);
    rs(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    rs(D3DRS_FOGSTART, FloatToState(0.0f));
    rs(D3DRS_FOGEND, FloatToState(1.0f));
    rs(D3DRS_FOGDENSITY, FloatToState(1.0f));
    rs(D3DRS_RANGEFOGENABLE, FALSE);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    rs(D3DRS_CLIPPING, TRUE);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_AMBIENT, 0);
    rs(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    rs(D3DRS_COLORVERTEX, TRUE);
    rs(D3DRS_LOCALVIEWER, TRUE);
    rs(D3DRS_NORMALIZENORMALS, FALSE);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    rs(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    rs(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    rs(D3DRS_CLIPPLANEENABLE, 0);
    rs(D3DRS_POINTSIZE, FloatToState(1.0f));

    // Only stage 0 starts active: it multiplies the texture by the current colour, which at the
    // first stage is the diffuse colour, and takes alpha from the texture alone. Each stage starts
    // with the texture coordinate set of its own number.
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        DWORD* st = stageStates_[s];
        st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        st[D3DTSS_TEXCOORDINDEX] = s;
        st[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        st[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        st[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        st[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        st[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        st[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        texture_[s] = IdentityMatrix();
    }
    world_ = view_ = projection_ = IdentityMatrix();
    material_.Diffuse = {1, 1, 1, 1};
    material_.Ambient = {1, 1, 1, 1};
    // Agrees with the 640 by 480 that the back buffer members start with; SetBackBufferSize later
    // replaces size and viewport together.
    viewport_ = {0, 0, 640, 480, 0.0f, 1.0f};
}

// Gives back the references SetTexture took, so that a texture still bound when the device goes is
// not leaked.
DeviceState::~DeviceState() {
    for (auto*& t : textures_) {
        if (t) t->Release();
        t = nullptr;
    }
}

// The viewport is reset to the whole buffer, since one kept from a larger buffer could reach
// outside a smaller one. StateChanging is not called here.
void DeviceState::SetBackBufferSize(UINT width, UINT height) {
    backBufferWidth_ = width;
    backBufferHeight_ = height;
    viewport_ = {0, 0, width, height, 0.0f, 1.0f};
}

// Starts from an all-zero structure, so a capability not set below reads as absent. The limits for
// stages, lights and clip planes are the same constants the setters check their indices against.
HRESULT DeviceState::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = D3DCAPS8{};
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->RasterCaps = D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->TextureOpCaps = 0;
    // CreateTexture reads these two limits back and enforces them: a side of 2048 is accepted,
    // 2049 is refused.
    caps->MaxTextureWidth = 2048;
    caps->MaxTextureHeight = 2048;
    caps->MaxSimultaneousTextures = D3D_MAX_TEXTURE_STAGES;
    caps->MaxActiveLights = D3D_MAX_LIGHTS;
    caps->MaxUserClipPlanes = D3D_MAX_CLIP_PLANES;
    caps->MaxPrimitiveCount = 0xFFFFF;
    return D3D_OK;
}

// Scenes do not nest: a second BeginScene fails and leaves the first scene open.
HRESULT DeviceState::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT DeviceState::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// A state not listed yields the world matrix instead of an error, which is why GetTransform
// filters the states before it calls this.
const D3DMATRIX& DeviceState::Transform(D3DTRANSFORMSTATETYPE state) const {
    switch (state) {
    case D3DTS_VIEW: return view_;
    case D3DTS_PROJECTION: return projection_;
    case D3DTS_TEXTURE0: return texture_[0];
    case D3DTS_TEXTURE1: return texture_[1];
    default: return world_;
    }
}

HRESULT DeviceState::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    D3DMATRIX* target;
    unsigned group;
    // Picks both the matrix to write and the group to report. The two texture matrices share one
    // group, so a change to either marks both.
    switch (state) {
    case D3DTS_VIEW: target = &view_, group = STATE_VIEW; break;
    case D3DTS_PROJECTION: target = &projection_, group = STATE_PROJECTION; break;
    case D3DTS_TEXTURE0: target = &texture_[0], group = STATE_TEXTURE_TRANSFORM; break;
    case D3DTS_TEXTURE1: target = &texture_[1], group = STATE_TEXTURE_TRANSFORM; break;
    case D3DTS_WORLD: target = &world_, group = STATE_WORLD; break;
    default: return D3DERR_INVALIDCALL;
    }
    // Compares bits, not numbers: 0.0f against -0.0f counts as a change, which costs no more than
    // a needless resend.
    if (std::memcmp(target, matrix, sizeof *matrix) != 0) {
        StateChanging(group);
        *target = *matrix;
    }
    return D3D_OK;
}

HRESULT DeviceState::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_VIEW:
    case D3DTS_PROJECTION:
    case D3DTS_TEXTURE0:
    case D3DTS_TEXTURE1:
    case D3DTS_WORLD: *matrix = Transform(state); return D3D_OK;
    default: return D3DERR_INVALIDCALL;
    }
}

// Does no range check, unlike GetRenderState; the state must be below D3DRS_SLOT_COUNT.
float DeviceState::RenderStateFloat(D3DRENDERSTATETYPE state) const { return StateToFloat(renderStates_[state]); }

HRESULT DeviceState::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The unsigned cast turns a negative value into a huge one, so one comparison guards both ends
    // of the array.
    if ((unsigned)state >= D3DRS_SLOT_COUNT) return D3DERR_INVALIDCALL;
    if (renderStates_[state] != value) {
        StateChanging(RenderStateGroups(state));
        renderStates_[state] = value;
    }
    return D3D_OK;
}

HRESULT DeviceState::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if ((unsigned)state >= D3DRS_SLOT_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT DeviceState::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Both indices need the check, as a type past the end of one stage's row would land in another
    // stage's slots.
    if (stage >= D3D_MAX_TEXTURE_STAGES || (unsigned)type >= D3DTSS_SLOT_COUNT) return D3DERR_INVALIDCALL;
    if (stageStates_[stage][type] != value) {
        StateChanging(STATE_STAGES);
        stageStates_[stage][type] = value;
    }
    return D3D_OK;
}

HRESULT DeviceState::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= D3D_MAX_TEXTURE_STAGES || (unsigned)type >= D3DTSS_SLOT_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return D3D_OK;
}

HRESULT DeviceState::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
    if (stage >= D3D_MAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
    // Leaves the reference count alone when the same texture is bound again.
    if (textures_[stage] == texture) return D3D_OK;
    // Comes before the old texture is released, so that a back end can finish drawing with it
    // while the device still holds its reference.
    StateChanging(STATE_TEXTURES);
    // The device holds a reference, as the game may release its own while the texture is bound.
    if (texture) texture->AddRef();
    if (textures_[stage]) textures_[stage]->Release();
    textures_[stage] = texture;
    return D3D_OK;
}

HRESULT DeviceState::GetTexture(DWORD stage, IDirect3DTexture8** texture) {
    if (stage >= D3D_MAX_TEXTURE_STAGES || !texture) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    // The caller gets a reference of its own and must release it. An empty stage gives null and
    // still succeeds.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT DeviceState::SetMaterial(const D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    if (std::memcmp(&material_, material, sizeof *material) != 0) {
        StateChanging(STATE_MATERIAL);
        material_ = *material;
    }
    return D3D_OK;
}

HRESULT DeviceState::GetMaterial(D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return D3D_OK;
}

HRESULT DeviceState::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (index >= D3D_MAX_LIGHTS || !light) return D3DERR_INVALIDCALL;
    if (std::memcmp(&lights_[index], light, sizeof *light) != 0) {
        StateChanging(STATE_LIGHTS);
        lights_[index] = *light;
    }
    return D3D_OK;
}

HRESULT DeviceState::GetLight(DWORD index, D3DLIGHT8* light) {
    if (index >= D3D_MAX_LIGHTS || !light) return D3DERR_INVALIDCALL;
    *light = lights_[index];
    return D3D_OK;
}

HRESULT DeviceState::LightEnable(DWORD index, BOOL enable) {
    if (index >= D3D_MAX_LIGHTS) return D3DERR_INVALIDCALL;
    // A BOOL may hold any non-zero value, so it is reduced to true or false first: enabling a
    // light with 2 after 1 is no change.
    if (lightEnabled_[index] != (enable != FALSE)) {
        StateChanging(STATE_LIGHTS);
        lightEnabled_[index] = enable != FALSE;
    }
    return D3D_OK;
}

HRESULT DeviceState::GetLightEnable(DWORD index, BOOL* enable) {
    if (index >= D3D_MAX_LIGHTS || !enable) return D3DERR_INVALIDCALL;
    *enable = lightEnabled_[index] ? TRUE : FALSE;
    return D3D_OK;
}

// The plane must point to four floats, the full row that is compared and copied.
HRESULT DeviceState::SetClipPlane(DWORD index, const float* plane) {
    if (index >= D3D_MAX_CLIP_PLANES || !plane) return D3DERR_INVALIDCALL;
    if (std::memcmp(clipPlanes_[index], plane, sizeof clipPlanes_[index]) != 0) {
        StateChanging(STATE_CLIP_PLANES);
        std::memcpy(clipPlanes_[index], plane, sizeof clipPlanes_[index]);
    }
    return D3D_OK;
}

HRESULT DeviceState::GetClipPlane(DWORD index, float* plane) {
    if (index >= D3D_MAX_CLIP_PLANES || !plane) return D3DERR_INVALIDCALL;
    std::memcpy(plane, clipPlanes_[index], sizeof clipPlanes_[index]);
    return D3D_OK;
}

HRESULT DeviceState::SetClipStatus(const D3DCLIPSTATUS8* status) {
    return status ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT DeviceState::SetViewport(const D3DVIEWPORT8* viewport) {
    // A viewport may touch the edge of the back buffer but not pass it: with a width of 640, X 320
    // and Width 320 are accepted, Width 321 is refused and the old viewport stays.
    if (!viewport || viewport->X + viewport->Width > backBufferWidth_ ||
        viewport->Y + viewport->Height > backBufferHeight_)
        return D3DERR_INVALIDCALL;
    if (std::memcmp(&viewport_, viewport, sizeof *viewport) != 0) {
        StateChanging(STATE_VIEWPORT);
        viewport_ = *viewport;
    }
    return D3D_OK;
}

HRESULT DeviceState::GetViewport(D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

// Stores any format without checking it; one whose vertex size comes out as 0 is refused later, by
// ValidateDraw.
HRESULT DeviceState::SetVertexShader(DWORD fvf) {
    if (fvf_ != fvf) {
        StateChanging(STATE_FORMAT);
        fvf_ = fvf;
    }
    return D3D_OK;
}

// Size and format have been checked by CreateTexture, but levels arrives as the caller gave it. An
// override may return null, which CreateTexture reports as D3DERR_OUTOFVIDEOMEMORY.
MemoryTexture* DeviceState::MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool) {
    return new MemoryTexture(width, height, levels, format, pool);
}

HRESULT DeviceState::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DCAPS8 caps;
    // The call is virtual, so a back end that reports other limits also changes what is accepted
    // here.
    GetDeviceCaps(&caps);
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight ||
        !MemoryTexture::IsSupportedFormat(format))
        return D3DERR_INVALIDCALL;
    *texture = MakeTexture(width, height, levels, format, pool);
    return *texture ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

bool DeviceState::ValidateDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                               UINT stride) const {
    if (!vertices || primitiveCount == 0) return false;
    if (PrimitiveVertexCount(type, primitiveCount) == 0) return false;
    // The stride may exceed the size the format needs, but not fall short: if the format needs 24
    // bytes, 32 passes and 20 fails.
    UINT needed = D3DXGetFVFVertexSize(fvf_);
    return needed != 0 && stride >= needed;
}

bool DeviceState::ValidateIndexedDraw(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                      const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride,
                                      bool indicesChecked) const {
    if (!indices || vertexCount == 0 || indexFormat != D3DFMT_INDEX16 ||
        !ValidateDraw(type, primitiveCount, vertices, stride))
        return false;
    // Skips only the scan of the indices; the checks above apply to checked indices too.
    if (indicesChecked) return true;
    const uint16_t* idx = (const uint16_t*)indices;
    // The index buffer must hold this many entries, as up to that many are read: 2 triangles in a
    // strip read 4. With minIndex 10 and vertexCount 4, indices 10 to 13 pass, and a single 14
    // refuses the whole draw.
    UINT n = PrimitiveVertexCount(type, primitiveCount);
    for (UINT i = 0; i < n; ++i)
        if (idx[i] < minIndex || idx[i] >= minIndex + vertexCount) return false;
    return true;
}
