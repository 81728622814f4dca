// The state every back end keeps alike: render and stage states with their start values,
// transforms, material, lights, clip planes, viewport, vertex format and bound textures.
#pragma once

#include <array>

#include "platform/os/ref_counted.h"
#include "platform/render/device.h"
#include "platform/render/memory_texture.h"

#define D3D_MAX_LIGHTS 8

// The groups of state a back end sends to the hardware together; a Set* that changes a value
// names the groups it touched.
enum DeviceStateGroup : unsigned {
    STATE_VIEW = 1u << 0,
    STATE_PROJECTION = 1u << 1,
    STATE_WORLD = 1u << 2,
    STATE_TEXTURE_TRANSFORM = 1u << 3,
    STATE_LIGHTS = 1u << 4,
    STATE_CLIP_PLANES = 1u << 5,
    STATE_MATERIAL = 1u << 6,  // the material
    STATE_RASTER = 1u << 7,    // depth, blending, alpha test, culling, fill, shading, point size
    STATE_FOG = 1u << 8,
    STATE_STAGES = 1u << 9,    // stage states, the texture factor
    STATE_VIEWPORT = 1u << 10,
    STATE_FORMAT = 1u << 11,
    STATE_TEXTURES = 1u << 12,  // the textures bound to the stages
    STATE_LIGHTING = 1u << 13,  // the lighting model's render states
    STATE_ALL = (1u << 14) - 1,
};

// The groups a render state belongs to (none for those no back end sends).
unsigned RenderStateGroups(D3DRENDERSTATETYPE state);

class DeviceState : public RefCounted<IDirect3DDevice8> {
public:
    DeviceState();

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    UINT GetAvailableTextureMem() override { return 256u << 20; }

    HRESULT BeginScene() override;
    HRESULT EndScene() override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DTexture8** texture) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetClipStatus(const D3DCLIPSTATUS8* status) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetVertexShader(DWORD fvf) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    // Back ends that gain nothing from checked indices draw them as any others.
    HRESULT DrawCheckedIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                          UINT primitiveCount, const WORD* indices, const void* vertices,
                                          UINT stride) override {
        return DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, D3DFMT_INDEX16, vertices,
                                      stride);
    }

    // Direct access for back ends and tests.
    DWORD RenderState(D3DRENDERSTATETYPE state) const { return renderStates_[state]; }
    float RenderStateFloat(D3DRENDERSTATETYPE state) const;
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const { return stageStates_[stage][type]; }
    const D3DMATRIX& Transform(D3DTRANSFORMSTATETYPE state) const;
    IDirect3DTexture8* BoundTexture(DWORD stage) const { return textures_[stage]; }
    const D3DMATERIAL8& Material() const { return material_; }
    const D3DLIGHT8& Light(DWORD index) const { return lights_[index]; }
    bool LightEnabled(DWORD index) const { return lightEnabled_[index]; }
    const float* ClipPlane(DWORD index) const { return clipPlanes_[index]; }
    const D3DVIEWPORT8& Viewport() const { return viewport_; }
    DWORD VertexFormat() const { return fvf_; }
    bool InScene() const { return inScene_; }
    UINT BackBufferWidth() const { return backBufferWidth_; }
    UINT BackBufferHeight() const { return backBufferHeight_; }

protected:
    ~DeviceState() override;
    void SetBackBufferSize(UINT width, UINT height);
    // Called before a Set* changes a value (never when it sets the value already held), so that a
    // back end can finish what it drew with the old state and mark the groups to send again.
    virtual void StateChanging(unsigned groups) { (void)groups; }
    // Lets a back end make its own texture type.
    virtual MemoryTexture* MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool);
    // Checks a draw's arguments; false means the draw is refused with D3DERR_INVALIDCALL.
    bool ValidateDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) const;
    // The same for an indexed draw: 16-bit indices, each within minIndex .. minIndex + vertexCount - 1
    // (read one by one unless indicesChecked says their owner has done so).
    bool ValidateIndexedDraw(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                             const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride,
                             bool indicesChecked = false) const;

private:
    std::array<DWORD, D3DRS_SLOT_COUNT> renderStates_{};
    DWORD stageStates_[D3D_MAX_TEXTURE_STAGES][D3DTSS_SLOT_COUNT]{};
    D3DMATRIX world_{}, view_{}, projection_{}, texture_[D3D_MAX_TEXTURE_STAGES]{};
    IDirect3DTexture8* textures_[D3D_MAX_TEXTURE_STAGES]{};
    D3DMATERIAL8 material_{};
    D3DLIGHT8 lights_[D3D_MAX_LIGHTS]{};
    bool lightEnabled_[D3D_MAX_LIGHTS]{};
    float clipPlanes_[D3D_MAX_CLIP_PLANES][4]{};
    D3DVIEWPORT8 viewport_{};
    DWORD fvf_ = 0;
    bool inScene_ = false;
    UINT backBufferWidth_ = 640;
    UINT backBufferHeight_ = 480;
};

// Vertices needed for a primitive count of the given type.
UINT PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount);

// Reads a float state stored as its bit pattern.
float StateToFloat(DWORD value);
DWORD FloatToState(float value);
