// Results of the D3DX helpers beyond the device's own.
#pragma once

#include "platform/render/render_types.h"

#define D3DXERR_INVALIDMESH ((HRESULT)0x88760B55L)
#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59L)
