// A device that records what it was asked to do, for tests: every state call in order
// and every draw with its vertices and the state it was drawn with.
#pragma once

#include <string>
#include <vector>

#include "platform/render/device_state.h"

struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    DWORD fvf;
    UINT stride;
    std::vector<uint8_t> vertices;   // the vertices used, stride bytes each
    std::vector<uint16_t> indices;   // empty for non-indexed draws
    D3DMATRIX world, view, projection;
    IDirect3DTexture8* texture;      // stage 0 at the time of the draw (not owned)
    D3DMATERIAL8 material;
    DWORD lighting, zEnable, zWrite, alphaBlend, srcBlend, destBlend, cullMode, fogEnable, alphaTest;

    UINT VertexCount() const { return stride ? (UINT)(vertices.size() / stride) : 0; }
    // Position of vertex i (x, y, z; the first three floats of the vertex).
    D3DXVECTOR3 Position(UINT i) const;
    // Diffuse colour of vertex i, when the format has one.
    D3DCOLOR Diffuse(UINT i) const;
    // Texture coordinates of vertex i, when the format has them.
    D3DXVECTOR2 TexCoord(UINT i) const;
};

struct RecordedClear {
    DWORD flags;
    D3DCOLOR colour;
    float z;
    DWORD stencil;
};

class RecordingDevice : public DeviceState {
public:
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;
    // Noted under its own name; its indices are still checked one by one, so that a test sees
    // an owner that claims wrongly.
    HRESULT DrawCheckedIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                          const WORD* indices, const void* vertices, UINT stride) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT SetClipStatus(const D3DCLIPSTATUS8* status) override;
    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;

    // One line per call, such as "SetRenderState 137 1" or "DrawPrimitiveUP 6 2".
    std::vector<std::string> calls;
    std::vector<RecordedDraw> draws;
    std::vector<RecordedClear> clears;
    int presents = 0;

    void ClearRecord();
    // Number of recorded calls that start with the given text.
    int CountCalls(const std::string& prefix) const;

    // The device the recording back end created last (null when none is alive).
    static RecordingDevice* Current();

protected:
    ~RecordingDevice() override;

private:
    void Note(const std::string& line) { calls.push_back(line); }
    RecordedDraw Snapshot(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT stride) const;
    HRESULT RecordIndexed(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                          const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride);
};

void SetCurrentRecordingDevice(RecordingDevice* device);
