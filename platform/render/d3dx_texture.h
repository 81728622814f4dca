// Textures from image files (BMP, TGA, PNG, JPEG), as the D3DX loader makes them: the image at the
// top left of a power-of-two texture, an optional colour key, no filtering.
#pragma once

#include "platform/render/d3dx_errors.h"
#include "platform/render/device.h"

#define D3DX_DEFAULT ((UINT)-1)

#define D3DX_FILTER_NONE 1
#define D3DX_FILTER_POINT 2
#define D3DX_FILTER_LINEAR 3
#define D3DX_FILTER_TRIANGLE 4
#define D3DX_FILTER_BOX 5

enum D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// The file is opened through the case-insensitive path resolution, relative to the current folder.
// width or height 0 (or D3DX_DEFAULT) takes the image's size rounded up to a power of two; a texture
// the device cannot hold is refused. Only A8R8G8B8 (or D3DFMT_UNKNOWN, meaning the same) is made.
// Pixels equal to a non-zero colorKey become transparent black. mipLevels 0 or D3DX_DEFAULT makes the
// full chain; the smaller levels are point-sampled from level 0. The filters are accepted: images
// are never scaled, only placed at the top left and cut at the texture's edge.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture);

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);

// The smallest power of two at least n (1 for 0); 0 when it would not fit in 32 bits.
UINT NextPowerOfTwo(UINT n);
