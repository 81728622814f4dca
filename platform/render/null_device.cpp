/*
 * Answers draw calls with the verdict of the shared validation and renders nothing. Malformed
 * draws therefore still come back as D3DERR_INVALIDCALL, while Clear succeeds whatever it is
 * given.
 */
#include "platform/render/null_device.h"

HRESULT NullDevice::Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) { return D3D_OK; }

HRESULT NullDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                    UINT stride) {
    return ValidateDraw(type, primitiveCount, vertices, stride) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT NullDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                           UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, UINT stride) {
    return ValidateIndexedDraw(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices, stride)
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

HRESULT NullDevice::DrawCheckedIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                                  UINT primitiveCount, const WORD* indices, const void* vertices,
                                                  UINT stride) {
    // The indices are typed as WORD, so the format is fixed at D3DFMT_INDEX16. This entry also
    // passes a final true to ValidateIndexedDraw, which the general indexed entry leaves at its
    // default.
    return ValidateIndexedDraw(type, minIndex, vertexCount, primitiveCount, indices, D3DFMT_INDEX16, vertices, stride,
                               true)
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}
