// A device that accepts everything and draws nothing, for headless simulation and benchmarks.
#pragma once

#include "platform/render/device_state.h"

// Overrides just the calls that would produce a picture; state setting is left to DeviceState.
// Present and Clear report success without looking at their arguments, whereas the three draw
// calls are validated first, so a caller sees bad draws refused even with no screen.
class NullDevice : public DeviceState {
public:
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return D3D_OK; }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;
    HRESULT DrawCheckedIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                          const WORD* indices, const void* vertices, UINT stride) override;
};
